#include "outside/generador_bmp.h"

#include <zint.h>

#include <cstring>
#include <iostream>
#include <memory>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"

namespace outside {

namespace {

constexpr int kNivelCorreccion = 5;      // error-correction level of every symbol
constexpr int kMaximoSimbolos = 99999;   // longest structured-append sequence

struct BorrarSimbolo {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Simbolo = std::unique_ptr<zint_symbol, BorrarSimbolo>;

class Codificador {
 public:
  Codificador(bool compacto, int columnas, int filas) : compacto_(compacto), columnas_(columnas), filas_(filas) {}

  // An empty symbol of the fixed size, as part `indice` of `total` (total 1: a lone symbol).
  Simbolo Preparar(int indice, int total) const {
    Simbolo s(ZBarcode_Create());
    if (!s) return nullptr;
    s->symbology = compacto_ ? BARCODE_PDF417COMP : BARCODE_PDF417;
    s->option_1 = kNivelCorreccion;
    s->option_2 = columnas_;
    s->option_3 = filas_;
    s->input_mode = DATA_MODE;
    s->show_hrt = 0;
    s->output_options = BARCODE_QUIET_ZONES;
    if (total > 1) {
      s->structapp.index = indice;
      s->structapp.count = total;
    }
    return s;
  }

  // True when `datos` fits one symbol of the fixed size (zint neither refuses nor enlarges it).
  bool Cabe(std::string_view datos, int indice, int total) const {
    Simbolo s = Preparar(indice, total);
    if (!s) return false;
    int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size()));
    return r == 0 && s->rows == filas_;
  }

  // The longest start of `datos` that fits a symbol of a sequence (with the room that the largest
  // sequence needs for its control data).
  size_t MasLargo(std::string_view datos) const {
    size_t bajo = 0, alto = std::min<size_t>(datos.size(), 4096);
    while (bajo < alto) {
      size_t medio = (bajo + alto + 1) / 2;
      if (Cabe(datos.substr(0, medio), kMaximoSimbolos, kMaximoSimbolos)) bajo = medio;
      else alto = medio - 1;
    }
    return bajo;
  }

 private:
  bool compacto_;
  int columnas_, filas_;
};

}  // namespace

bool clsGeneradorBMP::Fallar(const std::string& problema) {
  for (const std::string& ruta : imagenes_) {
    try {
      plat::DeleteRegularFile(ruta);
    } catch (const std::exception&) {
    }
  }
  imagenes_.clear();
  error_ = "barcode images of " + fichero_ + ": " + problema;
  std::cerr << plat::ToUtf8(error_) << std::endl;
  return false;
}

bool clsGeneradorBMP::booGenerar() {
  imagenes_.clear();
  error_.clear();
  if (columnas_ < 1 || columnas_ > 30) return Fallar("the number of columns must be from 1 to 30");
  if (filas_ < 3 || filas_ > 90) return Fallar("the number of rows must be from 3 to 90");
  std::string datos;
  try {
    datos = plat::ReadWholeFile(fichero_);
  } catch (const std::exception& e) {
    return Fallar(e.what());
  }
  if (datos.empty()) return Fallar("the data file is empty");

  Codificador codificador(compacto_, columnas_, filas_);
  std::vector<std::string_view> partes;
  std::string_view todo(datos);
  if (codificador.Cabe(todo, 1, 1)) {
    partes.push_back(todo);
  } else {
    while (!todo.empty()) {
      size_t n = codificador.MasLargo(todo);
      if (n == 0) return Fallar("a symbol of this size cannot hold any data");
      if (partes.size() >= static_cast<size_t>(kMaximoSimbolos) || partes.size() >= 32767)
        return Fallar("the data file needs too many symbols");
      partes.push_back(todo.substr(0, n));
      todo.remove_prefix(n);
    }
  }

  int total = static_cast<int>(partes.size());
  for (int i = 0; i < total; ++i) {
    std::string ruta;
    try {
      ruta = plat::CreateTempFile("ZQB", ".png", carpeta_);
    } catch (const std::exception& e) {
      return Fallar(e.what());
    }
    imagenes_.push_back(ruta);
    Simbolo s = codificador.Preparar(i + 1, total);
    if (!s) return Fallar("out of memory");
    if (ruta.size() >= sizeof(s->outfile)) return Fallar("the image path " + ruta + " is too long");
    std::memcpy(s->outfile, ruta.c_str(), ruta.size() + 1);
    int r = ZBarcode_Encode_and_Print(s.get(), reinterpret_cast<const unsigned char*>(partes[i].data()),
                                      static_cast<int>(partes[i].size()), 0);
    if (r != 0) return Fallar("symbol " + std::to_string(i + 1) + ": " + s->errtxt);
  }
  return true;
}

std::string clsGeneradorBMP::strImagen(int16_t& numero) const {
  if (numero < 1 || numero > intNumeroImagenes())
    plat::Raise(plat::kErrSubscript, "there is no barcode image " + std::to_string(numero) + " (the generator made " +
                                         std::to_string(imagenes_.size()) + ")");
  return imagenes_[static_cast<size_t>(numero - 1)];
}

}  // namespace outside
