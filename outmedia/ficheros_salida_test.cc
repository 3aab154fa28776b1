#include "outmedia/ficheros_salida.h"

#include "corte_volumenes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <functional>
#include <condition_variable>
#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/run_lock.h"
#include "platform/run_outputs.h"
#include "platform/scripted_port.h"
#include "platform/temp_registry.h"
#include "platform/terminal_port.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"

namespace delvasto {
namespace {

using plat::BoxAnswer;
using Op = plat::FaultyFileSystem::Op;

// The progress object of the caller: records what the writer shows.
class ProgresoFalso : public pirolan::_clsGestorProgreso {
 public:
  struct Paso {
    int64_t porcentaje;
    std::string en_curso, general;
  };
  std::vector<Paso> pasos;

  void strIdioma(const std::string&) override {}
  void Mostrar() override {}
  void strProcesoEnCurso(const std::string& t) override { en_curso_ = t; }
  void strIconoAplicacion(const std::string&) override {}
  void curProgreso(const plat::Currency& v) override { porcentaje_ = v; }
  plat::Currency curProgreso() override { return porcentaje_; }
  void strTituloProceso(const std::string&) override {}
  void strProcesoGeneral(const std::string& t) override { pasos.push_back({porcentaje_.WholeUnits(), en_curso_, t}); }
  void strMensajeCancelacion(const std::string&) override {}
  // Cancelled from the `cancelar_en`-th question on (0: never).
  bool booCancelado() override { return cancelar_en > 0 && ++preguntas >= cancelar_en; }
  int cancelar_en = 0, preguntas = 0;

 private:
  plat::Currency porcentaje_;
  std::string en_curso_;
};

constexpr const char* kPaso = "Generando fichero";
constexpr const char* kTituloDialogo = "Unidad de destino";
constexpr const char* kLleno = "Disco lleno";
constexpr const char* kNoPreparado = "Unidad no preparada";
constexpr const char* kNoEncontrada = "Ruta no encontrada";
constexpr const char* kBorrados = "Borrados ficheros anteriores";
constexpr const char* kEnEspera = "Otra salida graba ah\xED";
constexpr const char* kOcupada = "Unidad ocupada";

class FicherosSalidaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string m = tmp.Ruta("MENSAJES.TXT");
    plat::WriteWholeFile(m, std::string("300|MEN|  ") + kPaso + "  |Fitxategia\r\n" +
                                "301|MEN|" + kTituloDialogo + "|Helmuga\r\n" + "302|MEN|&Aceptar|&Onartu\r\n" +
                                "303|MEN|&Cancelar|&Utzi\r\n" + "312|MEN|Carpeta|Karpeta\r\n" +
                                "305|MEN|" + kLleno + "|Beteta\r\n" +
                                "306|MEN|" + kNoPreparado + "|Ez prest\r\n" +
                                "307|MEN|" + kNoEncontrada + "|Ez aurkitua\r\n" +
                                "308|MEN|" + kBorrados + "|Ezabatuak\r\n" +
                                "310|MEN|" + kEnEspera + "|Itxaroten\r\n" +
                                "311|MEN|" + kOcupada + "|Hartuta\r\n");
    mensajes.strFicheroMensajes(m);
    ASSERT_TRUE(mensajes.booCargarMensajes());
    destino = tmp.Ruta("destino");
    ASSERT_EQ(::mkdir(destino.c_str(), 0700), 0);
    disco = tmp.Ruta("ZQJdisco");
  }

  std::unique_ptr<clsFicherosSalida> Escritor(std::unique_ptr<_clsSistemaFicheros> sistema = nullptr,
                                              const std::string& idioma = "C") {
    auto e = std::make_unique<clsFicherosSalida>(std::move(sistema));
    e->strFicheroDisco(disco);
    e->strFicheroSalida("RC2003");
    e->strIdioma(idioma);
    e->m_GestorProgreso(&progreso);
    e->m_GestorMensajes(&mensajes);
    return e;
  }

  // A diskette file of `lineas` distinct lines of `largo` characters, the last one `ultima` long.
  void Disco(int64_t lineas, size_t largo = 250, size_t ultima = 0) {
    entrada.clear();
    std::string todo;
    for (int64_t k = 0; k < lineas; ++k) {
      size_t l = (k == lineas - 1 && ultima) ? ultima : largo;
      std::string s = plat::PadLeft(std::to_string(k), 8, '0') + std::string(largo, static_cast<char>('A' + k % 26));
      s.resize(l);
      entrada.push_back(s);
      todo += s + "\r\n";
    }
    plat::WriteWholeFile(disco, todo);
  }

  std::vector<std::string> Ficheros() const {
    auto nombres = CrearSistemaFicherosReal()->Listar(destino);
    std::sort(nombres.begin(), nombres.end());
    return nombres;
  }

  // Lines of the given volumes, in order; each volume's lines end with CR LF.
  std::vector<std::string> Lineas(const std::vector<std::string>& nombres) const {
    std::vector<std::string> todas;
    for (const auto& n : nombres) {
      std::string bytes = plat::ReadWholeFile(plat::JoinPath(destino, n));
      EXPECT_EQ(bytes.substr(bytes.size() >= 2 ? bytes.size() - 2 : 0), "\r\n") << n;
      auto l = plat::ReadLines(plat::JoinPath(destino, n));
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<std::ptrdiff_t>(l.size())) << n;
      todas.insert(todas.end(), l.begin(), l.end());
    }
    return todas;
  }

  static std::vector<std::string> Nombres(int n) {
    if (n == 1) return {"RC2003"};
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("RC2003." + plat::PadLeft(std::to_string(i), 3, '0'));
    return v;
  }

  // The real file system with faults put in the way of the writer's changes; it outlives the writer.
  std::unique_ptr<_clsSistemaFicheros> ConFallos() { return CrearSistemaFicherosReal(fallos); }

  CarpetaTemporal tmp;
  plat::FaultyFileSystem fallos;
  plat::ScriptedPort port;
  plat::ScopedPort scoped{port};
  outside::clsGestorMensajes mensajes;
  ProgresoFalso progreso;
  std::string destino, disco;
  std::vector<std::string> entrada;
};

// Files just under, at and just over each volume boundary, lines of other lengths, and a last line
// shorter than a record.
struct CasoVolumenes {
  int64_t lineas;
  size_t largo, ultima;
  int volumenes;
};

