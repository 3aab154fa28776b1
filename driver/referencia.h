// The run's reference stamp: a fixed prefix, six characters from the date and time, and random
// characters up to the stamp's length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"

class clsReferencia {
 public:
  // Seeds its generator from the system clock; tests may give their own clock and generator.
  clsReferencia();
  clsReferencia(plat::Clock& reloj, std::unique_ptr<plat::Random> generador);

  void strPrefijo(const std::string& p_strPrefijo);
  void intLongitud(int16_t p_intLongitud);
  // A new stamp on every read.
  std::string strValor();

 private:
  char strCaracterDeValor(int32_t n);
  char strCaracterAleatorio();
  int32_t Sorteo(int32_t escala);  // Int(r * escala)

  plat::Clock* reloj_ = nullptr;  // nullptr: the program's current clock
  std::unique_ptr<plat::Random> generador_;
  std::string prefijo_;
  int16_t longitud_ = 13;
};
