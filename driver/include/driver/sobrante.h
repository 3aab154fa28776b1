// Storage handed from one declaration to the next one loaded on the same thread, instead of made
// for each and freed when it is held: every declaration of a presentation is held until the
// outputs, and what only its loading needs should not stay with it.
#pragma once

#include <memory>

template <typename T>
class Sobrante {
 public:
  // The storage the last declaration left (as it left it), or a new one when there is none.
  static std::unique_ptr<T> Tomar() {
    std::unique_ptr<T>& guardado = Guardado();
    return guardado ? std::move(guardado) : std::make_unique<T>();
  }
  // Leaves p_Propio for the next declaration (one is kept; another is freed); p_Propio ends empty.
  static void Dejar(std::unique_ptr<T>& p_Propio) {
    std::unique_ptr<T>& guardado = Guardado();
    if (!guardado) guardado = std::move(p_Propio);
    p_Propio.reset();
  }

 private:
  static std::unique_ptr<T>& Guardado() {
    thread_local std::unique_ptr<T> guardado;
    return guardado;
  }
};
