// Names of the cases of value-parameterised tests, made from their readable descriptions, so that
// each case is a test of its own that ctest can run apart and in parallel.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// "presenter fiscal year" gives "PresenterFiscalYear": the words joined, each with a capital first
// letter; anything but ASCII letters and digits separates words.
inline std::string NombreDeCaso(std::string_view descripcion) {
  std::string nombre;
  bool inicio = true;
  for (char c : descripcion) {
    const bool minuscula = c >= 'a' && c <= 'z';
    if (!minuscula && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) {
      inicio = true;
      continue;
    }
    nombre += inicio && minuscula ? static_cast<char>(c - 'a' + 'A') : c;
    inicio = false;
  }
  return nombre;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for case types with a `nombre` description.
struct PorNombre {
  template <typename Caso>
  std::string operator()(const ::testing::TestParamInfo<Caso>& info) const {
    return NombreDeCaso(info.param.nombre);
  }
};
