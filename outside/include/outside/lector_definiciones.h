// Reading of the definition files of the program folder: blank lines and lines whose first non-blank
// character is "#" are skipped, fields are separated by "|" and trimmed of blanks. A loader that finds
// a problem writes one line to standard error naming the file, the line number and the problem.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace outside {

// Splits a line at "|" into trimmed fields; with `max_fields` above 0 only the first
// `max_fields - 1` separators split, so the last field keeps any further "|".
std::vector<std::string> SepararCampos(std::string_view linea, size_t max_fields = 0);

// Writes "<file>:<line>: <problem>" (line 0: "<file>: <problem>") to standard error, as UTF-8.
void InformarErrorCarga(const std::string& fichero, int64_t linea, const std::string& problema);

class LectorDefiniciones {
 public:
  explicit LectorDefiniciones(std::string ruta) : ruta_(std::move(ruta)) {}
  // Opens the file; false (after the line on standard error) when it cannot be read.
  bool Abrir();
  // The next line that is neither blank nor a comment, split into fields; false at the end of the
  // file. A read error is reported (false) and leaves error() true.
  bool Siguiente(std::vector<std::string>& campos, size_t max_fields = 0);
  // Reports a problem of the current line; always returns false.
  bool Fallo(const std::string& problema) const;
  // After the last line: true (after the line on standard error) when the file gave no entry at
  // all, which no definition file may be.
  bool SinEntradas() const;
  bool error() const { return error_; }
  int64_t linea() const { return linea_; }
  const std::string& ruta() const { return ruta_; }

 private:
  std::string ruta_;
  std::unique_ptr<plat::LineReader> lector_;
  int64_t linea_ = 0;
  int64_t entradas_ = 0;
  bool error_ = false;
};

}  // namespace outside
