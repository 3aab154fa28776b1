// Tests of the generator: a private folder whose subfolder "tmp" is the temporary folder while the
// test runs, so that a test sees every temporary file the generator makes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/carpeta_temporal.h"

namespace quimbal {

class CarpetaConTemporales {
 public:
  CarpetaConTemporales() {
    const char* antes = std::getenv("TMPDIR");
    tmpdir_previo = antes ? antes : "";
    habia_tmpdir = antes != nullptr;
    std::filesystem::create_directory(ruta + "/tmp");
    setenv("TMPDIR", (ruta + "/tmp").c_str(), 1);
  }
  ~CarpetaConTemporales() {
    if (habia_tmpdir) setenv("TMPDIR", tmpdir_previo.c_str(), 1);
    else unsetenv("TMPDIR");
  }

 private:
  CarpetaTemporal carpeta_;  // made before, and removed after, everything below

 public:
  const std::string ruta = carpeta_.ruta();
  std::string tmpdir_previo;
  bool habia_tmpdir = false;
};

}  // namespace quimbal
