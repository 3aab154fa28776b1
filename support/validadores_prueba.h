// Test aids for the validators: reference control characters computed with the public algorithms
// (independently of the library), and a probe that makes one guarded step fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "support/validacion.h"

namespace brindolf::prueba {

// Letter of a national identity number (also of a foreigner's number with the kind letter read as
// 0, and of the K, L and M forms): the number modulo 23 in the public table.
inline char LetraDni(int64_t numero) { return "TRWAGMYFPDXBNJZSQVHLCKE"[numero % 23]; }

// Control digit of an entity code from its seven digits: the digits in even places added, those in
// odd places doubled with the digits of the double added, and the complement to ten of the sum.
inline int DigitoEntidad(std::string_view siete) {
  int pares = 0, impares = 0;
  for (int i = 0; i < 7; ++i) {
    int d = siete[i] - '0';
    if (i % 2 == 1) {
      pares += d;
    } else {
      int doble = d * 2;
      impares += doble > 9 ? doble - 9 : doble;
    }
  }
  return (10 - (pares + impares) % 10) % 10;
}
inline char LetraEntidad(std::string_view siete) { return "JABCDEFGHI"[DigitoEntidad(siete)]; }

// While alive, the guarded step with the given label raises a failure with the given number.
class FalloEnPaso {
 public:
  FalloEnPaso(std::string label, int32_t numero) {
    label_ = std::move(label);
    numero_ = numero;
    plat::CurrentContext().set_step_probe(&Sonda);
  }
  ~FalloEnPaso() { plat::CurrentContext().set_step_probe(nullptr); }

 private:
  static void Sonda(std::string_view label) {
    if (label == label_) throw plat::Failure(numero_, "Fallo simulado");
  }
  static inline std::string label_;
  static inline int32_t numero_ = 0;
};

}  // namespace brindolf::prueba
