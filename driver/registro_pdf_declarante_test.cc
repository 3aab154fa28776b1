/*
 * Runs each set of declaration values through both compositions of the PDF-data line and requires
 * them to agree: the direct one must give a line exactly when the general one does, with the same
 * bytes, and the check that composes nothing must answer the same. The fixture loads the
 * definitions and the layout, builds the direct composer from both, and keeps a scripted port
 * whose message boxes can be counted. A test usually builds values with Declaracion and hands them
 * to Comparar with the outcome it expects. Tests that alter the layout have to build the composer
 * again before comparing.
 */
#include "registro_pdf_declarante.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "driver/valores_objeto.h"
#include "objetos_proyecto_prueba.h"
#include "outside/gestor_objetos.h"
#include "outside/procesador_ficheros.h"
#include "platform/currency.h"
#include "platform/scripted_port.h"

namespace {

using Asignaciones = std::vector<std::tuple<std::string, std::string, plat::Value>>;

// The shipped definitions: the direct composition must agree with the general one on them.
class RegistroPDFDeclarante : public ::testing::Test {
 protected:
  // The order matters: Preparar works out which value feeds which field from the definitions and
  // the layout, so both must be loaded before it. A null result would mean the shipped layout has
  // a shape left to the general composition, and then there would be nothing to compare.
  void SetUp() override {
    CargarObjetosProyecto(objetos_);
    const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
    ASSERT_NE(fuente, nullptr);
    ASSERT_TRUE(pdf_.booCargarFormatoRegistros(std::string(fuente) + "/_PRN/F_PDF.TXT"));
    directo_ = clsRegistroPDFDeclarante::Preparar(objetos_, pdf_);
    ASSERT_NE(directo_, nullptr);
  }

  // The four objects as a run holds them, with the values of a valid individual declaration, then
  // the given values set over them (an empty object name: the presenter left without values).
  struct Valores {
    // These match the three collection parameters of both compositions. `declarante` holds two
    // objects, "RETENEDOR" and "DEC_193"; the other two hold one each.
    plat::ColeccionObjetos declarante, otros, presentador;
  };
  // With `colectiva` false the presenter object is still there with its properties, but NIF_PRE_0
  // is given no value here.
  Valores Declaracion(const Asignaciones& cambios, bool colectiva = true) {
    Valores v;
    for (const char* o : {"RETENEDOR", "DEC_193"}) EXPECT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, o, v.declarante));
    EXPECT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "OTROS", v.otros));
    EXPECT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "PRESENTADOR", v.presentador));
    const Asignaciones base = {
        {"RETENEDOR", "MODELO_1", plat::Value(int32_t{193})},    {"RETENEDOR", "EJERCICIO_1", plat::Value(int32_t{2003})},
        {"RETENEDOR", "NIF_RET_1", plat::Value("B12345674")},     {"RETENEDOR", "NOMBRE_RET_1", plat::Value("EMPRESA SA")},
        {"RETENEDOR", "NATURALEZA", plat::Value("1")},           {"DEC_193", "REF_1", plat::Value("1930000000001")},
        {"DEC_193", "TOT_PER", plat::Value(int32_t{2})},          {"DEC_193", "BASE_RET_IC", plat::Value(plat::Currency::FromUnits(1000))},
        {"DEC_193", "RET_IC", plat::Value(plat::Currency::FromUnits(150))}, {"OTROS", "ORIGEN_FICHERO", plat::Value("Y")},
        {"OTROS", "SELLO", plat::Value("ABCDEFGHIJKLM")}};
    Asignaciones presentador;
    if (colectiva) presentador = {{"PRESENTADOR", "NIF_PRE_0", plat::Value("A58818501")}};
    // The lists are applied in this order, so a case's own value replaces the base one: a case
    // giving RET_IC an empty value overrides the 150 units set above.
    for (const Asignaciones* lista : std::initializer_list<const Asignaciones*>{&base, &presentador, &cambios})
      for (const auto& [objeto, propiedad, valor] : *lista) {
        // Any object name other than "OTROS" and "PRESENTADOR" goes to the declarant's collection,
        // where Item then picks the object by its name.
        plat::ColeccionObjetos& col = objeto == "OTROS" ? v.otros : objeto == "PRESENTADOR" ? v.presentador : v.declarante;
        objetos_.booAsignarPropiedad(objeto, propiedad, valor, col.Item(objeto));
      }
    return v;
  }
  // Folds the two ways the general composition fails, an empty result after a message box and a
  // raised plat::Failure, into one empty string, so callers only test for empty. Any other
  // exception still escapes and fails the test.
  std::string General(Valores& v) {
    std::string resultado;
    try {
      resultado = strRegistroPDFDeclaranteGeneral(objetos_, pdf_, v.declarante, v.otros, v.presentador, claves_);
    } catch (const plat::Failure&) {
      resultado.clear();
    }
    return resultado;
  }
  // Both compositions of the values: the direct one gives a line exactly when the general one
  // does, and the same line.
  void Comparar(const std::string& caso, Valores v, bool se_compone) {
    // The general composition runs first and its result is the reference. `v` was taken by value,
    // so what that call may do to the declarant's collection stays in this copy.
    const std::string general = General(v);
    // Agreement alone is not enough, because two compositions that both decline would also agree.
    // The expected outcome pins down which of the two it is.
    EXPECT_EQ(!general.empty(), se_compone) << caso;
    // Counted after the general composition, which may have added its own boxes, so that a later
    // difference can only come from the direct calls.
    const size_t cajas = puerto_.boxes.size();
    // Starts with text in it, so a composer that appended to the string, or returned True without
    // writing it, would not match the general line.
    std::string linea = "previous line";
    EXPECT_EQ(directo_->booComponer(v.declarante, v.otros, v.presentador, linea), !general.empty()) << caso;
    EXPECT_EQ(directo_->booComponible(v.declarante, v.otros, v.presentador), !general.empty()) << caso;
    if (!general.empty()) {
      EXPECT_EQ(linea, general) << caso;
    }
    EXPECT_EQ(puerto_.boxes.size(), cajas) << caso;  // declining reports nothing: the general one does
  }

  // Declaration order counts: `usar_` is built on `puerto_`, and `directo_` is built from
  // `objetos_` and `pdf_`. Members are destroyed in reverse, so the composer goes before the
  // layout whose fields its entries point to.
  plat::ScriptedPort puerto_;
  plat::ScopedPort usar_{puerto_};
  outside::clsGestorObjetos objetos_;
  outside::clsProcesadorFicheros pdf_;
  // Starts null and is handed by reference to each general composition of the same test, so calls
  // after the first can reuse the keys kept there.
  std::shared_ptr<const plat::KeyTable> claves_;
  std::unique_ptr<clsRegistroPDFDeclarante> directo_;
};

