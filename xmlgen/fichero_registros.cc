#include "fichero_registros.h"

#include "platform/failure.h"

namespace quimbal {

clsFicheroRegistros::clsFicheroRegistros(plat::FileSystem& fs) : fs_(fs) {}

void clsFicheroRegistros::Escribir(std::string_view bytes) {
  // Gathered and read back a chunk at a time, as the body is written: the generation holds no more.
  if (!fichero_) fichero_ = std::make_unique<plat::TempSpool>("valdrun_tmp_", "", fs_, kTrozo);
  fichero_->Write(bytes);
}

void clsFicheroRegistros::TerminarBloque() {
  // Handed to the system block by block, so that a full medium is met by the block it cuts short.
  if (fichero_) fichero_->Flush();
  fines_.push_back(fichero_ ? fichero_->End() : 0);
}

void clsFicheroRegistros::DeshacerBloque() {
  if (fichero_) fichero_->TakeBack(Inicio());
}

bool clsFicheroRegistros::Leer(size_t i, const std::function<bool(std::string_view)>& destino) {
  if (i >= fines_.size()) plat::Raise(plat::kErrSubscript, "Subscript out of range");
  const int64_t desde = i == 0 ? 0 : fines_[i - 1];
  if (fines_[i] == desde) return true;  // an empty block, maybe with no file at all
  bool entero = true;
  fichero_->Read({desde, fines_[i] - desde}, [&](std::string_view trozo) {
    entero = destino(trozo);
    return entero;
  }, kTrozo);
  return entero;
}

void clsFicheroRegistros::Vaciar() {
  fichero_.reset();
  fines_.clear();
}

}  // namespace quimbal
