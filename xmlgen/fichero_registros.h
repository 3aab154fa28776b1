// The record lines of the blocks of one submission file, kept on disk while the file is put
// together instead of in memory: a presentation may hold hundreds of thousands of lines. The blocks
// go one after the other to one run temporary spool (private, listed, removed on every path), made
// on the first write; a block is where its bytes lie in it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/temp_spool.h"

namespace quimbal {

class clsFicheroRegistros {
 public:
  // The file is made, written, cut back and removed through `fs`.
  explicit clsFicheroRegistros(plat::FileSystem& fs = plat::CurrentFileSystem());
  clsFicheroRegistros(const clsFicheroRegistros&) = delete;
  clsFicheroRegistros& operator=(const clsFicheroRegistros&) = delete;

  // Appends bytes to the block being written; the file is made on the first write. Raises when the
  // file cannot be made or written.
  void Escribir(std::string_view bytes);
  // The block being written is whole: its bytes are on the file and it becomes the next block
  // (also when nothing was written to it). Raises when the file cannot be written.
  void TerminarBloque();
  // Takes back what was written of the block being written, so that nothing of it stays. Raises
  // when the file cannot be cut back, and after any failed write: the file then never serves again.
  void DeshacerBloque();
  size_t Bloques() const { return fines_.size(); }
  // Hands the bytes of block `i` (from 0) to `destino` a chunk of at most 64 KiB at a time, in
  // order; `destino` answers false to stop there. False when stopped; raises when the file cannot
  // be read.
  bool Leer(size_t i, const std::function<bool(std::string_view)>& destino);
  // Removes the file and forgets every block.
  void Vaciar();

 private:
  static constexpr size_t kTrozo = 64 * 1024;
  int64_t Inicio() const { return fines_.empty() ? 0 : fines_.back(); }

  plat::FileSystem& fs_;
  std::unique_ptr<plat::TempSpool> fichero_;
  std::vector<int64_t> fines_;  // where each whole block ends in the file
};

}  // namespace quimbal