// Takes hundredths, while the raw Currency count is in ten-thousandths, hence the factor of 100:
// Importe(5) has raw value 500, which is 0.05, and Importe(9900) is 99 units.
plat::Value Importe(int64_t centesimas) { return plat::Value(plat::Currency::FromRaw(centesimas * 100)); }

TEST_F(RegistroPDFDeclarante, GivesTheLineOfTheGeneralComposition) {
  // Several cases sit exactly on a limit. 922337203685477 is the largest whole number of units a
  // Currency holds and has fifteen digits; TOT_PER takes nine places, filled by 999999999 and also
  // by -12345678, whose sign uses one.
  const struct {
    const char* caso;
    Asignaciones valores;
    bool colectiva;
  } casos[] = {
      {"collective", {}, true},
      {"individual: the presenter without values", {}, false},
      {"names with blanks inside and around", {{"RETENEDOR", "NOMBRE_RET_1", plat::Value("  LA  EMPRESA  DE  AL LADO ")}}, true},
      {"empty optional fields", {{"RETENEDOR", "REF_ANTERIOR", plat::Value("")}, {"RETENEDOR", "COMPLEMENTARIA", plat::Value()},
                                 {"DEC_193", "RET_IC", plat::Value()}}, true},
      {"substitute of an earlier one", {{"RETENEDOR", "SUSTITUTIVA", plat::Value("S")},
                                        {"RETENEDOR", "REF_ANTERIOR", plat::Value("1930000000000")}}, true},
      {"expenses and every amount", {{"DEC_193", "GASTOS", Importe(1234567)}, {"DEC_193", "RET_IC_ING", Importe(5)},
                                     {"DEC_193", "ING_EJ_ANT", Importe(99)}, {"DEC_193", "PERIODIF_RIC_ING", Importe(100)}}, true},
      {"amounts kept as their texts", {{"DEC_193", "BASE_RET_IC", plat::Value("1000,50")}, {"DEC_193", "GASTOS", plat::Value(" 7 ")}}, true},
      {"amounts kept as texts of plain digits", {{"DEC_193", "RET_IC", plat::Value("00000000012345")},
                                                  {"DEC_193", "GASTOS", plat::Value("99999999999999")},
                                                  {"DEC_193", "ENERO", plat::Value("0")}}, true},
      {"amounts whose digits fill their fields", {{"DEC_193", "GASTOS", plat::Value(plat::Currency::FromUnits(922'337'203'685'477))},
                                                  {"DEC_193", "RET_IC", plat::Value(plat::Currency::FromUnits(1))}}, true},
      {"many perceptors", {{"DEC_193", "TOT_PER", plat::Value(int32_t{999999999})}}, true},
      {"one perceptor", {{"DEC_193", "TOT_PER", plat::Value(int32_t{1})}}, true},
      {"negative counts that fill the field", {{"DEC_193", "TOT_PER", plat::Value(int32_t{-12345678})},
                                               {"RETENEDOR", "MODELO_1", plat::Value("-93")}}, true},
      {"a whole amount and a Boolean as numbers", {{"DEC_193", "TOT_PER", plat::Value(plat::Currency::FromUnits(12))},
                                                   {"RETENEDOR", "EJERCICIO_1", plat::Value(true)}}, true},
      {"monthly amounts", {{"DEC_193", "ENERO", Importe(1)}, {"DEC_193", "TOTAL", Importe(1)}}, true},
  };
  for (const auto& c : casos) Comparar(c.caso, Declaracion(c.valores, c.colectiva), true);
  // The port lasts for the whole test, so this covers the general composition too: no case in the
  // table made either one show a box.
  EXPECT_TRUE(puerto_.boxes.empty());
}

