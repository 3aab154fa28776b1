#include "cls_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/lines_ahead.h"
#include "platform/scripted_port.h"
#include "platform/temp_registry.h"
#include "presentation/salidas.h"
#include "tests/support/carpeta_temporal.h"

namespace {

// A program folder with the shipped definitions (the program folder of the run's context) and a
// data folder with an empty data file and a parameter file that names the error file "errores.txt".
void PrepararRun(const char* fuente, const CarpetaTemporal& programa, const CarpetaTemporal& datos,
                 plat::Context& contexto) {
  std::filesystem::copy(std::string(fuente) + "/_PRN", programa.Ruta("_PRN"));
  contexto.set_program_folder(programa.ruta());
  plat::WriteWholeFile(datos.Ruta("datos.193"), "");
  plat::WriteWholeFile(datos.Ruta("parametros.ini"),
                       "[PARAMETROS]\r\nF_DATOS=datos.193\r\nF_ERRORES=errores.txt\r\nIDIOMA=C\r\n");
}

// The prepared run on the shipped sample presentation, on the paper route without the interested
// copy, the administration copy as given, the diskette file into "disco" of the data folder.
void PrepararMuestra(const char* fuente, const CarpetaTemporal& programa, const CarpetaTemporal& datos,
                     plat::Context& contexto, const std::string& administracion) {
  PrepararRun(fuente, programa, datos, contexto);
  std::filesystem::copy_file(std::string(fuente) + "/samples/datos.193", datos.Ruta("datos.193"),
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directory(datos.Ruta("disco"));
  plat::AppendToFile(datos.Ruta("parametros.ini"),
                     "COP_ADM=" + administracion + "\r\nCOP_INT=0\r\nUNIDAD=" + datos.Ruta("disco") + "\r\n");
}

// One whole run of the prepared presentation in `contexto`, through `fs` and `port`; its end.
FinRun Correr(const CarpetaTemporal& datos, plat::Context& contexto, plat::FileSystem& fs, plat::ScriptedPort& port) {
  contexto.set_port(&port);
  contexto.set_files(&fs);
  clsMain driver(datos.Ruta("parametros.ini"), contexto, salidas::CrearSalidas);
  auto progreso = pirolan::CrearGestorProgreso();
  driver.booRealizarDeclaraciones(*progreso);
  return driver.fin();
}

// A run whose error file cannot be put under its name ends with the status of a run without error
// file, tells the user why, and leaves no error file, whole or partial, and no temporary one.
TEST(EndOfRun, AnErrorFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  using Op = plat::FaultyFileSystem::Op;
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr) << "VALDRUN_SOURCE_DIR is not set (the build sets it for every test)";
  const struct {
    Op op;
    int err;
    bool al_arrancar;  // a folder that cannot take the file, or a full medium, is found at start-up
  } fallos[] = {{Op::MakeTemp, EACCES, true}, {Op::Write, ENOSPC, true}, {Op::Rename, EIO, false}};
  for (const auto& f : fallos) {
    CarpetaTemporal programa, datos;
    plat::Context contexto;
    PrepararRun(fuente, programa, datos, contexto);
    plat::FaultyFileSystem fs;
    fs.Fail(f.op, 1, f.err, /*and_later=*/false, "errores.txt");
    plat::ScriptedPort port;
    EXPECT_EQ(EstadoSalida(Correr(datos, contexto, fs, port)), 2) << static_cast<int>(f.op);
    EXPECT_GE(fs.Calls(f.op), 1) << static_cast<int>(f.op);  // the fault was met
    bool dicho = false;
    for (const auto& box : port.boxes) dicho = dicho || box.text.find("errores.txt") != std::string::npos;
    EXPECT_TRUE(dicho) << static_cast<int>(f.op);
    for (const auto& e : std::filesystem::directory_iterator(datos.ruta()))
      EXPECT_EQ(e.path().filename().string().find("errores"), std::string::npos) << e.path();
    EXPECT_FALSE(plat::PathExists(programa.Ruta("KVRERR.TXT")));
    // Found at start-up, the run writes nothing at all.
    EXPECT_EQ(plat::PathExists(programa.Ruta("KVRDAT.TXT")), !f.al_arrancar) << static_cast<int>(f.op);
    EXPECT_EQ(plat::PathExists(programa.Ruta("KVRPAR.TXT")), !f.al_arrancar) << static_cast<int>(f.op);
  }
}

// A temporary folder that takes no file: the message says why, with the system's reason.
TEST(EndOfRun, ATemporaryFolderThatTakesNoFileIsReportedWithTheReason) {
  using Op = plat::FaultyFileSystem::Op;
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr) << "VALDRUN_SOURCE_DIR is not set (the build sets it for every test)";
  CarpetaTemporal programa, datos;
  plat::Context contexto;
  PrepararRun(fuente, programa, datos, contexto);
  plat::FaultyFileSystem fs;
  fs.Fail(Op::MakeTemp, 1, EROFS, /*and_later=*/true, "ZQJ");  // the run's diskette files
  plat::ScriptedPort port;
  Correr(datos, contexto, fs, port);
  EXPECT_GE(fs.Calls(Op::MakeTemp), 1);
  bool dicho = false;
  for (const auto& box : port.boxes) {
    dicho = dicho || box.text.find(plat::SystemErrorText(EROFS)) != std::string::npos;
    EXPECT_EQ(box.text.find("''"), std::string::npos) << box.text;
  }
  EXPECT_TRUE(dicho);
}

