// Start-up of valdrun: the thirteen steps, the copies into the program folder and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "tests/support/nombre_caso.h"
#include "tests/support/programa_prueba.h"

namespace {

bool Contiene(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// The entries give bare file names; the tests expect the run to find them in the data folder,
// beside the parameter file, where SetUp and RutaDatos place them.
std::string Parametros(ProgramaPrueba& p) {
  return p.EscribirParametros("parametros.ini", {"F_DATOS=datos.193", "F_ERRORES=errores.txt", "IDIOMA=C"});
}

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    datos_ = p_.Escribir("datos.193", "");  // an empty data file: start-up succeeds, the run closes with "099"
    // Only the path is built here; nothing creates the file, so finding it after the run proves
    // that the run wrote it.
    errores_ = p_.RutaDatos("errores.txt");
  }
  ProgramaPrueba p_;
  std::string datos_, errores_;
};

TEST_F(StartUp, CommandLineMustHoldExactlyOneArgument) {
  // No argument and two arguments are the nearest wrong counts on either side of the one that is
  // accepted.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    auto r = p_.Ejecutar(args);
    // A wrong command line has a status of its own, apart from the 2 of a start-up that fails at a
    // step.
    EXPECT_EQ(r.estado, 64);
    EXPECT_TRUE(Contiene(r.error, "usage: valdrun PARAMETER_FILE")) << r.error;
  }
}

TEST_F(StartUp, GoodStartUpCopiesTheInputsAndWritesTheErrorFile) {
  const std::string parametros = Parametros(p_);
  auto r = p_.Ejecutar({parametros});
  EXPECT_FALSE(Contiene(r.error, "start-up failed")) << r.error;
  EXPECT_EQ(r.estado, 1) << r.error;  // an empty data file is a grave finding
  EXPECT_TRUE(plat::PathExists(errores_));
  EXPECT_EQ(plat::ReadWholeFile(p_.carpeta_programa() + "/KVRPAR.TXT"), plat::ReadWholeFile(parametros));
  EXPECT_EQ(plat::ReadWholeFile(p_.carpeta_programa() + "/KVRDAT.TXT"), "");
  // Both files are read after the run has ended, so the copy must match the finished error file,
  // not the state it had at start-up.
  EXPECT_EQ(plat::ReadWholeFile(p_.carpeta_programa() + "/KVRERR.TXT"), plat::ReadWholeFile(errores_));
  EXPECT_TRUE(p_.FicherosTemporales().empty());
}

// One way to make start-up fail and what must be seen afterwards. PorNombre turns nombre into the
// test's name, so two rows must still differ once spaces and punctuation are dropped.
struct CasoFallo {
  const char* nombre;
  int paso;
  std::function<std::string(ProgramaPrueba&)> preparar;  // breaks something; gives the argument
  const char* en_error;                                            // a text standard error must hold
  bool borra_errores_previos;                                      // step 11 was reached
};

// Overwrites a definition file in this test's own _PRN copy and returns a good parameter file, so
// the definition file is the only thing wrong with the run.
std::string Romper(ProgramaPrueba& p, const std::string& fichero, const std::string& contenido) {
  plat::WriteWholeFile(p.RutaPRN(fichero), contenido);
  return Parametros(p);
}

// Removing a file that does not exist raises nothing here; a misspelt name would show only later,
// when the run does not fail at the expected step.
std::string Borrar(ProgramaPrueba& p, const std::string& fichero) {
  std::filesystem::remove(p.RutaPRN(fichero));
  return Parametros(p);
}

