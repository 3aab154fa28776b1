// The shared rule helpers (mandatory fields, fiscal year, tax identifiers, words, bank account,
// country code, amount range, allowed values), the failure report of the rules, and whole records:
// a record valid in every field passes every rule, and spoiling one field gives its code.
#include <optional>
#include <random>
#include <tuple>

#include "prueba_reglas.h"
#include "reglas_comunes.h"
#include "rules/propiedades_perceptor.h"

namespace {

TEST_F(PruebaReglas, DatosObligatoriosOneEntryPerPropertyOfTheRecordType) {
  reglas_.EstablecerDeclaracion(2, "OTRA");
  plat::ColeccionObjetos datos = Registro({{"NOM_PER_2", "   "}, {"EJERCICIO_9", ""}});
  EXPECT_FALSE(reglas_.booValidarDatosObligatorios(objetos_, datos.Item("PERCEPTOR"), errores_col_, "PERCEPTOR",
                                                   "REF-0002", "2"));
  // EJERCICIO_2, NOM_PER_2 (blanks are no value) and CLAVE_PER; none of record "9".
  ASSERT_EQ(errores_col_.Count(), 3);
  const std::vector<std::string> textos = {"Texto 095Ejercicio (perceptor)", "Texto 095Nombre del perceptor",
                                           "Texto 095Clave de percepcion"};
  for (int i = 1; i <= 3; ++i) {
    const outside::EntradaError& e = errores_col_.Item(i);
    EXPECT_EQ(e.strCodigo, "095");
    EXPECT_EQ(e.strTipo, "GRV");
    EXPECT_EQ(e.strTexto, textos[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(e.intDeclaracion, 2);
    EXPECT_EQ(e.strReferencia, "REF-0002");
  }

  errores_col_.Clear();
  datos = Registro({{"EJERCICIO_2", "2003"}, {"NOM_PER_2", "ANA"}, {"CLAVE_PER", "A"}});
  EXPECT_TRUE(reglas_.booValidarDatosObligatorios(objetos_, datos.Item("PERCEPTOR"), errores_col_, "PERCEPTOR",
                                                  "REF-0002", "2"));
  EXPECT_EQ(errores_col_.Count(), 0);
}

// With the caller's list of missing properties the values are not looked at; an empty list still
// fails the rule when the parameters manager cannot be reached, as the rule's own reading does.
TEST_F(PruebaReglas, DatosObligatoriosFromTheCallersListOfMissingOnes) {
  reglas_.EstablecerDeclaracion(2, "OTRA");
  const plat::ColeccionObjetos datos = Registro({{"NOM_PER_2", "   "}});
  const std::vector<outside::DefinicionPropiedad>& definiciones = objetos_.Propiedades("PERCEPTOR");
  size_t nombre = 0;
  while (nombre < definiciones.size() && definiciones[nombre].propiedad != "NOM_PER_2") ++nombre;
  ASSERT_LT(nombre, definiciones.size());
  const std::vector<size_t> ninguna, una = {nombre};
  EXPECT_TRUE(reglas_.booValidarDatosObligatorios(objetos_, datos.Item("PERCEPTOR"), errores_col_, "PERCEPTOR",
                                                  "REF-0002", "2", &ninguna));
  EXPECT_EQ(errores_col_.Count(), 0);
  EXPECT_FALSE(reglas_.booValidarDatosObligatorios(objetos_, datos.Item("PERCEPTOR"), errores_col_, "PERCEPTOR",
                                                   "REF-0002", "2", &una));
  ASSERT_EQ(errores_col_.Count(), 1);
  EXPECT_EQ(errores_col_.Item(1).strTexto, "Texto 095Nombre del perceptor");
  errores_col_.Clear();
  presentacion_.clsGestorParametros = nullptr;
  EXPECT_FALSE(reglas_.booValidarDatosObligatorios(objetos_, datos.Item("PERCEPTOR"), errores_col_, "PERCEPTOR",
                                                   "REF-0002", "2", &ninguna));
  EXPECT_EQ(errores_col_.Count(), 0);
}

TEST_F(PruebaReglas, ModeloEjercicio) {
  reglas_.EstablecerDeclaracion(4, "REF-0004");
  struct CasoEjercicio {
    const char* objeto;
    const char* tipo;
    const char* ejercicio;
    bool correcto;
  };
  for (const CasoEjercicio& c : {CasoEjercicio{"PERCEPTOR", "2", "2002", false}, CasoEjercicio{"PERCEPTOR", "2", "2003", true},
                                 CasoEjercicio{"PERCEPTOR", "9", "", false}, CasoEjercicio{"RETENEDOR", "8", "2003", true},
                                 CasoEjercicio{"RETENEDOR", "1", "2002", false}, CasoEjercicio{"RETENEDOR", "8", "", false},
                                 CasoEjercicio{"PRESENTADOR", "0", "2004", false}}) {
    errores_col_.Clear();
    plat::ColeccionObjetos datos = Registro({{std::string("EJERCICIO_") + c.tipo, c.ejercicio}}, c.objeto);
    EXPECT_EQ(reglas_.booValidarModeloEjercicio(2003, datos, errores_col_, c.objeto, c.tipo), c.correcto) << c.objeto;
    CompararEntradas(c.correcto ? std::vector<Esperada>{} : std::vector<Esperada>{{"834", ""}}, 4, "REF-0004", c.objeto);
  }
  // A declarant's year held as a 32-bit integer (as the typed copy leaves it) is checked as its text is.
  for (const std::string tipo : {"1", "8"})
    for (const int32_t ejercicio : {2003, 2002, 2003, 0})
      for (int vez = 0; vez < 2; ++vez) {
        errores_col_.Clear();
        plat::ColeccionObjetos datos = Registro({}, "RETENEDOR");
        datos.Item("RETENEDOR").Item("EJERCICIO_" + tipo) = plat::Value(ejercicio);
        const bool correcto = ejercicio == 2003;
        EXPECT_EQ(reglas_.booValidarModeloEjercicio(2003, datos, errores_col_, "RETENEDOR", tipo), correcto) << ejercicio;
        CompararEntradas(correcto ? std::vector<Esperada>{} : std::vector<Esperada>{{"834", ""}}, 4, "REF-0004", "RETENEDOR");
      }
  // A declarant's year that does not read is reported as a read of it by its key reports it.
  for (const std::string tipo : {"1", "8"}) {
    puerto_.boxes.clear();
    plat::ColeccionObjetos datos = Registro({{"EJERCICIO_" + tipo, "20X3"}}, "RETENEDOR");
    EXPECT_FALSE(reglas_.booValidarModeloEjercicio(2003, datos, errores_col_, "RETENEDOR", tipo));
    const std::vector<plat::MessageBox> cajas = puerto_.boxes;
    puerto_.boxes.clear();
    plat::Trap("Validar Modelo Ejercicio", [&] {
      int32_t n = 0;
      objetos_.booObtenerPropiedad("RETENEDOR", "EJERCICIO_" + tipo, n, datos.Item("RETENEDOR"));
    });
    ASSERT_EQ(cajas.size(), 1u) << tipo;
    ASSERT_EQ(puerto_.boxes.size(), 1u) << tipo;
    EXPECT_EQ(cajas[0].title, puerto_.boxes[0].title);
    EXPECT_EQ(cajas[0].text, puerto_.boxes[0].text);
  }
}

TEST_F(PruebaReglas, ValidarNIFByKind) {
  struct CasoNIF {
    int16_t tipo;
    std::string nif;
    std::vector<Esperada> esperadas;
  };
  const std::vector<CasoNIF> casos = {
      {0, kNifSociedadMal, {{"811", kNifSociedadMal}}}, {1, kNifPersonaMal, {{"802", kNifPersonaMal}}},
      {2, " " + kNifPersonaMal, {{"810", kNifPersonaMal}}}, {3, "12345", {{"812", "12345"}}},
      {9, kNifSociedadMal, {}},  // the issuer code: its caller records its own code
      {2, kNifPersona, {}},        {0, kNifEntidadG, {}},
  };
  for (const CasoNIF& c : casos) {
    errores_col_.Clear();
    const bool aceptable = c.nif == kNifPersona || c.nif == kNifEntidadG;
    EXPECT_EQ(ValidarNIF(c.nif, c.tipo), aceptable) << c.nif;
    CompararGraves(c.esperadas, c.nif);
  }
}

// The one-letter check in capitals answers as U(x) compared with the letter, for every byte.
TEST(ReglasTexto, OneCapitalLetterAsTheTextInCapitals) {
  for (int c = 0; c < 256; ++c)
    for (const std::string& texto : {std::string(1, static_cast<char>(c)), std::string(1, static_cast<char>(c)) + "S",
                                     " " + std::string(1, static_cast<char>(c))})
      for (char letra : {'S', 'X', 'A', '\xC9'})
        EXPECT_EQ(reglas::EnCapitalesEs(texto, letra), reglas::U(texto) == std::string(1, letra)) << c << " " << letra;
  EXPECT_FALSE(reglas::EnCapitalesEs("", 'S'));
}

TEST_F(PruebaReglas, WordCount) {
  struct CasoPalabras {
    std::string texto;
    int16_t palabras;
  };
  for (const CasoPalabras& c : {CasoPalabras{"ROJO VERDE", 2}, CasoPalabras{" ROJO  VERDE ", 2},
                                CasoPalabras{"ROJO,VERDE AZUL", 3}, CasoPalabras{"ROJO, AZUL", 2}, CasoPalabras{",", 0},
                                CasoPalabras{",,", 0}, CasoPalabras{"", 0}, CasoPalabras{"A", 1}})
    EXPECT_EQ(Palabras(c.texto), c.palabras) << "[" << c.texto << "]";
  // Every mix of blanks, commas and other bytes (high and zero bytes too) at every length around
  // the eight-character blocks: the count of runs of word characters.
  std::mt19937 azar(193);
  const char kBytes[] = {' ', ',', 'A', '\xE9', '\xA0', '\xAC', '\0', '\x80'};
  for (size_t largo = 0; largo <= 40; ++largo)
    for (int vez = 0; vez < 50; ++vez) {
      std::string texto;
      for (size_t i = 0; i < largo; ++i) texto += kBytes[azar() % (vez % 2 ? 8 : 3)];
      int16_t esperadas = 0;
      for (size_t i = 0; i < texto.size(); ++i)
        if (texto[i] != ' ' && texto[i] != ',' && (i == 0 || texto[i - 1] == ' ' || texto[i - 1] == ','))
          ++esperadas;
      ASSERT_EQ(Palabras(texto), esperadas) << "[" << texto << "]";
    }
  EXPECT_TRUE(puerto_.boxes.empty());
  // Positions are 16-bit: a longer text reports the overflow and gives the count reached.
  EXPECT_EQ(Palabras(plat::Repeat('A', 40000)), 0);
  ASSERT_EQ(puerto_.boxes.size(), 1u);
  EXPECT_EQ(puerto_.boxes[0].title, "Obtener N\xFAmero de Palabras");
}

TEST_F(PruebaReglas, CuentaBancariaAndCodigoPais) {
  EXPECT_TRUE(Cuenta(kCuentaBuena));
  EXPECT_FALSE(Cuenta(kCuentaMala));
  EXPECT_FALSE(Cuenta("00000000000000000000"));
  EXPECT_FALSE(Cuenta("0049150006123456A890"));
  EXPECT_FALSE(Cuenta("1"));
  EXPECT_TRUE(puerto_.boxes.empty());

  EXPECT_TRUE(Pais("001"));
  EXPECT_TRUE(Pais("3"));
  EXPECT_FALSE(Pais("002"));  // a line without description
  EXPECT_FALSE(Pais("004"));  // beyond the list
  EXPECT_FALSE(Pais("0"));
  EXPECT_TRUE(puerto_.boxes.empty());
  EXPECT_FALSE(Pais("ABC"));
  ASSERT_EQ(puerto_.boxes.size(), 1u);
  EXPECT_EQ(puerto_.boxes[0].title, "Validar C\xF3" "digo Pa\xEDs");

  // The list is read anew on every call: without the file every code is unknown.
  std::filesystem::remove(carpeta_ + "/_PRN/PAISES.TXT");
  EXPECT_FALSE(Pais("001"));
}

TEST_F(PruebaReglas, AmountInRangeAndConditionMet) {
  using plat::Currency;
  EXPECT_TRUE(EnRango(Currency(), Currency::FromUnits(5), Currency::FromUnits(10)));
  EXPECT_FALSE(EnRango(Currency::FromUnits(4), Currency::FromUnits(5), Currency::FromUnits(10)));
  EXPECT_TRUE(EnRango(Currency::FromUnits(5), Currency::FromUnits(5), Currency::FromUnits(10)));
  EXPECT_TRUE(EnRango(Currency::FromUnits(10), Currency::FromUnits(5), Currency::FromUnits(10)));
  EXPECT_FALSE(EnRango(Currency::FromUnits(11), Currency::FromUnits(5), Currency::FromUnits(10)));

  const std::vector<plat::Value> lista = {plat::Value(int16_t{2}), plat::Value(7.5), plat::Value("S")};
  EXPECT_TRUE(Cumple(plat::Value(int32_t{2}), lista));
  EXPECT_TRUE(Cumple(plat::Value(Currency::FromRaw(75000)), lista));
  EXPECT_TRUE(Cumple(plat::Value(Currency::FromUnits(2)), lista));
  EXPECT_TRUE(Cumple(plat::Value("S"), lista));
  EXPECT_FALSE(Cumple(plat::Value("s"), lista));
  EXPECT_FALSE(Cumple(plat::Value(Currency::FromRaw(75001)), lista));
  EXPECT_FALSE(Cumple(plat::Value(int32_t{3}), lista));
  EXPECT_FALSE(Cumple(plat::Value(int32_t{3}), {}));
}

TEST_F(PruebaReglas, AnEmptyCodeIsNeverRecorded) {
  GraveDirecto("");
  EXPECT_EQ(errores_col_.Count(), 0);
  GraveDirecto("828");
  CompararGraves({{"828", ""}}, "828");
}

TEST_F(PruebaReglas, AFailureIsShownWithTheRuleTitleAndTheRuleGoesOn) {
  // A record without the perceptor's values: every read fails, the rule reports it once per read,
  // counts as failed and goes on (its check then sees 0).
  plat::ColeccionObjetos vacio;
  EXPECT_FALSE(reglas_.booValidarTipoPer(vacio, errores_col_));
  ASSERT_EQ(puerto_.boxes.size(), 1u);
  EXPECT_EQ(puerto_.boxes[0].title, "Validar Tipo de Percepci\xF3n");
  EXPECT_EQ(puerto_.boxes[0].icon, plat::BoxIcon::Information);
  EXPECT_FALSE(puerto_.boxes[0].text.empty());
  CompararGraves({{"828", ""}}, "without values");

  // A rules object without a presentation records nothing and reports the missing objects store.
  puerto_.boxes.clear();
  errores_col_.Clear();
  clsValidaciones193 suelto;
  plat::ColeccionObjetos datos = Registro({{"TIPO_PER", "1"}});
  EXPECT_FALSE(suelto.booValidarTipoPer(datos, errores_col_));
  EXPECT_EQ(errores_col_.Count(), 0);
  EXPECT_EQ(puerto_.boxes.size(), 1u);
}

// --- Whole records --------------------------------------------------------------------------------

// A perceptor record "2" valid in every field.
const Campos kPerceptorValido = {
    {"EJERCICIO_2", "2003"},  {"NIF_PER_2", kNifPersona}, {"NIF_REP_2", ""},        {"NOM_PER_2", "GARCIA LOPEZ JUAN"},
    {"PENDIENTE", ""},        {"CLAVE_PER", "A"},         {"NATURALEZA", "1"},      {"MEDIADOR", ""},
    {"N_DECLARANTE", ""},     {"COD_PRO", "28"},          {"CLAVE", "0"},           {"PAGO", "1"},
    {"COD_EMISOR", ""},       {"COD_CV", kCuentaBuena},   {"TIPO_COD", "C"},        {"EJ_DEVENGO", "0"},
    {"TIPO_PER", "1"},        {"IMP_PER", "100000"},      {"MULTIPLICADOR", "100"}, {"IMP_NOINT", "0"},
    {"BASE_RET_IC", "100000"}, {"RET", "1500"},           {"RET_IC", "15000"},      {"ING_EJ_ANT", "0"},
};

// Every rule of a perceptor record "2", in the order the perceptor group runs them.
bool ReglasPerceptor(clsValidaciones193& r, outside::clsGestorObjetos& objetos, plat::ColeccionObjetos& d,
                     outside::ColeccionErrores& e) {
  bool ok = r.booValidarDatosObligatorios(objetos, d.Item("PERCEPTOR"), e, "PERCEPTOR", "", "2");
  ok &= r.booValidarModeloEjercicio(2003, d, e, "PERCEPTOR", "2");
  ok &= r.booValidarDatosPerceptor(d, e, "2");
  for (auto regla : {&clsValidaciones193::booValidarMediador, &clsValidaciones193::booValidarCodProv,
                     &clsValidaciones193::booValidarClaveCodigo, &clsValidaciones193::booValidarCodigoEmisor,
                     &clsValidaciones193::booValidarClavePercepcion, &clsValidaciones193::booValidarNaturaleza,
                     &clsValidaciones193::booValidarPago, &clsValidaciones193::booValidarTipoCodigo,
                     &clsValidaciones193::booValidarCodCtaValores, &clsValidaciones193::booValidarPendiente,
                     &clsValidaciones193::booValidarEjDevengo, &clsValidaciones193::booValidarTipoPer,
                     &clsValidaciones193::booValidarImportes})
    ok &= (r.*regla)(d, e);
  ok &= r.booValidarNaturaleza_Dec(d, e, "PERCEPTOR");
  return ok;
}

TEST_F(PruebaReglas, ValidPerceptorRecordAndOneSpoiledField) {
  struct Estropeado {
    const char* campo;
    std::string valor;
    std::vector<std::string> codigos;
  };
  const std::vector<Estropeado> casos = {
      {"", "", {}},  // the valid record itself
      {"EJERCICIO_2", "2002", {"834"}},
      {"NOM_PER_2", "GARCIA LOPEZ", {"012"}},
      {"NOM_PER_2", "  ", {"095", "012"}},
      {"NIF_PER_2", "", {"813", "955"}},  // no longer a natural person: the multiplier is refused
      {"NATURALEZA", "7", {"819"}},
      {"MEDIADOR", "Z", {"815", "976"}},  // an intermediary of a natural person alone
      {"COD_PRO", "0", {"971"}},
      {"CLAVE", "4", {"816"}},
      {"PAGO", "0", {"821"}},
      {"TIPO_COD", "Z", {"823"}},
      {"COD_CV", kCuentaMala, {"820"}},
      {"PENDIENTE", "Y", {"924"}},
      {"TIPO_PER", "3", {"828"}},
      {"N_DECLARANTE", "N", {"832"}},
      {"MULTIPLICADOR", "0", {"954"}},
      {"MULTIPLICADOR", "90", {"951"}},
      {"BASE_RET_IC", "101001", {"829"}},
      {"RET_IC", "13999", {"966"}},
      {"RET", "1000", {"960", "966"}},
      {"ING_EJ_ANT", "100", {"830"}},
      {"EJ_DEVENGO", "1992", {"926", "965"}},
  };
  for (const Estropeado& c : casos) {
    errores_col_.Clear();
    const Campos campos = *c.campo ? Con(kPerceptorValido, {{c.campo, c.valor}}) : kPerceptorValido;
    plat::ColeccionObjetos datos = Registro(campos);
    EXPECT_EQ(ReglasPerceptor(reglas_, objetos_, datos, errores_col_), c.codigos.empty()) << c.campo;
    EXPECT_EQ(Codigos(), c.codigos) << c.campo << " = [" << c.valor << "]";
  }
  EXPECT_TRUE(puerto_.boxes.empty());
}

// The perceptor group runs the rules of a record under the objects store's memo: they give the
// same entries and the same message boxes (title and text, in order) as without it, for values
// whose text forms differ (blanks around, lower case, blank, not a number) and for reads that fail.
TEST_F(PruebaReglas, PerceptorRulesUnderTheMemoAsWithout) {
  const std::vector<std::pair<const char*, plat::Value>> casos = {
      {"", plat::Value("")},
      {"CLAVE_PER", plat::Value(" a ")},     {"CLAVE_PER", plat::Value("b")},   {"CLAVE_PER", plat::Value("C ")},
      {"CLAVE_PER", plat::Value("   ")},     {"N_DECLARANTE", plat::Value(" s")}, {"N_DECLARANTE", plat::Value("s")},
      {"PENDIENTE", plat::Value("x")},       {"PENDIENTE", plat::Value(" X ")}, {"MEDIADOR", plat::Value(" x")},
      {"TIPO_COD", plat::Value(" o ")},      {"COD_CV", plat::Value(" " + kCuentaBuena)},
      {"CLAVE", plat::Value(" 1 ")},         {"CLAVE", plat::Value("uno")},     {"PAGO", plat::Value("2 ")},
      {"NOM_PER_2", plat::Value(" valores pendientes de abono ")},
      {"NIF_PER_2", plat::Value(" " + kNifPersona)},
      // Reads that fail: every rule that reads the value reports it under its own title.
      {"CLAVE_PER", plat::Value::Null()},    {"N_DECLARANTE", plat::Value::Null()},
      {"PAGO", plat::Value::Null()},         {"IMP_PER", plat::Value::Null()},
      {"NOM_PER_2", plat::Value::Null()},    {"CLAVE_PER", plat::Value(int32_t{7})},
  };
  using Cajas = std::vector<std::pair<std::string, std::string>>;
  for (const auto& [campo, valor] : casos) {
    auto correr = [&, campo = campo, valor = valor](bool memo) {
      errores_col_.Clear();
      puerto_.boxes.clear();
      plat::ColeccionObjetos datos = Registro(kPerceptorValido);
      if (*campo) objetos_.booAsignarPropiedad("PERCEPTOR", campo, valor, datos.Item("PERCEPTOR"));
      std::optional<outside::clsGestorObjetos::Memo> abierto;
      if (memo) abierto.emplace(objetos_, datos, reglas::perceptor::kObjeto);
      const bool ok = ReglasPerceptor(reglas_, objetos_, datos, errores_col_);
      Cajas cajas;
      for (const auto& b : puerto_.boxes) cajas.emplace_back(b.title, b.text);
      return std::make_tuple(ok, Codigos(), cajas);
    };
    const auto sin_memo = correr(false);
    EXPECT_EQ(correr(true), sin_memo) << campo;
    if (valor.IsNull()) {
      EXPECT_FALSE(std::get<2>(sin_memo).empty()) << campo;  // the failure is shown
    }
  }
}

// A declarant (records "1" and "8") valid in every field, and every declarant rule in its order.
const Campos kDeclaranteValido = {
    {"RETENEDOR.EJERCICIO_1", "2003"},   {"RETENEDOR.NIF_RET_1", kNifSociedad}, {"RETENEDOR.NOMBRE_RET_1", "ACME"},
    {"RETENEDOR.EJERCICIO_8", "2003"},   {"RETENEDOR.NIF_RET_8", kNifSociedad}, {"RETENEDOR.NOMBRE_RET_8", "ACME"},
    {"RETENEDOR.NOM_CONTACTO", "ANA PEREZ"}, {"RETENEDOR.COMPLEMENTARIA", ""}, {"RETENEDOR.SUSTITUTIVA", ""},
    {"RETENEDOR.TEL_CONTACTO", "944000000"}, {"RETENEDOR.CP", "48001"},       {"RETENEDOR.NATURALEZA", ""},
    {"DEC_193.FIRMA_DIA_1", "1"},        {"DEC_193.FIRMA_ANO_1", "2004"},     {"DEC_193.ENERO", "100"},
    {"DEC_193.TOTAL", "100"},            {"DEC_193.TOT_PER", "1"},            {"DEC_193.BASE_RET_IC", "100000"},
    {"DEC_193.RET_IC", "15000"},         {"DEC_193.ING_EJ_ANT", "0"},         {"DEC_193.GASTOS", "0"},
};

bool ReglasDeclarante(clsValidaciones193& r, plat::ColeccionObjetos& d, outside::ColeccionErrores& e) {
  bool ok = r.booValidarModeloEjercicio(2003, d, e, "RETENEDOR", "1");
  ok &= r.booValidarModeloEjercicio(2003, d, e, "RETENEDOR", "8");
  ok &= r.booValidarDatosDeclarante(d, e);
  ok &= r.booValidarDatosDeclaracion(d, e);
  ok &= r.booValidarDatosAuxiliares(d, e);
  ok &= r.booValidarImportesDeclarante(d, e);
  ok &= r.booValidarNaturaleza_Dec(d, e, "RETENEDOR");
  return ok;
}

TEST_F(PruebaReglas, ValidDeclarantAndOneSpoiledField) {
  struct Estropeado {
    const char* campo;
    std::string valor;
    std::vector<std::string> codigos;
  };
  const std::vector<Estropeado> casos = {
      {"", "", {}},
      {"RETENEDOR.EJERCICIO_8", "2002", {"834"}},
      {"RETENEDOR.NIF_RET_1", kNifSociedadMal, {"802"}},
      {"RETENEDOR.NIF_RET_8", kNifSociedadA, {"833"}},
      {"RETENEDOR.NOM_CONTACTO", "ANA", {"014"}},
      {"RETENEDOR.COMPLEMENTARIA", "X", {"837"}},
      {"RETENEDOR.SUSTITUTIVA", "X", {"838"}},
      {"RETENEDOR.NATURALEZA", "N", {"839"}},
      {"RETENEDOR.NATURALEZA", "S", {}},
      {"DEC_193.MAYO", "100000000000", {"983"}},
      {"DEC_193.TOTAL", "100000000000", {"984"}},
      {"DEC_193.RET_IC", "100000000000001", {"967"}},
      {"DEC_193.GASTOS", "100", {}},
  };
  for (const Estropeado& c : casos) {
    errores_col_.Clear();
    const Campos campos = *c.campo ? Con(kDeclaranteValido, {{c.campo, c.valor}}) : kDeclaranteValido;
    plat::ColeccionObjetos datos = Registro(campos, "RETENEDOR");
    EXPECT_EQ(ReglasDeclarante(reglas_, datos, errores_col_), c.codigos.empty()) << c.campo;
    EXPECT_EQ(Codigos(), c.codigos) << c.campo << " = [" << c.valor << "]";
  }
  // An S declarant with expenses gets the codes of both rules that look at them.
  errores_col_.Clear();
  plat::ColeccionObjetos datos =
      Registro(Con(kDeclaranteValido, {{"RETENEDOR.NATURALEZA", "S"}, {"DEC_193.GASTOS", "100"}}), "RETENEDOR");
  EXPECT_FALSE(ReglasDeclarante(reglas_, datos, errores_col_));
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"991", "850"}));
  EXPECT_TRUE(puerto_.boxes.empty());
}