// A medium that fills while the declarations' lines are saved fails the run (never a short
// diskette file taken for whole), and the run still removes its temporary files. The PDF-data
// lines are saved only for a paper-route run that prints the administration copy: without it, and
// on the Internet route, a full medium under them is never met.
TEST(EndOfRun, ADiskFullWhileTheLinesAreSavedFailsTheRun) {
  using Op = plat::FaultyFileSystem::Op;
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr) << "VALDRUN_SOURCE_DIR is not set (the build sets it for every test)";
  const struct {
    const char* lineas;  // the temporary files that fill; none: the same run closes "098"
    const char* administracion;
    bool internet;
    bool falla;
  } casos[] = {{"", "0", false, false}, {"ZQJ", "0", false, true}, {"WQZ", "1", false, true},
               {"WQZ", "0", false, false}, {"", "1", true, false}, {"WQZ", "1", true, false}};
  for (const auto& c : casos) {
    const std::string caso = std::string(c.lineas) + " COP_ADM=" + c.administracion + (c.internet ? " Internet" : "");
    CarpetaTemporal programa, datos;
    plat::Context contexto;
    PrepararMuestra(fuente, programa, datos, contexto, c.administracion);
    if (c.internet)
      plat::AppendToFile(datos.Ruta("parametros.ini"), "F_INTERNET=" + datos.Ruta("disco/envio.193") + "\r\nIMPRESORA=" +
                                                           datos.Ruta("disco") + "/\r\n");
    plat::FaultyFileSystem fs;
    if (*c.lineas) fs.Fail(Op::Write, 1, ENOSPC, /*and_later=*/true, c.lineas);
    plat::ScriptedPort port;
    const size_t listadas = plat::ListedTempFiles();
    EXPECT_EQ(Correr(datos, contexto, fs, port), c.falla ? FinRun::ConGraves : FinRun::SinGraves) << caso;
    const auto entradas = plat::ReadLines(datos.Ruta("errores.txt"));
    ASSERT_FALSE(entradas.empty()) << caso;
    EXPECT_NE(entradas.back().find(c.falla ? ";099 ;" : ";098 ;"), std::string::npos) << caso << ": " << entradas.back();
    EXPECT_EQ(std::filesystem::is_empty(datos.Ruta("disco")), c.falla) << caso;
    EXPECT_EQ(plat::ListedTempFiles(), listadas) << caso;
    EXPECT_EQ(fs.OpenCount(), 0u) << caso;
  }
}

// The parameter file's and the data file's copies in the program folder are made while the data
// file is read, the error file's while the presentation is released; a copy that fails, at any of
// its steps, is passed over: the run's entries are those of a run whose copies are made, the other
// copies are still made, and the failed one leaves no file, whole or partial, nothing listed for
// removal and nothing open.
TEST(EndOfRun, ACopyForTheRecordThatFailsLeavesTheRunAsItIs) {
  using Op = plat::FaultyFileSystem::Op;
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr) << "VALDRUN_SOURCE_DIR is not set (the build sets it for every test)";
  auto sin_hora = [](std::vector<std::string> entradas) {  // the first entry holds the time of the run
    if (!entradas.empty()) entradas.erase(entradas.begin());
    return entradas;
  };
  // Each copy's name in the program folder, and another copy's.
  const struct {
    const char* nombre;
    const char* otra;
  } copias[] = {{"KVRPAR", "KVRDAT.TXT"}, {"KVRDAT", "KVRERR.TXT"}, {"KVRERR", "KVRPAR.TXT"}};
  for (const auto& c : copias) {
    SCOPED_TRACE(c.nombre);
    // A copy slower than the whole run is still waited for: the run ends with both copies in place.
    struct CopiaLenta : plat::FaultyFileSystem {
      std::string lenta;
      int MakeTemp(const std::string& name, int flags) override {
        if (name.find(lenta) != std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return FaultyFileSystem::MakeTemp(name, flags);
      }
    };
    std::vector<std::string> esperadas;
    {
      CarpetaTemporal programa, datos;
      plat::Context contexto;
      PrepararMuestra(fuente, programa, datos, contexto, "0");
      CopiaLenta fs;
      fs.lenta = c.nombre;
      plat::ScriptedPort port;
      ASSERT_EQ(Correr(datos, contexto, fs, port), FinRun::SinGraves);
      EXPECT_EQ(plat::ReadWholeFile(programa.Ruta("KVRDAT.TXT")), plat::ReadWholeFile(datos.Ruta("datos.193")));
      EXPECT_EQ(plat::ReadWholeFile(programa.Ruta("KVRPAR.TXT")), plat::ReadWholeFile(datos.Ruta("parametros.ini")));
      EXPECT_EQ(plat::ReadWholeFile(programa.Ruta("KVRERR.TXT")), plat::ReadWholeFile(datos.Ruta("errores.txt")));
      esperadas = sin_hora(plat::ReadLines(datos.Ruta("errores.txt")));
      ASSERT_FALSE(esperadas.empty());
    }
    const struct {
      Op op;
      int err;
    } fallos[] = {{Op::MakeTemp, EACCES}, {Op::Write, ENOSPC}, {Op::Fsync, EIO}, {Op::Rename, EIO}};
    for (const auto& f : fallos) {
      CarpetaTemporal programa, datos;
      plat::Context contexto;
      PrepararMuestra(fuente, programa, datos, contexto, "0");
      plat::FaultyFileSystem fs;
      fs.Fail(f.op, 1, f.err, /*and_later=*/true, c.nombre);
      plat::ScriptedPort port;
      const size_t listadas = plat::ListedTempFiles();
      EXPECT_EQ(Correr(datos, contexto, fs, port), FinRun::SinGraves) << static_cast<int>(f.op);
      EXPECT_GE(fs.Calls(f.op), 1) << static_cast<int>(f.op);  // the fault was met
      EXPECT_EQ(sin_hora(plat::ReadLines(datos.Ruta("errores.txt"))), esperadas) << static_cast<int>(f.op);
      for (const auto& e : std::filesystem::directory_iterator(programa.ruta()))
        EXPECT_EQ(e.path().filename().string().find(c.nombre), std::string::npos) << e.path();
      EXPECT_TRUE(plat::PathExists(programa.Ruta(c.otra))) << static_cast<int>(f.op);
      EXPECT_EQ(plat::ListedTempFiles(), listadas) << static_cast<int>(f.op);
      EXPECT_EQ(fs.OpenCount(), 0u) << static_cast<int>(f.op);
    }
  }
}