TEST_F(FicherosSalidaTest, CutsVolumesAtTheLimitAndTheirLinesAreTheWholeFile) {
  const CasoVolumenes casos[] = {
      {1, 250, 0, 1},     {5599, 250, 0, 1},  {5600, 250, 0, 1},  {5601, 250, 0, 2},
      {11200, 250, 0, 2}, {11201, 250, 0, 3}, {5601, 250, 10, 2}, {4667, 300, 0, 2},
      {3, 700000, 0, 2},  {2, 1500000, 0, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.lineas) + " lines of " + std::to_string(c.largo));
    Disco(c.lineas, c.largo, c.ultima);
    progreso.pasos.clear();
    port.boxes.clear();
    for (const auto& f : Ficheros()) plat::DeleteRegularFile(plat::JoinPath(destino, f));

    auto e = Escritor();
    int16_t n = -1;
    EXPECT_TRUE(e->booMostrar(n, "  " + destino + " "));
    EXPECT_TRUE(e->BooAceptar());
    EXPECT_EQ(n, c.volumenes);
    EXPECT_EQ(Ficheros(), Nombres(c.volumenes));
    EXPECT_EQ(Lineas(Ficheros()), entrada);
    for (const auto& f : Ficheros()) {
      int64_t caracteres = 0;
      for (const auto& l : plat::ReadLines(plat::JoinPath(destino, f))) caracteres += static_cast<int64_t>(l.size());
      if (plat::ReadLines(plat::JoinPath(destino, f)).size() > 1) {
        EXPECT_LE(caracteres, kMaxCaracteresVolumen) << f;
      }
    }
    EXPECT_FALSE(plat::PathExists(disco));
    const std::vector<int64_t> porcentajes[] = {{}, {100}, {50, 100}, {33, 67, 100}};
    ASSERT_EQ(progreso.pasos.size(), static_cast<size_t>(c.volumenes));
    for (int i = 1; i <= c.volumenes; ++i) {
      const auto& p = progreso.pasos[static_cast<size_t>(i - 1)];
      EXPECT_EQ(p.en_curso, std::string(kPaso) + " " + std::to_string(i) + "/" + std::to_string(c.volumenes));
      EXPECT_EQ(p.general, plat::JoinPath(destino, Nombres(c.volumenes)[static_cast<size_t>(i - 1)]));
      EXPECT_EQ(p.porcentaje, porcentajes[c.volumenes][static_cast<size_t>(i - 1)]);
    }
    // A destination given by the caller asks nothing: one medium prompt between volumes, no more.
    EXPECT_TRUE(port.dialogs.empty());
    EXPECT_EQ(port.boxes.size(), static_cast<size_t>(c.volumenes - 1));
  }
}

// A cut begun ahead is the cut of its file, names its file only while that file is as it was cut,
// and hands on what the cut raised; the writer takes it only for the diskette file it writes out,
// and writes that file's volumes whatever cut it was given.
TEST_F(FicherosSalidaTest, ACutBegunAheadIsTheWritersOnlyForTheFileItWritesOut) {
  const std::string otro = tmp.Ruta("otro");
  plat::WriteWholeFile(otro, "uno\r\n");
  Disco(11201);  // three volumes
  {
    const plat::Fd fd = plat::OpenRegularForReading(disco), mismo = plat::OpenRegularForReading(disco),
                   ajeno = plat::OpenRegularForReading(otro);
    CorteAnticipado corte(fd.get(), disco);
    EXPECT_TRUE(corte.DelFichero(mismo.get()));
    EXPECT_FALSE(corte.DelFichero(ajeno.get()));
    EXPECT_FALSE(corte.Tomado());
    const std::vector<TramoVolumen> tramos = corte.Tomar();
    EXPECT_TRUE(corte.Tomado());
    ASSERT_EQ(tramos.size(), 3u);
    EXPECT_EQ(tramos[0].desde, 0);
    EXPECT_EQ(tramos[2].desde + tramos[2].bytes, static_cast<int64_t>(plat::ReadWholeFile(disco).size()));
    plat::AppendToFile(disco, "tail\r\n");
    EXPECT_FALSE(corte.DelFichero(mismo.get()));  // grown since it was cut
    Disco(11201);
  }
  {
    const plat::Fd solo_escritura(plat::CurrentFileSystem(), ::open(disco.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(solo_escritura.IsOpen());
    CorteAnticipado corte(solo_escritura.get(), disco);
    try {
      corte.Tomar();
      ADD_FAILURE() << "a file that cannot be read was cut";
    } catch (const plat::Failure& f) {
      EXPECT_NE(f.description().find(disco), std::string::npos) << f.description();
    }
  }
  for (const bool del_disco : {true, false}) {
    SCOPED_TRACE(del_disco ? "the diskette file's cut" : "another file's cut");
    Disco(11201);
    for (const auto& f : Ficheros()) plat::DeleteRegularFile(plat::JoinPath(destino, f));
    const plat::Fd fd = plat::OpenRegularForReading(del_disco ? disco : otro);
    auto e = Escritor();
    e->CorteEmpezado(std::make_unique<CorteAnticipado>(fd.get(), del_disco ? disco : otro));
    int16_t n = -1;
    EXPECT_TRUE(e->booMostrar(n, destino));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Ficheros(), Nombres(3));
    EXPECT_EQ(Lineas(Ficheros()), entrada);
  }
}

TEST_F(FicherosSalidaTest, TheDialogAsksForTheDestinationWhenNoneIsGiven) {
  Disco(5601);
  port.destinations.push_back(" " + destino);
  auto e = Escritor();
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n));
  ASSERT_EQ(port.dialogs.size(), 1u);
  EXPECT_EQ(port.dialogs[0].title, kTituloDialogo);
  EXPECT_EQ(port.dialogs[0].prompt, "1.44 MB Diskette 1/2");
  EXPECT_TRUE(e->BooAceptar());
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Lineas(Ficheros()), entrada);
  EXPECT_FALSE(plat::PathExists(disco));
}

TEST_F(FicherosSalidaTest, ACancelledDialogWritesNothingAndStillConsumesTheDisketteFile) {
  Disco(5601);
  auto e = Escritor();  // no destination queued: the dialog answers Cancel
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n));
  EXPECT_EQ(port.dialogs.size(), 1u);
  EXPECT_FALSE(e->BooAceptar());
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(Ficheros().empty());
  EXPECT_TRUE(progreso.pasos.empty());
  EXPECT_FALSE(plat::PathExists(disco));
}

TEST_F(FicherosSalidaTest, AnEmptyChoiceFailsWithoutAMessage) {
  Disco(10);
  port.destinations.push_back(std::string("  "));
  auto e = Escritor();
  int16_t n = 0;
  EXPECT_FALSE(e->booMostrar(n));
  EXPECT_TRUE(e->BooAceptar());
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_TRUE(Ficheros().empty());
  EXPECT_FALSE(plat::PathExists(disco));
}

// Write failures: the message chosen by the system's error, Retry then Cancel.
struct CasoFallo {
  int err;
  std::string texto;
};

