#include "outside/generador_bmp.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zint.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/text.h"

namespace outside {

namespace {

constexpr int kNivelCorreccion = 5;        // error-correction level of every symbol
constexpr int64_t kMaximoSecuencia = 99999;  // longest structured-append sequence
constexpr size_t kMaximoDatos = 4096;      // more than any symbol holds
constexpr unsigned kMaximoHilos = 4;       // cores a run of symbols is encoded on, at most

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

  // The longest start of `datos` (at most kMaximoDatos bytes) that fits a symbol of a sequence, with
  // the room that the largest sequence needs for its control data. A longer start never fits where
  // a shorter one does not, so the search starts at `estimado` (the length of the symbol before,
  // which data of one kind keeps close) and widens from there, instead of halving the whole range.
  size_t MasLargo(std::string_view datos, size_t estimado) const {
    const size_t limite = std::min(datos.size(), kMaximoDatos);
    auto cabe = [&](size_t n) {
      return Cabe(datos.substr(0, n), static_cast<int>(kMaximoSecuencia), static_cast<int>(kMaximoSecuencia));
    };
    // Invariant: `bajo` fits (or is 0) and nothing longer than `alto` fits.
    size_t bajo = 0, alto = limite;
    const size_t e = std::clamp<size_t>(estimado, 1, std::max<size_t>(limite, 1));
    if (limite == 0) return 0;
    if (cabe(e)) {
      bajo = e;
      for (size_t paso = 1; bajo < alto; paso *= 2) {
        const size_t p = std::min(alto, bajo + paso);
        if (!cabe(p)) {
          alto = p - 1;
          break;
        }
        bajo = p;
      }
    } else {
      alto = e - 1;
      for (size_t paso = 1; alto > 0; paso *= 2) {
        const size_t p = alto > paso ? alto - paso + 1 : 1;
        if (cabe(p)) {
          bajo = p;
          break;
        }
        alto = p - 1;
      }
    }
    while (bajo < alto) {
      const size_t medio = (bajo + alto + 1) / 2;
      if (cabe(medio)) bajo = medio;
      else alto = medio - 1;
    }
    return bajo;
  }

 private:
  bool compacto_;
  int columnas_, filas_;
};

struct SalidaPNG {
  int fd;
  int error;
};

void EscribirEnDescriptor(png_structp png, png_bytep datos, png_size_t n) {
  auto* o = static_cast<SalidaPNG*>(png_get_io_ptr(png));
  while (n > 0) {
    ssize_t w = ::write(o->fd, datos, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      o->error = w < 0 ? errno : EIO;
      png_error(png, "write");
    }
    datos += w;
    n -= static_cast<size_t>(w);
  }
}

// The libpng calls, which report failure by a long jump back here: nothing in this function needs
// destroying.
bool EscribirFilas(png_structp png, png_infop info, const zint_symbol& s, png_byte* fila, size_t bytes_fila) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.bitmap_width), static_cast<png_uint_32>(s.bitmap_height), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.bitmap_height; ++y) {
    const unsigned char* pixel = s.bitmap + static_cast<size_t>(y) * static_cast<size_t>(s.bitmap_width) * 3;
    std::memset(fila, 0, bytes_fila);
    for (int x = 0; x < s.bitmap_width; ++x, pixel += 3)
      if (pixel[0] >= 128) fila[x / 8] = static_cast<png_byte>(fila[x / 8] | (0x80 >> (x % 8)));
    png_write_row(png, fila);
  }
  png_write_end(png, info);
  return true;
}

// Writes the symbol's bitmap (black on white) as a one-bit greyscale PNG to `fd`. Empty on success,
// otherwise what went wrong.
std::string EscribirPNG(const zint_symbol& s, int fd) {
  SalidaPNG salida{fd, 0};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "out of memory";
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> fila(static_cast<size_t>((s.bitmap_width + 7) / 8));
  bool hecho = false;
  if (info) {
    png_set_write_fn(png, &salida, EscribirEnDescriptor, nullptr);
    hecho = EscribirFilas(png, info, s, fila.data(), fila.size());
  }
  png_destroy_write_struct(&png, &info);
  if (hecho) return "";
  return salida.error ? plat::SystemErrorText(salida.error) : "the PNG image cannot be made";
}

}  // namespace