// Rows follow the order of the steps, and the last field turns from false to true at step 11. The
// NUL case passes an explicit length because a string built from the bare literal would end at the
// NUL. The data file clash is spelt "./datos.193" against "datos.193", so comparing the two texts
// as written would miss it.
const CasoFallo kCasosFallo[] = {
    {"missing configuration", 2, [](ProgramaPrueba& p) { return Borrar(p, "PAR_ENTRADA.TXT"); },
     "PAR_ENTRADA.TXT", false},
    {"missing parameter file", 3, [](ProgramaPrueba& p) { return p.RutaDatos("no-such.ini"); },
     "no-such.ini", false},
    {"malformed parameter file", 3,
     [](ProgramaPrueba& p) { return p.Escribir("malo.ini", "[PARAMETROS]\nF_DATOS=a\nF_DATOS=b\n"); },
     "malo.ini", false},
    {"NUL byte in a value", 3,
     [](ProgramaPrueba& p) { return p.Escribir("nul.ini", std::string("[PARAMETROS]\nF_DATOS=datos.193\0x\n", 34)); },
     "NUL byte", false},
    {"missing mandatory key", 4,
     [](ProgramaPrueba& p) { return p.EscribirParametros("p.ini", {"F_ERRORES=errores.txt"}); },
     "Fichero INI", false},
    {"error file names the data file", 4,
     [](ProgramaPrueba& p) { return p.EscribirParametros("p.ini", {"F_DATOS=datos.193", "F_ERRORES=./datos.193"}); },
     "Fichero INI", false},
    {"error file names the parameter file", 4,
     [](ProgramaPrueba& p) { return p.EscribirParametros("p.ini", {"F_DATOS=datos.193", "F_ERRORES=p.ini"}); },
     "Fichero INI", false},
    {"broken property definitions", 7, [](ProgramaPrueba& p) { return Romper(p, "OBJ_PRO.TXT", "PERCEPTOR|NIF\n"); },
     "OBJ_PRO.TXT", false},
    {"broken record layouts", 8,
     [](ProgramaPrueba& p) { return Romper(p, "F_ENT.TXT", "REGISTRO|2|no-number\n"); }, "F_ENT.TXT", false},
    {"record layouts without entries", 8, [](ProgramaPrueba& p) { return Romper(p, "F_ENT.TXT", "# none\n\n"); },
     "F_ENT.TXT: the file holds no entries", false},
    {"missing PDF layouts", 9, [](ProgramaPrueba& p) { return Borrar(p, "F_PDF.TXT"); }, "F_PDF.TXT", false},
    {"missing XML format", 10, [](ProgramaPrueba& p) { return Borrar(p, "F_XML.TXT"); }, "F_XML.TXT", false},
    {"XML format without entries", 10, [](ProgramaPrueba& p) { return Romper(p, "F_XML.TXT", ""); },
     "F_XML.TXT: the file holds no entries", false},
    {"broken error layout", 11, [](ProgramaPrueba& p) { return Romper(p, "F_LOG.TXT", "CAMPO|NADA|3|I\n"); },
     "F_LOG.TXT", true},
    {"missing form definitions", 12, [](ProgramaPrueba& p) { return Borrar(p, "DEF_IMP.TXT"); },
     "DEF_IMP.TXT", true},
    {"missing messages", 13, [](ProgramaPrueba& p) { return Borrar(p, "MENSAJES.TXT"); }, "MENSAJES.TXT", true},
    {"messages without entries", 13, [](ProgramaPrueba& p) { return Romper(p, "MENSAJES.TXT", ""); },
     "MENSAJES.TXT: the file holds no entries", true},
    {"provinces without entries", 13, [](ProgramaPrueba& p) { return Romper(p, "PROVINCIAS.TXT", "\r\n"); },
     "PROVINCIAS.TXT: the file holds no entries", true},
    {"missing provinces", 13, [](ProgramaPrueba& p) { return Borrar(p, "PROVINCIAS.TXT"); },
     "PROVINCIAS.TXT", true},
};

class FailedStartUp : public ::testing::TestWithParam<CasoFallo> {};

TEST_P(FailedStartUp, StopsWithStatus2AndLeavesTheInputs) {
  const CasoFallo& caso = GetParam();
  ProgramaPrueba p_;  // a fresh program folder for each case
  const std::string datos = p_.Escribir("datos.193", "1 not a record\r\n");
  // This file is the probe for step 11: its presence after the run tells whether start-up got far
  // enough to delete it.
  const std::string previo = p_.Escribir("errores.txt", "error file of an earlier run\r\n");
  const std::string argumento = caso.preparar(p_);
  // The "missing parameter file" case returns a path with nothing behind it, so the read is
  // guarded; the comparison after the run has the same guard and then skips the empty text.
  const std::string parametros_antes = plat::IsRegularFile(argumento) ? plat::ReadWholeFile(argumento) : "";
  auto r = p_.Ejecutar({argumento});
  EXPECT_EQ(r.estado, 2) << r.error;
  // The space after the number closes it, so an expected step 1 could not be satisfied by a
  // message about step 12.
  EXPECT_TRUE(Contiene(r.error, "start-up failed at step " + std::to_string(caso.paso) + " ")) << r.error;
  EXPECT_TRUE(Contiene(r.error, caso.en_error)) << r.error;
  EXPECT_EQ(plat::ReadWholeFile(datos), "1 not a record\r\n");
  if (plat::IsRegularFile(argumento)) {
    EXPECT_EQ(plat::ReadWholeFile(argumento), parametros_antes);
  }
  // Both directions are checked: a failure before step 11 must keep the earlier error file, and
  // one at step 11 or later must have removed it.
  EXPECT_EQ(plat::PathExists(previo), !caso.borra_errores_previos);
  EXPECT_FALSE(plat::PathExists(p_.carpeta_programa() + "/KVRPAR.TXT"));
  EXPECT_FALSE(plat::PathExists(p_.carpeta_programa() + "/KVRERR.TXT"));
}

// GoogleTest needs unique names without spaces; "NUL byte in a value", for instance, becomes
// NULByteInAValue.
INSTANTIATE_TEST_SUITE_P(EveryFailedStep, FailedStartUp, ::testing::ValuesIn(kCasosFallo), PorNombre());

}  // namespace
