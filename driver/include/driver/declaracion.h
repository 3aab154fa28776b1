// One declaration of the presentation: its declarant (records "1" and "8"), its perceptor group
// (records "2" and "9"), and two temporary files that receive its records as they are read: the
// diskette file (the records as they go onto the diskette) and the PDF-data file (one derived line
// per record, for the barcode pages).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "driver/version.h"
#include "outside/gestor_errores.h"

namespace plat {
class AppendFile;
}
class clsPresentacion;
class clsDeclarante;
class clsGrupoPerceptor;

class clsDeclaracion {
 public:
  // Creates the declarant, the perceptor group and both temporary files.
  clsDeclaracion();
  // Deletes the temporary files that Terminar has not deleted (a run that stopped early).
  ~clsDeclaracion();
  clsDeclaracion(const clsDeclaracion&) = delete;
  clsDeclaracion& operator=(const clsDeclaracion&) = delete;

  clsPresentacion* objPresentacion = nullptr;  // the run context; not owned
  std::unique_ptr<clsDeclarante> objDeclarante;
  std::unique_ptr<clsGrupoPerceptor> objGrupoPerceptor;
  int64_t intNumeroDeclaracion = 0;  // 1 for the first declaration of the data file
  std::string strFicheroPDF;
  std::string strFicheroDisco;

  // Drops the references, releases the group and the declarant, deletes both files.
  void Terminar();
  int32_t intEjercicio() const { return valdrun::kEjercicio; }
  std::string strReferencia();     // "REF_1" of "DEC_193"
  std::string strNIFDeclarante();  // "NIF_RET_1" of "RETENEDOR"

  // The declared totals against the sums of the perceptor records: "801", "840" to "845".
  [[nodiscard]] bool booValidarDeclaracion(outside::ColeccionErrores& p_colErrores);
  void CrearFicherosTemporales();
  void EliminarFicherosTemporales();
  // Saves a "1", "2" or expenses record (a line beginning with "9", which becomes "2" again in the
  // caller's variable) into the diskette file, and its derived line into the PDF-data file.
  bool booGuardarRegistro(std::string& p_strRegistro, std::string& p_strTipo);
  // The declaration has received its last record: both files are written out and closed, so that
  // the outputs can read them. False when a write failed. A later save opens them again.
  bool booCerrarFicheros();

 private:
  // Each file stays open behind a buffer while the declaration receives records.
  bool booAnexar(std::unique_ptr<plat::AppendFile>& fichero, const std::string& ruta, const std::string& linea);
  std::unique_ptr<plat::AppendFile> disco_, pdf_;
  std::string strCalcularRegistroPDF(const std::string& p_strRegistro, const std::string& p_strTipo);
};
