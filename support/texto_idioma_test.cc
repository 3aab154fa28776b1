/*
 * Checks that texts are stored trimmed, that codes match in either letter case, and that a
 * repeated or empty code changes neither the count nor the texts already held.
 */
#include "support/texto_idioma.h"

#include <gtest/gtest.h>

namespace brindolf {
namespace {

TEST(TextoIdiomaTest, OneTextPerCode) {
  clsTextoIdioma t;
  EXPECT_EQ(t.intCount(), 0);
  EXPECT_EQ(t.strTexto("C"), "");
  t.Add("C", "  Hola ");
  t.Add("c", "Otro");  // already present: keeps its first text
  t.Add("E", "Kaixo");
  t.Add("", "nadie");
  const std::pair<const char*, const char*> cases[] = {{"C", "Hola"}, {"c", "Hola"}, {"E", "Kaixo"}, {"F", ""}, {"", ""}};
  for (auto [code, text] : cases) EXPECT_EQ(t.strTexto(code), text) << code;
  EXPECT_EQ(t.intCount(), 2);
}

}  // namespace
}  // namespace brindolf
