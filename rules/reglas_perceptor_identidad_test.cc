// Perceptor identity and classification rules: each code on the smallest record that produces it,
// and the neighbouring records that pass.
#include "prueba_reglas.h"

namespace {

// Binds a record type to the perceptor-data rule, whose third argument the two-argument shape of a
// rule here has no place for. Type "2" makes the rule read the pending mark, key and nature as
// well; with "9" those stay empty or 0, so the pending and key C checks cannot fire.
Regla DatosPerceptor(const std::string& tipo) {
  // The type is captured by copy because callers pass a literal: the temporary string is gone
  // before the rule runs, and a reference would dangle.
  return [tipo](clsValidaciones193& r, plat::ColeccionObjetos& d, outside::ColeccionErrores& e) {
    return r.booValidarDatosPerceptor(d, e, tipo);
  };
}

// Must equal the rule's own constant, which is private to its file. With pending "X", any other
// text in either identifier gives "813".
const std::string kPend = "999999999";
// Also a copy of the rule's constant. The comparison is case-sensitive, so the lower-case variant
// below expects "826".
const std::string kNombrePend = "VALORES PENDIENTES DE ABONO";

// Expected findings follow the order in which the rule records them: representative identifier,
// perceptor identifier, a single "813" for both, then key C, expenses and pending name. The word
// count runs only when nothing was recorded before it, so a name case needs an otherwise clean
// record.
TEST_F(PruebaReglas, DatosPerceptor) {
  const Regla r2 = DatosPerceptor("2"), r9 = DatosPerceptor("9");
  // In the key C placeholder case both identifiers and the name match, so "813" and "826" stay
  // out; nature is unset, so "974" does too, leaving "973". For "ANA" the perceptor identifier is
  // blank, so the representative's is in use: one word is under three, and "012" carries that
  // identifier.
  Ejecutar({
      {"no identifier at all", r2, {}, {{"813", ""}}},
      {"identifiers of blanks are empty", r2, {{"NIF_PER_2", "         "}, {"NIF_REP_2", "   "}}, {{"813", ""}}},
      {"perceptor NIF rejected", r2, {{"NIF_PER_2", kNifPersonaMal}, {"NOM_PER_2", "A B C"}},
       {{"810", kNifPersonaMal}, {"813", ""}}},
      {"representative NIF rejected, checked first", r2,
       {{"NIF_PER_2", kNifPersonaMal}, {"NIF_REP_2", kNifSociedadMal}},
       {{"812", kNifSociedadMal}, {"810", kNifPersonaMal}, {"813", ""}}},
      {"pending needs the placeholder in both identifiers", r2,
       {{"PENDIENTE", "X"}, {"NIF_PER_2", kPend}, {"NOM_PER_2", kNombrePend}}, {{"813", ""}}},
      {"pending with the placeholder identity passes", r2,
       {{"PENDIENTE", "X"}, {"NIF_PER_2", kPend}, {"NIF_REP_2", kPend}, {"NOM_PER_2", kNombrePend}}, {}},
      {"pending name in lower case", r2,
       {{"PENDIENTE", "X"}, {"NIF_PER_2", kPend}, {"NIF_REP_2", kPend}, {"NOM_PER_2", "valores pendientes de abono"}},
       {{"826", ""}}},
      {"key C with the placeholder identifier", r2,
       {{"CLAVE_PER", "C"}, {"PENDIENTE", "X"}, {"NIF_PER_2", kPend}, {"NIF_REP_2", kPend}, {"NOM_PER_2", kNombrePend}},
       {{"973", ""}}},
      {"key C nature 6 for a company", r2, {{"CLAVE_PER", " c"}, {"NATURALEZA", "6"}, {"NIF_PER_2", kNifSociedad}},
       {{"974", ""}}},
      {"key C nature 7 for an association passes", r2,
       {{"CLAVE_PER", "C"}, {"NATURALEZA", "7"}, {"NIF_PER_2", kNifEntidadG}}, {}},
      {"expenses record of a company", r9, {{"NIF_PER_9", kNifSociedad}}, {{"975", ""}}},
      {"expenses record of a represented company passes", r9, {{"NIF_REP_9", kNifSociedad}}, {}},
      {"natural person named with two words", r2, {{"NIF_PER_2", kNifPersona}, {"NOM_PER_2", "GARCIA, LOPEZ"}},
       {{"012", kNifPersona}}},
      {"natural person named with three words passes", r2,
       {{"NIF_PER_2", kNifPersona}, {"NOM_PER_2", "GARCIA LOPEZ JUAN"}}, {}},
      {"foreign natural person named with one word", r2, {{"NIF_PER_2", kNifExtranjero}, {"NOM_PER_2", "SMITH"}},
       {{"013", kNifExtranjero}}},
      {"foreign natural person named with two words passes", r2,
       {{"NIF_PER_2", kNifExtranjero}, {"NOM_PER_2", "JOHN SMITH"}}, {}},
      {"represented natural person: the representative is named", r2,
       {{"NIF_REP_2", kNifPersona}, {"NOM_PER_2", "ANA"}}, {{"012", kNifPersona}}},
      {"an entity has no name test", r2, {{"NIF_PER_2", kNifSociedad}, {"NOM_PER_2", "X"}}, {}},
  });
}

// Two independent groups are covered. The first is an else-if chain giving at most one of "915"
// and "815"; the second gives "976" from which identifiers are set. The first five cases set no
// identifier, which keeps "976" out of them.
TEST_F(PruebaReglas, Mediador) {
  const Regla r = R(&clsValidaciones193::booValidarMediador);
  // Mark "Q" on a pending record gives "915", not "815", because the pending test comes first and
  // accepts any non-blank mark.
  Ejecutar({
      {"intermediary of a non-declarant", r, {{"N_DECLARANTE", "s"}, {"MEDIADOR", "X"}}, {{"915", ""}}},
      {"intermediary of pending values", r, {{"PENDIENTE", "x"}, {"MEDIADOR", "Q"}}, {{"915", ""}}},
      {"intermediary with key C", r, {{"MEDIADOR", "x"}, {"CLAVE_PER", "C"}}, {{"815", ""}}},
      {"intermediary mark other than X", r, {{"MEDIADOR", "Z"}, {"CLAVE_PER", "A"}}, {{"815", ""}}},
      {"intermediary X with key A passes", r, {{"MEDIADOR", "X"}, {"CLAVE_PER", "A"}}, {}},
      {"intermediary with only the representative", r, {{"MEDIADOR", "X"}, {"CLAVE_PER", "A"}, {"NIF_REP_2", kNifSociedad}},
       {{"976", ""}}},
      {"intermediary of a natural person alone", r, {{"MEDIADOR", "X"}, {"CLAVE_PER", "A"}, {"NIF_PER_2", kNifPersona}},
       {{"976", ""}}},
      {"intermediary of a company alone passes", r,
       {{"MEDIADOR", "X"}, {"CLAVE_PER", "A"}, {"NIF_PER_2", kNifSociedad}}, {}},
  });
}

// The two findings exclude each other: "831" needs a code above 0, "971" a code of exactly 0 with
// a blank pending mark. An absent code reads as 0, and -1 meets neither condition.
TEST_F(PruebaReglas, CodProv) {
  const Regla r = R(&clsValidaciones193::booValidarCodProv);
  Ejecutar({
      {"province of pending values", r, {{"COD_PRO", "28"}, {"PENDIENTE", "X"}}, {{"831", ""}}},
      {"no province", r, {{"PENDIENTE", "  "}}, {{"971", ""}}},
      {"a province passes", r, {{"COD_PRO", "28"}}, {}},
      {"a negative code gets neither", r, {{"COD_PRO", "-1"}, {"PENDIENTE", "X"}}, {}},
  });
}

// A non-declarant returns early, so key "D" in the first case adds no "816". Key B with code 0 is
// within 0 to 3, so payment 2 yields "992" alone; code 3 with the same payment passes.
TEST_F(PruebaReglas, ClaveCodigo) {
  const Regla r = R(&clsValidaciones193::booValidarClaveCodigo);
  Ejecutar({
      {"key code of a non-declarant", r, {{"N_DECLARANTE", " s "}, {"CLAVE", "1"}, {"CLAVE_PER", "D"}}, {{"916", ""}}},
      {"key code 4 with key A", r, {{"CLAVE_PER", "A"}, {"CLAVE", "4"}}, {{"816", ""}}},
      {"key code 1 with key C", r, {{"CLAVE_PER", "C"}, {"CLAVE", "1"}}, {{"816", ""}}},
      {"an unknown key allows no key code", r, {{"CLAVE_PER", "D"}}, {{"816", ""}}},
      {"key code 0 paid in kind", r, {{"CLAVE_PER", " b"}, {"PAGO", "2"}}, {{"992", ""}}},
      {"key code 3 with key A passes", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"PAGO", "2"}}, {}},
  });
}

