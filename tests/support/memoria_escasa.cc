#include "tests/support/memoria_escasa.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long fallar_en = 0;
thread_local bool fallada = false;
}  // namespace

namespace prueba {
void FallarAsignacion(long n) {
  fallar_en = n;
  fallada = false;
}
bool AsignacionFallada() { return fallada; }
}  // namespace prueba

void* operator new(std::size_t bytes) {
  if (fallar_en > 0 && --fallar_en == 0) {
    fallada = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
  throw std::bad_alloc();
}
// (What the new above takes from malloc goes back to free: the pairing the compiler cannot see.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
