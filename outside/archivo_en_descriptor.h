// Where the compressor's archive is written: a file the program made itself (one of the run's
// listed temporary files), open as a descriptor and written through the file-system seam. libzip's
// own file target would write the archive under a temporary name of its own beside it, readable by
// others and unknown to the run, so that an abrupt end (platform/cancel_signals.h) would leave it.
#pragma once

#include <zip.h>

#include "platform/file_system.h"

namespace outside {

class ArchivoEnDescriptor {
 public:
  // `fd` stays the caller's: it is neither closed nor flushed to the medium here.
  ArchivoEnDescriptor(plat::FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  ~ArchivoEnDescriptor() { zip_error_fini(&error_); }
  ArchivoEnDescriptor(const ArchivoEnDescriptor&) = delete;
  ArchivoEnDescriptor& operator=(const ArchivoEnDescriptor&) = delete;

  // A source for zip_open_from_source, which then owns it; it must not outlive this object. Null,
  // with `error` set, when it cannot be made. It holds no archive yet: one opened with ZIP_CREATE
  // starts empty.
  zip_source_t* Fuente(zip_error_t* error);

 private:
  static zip_int64_t Llamada(void* yo, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
  zip_int64_t Orden(void* data, zip_uint64_t len, zip_source_cmd_t cmd);
  zip_int64_t Fallo(int zip_code, int sys_errno);
  zip_int64_t Escribir(const char* bytes, zip_uint64_t len);

  plat::FileSystem& fs_;
  int fd_;
  zip_error_t error_{};
  zip_uint64_t posicion_ = 0;  // where the next write goes
  zip_uint64_t tamano_ = 0;    // bytes the archive holds
  bool escrito_ = false;       // a write has begun: the archive exists
};

}  // namespace outside
