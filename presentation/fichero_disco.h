// The diskette file of the paper route: the presenter line, then every declaration's saved records,
// joined into the presentation's temporary diskette file and handed to the output-media writer.
#pragma once

#include <cstdint>
#include <memory>

#include "driver/presentacion.h"
#include "outmedia/ficheros_salida.h"

namespace salidas {

class FicheroDisco {
 public:
  explicit FicheroDisco(clsPresentacion& p_Presentacion) : presentacion_(p_Presentacion) {}

  // Writes the presenter line and every declaration's saved records into the diskette file.
  [[nodiscard]] bool booObtenerFicheroDisquette();
  // Writes the diskette file out to the chosen destination; p_booCancelado tells a cancelled dialog.
  [[nodiscard]] bool booSeleccionarUnidad(bool& p_booCancelado);
  // The diskettes the output-media writer reported; the labels print one each.
  int16_t intNumeroDisquetes() const { return intNumeroDisquetes_; }

 private:
  // As booObtenerFicheroDisquette; when the spool becomes the diskette file and `corte` is given,
  // the file's cut into volumes is begun there, before its lines are walked.
  [[nodiscard]] bool booObtenerFicheroDisquette(std::unique_ptr<delvasto::CorteAnticipado>* corte);

  clsPresentacion& presentacion_;
  int16_t intNumeroDisquetes_ = 0;
};

}  // namespace salidas
