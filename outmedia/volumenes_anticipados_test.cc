#include "volumenes_anticipados.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "tests/support/memoria_escasa.h"

namespace delvasto {
namespace {

// A volume that tells what became of it.
struct Registro {
  std::mutex m;
  std::vector<std::string> sucesos;  // "lleno i", "escrito i", "asegurado i", "quitado i", in order
  std::atomic<int> vivos{0};
  void Anotar(const std::string& s) {
    std::lock_guard<std::mutex> l(m);
    sucesos.push_back(s);
  }
};

class VolumenFalso : public _clsVolumen {
 public:
  VolumenFalso(Registro& r, int64_t i, bool falla_al_asegurar) : r_(r), i_(i), falla_(falla_al_asegurar) { ++r_.vivos; }
  ~VolumenFalso() override {
    if (!confirmado_) r_.Anotar("quitado " + std::to_string(i_));
    --r_.vivos;
  }
  void Escribir(std::string_view) override {}
  int64_t Copiar(int, const std::string&, int64_t, int64_t) override { return 0; }
  void Asegurar() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the disk
    if (falla_) plat::Raise(plat::kErrIo, "flush " + std::to_string(i_));
    r_.Anotar("asegurado " + std::to_string(i_));
  }
  void Confirmar() override { confirmado_ = true; }

 private:
  Registro& r_;
  int64_t i_;
  bool falla_, confirmado_ = false;
};

// Volume `falla_llenando` fails while it is written, `falla_asegurando` while it is flushed.
clsVolumenesAnticipados::Llenar Llenador(Registro& r, int64_t falla_llenando = 0, int64_t falla_asegurando = 0) {
  return [&r, falla_llenando, falla_asegurando](int64_t i) -> std::unique_ptr<_clsVolumen> {
    r.Anotar("lleno " + std::to_string(i));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (i == falla_llenando) plat::Raise(plat::kErrIo, "write " + std::to_string(i));
    auto v = std::make_unique<VolumenFalso>(r, i, i == falla_asegurando);
    r.Anotar("escrito " + std::to_string(i));
    return v;
  };
}

size_t Posicion(const std::vector<std::string>& v, const std::string& s) {
  for (size_t k = 0; k < v.size(); ++k)
    if (v[k] == s) return k;
  return v.size();
}

TEST(VolumenesAnticipados, VolumesAreWrittenOneAfterAnotherAndTakenFlushedInOrder) {
  Registro r;
  {
    clsVolumenesAnticipados a(Llenador(r), 1, 8);
    for (int64_t i = 1; i <= 8; ++i) {
      auto v = a.Tomar(i);
      ASSERT_NE(v, nullptr);
      v->Confirmar();
      std::lock_guard<std::mutex> l(r.m);
      EXPECT_LT(Posicion(r.sucesos, "asegurado " + std::to_string(i)), r.sucesos.size()) << "taken before its flush";
    }
  }
  // A volume's writing begins only once the one before is written whole; the flushes overlap.
  std::vector<std::string> escritura;
  for (const auto& s : r.sucesos)
    if (s.rfind("lleno", 0) == 0 || s.rfind("escrito", 0) == 0) escritura.push_back(s);
  std::vector<std::string> esperada;
  for (int i = 1; i <= 8; ++i) {
    esperada.push_back("lleno " + std::to_string(i));
    esperada.push_back("escrito " + std::to_string(i));
  }
  EXPECT_EQ(escritura, esperada);
  EXPECT_EQ(r.vivos, 0);
  EXPECT_EQ(Posicion(r.sucesos, "quitado 1"), r.sucesos.size());
}

// A failure is raised when its volume is taken; no volume after it begins, and whatever was
// written ahead and not taken is removed when the volumes ahead go.
TEST(VolumenesAnticipados, AFailureStopsTheVolumesAfterItAndWhatWasNotTakenIsRemoved) {
  struct Caso {
    int64_t llenando, asegurando;
    std::string texto;
  };
  for (const Caso& c : {Caso{3, 0, "write 3"}, Caso{0, 3, "flush 3"}}) {
    SCOPED_TRACE(c.texto);
    Registro r;
    {
      clsVolumenesAnticipados a(Llenador(r, c.llenando, c.asegurando), 1, 20);
      a.Tomar(1)->Confirmar();
      a.Tomar(2)->Confirmar();
      try {
        a.Tomar(3);
        ADD_FAILURE() << "no failure";
      } catch (const plat::Failure& f) {
        EXPECT_EQ(f.description(), c.texto);
      }
    }
    EXPECT_EQ(r.vivos, 0);
    // After a failed write no volume begins; after a failed flush, at most those already under way.
    for (int64_t i = c.llenando ? 4 : 4 + clsVolumenesAnticipados::kEnCurso; i <= 20; ++i)
      EXPECT_EQ(Posicion(r.sucesos, "lleno " + std::to_string(i)), r.sucesos.size()) << i;
    for (const auto& s : r.sucesos)
      if (s.rfind("escrito ", 0) == 0 && s != "escrito 1" && s != "escrito 2") {
        EXPECT_LT(Posicion(r.sucesos, "quitado " + s.substr(8)), r.sucesos.size()) << s;
      }
  }
}

TEST(VolumenesAnticipados, VolumesNotTakenAreRemovedWhenTheWriterStops) {
  Registro r;
  {
    clsVolumenesAnticipados a(Llenador(r), 1, 10);
    a.Tomar(1)->Confirmar();
  }
  EXPECT_EQ(r.vivos, 0);
  for (const auto& s : r.sucesos)
    if (s.rfind("escrito ", 0) == 0 && s != "escrito 1") {
      EXPECT_LT(Posicion(r.sucesos, "quitado " + s.substr(8)), r.sucesos.size()) << s;
    }
  EXPECT_EQ(Posicion(r.sucesos, "lleno " + std::to_string(2 + clsVolumenesAnticipados::kEnCurso)), r.sucesos.size())
      << "more volumes under way than allowed";
}

// Memory that runs out at any allocation of the taking thread, while the writing threads start
// among them, never ends the program: the volumes ahead either raise std::bad_alloc (as any
// allocation that fails) and leave no volume behind, or give every volume in order.
TEST(VolumenesAnticipados, MemoryThatRunsOutWhileTheThreadsStartRaisesOrLeavesFewerThreads) {
  bool alcanzada = true;
  for (long n = 1; alcanzada && n < 1000; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    Registro r;
    int64_t tomados = 0;
    bool fallo = false;
    prueba::FallarAsignacion(n);
    try {
      clsVolumenesAnticipados a(Llenador(r), 1, 4);
      for (int64_t i = 1; i <= 4; ++i) {
        auto v = a.Tomar(i);
        if (v == nullptr) break;
        v->Confirmar();
        ++tomados;
      }
    } catch (const std::bad_alloc&) {
      fallo = true;
    }
    alcanzada = prueba::AsignacionFallada();
    prueba::FallarAsignacion(0);
    EXPECT_EQ(r.vivos, 0);
    if (fallo) EXPECT_TRUE(alcanzada) << "raised with no allocation failed";
    else EXPECT_EQ(tomados, 4);
  }
  EXPECT_FALSE(alcanzada) << "no allocation was let through";
}

}  // namespace
}  // namespace delvasto