TEST_F(FicherosSalidaTest, AFailedWriteOffersRetryAndCancelWithTheMessageOfItsCause) {
  const CasoFallo casos[] = {
      {ENOSPC, kLleno}, {EDQUOT, kLleno}, {EIO, kNoPreparado}, {ENOMEDIUM, kNoPreparado},
      {ENOENT, kNoEncontrada}, {EACCES, plat::SystemErrorText(EACCES)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.err);
    Disco(11201);  // three volumes
    for (const auto& f : Ficheros()) plat::DeleteRegularFile(plat::JoinPath(destino, f));
    port.boxes.clear();
    port.answers = {BoxAnswer::OK, BoxAnswer::Retry, BoxAnswer::Cancel};  // medium prompt, then the failure
    fallos.Fail(Op::Write, 1, c.err, /*and_later=*/true, "/.RC2003.002.tmp");  // every write of volume 2
    auto e = Escritor(ConFallos());
    int16_t n = 0;
    EXPECT_FALSE(e->booMostrar(n, destino));
    EXPECT_FALSE(e->BooAceptar());
    EXPECT_EQ(n, 3);
    ASSERT_EQ(port.boxes.size(), 3u);
    for (size_t b : {1u, 2u}) {
      EXPECT_EQ(port.boxes[b].title, "Generar Ficheros");
      EXPECT_EQ(port.boxes[b].text, c.texto + ": " + destino);
      EXPECT_EQ(port.boxes[b].buttons, plat::BoxButtons::RetryCancel);
      EXPECT_EQ(port.boxes[b].icon, plat::BoxIcon::Critical);
      EXPECT_EQ(port.boxes[b].unattended, BoxAnswer::Cancel);
    }
    // Volume 1 was complete before the failure; nothing of volume 2 is left, under any name.
    EXPECT_EQ(Ficheros(), std::vector<std::string>{"RC2003.001"});
    EXPECT_EQ(Lineas(Ficheros()), std::vector<std::string>(entrada.begin(), entrada.begin() + 5600));
    EXPECT_FALSE(plat::PathExists(disco));
  }
}

TEST_F(FicherosSalidaTest, RetryAfterAFullMediumWritesTheVolumeWholeFromItsFirstLine) {
  Disco(11201);
  // The medium fills inside volume 2; the user frees a little room (the retry fails again at its
  // first bytes), then enough.
  struct PuertoQueLibera : plat::ScriptedPort {
    plat::FaultyFileSystem* fs = nullptr;
    int fallidas = 0;
    plat::BoxAnswer Show(const plat::MessageBox& b) override {
      if (b.buttons == plat::BoxButtons::RetryCancel) fs->FullAfter(++fallidas == 1 ? 100 : -1);
      return ScriptedPort::Show(b);
    }
  } puerto;
  puerto.fs = &fallos;
  puerto.answers = {BoxAnswer::OK, BoxAnswer::Retry, BoxAnswer::Retry};
  plat::ScopedPort s{puerto};
  fallos.FullAfter(5600 * 252 + 5000);
  auto e = Escritor(ConFallos());
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n, destino));
  EXPECT_TRUE(e->BooAceptar());
  ASSERT_EQ(puerto.boxes.size(), 4u);  // two failures, two medium prompts
  EXPECT_EQ(puerto.boxes[1].text, std::string(kLleno) + ": " + destino);
  EXPECT_EQ(puerto.boxes[2].text, std::string(kLleno) + ": " + destino);
  EXPECT_EQ(Ficheros(), Nombres(3));
  EXPECT_EQ(Lineas(Ficheros()), entrada);
  EXPECT_FALSE(plat::PathExists(disco));
}

// The diskette file is cut once, then copied by ranges: a file that shrank since (a medium prompt
// came between) fails the volume instead of writing it short.
TEST_F(FicherosSalidaTest, ADisketteFileThatChangedMeanwhileFailsTheVolume) {
  Disco(11201);
  struct PuertoQueAcorta : plat::ScriptedPort {
    std::string disco;
    plat::BoxAnswer Show(const plat::MessageBox& b) override {
      if (b.buttons == plat::BoxButtons::OKCancel) {
        EXPECT_EQ(::truncate(disco.c_str(), 5600 * 252 + 1000), 0);
      }
      return ScriptedPort::Show(b);
    }
  } puerto;
  puerto.disco = disco;
  plat::ScopedPort s{puerto};
  auto e = Escritor();
  int16_t n = 0;
  EXPECT_FALSE(e->booMostrar(n, destino));
  EXPECT_FALSE(e->BooAceptar());
  ASSERT_EQ(puerto.boxes.size(), 2u);  // the medium prompt, then the failure (unattended: Cancel)
  EXPECT_EQ(puerto.boxes[1].text, "The diskette file changed while it was written out: '" + disco + "'");
  EXPECT_EQ(Ficheros(), std::vector<std::string>{"RC2003.001"});
  EXPECT_FALSE(plat::PathExists(disco));
}

