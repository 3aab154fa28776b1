/*
 * Checks clsFicheroUnico on real folders: which name a claim gets, what makes a claim fail, and
 * when the held file is deleted. A claim ends with its object at the latest, because the
 * destructor deletes the held file, so the tests use scopes and lifetimes to decide which codes
 * are taken. System failures come from a FaultyFileSystem, and the last test sets real processes
 * against each other, with pipes keeping their claims alive together.
 */
#include "support/fichero_unico.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>

#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"

namespace brindolf {
namespace {

using plat::Value;

class FicheroUnicoTest : public ::testing::Test {
 protected:
  // Length 4 less the one-letter prefix leaves three digits, so the names run from L000.txt to
  // L999.txt.
  std::string Crear(clsFicheroUnico& f, int32_t inicio = 0) {
    return f.strCrear(Value(dir.ruta()), Value("L"), Value(int16_t{4}), Value("txt"), Value(inicio));
  }
  CarpetaTemporal dir;
};

TEST_F(FicheroUnicoTest, ClaimsTheFirstFreeCode) {
  clsFicheroUnico a, b;
  std::string pa = Crear(a);
  EXPECT_EQ(pa, dir.ruta() + "/L000.txt");
  EXPECT_EQ(a.strCodigo(), "000");
  EXPECT_EQ(a.strFileName(), "L000.txt");
  EXPECT_EQ(a.strFileExt(), ".txt");
  EXPECT_EQ(a.strPath(), dir.ruta() + "/");
  EXPECT_TRUE(a.booAbierto());
  EXPECT_TRUE(plat::IsRegularFile(pa));
  EXPECT_EQ(Crear(b), dir.ruta() + "/L001.txt");
}

TEST_F(FicheroUnicoTest, FolderKeepsItsLetterCase) {
  std::string sub = dir.Ruta("MiCarpeta");
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  clsFicheroUnico f;
  // Length 2 less the prefix leaves one digit, and with no extension given the name ends at the
  // code. The blanks around the path must not reach the result.
  EXPECT_EQ(f.strCrear(Value(" " + sub + " "), Value("A"), Value(int16_t{2})), sub + "/A0");
  f.strPath("   ");  // blank: ignored, never the root
  EXPECT_EQ(f.strPath(), sub + "/");
}

TEST_F(FicheroUnicoTest, ExistingUnheldFileIsEmptiedAndClaimed) {
  plat::WriteWholeFile(dir.Ruta("L000.txt"), "old");
  clsFicheroUnico f;
  // A file left on disk that nobody holds does not block its code; its old content goes when it is
  // claimed.
  EXPECT_EQ(Crear(f), dir.Ruta("L000.txt"));
  EXPECT_EQ(plat::FileSize(dir.Ruta("L000.txt")), 0);
}

TEST_F(FicheroUnicoTest, RefusedSettings) {
  struct Case {
    const char* nombre;
    Value path, prefijo, longitud;
  };
  // The first two prefixes give a width of 3 - 3 = 0 and 3 - 5 = -2 digits, both below the one
  // digit needed. "tres" fails in the conversion to a number, which strCrear turns into an empty
  // result.
  const Case cases[] = {
      {"width 0", Value(dir.ruta()), Value("ABC"), Value(int16_t{3})},
      {"prefix too long", Value(dir.ruta()), Value("ABCDE"), Value(int16_t{3})},
      {"length 0", Value(dir.ruta()), Value("A"), Value(int16_t{0})},
      {"missing folder", Value(dir.Ruta("none")), Value("A"), Value(int16_t{3})},
      {"a file, not a folder", Value(dir.Ruta("f")), Value("A"), Value(int16_t{3})},
      {"not a number", Value(dir.ruta()), Value("A"), Value("tres")},
  };
  plat::WriteWholeFile(dir.Ruta("f"), "");
  for (const auto& c : cases) {
    clsFicheroUnico f;
    EXPECT_EQ(f.strCrear(c.path, c.prefijo, c.longitud), "") << c.nombre;
    EXPECT_FALSE(f.booAbierto()) << c.nombre;
  }
  // Arguments converted before a bad one stay stored.
  clsFicheroUnico f;
  f.strCrear(Value(dir.ruta()), Value("PRE"), Value("x"));
  EXPECT_EQ(f.strPrefijo(), "PRE");
  EXPECT_EQ(f.strPath(), dir.ruta() + "/");
}

TEST_F(FicheroUnicoTest, StartAboveTheLargestCodeMakesOneAttempt) {
  clsFicheroUnico f;
  // Three digits hold codes up to 999, and 1234 is cut to its last three, 234. The limit is tested
  // after the attempt, so this one claim succeeds.
  EXPECT_EQ(f.strCrear(Value(dir.ruta()), Value("N"), Value(int16_t{4}), Value(), Value(int32_t{1234})),
            dir.ruta() + "/N234");
  EXPECT_EQ(f.strCodigo(), "234");
  clsFicheroUnico g;  // 234 is held and 1235 is past the largest code
  EXPECT_EQ(g.strCrear(Value(dir.ruta()), Value("N"), Value(int16_t{4}), Value(), Value(int32_t{1234})), "");
}

TEST_F(FicheroUnicoTest, EveryCodeHeldGivesNothing) {
  std::vector<std::unique_ptr<clsFicheroUnico>> duenos;
  // One digit gives ten codes, D0 to D9. The vector keeps each owner alive, since an owner's
  // destructor deletes its file and frees the code.
  for (int i = 0; i < 10; ++i) {
    duenos.push_back(std::make_unique<clsFicheroUnico>());
    EXPECT_EQ(duenos.back()->strCrear(Value(dir.ruta()), Value("D"), Value(int16_t{2})), dir.Ruta("D" + std::to_string(i)));
  }
  clsFicheroUnico f;
  EXPECT_EQ(f.strCrear(Value(dir.ruta()), Value("D"), Value(int16_t{2})), "");
  EXPECT_FALSE(f.booAbierto());
}

TEST_F(FicheroUnicoTest, ANameThatCannotServeIsPassedOver) {
  // Something other than a file under the first name: the next code is claimed, and what stood
  // under the name (or what a link names) is left as it was.
  const std::string victima = dir.Ruta("victima.txt");
  plat::WriteWholeFile(victima, "someone else's data");
  struct Caso {
    const char* nombre;
    std::function<int(const char*)> poner;
    bool es_carpeta;
  } casos[] = {
      {"a folder", [](const char* r) { return ::mkdir(r, 0700); }, true},
      {"a dangling link", [&](const char* r) { return ::symlink(dir.Ruta("none").c_str(), r); }, false},
      {"a link to a file", [&](const char* r) { return ::symlink(victima.c_str(), r); }, false},
      {"a FIFO", [](const char* r) { return ::mkfifo(r, 0600); }, false},
  };
  int n = 0;
  for (const Caso& c : casos) {
    // Each case gets its own prefix, so what an earlier one left cannot interfere: "F0" with
    // length 3 leaves one digit, F00 is occupied and F01 is claimed.
    const std::string prefijo = "F" + std::to_string(n++);
    const std::string primero = dir.Ruta(prefijo + "0");
    ASSERT_EQ(c.poner(primero.c_str()), 0) << c.nombre;
    clsFicheroUnico f;
    EXPECT_EQ(f.strCrear(Value(dir.ruta()), Value(prefijo), Value(int16_t{3})), dir.Ruta(prefijo + "1")) << c.nombre;
    EXPECT_TRUE(f.booAbierto()) << c.nombre;
    struct stat st;
    // lstat looks at the link itself; stat would follow it to the victim or fail on the missing
    // target.
    ASSERT_EQ(::lstat(primero.c_str(), &st), 0) << c.nombre;
    EXPECT_EQ(S_ISDIR(st.st_mode), c.es_carpeta) << c.nombre;
    EXPECT_FALSE(S_ISREG(st.st_mode)) << c.nombre;
  }
  EXPECT_EQ(plat::ReadWholeFile(victima), "someone else's data");
}

TEST_F(FicheroUnicoTest, AFailureOfTheFolderEndsTheClaimAtOnce) {
  using Op = plat::FaultyFileSystem::Op;
  struct Caso {
    const char* nombre;
    Op op;
    int err;
    bool ya_existe;       // a file from an earlier run stands under the first name
    const char* resultado;  // "" or the name claimed
  } casos[] = {
      {"read-only folder", Op::Open, EROFS, false, ""},
      {"folder not writable", Op::Open, EACCES, false, ""},
      {"full medium", Op::Open, ENOSPC, false, ""},
      {"too many open files", Op::Open, EMFILE, true, ""},
      {"folder not searchable", Op::Lstat, EACCES, false, ""},
      {"no locks", Op::Lock, ENOLCK, false, ""},
      {"emptying fails", Op::Truncate, EIO, true, ""},
      // An existing file that refuses us is that name's failure only.
      {"existing file refuses us", Op::Open, EACCES, true, "X01"},
  };
  for (const Caso& c : casos) {
    // A new folder for each case, so X00 stands there beforehand only where ya_existe asks for it.
    CarpetaTemporal carpeta;
    if (c.ya_existe) plat::WriteWholeFile(carpeta.Ruta("X00"), "old");
    plat::FaultyFileSystem fs;
    // A failure of the folder fails every name; a failure of one name fails that name only.
    fs.Fail(c.op, 1, c.err, /*and_later=*/*c.resultado == '\0');
    clsFicheroUnico f(fs);
    const std::string esperado = *c.resultado ? carpeta.Ruta(c.resultado) : "";
    EXPECT_EQ(f.strCrear(Value(carpeta.ruta()), Value("X"), Value(int16_t{3})), esperado) << c.nombre;
    EXPECT_EQ(f.booAbierto(), !esperado.empty()) << c.nombre;
    // Prefix "X" with length 3 has codes 00 to 99, so a single call shows that strCrear gave up
    // and did not count on; the last case needs two, for X00 and X01.
    EXPECT_LE(fs.Calls(Op::Open), esperado.empty() ? 1 : 2) << c.nombre;
  }
  // A name too long for the system, with nine digits of codes behind it.
  clsFicheroUnico g;
  // 309 less 300 leaves nine digits, so passing over each name as merely unusable would mean up to
  // a billion attempts.
  EXPECT_EQ(g.strCrear(Value(dir.ruta()), Value(std::string(300, 'N')), Value(int16_t{309})), "");
}

TEST_F(FicheroUnicoTest, OpenObjectRefusesAnotherClaim) {
  clsFicheroUnico f;
  std::string p = Crear(f);
  EXPECT_EQ(f.strCrear(Value(dir.ruta()), Value("M"), Value(int16_t{3})), "");
  EXPECT_EQ(f.strFileName(), "L000.txt");
  EXPECT_EQ(f.strPrefijo(), "L");  // nothing stored
  EXPECT_TRUE(plat::IsRegularFile(p));
}

TEST_F(FicheroUnicoTest, ExtensionRules) {
  struct Case {
    const char* e;
    const char* out;
  };
  // One object runs through the table, so a refused entry shows the value stored before it: ".dat"
  // stays until "a.b". That one has no leading dot, so it gets one without the search for a
  // second.
  const Case cases[] = {{"txt", ".txt"}, {".dat", ".dat"}, {".tar.gz", ".dat"}, {".", ".dat"}, {"  ", ".dat"}, {"a.b", ".a.b"}};
  clsFicheroUnico f;
  for (const auto& c : cases) {
    f.strFileExt(c.e);
    EXPECT_EQ(f.strFileExt(), c.out) << c.e;
  }
}

TEST_F(FicheroUnicoTest, DeletesOnlyWhileHolding) {
  {
    clsFicheroUnico f;
    std::string p = Crear(f);
    EXPECT_TRUE(f.booBorrar());
    EXPECT_FALSE(plat::PathExists(p));
    EXPECT_FALSE(f.booAbierto());
    EXPECT_EQ(f.strFileName(), "L000.txt");  // kept
  }
  {
    clsFicheroUnico f;
    std::string p = Crear(f);
    EXPECT_TRUE(f.booCerrar());
    EXPECT_FALSE(f.booCerrar());
    // Another owner takes the name once the claim is given up: it is not deleted under it.
    clsFicheroUnico otro;
    // booCerrar left the file on disk but unheld, so the same first code is free again.
    EXPECT_EQ(Crear(otro), p);
    EXPECT_FALSE(f.booBorrar());
    EXPECT_TRUE(plat::PathExists(p));
    EXPECT_TRUE(otro.booAbierto());
  }
  // The end of the object deletes its held file.
  std::string p;
  {
    clsFicheroUnico f;
    p = Crear(f);
    ASSERT_TRUE(plat::PathExists(p));
  }
  EXPECT_FALSE(plat::PathExists(p));
  {
    clsFicheroUnico nunca;  // never claimed: deletes nothing
    plat::WriteWholeFile(dir.Ruta("L000.txt"), "x");
  }
  EXPECT_TRUE(plat::PathExists(dir.Ruta("L000.txt")));
}

TEST_F(FicheroUnicoTest, TwoProcessesNeverClaimTheSameCode) {
  // Four children with five claims each and the parent with five make 25 claims in one folder.
  constexpr int kHijos = 4, kPorHijo = 5;
  int codigos_tubo[2], fin_tubo[2];
  ASSERT_EQ(::pipe(codigos_tubo), 0);
  ASSERT_EQ(::pipe(fin_tubo), 0);
  std::vector<pid_t> hijos;
  for (int h = 0; h < kHijos; ++h) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child drops its copy of the write end of fin_tubo; with it open, its own read below
    // would never see the end of the pipe.
    if (pid == 0) {
      ::close(codigos_tubo[0]);
      ::close(fin_tubo[1]);
      std::vector<std::unique_ptr<clsFicheroUnico>> mios;
      for (int i = 0; i < kPorHijo; ++i) {
        auto f = std::make_unique<clsFicheroUnico>();
        // _exit skips the destructors and the test framework's own ending, which is the parent's
        // business; 2 means a failed claim, 3 a failed write.
        if (f->strCrear(Value(dir.ruta()), Value("P"), Value(int16_t{4})).empty()) ::_exit(2);
        std::string linea = f->strCodigo() + "\n";
        // Four bytes a code, far below PIPE_BUF, so lines from several children are not mixed.
        if (::write(codigos_tubo[1], linea.data(), linea.size()) != static_cast<ssize_t>(linea.size())) ::_exit(3);
        mios.push_back(std::move(f));
      }
      // Every claim is held until the parent has seen all of them.
      char c;
      // Nothing is ever written to this pipe: read returns 0 once the parent closes its end, and
      // that is the signal to stop.
      while (::read(fin_tubo[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    hijos.push_back(pid);
  }
  ::close(codigos_tubo[1]);
  ::close(fin_tubo[0]);
  std::vector<std::unique_ptr<clsFicheroUnico>> propios;
  for (int i = 0; i < kPorHijo; ++i) {
    propios.push_back(std::make_unique<clsFicheroUnico>());
    ASSERT_FALSE(propios.back()->strCrear(Value(dir.ruta()), Value("P"), Value(int16_t{4})).empty());
  }
  std::string todo;
  char buf[256];
  ssize_t n;
  auto lineas = [&] { return std::count(todo.begin(), todo.end(), '\n'); };
  // Counts lines and does not wait for the end of the pipe, since the children keep their write
  // ends open until they are told to end.
  while (lineas() < kHijos * kPorHijo && (n = ::read(codigos_tubo[0], buf, sizeof buf)) > 0)
    todo.append(buf, static_cast<size_t>(n));
  ::close(fin_tubo[1]);  // the children may end now
  ::close(codigos_tubo[0]);
  for (pid_t pid : hijos) {
    int estado = 0;
    ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }
  // The multiset keeps repeats: one code claimed twice would still leave 25 entries here but only
  // 24 in distintos.
  std::multiset<std::string> codigos;
  for (const auto& c : plat::Split(todo, '\n'))
    if (!c.empty()) codigos.insert(c);
  for (const auto& f : propios) codigos.insert(f->strCodigo());
  std::set<std::string> distintos(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos.size(), static_cast<size_t>((kHijos + 1) * kPorHijo));
  EXPECT_EQ(distintos.size(), codigos.size());
}

}  // namespace
}  // namespace brindolf
