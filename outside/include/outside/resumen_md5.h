// MD5 digest (RFC 1321) of a text or of a file's bytes, given as 32 lower-case hexadecimal digits.
#pragma once

#include <string>

namespace outside {

class clsResumenMD5 {
 public:
  // When True, booCalcularResumen takes the path of a file whose bytes are digested; when False
  // (the initial value), it digests the text it is given.
  bool booModoFichero() const { return modo_fichero_; }
  void booModoFichero(bool valor) { modo_fichero_ = valor; }

  // True when the digest was computed; strResumen then gives it. False (and strResumen empty) when
  // the file could not be read.
  bool booCalcularResumen(const std::string& p_strEntrada);
  const std::string& strResumen() const { return resumen_; }
  // Why the last computation failed ("" after a success).
  const std::string& strError() const { return error_; }

 private:
  bool modo_fichero_ = false;
  std::string resumen_, error_;
};

}  // namespace outside