// The diskette file is cut short while the medium question of volume 2 is open, after volume 2 was
// written ahead and flushed: volume 2 then fails as the copy in its turn fails, with the same
// message, for lines ended with CR LF and for lines given their CR LF on the way.
TEST_F(FicherosSalidaTest, ADisketteFileCutShortAfterAVolumeWasWrittenAheadFailsItAsInItsTurn) {
  struct Caso {
    const char* nombre;
    const char* fin;  // the end of every line
  };
  const Caso casos[] = {{"lines ended with CR LF", "\r\n"}, {"lines ended with LF", "\n"}};
  // Volume 2's flush is told to the medium question, which waits for it (bounded) when volumes
  // are written ahead, then cuts the diskette file inside volume 2.
  struct Vigia : plat::FaultyFileSystem {
    std::mutex m;
    std::condition_variable cv;
    int fd2 = -1;
    bool asegurado2 = false;
    int MakeTemp(const std::string& name, int flags) override {
      const int fd = FaultyFileSystem::MakeTemp(name, flags);
      if (name.find("/.RC2003.002.tmp") != std::string::npos) {
        std::lock_guard<std::mutex> l(m);
        fd2 = fd;
      }
      return fd;
    }
    int Fsync(int fd) override {
      const int r = FaultyFileSystem::Fsync(fd);
      std::lock_guard<std::mutex> l(m);
      if (fd == fd2 && fd2 >= 0) {
        asegurado2 = true;
        cv.notify_all();
      }
      return r;
    }
  };
  struct PuertoQueAcorta : plat::ScriptedPort {
    Vigia* fs = nullptr;
    std::string disco;
    off_t largo = 0;
    bool esperado = false;
    plat::BoxAnswer Show(const plat::MessageBox& b) override {
      if (b.buttons == plat::BoxButtons::OKCancel) {
        if (!interactive) {
          std::unique_lock<std::mutex> l(fs->m);
          esperado = fs->cv.wait_for(l, std::chrono::seconds(10), [&] { return fs->asegurado2; });
        }
        EXPECT_EQ(::truncate(disco.c_str(), largo), 0);
      }
      return ScriptedPort::Show(b);
    }
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<std::string> textos[2];
    for (const bool anticipando : {false, true}) {
      for (const auto& f : Ficheros()) plat::DeleteRegularFile(plat::JoinPath(destino, f));
      std::string todo;
      for (int k = 0; k < 5600 * 2 + 1; ++k) todo += plat::PadLeft(std::to_string(k), 250, '0') + c.fin;
      plat::WriteWholeFile(disco, todo);
      const size_t temporales = plat::ListedTempFiles();
      Vigia fs;
      PuertoQueAcorta puerto;
      puerto.interactive = !anticipando;
      puerto.fs = &fs;
      puerto.disco = disco;
      puerto.largo = static_cast<off_t>(5600 * (250 + std::strlen(c.fin)) + 1000);
      plat::ScopedPort s{puerto};
      {
        auto e = Escritor(CrearSistemaFicherosReal(fs));
        int16_t n = 0;
        EXPECT_FALSE(e->booMostrar(n, destino));
        EXPECT_EQ(n, 3);
      }
      if (anticipando) {
        EXPECT_TRUE(puerto.esperado) << "volume 2 was not flushed ahead of its turn";
      }
      for (const auto& b : puerto.boxes) textos[anticipando].push_back(b.text);
      EXPECT_EQ(Ficheros(), std::vector<std::string>{"RC2003.001"});
      EXPECT_EQ(fs.OpenCount(), 0u);
      EXPECT_EQ(plat::ListedTempFiles(), temporales);
    }
    ASSERT_EQ(textos[0].size(), 2u);  // the medium question, then the failure
    EXPECT_EQ(textos[1], textos[0]);
  }
}

// Lines that end with CR or LF alone, or with the end of the file, reach their volume with CR LF;
// the volumes of CR LF lines around them are copied as they are.
TEST_F(FicherosSalidaTest, LinesEndedOtherwiseThanWithCrLfGetCrLfInTheirVolume) {
  std::string todo;
  std::vector<std::string> lineas;
  for (int k = 0; k < 5600 * 3; ++k) {
    lineas.push_back(plat::PadLeft(std::to_string(k), 250, '0'));
    const bool otra = k / 5600 == 1;  // volume 2 only
    todo += lineas.back() + (otra ? (k % 2 ? "\n" : "\r") : "\r\n");
  }
  lineas.push_back("ultima");
  todo += "ultima";
  plat::WriteWholeFile(disco, todo);
  auto e = Escritor();
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n, destino));
  EXPECT_EQ(n, 4);
  std::string volumenes;
  for (const auto& f : Ficheros()) volumenes += plat::ReadWholeFile(plat::JoinPath(destino, f));
  std::string esperado;
  for (const auto& l : lineas) esperado += l + "\r\n";
  EXPECT_EQ(volumenes, esperado);
}

TEST_F(FicherosSalidaTest, UnattendedAFailedWriteIsCancelledAtOnce) {
  Disco(20);
  fallos.Fail(Op::Write, 1, ENOSPC, /*and_later=*/true);
  auto e = Escritor(ConFallos());
  int16_t n = 0;
  EXPECT_FALSE(e->booMostrar(n, destino));
  EXPECT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.given, std::vector<BoxAnswer>{BoxAnswer::Cancel});
  EXPECT_TRUE(Ficheros().empty());
  EXPECT_FALSE(plat::PathExists(disco));
}

TEST_F(FicherosSalidaTest, AFolderThatDoesNotExistGivesThePathMessage) {
  Disco(20);
  auto e = Escritor();
  int16_t n = 0;
  const std::string falta = tmp.Ruta("no/existe");
  EXPECT_FALSE(e->booMostrar(n, falta));
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text, std::string(kNoEncontrada) + ": " + falta);
  EXPECT_FALSE(plat::PathExists(tmp.Ruta("no")));
  EXPECT_FALSE(plat::PathExists(disco));
}

TEST_F(FicherosSalidaTest, ANewMediumIsAskedForBetweenVolumesAndCancelStopsTheOutput) {
  struct Caso {
    std::string idioma, texto;
  };
  for (const Caso& c : {Caso{"C", "Inserte un disco en la unidad "}, Caso{"c", "@"}, Caso{"E", "@"}}) {
    SCOPED_TRACE(c.idioma);
    Disco(11201);
    for (const auto& f : Ficheros()) plat::DeleteRegularFile(plat::JoinPath(destino, f));
    port.boxes.clear();
    port.answers = {BoxAnswer::OK, BoxAnswer::Cancel};
    auto e = Escritor(nullptr, c.idioma);
    int16_t n = 0;
    EXPECT_FALSE(e->booMostrar(n, destino));
    EXPECT_FALSE(e->BooAceptar());
    EXPECT_EQ(n, 3);
    ASSERT_EQ(port.boxes.size(), 2u);
    for (const auto& b : port.boxes) {
      EXPECT_EQ(b.title, "Atenci\xF3n...");
      EXPECT_EQ(b.text, c.texto + destino);
      EXPECT_EQ(b.buttons, plat::BoxButtons::OKCancel);
      EXPECT_EQ(b.unattended, BoxAnswer::OK);
    }
    // Volumes 1 and 2 were on their medium before the second question; volume 3 never started.
    EXPECT_EQ(Ficheros(), (std::vector<std::string>{"RC2003.001", "RC2003.002"}));
    EXPECT_EQ(Lineas(Ficheros()), std::vector<std::string>(entrada.begin(), entrada.begin() + 11200));
    EXPECT_FALSE(plat::PathExists(disco));
  }
}

TEST_F(FicherosSalidaTest, OldVolumesInTheDestinationAreRemovedAndNamed) {
  for (const char* viejo : {"RC2003", "RC2003.001", "RC2003.007", "RC2003.bak", "RC2003.01", "RC20031", "otro.txt"})
    plat::WriteWholeFile(plat::JoinPath(destino, viejo), "viejo\r\n");
  Disco(5601);
  auto e = Escritor();
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n, destino));
  EXPECT_EQ(Ficheros(), (std::vector<std::string>{"RC2003.001", "RC2003.002", "RC2003.01", "RC2003.bak", "RC20031", "otro.txt"}));
  EXPECT_EQ(Lineas({"RC2003.001", "RC2003.002"}), entrada);
  ASSERT_EQ(port.boxes.size(), 2u);  // the removal, then the medium prompt
  EXPECT_EQ(port.boxes[0].icon, plat::BoxIcon::Information);
  EXPECT_EQ(port.boxes[0].text, std::string(kBorrados) + ": " + plat::JoinPath(destino, "RC2003") + ", " +
                                    plat::JoinPath(destino, "RC2003.001") + ", " + plat::JoinPath(destino, "RC2003.007"));
}

