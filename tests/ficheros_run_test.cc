// The files of a run, checked at start-up: a file the run writes that names one of its inputs, one
// of the program's own files or another of its outputs, or anything but a regular file, is refused
// before anything is read or written.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/presentacion_prueba.h"
#include "tests/support/programa_prueba.h"

namespace fs = std::filesystem;

namespace {

bool Contiene(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Every entry under a folder, with the content of each regular file and the kind of anything else.
std::map<std::string, std::string> Instantanea(const std::string& carpeta) {
  std::map<std::string, std::string> todo;
  for (auto it = fs::recursive_directory_iterator(carpeta); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status st = it->symlink_status();
    std::string valor = "kind " + std::to_string(static_cast<int>(st.type()));
    if (st.type() == fs::file_type::regular) valor = plat::ReadWholeFile(it->path().string());
    todo[it->path().string()] = valor;
  }
  return todo;
}

struct Caso {
  const char* nombre;
  // Prepares the files (the data file datos.193 exists) and gives the parameter lines besides F_DATOS.
  std::function<std::vector<std::string>(ProgramaPrueba&)> preparar;
  std::vector<std::string> en_mensaje;  // texts the "Fichero INI" box must hold
  std::string datos = "datos.193";      // F_DATOS in the data folder, or a copy "KVR..." of the program folder
};

TEST(RunFiles, EveryClashIsRefusedAtStartUpAndNothingIsWritten) {
  auto en_programa = [](ProgramaPrueba& p, const std::string& nombre) { return p.carpeta_programa() + "/" + nombre; };
  auto fifo = [](const std::string& ruta) { EXPECT_EQ(::mkfifo(ruta.c_str(), 0600), 0) << ruta; };
  const std::vector<Caso> casos = {
      {"the Internet file names the data file",
       [](ProgramaPrueba&) { return std::vector<std::string>{"F_ERRORES=errores.txt", "F_INTERNET=datos.193"}; },
       {"F_INTERNET", "F_DATOS"}},
      {"the Internet file names the data file by a hard link",
       [](ProgramaPrueba& p) {
         fs::create_hard_link(p.RutaDatos("datos.193"), p.RutaDatos("otro.193"));
         return std::vector<std::string>{"F_ERRORES=errores.txt", "F_INTERNET=otro.193"};
       },
       {"F_INTERNET", "F_DATOS"}},
      {"the Internet file names the parameter file",
       [](ProgramaPrueba&) { return std::vector<std::string>{"F_ERRORES=errores.txt", "F_INTERNET=p.193"}; },
       {"F_INTERNET", "par\xE1metros"}},
      {"the Internet file and the error file are one new file",
       [](ProgramaPrueba&) { return std::vector<std::string>{"F_ERRORES=envio.193", "F_INTERNET=./envio.193"}; },
       {"F_ERRORES", "F_INTERNET"}},
      {"the error file names a definition file",
       [&](ProgramaPrueba& p) { return std::vector<std::string>{"F_ERRORES=" + p.RutaPRN("MENSAJES.TXT")}; },
       {"F_ERRORES", "MENSAJES.TXT"}},
      {"the error file names a shared library of the program",
       [&](ProgramaPrueba& p) { return std::vector<std::string>{"F_ERRORES=" + en_programa(p, "libbrindolf.so")}; },
       {"F_ERRORES", "libbrindolf.so"}},
      {"the Internet file names the program by a link",
       [&](ProgramaPrueba& p) {
         fs::create_hard_link(en_programa(p, "valdrun"), p.RutaDatos("programa.193"));
         return std::vector<std::string>{"F_ERRORES=errores.txt", "F_INTERNET=programa.193"};
       },
       {"F_INTERNET", "valdrun"}},
      {"the error file is a diskette volume",
       [](ProgramaPrueba& p) {
         auto lineas = p.PrepararSalidas();
         lineas.push_back("F_ERRORES=disco/RC2003");
         return lineas;
       },
       {"F_ERRORES", "UNIDAD"}},
      {"the error file is in the printer folder",
       [](ProgramaPrueba& p) {
         auto lineas = p.PrepararSalidas();
         lineas.push_back("F_ERRORES=impresos/Modelo 193.pdf");
         return lineas;
       },
       {"F_ERRORES", "IMPRESORA"}},
      {"the data file is a diskette volume the run rewrites",
       [](ProgramaPrueba& p) {
         auto lineas = p.PrepararSalidas();
         fs::copy_file(p.RutaDatos("datos.193"), p.RutaDatos("disco/RC2003.001"));
         lineas.push_back("F_ERRORES=errores.txt");
         return lineas;
       },
       {"F_DATOS", "UNIDAD"},
       "disco/RC2003.001"},
      {"the data file is the program folder's copy of the parameter file",
       [&](ProgramaPrueba& p) {
         plat::WriteWholeFile(en_programa(p, "KVRPAR.TXT"), "");
         return std::vector<std::string>{"F_ERRORES=errores.txt"};
       },
       {"F_DATOS", "KVRPAR.TXT"},
       "KVRPAR.TXT"},
      {"the data file is the program folder's copy of the error file",
       [&](ProgramaPrueba& p) {
         plat::WriteWholeFile(en_programa(p, "KVRERR.TXT"), "");
         return std::vector<std::string>{"F_ERRORES=errores.txt"};
       },
       {"F_DATOS", "KVRERR.TXT"},
       "KVRERR.TXT"},
      {"the error file is the program folder's copy of the data file",
       [&](ProgramaPrueba& p) { return std::vector<std::string>{"F_ERRORES=" + en_programa(p, "KVRDAT.TXT")}; },
       {"F_ERRORES", "KVRDAT.TXT"}},
      {"a copy in the program folder is a FIFO",
       [&](ProgramaPrueba& p) {
         fifo(en_programa(p, "KVRERR.TXT"));
         return std::vector<std::string>{"F_ERRORES=errores.txt"};
       },
       {"KVRERR.TXT", "no es un fichero normal"}},
      {"the error file is a link to the data file",
       [](ProgramaPrueba& p) {
         fs::create_symlink(p.RutaDatos("datos.193"), p.RutaDatos("enlace.txt"));
         return std::vector<std::string>{"F_ERRORES=enlace.txt"};
       },
       {"F_ERRORES", "no es un fichero normal"}},
      {"the Internet file is a link to a new file",
       [](ProgramaPrueba& p) {
         fs::create_symlink(p.RutaDatos("nuevo.193"), p.RutaDatos("enlace.193"));
         return std::vector<std::string>{"F_ERRORES=errores.txt", "F_INTERNET=enlace.193"};
       },
       {"F_INTERNET", "no es un fichero normal"}},
      {"the Internet file is a FIFO",
       [&](ProgramaPrueba& p) {
         fifo(p.RutaDatos("envio.193"));
         return std::vector<std::string>{"F_ERRORES=errores.txt", "F_INTERNET=envio.193"};
       },
       {"F_INTERNET", "no es un fichero normal"}},
      {"the Internet file is a device",
       [](ProgramaPrueba&) { return std::vector<std::string>{"F_ERRORES=errores.txt", "F_INTERNET=/dev/null"}; },
       {"F_INTERNET", "no es un fichero normal"}},
      {"the data file is a FIFO",
       [&](ProgramaPrueba& p) {
         fifo(p.RutaDatos("tubo.193"));
         return std::vector<std::string>{"F_ERRORES=errores.txt"};
       },
       {"F_DATOS", "no es un fichero normal"},
       "tubo.193"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ProgramaPrueba p;
    p.Escribir("datos.193", "1 not a record\r\n");
    std::vector<std::string> lineas = caso.preparar(p);
    std::string datos = caso.datos;
    if (datos.rfind("KVR", 0) == 0) datos = p.carpeta_programa() + "/" + datos;  // a copy of the program folder
    lineas.insert(lineas.begin(), "F_DATOS=" + datos);
    lineas.push_back("IDIOMA=C");
    const std::string parametros = p.EscribirParametros("p.193", lineas);
    const auto programa_antes = Instantanea(p.carpeta_programa());
    const auto datos_antes = Instantanea(p.carpeta_datos());

    auto r = p.Ejecutar({parametros});
    EXPECT_EQ(r.estado, 2) << r.error;
    EXPECT_TRUE(Contiene(r.error, "start-up failed at step 4 ")) << r.error;
    EXPECT_TRUE(Contiene(r.error, "Fichero INI")) << r.error;
    for (const std::string& texto : caso.en_mensaje) EXPECT_TRUE(Contiene(r.error, plat::ToUtf8(texto))) << r.error;
    EXPECT_EQ(Instantanea(p.carpeta_programa()), programa_antes);
    EXPECT_EQ(Instantanea(p.carpeta_datos()), datos_antes);
    EXPECT_TRUE(p.FicherosTemporales().empty());
  }
}

TEST(RunFiles, AnErrorFileThatIsAFifoEndsTheRunAtOnce) {
  ProgramaPrueba p;
  p.Escribir("datos.193", "1 not a record\r\n");
  ASSERT_EQ(::mkfifo(p.RutaDatos("errores.txt").c_str(), 0600), 0);
  const std::string parametros = p.EscribirParametros("p.ini", {"F_DATOS=datos.193", "F_ERRORES=errores.txt"});
  const auto programa_antes = Instantanea(p.carpeta_programa());
  const auto datos_antes = Instantanea(p.carpeta_datos());
  const auto inicio = std::chrono::steady_clock::now();
  auto r = p.Ejecutar({parametros});
  // A blocked open would wait for ever; the bound leaves room for a loaded machine and a sanitizer
  // build, whose start-up alone can take a second.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
  EXPECT_EQ(r.estado, 2) << r.error;
  EXPECT_TRUE(Contiene(r.error, "F_ERRORES")) << r.error;
  EXPECT_EQ(Instantanea(p.carpeta_programa()), programa_antes);
  EXPECT_EQ(Instantanea(p.carpeta_datos()), datos_antes);  // the FIFO is left as it was
  EXPECT_TRUE(p.FicherosTemporales().empty());
}

mode_t Modo(const std::string& ruta) {
  struct stat st {};
  EXPECT_EQ(::stat(ruta.c_str(), &st), 0) << ruta;
  return st.st_mode & 07777;
}

// One rule for every output: a new file takes the mode the umask gives; the copies in the program
// folder, shared by every user, take their source's mode, whatever an earlier copy had.
TEST(RunFiles, EveryOutputTakesTheUmaskAndTheCopiesTheirSourcesMode) {
  for (const bool internet : {false, true}) {
    SCOPED_TRACE(internet ? "Internet route" : "paper route");
    ProgramaPrueba p;
    fs::copy_file(FuenteProyecto() + "/samples/datos.193", p.RutaDatos("datos.193"));
    auto lineas = p.PrepararSalidas();
    lineas.insert(lineas.end(), {"F_DATOS=datos.193", "F_ERRORES=errores.txt", "IDIOMA=C"});
    if (internet) lineas.push_back("F_INTERNET=envio.193");
    const std::string parametros = p.EscribirParametros("p.ini", lineas);
    fs::permissions(parametros, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(p.RutaDatos("datos.193"), fs::perms::owner_read | fs::perms::owner_write);
    const std::string copia_datos = p.carpeta_programa() + "/KVRDAT.TXT";
    plat::WriteWholeFile(copia_datos, "an earlier run's copy");
    ::chmod(copia_datos.c_str(), 0644);

    const mode_t mascara = ::umask(027);
    auto r = p.EjecutarGuionado({parametros});
    ::umask(mascara);
    ASSERT_EQ(r.estado, 0) << r.error;

    EXPECT_EQ(Modo(p.RutaDatos("errores.txt")), 0640u);
    EXPECT_EQ(Modo(p.carpeta_programa() + "/KVRPAR.TXT"), 0600u);
    EXPECT_EQ(Modo(copia_datos), 0600u);
    EXPECT_EQ(Modo(p.carpeta_programa() + "/KVRERR.TXT"), 0640u);  // the error file's
    int documentos = 0;
    for (const auto& e : fs::directory_iterator(p.RutaImpresora())) {
      EXPECT_EQ(Modo(e.path().string()), 0640u) << e.path();
      ++documentos;
    }
    EXPECT_GT(documentos, 0);
    if (internet) {
      EXPECT_EQ(Modo(p.RutaDatos("envio.193")), 0640u);
      EXPECT_EQ(Modo(p.carpeta_programa() + "/KVRNET.TXT") & 077, 0u);  // never more open than the data
    } else {
      EXPECT_EQ(Modo(p.RutaUnidad() + "/RC2003"), 0640u);
    }
  }
}

// A data-file line far longer than any record, without a line end, is refused as a wrong length
// without the run holding it: the run's memory stays below the line's size.
TEST(RunFiles, AnOverlongLineIsRefusedWithBoundedMemory) {
  ProgramaPrueba p;
  constexpr size_t kLinea = 100u << 20;
  // A "1" and then NUL bytes (read as blanks), made without this process holding them: its own
  // memory passes to the run it starts.
  fs::resize_file(p.Escribir("datos.193", "1"), kLinea);
  const std::string parametros =
      p.EscribirParametros("p.ini", {"F_DATOS=datos.193", "F_ERRORES=errores.txt", "IDIOMA=C"});
  auto r = p.Ejecutar({parametros});
  EXPECT_EQ(r.estado, 1) << r.error;
  struct rusage uso {};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &uso), 0);
  // Holding the line whole would take at least its size.
  EXPECT_LT(static_cast<size_t>(uso.ru_maxrss) * 1024, kLinea) << "kilobytes: " << uso.ru_maxrss;
  const auto entradas = LeerErrores(p.RutaDatos("errores.txt"));
  ASSERT_EQ(entradas.size(), 3u);
  EXPECT_EQ(entradas[1].codigo, "050");
  EXPECT_TRUE(Contiene(entradas[1].texto, "Longitud del registro mayor que 1434 incorrecta: debe ser 250"))
      << entradas[1].texto;
}

}  // namespace
