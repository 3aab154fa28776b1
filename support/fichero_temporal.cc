#include "support/fichero_temporal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/checked.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "support/general.h"

namespace brindolf {

clsFicheroTemporal::clsFicheroTemporal(plat::FileSystem& fs) : fs_(fs) { Reiniciar(); }

clsFicheroTemporal::~clsFicheroTemporal() { Reiniciar(); }

void clsFicheroTemporal::Reiniciar() {
  strNF_Temporal_.clear();
  booCreado_ = false;
  fd_.Reset();
}

bool clsFicheroTemporal::EsElMismo() const {
  if (!fd_.IsOpen()) return true;  // a formed name: the caller made the file
  return plat::NameHoldsOpenFile(strNF_Temporal_, fd_.get(), fs_);
}

void clsFicheroTemporal::Borrar() {
  if (!booCreado_) return;
  plat::Quietly([this] {
    if (EsElMismo()) plat::DeleteRegularFile(strNF_Temporal_, fs_);
  });
  // A name that now names another file is not ours to remove, not even at an abrupt end.
  plat::DropTempFile(strNF_Temporal_);
  Reiniciar();
}

bool clsFicheroTemporal::booReCrear() {
  if (!booCreado_) return false;
  // Opened without creating and without following a link, then checked to be the file this
  // object made: a deleted file is not made again under its old name.
  // O_NONBLOCK: a FIFO put under the name never blocks the open; it is then refused as no file.
  plat::Fd fd(fs_, fs_.Open(strNF_Temporal_, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) return false;
  bool ok = false;
  struct stat st, held;
  if (fs_.Fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
      (!fd_.IsOpen() || (fs_.Fstat(fd_.get(), &held) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino)))
    ok = fs_.Truncate(fd.get(), 0) == 0;
  if (fd.Close() != 0) ok = false;
  return ok;
}

std::string clsFicheroTemporal::strCrear(const std::string& p_strPath, const std::optional<plat::Value>& p_strPrefijo,
                                         const std::optional<plat::Value>& p_intIndice) {
  std::string resultado;
  strError_.clear();
  if (booCreado_) Reiniciar();  // the earlier file stays on disk
  plat::Quietly([&] {
    const std::string prefijo = p_strPrefijo ? p_strPrefijo->ToText() : "_$$";
    const int16_t numero = p_intIndice ? p_intIndice->ToInt() : 0;
    if (booStrVacio(strPath_)) strPath_ = booStrVacio(p_strPath) ? strGetTempPath() : p_strPath;
    // Only the first three characters of the prefix count.
    const std::string pre = plat::Left(prefijo, 3);
    std::string nombre;
    bool creado = false;
    if (numero == 0) {
      if (!plat::IsDirectory(plat::Trim(strPath_))) {
        strError_ = "The temporary folder '" + plat::Trim(strPath_) + "' does not exist";
        return;
      }
      try {
        nombre = plat::CreateTempFile(pre, ".tmp", plat::Trim(strPath_), fs_);
      } catch (const std::exception& e) {
        strError_ = e.what();  // the system's reason, for the caller's message
        return;
      }
      creado = true;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(static_cast<uint16_t>(numero)));
      nombre = plat::JoinPath(plat::Trim(strPath_), pre + hex + ".TMP");
    }
    if (nombre.empty()) return;
    if (creado) {
      fd_ = plat::Fd(fs_, fs_.Open(nombre, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (!fd_.IsOpen()) {
        strError_ = "Cannot open '" + nombre + "': " + plat::SystemErrorText(errno);
        fs_.Unlink(nombre);
        return;
      }
    }
    strNF_Temporal_ = nombre;
    booCreado_ = true;
    resultado = nombre;
  });
  return resultado;
}

}  // namespace brindolf