TEST_F(FicherosSalidaTest, AnOldVolumeOnTheNextMediumIsRemovedButThisOutputsAreKept) {
  // The same folder stands for the next medium: an old volume 2 appears while the prompt is open.
  Disco(5601);
  struct PuertoQueSiembra : plat::ScriptedPort {
    std::string viejo;
    plat::BoxAnswer Show(const plat::MessageBox& b) override {
      if (b.buttons == plat::BoxButtons::OKCancel) plat::WriteWholeFile(viejo, "viejo\r\n");
      return ScriptedPort::Show(b);
    }
  } puerto;
  puerto.viejo = plat::JoinPath(destino, "RC2003.002");
  plat::ScopedPort s{puerto};
  auto e = Escritor();
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n, destino));
  EXPECT_EQ(Ficheros(), Nombres(2));
  EXPECT_EQ(Lineas(Ficheros()), entrada);
  ASSERT_EQ(puerto.boxes.size(), 2u);
  EXPECT_EQ(puerto.boxes[1].text, std::string(kBorrados) + ": " + puerto.viejo);
}

// A run killed while writing a volume leaves it under its temporary name; the next run that holds
// the destination removes it, and nothing that only looks like one.
TEST_F(FicherosSalidaTest, HalfWrittenVolumesOfKilledRunsAreRemovedAndNothingElse) {
  for (const char* resto : {".RC2003.001.tmpAb3xZ9", ".RC2003.tmp0aZ9Qq"})
    plat::WriteWholeFile(plat::JoinPath(destino, resto), "medio\r\n");
  const std::vector<std::string> ajenos = {".RC2003.001.tmp", ".RC2003.001.tmpAb3xZ", ".RC2003.bak.tmpAb3xZ9",
                                           ".OTRO.tmpAb3xZ9", "notas.tmp"};
  for (const auto& a : ajenos) plat::WriteWholeFile(plat::JoinPath(destino, a), "ajeno\r\n");
  const std::string fuera = tmp.Ruta("fuera");
  plat::WriteWholeFile(fuera, "fuera\r\n");
  const std::string enlace = plat::JoinPath(destino, ".RC2003.002.tmpLnk123");
  ASSERT_EQ(::symlink(fuera.c_str(), enlace.c_str()), 0);
  const std::string carpeta = plat::JoinPath(destino, ".RC2003.003.tmpDir123");
  ASSERT_EQ(::mkdir(carpeta.c_str(), 0700), 0);
  Disco(5601);
  auto e = Escritor();
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n, destino));
  EXPECT_TRUE(e->BooAceptar());
  std::vector<std::string> esperados = ajenos;
  esperados.push_back("RC2003.001");
  esperados.push_back("RC2003.002");
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(Ficheros(), esperados);
  EXPECT_EQ(Lineas(Nombres(2)), entrada);
  for (const auto& a : ajenos) EXPECT_EQ(plat::ReadWholeFile(plat::JoinPath(destino, a)), "ajeno\r\n") << a;
  struct stat st;
  ASSERT_EQ(::lstat(enlace.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(plat::ReadWholeFile(fuera), "fuera\r\n");
  ASSERT_EQ(::lstat(carpeta.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_EQ(port.boxes.size(), 1u) << "only the medium prompt";
  EXPECT_EQ(port.boxes[0].buttons, plat::BoxButtons::OKCancel);
}

// A leftover that cannot be removed is told, and the output goes on.
TEST_F(FicherosSalidaTest, ALeftoverThatCannotBeRemovedIsToldAndTheOutputGoesOn) {
  const std::string resto = plat::JoinPath(destino, ".RC2003.tmpAb3xZ9");
  plat::WriteWholeFile(resto, "medio\r\n");
  fallos.Fail(Op::Unlink, 1, EACCES, /*and_later=*/true, resto);
  Disco(3);
  auto e = Escritor(ConFallos());
  int16_t n = 0;
  EXPECT_TRUE(e->booMostrar(n, destino));
  EXPECT_TRUE(e->BooAceptar());
  EXPECT_EQ(Lineas({"RC2003"}), entrada);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].title, "Generar Ficheros");
  EXPECT_EQ(port.boxes[0].icon, plat::BoxIcon::Exclamation);
  EXPECT_EQ(port.boxes[0].text, "Cannot delete '" + resto + "': " + plat::SystemErrorText(EACCES));
}

// Another run writes the same destination: this output waits for it, never removing its volumes
// while it holds the destination, and writes its own whole once it is free.
TEST_F(FicherosSalidaTest, AnotherRunsOutputIsWaitedForAndItsVolumesAreNotTouched) {
  setenv("VALDRUN_LOCK_WAIT", "1", 1);
  struct PuertoQueLibera : plat::ScriptedPort {
    plat::ExclusiveFile* otra = nullptr;
    plat::BoxAnswer Show(const plat::MessageBox& b) override {
      if (otra && b.text.rfind(kEnEspera, 0) == 0) otra->DeleteAndClose();
      return ScriptedPort::Show(b);
    }
  };
  for (bool libera : {false, true}) {
    SCOPED_TRACE(libera ? "freed while waiting" : "held for the whole wait");
    // Another run's hold: its own open of the lock file, locked.
    plat::ExclusiveFile otra;
    ASSERT_EQ(otra.Open(plat::JoinPath(destino, plat::RunLock::kFileName)), plat::ExclusiveFile::Result::Ok);
    plat::WriteWholeFile(plat::JoinPath(destino, "RC2003"), "de la otra\r\n");
    PuertoQueLibera puerto;
    if (libera) puerto.otra = &otra;
    puerto.answers = {BoxAnswer::OK, BoxAnswer::Cancel};
    plat::ScopedPort s{puerto};
    Disco(3);
    auto e = Escritor();
    int16_t n = 0;
    EXPECT_EQ(e->booMostrar(n, destino), libera);
    EXPECT_EQ(e->BooAceptar(), libera);
    ASSERT_GE(puerto.boxes.size(), 2u);
    EXPECT_EQ(puerto.boxes[0].text, std::string(kEnEspera) + ": " + destino);
    EXPECT_EQ(puerto.boxes[0].icon, plat::BoxIcon::Information);
    if (libera) {
      EXPECT_EQ(Lineas({"RC2003"}), entrada);
      EXPECT_EQ(puerto.boxes[1].text, std::string(kBorrados) + ": " + plat::JoinPath(destino, "RC2003"));
    } else {
      EXPECT_EQ(plat::ReadWholeFile(plat::JoinPath(destino, "RC2003")), "de la otra\r\n");
      EXPECT_EQ(puerto.boxes[1].text, std::string(kOcupada) + ": " + destino);
      EXPECT_EQ(puerto.boxes[1].buttons, plat::BoxButtons::RetryCancel);
    }
    EXPECT_FALSE(plat::PathExists(disco));
    otra.DeleteAndClose();
  }
  unsetenv("VALDRUN_LOCK_WAIT");
  EXPECT_EQ(Ficheros(), std::vector<std::string>{"RC2003"}) << "no lock file is left behind";
}

// Where nobody answers the new-medium question, the volumes after the one being named are written
// ahead. That changes nothing a user sees or finds: with a fault at any step of any volume, the
// writer shows the same boxes and progress, in the same order, and leaves the same files and the
// same outputs to take back, as when a person at the terminal answers and every volume is written
// in its turn.
struct CasoAnticipado {
  const char* paso;
  bool completo;  // whether the output is written whole all the same
  std::function<void(plat::FaultyFileSystem&)> fallo;
  int reintentos = 1;      // failures answered Retry before one is answered Cancel
  int cancelar_disco = 0;  // the volume whose medium question is answered Cancel
  int cancelar_en = 0;     // the progress object says cancelled from this question on
};

// Answers Retry to the first failures, Cancel to the next, OK to the medium questions but one.
struct PuertoDeFallos : plat::ScriptedPort {
  int reintentos = 0, cancelar_disco = 0, disco = 1;
  plat::BoxAnswer Show(const plat::MessageBox& b) override {
    answers.clear();
    if (b.buttons == plat::BoxButtons::RetryCancel) answers.push_back(reintentos-- > 0 ? BoxAnswer::Retry : BoxAnswer::Cancel);
    if (b.buttons == plat::BoxButtons::OKCancel) answers.push_back(++disco == cancelar_disco ? BoxAnswer::Cancel : BoxAnswer::OK);
    return ScriptedPort::Show(b);
  }
};

TEST_F(FicherosSalidaTest, VolumesWrittenAheadFailAsVolumesWrittenInTheirTurn) {
  using FS = plat::FaultyFileSystem;
  const int64_t v = 5600 * 252;  // bytes of a full volume
  const std::string t2 = "/.RC2003.002.tmp", t3 = "/.RC2003.003.tmp", t4 = "/.RC2003.004.tmp";
  const CasoAnticipado casos[] = {
      {"nothing fails", true, [](FS&) {}},
      {"creating volume 1", false, [](FS& f) { f.Fail(Op::MakeTemp, 1, ENOENT, true, "/.RC2003.001.tmp"); }},
      {"creating volume 2", false, [&](FS& f) { f.Fail(Op::MakeTemp, 1, EACCES, true, t2); }},
      {"creating volume 3 once", true, [&](FS& f) { f.Fail(Op::MakeTemp, 1, EIO, false, t3); }},
      {"every write of volume 3: the device is gone", false, [&](FS& f) { f.Fail(Op::Write, 1, EIO, true, t3); }},
      {"one write of volume 2", true, [&](FS& f) { f.Fail(Op::Write, 1, ENOMEDIUM, false, t2); }},
      {"room refused to volume 2", false, [&](FS& f) { f.Fail(Op::Write, 1, ENOSPC, true, t2); }},
      {"a medium full inside volume 3", false, [&](FS& f) { f.FullAfter(2 * v + 7000); }},
      {"a medium full inside volume 3, retried twice", false, [&](FS& f) { f.FullAfter(2 * v + 7000); }, 2},
      {"a medium full at the end of volume 2", false, [&](FS& f) { f.FullAfter(2 * v); }},
      {"the mode of volume 2", false, [&](FS& f) { f.Fail(Op::Chmod, 1, EIO, true, t2); }},
      {"flushing volume 2", false, [&](FS& f) { f.Fail(Op::Fsync, 1, EIO, true, t2); }},
      {"flushing volume 4 once", true, [&](FS& f) { f.Fail(Op::Fsync, 1, EIO, false, t4); }},
      {"flushing volume 3, no room", false, [&](FS& f) { f.Fail(Op::Fsync, 1, ENOSPC, true, t3); }},
      {"closing volume 2", false, [&](FS& f) { f.Fail(Op::Close, 1, EIO, true, t2); }},
      {"naming volume 2", false, [](FS& f) { f.Fail(Op::Rename, 1, EACCES, true, "/RC2003.002"); }},
      {"naming volume 3 once, no room", true, [](FS& f) { f.Fail(Op::Rename, 1, ENOSPC, false, "/RC2003.003"); }},
      {"flushing the folder after volume 2", false, [&](FS& f) { f.Fail(Op::Fsync, 2, EIO, true, destino, true); }},
      {"flushing the folder after volume 1 once", true, [&](FS& f) { f.Fail(Op::Fsync, 1, ENODEV, false, destino, true); }},
      {"every call from volume 2 on: the device is gone", false,
       [&](FS& f) {
         f.Fail(Op::MakeTemp, 2, ENODEV, true);
         f.Fail(Op::Write, 3, EIO, true);
       }},
      {"the medium question of volume 3 cancelled", false, [](FS&) {}, 1, 3},
      {"the run cancelled before volume 3", false, [](FS&) {}, 1, 0, 3},
  };
  struct Vista {
    bool ok = false, aceptado = false;
    std::vector<std::string> cajas, pasos, ficheros, devueltos;
    std::vector<BoxAnswer> respuestas;
    std::string bytes;
  };
  auto salida = [&](const CasoAnticipado& c, bool anticipando) {
    for (const auto& f : Ficheros()) plat::DeleteRegularFile(plat::JoinPath(destino, f));
    Disco(5600 * 3 + 1);  // four volumes, the last of one line
    plat::ForgetRunOutputs();
    const size_t temporales = plat::ListedTempFiles();
    PuertoDeFallos puerto;
    puerto.interactive = !anticipando;  // a person may change the medium: each volume in its turn
    puerto.reintentos = c.reintentos;
    puerto.cancelar_disco = c.cancelar_disco;
    plat::ScopedPort s{puerto};
    progreso.pasos.clear();
    progreso.preguntas = 0;
    progreso.cancelar_en = c.cancelar_en;
    plat::FaultyFileSystem fs;
    c.fallo(fs);
    Vista vista;
    {
      auto e = Escritor(CrearSistemaFicherosReal(fs));
      int16_t n = 0;
      vista.ok = e->booMostrar(n, destino);
      vista.aceptado = e->BooAceptar();
      EXPECT_EQ(n, 4);
    }
    for (const auto& b : puerto.boxes)
      vista.cajas.push_back(b.title + "|" + b.text + "|" + std::to_string(static_cast<int>(b.buttons)));
    vista.respuestas = puerto.given;
    for (const auto& p : progreso.pasos) vista.pasos.push_back(std::to_string(p.porcentaje) + " " + p.en_curso + " " + p.general);
    vista.ficheros = Ficheros();
    for (const auto& f : vista.ficheros) vista.bytes += f + ":" + plat::ReadWholeFile(plat::JoinPath(destino, f));
    vista.devueltos = plat::TakeBackRunOutputs();
    EXPECT_EQ(fs.OpenCount(), 0u);
    EXPECT_EQ(plat::ListedTempFiles(), temporales);
    EXPECT_FALSE(plat::PathExists(disco));
    return vista;
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.paso);
    const Vista en_su_turno = salida(c, false);
    const Vista anticipados = salida(c, true);
    EXPECT_EQ(anticipados.ok, en_su_turno.ok);
    EXPECT_EQ(anticipados.aceptado, en_su_turno.aceptado);
    EXPECT_EQ(anticipados.cajas, en_su_turno.cajas);
    EXPECT_EQ(anticipados.respuestas, en_su_turno.respuestas);
    EXPECT_EQ(anticipados.pasos, en_su_turno.pasos);
    EXPECT_EQ(anticipados.ficheros, en_su_turno.ficheros);
    EXPECT_TRUE(anticipados.bytes == en_su_turno.bytes);
    EXPECT_EQ(anticipados.devueltos, en_su_turno.devueltos);
    // Each fault is met as the case means it, and nothing is left under a temporary name.
    EXPECT_EQ(en_su_turno.ok, c.completo);
    for (const auto& f : anticipados.ficheros) EXPECT_NE(f[0], '.') << f;
  }
}