clsGeneradorBMP::~clsGeneradorBMP() {
  BorrarImagenes();
  CerrarDatos();
}

clsGeneradorBMP::clsGeneradorBMP(clsGeneradorBMP&& o) noexcept
    : cancelada_(std::move(o.cancelada_)), cancelado_(o.cancelado_), compacto_(o.compacto_), columnas_(o.columnas_), filas_(o.filas_), fichero_(std::move(o.fichero_)),
      carpeta_(std::move(o.carpeta_)), error_(std::move(o.error_)), datos_fd_(o.datos_fd_), tamano_(o.tamano_),
      inicios_(std::move(o.inicios_)), imagenes_(std::move(o.imagenes_)), rutas_(std::move(o.rutas_)) {
  o.datos_fd_ = -1;
  o.imagenes_.clear();
}

void clsGeneradorBMP::CerrarDatos() {
  if (datos_fd_ >= 0) ::close(datos_fd_);
  datos_fd_ = -1;
}

void clsGeneradorBMP::BorrarImagenes() {
  for (Imagen& i : imagenes_) {
    struct stat propio {}, nombrado {};
    if (i.fs->Fstat(i.fd, &propio) == 0 && i.fs->Lstat(i.ruta, &nombrado) == 0 && propio.st_dev == nombrado.st_dev &&
        propio.st_ino == nombrado.st_ino)
      i.fs->Unlink(i.ruta);
    plat::DropTempFile(i.ruta);
    i.fs->Close(i.fd);
  }
  imagenes_.clear();
  rutas_.clear();
}

bool clsGeneradorBMP::Cancelar() {
  if (!cancelada_ || !cancelada_()) return false;
  cancelado_ = true;
  BorrarImagenes();
  error_ = "barcode images of " + fichero_ + ": cancelled";
  return true;
}

bool clsGeneradorBMP::Fallar(const std::string& problema) {
  BorrarImagenes();
  error_ = "barcode images of " + fichero_ + ": " + problema;
  std::cerr << plat::ToUtf8(error_) << std::endl;
  return false;
}

std::string clsGeneradorBMP::LeerTramo(int64_t inicio, size_t longitud) const {
  std::string tramo(longitud, '\0');
  size_t leido = 0;
  while (leido < longitud) {
    ssize_t r = ::pread(datos_fd_, tramo.data() + leido, longitud - leido, static_cast<off_t>(inicio) + static_cast<off_t>(leido));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) plat::Raise(plat::kErrIo, "cannot read " + fichero_ + ": " + plat::SystemErrorText(errno));
    if (r == 0) plat::Raise(plat::kErrIo, "cannot read " + fichero_ + ": it became shorter while read");
    leido += static_cast<size_t>(r);
  }
  return tramo;
}

bool clsGeneradorBMP::booPreparar() {
  BorrarImagenes();
  CerrarDatos();
  inicios_.clear();
  tamano_ = 0;
  error_.clear();
  cancelado_ = false;
  if (columnas_ < 1 || columnas_ > 30) return Fallar("the number of columns must be from 1 to 30");
  if (filas_ < 3 || filas_ > 90) return Fallar("the number of rows must be from 3 to 90");
  try {
    datos_fd_ = ::open(fichero_.c_str(), O_RDONLY | O_CLOEXEC);
    if (datos_fd_ < 0) plat::Raise(plat::kErrFileNotFound, "cannot open " + fichero_ + ": " + plat::SystemErrorText(errno));
    struct stat st {};
    if (::fstat(datos_fd_, &st) != 0 || !S_ISREG(st.st_mode))
      plat::Raise(plat::kErrPathFileAccess, fichero_ + " is not a regular file");
    tamano_ = st.st_size;
    if (tamano_ == 0) {
      CerrarDatos();
      return Fallar("the data file is empty");
    }
    Codificador codificador(compacto_, columnas_, filas_);
    // A file that fits one symbol is a lone symbol, without sequence data.
    if (static_cast<uint64_t>(tamano_) <= kMaximoDatos &&
        codificador.Cabe(LeerTramo(0, static_cast<size_t>(tamano_)), 1, 1)) {
      inicios_.push_back(0);
      return true;
    }
    size_t estimado = kMaximoDatos / 2;
    for (int64_t inicio = 0; inicio < tamano_;) {
      if (Cancelar()) {
        inicios_.clear();
        CerrarDatos();
        return false;
      }
      const std::string tramo = LeerTramo(inicio, static_cast<size_t>(std::min<int64_t>(tamano_ - inicio, kMaximoDatos)));
      const size_t n = codificador.MasLargo(tramo, estimado);
      if (n == 0) {
        inicios_.clear();
        CerrarDatos();
        return Fallar("a symbol of this size cannot hold any data");
      }
      inicios_.push_back(inicio);
      inicio += static_cast<int64_t>(n);
      estimado = n;
    }
  } catch (const std::exception& e) {
    inicios_.clear();
    CerrarDatos();
    return Fallar(e.what());
  }
  return true;
}

