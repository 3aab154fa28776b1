// A copy of a file kept only for the record (as booDuplicarFichero makes it: replacing the
// destination, any failure passed over in silence), made on a thread of its own while the run goes
// on, and waited for when the object goes (or at Esperar). Without a thread it is made at once.
#pragma once

#include <string>
#include <thread>

#include "platform/file_system.h"

class DuplicadoAparte {
 public:
  DuplicadoAparte(const std::string& origen, const std::string& destino, plat::FileSystem& fs);
  ~DuplicadoAparte() { Esperar(); }
  DuplicadoAparte(const DuplicadoAparte&) = delete;
  DuplicadoAparte& operator=(const DuplicadoAparte&) = delete;

  void Esperar() {
    if (hilo_.joinable()) hilo_.join();
  }

 private:
  std::thread hilo_;
};
