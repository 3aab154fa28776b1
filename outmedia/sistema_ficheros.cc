#include "outmedia/sistema_ficheros.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace delvasto {
namespace {

int32_t NumeroFallo(int err) {
  switch (err) {
    case ENOSPC: case EDQUOT: return plat::kErrDiskFull;
    case EIO: case ENXIO: case ENODEV: case ENOMEDIUM: return plat::kErrDeviceUnavailable;
    case ENOENT: case ENOTDIR: return plat::kErrPathNotFound;
    case EACCES: case EPERM: case EROFS: return plat::kErrPermissionDenied;
    default: return plat::kErrIo;
  }
}

// Volumes are buffered so that a volume costs a few system calls, not one per line.
constexpr size_t kBuffer = 64 * 1024;

class clsVolumenReal : public _clsVolumen {
 public:
  explicit clsVolumenReal(const std::string& ruta_final) : final_(ruta_final) {
    std::string carpeta = plat::ParentFolder(ruta_final);
    std::string plantilla = plat::JoinPath(carpeta.empty() ? "." : carpeta, "." + plat::FileNameOf(ruta_final) + ".tmpXXXXXX");
    std::vector<char> nombre(plantilla.begin(), plantilla.end());
    nombre.push_back('\0');
    fd_ = ::mkostemp(nombre.data(), O_CLOEXEC);
    if (fd_ < 0) LanzarErrorSistema("Cannot create a file in the folder of", ruta_final, errno);
    temporal_ = nombre.data();
    buffer_.reserve(kBuffer);
  }

  ~clsVolumenReal() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temporal_.empty()) ::unlink(temporal_.c_str());
  }

  void Escribir(std::string_view bytes) override {
    if (fd_ < 0) LanzarErrorSistema("File already closed", final_, EBADF);
    buffer_.append(bytes);
    if (buffer_.size() >= kBuffer) Vaciar();
  }

  void Confirmar() override {
    if (fd_ < 0) LanzarErrorSistema("File already closed", final_, EBADF);
    Vaciar();
    // A volume is an ordinary file for the user: the umask decides its mode.
    mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::fchmod(fd_, 0666 & ~mascara);
    if (::fsync(fd_) != 0) LanzarErrorSistema("Cannot write", final_, errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) LanzarErrorSistema("Cannot write", final_, errno);
    if (::rename(temporal_.c_str(), final_.c_str()) != 0) LanzarErrorSistema("Cannot write", final_, errno);
    temporal_.clear();
    // The new name must be on the medium too before the medium may be taken out.
    std::string carpeta = plat::ParentFolder(final_);
    int dfd = ::open(carpeta.empty() ? "." : carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      int r = ::fsync(dfd);
      int e = errno;
      ::close(dfd);
      if (r != 0 && e != EINVAL && e != EROFS) LanzarErrorSistema("Cannot write", final_, e);
    }
  }

 private:
  void Vaciar() {
    std::string_view resto(buffer_);
    while (!resto.empty()) {
      ssize_t n = ::write(fd_, resto.data(), resto.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        int e = errno;
        buffer_.clear();
        LanzarErrorSistema("Cannot write", final_, e);
      }
      resto.remove_prefix(static_cast<size_t>(n));
    }
    buffer_.clear();
  }

  std::string final_, temporal_;
  std::string buffer_;
  int fd_ = -1;
};

class clsSistemaFicherosReal : public _clsSistemaFicheros {
 public:
  std::vector<std::string> Listar(const std::string& carpeta) override {
    DIR* d = ::opendir(carpeta.empty() ? "." : carpeta.c_str());
    if (!d) LanzarErrorSistema("Cannot read the folder", carpeta, errno);
    std::vector<std::string> nombres;
    errno = 0;
    while (dirent* e = ::readdir(d)) {
      std::string nombre = e->d_name;
      if (nombre == "." || nombre == "..") continue;
      struct stat st;
      if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        nombres.push_back(nombre);
      errno = 0;
    }
    int e = errno;
    ::closedir(d);
    if (e != 0) LanzarErrorSistema("Cannot read the folder", carpeta, e);
    return nombres;
  }

  std::string Identidad(const std::string& ruta) override {
    struct stat st;
    if (::lstat(ruta.c_str(), &st) != 0) return "";
    return std::to_string(static_cast<uint64_t>(st.st_dev)) + ":" + std::to_string(static_cast<uint64_t>(st.st_ino));
  }

  void Borrar(const std::string& ruta) override {
    struct stat st;
    if (::lstat(ruta.c_str(), &st) != 0) {
      if (errno == ENOENT) return;
      LanzarErrorSistema("Cannot delete", ruta, errno);
    }
    if (!S_ISREG(st.st_mode)) LanzarErrorSistema("Not a regular file", ruta, EISDIR);
    if (::unlink(ruta.c_str()) != 0 && errno != ENOENT) LanzarErrorSistema("Cannot delete", ruta, errno);
  }

  std::unique_ptr<_clsVolumen> Crear(const std::string& ruta_final) override {
    return std::make_unique<clsVolumenReal>(ruta_final);
  }
};

}  // namespace

clsErrorSistema::clsErrorSistema(int errno_valor, const std::string& descripcion)
    : plat::Failure(NumeroFallo(errno_valor), descripcion), errno_(errno_valor) {}

void LanzarErrorSistema(const std::string& que, const std::string& ruta, int err) {
  throw clsErrorSistema(err, que + " '" + ruta + "': " + plat::SystemErrorText(err));
}

std::unique_ptr<_clsSistemaFicheros> CrearSistemaFicherosReal() { return std::make_unique<clsSistemaFicherosReal>(); }

}  // namespace delvasto
