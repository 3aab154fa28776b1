#include "corte_volumenes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cancel_signals.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace delvasto {
namespace {

// The cut, fed one line at a time.
class Corte {
 public:
  explicit Corte(int64_t max) : max_(max) {}
  // A line of `largo` characters whose end takes `fin` bytes (0: the file ends it).
  void Linea(int64_t largo, int fin) {
    if (tramos_.empty() || (caracteres_ > 0 && caracteres_ + largo > max_)) {
      tramos_.push_back({0, inicio_, 0, true});
      caracteres_ = 0;
    }
    TramoVolumen& t = tramos_.back();
    ++t.lineas;
    caracteres_ += largo;
    inicio_ += largo + fin;
    t.bytes = inicio_ - t.desde;
    t.exacto = t.exacto && fin == 2;
  }
  std::vector<TramoVolumen> tramos() && { return std::move(tramos_); }

 private:
  int64_t max_;
  int64_t inicio_ = 0;  // where the next line begins
  int64_t caracteres_ = 0;
  std::vector<TramoVolumen> tramos_;
};

[[noreturn]] void FalloLectura(const std::string& nombre, int err) {
  plat::Raise(plat::kErrIo, "Cannot read '" + nombre + "': " + plat::SystemErrorText(err));
}

constexpr int64_t kSinLimite = -1;

// Hands the lines of the file from byte `desde` on to `linea(largo, fin)` (`fin` the bytes of the
// line's end, 0 when the file ends it), read into `buf`. With a `limite`, stops after the line whose
// LF lies at byte `limite` or later; without one, or when no such LF comes, goes on to the file's end.
template <typename Linea>
void RecorrerLineas(int fd, const std::string& nombre, int64_t desde, int64_t limite, std::vector<char>& buf,
                    Linea&& linea) {
  auto hasta_aqui = [&](int64_t lf) { return limite != kSinLimite && lf >= limite; };
  int64_t leidos = desde;    // where the next read begins
  int64_t inicio = desde;    // where the current line begins
  bool cr_al_final = false;  // the last piece ended with the CR that ends a line of `largo_cr`
  int64_t largo_cr = 0;
  while (true) {
    const ssize_t n = plat::ReadAllAt(fd, buf.data(), buf.size(), static_cast<off_t>(leidos));
    if (n < 0) FalloLectura(nombre, errno);
    const char* const base = buf.data();
    const char* p = base;
    const char* const fin = base + n;
    const int64_t origen = leidos;  // the file's byte at `base`
    leidos += n;
    if (cr_al_final) {
      if (n == 0) break;
      const bool lf = *p == '\n';
      linea(largo_cr, lf ? 2 : 1);
      inicio += largo_cr + (lf ? 2 : 1);
      cr_al_final = false;
      if (lf) {
        ++p;
        if (hasta_aqui(origen)) return;
      }
    }
    if (n == 0) break;
    // The next CR and the next LF of the piece, each looked for again only once passed.
    const char* cr = nullptr;
    const char* lf = nullptr;
    while (p < fin) {
      if (!cr || cr < p) cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(fin - p)));
      if (!lf || lf < p) lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(fin - p)));
      if (!cr) cr = fin;
      if (!lf) lf = fin;
      const char* e = cr < lf ? cr : lf;
      if (e == fin) break;  // the line goes on in the next piece
      const int64_t en = origen + (e - base);  // the end's first byte in the file
      const int64_t largo = en - inicio;
      if (*e == '\n') {
        linea(largo, 1);
        inicio = en + 1;
        p = e + 1;
        if (hasta_aqui(en)) return;
      } else if (e + 1 < fin) {
        const bool crlf = e[1] == '\n';
        linea(largo, crlf ? 2 : 1);
        inicio = en + (crlf ? 2 : 1);
        p = e + (crlf ? 2 : 1);
        if (crlf && hasta_aqui(en + 1)) return;
      } else {
        cr_al_final = true;  // whether a LF follows is in the next piece
        largo_cr = largo;
        p = fin;
      }
    }
  }
  if (cr_al_final) {
    linea(largo_cr, 1);
    inicio += largo_cr + 1;
  }
  if (leidos > inicio) linea(leidos - inicio, 0);  // a last line without its end
}

// The byte after the first LF at byte `desde` or later; kSinLimite when none comes before the end.
int64_t TrasPrimerLF(int fd, const std::string& nombre, int64_t desde, std::vector<char>& buf) {
  for (int64_t at = desde;;) {
    const ssize_t n = plat::ReadAllAt(fd, buf.data(), buf.size(), static_cast<off_t>(at));
    if (n < 0) FalloLectura(nombre, errno);
    if (n == 0) return kSinLimite;
    if (const void* lf = std::memchr(buf.data(), '\n', static_cast<size_t>(n)))
      return at + (static_cast<const char*>(lf) - buf.data()) + 1;
    at += n;
  }
}

