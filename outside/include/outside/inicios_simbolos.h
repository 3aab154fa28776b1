// Where each symbol of a split begins in its data, for every symbol in order. A declaration of a
// million records makes a quarter of a million symbols, all known while their pages are printed:
// each is kept as the two-byte distance from the symbol before it, with the full position of every
// 64th, instead of eight bytes a symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace outside {

class IniciosSimbolos {
 public:
  size_t size() const { return pasos_.size(); }
  void clear() {
    bases_.clear();
    pasos_.clear();
  }
  // A symbol that begins `inicio`: after the last one and at most kPasoMaximo bytes past it
  // (false, and nothing added, otherwise).
  [[nodiscard]] bool push_back(int64_t inicio) {
    if (pasos_.size() % kBloque == 0) {
      if (!pasos_.empty() && (inicio <= ultimo_ || inicio - ultimo_ > kPasoMaximo)) return false;
      bases_.push_back(inicio);
      pasos_.push_back(0);
    } else {
      if (inicio <= ultimo_ || inicio - ultimo_ > kPasoMaximo) return false;
      pasos_.push_back(static_cast<uint16_t>(inicio - ultimo_));
    }
    ultimo_ = inicio;
    return true;
  }
  int64_t operator[](size_t i) const {
    const size_t bloque = i / kBloque;
    int64_t inicio = bases_[bloque];
    for (size_t j = bloque * kBloque + 1; j <= i; ++j) inicio += pasos_[j];
    return inicio;
  }
  // Keeps the first `n` symbols (n at most size()).
  void resize(size_t n) {
    pasos_.resize(n);
    bases_.resize((n + kBloque - 1) / kBloque);
    ultimo_ = n > 0 ? (*this)[n - 1] : 0;
  }

  static constexpr int64_t kPasoMaximo = UINT16_MAX;

 private:
  static constexpr size_t kBloque = 64;
  std::vector<int64_t> bases_;    // where symbols 0, 64, 128... begin
  std::vector<uint16_t> pasos_;   // symbol i's start minus symbol i - 1's (0 for the first of a block)
  int64_t ultimo_ = 0;            // where the last symbol begins
};

}  // namespace outside
