#include "driver/nifs_repetidos.h"

#include "platform/collection.h"
#include "platform/text.h"

bool HayNifRepetido(const std::vector<std::string_view>& p_Nifs) {
  // Blanks are trimmed before the comparison of capitals: no letter's capital is a blank, and the
  // keys are compared as capitals already (no folded copies made). A key equal to one seen before is
  // a repeated one.
  std::vector<std::string_view> claves;
  claves.reserve(p_Nifs.size());
  for (const std::string_view nif : p_Nifs)
    if (const std::string_view recortado = plat::TrimView(nif); !recortado.empty()) claves.push_back(recortado);
  return plat::AnyKeyRepeatedNoCase(claves);
}