// Volume 2 fails to take its name while volume 3 is being written ahead: the failure is shown
// before anything of volume 3, and nothing of volumes 3 and 4 is left.
TEST_F(FicherosSalidaTest, AVolumeThatFailsWhileTheNextIsWrittenLeavesNothingOfTheNext) {
  // Volume 3's first write waits until volume 2's rename was tried; that rename waits until
  // volume 3's writing has begun (bounded, so a writer that does not write ahead fails the check).
  struct Cita : plat::FaultyFileSystem {
    std::mutex m;
    std::condition_variable cv;
    int fd3 = -1;
    bool escribiendo3 = false, renombrado2 = false, a_la_vez = false;
    int MakeTemp(const std::string& name, int flags) override {
      const int fd = FaultyFileSystem::MakeTemp(name, flags);
      if (name.find("/.RC2003.003.tmp") != std::string::npos) {
        std::lock_guard<std::mutex> l(m);
        fd3 = fd;
      }
      return fd;
    }
    ssize_t Write(int fd, const void* bytes, size_t size) override {
      {
        std::unique_lock<std::mutex> l(m);
        if (fd == fd3 && fd3 >= 0 && !escribiendo3) {
          escribiendo3 = true;
          cv.notify_all();
          cv.wait_for(l, std::chrono::seconds(10), [&] { return renombrado2; });
        }
      }
      return FaultyFileSystem::Write(fd, bytes, size);
    }
    int Rename(const std::string& from, const std::string& to) override {
      if (to.find("/RC2003.002") != std::string::npos) {
        std::unique_lock<std::mutex> l(m);
        a_la_vez = cv.wait_for(l, std::chrono::seconds(10), [&] { return escribiendo3; });
      }
      const int r = FaultyFileSystem::Rename(from, to);
      if (to.find("/RC2003.002") != std::string::npos) {
        std::lock_guard<std::mutex> l(m);
        renombrado2 = true;
        cv.notify_all();
      }
      return r;
    }
  } fs;
  fs.Fail(Op::Rename, 1, EACCES, true, "/RC2003.002");
  Disco(5600 * 3 + 1);
  const size_t temporales = plat::ListedTempFiles();
  {
    auto e = Escritor(CrearSistemaFicherosReal(fs));
    int16_t n = 0;
    EXPECT_FALSE(e->booMostrar(n, destino));
  }
  EXPECT_TRUE(fs.a_la_vez) << "volume 3 was not being written when volume 2 failed";
  ASSERT_EQ(port.boxes.size(), 2u);  // the medium question of volume 2, then its failure
  EXPECT_EQ(port.boxes[1].text, plat::SystemErrorText(EACCES) + ": " + destino);
  ASSERT_EQ(progreso.pasos.size(), 2u);
  EXPECT_EQ(progreso.pasos[1].en_curso, std::string(kPaso) + " 2/4");
  EXPECT_EQ(Ficheros(), std::vector<std::string>{"RC2003.001"});
  EXPECT_EQ(fs.OpenCount(), 0u);
  EXPECT_EQ(plat::ListedTempFiles(), temporales);
}