TEST_F(PruebaReglas, ValidPresenterAndOneSpoiledField) {
  const Campos valido = {{"EJERCICIO_0", "2003"},   {"NIF_PRE_0", kNifPersona}, {"NOMBRE_PRE", "GARCIA LOPEZ JUAN"},
                         {"EJERCICIO_6", "2003"},   {"NIF_PRE_6", kNifPersona}, {"NOM_CONTACTO", "ANA PEREZ"}};
  struct Estropeado {
    const char* campo;
    std::string valor;
    std::vector<std::string> codigos;
  };
  const std::vector<Estropeado> casos = {
      {"", "", {}},
      {"EJERCICIO_6", "2004", {"834"}},
      {"NIF_PRE_0", kNifPersonaMal, {"811"}},
      {"NIF_PRE_6", kNifSociedad, {"811"}},
      {"NOMBRE_PRE", "GARCIA", {"012"}},
      {"NOM_CONTACTO", "", {"014"}},
  };
  for (const Estropeado& c : casos) {
    errores_col_.Clear();
    plat::ColeccionObjetos datos = Registro(*c.campo ? Con(valido, {{c.campo, c.valor}}) : valido, "PRESENTADOR");
    bool ok = reglas_.booValidarModeloEjercicio(2003, datos, errores_col_, "PRESENTADOR", "0");
    ok &= reglas_.booValidarModeloEjercicio(2003, datos, errores_col_, "PRESENTADOR", "6");
    ok &= reglas_.booValidarDatosPresentador(datos, errores_col_);
    EXPECT_EQ(ok, c.codigos.empty()) << c.campo;
    EXPECT_EQ(Codigos(), c.codigos) << c.campo << " = [" << c.valor << "]";
  }
}

}  // namespace