// The lines of a file's pieces, found by worker threads a few pieces ahead of the thread that takes
// them, in order. Piece i holds the lines that begin after the first LF at byte i * trozo - 1 or
// later, up to the first LF at (i + 1) * trozo - 1 or later, that LF's line included: every piece
// but the one that reaches the end ends with a whole line, so a piece's lines are read as the whole
// file's would be.
class Trozos {
 public:
  Trozos(int fd, const std::string& nombre, int64_t trozo, int64_t piezas, size_t bloque, int hilos)
      : fd_(fd), nombre_(nombre), trozo_(trozo), piezas_(piezas), bloque_(bloque),
        huecos_(static_cast<size_t>(2 * hilos)) {
    // Fewer threads where they cannot be started; none at all: the caller reads the file itself.
    plat::StartWorkers(hilos_, static_cast<size_t>(hilos), [this] { Trabajar(); });
  }
  ~Trozos() {
    {
      std::lock_guard<std::mutex> l(m_);
      parar_ = true;
    }
    cambio_.notify_all();
    for (std::thread& t : hilos_) t.join();
  }
  Trozos(const Trozos&) = delete;
  Trozos& operator=(const Trozos&) = delete;

  bool Empezados() const { return !hilos_.empty(); }

  // The lines of piece i (the pieces are taken in order, each once), each as largo * 4 + fin, into
  // `lineas`; raises what reading the piece raised.
  void Tomar(int64_t i, std::vector<int64_t>& lineas) {
    std::exception_ptr fallo;
    {
      std::unique_lock<std::mutex> l(m_);
      Hueco& h = huecos_[static_cast<size_t>(i) % huecos_.size()];
      cambio_.wait(l, [&] { return h.listo; });
      h.listo = false;
      lineas.swap(h.lineas);
      fallo = std::move(h.fallo);
      h.fallo = nullptr;
      tomados_ = i + 1;
    }
    cambio_.notify_all();
    if (fallo) std::rethrow_exception(fallo);
  }

 private:
  struct Hueco {
    bool listo = false;
    std::vector<int64_t> lineas;
    std::exception_ptr fallo;
  };

  void Leer(int64_t i, std::vector<char>& buf, std::vector<int64_t>& lineas) const {
    const int64_t desde = i == 0 ? 0 : TrasPrimerLF(fd_, nombre_, i * trozo_ - 1, buf);
    const int64_t limite = i + 1 == piezas_ ? kSinLimite : (i + 1) * trozo_ - 1;
    // No line begins in the piece: the one before goes on past it.
    if (desde == kSinLimite || (limite != kSinLimite && desde > limite)) return;
    RecorrerLineas(fd_, nombre_, desde, limite, buf,
                   [&](int64_t largo, int fin) { lineas.push_back(largo * 4 + fin); });
  }

  void Trabajar() {
    std::vector<char> buf(bloque_);
    std::vector<int64_t> lineas;
    std::unique_lock<std::mutex> l(m_);
    while (true) {
      cambio_.wait(l, [&] {
        return parar_ || siguiente_ >= piezas_ || siguiente_ < tomados_ + static_cast<int64_t>(huecos_.size());
      });
      if (parar_ || siguiente_ >= piezas_) return;
      const int64_t i = siguiente_++;
      l.unlock();
      lineas.clear();
      std::exception_ptr fallo;
      try {
        Leer(i, buf, lineas);
      } catch (...) {
        fallo = std::current_exception();
      }
      l.lock();
      Hueco& h = huecos_[static_cast<size_t>(i) % huecos_.size()];
      h.lineas.swap(lineas);
      h.fallo = fallo;
      h.listo = true;
      cambio_.notify_all();
    }
  }

  const int fd_;
  const std::string& nombre_;
  const int64_t trozo_;
  const int64_t piezas_;
  const size_t bloque_;
  std::mutex m_;
  std::condition_variable cambio_;
  int64_t siguiente_ = 0;  // the next piece a worker takes up
  int64_t tomados_ = 0;    // pieces taken
  bool parar_ = false;
  std::vector<Hueco> huecos_;  // piece i's lines in huecos_[i % size] until taken
  std::vector<std::thread> hilos_;
};

}  // namespace

std::vector<TramoVolumen> CortarVolumenes(int fd, const std::string& nombre, int64_t max_caracteres,
                                          const RepartoCorte& reparto) {
  Corte corte(max_caracteres);
  const int64_t trozo = std::max<int64_t>(reparto.trozo, 1);
  const size_t bloque = std::max<size_t>(reparto.bloque, 1);
  struct stat st;
  const int64_t piezas = ::fstat(fd, &st) == 0 && st.st_size > 0 ? (st.st_size - 1) / trozo + 1 : 0;
  // One piece a thread at most; otherwise as many threads whatever the file's size, so that the
  // memory of the cut (a read buffer and the line ends of a few pieces a thread) does not grow with
  // the file (four threads cut a file of a few megabytes a little faster, by a tenth of a millisecond).
  const int64_t hilos = std::min<int64_t>(reparto.hilos, piezas);
  if (hilos > 0 && piezas >= 2) {
    Trozos trozos(fd, nombre, trozo, piezas, bloque, static_cast<int>(hilos));
    if (trozos.Empezados()) {
      std::vector<int64_t> lineas;
      for (int64_t i = 0; i < piezas; ++i) {
        trozos.Tomar(i, lineas);
        for (const int64_t l : lineas) corte.Linea(l >> 2, static_cast<int>(l & 3));
      }
      return std::move(corte).tramos();
    }
  }
  std::vector<char> buf(bloque);
  RecorrerLineas(fd, nombre, 0, kSinLimite, buf, [&](int64_t largo, int fin) { corte.Linea(largo, fin); });
  return std::move(corte).tramos();
}

}  // namespace delvasto