// The format checks share one result, so a record gets at most one of "917", "918" and "919". The
// case without issuer uses payment 1 because payment 2 would add "978".
TEST_F(PruebaReglas, CodigoEmisor) {
  const Regla r = R(&clsValidaciones193::booValidarCodigoEmisor);
  // The padded identifier passes because its length is taken after trimming: 9, not 11.
  // "ES1234567890X" has 13 characters, one over the 12 required. "z999" passes without a country
  // lookup.
  Ejecutar({
      {"issuer with key C", r, {{"CLAVE_PER", "C"}, {"COD_EMISOR", "X"}}, {{"817", ""}}},
      {"issuer of a non-declarant", r, {{"CLAVE_PER", "A"}, {"COD_EMISOR", "ABCD"}, {"N_DECLARANTE", "S"}}, {{"977", ""}}},
      {"no issuer for a payment in kind", r, {{"CLAVE_PER", "A"}, {"PAGO", "2"}}, {{"978", ""}}},
      {"key code 1 without issuer", r, {{"CLAVE_PER", "A"}, {"CLAVE", "1"}, {"PAGO", "1"}}, {{"917", ""}}},
      {"key code 1 with a rejected identifier", r, {{"CLAVE_PER", "A"}, {"CLAVE", "1"}, {"COD_EMISOR", kNifSociedadMal}},
       {{"917", ""}}},
      {"key code 1 with a valid identifier passes", r,
       {{"CLAVE_PER", "A"}, {"CLAVE", "1"}, {"COD_EMISOR", " " + kNifSociedadA + " "}}, {}},
      {"key code 2 needs 12 characters", r, {{"CLAVE_PER", "B"}, {"CLAVE", "2"}, {"COD_EMISOR", "ES1234567890X"}},
       {{"918", ""}}},
      {"key code 2 with 12 characters passes", r, {{"CLAVE_PER", "B"}, {"CLAVE", "2"}, {"COD_EMISOR", "ES1234567890"}},
       {}},
      {"key code 3 needs 4 characters", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"COD_EMISOR", "ABC"}}, {{"919", ""}}},
      {"key code 3 with 4 characters passes", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"COD_EMISOR", "ABCD"}}, {}},
      {"key code 3 with Z999 passes", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"COD_EMISOR", "z999"}}, {}},
      {"key code 3 with a described country passes", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"COD_EMISOR", "Z003"}}, {}},
      {"key code 3 with an undescribed country", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"COD_EMISOR", "Z002"}},
       {{"919", ""}}},
      {"key code 3 with an unknown country", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"COD_EMISOR", "Z009"}},
       {{"919", ""}}},
  });
  // A country code is three digits: a text that a loose conversion would read as a described
  // country (3) or fail on is no country, and shows no message box.
  for (const char* emisor : {"ZABC", "Z3.0", "Z1E0", "Z1E2", "Z 03", "Z03", "Z+03"}) {
    // "Z03" fails on length, as only two characters follow the "Z". The others leave three
    // characters with a non-digit among them, so the digit test stops them before the country
    // lookup.
    Ejecutar({{emisor, r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"COD_EMISOR", emisor}}, {{"919", ""}}}});
  }
}

