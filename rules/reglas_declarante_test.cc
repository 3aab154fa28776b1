// Declarant, declaration-total and presenter rules: each code on the smallest record that produces it,
// the limits, the values stored back re-typed and scaled, and the entries recorded with the
// declaration's own number and reference.
#include <algorithm>

#include "prueba_reglas.h"
#include "reglas_comunes.h"

namespace {

// Each constant wraps one member rule, so a case table can name the rule it runs.
// booValidarDatosDeclaracion has none: its entries carry the declaration's number and reference,
// and its test calls it directly.
const Regla kDeclarante = R(&clsValidaciones193::booValidarDatosDeclarante);
const Regla kAuxiliares = R(&clsValidaciones193::booValidarDatosAuxiliares);
const Regla kTotales = R(&clsValidaciones193::booValidarImportesDeclarante);
const Regla kPresentador = R(&clsValidaciones193::booValidarDatosPresentador);

// Fills the five properties booValidarDatosDeclarante reads, in the order it reads them. The keys
// carry no object name, so they belong to the object passed to Ejecutar.
Campos Declarante(const std::string& nif1, const std::string& nombre1, const std::string& nif8,
                  const std::string& nombre8, const std::string& contacto) {
  return {{"NIF_RET_1", nif1}, {"NOMBRE_RET_1", nombre1}, {"NIF_RET_8", nif8}, {"NOMBRE_RET_8", nombre8},
          {"NOM_CONTACTO", contacto}};
}

// What ties these cases together is the rule's finding flag: a refused identifier or a name
// finding of the first record suppresses the 833 comparison, while the contact test (014) runs
// regardless.
TEST_F(PruebaReglas, DatosDeclarante) {
  // Both texts sit on the minimum: three words for a natural person who is not foreign, two for
  // the contact.
  const std::string tres = "GARCIA LOPEZ JUAN", contacto = "ANA PEREZ";
  // A company may be called "X" because the name test ends at once for anything but a natural
  // person. A refused NIF that stands in both records is checked twice, hence two 802. A blank
  // second NIF has no text to report, so 833 comes with an empty detail. 014 always names the
  // second NIF, as the last case shows: 802 carries the first one and 014 the other.
  std::vector<Caso> casos = {
      {"a company passes", kDeclarante, Declarante(kNifSociedad, "X", kNifSociedad, "X", contacto), {}},
      {"a natural person passes", kDeclarante, Declarante(kNifPersona, tres, kNifPersona, tres, contacto), {}},
      {"rejected NIF of record 1: no comparison", kDeclarante,
       Declarante(kNifSociedadMal, "X", kNifSociedad, "X", contacto), {{"802", kNifSociedadMal}}},
      {"the same rejected NIF in both records: refused in each", kDeclarante,
       Declarante(kNifSociedadMal, "X", kNifSociedadMal, "X", contacto),
       {{"802", kNifSociedadMal}, {"802", kNifSociedadMal}}},
      {"rejected NIF of record 8", kDeclarante, Declarante(kNifSociedad, "X", kNifSociedadMal, "X", contacto),
       {{"802", kNifSociedadMal}}},
      {"natural person named with two words", kDeclarante,
       Declarante(kNifPersona, "GARCIA LOPEZ", kNifPersona, tres, contacto), {{"012", "NIF: " + kNifPersona}}},
      {"foreign natural person named with one word", kDeclarante,
       Declarante(kNifExtranjero, "JOHN SMITH", kNifExtranjero, "SMITH", contacto), {{"013", "NIF: " + kNifExtranjero}}},
      {"NIF of record 8 blank", kDeclarante, Declarante(kNifSociedad, "X", "", "X", contacto), {{"833", ""}}},
      {"NIFs that differ", kDeclarante, Declarante(kNifSociedad, "X", kNifSociedadA, "X", contacto),
       {{"833", kNifSociedadA}}},
      {"contact person of one word", kDeclarante, Declarante(kNifSociedad, "X", kNifSociedad, "X", "ANA"),
       {{"014", "NIF: " + kNifSociedad}}},
      {"contact person tested after a finding", kDeclarante,
       Declarante(kNifSociedadMal, "X", kNifSociedad, "X", " , "),
       {{"802", kNifSociedadMal}, {"014", "NIF: " + kNifSociedad}}},
  };
  Ejecutar(casos, "RETENEDOR");
}

// This rule records through Directo instead of the usual finding path, so the number and the
// reference set on the rules object have to come back in each entry.
TEST_F(PruebaReglas, DatosDeclaracionWithTheDeclarationsNumberAndReference) {
  struct CasoMarca {
    const char* complementaria;
    const char* sustitutiva;
    std::vector<Esperada> esperadas;
  };
  // The marks are compared exactly, neither trimmed nor capitalised: "c" is not "C" and gives 837,
  // " S" is not "S" and gives 838. The two tests are independent, so the last case records both,
  // the complementary one first.
  const std::vector<CasoMarca> casos = {
      {"C", "S", {}},
      {"", "", {}},
      {"  ", " ", {}},  // blanks are an empty mark
      {"c", "", {{"837", ""}}},
      {"", " S", {{"838", ""}}},
      {"X", "N", {{"837", ""}, {"838", ""}}},
  };
  // Set once for the whole loop; the same 3 and "REF-0003" are what CompararEntradas expects
  // below.
  reglas_.EstablecerDeclaracion(3, "REF-0003");
  for (const CasoMarca& c : casos) {
    // The collection belongs to the fixture and outlives each turn; without this, the entries of
    // the previous mark would be compared as well.
    errores_col_.Clear();
    plat::ColeccionObjetos datos = Registro(
        {{"COMPLEMENTARIA", c.complementaria}, {"SUSTITUTIVA", c.sustitutiva}, {"TEL_CONTACTO", "944123456"}},
        "RETENEDOR");
    // The rule returns false exactly when a mark is refused, so an empty expected list stands for
    // true.
    EXPECT_EQ(reglas_.booValidarDatosDeclaracion(datos, errores_col_), c.esperadas.empty()) << c.complementaria;
    CompararEntradas(c.esperadas, 3, "REF-0003", std::string("[") + c.complementaria + "][" + c.sustitutiva + "]");
    // Given as text, the phone takes the rule's store path: read as an integer and written back as
    // one, whether or not the marks were refused.
    EXPECT_EQ(datos.Item("RETENEDOR").Item("TEL_CONTACTO"), plat::Value(int32_t{944123456}));
  }
  // A trapped failure would leave a message box, for instance while the message text was being
  // looked up.
  EXPECT_TRUE(puerto_.boxes.empty());
}

// The texts are in hundredths: 99999999999 becomes 999,999,999.99 and passes, and one hundredth
// more, 1,000,000,000.00, is refused. Every month is tested separately, so the findings follow the
// calendar and name the month's key; the total's has no detail.
TEST_F(PruebaReglas, DatosAuxiliares) {
  std::vector<Caso> casos = {
      {"months and total at the limit pass", kAuxiliares, {{"ENERO", "99999999999"}, {"TOTAL", "99999999999"}}, {}},
      {"total above the limit", kAuxiliares, {{"TOTAL", "100000000000"}}, {{"984", ""}}},
      {"each month above the limit by its key", kAuxiliares,
       {{"ENERO", "100000000000"}, {"MARZO", "100000000000"}, {"DICIEMBRE", "100000000000"}},
       {{"983", "ENERO"}, {"983", "MARZO"}, {"983", "DICIEMBRE"}}},
  };
  Ejecutar(casos, "DEC_193");
}

TEST_F(PruebaReglas, DatosAuxiliaresStoresRetypedAndScaledValues) {
  // A key with a dot names its object, so CP goes to RETENEDOR while the others go to the default
  // DEC_193.
  Campos campos = {{"FIRMA_DIA_1", "15"}, {"FIRMA_ANO_1", "2004"}, {"RETENEDOR.CP", "48001"}, {"TOTAL", "7800"}};
  // Each month gets a different amount, "100" for January up to "1200" for December, so a value
  // scaled at another month's slot would show.
  for (size_t m = 0; m < clsValidaciones193::ClavesMeses().size(); ++m)
    campos.emplace_back(clsValidaciones193::ClavesMeses()[m], std::to_string((m + 1) * 100));
  plat::ColeccionObjetos datos = Registro(campos, "DEC_193");
  // Run once only: the rule replaces each amount with its hundredth, and a second run on the same
  // record would divide it again.
  ASSERT_TRUE(reglas_.booValidarDatosAuxiliares(datos, errores_col_));
  const plat::ValoresObjeto& dec = datos.Item("DEC_193");
  EXPECT_EQ(dec.Item("FIRMA_DIA_1"), plat::Value(int32_t{15}));
  EXPECT_EQ(dec.Item("FIRMA_ANO_1"), plat::Value(int32_t{2004}));
  EXPECT_EQ(datos.Item("RETENEDOR").Item("CP"), plat::Value(int32_t{48001}));
  EXPECT_EQ(dec.Item("TOTAL"), plat::Value(plat::Currency::FromUnits(78)));
  const std::vector<std::string> esperadas = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                              "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
  // The order matters beyond the names: the rule uses a month's index both as its slot in the
  // scaled list and as the key it reports.
  ASSERT_EQ(clsValidaciones193::ClavesMeses(), esperadas);
  for (size_t m = 0; m < esperadas.size(); ++m)
    EXPECT_EQ(dec.Item(esperadas[m]), plat::Value(plat::Currency::FromUnits(static_cast<int64_t>(m + 1))))
        << esperadas[m];
}

// Both tests of an amount are independent, so GASTOS can give 986 and 991 together. 986 is shared
// by PERIODIF_RIC_ING and GASTOS. The S mark is read trimmed and in capitals, which is why " s"
// counts, and it matters only for ING_EJ_ANT and GASTOS when they are not zero.
TEST_F(PruebaReglas, ImportesDeclarante) {
  // The comparison is strictly greater, so 100000000000000 hundredths, exactly 1E12, still passes
  // and the next hundredth does not.
  const std::string encima = "100000000000001";  // 1E12 and one hundredth, in hundredths
  const std::string limite = "100000000000000";
  std::vector<Caso> casos = {
      {"every total at 1E12 passes", kTotales,
       {{"BASE_RET_IC", limite}, {"RET_IC", limite}, {"RET_IC_ING", limite}, {"ING_EJ_ANT", limite},
        {"PERIODIF_RIC_ING", limite}, {"GASTOS", limite}},
       {}},
      {"base above 1E12", kTotales, {{"BASE_RET_IC", encima}}, {{"958", ""}}},
      {"retentions above 1E12", kTotales, {{"RET_IC", encima}}, {{"967", ""}}},
      {"paid retentions above 1E12", kTotales, {{"RET_IC_ING", encima}}, {{"985", ""}}},
      {"income of earlier years above 1E12", kTotales, {{"ING_EJ_ANT", encima}}, {{"969", ""}}},
      {"periodification above 1E12", kTotales, {{"PERIODIF_RIC_ING", encima}}, {{"986", ""}}},
      {"expenses above 1E12", kTotales, {{"GASTOS", encima}}, {{"986", ""}}},
      {"income of earlier years of an S declarant", kTotales, {{"ING_EJ_ANT", "5"}, {"RETENEDOR.NATURALEZA", " s"}},
       {{"989", ""}}},
      {"expenses of an S declarant", kTotales, {{"GASTOS", "5"}, {"RETENEDOR.NATURALEZA", "S"}}, {{"991", ""}}},
      {"both codes of one amount", kTotales, {{"GASTOS", encima}, {"RETENEDOR.NATURALEZA", "S"}},
       {{"986", ""}, {"991", ""}}},
      {"amounts of another declarant pass", kTotales,
       {{"ING_EJ_ANT", "5"}, {"GASTOS", "5"}, {"RETENEDOR.NATURALEZA", "N"}}, {}},
  };
  Ejecutar(casos, "DEC_193");

  errores_col_.Clear();
  // TOT_PER is only retyped, while the amounts are divided by 100. A raw currency unit is a
  // ten-thousandth: "123456" becomes 1234.56, raw 12345600, and "1" becomes 0.01, raw 100.
  plat::ColeccionObjetos datos = Registro({{"TOT_PER", "12"}, {"BASE_RET_IC", "123456"}, {"GASTOS", "1"}}, "DEC_193");
  ASSERT_TRUE(reglas_.booValidarImportesDeclarante(datos, errores_col_));
  EXPECT_EQ(datos.Item("DEC_193").Item("TOT_PER"), plat::Value(int32_t{12}));
  EXPECT_EQ(datos.Item("DEC_193").Item("BASE_RET_IC"), plat::Value(plat::Currency::FromRaw(12345600)));
  EXPECT_EQ(datos.Item("DEC_193").Item("GASTOS"), plat::Value(plat::Currency::FromRaw(100)));
}

// The typed copy from a record's line leaves the amounts as amounts and the whole numbers as
// 32-bit integers: the rules retype and scale those to the same values as from their texts, and
// the store's memo forgets what it kept of the values they changed.
TEST_F(PruebaReglas, DeclarantValuesHeldTypedAreScaledAsFromTheirTexts) {
  // One finding is planted for each rule: TOTAL over its limit, GASTOS with the S mark, and the X
  // mark. The months are multiples of 1001, so scaling leaves decimals, as in 1001 to 10.01.
  Campos campos = {{"FIRMA_DIA_1", "15"},      {"FIRMA_ANO_1", "2004"}, {"RETENEDOR.CP", "48001"},
                   {"TOTAL", "100000000000"}, {"TOT_PER", "12"},       {"BASE_RET_IC", "123456"},
                   {"GASTOS", "5"},            {"RETENEDOR.NATURALEZA", "S"}, {"RETENEDOR.TEL_CONTACTO", "944111111"},
                   {"RETENEDOR.COMPLEMENTARIA", "X"}};
  for (size_t m = 0; m < clsValidaciones193::ClavesMeses().size(); ++m)
    campos.emplace_back(clsValidaciones193::ClavesMeses()[m], std::to_string((m + 1) * 1001));
  // Properties the rules treat as whole numbers, listed without their object because the typing
  // step below compares bare keys.
  const std::vector<std::string> enteros = {"FIRMA_DIA_1", "FIRMA_ANO_1", "CP", "TOT_PER", "TEL_CONTACTO"};
  // Runs the three rules in a fixed order over one record and returns the codes as recorded. No
  // amount is scaled by more than one of them, so a single pass divides each amount once.
  auto correr = [&](plat::ColeccionObjetos& datos) {
    errores_col_.Clear();
    EXPECT_FALSE(reglas_.booValidarDatosAuxiliares(datos, errores_col_));  // the total above its limit: 984
    EXPECT_FALSE(reglas_.booValidarImportesDeclarante(datos, errores_col_));  // GASTOS of an S declarant: 991
    EXPECT_FALSE(reglas_.booValidarDatosDeclaracion(datos, errores_col_));    // an X complementary mark: 837
    std::vector<std::string> codigos;
    for (const auto& e : errores_col_) codigos.push_back(e.item.strCodigo);
    return codigos;
  };
  plat::ColeccionObjetos textos = Registro(campos, "DEC_193");
  const std::vector<std::string> codigos = correr(textos);
  EXPECT_EQ(codigos, (std::vector<std::string>{"984", "991", "837"}));

  // Replaces digit-only texts with typed values and leaves marks such as "S" and "X" as texts.
  // Amounts are typed unscaled: "1001" becomes 1001 units, which the rules still have to divide by
  // 100.
  auto tipar = [&](plat::ColeccionObjetos& datos) {
    for (auto& objeto : datos)
      for (auto& valor : objeto.item) {
        const std::string* t = valor.item.AsText();
        if (!t || t->empty() || !plat::AllDigits(*t)) continue;
        const bool entero = std::find(enteros.begin(), enteros.end(), *valor.key) != enteros.end();
        if (entero) valor.item = plat::Value(static_cast<int32_t>(std::stol(*t)));
        else valor.item = plat::Value(plat::Currency::FromUnits(std::stoll(*t)));
      }
  };
  plat::ColeccionObjetos tipados = Registro(campos, "DEC_193");
  tipar(tipados);
  const outside::Propiedad enero("DEC_193", "ENERO");
  {
    const std::string objeto = "DEC_193", titulo = "Validar Datos del Declarante";
    // The memo lives only within this block. The first read makes it keep "1001"; Escalar then
    // changes the value in its place, and the last read would still give "1001" if the memo had
    // not been told to forget.
    outside::clsGestorObjetos::Memo memo(objetos_, tipados, objeto);
    const plat::ValoresObjeto& dec = tipados.Item(objeto);
    EXPECT_EQ(objetos_.Texto(enero, dec), "1001");  // kept by the memo
    bool ok = true;
    reglas::Valores v(&objetos_, tipados, objeto, titulo, ok);
    EXPECT_EQ(v.Escalar(enero), plat::Currency::FromRaw(100100));
    EXPECT_EQ(objetos_.Texto(enero, dec), "10.01");  // read again, not what the memo kept
    EXPECT_TRUE(ok);
  }
  // The block above left 10.01 stored. Without this, the rules would scale January a second time
  // and it would differ from the text record.
  tipados.Item("DEC_193").Item("ENERO") = plat::Value(plat::Currency::FromUnits(1001));  // as it was
  EXPECT_EQ(correr(tipados), codigos);
  for (const char* o : {"RETENEDOR", "DEC_193"}) {
    const plat::ValoresObjeto& a = textos.Item(o);
    const plat::ValoresObjeto& b = tipados.Item(o);
    ASSERT_EQ(a.Count(), b.Count());
    for (int32_t i = 1; i <= a.Count(); ++i) EXPECT_EQ(a.Item(i), b.Item(i)) << o << "." << a.KeyAt(i);
  }
  // Typed values that follow another key table (their keys in reverse order) are found at their
  // own slots in it.
  plat::ColeccionObjetos reversos = Registro(campos, "DEC_193");
  tipar(reversos);
  plat::ColeccionObjetos otra;
  // Rebuilds each object over a table with its keys reversed, adding the values in that same
  // order, so every property has the same value at a different slot.
  for (const auto& objeto : reversos) {
    std::vector<std::string> claves;
    for (const auto& e : objeto.item) claves.push_back(std::string(*e.key));
    std::reverse(claves.begin(), claves.end());
    plat::ValoresObjeto v(std::make_shared<const plat::KeyTable>(claves));
    for (const std::string& k : claves) v.Add(objeto.item.Item(k), k);
    // Without a shared key table the rules fall back to the store, and the slots this part is
    // meant to exercise would not be used.
    ASSERT_EQ(v.SharedKeys() != nullptr, true);
    otra.Add(std::move(v), std::string(*objeto.key));
  }
  // The rules object still holds the slots worked out for the earlier table; seeing a different
  // one, it has to work them out again.
  EXPECT_EQ(correr(otra), codigos);
  // Compared by key, since positions no longer match between the two records.
  for (const char* o : {"RETENEDOR", "DEC_193"})
    for (const auto& e : textos.Item(o)) EXPECT_EQ(e.item, otra.Item(o).Item(*e.key)) << o << "." << *e.key;
  EXPECT_TRUE(puerto_.boxes.empty());
}

// Unlike the declarant's rule, this one checks only the first identifier, and a refused one is
// itself recorded as 811. The rejected case uses the same NIF twice, so its 811 cannot come from
// the comparison. When the two differ, the detail is the first NIF, whereas 833 names the second.
TEST_F(PruebaReglas, DatosPresentador) {
  auto presentador = [](const std::string& nif0, const std::string& nombre, const std::string& nif6,
                        const std::string& contacto) {
    return Campos{{"NIF_PRE_0", nif0}, {"NOMBRE_PRE", nombre}, {"NIF_PRE_6", nif6}, {"NOM_CONTACTO", contacto}};
  };
  std::vector<Caso> casos = {
      {"a company passes", kPresentador, presentador(kNifSociedad, "X", kNifSociedad, "ANA PEREZ"), {}},
      {"rejected NIF", kPresentador, presentador(kNifSociedadMal, "X", kNifSociedadMal, "ANA PEREZ"),
       {{"811", kNifSociedadMal}}},
      {"NIFs that differ", kPresentador, presentador(kNifSociedad, "X", kNifSociedadA, "ANA PEREZ"),
       {{"811", kNifSociedad}}},
      {"natural person named with two words", kPresentador,
       presentador(kNifPersona, "GARCIA LOPEZ", kNifPersona, "ANA PEREZ"), {{"012", "NIF: " + kNifPersona}}},
      {"foreign natural person named with one word", kPresentador,
       presentador(kNifExtranjero, "SMITH", kNifExtranjero, "ANA PEREZ"), {{"013", "NIF: " + kNifExtranjero}}},
      {"contact person of one word", kPresentador, presentador(kNifSociedad, "X", kNifSociedad, "ANA"),
       {{"014", "NIF: " + kNifSociedad}}},
  };
  Ejecutar(casos, "PRESENTADOR");

  // A failure while counting the words of a name fails the rule, though it records nothing.
  errores_col_.Clear();
  // The very long last word makes the count itself fail. The counter receives the rule's result by
  // reference and clears it, so the rule returns false without recording 014, and the box bears
  // the counter's title, not the rule's.
  plat::ColeccionObjetos datos =
      Registro(presentador(kNifSociedad, "X", kNifSociedad, "ANA PEREZ " + plat::Repeat('A', 40000)), "PRESENTADOR");
  EXPECT_FALSE(reglas_.booValidarDatosPresentador(datos, errores_col_));
  EXPECT_EQ(errores_col_.Count(), 0);
  ASSERT_EQ(puerto_.boxes.size(), 1u);
  EXPECT_EQ(puerto_.boxes[0].title, "Obtener N\xFAmero de Palabras");
}

// A value that does not read is reported under the rule's title with the store's own description
// of the failure, as a read of the property by its key reports it, and the rule goes on.
TEST_F(PruebaReglas, UnreadableDeclarantValuesAreReportedAsAReadByKeyReportsThem) {
  // MARZO stands after the unreadable ENERO and is over the limit: its finding shows that the rule
  // went on after the failure.
  plat::ColeccionObjetos datos =
      Registro({{"ENERO", "1X"}, {"TOTAL", "ABC"}, {"RETENEDOR.CP", "48A"}, {"MARZO", "100000000000"}}, "DEC_193");
  EXPECT_FALSE(reglas_.booValidarDatosAuxiliares(datos, errores_col_));
  ASSERT_EQ(errores_col_.Count(), 1);  // MARZO above the limit
  const std::vector<plat::MessageBox> cajas = puerto_.boxes;
  // The rule's boxes are set aside and the port emptied, so that what follows collects only those
  // of the reads by key.
  puerto_.boxes.clear();
  // A fresh record with the same unreadable texts, read below in the rule's order: the months, the
  // total, then CP. MARZO is left out because it reads well and raises no box.
  plat::ColeccionObjetos otra = Registro({{"ENERO", "1X"}, {"TOTAL", "ABC"}, {"RETENEDOR.CP", "48A"}}, "DEC_193");
  for (const auto& [objeto, clave] : std::vector<std::pair<std::string, std::string>>{
           {"DEC_193", "ENERO"}, {"DEC_193", "TOTAL"}, {"RETENEDOR", "CP"}}) {
    // Each read has its own trap, so one failure leaves one box and the next read still runs. The
    // target types match the rule's: an integer for CP, a currency for the amounts.
    plat::Trap("Validar Datos del Declarante", [&] {
      if (clave == "CP") {
        int32_t n = 0;
        objetos_.booObtenerPropiedad(objeto, clave, n, otra.Item(objeto));
      } else {
        plat::Currency c;
        objetos_.booObtenerPropiedad(objeto, clave, c, otra.Item(objeto));
      }
    });
  }
  ASSERT_EQ(cajas.size(), puerto_.boxes.size());
  for (size_t i = 0; i < cajas.size(); ++i) {
    EXPECT_EQ(cajas[i].title, puerto_.boxes[i].title);
    EXPECT_EQ(cajas[i].text, puerto_.boxes[i].text);
  }
}

// The kept position is only a hint, and a stale one must never change the result.
TEST(BuscarDondeEstaba, FindsWhatFindFindsWhereverTheObjectStood) {
  // Collections of the declarant's objects in one order and in others, with and without a shared
  // key table, names in other letter case: looked up one after the other with one kept position
  // (the rules' way) and against Find every time.
  auto tabla = std::make_shared<const plat::KeyTable>(std::vector<std::string>{"RETENEDOR", "DEC_193"});
  auto coleccion = [&](std::vector<std::string> nombres, bool compartida) {
    plat::ColeccionObjetos c = compartida ? plat::ColeccionObjetos(tabla) : plat::ColeccionObjetos();
    for (const std::string& n : nombres) c.Add(plat::ValoresObjeto(), n);
    return c;
  };
  std::vector<plat::ColeccionObjetos> colecciones;
  colecciones.push_back(coleccion({"RETENEDOR", "DEC_193"}, true));
  colecciones.push_back(coleccion({"RETENEDOR", "DEC_193"}, false));
  colecciones.push_back(coleccion({"DEC_193", "RETENEDOR"}, false));
  colecciones.push_back(coleccion({"retenedor", "dec_193"}, false));
  colecciones.push_back(coleccion({"OTRO", "Dec_193", "RETENEDOR"}, false));
  colecciones.push_back(coleccion({"DEC_193"}, false));
  colecciones.push_back(coleccion({}, false));
  colecciones.push_back(coleccion({"RETENEDOR", "DEC_193"}, true));
  // "dec_193" tests letter case in the name sought, "OTRO" stands in a single collection and
  // "NADA" in none.
  for (const std::string nombre : {"RETENEDOR", "DEC_193", "dec_193", "OTRO", "NADA"}) {
    // Kept across all collections of one name, so lookups start from a place that fitted another
    // collection. For DEC_193 it is 1 after the fifth, which is past the end of the one-object
    // collection that follows.
    size_t posicion = 0;
    // The second turn begins with the position left by the last collection instead of zero.
    for (int vuelta = 0; vuelta < 2; ++vuelta)
      for (size_t i = 0; i < colecciones.size(); ++i) {
        plat::ColeccionObjetos& c = colecciones[i];
        EXPECT_EQ(reglas::BuscarDondeEstaba(posicion, c, nombre), c.Find(nombre)) << nombre << " " << i;
        if (c.Find(nombre)) {
          // The kept position counts from zero and PositionOf from one. It is checked only when
          // the object is found.
          EXPECT_EQ(posicion + 1, static_cast<size_t>(c.PositionOf(nombre))) << nombre << " " << i;
        }
      }
  }
}

}  // namespace
