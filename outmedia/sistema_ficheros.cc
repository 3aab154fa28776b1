/*
 * Implements the folder and volume interfaces over the platform's file layer and turns its
 * failures into clsErrorSistema, which keeps the errno beside the program's own error code. The
 * factory at the end gives out a file system that holds only a reference to the plat::FileSystem,
 * which must therefore outlive it. A volume takes bytes through Escribir or Copiar and gets its
 * final name in Confirmar.
 */
#include "outmedia/sistema_ficheros.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/run_outputs.h"

namespace delvasto {
namespace {

// Several errno values share one code (ENOSPC and EDQUOT both give kErrDiskFull), so the number
// itself is kept in errno_ for whoever must tell them apart. A value not listed here, such as
// EISDIR from Borrar, becomes kErrIo.
int32_t NumeroFallo(int err) {
  switch (err) {
    case ENOSPC: case EDQUOT: return plat::kErrDiskFull;
    case EIO: case ENXIO: case ENODEV: case ENOMEDIUM: return plat::kErrDeviceUnavailable;
    case ENOENT: case ENOTDIR: return plat::kErrPathNotFound;
    case EACCES: case EPERM: case EROFS: return plat::kErrPermissionDenied;
    default: return plat::kErrIo;
  }
}

// A volume is written through the platform's safe file (temporary name in the destination,
// flushed, renamed, folder flushed); its failures come back with the system's error number, from
// which the writer picks its message.
class clsVolumenReal : public _clsVolumen {
 public:
  clsVolumenReal(const std::string& ruta_final, plat::FileSystem& fs) : final_(ruta_final) {
    Traducir([&] { fichero_ = std::make_unique<plat::AtomicFile>(ruta_final, fs); });
  }
  void Escribir(std::string_view bytes) override {
    Traducir([&] { fichero_->Write(bytes); });
  }
  int64_t Copiar(int fd, const std::string& nombre, int64_t desde, int64_t bytes) override {
    int64_t copiados = 0;
    Traducir([&] { copiados = fichero_->CopyFrom(fd, desde, bytes, nombre); });
    return copiados;
  }
  void Asegurar() override {
    Traducir([&] { fichero_->FlushToMedium(); });
  }
  void Confirmar() override {
    Traducir([&] { fichero_->Commit(); });
    // Reached only when Commit has not thrown, so a file that failed to get its name is not
    // listed.
    plat::ListRunOutput(final_);
  }

 private:
  // clsErrorSistema is itself a plat::Failure, so its handler must come first; otherwise it would
  // be caught by the second and built anew. A failure without a system number (0) is given EIO,
  // which yields kErrIo. Other exceptions, such as std::bad_alloc, pass through unchanged.
  template <typename Paso>
  void Traducir(Paso&& paso) {
    try {
      paso();
    } catch (const clsErrorSistema&) {
      throw;
    } catch (const plat::Failure& f) {
      throw clsErrorSistema(f.system_error() != 0 ? f.system_error() : EIO, f.description());
    }
  }
  std::string final_;
  std::unique_ptr<plat::AtomicFile> fichero_;
};

// Listing is a plain read of the folder; every change and every look at one file goes through the
// platform's file system.
class clsSistemaFicherosReal : public _clsSistemaFicheros {
 public:
  explicit clsSistemaFicherosReal(plat::FileSystem& fs) : fs_(fs) {}

  std::vector<std::string> Listar(const std::string& carpeta) override {
    DIR* d = ::opendir(carpeta.empty() ? "." : carpeta.c_str());
    if (!d) LanzarErrorSistema("Cannot read the folder", carpeta, errno);
    std::vector<std::string> nombres;
    // readdir returns null both at the end of the folder and on an error, and only errno tells the
    // two apart. It is cleared before each call, since fstatat in the loop may have set it.
    errno = 0;
    while (dirent* e = ::readdir(d)) {
      std::string nombre = e->d_name;
      if (nombre == "." || nombre == "..") continue;
      // The entry's own type where the folder tells it (a link is a link, never its target).
      bool regular = e->d_type == DT_REG;
      if (e->d_type == DT_UNKNOWN) {
        struct stat st;
        regular = ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
      }
      if (regular) nombres.push_back(std::move(nombre));
      errno = 0;
    }
    // Saved before closedir, which may change errno.
    int e = errno;
    ::closedir(d);
    if (e != 0) LanzarErrorSistema("Cannot read the folder", carpeta, e);
    return nombres;
  }

  // Device and inode number, as in "2049:131", are the same for two paths to one file; a link has
  // its own, since Lstat does not follow it. An empty result covers every failure of Lstat, not
  // only a missing file.
  std::string Identidad(const std::string& ruta) override {
    struct stat st;
    if (fs_.Lstat(ruta, &st) != 0) return "";
    return std::to_string(static_cast<uint64_t>(st.st_dev)) + ":" + std::to_string(static_cast<uint64_t>(st.st_ino));
  }

  // A file already gone counts as deleted, even when it disappears between Lstat and Unlink.
  // Folders and symbolic links are refused.
  void Borrar(const std::string& ruta) override {
    struct stat st;
    if (fs_.Lstat(ruta, &st) != 0) {
      if (errno == ENOENT) return;
      LanzarErrorSistema("Cannot delete", ruta, errno);
    }
    if (!S_ISREG(st.st_mode)) LanzarErrorSistema("Not a regular file", ruta, EISDIR);
    if (fs_.Unlink(ruta) != 0 && errno != ENOENT) LanzarErrorSistema("Cannot delete", ruta, errno);
  }

  std::unique_ptr<_clsVolumen> Crear(const std::string& ruta_final) override {
    return std::make_unique<clsVolumenReal>(ruta_final, fs_);
  }

 private:
  plat::FileSystem& fs_;
};

}  // namespace

clsErrorSistema::clsErrorSistema(int errno_valor, const std::string& descripcion)
    : plat::Failure(NumeroFallo(errno_valor), descripcion), errno_(errno_valor) {}

void LanzarErrorSistema(const std::string& que, const std::string& ruta, int err) {
  throw clsErrorSistema(err, que + " '" + ruta + "': " + plat::SystemErrorText(err));
}

std::unique_ptr<_clsSistemaFicheros> CrearSistemaFicherosReal(plat::FileSystem& fs) {
  return std::make_unique<clsSistemaFicherosReal>(fs);
}

}  // namespace delvasto