// While the data file is read the window shows the number of each declaration as it is read, in
// order, and a bar that follows the share of the file read.
TEST(EndOfRun, ReadingShowsEachDeclarationInTurnAndTheShareRead) {
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr) << "VALDRUN_SOURCE_DIR is not set (the build sets it for every test)";
  CarpetaTemporal programa, datos;
  plat::Context contexto;
  PrepararMuestra(fuente, programa, datos, contexto, "0");
  plat::FileSystem& fs = plat::RealFileSystem();
  plat::ScriptedPort port;
  ASSERT_EQ(Correr(datos, contexto, fs, port), FinRun::SinGraves);
  const std::string prefijo = "Validando la declaraci\xF3n n\xFAmero ";
  std::vector<std::string> numeros;
  int32_t mayor = -1;
  for (const plat::ProgressView& v : port.views) {
    if (v.text1.rfind(prefijo, 0) != 0) continue;
    const std::string numero = v.text1.substr(prefijo.size());
    if (numeros.empty() || numeros.back() != numero) numeros.push_back(numero);
    mayor = std::max(mayor, v.percentage);
  }
  EXPECT_EQ(numeros, (std::vector<std::string>{"1", "2"}));
  EXPECT_GE(mayor, 90);  // every record read counts, up to the last
  EXPECT_LE(mayor, 100);
}

// The names of the process's threads now.
std::vector<std::string> NombresDeHilos() {
  std::vector<std::string> nombres;
  for (const auto& hilo : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string nombre = plat::ReadWholeFile(hilo.path().string() + "/comm");
    while (!nombre.empty() && nombre.back() == '\n') nombre.pop_back();
    nombres.push_back(nombre);
  }
  return nombres;
}

// The data file is read ahead on a thread of its own; a run that stops reading before the end of
// a long file (a grave finding on its first line, with the reader waiting for room; a cancel) or at
// the end leaves that thread behind in none of the cases.
TEST(EndOfRun, AReadingThatStopsLeavesNoReaderThread) {
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr) << "VALDRUN_SOURCE_DIR is not set (the build sets it for every test)";
  const std::string lector = plat::LinesAhead<int>::kThreadName;
  struct Caso {
    const char* nombre;
    bool largo;     // 20,000 lines of an unknown record type instead of the sample
    int cancelar;   // a forced cancel before that event pump (0: none)
    FinRun fin;
  } casos[] = {{"a grave finding on the first line", true, 0, FinRun::ConGraves},
               {"a cancel", false, 1, FinRun::Cancelada},
               {"the end of the file", false, 0, FinRun::SinGraves}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CarpetaTemporal programa, datos;
    plat::Context contexto;
    PrepararMuestra(fuente, programa, datos, contexto, "0");
    if (c.largo) {
      std::string lineas;
      for (int i = 0; i < 20000; ++i) lineas += "7" + std::string(249, 'X') + "\r\n";
      plat::WriteWholeFile(datos.Ruta("datos.193"), lineas);
    }
    plat::ScriptedPort port;
    if (c.cancelar > 0) port.cancels.push_back({c.cancelar, plat::CancelSignal::Forced});
    EXPECT_EQ(Correr(datos, contexto, plat::RealFileSystem(), port), c.fin);
    const std::vector<std::string> hilos = NombresDeHilos();
    EXPECT_EQ(std::count(hilos.begin(), hilos.end(), lector), 0);
  }
}

}  // namespace
