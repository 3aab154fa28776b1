/*
 * Opens the print library at run time and looks up its functions by name into a table of pointers,
 * which callers then use in place of linked functions. A mutex lets one thread at a time load it,
 * and later calls return the same table.
 */
#include "biblioteca_cups.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/failure.h"

namespace outside {

namespace {

[[noreturn]] void SinBiblioteca(const std::string& motivo) {
  plat::Raise(plat::kErrDeviceUnavailable,
              std::string("the print service library ") + kNombreBibliotecaCups + " cannot be used: " + motivo);
}

template <typename Funcion>
void Buscar(void* biblioteca, const char* nombre, Funcion& funcion) {
  funcion = reinterpret_cast<Funcion>(::dlsym(biblioteca, nombre));
  if (!funcion) SinBiblioteca(std::string("it has no ") + nombre);
}

}  // namespace

const BibliotecaCups& Cups() {
  static std::mutex cerrojo;
  static BibliotecaCups cups;
  static bool cargada = false;
  std::lock_guard<std::mutex> l(cerrojo);
  if (cargada) return cups;
  // Kept loaded for the rest of the run: the next document to a printer calls it again.
  void* biblioteca = ::dlopen(kNombreBibliotecaCups, RTLD_NOW | RTLD_LOCAL);
  if (!biblioteca) {
    // dlerror may return null, from which no std::string can be built.
    const char* error = ::dlerror();
    SinBiblioteca(error ? error : "it cannot be loaded");
  }
  // Filled aside and copied once complete: if a lookup raises, cups keeps its null pointers,
  // cargada stays false and the next call tries again.
  BibliotecaCups c;
  Buscar(biblioteca, "cupsGetNamedDest", c.GetNamedDest);
  Buscar(biblioteca, "cupsFreeDests", c.FreeDests);
  Buscar(biblioteca, "cupsLastErrorString", c.LastErrorString);
  Buscar(biblioteca, "cupsCreateJob", c.CreateJob);
  Buscar(biblioteca, "cupsStartDocument", c.StartDocument);
  Buscar(biblioteca, "cupsWriteRequestData", c.WriteRequestData);
  Buscar(biblioteca, "cupsFinishDocument", c.FinishDocument);
  Buscar(biblioteca, "cupsCancelJob2", c.CancelJob2);
  cups = c;
  cargada = true;
  return cups;
}

}  // namespace outside
