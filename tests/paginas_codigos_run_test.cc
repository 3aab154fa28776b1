// The administration copy of a declaration whose data needs more barcode symbols than two-digit
// numbers count: the run files it, and every symbol of the declaration's data is printed, eight to
// a barcode page, with no image left behind; a cancel between its barcode pages leaves nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outside/generador_bmp.h"
#include "tests/support/presentacion_prueba.h"

namespace {

namespace fs = std::filesystem;

// The number of images on each page of a PDF document (pages without images are not listed).
std::map<int, int> ImagenesPorPagina(const std::string& pdf) {
  std::map<int, int> imagenes;
  std::istringstream lista(Orden("pdfimages -list '" + pdf + "'"));
  std::string linea;
  std::getline(lista, linea);  // heading
  std::getline(lista, linea);  // rule
  while (std::getline(lista, linea)) {
    int pagina = 0;
    if (std::istringstream(linea) >> pagina) ++imagenes[pagina];
  }
  return imagenes;
}

int Paginas(const std::string& pdf) {
  std::istringstream info(Orden("pdfinfo '" + pdf + "'"));
  std::string linea;
  while (std::getline(info, linea))
    if (linea.rfind("Pages:", 0) == 0) return std::stoi(linea.substr(6));
  return 0;
}

// One declaration of 450 perceptors: its data takes more than 99 barcode symbols.
std::vector<std::string> Grande() {
  Lineas l;
  EXPECT_TRUE(l.cargado());
  Declaracion d{"B12345674", "1930000000001", {}, {}};
  for (int i = 0; i < 450; ++i) d.importes.push_back(100000 + 100 * i);  // whole withholdings: the totals match
  return Registros(l, d);
}

TEST(PaginasCodigos, EverySymbolOfADeclarationBeyondNinetyNineIsPrinted) {
  Ejecucion run;
  auto parametros = run.programa().PrepararSalidas();
  parametros.insert(parametros.end(), {"COP_ADM=1", "COP_INT=0"});
  auto r = run.EjecutarConParametros(Grande(), parametros);
  EXPECT_EQ(r.estado, 0);
  ASSERT_FALSE(r.entradas.empty());
  EXPECT_EQ(r.entradas.back().codigo, "098") << r.errores_crudo;
  EXPECT_TRUE(r.temporales.empty()) << r.temporales.front();

  // The symbols the declaration's data makes, counted from the kept copy of that data.
  outside::clsGeneradorBMP simbolos;
  simbolos.strFicheroDatos(run.programa().carpeta_programa() + "/KVRPDF.txt");
  ASSERT_TRUE(simbolos.booPreparar()) << simbolos.strError();
  const int64_t n = simbolos.lngNumeroSimbolos();
  ASSERT_GT(n, 99);

  const std::string documento = run.programa().RutaImpresora() + "/Modelo_193_Ejemplar_Administracion.pdf";
  ASSERT_TRUE(fs::exists(documento));
  const int64_t paginas_codigos = (n + 7) / 8;
  EXPECT_EQ(Paginas(documento), 1 + paginas_codigos) << "the declaration form, then its barcode pages";
  std::map<int, int> imagenes = ImagenesPorPagina(documento);
  int64_t impresas = 0;
  for (int64_t p = 2; p <= 1 + paginas_codigos; ++p) {
    const int esperadas = p < 1 + paginas_codigos ? 8 : static_cast<int>(n - 8 * (paginas_codigos - 1));
    EXPECT_EQ(imagenes[static_cast<int>(p)], esperadas) << "page " << p;
    impresas += imagenes[static_cast<int>(p)];
  }
  EXPECT_EQ(impresas, n);
}

// SIGTERM while the barcode pages are printed is honoured before the next page: the run never
// prints the fourth page, closes "111", and leaves no document, image or other temporary file.
TEST(PaginasCodigos, ACancelBetweenBarcodePagesLeavesNoDocumentOrImage) {
  Ejecucion run;
  auto parametros = run.programa().PrepararSalidas();
  parametros.insert(parametros.end(), {"COP_ADM=1", "COP_INT=0"});
  auto r = run.EjecutarConSenales(Grande(), parametros, {{ProgramaPrueba::Punto::TrasPaginasCodigos(3), SIGTERM}},
                                  "stop-at barcode-pages 4\n");
  EXPECT_TRUE(r.senal_enviada);
  EXPECT_EQ(r.paradas, 1) << "a fourth barcode page was printed";
  EXPECT_EQ(r.estado, 1);
  Comparar(r, {{"094", "MEN", 0, ""}, {"111", "MEN", 0, ""}});
  EXPECT_TRUE(r.temporales.empty()) << r.temporales.front();
  EXPECT_TRUE(fs::is_empty(run.programa().RutaImpresora()));
  EXPECT_TRUE(fs::is_empty(run.programa().RutaUnidad()));
}

}  // namespace
