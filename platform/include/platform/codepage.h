// The OEM code page (CP850) and the program's Windows-1252 text: conversions in both directions.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace plat {

extern const std::array<unsigned char, 256> kOemToAnsi;
extern const std::array<unsigned char, 256> kAnsiToOem;

std::string OemToAnsi(std::string_view s);  // OemToCharA
std::string AnsiToOem(std::string_view s);  // CharToOemA

}  // namespace plat