TEST_F(RegistroPDFDeclarante, DeclinesWhatTheGeneralCompositionFails) {
  // The counterparts of the limits above: ten digits, or nine and a sign, no longer fit TOT_PER,
  // and 41 letters overflow the name. MARZO feeds no field, yet its unreadable amount must still
  // stop the line, because the general composition reads every box.
  const struct {
    const char* caso;
    Asignaciones valores;
  } casos[] = {
      {"a printed amount that is not one", {{"DEC_193", "RET_IC", plat::Value("12X4")}}},
      {"a boxed amount that is not printed and is not one", {{"DEC_193", "MARZO", plat::Value("ABC")}}},
      {"a boxed text that is not a number", {{"DEC_193", "EJ_INTERESADO", plat::Value("X")}}},
      {"a name too long for its field", {{"RETENEDOR", "NOMBRE_RET_1", plat::Value(std::string(41, 'N'))}}},
      {"a count too large for its field", {{"DEC_193", "TOT_PER", plat::Value("1234567890")}}},
      {"a negative count whose sign takes a place too many", {{"DEC_193", "TOT_PER", plat::Value(" -123456789")}}},
      {"a negative integer whose sign takes a place too many", {{"DEC_193", "TOT_PER", plat::Value(int32_t{-123456789})}}},
      {"an amount with hundredths", {{"DEC_193", "TOT_PER", Importe(1)}}},
  };
  for (const auto& c : casos) Comparar(c.caso, Declaracion(c.valores), false);
}