bool clsGeneradorBMP::booGenerarImagenes(int64_t primero, int64_t cuantos) {
  BorrarImagenes();
  error_.clear();
  cancelado_ = false;
  if (Cancelar()) return false;
  const int64_t total = lngNumeroSimbolos();
  if (primero < 1 || primero > total || cuantos < 1)
    return Fallar("there is no symbol " + std::to_string(primero) + " (the data makes " + std::to_string(total) + ")");
  const int64_t ultimo = std::min(total, primero + cuantos - 1);
  const size_t n = static_cast<size_t>(ultimo - primero + 1);

  // Every image file is made first, so that a failure leaves nothing half done to find.
  for (size_t i = 0; i < n; ++i) {
    Imagen imagen;
    imagen.fs = &plat::CurrentFileSystem();
    try {
      imagen.fd = plat::CreateOpenTempFile(imagen.ruta, "ZQB", ".png", carpeta_, *imagen.fs);
    } catch (const std::exception& e) {
      return Fallar(e.what());
    }
    imagenes_.push_back(std::move(imagen));
  }

  Codificador codificador(compacto_, columnas_, filas_);
  std::vector<std::string> errores(n);
  auto hacer = [&](size_t i) {
    const int64_t k = primero + static_cast<int64_t>(i);  // symbol number, from 1
    const int64_t inicio = inicios_[static_cast<size_t>(k - 1)];
    const int64_t fin = k < total ? inicios_[static_cast<size_t>(k)] : tamano_;
    // Past 99,999 symbols the data goes on in a further sequence.
    const int64_t secuencia = (k - 1) / kMaximoSecuencia;
    const int indice = static_cast<int>((k - 1) % kMaximoSecuencia + 1);
    const int de = total == 1 ? 1 : static_cast<int>(std::min(kMaximoSecuencia, total - secuencia * kMaximoSecuencia));
    try {
      const std::string datos = LeerTramo(inicio, static_cast<size_t>(fin - inicio));
      Simbolo s = codificador.Preparar(indice, de);
      if (!s) {
        errores[i] = "out of memory";
        return;
      }
      int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size()));
      if (r == 0) r = ZBarcode_Buffer(s.get(), 0);
      if (r != 0) {
        errores[i] = "symbol " + std::to_string(k) + ": " + s->errtxt;
        return;
      }
      std::string fallo = EscribirPNG(*s, imagenes_[i].fd);
      if (!fallo.empty()) errores[i] = "cannot write " + imagenes_[i].ruta + ": " + fallo;
    } catch (const std::exception& e) {
      errores[i] = e.what();
    }
  };
  const unsigned hilos = std::min<unsigned>({kMaximoHilos, std::max(1u, std::thread::hardware_concurrency()),
                                             static_cast<unsigned>(n)});
  if (hilos <= 1) {
    for (size_t i = 0; i < n; ++i) hacer(i);
  } else {
    std::vector<std::thread> trabajadores;
    for (unsigned h = 0; h < hilos; ++h)
      trabajadores.emplace_back([&, h] {
        for (size_t i = h; i < n; i += hilos) hacer(i);
      });
    for (std::thread& t : trabajadores) t.join();
  }
  for (const std::string& e : errores)
    if (!e.empty()) return Fallar(e);
  for (const Imagen& i : imagenes_) rutas_.push_back(i.ruta);
  return true;
}

}  // namespace outside
