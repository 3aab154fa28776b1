// Errors manager: the run's coded findings and the error file (layout from F_LOG.TXT).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/collection.h"
#include "platform/files.h"

namespace outside {

// One coded message of the run. Only clsGestorErrores::booAgregarError makes one.
struct EntradaError {
  // 0 for an entry of the presentation as a whole. The entry holds a 16-bit number: an entry of a
  // declaration past the 32,767th carries 32,767.
  int16_t intDeclaracion = 0;
  std::string strCodigo;       // "094", "1003": leading zeros kept
  std::string strTipo;         // "GRV", "AVI", "MEN"
  std::string strTexto;
  std::string strReferencia;
};
using ColeccionErrores = plat::Collection<EntradaError>;

class clsGestorErrores {
 public:
  // The error file is written through `fs` (tests put failures in its way).
  explicit clsGestorErrores(plat::FileSystem& fs = plat::CurrentFileSystem()) : fs_(&fs) {}
  void strFicheroErrores(const std::string& ruta) {
    fichero_ = ruta;
    escritura_.reset();
    escritura_fallida_ = false;
  }
  const std::string& strFicheroErrores() const { return fichero_; }
  // Loads F_LOG.TXT. False (after one line on standard error) when it is missing or malformed.
  [[nodiscard]] bool booCargarFormatoErrores(const std::string& ruta);
  // Appends one entry to the collection. Raises on failure (an empty code or kind, a bad kind); a
  // declaration number beyond the entry's 16 bits is saturated, never a failure.
  bool booAgregarError(int64_t declaracion, const std::string& codigo, const std::string& tipo,
                       const std::string& texto, const std::string& referencia, ColeccionErrores& errores);
  // Makes the error file's temporary file in its folder and proves the folder writable, so that a run
  // that could not write its error file stops before it writes anything; the temporary file is
  // kept for booGrabarError and removed when the manager ends without booCerrarErrores. Raises,
  // with the system's reason, on failure.
  void PrepararFicheroErrores();
  // Appends the entry as one line (CR LF) to the error file. The file is written under a temporary
  // name in its folder until booCerrarErrores, so a run that fails half-way never leaves a partial
  // error file under the final name. Raises on failure.
  bool booGrabarError(const EntradaError& entrada);
  // Puts the written entries under the error file's name (flushed to the medium, then renamed).
  // Raises, and leaves no error file, when any entry could not be written.
  void booCerrarErrores();
  // The line that booGrabarError writes for an entry (without the line end).
  std::string strFormatearError(const EntradaError& entrada) const;

 private:
  struct Campo {
    std::string valor;  // NUMERO, CODIGO, TIPO, REFERENCIA, TEXTO
    int ancho = 0;
    char alineacion = 'I';
  };
  plat::FileSystem* fs_;
  std::string fichero_;
  std::unique_ptr<plat::AtomicFile> escritura_;  // the error file being written
  bool escritura_fallida_ = false;
  std::string separador_;
  std::vector<Campo> campos_;
  bool cargado_ = false;
};

}  // namespace outside