// Boxes printed into narrow fields: an amount fits by the digits of the narrowest field that takes
// it; hundredths and signs are checked as written. Literals are checked too.
TEST_F(RegistroPDFDeclarante, ChecksBoxedAmountsAgainstTheNarrowestField) {
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr);
  std::ifstream entrada(std::string(fuente) + "/_PRN/F_PDF.TXT", std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  // Each call starts again from the shipped text, so changes do not pile up between calls. Only
  // the first occurrence of each `antes` is replaced, and one that is not found fails the test
  // instead of passing on an unchanged layout.
  auto cargar = [&](const std::vector<std::pair<std::string, std::string>>& cambios, const std::string& anadido) {
    SCOPED_TRACE(anadido);
    std::string formatos = original;
    for (const auto& [antes, despues] : cambios) {
      const size_t donde = formatos.find(antes);
      ASSERT_NE(donde, std::string::npos) << antes;
      formatos.replace(donde, antes.size(), despues);
    }
    formatos += anadido;
    const std::string ruta = ::testing::TempDir() + "registro_pdf_declarante_F_PDF.TXT";
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before it is loaded. Binary mode keeps the line ends as they are in the text.
    std::ofstream(ruta, std::ios::binary) << formatos;
    ASSERT_TRUE(pdf_.booCargarFormatoRegistros(ruta));
    std::remove(ruta.c_str());
    // The composer worked out its fields from the previous layout and points into them, so it must
    // be rebuilt after every load.
    directo_ = clsRegistroPDFDeclarante::Preparar(objetos_, pdf_);
    ASSERT_NE(directo_, nullptr);
  };
  // Each amount is paired with whether the line composes. Signs take a place: -1 unit is two
  // characters and fits the two-wide field, while -99 is three and does not.
  const std::vector<std::pair<plat::Value, bool>> importes = {
      {plat::Value(), true},   {Importe(0), true},       {Importe(500), true},   {Importe(9900), true},
      {Importe(10000), false}, {Importe(99900), false},  {Importe(-100), true},  {Importe(-9900), false},
      {Importe(150), true},    {Importe(12345), false},  {plat::Value("99"), true}, {plat::Value("100"), false}};
  // BASE_RET_IC three digits wide and printed again two wide as text: 99 units fit, 100 do not.
  cargar({{"REGISTRO|1|208", "REGISTRO|1|212"}, {"|K_203|96|15|N", "|K_203|96|3|N"}}, "CAMPO|1|OTRA_BASE|K_203|209|2|A\r\n");
  // The record was lengthened from 208 to 212 to make room for the second printing of K_203 at
  // 209. An amount has to fit both fields, so 100 is declined although the three-wide one would
  // take it.
  for (const auto& [importe, cabe] : importes)
    Comparar("narrow: " + importe.ToText(), Declaracion({{"DEC_193", "BASE_RET_IC", importe}}), cabe);
  // A literal wider than its field fails every line; one that fits, none.
  for (const auto& [literal, cabe] : {std::pair{"=ABC", false}, std::pair{"=AB", true}}) {
    // The text after "=" is the literal: "ABC" needs three places in a field of two, "AB" fills
    // it. No declared value plays a part, so the base declaration is enough.
    cargar({{"REGISTRO|1|208", "REGISTRO|1|212"}}, std::string("CAMPO|1|MARCA|") + literal + "|209|2|A\r\n");
    Comparar(literal, Declaracion({}), cabe);
  }
}

// Values held by collections of their own keys (not the objects' shared ones), and collections
// that lack a value the general composition copies.
TEST_F(RegistroPDFDeclarante, ReadsValuesByNameAndDeclinesMissingOnes) {
  // Adding the items one by one gives the copy keys of its own, where the objects' collections
  // follow a shared key table.
  auto copia_propia = [](const plat::ValoresObjeto& origen, const std::string& quitar) {
    plat::ValoresObjeto propia;
    for (const auto& e : origen)
      if (*e.key != quitar) propia.Add(e.item, *e.key);
    return propia;
  };
  for (const char* objeto : {"RETENEDOR", "DEC_193", "OTROS", "PRESENTADOR"}) {
    for (const std::string quitar : {"", "NATURALEZA", "TOT_PER", "DIR_ETIQUETA", "MUNICIPIO"}) {
      Valores v = Declaracion({});
      plat::ColeccionObjetos& col = std::string(objeto) == "OTROS" ? v.otros : std::string(objeto) == "PRESENTADOR" ? v.presentador : v.declarante;
      col.Item(objeto) = copia_propia(col.Item(objeto), quitar);
      // Makes sure the case really exercises reading by name; with a shared table the values could
      // be read by slot instead.
      EXPECT_EQ(col.Item(objeto).SharedKeys(), nullptr);
      // Leaving out a name the object does not define removes nothing, so the line must still
      // compose. Only a property the object does define counts as missing.
      const bool falta = !quitar.empty() && objetos_.booExistePropiedad(objeto, quitar);
      Comparar(std::string(objeto) + " without " + quitar, std::move(v), !falta);
    }
  }
  Valores sin_otros = Declaracion({});
  // Here the whole "OTROS" object is absent, not just one of its values.
  sin_otros.otros = plat::ColeccionObjetos();
  Comparar("no other data", std::move(sin_otros), false);
}

