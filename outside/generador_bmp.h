// Bitmap generator: turns a data file (a declaration's PDF-data file) into PDF417 barcode images,
// written as PNG files, for the barcode page of the form.
//
// Every symbol has the same size: `intParametro1` data columns (1 to 30) and `intParametro2` rows
// (3 to 90); `booOpcion` True makes compact (truncated) symbols. The file's bytes are carried
// unchanged (line ends included), in as many symbols as they need; more than one symbol form one
// structured-append sequence, so a reader joins them back in order.
//
// The images are new files of the temporary folder (mode 0600: they carry the declaration's data);
// whoever prints them deletes them. A failed `booGenerar` leaves no image behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace outside {

class clsGeneradorBMP {
 public:
  void booOpcion(bool valor) { compacto_ = valor; }
  bool booOpcion() const { return compacto_; }
  void intParametro1(int16_t columnas) { columnas_ = columnas; }
  int16_t intParametro1() const { return columnas_; }
  void intParametro2(int16_t filas) { filas_ = filas; }
  int16_t intParametro2() const { return filas_; }
  void strFicheroDatos(const std::string& ruta) { fichero_ = ruta; }
  const std::string& strFicheroDatos() const { return fichero_; }
  // Folder of the image files; "" (the default) is the temporary folder.
  void strCarpetaImagenes(const std::string& carpeta) { carpeta_ = carpeta; }

  // Makes the images of the data file. False when the file cannot be read or is empty, a setting is
  // out of range, or a symbol cannot be made or written; strError() then tells why (also written as
  // one line to standard error) and no image exists.
  bool booGenerar();
  // Number of images of the last successful booGenerar.
  int16_t intNumeroImagenes() const { return static_cast<int16_t>(imagenes_.size()); }
  // Full path of image `numero` (1 to intNumeroImagenes); raises plat::Failure on any other number.
  std::string strImagen(int16_t& numero) const;
  const std::string& strError() const { return error_; }

 private:
  bool Fallar(const std::string& problema);

  bool compacto_ = false;
  int16_t columnas_ = 8, filas_ = 58;
  std::string fichero_, carpeta_, error_;
  std::vector<std::string> imagenes_;
};

}  // namespace outside
