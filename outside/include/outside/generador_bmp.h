// Bitmap generator: turns a data file (a declaration's PDF-data file) into PDF417 barcode images,
// written as one-bit BMP files, for the barcode pages of the form.
//
// Every symbol has the same size: `intParametro1` data columns (1 to 30) and `intParametro2` rows
// (3 to 90); `booOpcion` True makes compact (truncated) symbols. The file's bytes are carried
// unchanged (line ends included), in as many symbols as they need; more than one symbol form a
// structured-append sequence, so a reader joins them back in order. A sequence holds at most 99,999
// symbols: a file that needs more goes on in a further sequence, and so on.
//
// The work is done a page at a time, so that memory and temporary files stay within one page
// whatever the size of the file: booPreparar only finds where each symbol's data begins (the data
// file is read a window at a time, never whole); booGenerarImagenes then makes the images of a run
// of symbols, the symbols of a run encoded side by side on several cores. The images are new files
// of the image folder (mode 0600: they carry the declaration's data), written through the descriptor
// that created them. Once a run's page is printed, SoltarImagenes hands its files back, and a later
// run overwrites them instead of making new ones (making and removing files is what costs most in a
// file system); BorrarImagenes removes every file, and so does the destructor, so no image outlives
// its declaration and no more than two pages of image files exist.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/imagen_simbolo.h"
#include "outside/inicios_simbolos.h"
#include "platform/fd.h"

namespace outside {

class Equipo;

class clsGeneradorBMP {
 public:
  clsGeneradorBMP();
  ~clsGeneradorBMP();
  clsGeneradorBMP(const clsGeneradorBMP&) = delete;
  clsGeneradorBMP& operator=(const clsGeneradorBMP&) = delete;
  clsGeneradorBMP(clsGeneradorBMP&& otro) noexcept;
  clsGeneradorBMP& operator=(clsGeneradorBMP&&) = delete;

  void booOpcion(bool valor) { compacto_ = valor; }
  bool booOpcion() const { return compacto_; }
  void intParametro1(int16_t columnas) { columnas_ = columnas; }
  int16_t intParametro1() const { return columnas_; }
  void intParametro2(int16_t filas) { filas_ = filas; }
  int16_t intParametro2() const { return filas_; }
  void strFicheroDatos(const std::string& ruta) {
    fichero_ = ruta;
    desde_ = 0;
    longitud_ = -1;
  }
  // The data are bytes [desde, desde + longitud) of the file (one declaration's lines in a file of
  // the whole run's).
  void strFicheroDatos(const std::string& ruta, int64_t desde, int64_t longitud) {
    fichero_ = ruta;
    desde_ = desde;
    longitud_ = longitud;
  }
  const std::string& strFicheroDatos() const { return fichero_; }
  // Folder of the image files; "" (the default) is the temporary folder.
  void strCarpetaImagenes(const std::string& carpeta) { carpeta_ = carpeta; }

  // Asked between symbols while the data file is split and before a run of images: True stops the
  // work, which then fails with booCancelado() True and no image left.
  void Cancelacion(std::function<bool()> cancelada) { cancelada_ = std::move(cancelada); }
  bool booCancelado() const { return cancelado_; }

  // Told of every image file once written, with the bytes written, on the thread that made it
  // (several at a time): the caller may decode it ahead of its page. It must not throw. Setting it
  // waits for a run made ahead to end.
  using AlEscribir = std::function<void(const std::string& ruta, const std::string& bytes)>;
  void AlEscribirImagen(AlEscribir avisar);

  // A seam for tests: the codeword count the split's search goes by, made from the counted one
  // (-1 where the count is unknown and zint is asked). A wrong count cannot change the split: every
  // symbol found is confirmed with zint's own questions, and from the first that is not the data is
  // split again with them.
  void CuentaDeLaParticion(std::function<int(int palabras)> cambio) { cuenta_ = std::move(cambio); }

