#include "driver/nifs_repetidos.h"

#include <string>

#include "platform/collection.h"
#include "platform/failure.h"
#include "platform/text.h"

bool HayNifRepetido(const std::vector<std::string_view>& p_Nifs) {
  // Blanks are trimmed before the comparison of capitals: no letter's capital is a blank, and a
  // table of keys compares them as capitals already (no folded copies made). The table refuses a
  // key it holds already: one seen before is a repeated one.
  std::vector<std::string> claves;
  claves.reserve(p_Nifs.size());
  for (const std::string_view nif : p_Nifs)
    if (const std::string_view recortado = plat::TrimView(nif); !recortado.empty()) claves.emplace_back(recortado);
  try {
    const plat::KeyTable vistos(std::move(claves));
  } catch (const plat::Failure&) {
    return true;
  }
  return false;
}
