// The repeat check of a presentation's declarant identifiers ("994").
#pragma once

#include <string_view>
#include <vector>

// Whether an identifier of the list repeats an earlier one: each is compared without its leading
// and trailing blanks and without regard to letter case (Windows-1252); an empty (or blank) one
// repeats none. The texts are only read: views of the values where they are held.
bool HayNifRepetido(const std::vector<std::string_view>& p_Nifs);
