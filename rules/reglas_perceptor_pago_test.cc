// Perceptor payment, account and pending-value rules: each code on the smallest record that produces
// it, and the neighbouring records that pass.
#include "prueba_reglas.h"

namespace {

// A copy of the text the rule compares with, so changing the constant in the rules alone makes the
// passing placeholder case fail.
const std::string kPend = "999999999";

TEST_F(PruebaReglas, CodCtaValores) {
  const Regla r = R(&clsValidaciones193::booValidarCodCtaValores);
  // A case gives a title, the rule, the fields set and the entries expected as code and detail.
  // The detail is empty because these rules pass none, and an empty list means the record passes.
  // The account of three blanks expects 981, which shows that blanks count as no account and that
  // the control digits are then not checked.
  Ejecutar({
      {"account of a non-declarant", r, {{"N_DECLARANTE", "s"}, {"COD_CV", "1"}, {"CLAVE_PER", "A"}}, {{"922", ""}}},
      {"account with key C", r, {{"CLAVE_PER", "C"}, {"COD_CV", "1"}}, {{"923", ""}}},
      {"bank code without account", r, {{"CLAVE_PER", "A"}, {"TIPO_COD", "c"}, {"COD_CV", "   "}}, {{"981", ""}}},
      {"bank code with wrong control digits", r, {{"CLAVE_PER", "A"}, {"TIPO_COD", "C"}, {"COD_CV", kCuentaMala}},
       {{"820", ""}}},
      {"bank code with a sound account passes", r,
       {{"CLAVE_PER", "B"}, {"TIPO_COD", "C"}, {"COD_CV", " " + kCuentaBuena + " "}}, {}},
      {"another kind of code is not checked", r, {{"CLAVE_PER", "A"}, {"TIPO_COD", "O"}, {"COD_CV", kCuentaMala}}, {}},
  });
}

TEST_F(PruebaReglas, Pago) {
  const Regla r = R(&clsValidaciones193::booValidarPago);
  // The first case with key code 3 sets no perception key, so payment 2 meets neither the demand
  // of keys A and B nor the ban of key C, and 979 stands alone. With key A the payment is itself
  // valid, so again only 979 is left. Key C breaks both rules, and the two codes are listed in the
  // order the rule records them.
  Ejecutar({
      {"payment of a non-declarant", r, {{"N_DECLARANTE", "s"}, {"PAGO", "1"}}, {{"920", ""}}},
      {"no payment with key A", r, {{"CLAVE_PER", "A"}}, {{"821", ""}}},
      {"payment with key C", r, {{"CLAVE_PER", "c"}, {"PAGO", "1"}}, {{"822", ""}}},
      {"key code 3 paid in kind", r, {{"CLAVE", "3"}, {"PAGO", "2"}}, {{"979", ""}}},
      {"key code 3 paid in kind with key A", r, {{"CLAVE_PER", "A"}, {"CLAVE", "3"}, {"PAGO", "2"}}, {{"979", ""}}},
      {"both the payment and the key code", r, {{"CLAVE_PER", "C"}, {"CLAVE", "3"}, {"PAGO", "2"}},
       {{"822", ""}, {"979", ""}}},
      {"cash payment with key B passes", r, {{"CLAVE_PER", "B"}, {"PAGO", "1"}}, {}},
  });
}

TEST_F(PruebaReglas, TipoCodigo) {
  const Regla r = R(&clsValidaciones193::booValidarTipoCodigo);
  // The pending case sets no key, since the mark alone decides 921. In the last case " c" is read
  // as C: that is an admitted kind, so no 823, and it is not empty, so payment 2 brings no 980.
  Ejecutar({
      {"kind of code of pending values", r, {{"PENDIENTE", "X"}, {"TIPO_COD", "C"}}, {{"921", ""}}},
      {"unknown kind of code", r, {{"CLAVE_PER", "B"}, {"TIPO_COD", "Z"}}, {{"823", ""}}},
      {"kind of code with key C", r, {{"CLAVE_PER", "C"}, {"TIPO_COD", "O"}}, {{"824", ""}}},
      {"no kind of code for a payment in kind", r, {{"CLAVE_PER", "A"}, {"PAGO", "2"}}, {{"980", ""}}},
      {"lower-case kind passes", r, {{"CLAVE_PER", "A"}, {"TIPO_COD", " c"}, {"PAGO", "2"}}, {}},
  });
}

TEST_F(PruebaReglas, Pendiente) {
  const Regla r = R(&clsValidaciones193::booValidarPendiente);
  // A pending record that passes, with the name in lower case and between blanks to cover the way
  // it is read. The cases below change it through Con, so the field they change is what causes the
  // 826.
  const Campos pendiente = {{"PENDIENTE", "X"},   {"CLAVE_PER", "A"},
                            {"NIF_PER_2", kPend}, {"NIF_REP_2", kPend},
                            {"NOM_PER_2", " valores pendientes de abono "}};
  // The first two cases set no placeholders and still expect a single code, which pins the early
  // return: without it the X with key C would get 826 after 825. The last case spoils three fields
  // and expects one entry, as the rule tests them in one condition.
  Ejecutar({
      {"pending mark other than X", r, {{"PENDIENTE", "Y"}, {"CLAVE_PER", "A"}}, {{"924", ""}}},
      {"pending with key C", r, {{"PENDIENTE", "X"}, {"CLAVE_PER", "C"}}, {{"825", ""}}},
      {"pending placeholder identity passes", r, pendiente, {}},
      {"pending with an intermediary", r, Con(pendiente, {{"MEDIADOR", "X"}}), {{"826", ""}}},
      {"pending without the representative placeholder", r, Con(pendiente, {{"NIF_REP_2", ""}}), {{"826", ""}}},
      {"pending with a province", r, Con(pendiente, {{"COD_PRO", "28"}}), {{"826", ""}}},
      {"pending with a kind of code", r, Con(pendiente, {{"TIPO_COD", "C"}}), {{"826", ""}}},
      {"pending with an account", r, Con(pendiente, {{"COD_CV", "1"}}), {{"826", ""}}},
      {"pending with an accrual year", r, Con(pendiente, {{"EJ_DEVENGO", "2000"}}), {{"826", ""}}},
      {"pending with another name", r, Con(pendiente, {{"NOM_PER_2", "OTRO"}}), {{"826", ""}}},
      {"pending with every field wrong records once", r,
       Con(pendiente, {{"MEDIADOR", "X"}, {"COD_PRO", "1"}, {"NIF_PER_2", ""}}), {{"826", ""}}},
  });
}

TEST_F(PruebaReglas, EjDevengoAndTipoPer) {
  const Regla r = R(&clsValidaciones193::booValidarEjDevengo);
  const Regla tipo = R(&clsValidaciones193::booValidarTipoPer);
  // The year 1900 is out of range as well, so the first two cases show that the mark and the key
  // are judged before the range and silence 926. The four cases around 1993 and 2003 fix both ends
  // as included; the upper one depends on the fixture's fiscal year being 2003. The case of
  // perception type 0 sets no field at all, so a missing type counts as 0.
  Ejecutar({
      {"accrual year of pending values", r, {{"PENDIENTE", "x"}, {"EJ_DEVENGO", "1900"}}, {{"925", ""}}},
      {"accrual year with key C", r, {{"CLAVE_PER", "C"}, {"EJ_DEVENGO", "1900"}}, {{"827", ""}}},
      {"accrual year before 1993", r, {{"CLAVE_PER", "B"}, {"EJ_DEVENGO", "1992"}}, {{"926", ""}}},
      {"accrual year after 2003", r, {{"CLAVE_PER", "B"}, {"EJ_DEVENGO", "2004"}}, {{"926", ""}}},
      {"accrual year 1993 passes", r, {{"CLAVE_PER", "A"}, {"EJ_DEVENGO", "1993"}}, {}},
      {"accrual year 2003 passes", r, {{"CLAVE_PER", "A"}, {"EJ_DEVENGO", "2003"}}, {}},
      {"perception type 0", tipo, {}, {{"828", ""}}},
      {"perception type 3", tipo, {{"TIPO_PER", "3"}}, {{"828", ""}}},
      {"perception type 2 passes", tipo, {{"TIPO_PER", "2"}}, {}},
  });
}

TEST_F(PruebaReglas, NaturalezaDec) {
  // This rule takes the object's name as a third argument, so a wrapper gives it the two-argument
  // form the cases use.
  auto r = [](const std::string& objeto) -> Regla {
    // The name is captured by value because the returned rule is called after the parameter, a
    // reference to a temporary string, is gone.
    return [objeto](clsValidaciones193& v, plat::ColeccionObjetos& d, outside::ColeccionErrores& e) {
      return v.booValidarNaturaleza_Dec(d, e, objeto);
    };
  };
  // Fields carry their object's name here, since the declarant's rule reads two objects in one
  // run: the mark from RETENEDOR and the amounts from DEC_193. The pair of amounts 5 and 7 expects
  // both codes, so stopping after the first would fail the case.
  Ejecutar({
      {"perceptor's mark other than S", r("PERCEPTOR"), {{"PERCEPTOR.N_DECLARANTE", "N"}}, {{"832", ""}}},
      {"perceptor's mark s passes", r("PERCEPTOR"), {{"PERCEPTOR.N_DECLARANTE", "s"}}, {}},
      {"declarant's mark other than S", r("RETENEDOR"), {{"RETENEDOR.NATURALEZA", "N"}}, {{"839", ""}}},
      {"S declarant with income of earlier years and expenses", r("RETENEDOR"),
       {{"RETENEDOR.NATURALEZA", "S"}, {"DEC_193.ING_EJ_ANT", "5"}, {"DEC_193.GASTOS", "7"}},
       {{"849", ""}, {"850", ""}}},
      {"S declarant without those amounts passes", r("RETENEDOR"), {{"RETENEDOR.NATURALEZA", "S"}}, {}},
  });
}

}  // namespace
