#include "fichero_registros.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/trap.h"

namespace quimbal {

clsFicheroRegistros::clsFicheroRegistros(plat::FileSystem& fs) : fs_(fs) {}

clsFicheroRegistros::~clsFicheroRegistros() { Vaciar(); }

void clsFicheroRegistros::Escribir(std::string_view bytes) {
  if (!fd_.IsOpen()) fd_ = plat::Fd(fs_, plat::CreateOpenTempFile(ruta_, "valdrun_tmp_", ".tmp", "", fs_));
  pendiente_.append(bytes);
  if (pendiente_.size() >= kTrozo) Volcar();
}

void clsFicheroRegistros::Volcar() {
  if (pendiente_.empty()) return;
  // What fails to be written is not written again: the block is then taken back or the file dropped.
  std::string bytes;
  bytes.swap(pendiente_);
  volcados_ += static_cast<int64_t>(bytes.size());
  plat::WriteAll(fs_, fd_.get(), bytes, ruta_);
  bytes.clear();
  pendiente_.swap(bytes);  // keeps the buffer's storage
}

void clsFicheroRegistros::TerminarBloque() {
  Volcar();
  fines_.push_back(volcados_);
}

void clsFicheroRegistros::DeshacerBloque() {
  pendiente_.clear();
  const int64_t inicio = Inicio();
  if (!fd_.IsOpen() || volcados_ == inicio) return;
  if (fs_.Truncate(fd_.get(), static_cast<off_t>(inicio)) != 0 ||
      ::lseek(fd_.get(), static_cast<off_t>(inicio), SEEK_SET) < 0)
    plat::Raise(plat::kErrIo, "Cannot cut back '" + ruta_ + "': " + plat::SystemErrorText(errno));
  volcados_ = inicio;
}

bool clsFicheroRegistros::Leer(size_t i, const std::function<bool(std::string_view)>& destino) const {
  if (i >= fines_.size()) plat::Raise(plat::kErrSubscript, "Subscript out of range");
  int64_t desde = i == 0 ? 0 : fines_[i - 1];
  const int64_t hasta = fines_[i];
  std::string trozo(std::min<int64_t>(hasta - desde, static_cast<int64_t>(kTrozo)), '\0');
  while (desde < hasta) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(hasta - desde, static_cast<int64_t>(trozo.size())));
    const ssize_t leidos = ::pread(fd_.get(), trozo.data(), n, static_cast<off_t>(desde));
    if (leidos < 0 && errno == EINTR) continue;
    if (leidos <= 0)
      plat::Raise(plat::kErrIo, "Cannot read '" + ruta_ + "': " +
                                    (leidos < 0 ? plat::SystemErrorText(errno) : std::string("the file is shorter")));
    desde += leidos;
    if (!destino(std::string_view(trozo.data(), static_cast<size_t>(leidos)))) return false;
  }
  return true;
}

void clsFicheroRegistros::Vaciar() {
  if (fd_.IsOpen()) {
    plat::Quietly([&] { plat::DeleteRegularFile(ruta_, fs_); });
    fd_.Reset();
  }
  ruta_.clear();
  pendiente_.clear();
  volcados_ = 0;
  fines_.clear();
}

}  // namespace quimbal