// Both rules read the key in upper case but untrimmed, so "c" passes and " A" gives "818"; the key
// code rule, by contrast, accepts " b".
TEST_F(PruebaReglas, ClavePercepcionAndNaturaleza) {
  const Regla clave = R(&clsValidaciones193::booValidarClavePercepcion);
  const Regla nat = R(&clsValidaciones193::booValidarNaturaleza);
  // Nature runs from 1 to 6, 7 or 12 for keys A, B and C, so an unset nature, read as 0, gives
  // "819". Key "D" has no upper limit and is skipped: reporting it is left to the key rule.
  Ejecutar({
      {"unknown key", clave, {{"CLAVE_PER", "D"}}, {{"818", ""}}},
      {"a key with a blank is not trimmed", clave, {{"CLAVE_PER", " A"}}, {{"818", ""}}},
      {"lower-case key passes", clave, {{"CLAVE_PER", "c"}}, {}},
      {"nature 7 with key A", nat, {{"CLAVE_PER", "A"}, {"NATURALEZA", "7"}}, {{"819", ""}}},
      {"nature 7 with key B passes", nat, {{"CLAVE_PER", "b"}, {"NATURALEZA", "7"}}, {}},
      {"nature 0 with key C", nat, {{"CLAVE_PER", "C"}}, {{"819", ""}}},
      {"nature 12 with key C passes", nat, {{"CLAVE_PER", "C"}, {"NATURALEZA", "12"}}, {}},
      {"an unknown key is not checked", nat, {{"CLAVE_PER", "D"}}, {}},
  });
}

}  // namespace
