#include "driver/declaracion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/declarante.h"
#include "driver/presentacion.h"
#include "driver/valores_objeto.h"
#include "objetos_proyecto_prueba.h"
#include "outside/gestor_objetos.h"
#include "outside/procesador_ficheros.h"
#include "platform/scripted_port.h"
#include "platform/temp_spool.h"

namespace {

// Declarant lines saved one declaration after another into the diskette lines, with the stamp
// fields ("ORIGEN_FIC", "SOPORTE", "SELLO") written into each.
class GuardarDeclarante : public ::testing::Test {
 protected:
  void SetUp() override {
    CargarObjetosProyecto(objetos_);
    if (HasFatalFailure()) return;
    const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
    ASSERT_NE(fuente, nullptr);
    ASSERT_TRUE(entrada_.booCargarFormatoRegistros(std::string(fuente) + "/_PRN/F_ENT.TXT"));
    ASSERT_TRUE(pdf_.booCargarFormatoRegistros(std::string(fuente) + "/_PRN/F_PDF.TXT"));
    p_.clsProcesadorFicheros = &entrada_;
    p_.clsProcesadorPDF = &pdf_;
    p_.clsGestorObjetos = &objetos_;
    p_.booGuardarLineasPDF = false;
    p_.ficheroLineasDisco = std::make_unique<plat::TempSpool>("ZQJ", ::testing::TempDir());
    ASSERT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "OTROS", p_.colOtros));
  }
  void TearDown() override {
    for (auto& d : p_.colDeclaraciones) d->Terminar();
  }

  // Saves the line as the next declaration's "1" record; gives the saved line.
  std::string Guardar(const std::string& linea, const std::string& origen, const std::string& sello) {
    objetos_.booAsignarPropiedad("OTROS", "ORIGEN_FICHERO", plat::Value(origen), p_.colOtros.Item("OTROS"));
    p_.strSelloDigital = sello;
    auto d = std::make_unique<clsDeclaracion>();
    d->objPresentacion = &p_;
    FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "RETENEDOR", d->objDeclarante->colValores);
    FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "DEC_193", d->objDeclarante->colValores);
    std::string registro = linea, tipo = "1";
    (void)d->booGuardarRegistro(registro, tipo);  // (its PDF-data line may not compose: not looked at here)
    std::string guardada = p_.ficheroLineasDisco->ReadText(d->rangoDisco);
    p_.colDeclaraciones.push_back(std::move(d));
    EXPECT_GE(guardada.size(), 2u);
    return guardada.substr(0, guardada.size() - 2);  // without CR LF
  }
  // The line with the three values placed as the layout places them.
  std::string Sellada(std::string linea, const std::string& origen, const std::string& sello) {
    const std::vector<std::pair<const char*, std::string>> campos = {{"ORIGEN_FIC", origen}, {"SOPORTE", "D"}, {"SELLO", sello}};
    for (const auto& [campo, valor] : campos) {
      std::string error;
      EXPECT_TRUE(outside::clsProcesadorFicheros::booAsignarCampo(linea, valor, *entrada_.Campo("1", campo), error)) << error;
    }
    return linea;
  }

  plat::ScriptedPort puerto_;
  plat::ScopedPort usar_{puerto_};
  outside::clsGestorObjetos objetos_;
  outside::clsProcesadorFicheros entrada_, pdf_;
  clsPresentacion p_;
};

// Each declaration's line takes the values of its own save, however many were saved before with
// others; a line that ends before a field is lengthened as placing the value lengthens it.
TEST_F(GuardarDeclarante, EachLineTakesTheStampValuesOfItsOwnSave) {
  const outside::CampoRegistro* tipo = entrada_.Campo("1", "TIPO_REG");
  const outside::CampoRegistro* sello = entrada_.Campo("1", "SELLO");
  ASSERT_NE(tipo, nullptr);
  ASSERT_NE(sello, nullptr);
  std::string linea(static_cast<size_t>(entrada_.LongitudRegistro("1")), 'x');
  linea[static_cast<size_t>(tipo->inicio - 1)] = '1';
  const std::string corta = linea.substr(0, static_cast<size_t>(sello->inicio - 3));
  const struct {
    const std::string* linea;
    const char* origen;
    const char* sello;
  } casos[] = {
      {&linea, "M", "SELLO00000001"}, {&linea, "M", "SELLO00000001"}, {&linea, "Y", "SELLO00000001"},
      {&linea, "Y", "OTRO000000002"}, {&corta, "Y", "OTRO000000002"}, {&linea, "Y", "OTRO000000002"},
      {&linea, "M", "SELLO00000001"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Guardar(*c.linea, c.origen, c.sello), Sellada(*c.linea, c.origen, c.sello)) << c.origen << " " << c.sello;
}

}  // namespace
