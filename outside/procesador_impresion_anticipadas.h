// Images decoded ahead of the form that prints them: a barcode page's image files are read and
// decoded once written, while the page before is still being drawn, and the form then finds them
// ready. An image is kept with the bytes it was decoded from and is handed out only for a file that
// still holds exactly those bytes, so a form prints what its file holds, as if it had decoded the
// file itself.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "outside/procesador_impresion.h"

namespace outside {

class ImagenesAnticipadas {
 public:
  // Keeps at most `capacidad` images; a new one beyond that drops the oldest.
  explicit ImagenesAnticipadas(size_t capacidad) : capacidad_(capacidad) {}
  ImagenesAnticipadas(const ImagenesAnticipadas&) = delete;
  ImagenesAnticipadas& operator=(const ImagenesAnticipadas&) = delete;

  // Any thread: keeps `imagen`, decoded from `bytes` of the file `ruta` (an earlier one of the same
  // file is dropped).
  void Guardar(const std::string& ruta, std::string bytes, Superficie imagen);
  // The image kept for `ruta` if it was decoded from exactly `bytes`, else none; either way nothing
  // is kept for `ruta` any more.
  Superficie Tomar(const std::string& ruta, std::string_view bytes);
  void Vaciar();
  size_t Guardadas();

 private:
  struct Entrada {
    std::string ruta, bytes;
    Superficie imagen;
  };
  const size_t capacidad_;
  std::mutex m_;
  std::deque<Entrada> entradas_;
};

}  // namespace outside
