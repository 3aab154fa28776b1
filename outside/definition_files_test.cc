// Loads every definition file shipped in _PRN with the program's own loaders and checks the
// cross-references between them.
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "outside/gestor_errores.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/lector_definiciones.h"
#include "outside/procesador_ficheros.h"
#include "platform/files.h"
#include "platform/text.h"

namespace outside {
namespace {

// A non-empty VALDRUN_SOURCE_DIR wins. Otherwise the root is two levels above this source file:
// the first step gives its folder, the second the folder that holds _PRN. __FILE__ is the path the
// compiler was given, so a relative one only works from the matching working directory.
std::string CarpetaPrn() {
  const char* raiz = std::getenv("VALDRUN_SOURCE_DIR");
  std::string base = raiz && *raiz ? raiz : plat::ParentFolder(plat::ParentFolder(__FILE__));
  return plat::JoinPath(base, "_PRN");
}

std::string Prn(const char* nombre) { return plat::JoinPath(CarpetaPrn(), nombre); }

// Loads the object definitions and both record layouts afresh for each test. ent and pdf are the
// same class with different layouts, F_ENT.TXT and F_PDF.TXT. A failed assertion in SetUp keeps
// the test body from running, so the tests can take the definitions as loaded.
class DefinicionesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::IsDirectory(CarpetaPrn())) << CarpetaPrn();
    // ai only carries the two file names to go, so both must be set before go loads.
    ai.strFicheroObjetos(Prn("OBJ_OBJ.TXT"));
    ai.strFicheroPropiedades(Prn("OBJ_PRO.TXT"));
    ASSERT_TRUE(go.booCargarDefiniciones(ai));
    ASSERT_TRUE(ent.booCargarFormatoRegistros(Prn("F_ENT.TXT")));
    ASSERT_TRUE(pdf.booCargarFormatoRegistros(Prn("F_PDF.TXT")));
  }
  // The properties of the objects, in definition order.
  std::vector<const DefinicionPropiedad*> Propiedades(const std::string& objeto) {
    plat::ColeccionTextos claves;
    go.ObtenerPropiedades(objeto, claves);
    // Holds pointers to definitions that go owns, not copies: use them only while go is alive and
    // not loaded again.
    std::vector<const DefinicionPropiedad*> out;
    for (const auto& e : claves) out.push_back(&go.Definicion(objeto, e.item));
    return out;
  }
  // Every box number of the objects (main or alternate column) with the property that has it.
  std::map<int32_t, std::string> Casillas(const std::vector<std::string>& objetos, bool alternativa) {
    std::map<int32_t, std::string> out;
    for (const std::string& o : objetos)
      for (const DefinicionPropiedad* d : Propiedades(o)) {
        const int32_t n = alternativa ? d->casilla_alternativa : d->casilla;
        // Zero or less means that the property has no box. When two properties share a number,
        // emplace keeps the first one; clashes are left to
        // BoxNumbersAreUniqueWhereFlattenedTogether.
        if (n > 0) out.emplace(n, d->objeto + "." + d->propiedad);
      }
    return out;
  }
  const std::vector<std::string> kObjetos = {"PRESENTADOR", "RETENEDOR", "DEC_193", "PERCEPTOR",
                                             "OTROS",       "INTERNET",  "PDF193"};
  clsInterfazAlmacenamiento ai;
  clsGestorObjetos go;
  clsProcesadorFicheros ent, pdf;
};

TEST_F(DefinicionesTest, EveryFileLoads) {
  clsGestorParametros gp;
  EXPECT_TRUE(gp.booCargarConfiguracion(Prn("PAR_ENTRADA.TXT")));
  clsGestorMensajes gm;
  gm.strFicheroMensajes(Prn("MENSAJES.TXT"));
  EXPECT_TRUE(gm.booCargarMensajes());
  clsGestorErrores ge;
  EXPECT_TRUE(ge.booCargarFormatoErrores(Prn("F_LOG.TXT")));
  for (const std::string& o : kObjetos) EXPECT_TRUE(go.booExisteObjeto(o)) << o;
}

