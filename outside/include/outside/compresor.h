// Compressor: a ZIP archive (deflate) of the files added to it, written whole at the path
// asked for (through a temporary name in that folder and a rename, so no half archive is left).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace outside {

class clsCompresor {
 public:
  // Adds a file to the archive being built, stored under p_strNombre (its own file name when empty).
  // False when the path does not name a readable regular file, or the name is taken; the archive then
  // cannot be written (booComprimir fails).
  bool AgregarFichero(const std::string& p_strFichero, const std::string& p_strNombre = "");
  // True when the archive holding every added file was written at p_strDestino. False when nothing
  // was added, an added file failed, or writing failed; no file is then left at p_strDestino by this
  // call (a file that stood there before stays as it was).
  bool booComprimir(const std::string& p_strDestino);
  // Why the last operation failed ("" after a success).
  const std::string& strError() const { return error_; }

 private:
  std::vector<std::pair<std::string, std::string>> ficheros_;  // path, name in the archive
  bool fallo_ = false;
  std::string error_;
};

}  // namespace outside
