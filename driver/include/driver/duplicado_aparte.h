// Copies of files kept only for the record (as booDuplicarFichero makes them: replacing the
// destination, any failure passed over in silence), made one after another on a thread of their own
// while the run goes on, and waited for when the object goes (or at Esperar). Without a thread they
// are made at once.
#pragma once

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_system.h"

class DuplicadoAparte {
 public:
  // Each pair is an origin and its destination, copied in this order.
  using Copias = std::vector<std::pair<std::string, std::string>>;
  DuplicadoAparte(Copias copias, plat::FileSystem& fs);
  ~DuplicadoAparte() { Esperar(); }
  DuplicadoAparte(const DuplicadoAparte&) = delete;
  DuplicadoAparte& operator=(const DuplicadoAparte&) = delete;

  void Esperar() {
    if (hilo_.joinable()) hilo_.join();
  }

 private:
  std::thread hilo_;
};
