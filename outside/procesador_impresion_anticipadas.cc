#include "procesador_impresion_anticipadas.h"

#include <algorithm>
#include <utility>

namespace outside {

void ImagenesAnticipadas::Guardar(const std::string& ruta, std::string bytes, Superficie imagen) {
  Superficie soltada, vieja, desechada;  // destroyed outside the lock
  std::lock_guard<std::mutex> l(m_);
  if (!desechadas_.empty()) {
    desechada = std::move(desechadas_.front());
    desechadas_.pop_front();
  }
  auto it = std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& e) { return e.ruta == ruta; });
  if (it != entradas_.end()) {
    soltada = std::move(it->imagen);
    entradas_.erase(it);
  }
  if (capacidad_ == 0) return;
  if (entradas_.size() >= capacidad_) {
    vieja = std::move(entradas_.front().imagen);
    entradas_.pop_front();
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

void ImagenesAnticipadas::Desechar(Superficie imagen) {
  Superficie vieja;  // destroyed outside the lock
  std::lock_guard<std::mutex> l(m_);
  if (desechadas_.size() >= capacidad_) {
    vieja = std::move(desechadas_.front());
    desechadas_.pop_front();
  }
  if (capacidad_ == 0) {
    vieja = std::move(imagen);
    return;
  }
  desechadas_.push_back(std::move(imagen));
}

void ImagenesAnticipadas::Vaciar() {
  std::deque<Entrada> todas;
  std::deque<Superficie> desechadas;
  {
    std::lock_guard<std::mutex> l(m_);
    todas.swap(entradas_);
    desechadas.swap(desechadas_);
  }
}

size_t ImagenesAnticipadas::Guardadas() {
  std::lock_guard<std::mutex> l(m_);
  return entradas_.size();
}

size_t ImagenesAnticipadas::Desechadas() {
  std::lock_guard<std::mutex> l(m_);
  return desechadas_.size();
}

}  // namespace outside
