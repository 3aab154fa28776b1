// Perceptor amounts, retention table and expenses: each code on the smallest record that produces it,
// the exact limits and tolerance windows, and the amounts scaled in place.
#include "prueba_reglas.h"

namespace {

// The sub-rules are reached through this one entry point, so each row must also satisfy the
// sub-rules that it is not about.
const Regla kImportes = R(&clsValidaciones193::booValidarImportes);

// A row gives a name, the rule, the fields set and the codes expected. Rows name no nature, so the
// retention table has nothing to say and RET can be any percentage, such as 0.01 or 100.
TEST_F(PruebaReglas, ImportesBoundsAndSubrules) {
  // Amounts are given in hundredths, as the data file carries them.
  Ejecutar({
      {"an empty record passes", kImportes, {}, {}},
      {"income amount of 1E10 passes", kImportes, {{"IMP_PER", "1000000000000"}, {"BASE_RET_IC", "1000000000000"}}, {}},
      {"income amount above 1E10", kImportes, {{"IMP_PER", "1000000000001"}, {"BASE_RET_IC", "1000000000000"}},
       {{"950", ""}}},
      {"multiplier not allowed with key A", kImportes, {{"CLAVE_PER", "A"}, {"MULTIPLICADOR", "50"}}, {{"951", ""}}},
      {"multiplier with key B", kImportes, {{"CLAVE_PER", "B"}, {"MULTIPLICADOR", "125"}}, {{"952", ""}}},
      {"no multiplier for a represented perceptor", kImportes, {{"CLAVE_PER", "a"}, {"NIF_REP_2", kNifSociedad}},
       {{"953", ""}}},
      {"no multiplier for a natural person", kImportes, {{"CLAVE_PER", "A"}, {"NIF_PER_2", kNifPersona}}, {{"954", ""}}},
      {"multiplier 100 for a natural person passes", kImportes,
       {{"CLAVE_PER", "A"}, {"NIF_PER_2", kNifPersona}, {"MULTIPLICADOR", "100"}}, {}},
      {"multiplier for a company", kImportes, {{"CLAVE_PER", "A"}, {"NIF_PER_2", kNifSociedad}, {"MULTIPLICADOR", "100"}},
       {{"955", ""}}},
      {"multiplier for an association passes", kImportes,
       {{"CLAVE_PER", "A"}, {"NIF_PER_2", kNifEntidadG}, {"MULTIPLICADOR", "140"}}, {}},
      {"amount not integrated of a company", kImportes,
       {{"NIF_PER_2", kNifSociedad}, {"IMP_PER", "100000"}, {"IMP_NOINT", "100"}, {"BASE_RET_IC", "99900"}},
       {{"956", ""}}},
      {"amount not integrated of exactly 0.6 times passes", kImportes,
       {{"NIF_PER_2", kNifEntidadG}, {"IMP_PER", "100000"}, {"IMP_NOINT", "60000"}, {"BASE_RET_IC", "40000"}}, {}},
      {"amount not integrated above 0.6 times", kImportes,
       {{"NIF_PER_2", kNifEntidadG}, {"IMP_PER", "100000"}, {"IMP_NOINT", "60001"}, {"BASE_RET_IC", "39999"}},
       {{"957", ""}}},
      {"0.6 times an amount that a double does not hold exactly passes", kImportes,
       {{"NIF_PER_2", kNifPersona}, {"IMP_PER", "150"}, {"IMP_NOINT", "90"}, {"BASE_RET_IC", "60"}}, {}},
      {"base 10 above the expected base passes", kImportes, {{"IMP_PER", "100000"}, {"BASE_RET_IC", "101000"}}, {}},
      {"base 10 below the expected base passes", kImportes, {{"IMP_PER", "100000"}, {"BASE_RET_IC", "99000"}}, {}},
      {"base 10.01 above the expected base", kImportes, {{"IMP_PER", "100000"}, {"BASE_RET_IC", "101001"}},
       {{"829", ""}}},
      {"base 10.01 below the expected base", kImportes, {{"IMP_PER", "100000"}, {"BASE_RET_IC", "98999"}},
       {{"829", ""}}},
      {"base above 1E10", kImportes, {{"IMP_PER", "1000000000000"}, {"BASE_RET_IC", "1000000000001"}}, {{"958", ""}}},
      {"retention 10 below the computed amount passes", kImportes,
       {{"IMP_PER", "100000"}, {"BASE_RET_IC", "100000"}, {"RET", "1500"}, {"RET_IC", "14000"}}, {}},
      {"retention 10 above the computed amount passes", kImportes,
       {{"IMP_PER", "100000"}, {"BASE_RET_IC", "100000"}, {"RET", "1500"}, {"RET_IC", "16000"}}, {}},
      {"retention 10.01 below the computed amount", kImportes,
       {{"IMP_PER", "100000"}, {"BASE_RET_IC", "100000"}, {"RET", "1500"}, {"RET_IC", "13999"}}, {{"966", ""}}},
      // 0.01 % of 100,000.50 is 10.00005 and of 100,001.50 is 10.00015: an exact half, to the even
      // neighbour (10.0000 and 10.0002), which the retention of 0 meets or misses by one ten-thousandth.
      {"retention 10 below a computed amount rounded down to even passes", kImportes,
       {{"IMP_PER", "10000050"}, {"BASE_RET_IC", "10000050"}, {"RET", "1"}, {"RET_IC", "0"}}, {}},
      {"retention below a computed amount rounded up to even", kImportes,
       {{"IMP_PER", "10000150"}, {"BASE_RET_IC", "10000150"}, {"RET", "1"}, {"RET_IC", "0"}}, {{"966", ""}}},
      {"retention above 2.5E9", kImportes,
       {{"IMP_PER", "250000000001"}, {"BASE_RET_IC", "250000000001"}, {"RET", "10000"}, {"RET_IC", "250000000001"}},
       {{"967", ""}}},
      {"no retention with an amount not integrated", kImportes,
       {{"NIF_PER_2", kNifEntidadG}, {"IMP_PER", "10000"}, {"IMP_NOINT", "100"}, {"BASE_RET_IC", "9900"}, {"RET", "1500"}},
       {{"1000", ""}}},
      {"retention above the base with an amount not integrated", kImportes,
       {{"NIF_PER_2", kNifEntidadG}, {"IMP_PER", "10000"}, {"IMP_NOINT", "100"}, {"BASE_RET_IC", "9900"},
        {"RET", "1500"}, {"RET_IC", "10000"}},
       {{"1002", ""}}},
      {"income of earlier years with key b", kImportes, {{"CLAVE_PER", "b"}, {"ING_EJ_ANT", "100"}}, {{"830", ""}}},
      {"income of earlier years of a non-declarant", kImportes,
       {{"CLAVE_PER", "B"}, {"N_DECLARANTE", "S"}, {"ING_EJ_ANT", "100"}}, {{"968", ""}}},
      {"income of earlier years above 1E10", kImportes, {{"CLAVE_PER", "B"}, {"ING_EJ_ANT", "1000000000001"}},
       {{"969", ""}}},
  });
}

// Income, base and retention are left out, so the computed retention is zero and agrees with the
// stored one whatever the percentage. The codes expected therefore come from the table alone.
TEST_F(PruebaReglas, WithholdingTable) {
  // "RET" in hundredths: 1500 is 15 %.
  auto fila = [](const char* clave, const char* naturaleza, const std::string& nif, const char* devengo,
                 const char* ret) {
    // A natural person with key A needs a multiplier or "954" would be added, while a company with
    // one would get "955"; hence 100 for the first and 0 for the rest.
    return Campos{{"CLAVE_PER", clave}, {"NATURALEZA", naturaleza}, {"NIF_PER_2", nif}, {"EJ_DEVENGO", devengo},
                  {"RET", ret}, {"MULTIPLICADOR", clave[0] == 'A' && nif == kNifPersona ? "100" : "0"}};
  };
  // One trace: A 1, natural person, year 2000 leaves row 2 of the table, which allows 9, 12.5, 18
  // and 25, so 15 gives "965". The represented case is written out in full because the helper sets
  // no representative. The key " c" shows that blanks and case do not matter to the table, and C 6
  // for a company passes because its row asks for the special class.
  Ejecutar({
      {"A 2, association: 0 passes", kImportes, fila("A", "2", kNifEntidadG, "0", "0"), {}},
      {"A 2, association: 15 passes", kImportes, fila("A", "2", kNifEntidadG, "0", "1500"), {}},
      {"A 2, association: 7.5", kImportes, fila("A", "2", kNifEntidadG, "0", "750"), {{"996", ""}}},
      {"A 2, natural person: 7.5 passes", kImportes, fila("A", "2", kNifPersona, "0", "750"), {}},
      {"A 2, natural person: 0", kImportes, fila("A", "2", kNifPersona, "0", "0"), {{"960", ""}}},
      {"A 1, natural person, accrued: 12.5 passes", kImportes, fila("A", "1", kNifPersona, "2000", "1250"), {}},
      {"A 1, natural person, accrued: 15", kImportes, fila("A", "1", kNifPersona, "2000", "1500"), {{"965", ""}}},
      {"A 1, company, accrued: 15", kImportes, fila("A", "1", kNifSociedad, "2000", "1500"), {{"964", ""}}},
      {"A 1, company: 10", kImportes, fila("A", "1", kNifSociedad, "0", "1000"), {{"999", ""}}},
      {"A 2, company: 7.5", kImportes, fila("A", "2", kNifSociedad, "0", "750"), {{"996", ""}}},
      {"A 6: 1", kImportes, fila("A", "6", "", "0", "100"), {{"959", ""}}},
      {"B 1, natural person: 1.2 passes", kImportes, fila("B", "1", kNifPersona, "0", "120"), {}},
      {"B 1, natural person: 10", kImportes, fila("B", "1", kNifPersona, "0", "1000"), {{"997", ""}}},
      {"B 1, company: 7.5", kImportes, fila("B", "1", kNifSociedad, "0", "750"), {{"998", ""}}},
      {"B 4: any rate passes", kImportes, fila("B", "4", kNifSociedad, "0", "3333"), {}},
      {"C 4, represented: 7.5 passes", kImportes,
       {{"CLAVE_PER", "C"}, {"NATURALEZA", "4"}, {"NIF_REP_2", kNifSociedad}, {"RET", "750"}}, {}},
      {"C 8: 15", kImportes, fila(" c", "8", kNifSociedad, "0", "1500"), {{"963", ""}}},
      {"C 6, company: no check", kImportes, fila("C", "6", kNifSociedad, "0", "1500"), {}},
      {"C 11: 15", kImportes, fila("C", "11", kNifSociedad, "0", "1500"), {{"959", ""}}},
      {"C 12, natural person: 10", kImportes, fila("C", "12", kNifPersona, "0", "1000"), {{"960", ""}}},
      {"C 12, company: 7.5", kImportes, fila("C", "12", kNifSociedad, "0", "750"), {{"999", ""}}},
  });
}

// Checks what the rule leaves in the record, which later readers of these fields will find in
// units and no longer in hundredths.
TEST_F(PruebaReglas, AmountsAreStoredScaled) {
  // Chosen to pass every sub-rule: 12,345.67 less 0.01 gives the base 12,345.66 exactly, the
  // association may have both a multiplier and a non-integrated amount, and the retention is
  // neither zero nor above the base.
  plat::ColeccionObjetos datos = Registro({{"IMP_PER", "1234567"}, {"IMP_NOINT", "1"}, {"BASE_RET_IC", "1234566"},
                                           {"RET", "1500"}, {"RET_IC", "185185"}, {"ING_EJ_ANT", "0"},
                                           {"MULTIPLICADOR", "125"}, {"CLAVE_PER", "A"}, {"NIF_PER_2", kNifEntidadG}});
  // The call changes datos, so it has to come before the values are read. If it fails, the message
  // shows the codes found.
  EXPECT_TRUE(reglas_.booValidarImportes(datos, errores_col_)) << ::testing::PrintToString(Codigos());
  const plat::ValoresObjeto& v = datos.Item("PERCEPTOR");
  // Raw amounts count ten-thousandths: 1234567 / 100 is 12,345.67, which is 123456700.
  EXPECT_EQ(v.Item("IMP_PER"), plat::Value(plat::Currency::FromRaw(123456700)));  // 12,345.67
  EXPECT_EQ(v.Item("IMP_NOINT"), plat::Value(plat::Currency::FromRaw(100)));      // 0.01
  EXPECT_EQ(v.Item("BASE_RET_IC"), plat::Value(plat::Currency::FromRaw(123456600)));
  // The percentage is scaled like the amounts: 1500 becomes 15.
  EXPECT_EQ(v.Item("RET"), plat::Value(plat::Currency::FromUnits(15)));
  EXPECT_EQ(v.Item("RET_IC"), plat::Value(plat::Currency::FromRaw(18518500)));
  // A zero is stored back too, and is expected as an amount and not as the text "0" that was
  // given.
  EXPECT_EQ(v.Item("ING_EJ_ANT"), plat::Value(plat::Currency()));
  EXPECT_EQ(v.Item("MULTIPLICADOR"), plat::Value("125"));  // not an amount: left as it was
}

// Calls booValidarGastos directly, because the amount, the identifier and the representative flag
// are its parameters and not fields of a record.
TEST_F(PruebaReglas, Gastos) {
  struct CasoGastos {
    const char* nombre;
    // In hundredths for easy reading: 500 is 5.00, and 1'000'000'000'001 is 0.01 above the limit
    // of 1E10.
    int64_t centimos;
    std::string nif;
    // When true the kind of perceptor is not checked, so a company passes with 5.00, but the 1E10
    // limit still holds.
    bool representante;
    // Empty means that the rule must return true. With two codes, "982" is listed first because
    // that check runs first.
    std::vector<Esperada> esperadas;
  };
  const std::vector<CasoGastos> casos = {
      {"expenses of a company", 500, kNifSociedad, false, {{"982", ""}}},
      {"expenses of an unidentified perceptor", 500, "", false, {{"982", ""}}},
      {"expenses of a natural person pass", 500, kNifPersona, false, {}},
      {"expenses of an association pass", 500, kNifEntidadG, false, {}},
      {"no expenses of a company pass", 0, kNifSociedad, false, {}},
      {"expenses of a represented company pass", 500, kNifSociedad, true, {}},
      {"expenses of 1E10 pass", 1'000'000'000'000, kNifPersona, false, {}},
      {"expenses above 1E10", 1'000'000'000'001, kNifPersona, false, {{"970", ""}}},
      {"expenses above 1E10 of a represented perceptor", 1'000'000'000'001, kNifSociedad, true, {{"970", ""}}},
      {"both codes", 1'000'000'000'001, kNifSociedad, false, {{"982", ""}, {"970", ""}}},
  };
  for (const CasoGastos& c : casos) {
    // All cases share one error collection; without this the codes of one case would be counted in
    // the next.
    errores_col_.Clear();
    // The method does not scale, so the amount is built in units here: 500 * 100 is raw 50000,
    // that is 5.00.
    const plat::Currency importe = plat::Currency::FromRaw(c.centimos * 100);
    // Ties the result to the codes: true exactly when no error is expected. The case name tells
    // which one failed.
    EXPECT_EQ(reglas_.booValidarGastos(importe, errores_col_, c.nif, c.representante), c.esperadas.empty()) << c.nombre;
    CompararGraves(c.esperadas, c.nombre);
  }
  // Looked at once after the loop, so a box left by any of the cases fails the test.
  EXPECT_TRUE(puerto_.boxes.empty());
}

}  // namespace
