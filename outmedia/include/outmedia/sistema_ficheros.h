// The destination side of the output-media writer: how volumes reach a folder. The writer talks to
// this small interface only, so that tests can put a full medium, a missing folder or a failing
// device in its way; the real implementation writes to the file system.
//
// Every failure raises clsErrorSistema with the system's error number (errno), so that the writer
// can tell a full medium from a medium that is not ready or a folder that does not exist.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/file_system.h"

namespace delvasto {

// A failed file operation: the system's error number and a description naming the path.
class clsErrorSistema : public plat::Failure {
 public:
  clsErrorSistema(int errno_valor, const std::string& descripcion);
  int errno_valor() const { return errno_; }

 private:
  int errno_;
};

// Raises clsErrorSistema for `err` with "<que> '<ruta>': <system's description>".
[[noreturn]] void LanzarErrorSistema(const std::string& que, const std::string& ruta, int err);

// One volume being written under a temporary name in its final folder. Confirmar() flushes it to
// the medium and renames it onto its final name; destroyed without Confirmar(), it leaves nothing
// behind (the temporary file is removed). Asegurar() is the first half of Confirmar(): the data on
// the medium, the name still the temporary one. A volume is used by one thread at a time.
class _clsVolumen {
 public:
  virtual ~_clsVolumen() = default;
  virtual void Escribir(std::string_view bytes) = 0;
  // Appends bytes [desde, desde + bytes) of the open file `fd` (named `nombre`), after what was
  // written; the count copied, fewer only when that file ends first.
  virtual int64_t Copiar(int fd, const std::string& nombre, int64_t desde, int64_t bytes) = 0;
  virtual void Asegurar() = 0;
  virtual void Confirmar() = 0;
};

class _clsSistemaFicheros {
 public:
  virtual ~_clsSistemaFicheros() = default;
  // Names (not paths) of the regular files of a folder; raises when the folder cannot be read.
  virtual std::vector<std::string> Listar(const std::string& carpeta) = 0;
  // An identity of an existing file (device and inode), "" when the path names nothing.
  virtual std::string Identidad(const std::string& ruta) = 0;
  // Removes a regular file; a missing file is not an error.
  virtual void Borrar(const std::string& ruta) = 0;
  // Starts a new volume that will become `ruta_final`.
  virtual std::unique_ptr<_clsVolumen> Crear(const std::string& ruta_final) = 0;
};

// The real file system, through the platform's file primitives (`fs`).
std::unique_ptr<_clsSistemaFicheros> CrearSistemaFicherosReal(plat::FileSystem& fs = plat::CurrentFileSystem());

}  // namespace delvasto