// An old volume 2 appears while the medium question of volume 2 is open, after volume 2 began
// ahead and saw it (a file of another mode): it is removed, and volume 2 is then written in its
// turn, a new file, as if nothing had been written ahead.
TEST_F(FicherosSalidaTest, AnOldVolumeThatAppearsAfterTheVolumesAheadBeganIsRemovedAndTheyAreWrittenAgain) {
  const std::string viejo = plat::JoinPath(destino, "RC2003.002");
  // Volume 2's look at its name waits (bounded) until the old volume is there.
  struct Siembra : plat::FaultyFileSystem {
    std::mutex m;
    std::condition_variable cv;
    std::string viejo;
    bool sembrado = false, visto = false;
    int Lstat(const std::string& path, struct stat* st) override {
      if (path == viejo) {
        std::unique_lock<std::mutex> l(m);
        if (!sembrado) visto = cv.wait_for(l, std::chrono::seconds(10), [&] { return sembrado; });
      }
      return FaultyFileSystem::Lstat(path, st);
    }
  } fs;
  fs.viejo = viejo;
  struct PuertoQueSiembra : plat::ScriptedPort {
    Siembra* fs = nullptr;
    plat::BoxAnswer Show(const plat::MessageBox& b) override {
      if (b.buttons == plat::BoxButtons::OKCancel) {
        plat::WriteWholeFile(fs->viejo, "viejo\r\n");
        EXPECT_EQ(::chmod(fs->viejo.c_str(), 0600), 0);
        std::lock_guard<std::mutex> l(fs->m);
        fs->sembrado = true;
        fs->cv.notify_all();
      }
      return ScriptedPort::Show(b);
    }
  } puerto;
  puerto.fs = &fs;
  plat::ScopedPort s{puerto};
  Disco(5601);
  {
    auto e = Escritor(CrearSistemaFicherosReal(fs));
    int16_t n = 0;
    EXPECT_TRUE(e->booMostrar(n, destino));
  }
  EXPECT_TRUE(fs.visto) << "volume 2 did not begin before its turn";
  ASSERT_EQ(puerto.boxes.size(), 2u);
  EXPECT_EQ(puerto.boxes[1].text, std::string(kBorrados) + ": " + viejo);
  EXPECT_EQ(Ficheros(), Nombres(2));
  EXPECT_EQ(Lineas(Ficheros()), entrada);
  struct stat st;
  ASSERT_EQ(::stat(viejo.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, plat::NewFileMode()) << "volume 2 took the mode of the removed file";
}

TEST_F(FicherosSalidaTest, AMissingDisketteFileFailsBeforeAnyQuestion) {
  auto e = Escritor();
  int16_t n = 5;
  EXPECT_FALSE(e->booMostrar(n));
  EXPECT_EQ(n, 0);
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].title, "Cargar Par\xE1metros");
  EXPECT_TRUE(port.dialogs.empty());
  EXPECT_FALSE(e->BooAceptar());
}

