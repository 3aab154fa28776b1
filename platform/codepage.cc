/*
 * Maps text between OEM and ANSI byte for byte through tables, so its length never changes.
 */
#include "platform/codepage.h"

namespace plat {

std::string OemToAnsi(std::string_view s) {
  std::string out(s);
  // Without the unsigned cast, bytes from 0x80 up could index negatively.
  for (char& c : out) c = static_cast<char>(kOemToAnsi[static_cast<unsigned char>(c)]);
  return out;
}

std::string AnsiToOem(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(kAnsiToOem[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace plat