TEST_F(DefinicionesTest, EveryMessageHasBothTexts) {
  LectorDefiniciones lector(Prn("MENSAJES.TXT"));
  ASSERT_TRUE(lector.Abrir());
  std::vector<std::string> c;
  int n = 0;
  while (lector.Siguiente(c, 4)) {
    // Must stop the test, since the next lines index c[2] and c[3].
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FALSE(c[2].empty()) << "line " << lector.linea();
    EXPECT_FALSE(c[3].empty()) << "line " << lector.linea();
    ++n;
  }
  // Without this, a file with no messages would pass, as the loop would check nothing.
  EXPECT_GT(n, 0);
}

TEST_F(DefinicionesTest, DataFileLayouts) {
  const std::pair<const char*, int32_t> longitudes[] = {{"0", 250}, {"1", 250}, {"2", 250},
                                                        {"9", 250}, {"6", 65},  {"8", 410}};
  for (auto [tipo, longitud] : longitudes) EXPECT_EQ(ent.LongitudRegistro(tipo), longitud) << tipo;
  std::set<std::string> con_tipo;
  for (const CampoRegistro& c : ent.Campos()) {
    // The record type is the first character of each record: positions count from 1, so start 1
    // and width 1 mean linea[0], which the round trip below relies on.
    if (c.campo == "TIPO_REG") {
      EXPECT_EQ(c.inicio, 1) << c.tipo_registro;
      EXPECT_EQ(c.ancho, 1) << c.tipo_registro;
      con_tipo.insert(c.tipo_registro);
      continue;
    }
    // Every field of an object is a property of that object.
    if (c.origen.empty()) continue;
    EXPECT_TRUE(go.booExistePropiedad(c.origen, c.campo))
        << "F_ENT.TXT record " << c.tipo_registro << " field " << c.campo << ": no property of " << c.origen;
  }
  // Six different types have the field, as many as the lengths listed above.
  EXPECT_EQ(con_tipo.size(), 6u);
  // The fields that the run reads and writes by name.
  const std::pair<const char*, const char*> usados[] = {
      {"2", "CLAVE"},  {"2", "EJ_DEVENGO"}, {"9", "GASTOS"},  {"1", "SELLO"}, {"1", "ORIGEN_FIC"},
      {"1", "SOPORTE"}, {"0", "SELLO"},     {"0", "ORIGEN_FIC"}, {"0", "SOPORTE"}};
  for (auto [tipo, campo] : usados) {
    // Builds a blank record of the full length with its type in front; for "2" that is a '2' and
    // 249 spaces. A "1" is then written to the field and read back, which fails if the layout
    // lacks the field.
    std::string linea(static_cast<size_t>(ent.LongitudRegistro(tipo)), ' '), error;
    linea[0] = tipo[0];
    EXPECT_TRUE(ent.booAsignarCampo(linea, "1", campo, "", 0, error)) << tipo << " " << campo << ": " << error;
    // Only the last character is compared, so any fill ahead of the "1" does not matter.
    EXPECT_EQ(plat::Right(ent.strObtenerCampo(linea, campo, "", 0, error), 1), "1") << tipo << " " << campo;
  }
}

TEST_F(DefinicionesTest, PdfDataSourcesExist) {
  // What the run puts in the collection of a PDF-data line: the values of these objects under
  // "<OBJECT>.<PROPERTY>", and the boxed amounts of the last one under "K_<box>".
  const std::map<std::string, std::vector<std::string>> fuentes = {
      {"1", {"RETENEDOR", "OTROS", "PRESENTADOR", "DEC_193"}}, {"2", {"PERCEPTOR"}}};
  EXPECT_GT(pdf.LongitudRegistro("1"), 0);
  EXPECT_GT(pdf.LongitudRegistro("2"), 0);
  // A source takes one of four forms, tried in this order: empty, "=" and a literal, "K_" and a
  // box number, or "<OBJECT>.<PROPERTY>". The order matters, because the last branch takes
  // whatever is left and insists on a dot.
  for (const CampoRegistro& c : pdf.Campos()) {
    const std::string donde = "F_PDF.TXT record " + c.tipo_registro + " field " + c.campo + " source '" + c.origen + "'";
    auto it = fuentes.find(c.tipo_registro);
    // Stops before it->second is read for a record type that fuentes does not have.
    ASSERT_NE(it, fuentes.end()) << donde;
    const std::vector<std::string>& objetos = it->second;
    if (c.origen.empty()) {
      EXPECT_EQ(c.campo, "TIPO_REG") << donde;
    } else if (c.origen[0] == '=') {
      // The "=" is not part of the text, so "=ABC" needs a field at least 3 wide.
      EXPECT_LE(c.origen.size() - 1, static_cast<size_t>(c.ancho)) << donde;
    } else if (plat::Left(c.origen, 2) == "K_") {
      auto n = plat::ParseLong(c.origen.substr(2));
      // The digits are checked as well as the value, so that "K_" is followed by a plain number
      // and nothing else.
      ASSERT_TRUE(n && *n > 0 && plat::AllDigits(c.origen.substr(2))) << donde;
      // Boxes come from the last object of the list alone: DEC_193 for record "1", PERCEPTOR for
      // record "2". A box of RETENEDOR would not do.
      EXPECT_TRUE(Casillas({objetos.back()}, false).count(*n)) << donde << ": no box of " << objetos.back();
    } else {
      size_t punto = c.origen.find('.');
      ASSERT_NE(punto, std::string::npos) << donde;
      const std::string objeto = c.origen.substr(0, punto);
      // The object must be one that this record type is given; a property of PERCEPTOR in a record
      // "1" fails even though it exists.
      EXPECT_NE(std::find(objetos.begin(), objetos.end(), objeto), objetos.end()) << donde;
      EXPECT_TRUE(go.booExistePropiedad(objeto, c.origen.substr(punto + 1))) << donde;
    }
  }
}

