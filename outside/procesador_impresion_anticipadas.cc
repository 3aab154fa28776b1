/*
 * A first-in, first-out store behind one mutex: Guardar appends at the back, Tomar removes the
 * entry of its path, and Vaciar empties the deque by a swap. The path alone finds an entry; the
 * bytes are compared afterwards, once the lock is released.
 */
#include "procesador_impresion_anticipadas.h"

#include <algorithm>
#include <utility>

namespace outside {

void ImagenesAnticipadas::Guardar(const std::string& ruta, std::string bytes, Superficie imagen) {
  Superficie soltada;  // destroyed outside the lock
  std::lock_guard<std::mutex> l(m_);
  auto it = std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& e) { return e.ruta == ruta; });
  if (it != entradas_.end()) {
    soltada = std::move(it->imagen);
    entradas_.erase(it);
  }
  // Tested after the erase and before front(): with room for 0 images, the size check below would
  // reach front() on an empty deque.
  if (capacidad_ == 0) return;
  if (entradas_.size() >= capacidad_) {
    Superficie vieja = std::move(entradas_.front().imagen);
    entradas_.pop_front();
    vieja.reset();
  }
  entradas_.push_back({ruta, std::move(bytes), std::move(imagen)});
}

Superficie ImagenesAnticipadas::Tomar(const std::string& ruta, std::string_view bytes) {
  Entrada tomada;
  {
    std::lock_guard<std::mutex> l(m_);
    auto it = std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& e) { return e.ruta == ruta; });
    if (it == entradas_.end()) return nullptr;
    tomada = std::move(*it);
    entradas_.erase(it);
  }
  if (tomada.bytes != bytes) return nullptr;  // the file changed since: it is decoded again
  return std::move(tomada.imagen);
}

void ImagenesAnticipadas::Vaciar() {
  // Declared outside the locked block, so the swapped-out entries are destroyed after the mutex is
  // released.
  std::deque<Entrada> todas;
  {
    std::lock_guard<std::mutex> l(m_);
    todas.swap(entradas_);
  }
}

size_t ImagenesAnticipadas::Guardadas() {
  std::lock_guard<std::mutex> l(m_);
  return entradas_.size();
}

}  // namespace outside
