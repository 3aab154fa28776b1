#include "archivo_en_descriptor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace outside {

zip_source_t* ArchivoEnDescriptor::Fuente(zip_error_t* error) {
  zip_error_init(&error_);
  return zip_source_function_create(&ArchivoEnDescriptor::Llamada, this, error);
}

zip_int64_t ArchivoEnDescriptor::Llamada(void* yo, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  return static_cast<ArchivoEnDescriptor*>(yo)->Orden(data, len, cmd);
}

zip_int64_t ArchivoEnDescriptor::Fallo(int zip_code, int sys_errno) {
  zip_error_set(&error_, zip_code, sys_errno);
  return -1;
}

zip_int64_t ArchivoEnDescriptor::Escribir(const char* bytes, zip_uint64_t len) {
  for (zip_uint64_t hecho = 0; hecho < len;) {
    const ssize_t n = fs_.Write(fd_, bytes + hecho, static_cast<size_t>(len - hecho));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fallo(ZIP_ER_WRITE, errno);
    }
    hecho += static_cast<zip_uint64_t>(n);
  }
  posicion_ += len;
  tamano_ = std::max(tamano_, posicion_);
  return static_cast<zip_int64_t>(len);
}

zip_int64_t ArchivoEnDescriptor::Orden(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
      // Readable and writable, as libzip asks of an archive it writes; it never reads this one back.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                            ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT: {
      // Before its first write there is no archive yet (libzip then makes a new one).
      if (!escrito_) return Fallo(ZIP_ER_READ, ENOENT);
      if (len < sizeof(zip_stat_t)) return Fallo(ZIP_ER_INVAL, 0);
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = tamano_;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&error_, data, len);
    case ZIP_SOURCE_BEGIN_WRITE:
      if (fs_.Truncate(fd_, 0) != 0) return Fallo(ZIP_ER_WRITE, errno);
      if (::lseek(fd_, 0, SEEK_SET) != 0) return Fallo(ZIP_ER_SEEK, errno);
      posicion_ = tamano_ = 0;
      escrito_ = true;
      return 0;
    case ZIP_SOURCE_WRITE:
      return Escribir(static_cast<const char*>(data), len);
    case ZIP_SOURCE_SEEK_WRITE: {
      const zip_int64_t nueva = zip_source_seek_compute_offset(posicion_, tamano_, data, len, &error_);
      if (nueva < 0) return -1;
      if (::lseek(fd_, static_cast<off_t>(nueva), SEEK_SET) != static_cast<off_t>(nueva)) return Fallo(ZIP_ER_SEEK, errno);
      posicion_ = static_cast<zip_uint64_t>(nueva);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(posicion_);
    case ZIP_SOURCE_COMMIT_WRITE:  // the owner flushes the file to the medium and names it
    case ZIP_SOURCE_ROLLBACK_WRITE:  // the owner removes the file
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_REMOVE:  // an archive left empty: nothing of it stays in the file
      if (fs_.Truncate(fd_, 0) != 0) return Fallo(ZIP_ER_WRITE, errno);
      posicion_ = tamano_ = 0;
      return 0;
    default:  // reading the archive back is never needed
      return Fallo(ZIP_ER_OPNOTSUPP, 0);
  }
}

}  // namespace outside