// The declarant's objects found by name wherever its collection keeps them and however their
// names are spelt, with a value that fits and one that does not.
TEST_F(RegistroPDFDeclarante, FindsTheDeclarantObjectsInAnyOrderAndLetterCase) {
  for (const bool al_reves : {false, true})
    for (const bool minusculas : {false, true})
      for (const size_t largo : {size_t{40}, size_t{41}}) {
        // The two lengths show that the right object was found: 40 letters must reach the line and
        // 41 must stop it, which could not both hold if the name were never read.
        Valores v = Declaracion({{"RETENEDOR", "NOMBRE_RET_1", plat::Value(std::string(largo, 'N'))}});
        plat::ColeccionObjetos otra;
        for (const std::string& objeto : al_reves ? std::vector<std::string>{"DEC_193", "RETENEDOR"}
                                                 : std::vector<std::string>{"RETENEDOR", "DEC_193"}) {
          std::string nombre = objeto;
          if (minusculas)
            for (char& c : nombre) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          otra.Add(v.declarante.Item(objeto), nombre);
        }
        v.declarante = std::move(otra);
        Comparar(std::string(al_reves ? "DEC_193 first" : "RETENEDOR first") + (minusculas ? ", small letters" : "") +
                     ", a name of " + std::to_string(largo),
                 std::move(v), largo == 40);
      }
}

// Every property drawn from values that the conversions treat apart (empty, blank, texts with
// blanks, digits that fill the field or overflow it, signs, separators, letters, typed amounts,
// integers and Booleans): the two compositions agree on every one.
TEST_F(RegistroPDFDeclarante, AgreesWithTheGeneralCompositionOnMixedValues) {
  // Drawn without regard to the property's type, so amounts, counts and texts each receive values
  // meant for the others.
  const std::vector<plat::Value> valores = {plat::Value(),   plat::Value(""),       plat::Value(" "),    plat::Value("0"),
                                            plat::Value("7"), plat::Value(" 42 "),  plat::Value("-5"),   plat::Value("1,5"),
                                            plat::Value("1.005"), plat::Value("A B"), plat::Value("S"),  plat::Value(true),
                                            plat::Value(int32_t{-3}), plat::Value(int32_t{123456789}), Importe(-250), Importe(12345),
                                            plat::Value("999999999999999"), plat::Value(std::string(40, 'Z'))};
  std::vector<std::pair<std::string, std::string>> propiedades;
  for (const char* o : {"RETENEDOR", "DEC_193", "OTROS", "PRESENTADOR"})
    for (const outside::DefinicionPropiedad& d : objetos_.Propiedades(o)) propiedades.emplace_back(o, d.propiedad);
  // A fixed seed gives the same rounds on every run, so a round number in a failure message can be
  // reproduced.
  uint32_t semilla = 193;
  // The comma operator advances the state first, then returns its bits 16 to 30, since the low
  // bits of such a generator repeat quickly. The first call turns 193 into 2525057126 and returns
  // 5761.
  auto siguiente = [&] { return semilla = semilla * 1103515245u + 12345u, (semilla >> 16) & 0x7FFF; };
  int compuestas = 0;
  for (int ronda = 0; ronda < 300; ++ronda) {
    Asignaciones cambios;
    // Both draws may hit the same property; the second value then wins, as the changes are applied
    // in order.
    for (int k = 0; k < 2; ++k) {
      const auto& [objeto, propiedad] = propiedades[siguiente() % propiedades.size()];
      cambios.emplace_back(objeto, propiedad, valores[siguiente() % valores.size()]);
    }
    // Rounds 0, 3, 6 and so on leave the presenter without its NIF, a third of them all.
    Valores v = Declaracion(cambios, ronda % 3 != 0);
    // Comparar is not used here because it needs the outcome in advance, and with random values
    // only the general composition can tell it.
    const std::string general = General(v);
    std::string linea;
    const bool directa = directo_->booComponer(v.declarante, v.otros, v.presentador, linea);
    EXPECT_EQ(directa, !general.empty()) << ronda;
    EXPECT_EQ(directo_->booComponible(v.declarante, v.otros, v.presentador), directa) << ronda;
    if (directa) {
      ++compuestas;
      EXPECT_EQ(linea, general) << ronda;
    }
  }
  // Guards against an empty success: if nearly every round were declined, the lines themselves
  // would hardly be compared. At least 101 of the 300 must compose.
  EXPECT_GT(compuestas, 100);
}

}  // namespace
