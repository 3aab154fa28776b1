// Whole-program runs stopped while their outputs are made, or whose route fails: the error file says
// that no medium and no form was made, and it is true: no volume, document or submission file of the
// run is left under its name, and no temporary file either. A failed copy of the uncompressed
// envelope does not stop the Internet filing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/presentacion_prueba.h"

namespace {

namespace fs = std::filesystem;

class CancelOnceRoutesBegan : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(l_.cargado()); }
  // A collective presentation of two declarations, valid: uncancelled it is filed.
  std::vector<std::string> Presentacion() {
    const Declaracion a{"B12345674", "1930000000001", {100000, 50000}, {1234}};
    const Declaracion b{"A58818501", "1930000000002", {20000}, {}};
    return Presentador(l_, 2, 4) + Registros(l_, a) + Registros(l_, b);
  }
  bool Vacia(const std::string& carpeta) { return fs::is_empty(carpeta); }
  std::string Envio() { return run_.programa().RutaDatos("envio.193"); }
  std::string Copia() { return run_.programa().carpeta_programa() + "/KVRNET.TXT"; }
  Lineas l_;
  Ejecucion run_;
};

// SIGTERM, SIGHUP or a Ctrl-C (confirmed unattended) once the routes have begun: "111" alone, exit 1
// at once, and nothing of the run left on either route.
TEST_F(CancelOnceRoutesBegan, ACancelOnceTheRoutesBeganClosesWith111AndLeavesNoOutput) {
  struct Caso {
    const char* nombre;
    int senal;
    bool internet;
  };
  const std::vector<Caso> casos = {{"SIGTERM, paper", SIGTERM, false},
                                   {"SIGHUP, paper", SIGHUP, false},
                                   {"Ctrl-C, paper", SIGINT, false},
                                   {"SIGTERM, Internet", SIGTERM, true},
                                   {"Ctrl-C, Internet", SIGINT, true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fs::remove(Envio());
    fs::remove(Copia());
    auto parametros = run_.programa().PrepararSalidas();
    if (caso.internet) parametros.push_back("F_INTERNET=" + Envio());
    const auto inicio = std::chrono::steady_clock::now();
    auto r = run_.EjecutarConSenal(Presentacion(), parametros, ProgramaPrueba::Punto::RutasIniciadas(), caso.senal);
    // An ignored cancel would run the routes to their end; the bound leaves room for a loaded machine
    // and a sanitizer build.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    EXPECT_TRUE(r.senal_enviada);
    EXPECT_EQ(r.estado, 1);
    Comparar(r, {{"094", "MEN", 0, ""}, {"111", "MEN", 0, ""}});
    EXPECT_TRUE(r.temporales.empty());
    EXPECT_TRUE(Vacia(run_.programa().RutaUnidad()));
    EXPECT_TRUE(Vacia(run_.programa().RutaImpresora()));
    EXPECT_FALSE(plat::PathExists(Envio()));
    EXPECT_FALSE(plat::PathExists(Copia()));
  }
}

// SIGTERM while a declaration's lines are copied into an output (joined into the diskette file, or
// put in a block of the submission file) is honoured before the next line: the run never passes the
// third line, and closes as any cancelled run.
TEST_F(CancelOnceRoutesBegan, ACancelWhileADeclarationsLinesAreCopiedStopsBeforeTheNextLine) {
  for (bool internet : {false, true}) {
    SCOPED_TRACE(internet ? "Internet" : "paper");
    fs::remove(Envio());
    auto parametros = run_.programa().PrepararSalidas();
    if (internet) parametros.push_back("F_INTERNET=" + Envio());
    auto r = run_.EjecutarConSenales(Presentacion(), parametros, {{ProgramaPrueba::Punto::TrasCopiadas(2), SIGTERM}},
                                     "stop-at copied 3\n");
    EXPECT_TRUE(r.senal_enviada);
    EXPECT_EQ(r.paradas, 1);
    EXPECT_EQ(r.estado, 1);
    Comparar(r, {{"094", "MEN", 0, ""}, {"111", "MEN", 0, ""}});
    EXPECT_TRUE(r.temporales.empty());
    EXPECT_TRUE(Vacia(run_.programa().RutaUnidad()));
    EXPECT_FALSE(plat::PathExists(Envio()));
  }
}

// A second Ctrl-C while the first waits for its confirmation ends the run at once (status 130), and
// its temporary files go with it.
TEST_F(CancelOnceRoutesBegan, ASecondCtrlCEndsAtOnceAndLeavesNoTemporaryFile) {
  using P = ProgramaPrueba::Punto;
  // The first Ctrl-C after the presenter records; no event pump comes before the declaration's "1",
  // after which the second one arrives: by then the run holds its temporary files.
  auto r = run_.EjecutarConSenales(Presentacion(), run_.programa().PrepararSalidas(),
                                   {{P::TrasRegistros(2), SIGINT}, {P::TrasRegistros(4), SIGINT}});
  EXPECT_TRUE(r.senal_enviada);
  EXPECT_EQ(r.estado, 130);
  EXPECT_TRUE(r.temporales.empty()) << r.temporales.front();
  EXPECT_TRUE(Vacia(run_.programa().RutaUnidad()));
}

// Printing fails (the printer folder does not exist) after the volumes were written: they are taken
// back, so that the closing "099" is true, and the user is told.
TEST_F(CancelOnceRoutesBegan, AFailedRouteLeavesNoOutputOfTheRun) {
  auto parametros = run_.programa().PrepararSalidas();
  for (auto& p : parametros)
    if (p.rfind("IMPRESORA=", 0) == 0) p = "IMPRESORA=" + run_.programa().RutaDatos("no/existe") + "/";
  auto r = run_.EjecutarConParametros(Presentacion(), parametros);
  EXPECT_EQ(r.estado, 1);
  ASSERT_FALSE(r.entradas.empty());
  EXPECT_EQ(r.entradas.back().codigo, "099");
  EXPECT_TRUE(Vacia(run_.programa().RutaUnidad()));
  EXPECT_TRUE(r.temporales.empty());
  bool contado = false;
  for (const auto& c : r.cuadros) contado = contado || c.find("RC2003") != std::string::npos;
  EXPECT_TRUE(contado) << "no message names the volume taken back";
}

// The uncompressed copy cannot be written (a folder stands under its name in the program folder):
// the user is told, and the filing still closes "098" with its submission file.
TEST_F(CancelOnceRoutesBegan, AFailedUncompressedCopyDoesNotStopTheInternetFiling) {
  fs::remove(Copia());
  fs::create_directory(Copia());
  auto parametros = run_.programa().PrepararSalidas();
  parametros.push_back("F_INTERNET=" + Envio());
  auto r = run_.EjecutarConParametros(Presentacion(), parametros);
  fs::remove(Copia());
  std::string cuadros;
  for (const auto& c : r.cuadros) cuadros += c + "\n";
  EXPECT_EQ(r.estado, 0) << cuadros;
  ASSERT_FALSE(r.entradas.empty());
  EXPECT_EQ(r.entradas.back().codigo, "098");
  ASSERT_TRUE(plat::IsRegularFile(Envio()));
  EXPECT_EQ(plat::ReadWholeFile(Envio()).substr(0, 2), "PK");
  EXPECT_EQ(r.cuadros.size(), 1u);
  EXPECT_TRUE(r.temporales.empty());
}

}  // namespace
