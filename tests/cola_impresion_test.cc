// Printing to a print-server queue: the bundled sample, with the printer setting naming a queue of a
// private server, sends each finished document as one PDF job, named after the document and with
// its pages, the same documents that the run writes as files when the setting names a folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/presentacion_prueba.h"
#include "tests/support/servidor_impresion.h"

namespace {

namespace fs = std::filesystem;

// Title and page count of a PDF file as pdfinfo reads them; {"", -1} when it cannot read it.
std::pair<std::string, int> TituloYPaginas(const std::string& ruta) {
  std::pair<std::string, int> info{"", -1};
  FILE* f = ::popen(("pdfinfo '" + ruta + "' 2>/dev/null").c_str(), "r");
  if (!f) return info;
  char linea[4096];
  while (std::fgets(linea, sizeof linea, f)) {
    std::string l = linea;
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (l.rfind("Title:", 0) == 0) info.first = plat::Trim(l.substr(6));
    if (l.rfind("Pages:", 0) == 0) info.second = std::stoi(plat::Trim(l.substr(6)));
  }
  ::pclose(f);
  return info;
}

// The sample's parameter file with the printer and the diskette settings replaced.
std::string ParametrosConImpresora(ProgramaPrueba& p, const std::string& nombre, const std::string& impresora,
                                   const std::string& unidad) {
  std::string texto;
  for (std::string linea : plat::ReadLines(FuenteProyecto() + "/samples/presentacion.ini")) {
    if (linea.rfind("IMPRESORA=", 0) == 0) linea = "IMPRESORA=" + impresora;
    if (linea.rfind("UNIDAD=", 0) == 0) linea = "UNIDAD=" + unidad;
    texto += linea + "\n";
  }
  return p.Escribir(nombre, texto);
}

TEST(PrintQueue, EachDocumentOfTheSampleIsOnePdfJobWithItsTitleAndPages) {
  ASSERT_TRUE(ServidorImpresion::Instalado()) << "cupsd is not installed (scripts/install-deps.sh)";
  ServidorImpresion servidor;
  servidor.AnadirCola("Oficina_193");

  ProgramaPrueba p;
  fs::copy_file(FuenteProyecto() + "/samples/datos.193", p.RutaDatos("datos.193"));
  for (const char* carpeta : {"salida/disco", "salida/disco-cola", "salida/impresos"}) fs::create_directories(p.RutaDatos(carpeta));

  // The documents as files: what the queue must receive.
  auto r = p.EjecutarGuionado({ParametrosConImpresora(p, "carpeta.ini", "salida/impresos/", "salida/disco")});
  ASSERT_EQ(r.estado, 0) << r.error;
  std::multimap<std::string, int> documentos;
  for (const auto& f : fs::directory_iterator(p.RutaDatos("salida/impresos"))) {
    auto [titulo, paginas] = TituloYPaginas(f.path().string());
    EXPECT_FALSE(titulo.empty()) << f.path();
    EXPECT_GT(paginas, 0) << f.path();
    documentos.emplace(titulo, paginas);
  }
  ASSERT_EQ(documentos.size(), 3u);

  r = p.EjecutarGuionado({ParametrosConImpresora(p, "cola.ini", "Oficina_193", "salida/disco-cola")});
  ASSERT_EQ(r.estado, 0) << r.error;
  EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
  EXPECT_EQ(std::distance(fs::directory_iterator(p.RutaDatos("salida/impresos")), fs::directory_iterator()), 3)
      << "the queue run wrote documents into the folder";

  const auto trabajos = servidor.TrabajosTerminados("Oficina_193", documentos.size());
  ASSERT_EQ(trabajos.size(), documentos.size()) << servidor.Registro();
  std::multimap<std::string, int> recibidos;
  for (const auto& t : trabajos) {
    SCOPED_TRACE(t.titulo);
    EXPECT_EQ(t.estado, "completed") << servidor.Registro();
    EXPECT_EQ(t.formato, "application/pdf");
    ASSERT_TRUE(plat::IsRegularFile(t.fichero)) << t.fichero;
    EXPECT_EQ(plat::ReadWholeFile(t.fichero).substr(0, 5), "%PDF-");
    auto [titulo, paginas] = TituloYPaginas(t.fichero);
    EXPECT_EQ(titulo, t.titulo) << "the job is named after its document";
    recibidos.emplace(titulo, paginas);
  }
  EXPECT_EQ(recibidos, documentos);
}

}  // namespace
