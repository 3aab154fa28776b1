#include "corte_volumenes.h"

#include <cerrno>
#include <cstring>
#include <vector>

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
  int64_t inicio() const { return inicio_; }  // where the next line begins
  std::vector<TramoVolumen> tramos() && { return std::move(tramos_); }

 private:
  int64_t max_;
  int64_t inicio_ = 0;
  int64_t caracteres_ = 0;
  std::vector<TramoVolumen> tramos_;
};

}  // namespace

std::vector<TramoVolumen> CortarVolumenes(int fd, const std::string& nombre, int64_t max_caracteres) {
  Corte corte(max_caracteres);
  std::vector<char> buf(1 << 20);
  int64_t leidos = 0;       // bytes of the file read so far
  bool cr_al_final = false;  // the last piece ended with the CR that ends a line of `largo_cr`
  int64_t largo_cr = 0;
  while (true) {
    const ssize_t n = plat::ReadAllAt(fd, buf.data(), buf.size(), static_cast<off_t>(leidos));
    if (n < 0) plat::Raise(plat::kErrIo, "Cannot read '" + nombre + "': " + plat::SystemErrorText(errno));
    const char* p = buf.data();
    const char* const fin = p + n;
    leidos += n;
    if (cr_al_final) {
      if (n == 0) break;
      const bool lf = *p == '\n';
      corte.Linea(largo_cr, lf ? 2 : 1);
      if (lf) ++p;
      cr_al_final = false;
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
      const int64_t largo = (leidos - n) + (e - buf.data()) - corte.inicio();
      if (*e == '\n') {
        corte.Linea(largo, 1);
        p = e + 1;
      } else if (e + 1 < fin) {
        const bool crlf = e[1] == '\n';
        corte.Linea(largo, crlf ? 2 : 1);
        p = e + (crlf ? 2 : 1);
      } else {
        cr_al_final = true;  // whether a LF follows is in the next piece
        largo_cr = largo;
        p = fin;
      }
    }
  }
  if (cr_al_final) corte.Linea(largo_cr, 1);
  if (leidos > corte.inicio()) corte.Linea(leidos - corte.inicio(), 0);  // a last line without its end
  return std::move(corte).tramos();
}

}  // namespace delvasto