  // Splits the data file into symbols; no image is made. False when the file cannot be read or is
  // empty, a setting is out of range, or the data cannot be put in symbols of this size; strError()
  // then tells why (also written as one line to standard error).
  bool booPreparar();
  // Number of symbols of the last successful booPreparar.
  int64_t lngNumeroSimbolos() const { return static_cast<int64_t>(inicios_.size()); }

  // Makes the images of symbols `primero` to `primero + cuantos - 1` (from 1; a run that reaches past
  // the last symbol stops there), after handing back the images of the previous run (SoltarImagenes). False, with
  // strError() and no image of this run left, when a symbol cannot be made or written, or the run
  // lies outside the symbols.
  bool booGenerarImagenes(int64_t primero, int64_t cuantos);
  // Starts making the images of the run that booGenerarImagenes(primero, cuantos) will ask for next,
  // in the background, so that they are made while the caller prints the current run. At most the
  // current run and this one exist at a time; a call with other symbols, booPreparar, a cancel and
  // the destructor drop it (its files removed).
  void Anticipar(int64_t primero, int64_t cuantos);
  // Full paths of the images of the current run, in symbol order.
  const std::vector<std::string>& Imagenes() const { return rutas_; }
  // The images of the current run are done with: their files are kept for a later run to overwrite
  // (booGenerarImagenes and Anticipar take them first), and they are no longer the current run.
  void SoltarImagenes();
  // Removes the files of the current run and those kept for reuse: each path is removed only while
  // it still names the file that was made (a file put in its place is left alone).
  void BorrarImagenes();

  const std::string& strError() const { return error_; }

 private:
  struct Imagen {
    std::string ruta;
    plat::FileSystem* fs = nullptr;  // the file system it was made on, which removes it
    plat::Fd fd;  // kept open until the image is removed: its identity is checked by it
  };
  struct Tanda;
  bool Fallar(const std::string& problema);
  bool CrearFicheros(int64_t primero, int64_t cuantos, std::vector<Imagen>& imagenes, std::string& error);
  // The work of image `i` of the run from symbol `primero` (any thread; `buscar`: it looks for the
  // raster's geometry, for the run's first image alone).
  std::function<void(size_t)> Hacedor(int64_t primero, const std::vector<Imagen>& imagenes, std::vector<std::string>& errores,
                                      bool buscar);
  // Makes the images of a run; one run at a time (the background one is joined before another).
  void Codificar(int64_t primero, const std::vector<Imagen>& imagenes, std::vector<std::string>& errores);
  Equipo& Codificadores();
  static void Quitar(std::vector<Imagen>& imagenes);
  void DescartarAnticipada();
  void EsperarAnticipada();  // the run made ahead, if any, has ended (it is kept)
  std::string LeerTramo(int64_t inicio, size_t longitud) const;
  void CerrarDatos();

  bool Cancelar();

  std::function<bool()> cancelada_;
  AlEscribir al_escribir_;
  std::function<int(int)> cuenta_;
  bool cancelado_ = false;
  bool compacto_ = false;
  int16_t columnas_ = 8, filas_ = 58;
  std::string fichero_, carpeta_, error_;
  plat::Fd datos_;  // the data file, read by position from every encoding thread
  int64_t desde_ = 0, longitud_ = -1;  // the data's range of the file; -1: the whole file
  int64_t tamano_ = 0;
  IniciosSimbolos inicios_;  // where each symbol's data begins; the last one ends at tamano_
  std::vector<Imagen> imagenes_;
  std::vector<std::string> rutas_;
  std::vector<Imagen> libres_;  // files of images done with, for a later run to overwrite
  std::unique_ptr<Tanda> siguiente_;  // the anticipated run, made in the background
  std::unique_ptr<Equipo> codificadores_;  // the threads that encode a run, kept from run to run
  // Where zint's raster of a symbol of this size puts its modules, found on the first image made.
  struct Trama {
    enum Estado { kSinBuscar, kHallada, kNinguna } estado = kSinBuscar;  // kNinguna: zint draws every image
    TramaSimbolo trama;
  };
  Trama trama_;
};

}  // namespace outside