TEST_F(FicherosSalidaTest, AnEmptyDisketteFileMakesNoVolume) {
  plat::WriteWholeFile(disco, "");
  auto e = Escritor();
  int16_t n = 5;
  EXPECT_TRUE(e->booMostrar(n, destino));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Ficheros().empty());
  EXPECT_FALSE(plat::PathExists(disco));
}

TEST_F(FicherosSalidaTest, ABaseNameThatIsNotAPlainFileNameIsRefused) {
  for (const char* base : {"", "..", "../RC2003", "sub/RC2003"}) {
    SCOPED_TRACE(base);
    Disco(3);
    port.boxes.clear();
    auto e = Escritor();
    e->strFicheroSalida(base);
    int16_t n = 0;
    EXPECT_FALSE(e->booMostrar(n, destino));
    EXPECT_EQ(port.boxes.size(), 1u);
    EXPECT_TRUE(Ficheros().empty());
    EXPECT_FALSE(plat::PathExists(disco));
  }
}

// On a terminal the destination dialog speaks the run's language: its title, entry line and two
// answers are the texts of the program's messages file, and the answers work by their captions.
TEST(FicherosSalidaOnATerminal, TheDialogsTextsAndAnswersComeFromTheMessagesFile) {
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr);
  outside::clsGestorMensajes mensajes;
  mensajes.strFicheroMensajes(std::string(fuente) + "/_PRN/MENSAJES.TXT");
  ASSERT_TRUE(mensajes.booCargarMensajes());
  struct Caso {
    const char* idioma;
    const char* respuesta;  // to the two answers
    bool aceptado;
  };
  for (const Caso& c : {Caso{"C", "", true}, Caso{"C", "c", false}, Caso{"E", "x\nO", true}, Caso{"E", "utzi", false}}) {
    SCOPED_TRACE(std::string(c.idioma) + " answering '" + c.respuesta + "'");
    CarpetaTemporal tmp;
    const std::string destino = tmp.Ruta("destino"), disco = tmp.Ruta("ZQJdisco");
    ASSERT_EQ(::mkdir(destino.c_str(), 0700), 0);
    plat::WriteWholeFile(disco, std::string(250, 'A') + "\r\n");
    std::istringstream entrada(destino + "\n" + c.respuesta + "\n");
    char* texto = nullptr;
    size_t largo = 0;
    std::FILE* salida = ::open_memstream(&texto, &largo);
    ASSERT_NE(salida, nullptr);
    plat::TerminalPort terminal(entrada, salida, true, false);
    plat::ScopedPort puerto(terminal);
    clsFicherosSalida e(nullptr);
    e.strFicheroDisco(disco);
    e.strFicheroSalida("RC2003");
    e.strIdioma(c.idioma);
    e.m_GestorMensajes(&mensajes);
    ProgresoFalso progreso;
    e.m_GestorProgreso(&progreso);
    int16_t n = 0;
    EXPECT_TRUE(e.booMostrar(n));
    std::fclose(salida);
    const std::string mostrado(texto, largo);
    std::free(texto);
    EXPECT_EQ(e.BooAceptar(), c.aceptado);
    EXPECT_EQ(plat::PathExists(destino + "/RC2003"), c.aceptado);
    for (const char* codigo : {"301", "312", "302", "303"}) {
      std::string t = plat::Trim(mensajes.strMensaje(codigo, "MEN", c.idioma));
      ASSERT_FALSE(t.empty() || t[0] == '[') << codigo;
      t.erase(std::remove(t.begin(), t.end(), '&'), t.end());
      EXPECT_NE(mostrado.find(plat::ToUtf8(t)), std::string::npos) << codigo << " in: " << mostrado;
    }
    EXPECT_EQ(mostrado.find("folder"), std::string::npos) << mostrado;
  }
}

TEST(FicherosSalidaNames, VolumeNamesAndTheirFamily) {
  EXPECT_EQ(clsFicherosSalida::NombreVolumen("RC2003", 1, 1), "RC2003");
  EXPECT_EQ(clsFicherosSalida::NombreVolumen("RC2003", 1, 2), "RC2003.001");
  EXPECT_EQ(clsFicherosSalida::NombreVolumen("RC2003", 12, 12), "RC2003.012");
  EXPECT_EQ(clsFicherosSalida::NombreVolumen("RC2003", 1000, 1000), "RC2003.1000");
  const std::pair<const char*, bool> casos[] = {
      {"RC2003", true},      {"RC2003.001", true},  {"RC2003.1000", true}, {"RC2003.01", false},
      {"RC2003.", false},    {"RC2003.00a", false}, {"rc2003", false},     {"RC20031", false},
      {"XRC2003.001", false}, {"RC2003.001.tmp", false},
  };
  for (const auto& [nombre, si] : casos) EXPECT_EQ(clsFicherosSalida::EsVolumenDe(nombre, "RC2003"), si) << nombre;
}

TEST(FicherosSalidaCreation, TheCreationFunctionGivesAnEmptyWriter) {
  auto e = CrearFicherosSalida();
  EXPECT_EQ(e->strFicheroDisco(), "");
  EXPECT_EQ(e->intFicheroDisco(), 0);
  EXPECT_FALSE(e->BooAceptar());
  EXPECT_EQ(e->m_GestorProgreso(), nullptr);
  EXPECT_EQ(e->m_GestorMensajes(), nullptr);
}

}  // namespace
}  // namespace delvasto
