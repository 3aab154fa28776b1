/*
 * Keeps one trimmed text per language code. The collection is created by the first Add; until then
 * the count is 0 and every lookup gives an empty text, the same answer as for an unknown code.
 */
#include "support/texto_idioma.h"

#include "platform/checked.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace brindolf {

void clsTextoIdioma::Add(const std::string& p_strIdioma, const std::string& p_strTexto) {
  plat::Quietly([&] {
    if (!colTextos) colTextos = std::make_unique<plat::Collection<std::string>>();
    // An empty code would store a text that no code can read back.
    if (p_strIdioma.empty()) plat::Raise(plat::kErrInvalidCall, "Invalid procedure call or argument");
    // Adding a code again, in either letter case, leaves its first text.
    colTextos->Add(plat::Trim(p_strTexto), p_strIdioma);
  });
}

int16_t clsTextoIdioma::intCount() const {
  int16_t n = 0;
  plat::Quietly([&] {
    if (colTextos) n = plat::CheckedNarrow<int16_t>(colTextos->Count());
  });
  return n;
}

std::string clsTextoIdioma::strTexto(const std::string& p_strIdioma) const {
  if (!colTextos) return "";
  const std::string* t = colTextos->Find(p_strIdioma);
  return t ? *t : "";
}

}  // namespace brindolf
