// The bundled sample presentation (samples/presentacion.ini with samples/datos.193) runs clean on
// the paper route: its error file holds the opening and the closing entry only, the diskette
// volume and the documents are made, and nothing is left in the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/presentacion_prueba.h"

namespace {

namespace fs = std::filesystem;

TEST(Sample, BundledSampleRunsClean) {
  ProgramaPrueba p;
  // The parameter file's output paths are relative to its folder: copied as they are, they point
  // into the test's data folder.
  for (const char* nombre : {"presentacion.ini", "datos.193"})
    fs::copy_file(FuenteProyecto() + "/samples/" + nombre, p.RutaDatos(nombre));
  for (const char* carpeta : {"salida/disco", "salida/impresos"}) fs::create_directories(p.RutaDatos(carpeta));

  auto r = p.EjecutarGuionado({p.RutaDatos("presentacion.ini")});
  EXPECT_EQ(r.estado, 0) << r.error;
  EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();

  Resultado errores;
  errores.entradas = LeerErrores(p.RutaDatos("salida/errores.txt"), &errores.errores_crudo);
  for (const auto& f : fs::directory_iterator(p.carpeta_temporal())) errores.temporales.push_back(f.path().string());
  Comparar(errores, {{"094", "MEN", 0, ""}, {"098", "MEN", 2, "PRE2003000001"}});
  ASSERT_FALSE(errores.entradas.empty());
  EXPECT_NE(errores.entradas[0].texto.find(p.RutaDatos("datos.193")), std::string::npos) << errores.entradas[0].texto;

  const std::string volumen = p.RutaDatos("salida/disco/RC2003");
  ASSERT_TRUE(plat::IsRegularFile(volumen));
  // The volume holds the sample's records: presenter, two declarations and their perceptors.
  const std::string contenido = plat::ReadWholeFile(volumen);
  EXPECT_NE(contenido.find("ASESORIA FISCAL ABANDO SL"), std::string::npos);
  EXPECT_NE(contenido.find("INVERSIONES DONOSTI SL"), std::string::npos);
  for (const char* documento : {"Modelo_193_Ejemplar_Administracion.pdf", "Modelo_193_Ejemplar_Interesado.pdf",
                                "Etiquetas_Modelo_193.pdf"}) {
    SCOPED_TRACE(documento);
    const std::string ruta = p.RutaDatos(std::string("salida/impresos/") + documento);
    ASSERT_TRUE(plat::IsRegularFile(ruta));
    EXPECT_EQ(plat::ReadWholeFile(ruta).substr(0, 5), "%PDF-");
  }
}

}  // namespace
