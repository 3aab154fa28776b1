// Temporary-file namer: each instance makes one new empty temporary file (mode 0600, in the
// temporary folder, created without a name-then-open race) and gives its path. The file belongs to
// the instance: it is deleted when the instance is released, if it is still there.
#pragma once

#include <string>

namespace outside {

class clsNombreTemporal {
 public:
  // Raises plat::Failure when the temporary folder cannot hold a new file.
  clsNombreTemporal();
  ~clsNombreTemporal();
  clsNombreTemporal(const clsNombreTemporal&) = delete;
  clsNombreTemporal& operator=(const clsNombreTemporal&) = delete;

  // The path of this instance's file; it can be opened for appending.
  const std::string& strNombreFichero() const { return ruta_; }

 private:
  std::string ruta_;
};

}  // namespace outside