TEST_F(DefinicionesTest, BoxNumbersAreUniqueWhereFlattenedTogether) {
  // The forms and the declaration blocks of the Internet route flatten these objects by their main
  // box; the Internet presenter block flattens the presenter's alternate boxes with both columns
  // of "INTERNET".
  struct Grupo {
    std::vector<std::pair<std::string, bool>> columnas;  // object, alternate column
  } grupos[] = {
      {{{"PRESENTADOR", false}, {"RETENEDOR", false}, {"DEC_193", false}, {"PDF193", false}, {"INTERNET", false}}},
      {{{"PRESENTADOR", true}, {"INTERNET", false}, {"INTERNET", true}}},
      {{{"PERCEPTOR", false}}},
  };
  for (const Grupo& g : grupos) {
    // Starts empty for each group, so a box number may come back in another group but not clash
    // within its own.
    std::map<int32_t, std::string> vistas;
    for (const auto& [objeto, alternativa] : g.columnas)
      for (const DefinicionPropiedad* d : Propiedades(objeto)) {
        const int32_t n = alternativa ? d->casilla_alternativa : d->casilla;
        if (n <= 0) continue;
        const std::string nombre = d->objeto + "." + d->propiedad;
        auto [it, nueva] = vistas.emplace(n, nombre);
        // A number seen before is accepted when it belongs to the same property. INTERNET appears
        // with both columns in the second group, so a property with 5 as main and alternate box is
        // met twice and passes, while a 5 from another property fails.
        EXPECT_TRUE(nueva || it->second == nombre) << "box " << n << ": " << it->second << " and " << nombre;
      }
  }
}

TEST_F(DefinicionesTest, EveryFormFieldNamesABox) {
  const std::string ruta = Prn("DEF_IMP.TXT");
  ASSERT_TRUE(plat::IsRegularFile(ruta)) << ruta;
  // Main boxes of all the objects; a form field that names an alternate box is not found here
  // unless it is also some property's main box.
  std::map<int32_t, std::string> casillas = Casillas(kObjetos, false);
  LectorDefiniciones lector(ruta);
  ASSERT_TRUE(lector.Abrir());
  std::vector<std::string> c;
  int campos = 0;
  while (lector.Siguiente(c)) {
    // Lines of other kinds are skipped and not counted, so the final check needs at least one real
    // CAMPO line.
    if (c[0] != "CAMPO") continue;
    ++campos;
    // This reader call asks for no number of columns, so the size is checked before c[1] is read.
    ASSERT_GE(c.size(), 2u) << "DEF_IMP.TXT:" << lector.linea();
    ASSERT_EQ(plat::Left(c[1], 2), "K_") << "DEF_IMP.TXT:" << lector.linea();
    auto n = plat::ParseLong(c[1].substr(2));
    // Ends the test when there is no number, as *n is read just below.
    ASSERT_TRUE(n) << "DEF_IMP.TXT:" << lector.linea();
    EXPECT_TRUE(casillas.count(*n)) << "DEF_IMP.TXT:" << lector.linea() << ": no object has box " << *n;
  }
  EXPECT_GT(campos, 0);
}

}  // namespace
}  // namespace outside
