#include "outside/procesador_impresion.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "biblioteca_cups.h"
#include "compresion_g4.h"
#include "procesador_impresion_anticipadas.h"
#include "outside/lector_definiciones.h"
#include "repartir.h"
#include "platform/currency.h"
#include "platform/failure.h"
#include "platform/fd.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/run_outputs.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace outside {

namespace {

using Elemento = ElementoImpreso;

constexpr double kAnchoPaginaMm = 210.0;
constexpr double kAltoPaginaMm = 297.0;
constexpr double kPuntosPorMm = 72.0 / 25.4;
constexpr double kTolerancia = 0.001;
constexpr const char* kFuente = "Sans";

struct BorrarContexto {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Contexto = std::unique_ptr<cairo_t, BorrarContexto>;

[[noreturn]] void FalloCairo(const std::string& que, cairo_status_t estado) {
  plat::Raise(plat::kErrApplication, que + ": " + cairo_status_to_string(estado));
}

// --- reading DEF_IMP.TXT --------------------------------------------------------------------------

// A measure in millimetres: digits, optionally "." or "," and up to four decimals; never negative.
bool LeerMedida(const std::string& texto, double& valor) {
  if (plat::IsBlank(texto)) return false;
  std::optional<plat::Currency> c = plat::Currency::Parse(texto);
  if (!c || *c < plat::Currency()) return false;
  if (texto.find_first_of("+-") != std::string::npos) return false;
  valor = c->ToDouble();
  return true;
}

bool LeerAlineacion(const std::string& texto, Elemento::Alineacion& a) {
  if (texto == "I") a = Elemento::Alineacion::Izquierda;
  else if (texto == "C") a = Elemento::Alineacion::Centro;
  else if (texto == "D") a = Elemento::Alineacion::Derecha;
  else return false;
  return true;
}

bool LeerFormato(const std::string& texto, Elemento::Formato& f) {
  if (texto == "TEXTO") f = Elemento::Formato::Texto;
  else if (texto == "ENTERO") f = Elemento::Formato::Entero;
  else if (texto == "IMPORTE") f = Elemento::Formato::Importe;
  else if (texto == "MARCA") f = Elemento::Formato::Marca;
  else if (texto == "IMAGEN") f = Elemento::Formato::Imagen;
  else return false;
  return true;
}

// "K_" followed by a box number above 0 without sign or leading zeros.
bool EsClaveCasilla(const std::string& clave) {
  if (clave.size() < 3 || clave[0] != 'K' || clave[1] != '_') return false;
  std::string numero = clave.substr(2);
  return plat::AllDigits(numero) && numero[0] != '0' && numero.size() <= 9;
}

class LectorImpresos {
 public:
  explicit LectorImpresos(const std::string& ruta) : lector_(ruta) {}

  bool Leer(std::map<std::string, DefinicionImpreso>& impresos) {
    if (!lector_.Abrir()) return false;
    std::vector<std::string> c;
    DefinicionImpreso* actual = nullptr;
    while (lector_.Siguiente(c)) {
      const std::string& tipo = c[0];
      if (tipo == "FORM") {
        if (!Campos(c, 3)) return false;
        if (c[1].empty()) return lector_.Fallo("FORM without a form identifier");
        if (impresos.count(c[1])) return lector_.Fallo("the form \"" + c[1] + "\" is defined twice");
        DefinicionImpreso d;
        d.id = c[1];
        d.descripcion = c[2];
        actual = &impresos.emplace(d.id, std::move(d)).first->second;
        continue;
      }
      if (!actual) {
        if (tipo == "LINEA" || tipo == "MARCO" || tipo == "ETIQUETA" || tipo == "CAMPO" || tipo == "IMAGEN")
          return lector_.Fallo(tipo + " before the first FORM line");
        return lector_.Fallo("unknown kind of line \"" + tipo + "\"");
      }
      Elemento e;
      e.linea = lector_.linea();
      bool ok;
      if (tipo == "LINEA") ok = LeerLinea(c, e);
      else if (tipo == "MARCO") ok = LeerMarco(c, e);
      else if (tipo == "ETIQUETA") ok = LeerEtiqueta(c, e);
      else if (tipo == "CAMPO") ok = LeerCampo(c, e);
      else if (tipo == "IMAGEN") ok = LeerImagen(c, e);
      else return lector_.Fallo("unknown kind of line \"" + tipo + "\"");
      if (!ok) return false;
      actual->elementos.push_back(std::move(e));
    }
    if (lector_.error()) return false;
    if (impresos.empty()) {
      InformarErrorCarga(lector_.ruta(), 0, "the file defines no form");
      return false;
    }
    return true;
  }

 private:
  bool Campos(const std::vector<std::string>& c, size_t n) {
    if (c.size() == n) return true;
    return lector_.Fallo(c[0] + " takes " + std::to_string(n) + " fields, the line has " + std::to_string(c.size()));
  }
  bool Medida(const std::string& texto, const char* nombre, double& valor) {
    if (LeerMedida(texto, valor)) return true;
    return lector_.Fallo(std::string(nombre) + " \"" + texto + "\" is not a measure in millimetres");
  }
  // The point (x, y) and, when given, the extent (ancho, alto) lie on the A4 page.
  bool EnPagina(double x, double y, double ancho, double alto) {
    if (x + ancho <= kAnchoPaginaMm + kTolerancia && y + alto <= kAltoPaginaMm + kTolerancia) return true;
    return lector_.Fallo("the element lies outside the page (210 x 297 mm)");
  }
  bool Alineacion(const std::string& texto, Elemento& e) {
    if (LeerAlineacion(texto, e.alineacion)) return true;
    return lector_.Fallo("alignment \"" + texto + "\" is not I, C or D");
  }
  bool Puntos(const std::string& texto, Elemento& e) {
    if (LeerMedida(texto, e.tamano) && e.tamano > 0 && e.tamano <= 72) return true;
    return lector_.Fallo("font size \"" + texto + "\" is not a number of points from above 0 to 72");
  }

  bool LeerLinea(const std::vector<std::string>& c, Elemento& e) {
    e.tipo = Elemento::Tipo::Linea;
    if (!Campos(c, 6)) return false;
    if (!Medida(c[1], "x1", e.x) || !Medida(c[2], "y1", e.y) || !Medida(c[3], "x2", e.x2) || !Medida(c[4], "y2", e.y2) ||
        !Medida(c[5], "thickness", e.grosor))
      return false;
    if (e.grosor <= 0 || e.grosor > 5) return lector_.Fallo("the thickness must be above 0 and at most 5 mm");
    return EnPagina(e.x, e.y, 0, 0) && EnPagina(e.x2, e.y2, 0, 0);
  }

  bool LeerMarco(const std::vector<std::string>& c, Elemento& e) {
    e.tipo = Elemento::Tipo::Marco;
    if (!Campos(c, 7)) return false;
    if (!Medida(c[1], "x", e.x) || !Medida(c[2], "y", e.y) || !Medida(c[3], "width", e.ancho) ||
        !Medida(c[4], "height", e.alto) || !Medida(c[5], "thickness", e.grosor) || !Medida(c[6], "fill", e.relleno))
      return false;
    if (e.ancho <= 0 || e.alto <= 0) return lector_.Fallo("a frame needs a width and a height above 0");
    if (e.grosor > 5) return lector_.Fallo("the thickness must be at most 5 mm");
    if (e.relleno > 100) return lector_.Fallo("the fill is a percentage from 0 to 100");
    return EnPagina(e.x, e.y, e.ancho, e.alto);
  }

  bool LeerEtiqueta(const std::vector<std::string>& c, Elemento& e) {
    e.tipo = Elemento::Tipo::Etiqueta;
    if (!Campos(c, 8)) return false;
    if (!Medida(c[1], "x", e.x) || !Medida(c[2], "y", e.y) || !Medida(c[3], "width", e.ancho)) return false;
    if (!Alineacion(c[4], e) || !Puntos(c[5], e)) return false;
    if (c[6] == "NEGRITA") e.negrita = true;
    else if (c[6] != "NORMAL") return lector_.Fallo("style \"" + c[6] + "\" is not NORMAL or NEGRITA");
    if (c[7].empty()) return lector_.Fallo("a label needs a text");
    e.texto = c[7];
    return EnPagina(e.x, e.y, e.ancho, 0);
  }

  bool LeerCampo(const std::vector<std::string>& c, Elemento& e) {
    e.tipo = Elemento::Tipo::Campo;
    if (!Campos(c, 9)) return false;
    if (!EsClaveCasilla(c[1])) return lector_.Fallo("\"" + c[1] + "\" is not a box key K_<number>");
    e.casilla = c[1];
    if (!Medida(c[2], "x", e.x) || !Medida(c[3], "y", e.y) || !Medida(c[4], "width", e.ancho)) return false;
    if (e.ancho <= 0) return lector_.Fallo("a field needs a width above 0");
    if (!Alineacion(c[5], e)) return false;
    if (!LeerFormato(c[6], e.formato))
      return lector_.Fallo("format \"" + c[6] + "\" is not TEXTO, ENTERO, IMPORTE, MARCA or IMAGEN");
    if (e.formato == Elemento::Formato::Imagen) {
      if (!Medida(c[7], "height", e.tamano) || e.tamano <= 0) return lector_.Fallo("an image field needs a height above 0");
    } else if (!Puntos(c[7], e)) {
      return false;
    }
    if (c[8] == "S") e.cero_en_blanco = true;
    else if (c[8] != "N") return lector_.Fallo("blank-when-zero \"" + c[8] + "\" is not S or N");
    return EnPagina(e.x, e.y, e.ancho, e.formato == Elemento::Formato::Imagen ? e.tamano : 0);
  }

  bool LeerImagen(const std::vector<std::string>& c, Elemento& e) {
    e.tipo = Elemento::Tipo::Imagen;
    if (!Campos(c, 6)) return false;
    if (c[1].empty()) return lector_.Fallo("an image needs a file name");
    e.texto = c[1];
    if (!Medida(c[2], "x", e.x) || !Medida(c[3], "y", e.y) || !Medida(c[4], "width", e.ancho) ||
        !Medida(c[5], "height", e.alto))
      return false;
    if (e.ancho <= 0 || e.alto <= 0) return lector_.Fallo("an image needs a width and a height above 0");
    return EnPagina(e.x, e.y, e.ancho, e.alto);
  }

  LectorDefiniciones lector_;
};

// --- drawing ----------------------------------------------------------------------------------------

std::string SinControles(std::string texto) {
  for (char& ch : texto)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
  return texto;
}

// The advance of each label's text as first measured in a document, by text, weight and size: the
// same labels come back on every page, and measuring a text costs about as much as drawing it.
using Avances = std::unordered_map<std::string, double>;

// The glyphs of a label's text as cairo first laid them out in a document, by text, weight, size
// and place: a label comes back on every page at the same place in the same font, and cairo_show_text
// would look every character up again. Drawn with cairo_show_text_glyphs, they are the very call
// cairo_show_text makes, ending at the same current point.
struct GlifosTexto {
  std::vector<cairo_glyph_t> glifos;
  std::vector<cairo_text_cluster_t> grupos;
  cairo_text_cluster_flags_t banderas{};
  double fin_x = 0, fin_y = 0;  // the current point after the text
};
using Glifos = std::unordered_map<std::string, GlifosTexto>;

// The key of a text drawn at (x, y) in the font now selected at `tamano`.
std::string ClaveTexto(const std::string& utf8, bool negrita, double tamano, double x = 0, double y = 0) {
  std::string clave = utf8;
  clave.push_back('\0');
  clave.push_back(negrita ? 'B' : 'N');
  for (double d : {tamano, x, y}) clave.append(reinterpret_cast<const char*>(&d), sizeof d);
  return clave;
}

// Lays out `utf8` at the current point as cairo_show_text would; false when cairo cannot (the
// caller then leaves it to cairo_show_text, which fails the same way).
bool Disponer(cairo_t* cr, const std::string& utf8, GlifosTexto& t) {
  cairo_scaled_font_t* fuente = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_status(fuente) != CAIRO_STATUS_SUCCESS) return false;
  double x, y;
  cairo_get_current_point(cr, &x, &y);
  cairo_glyph_t* glifos = nullptr;
  cairo_text_cluster_t* grupos = nullptr;
  int n = 0, ng = 0;
  if (cairo_scaled_font_text_to_glyphs(fuente, x, y, utf8.data(), static_cast<int>(utf8.size()), &glifos, &n, &grupos, &ng,
                                       &t.banderas) != CAIRO_STATUS_SUCCESS)
    return false;
  t.glifos.assign(glifos, glifos + n);
  t.grupos.assign(grupos, grupos + ng);
  cairo_glyph_free(glifos);
  cairo_text_cluster_free(grupos);
  t.fin_x = x;
  t.fin_y = y;
  if (n > 0) {
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(fuente, &t.glifos.back(), 1, &ext);
    if (cairo_scaled_font_status(fuente) != CAIRO_STATUS_SUCCESS) return false;
    t.fin_x = t.glifos.back().x + ext.x_advance;
    t.fin_y = t.glifos.back().y + ext.y_advance;
  }
  return true;
}

// Writes a one-line text with its baseline at y. With a width, the text is aligned in [x, x + ancho]
// and a text wider than that is drawn smaller so that it fits whole; without, it is aligned on x.
// `avances` and `glifos` (when given) keep the text's measure and glyphs for the next time.
void DibujarTexto(cairo_t* cr, const std::string& texto, double x, double y, double ancho, Elemento::Alineacion al,
                  double puntos, bool negrita, Avances* avances = nullptr, Glifos* glifos = nullptr) {
  if (texto.empty()) return;
  std::string utf8 = plat::ToUtf8(SinControles(texto));
  cairo_select_font_face(cr, kFuente, CAIRO_FONT_SLANT_NORMAL, negrita ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double tamano = puntos / kPuntosPorMm;
  cairo_set_font_size(cr, tamano);
  auto medir = [&] {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, utf8.c_str(), &ext);
    return ext.x_advance;
  };
  double avance;
  if (avances) {
    auto [it, nuevo] = avances->try_emplace(ClaveTexto(utf8, negrita, tamano), 0.0);
    if (nuevo) it->second = medir();
    avance = it->second;
  } else {
    avance = medir();
  }
  if (ancho > 0 && avance > ancho) {
    tamano *= ancho / avance;
    cairo_set_font_size(cr, tamano);
    avance = ancho;
  }
  double px = x;
  if (al == Elemento::Alineacion::Centro) px = ancho > 0 ? x + (ancho - avance) / 2 : x - avance / 2;
  if (al == Elemento::Alineacion::Derecha) px = ancho > 0 ? x + ancho - avance : x - avance;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, px, y);
  if (glifos) {
    auto [it, nuevo] = glifos->try_emplace(ClaveTexto(utf8, negrita, tamano, px, y));
    if (nuevo && !Disponer(cr, utf8, it->second)) {
      glifos->erase(it);
    } else {
      const GlifosTexto& t = it->second;
      if (t.glifos.empty()) return;  // nothing to show: cairo_show_text stops there too
      cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), t.glifos.data(), static_cast<int>(t.glifos.size()),
                             t.grupos.data(), static_cast<int>(t.grupos.size()), t.banderas);
      cairo_move_to(cr, t.fin_x, t.fin_y);
      return;
    }
  }
  cairo_show_text(cr, utf8.c_str());
}

// Draws an image scaled to fit the box [x, x + ancho] x [y, y + alto], keeping its proportions, at
// the top of the box and aligned in its width. Modules of barcodes stay sharp (no smoothing).
void DibujarImagen(cairo_t* cr, cairo_surface_t* imagen, double x, double y, double ancho, double alto,
                   Elemento::Alineacion al) {
  int iw = cairo_image_surface_get_width(imagen), ih = cairo_image_surface_get_height(imagen);
  if (iw <= 0 || ih <= 0) return;
  double escala = std::min(ancho / iw, alto / ih);
  double dx = 0;
  if (al == Elemento::Alineacion::Centro) dx = (ancho - iw * escala) / 2;
  if (al == Elemento::Alineacion::Derecha) dx = ancho - iw * escala;
  cairo_save(cr);
  cairo_translate(cr, x + dx, y);
  cairo_scale(cr, escala, escala);
  cairo_set_source_surface(cr, imagen, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, iw, ih);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The PDF as cairo writes it goes to the document's temporary file: a document of any number of
// pages takes no memory for its pages once they are written.
struct SalidaDocumento {
  plat::FileSystem* fs = nullptr;  // the file system the file was made on, which closes and removes it
  plat::Fd fd;
  int error = 0;       // the first write failure's errno
  std::string espera;  // what cairo wrote since the last write: cairo writes in small pieces

  // At most this much is gathered, in one allocation kept for the document's life.
  static constexpr size_t kTrozo = 256 * 1024;
  // Writes `bytes` out; false (with `error`) when they cannot be written.
  bool Escribir(std::string_view bytes) {
    for (size_t hecho = 0; hecho < bytes.size() && !error;) {
      ssize_t n = fs->Write(fd.get(), bytes.data() + hecho, bytes.size() - hecho);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = n < 0 ? errno : EIO;
      else hecho += static_cast<size_t>(n);
    }
    return !error;
  }
  // Writes out what is gathered.
  bool Vaciar() {
    const bool escrito = Escribir(espera);
    espera.clear();
    return escrito;
  }
};

cairo_status_t EscribirEnFichero(void* destino, const unsigned char* datos, unsigned int longitud) {
  auto* salida = static_cast<SalidaDocumento*>(destino);
  if (salida->error) return CAIRO_STATUS_WRITE_ERROR;
  const std::string_view trozo(reinterpret_cast<const char*>(datos), longitud);
  if (salida->espera.size() + trozo.size() > SalidaDocumento::kTrozo && !salida->Vaciar()) return CAIRO_STATUS_WRITE_ERROR;
  if (trozo.size() >= SalidaDocumento::kTrozo)  // a piece as large as the buffer goes out as it is
    return salida->Escribir(trozo) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  try {
    if (salida->espera.capacity() < SalidaDocumento::kTrozo) salida->espera.reserve(SalidaDocumento::kTrozo);
    salida->espera.append(trozo);
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

// --- destinations -----------------------------------------------------------------------------------

// A file name from a document title: ASCII letters and digits, accented letters without their accent,
// anything else one "_"; never empty, never hidden.
std::string NombreDesdeTitulo(const std::string& titulo) {
  auto base = [](unsigned char ch) -> char {
    if (plat::IsAsciiLetter(static_cast<char>(ch)) || plat::IsAsciiDigit(static_cast<char>(ch)) || ch == '-')
      return static_cast<char>(ch);
    if (ch >= 0xC0 && ch <= 0xC5) return 'A';
    if (ch == 0xC7) return 'C';
    if (ch >= 0xC8 && ch <= 0xCB) return 'E';
    if (ch >= 0xCC && ch <= 0xCF) return 'I';
    if (ch == 0xD1) return 'N';
    if (ch >= 0xD2 && ch <= 0xD6) return 'O';
    if (ch >= 0xD9 && ch <= 0xDC) return 'U';
    if (ch >= 0xE0 && ch <= 0xE5) return 'a';
    if (ch == 0xE7) return 'c';
    if (ch >= 0xE8 && ch <= 0xEB) return 'e';
    if (ch >= 0xEC && ch <= 0xEF) return 'i';
    if (ch == 0xF1) return 'n';
    if (ch >= 0xF2 && ch <= 0xF6) return 'o';
    if (ch >= 0xF9 && ch <= 0xFC) return 'u';
    return '_';
  };
  std::string nombre;
  for (char ch : titulo) {
    char b = base(static_cast<unsigned char>(ch));
    if (b == '_' && (nombre.empty() || nombre.back() == '_')) continue;
    nombre.push_back(b);
    if (nombre.size() >= 80) break;
  }
  while (!nombre.empty() && (nombre.back() == '_' || nombre.back() == '-')) nombre.pop_back();
  if (nombre.empty() || nombre[0] == '-') nombre = "documento" + nombre;
  return nombre;
}

// Reads the whole document file `origen` from its start, a piece at a time, handing each piece to
// `escribir`.
template <typename Escribir>
void LeerDocumento(int origen, Escribir&& escribir) {
  std::vector<char> trozo(256 * 1024);
  for (off_t desde = 0;;) {
    ssize_t leidos = ::pread(origen, trozo.data(), trozo.size(), desde);
    if (leidos < 0 && errno == EINTR) continue;
    if (leidos < 0) plat::Raise(plat::kErrIo, "cannot read the print document: " + plat::SystemErrorText(errno));
    if (leidos == 0) return;
    desde += leidos;
    escribir(std::string_view(trozo.data(), static_cast<size_t>(leidos)));
  }
}

}  // namespace

// --- values as printed ----------------------------------------------------------------------------------

std::string TextoCampo(const ElementoImpreso& campo, const plat::Value& valor) {
  using K = plat::Value::Kind;
  if (valor.IsEmpty() || valor.IsNull()) return "";
  const std::string* texto = valor.AsText();
  switch (campo.formato) {
    case Elemento::Formato::Texto:
    case Elemento::Formato::Imagen:
      return valor.ToText();
    case Elemento::Formato::Marca:
      if (texto) return plat::IsBlank(*texto) ? "" : "X";
      if (valor.kind() == K::Boolean) return valor.ToBool() ? "X" : "";
      return valor.ToDouble() != 0 ? "X" : "";
    case Elemento::Formato::Entero: {
      if (texto && plat::IsBlank(*texto)) return "";
      int64_t n = valor.ToCurrency().RoundToEvenUnits();
      if (n == 0 && campo.cero_en_blanco) return "";
      return std::to_string(n);
    }
    case Elemento::Formato::Importe: {
      if (texto && plat::IsBlank(*texto)) return "";
      int64_t centimos = valor.ToCurrency().RoundHalfAwayFromZero(2).raw() / 100;
      if (centimos == 0 && campo.cero_en_blanco) return "";
      bool negativo = centimos < 0;
      uint64_t absoluto = negativo ? static_cast<uint64_t>(-centimos) : static_cast<uint64_t>(centimos);
      std::string decimales = std::to_string(absoluto % 100);
      if (decimales.size() < 2) decimales = "0" + decimales;
      return std::string(negativo ? "-" : "") + plat::FormatThousands(static_cast<int64_t>(absoluto / 100)) + "," + decimales;
    }
  }
  return "";
}

// --- BMP images ----------------------------------------------------------------------------------------

// An image file is opened once, without following a link and without waiting on a FIFO, and read
// through that descriptor: a link or anything but a regular file put under the name is refused.
plat::Fd AbrirImagen(const std::string& ruta) {
  plat::FileSystem& fs = plat::RealFileSystem();
  plat::Fd fd(fs, fs.Open(ruta, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.IsOpen() || fs.Fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = !fd.IsOpen() ? errno : EINVAL;
    plat::Raise(err == ENOENT ? plat::kErrFileNotFound : plat::kErrApplication,
                "cannot read the image " + ruta + ": " +
                    (err == ENOENT ? cairo_status_to_string(CAIRO_STATUS_FILE_NOT_FOUND)
                     : err == ELOOP || err == EINVAL ? "not a regular file"
                                                     : plat::SystemErrorText(err).c_str()));
  }
  return fd;
}

void BorrarSuperficie::operator()(cairo_surface_t* s) const {
  if (s) cairo_surface_destroy(s);
}

namespace {

// Attaches a copy of `datos` to the surface as its data of that mime type.
void AdjuntarMime(cairo_surface_t* s, const char* tipo, const std::string& datos) {
  auto* copia = static_cast<unsigned char*>(std::malloc(datos.size()));
  if (!copia) FalloCairo("cannot hold the image's coded data", CAIRO_STATUS_NO_MEMORY);
  std::memcpy(copia, datos.data(), datos.size());
  const cairo_status_t estado = cairo_surface_set_mime_data(s, tipo, copia, datos.size(), std::free, copia);
  if (estado != CAIRO_STATUS_SUCCESS) {
    std::free(copia);
    FalloCairo("cannot hold the image's coded data", estado);
  }
}

// Fills a one-bit cairo surface from one-bit file rows (first pixel in the high bit): a black pixel
// sets its bit. cairo holds the pixels of a one-bit surface in 32-bit words, the first pixel in the
// word's low bit on a little-endian machine and in its high bit on a big-endian one.
template <typename FilaDe>
void LlenarUnBitNegro(const FilaDe& fila_de, int64_t alto, int32_t ancho, bool negro_es_cero, unsigned char* destino,
                      int paso_destino) {
  std::array<unsigned char, 256> byte{};
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned negro = negro_es_cero ? ~b & 0xFFu : b;
    unsigned invertido = 0;
    for (unsigned k = 0; k < 8; ++k)
      if (negro & (0x80u >> k)) invertido |= 1u << k;
    byte[b] = static_cast<unsigned char>(std::endian::native == std::endian::little ? invertido : negro);
  }
  const size_t bytes_fila = static_cast<size_t>(ancho + 7) / 8;
  const unsigned resto = static_cast<unsigned>(ancho % 8);
  const unsigned char ultimo = resto == 0 ? 0xFFu
                               : static_cast<unsigned char>(std::endian::native == std::endian::little ? (1u << resto) - 1
                                                                                                      : 0xFFu << (8 - resto));
  for (int64_t fila = 0; fila < alto; ++fila) {
    const unsigned char* origen = fila_de(fila);
    unsigned char* bits = destino + fila * paso_destino;
    for (size_t i = 0; i < bytes_fila; ++i) bits[i] = byte[origen[i]];
    bits[bytes_fila - 1] &= ultimo;  // no pixel past the image's width
  }
}

// Reads an image file through the descriptor AbrirImagen opens, up to its end, into the start of
// `bufer`, and returns how many bytes it holds. The buffer only grows: one kept from file to file is
// allocated once and never copied.
size_t LeerFicheroImagen(const std::string& ruta, std::string& bufer) {
  const plat::Fd fd = AbrirImagen(ruta);
  constexpr size_t kMinimo = 64 * 1024;
  if (bufer.size() < kMinimo) bufer.resize(kMinimo);
  size_t leidos = 0;
  for (;;) {
    if (leidos == bufer.size()) bufer.resize(bufer.size() * 2);
    ssize_t r = ::read(fd.get(), bufer.data() + leidos, bufer.size() - leidos);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) plat::Raise(plat::kErrIo, "cannot read the image " + ruta + ": " + plat::SystemErrorText(errno));
    if (r == 0) break;
    leidos += static_cast<size_t>(r);
  }
  return leidos;
}

// The bytes of an image file, read through the descriptor AbrirImagen opens.
std::string LeerFicheroImagen(const std::string& ruta) {
  std::string datos;
  datos.resize(LeerFicheroImagen(ruta, datos));
  return datos;
}

bool EsBMP(const std::string& ruta) { return plat::LCase(plat::Right(ruta, 4)) == ".bmp"; }

// A BMP image from the bytes of its file `ruta`, as LeerImagenBMP reads it.
cairo_surface_t* DecodificarBMP(const std::string& ruta, const std::string& datos) {
  auto fallo = [&](const std::string& problema) -> void {
    plat::Raise(plat::kErrApplication, "the image " + ruta + " is not a readable BMP file: " + problema);
  };
  auto u16 = [&](size_t o) -> uint32_t {
    return static_cast<uint32_t>(static_cast<unsigned char>(datos[o])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(datos[o + 1])) << 8);
  };
  auto u32 = [&](size_t o) -> uint32_t { return u16(o) | (u16(o + 2) << 16); };
  if (datos.size() < 54 || datos[0] != 'B' || datos[1] != 'M') fallo("no BMP header");
  uint32_t inicio_pixeles = u32(10);
  uint32_t tam_cabecera = u32(14);
  if (tam_cabecera < 40 || tam_cabecera > datos.size() - 14) fallo("unsupported header");
  int32_t ancho = static_cast<int32_t>(u32(18));
  int32_t alto_firmado = static_cast<int32_t>(u32(22));
  uint32_t planos = u16(26), bits = u16(28), compresion = u32(30), colores = u32(46);
  if (planos != 1) fallo("wrong number of planes");
  if (compresion != 0) fallo("compressed images are not supported");
  if (bits != 24 && bits != 8 && bits != 1) fallo(std::to_string(bits) + " bits per pixel are not supported (24, 8 or 1)");
  if (alto_firmado == std::numeric_limits<int32_t>::min()) fallo("wrong height");
  bool de_arriba_abajo = alto_firmado < 0;
  int64_t alto = de_arriba_abajo ? -static_cast<int64_t>(alto_firmado) : alto_firmado;
  if (ancho <= 0 || alto <= 0 || ancho > 20000 || alto > 20000 || static_cast<int64_t>(ancho) * alto > 60000000)
    fallo("wrong or too large dimensions");
  std::vector<uint32_t> paleta;
  if (bits != 24) {
    const uint64_t entradas = uint64_t{1} << bits;
    uint64_t n = colores == 0 ? entradas : colores;
    if (n > entradas) fallo("palette too large");
    uint64_t desde = 14 + static_cast<uint64_t>(tam_cabecera);
    if (desde + 4 * n > datos.size()) fallo("truncated palette");
    for (uint64_t i = 0; i < n; ++i) {
      size_t o = static_cast<size_t>(desde + 4 * i);
      uint32_t b = static_cast<unsigned char>(datos[o]), g = static_cast<unsigned char>(datos[o + 1]),
               r = static_cast<unsigned char>(datos[o + 2]);
      paleta.push_back((r << 16) | (g << 8) | b);
    }
  }
  uint64_t paso = ((static_cast<uint64_t>(ancho) * bits + 31) / 32) * 4;
  if (inicio_pixeles > datos.size() || paso * static_cast<uint64_t>(alto) > datos.size() - inicio_pixeles)
    fallo("truncated pixel data");

  auto fila_de = [&](int64_t fila) {  // the file's pixels of the image's row `fila` (from the top)
    const int64_t fila_fichero = de_arriba_abajo ? fila : alto - 1 - fila;
    return reinterpret_cast<const unsigned char*>(datos.data()) + inicio_pixeles + static_cast<uint64_t>(fila_fichero) * paso;
  };
  if (bits == 1 && paleta.size() < 2) {  // a one-colour palette: no pixel may name the second colour
    for (int64_t fila = 0; fila < alto; ++fila)
      for (int32_t x = 0; x < ancho; ++x)
        if ((fila_de(fila)[x / 8] >> (7 - x % 8)) & 1) fallo("a pixel names a colour outside the palette");
    paleta.resize(2);
  }
  // A black-and-white image goes into the document fax-coded as it is: cairo then embeds the coded
  // data instead of examining and compressing every pixel again. Its pixels, which the document then
  // never reads, are kept one bit each (a black pixel set, a white one clear): a page of barcode
  // images then holds 20 KB of pixels per image instead of 300 KB.
  const bool fax = bits == 1 && ancho <= kAnchoMaximoG4 &&
                   ((paleta[0] == 0 && paleta[1] == 0xFFFFFF) || (paleta[0] == 0xFFFFFF && paleta[1] == 0));
  Superficie imagen(cairo_image_surface_create(fax ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_RGB24, ancho, static_cast<int>(alto)));
  cairo_surface_t* s = imagen.get();
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) FalloCairo("cannot hold the image " + ruta, cairo_surface_status(s));
  cairo_surface_flush(s);
  unsigned char* destino = cairo_image_surface_get_data(s);
  int paso_destino = cairo_image_surface_get_stride(s);
  // One-bit rows, eight pixels a byte, each byte's pixels looked up at once.
  auto llenar_un_bit = [&](auto color) {
    using Pixel = decltype(color(0));
    std::vector<std::array<Pixel, 8>> ocho(256);
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned k = 0; k < 8; ++k) ocho[b][k] = color(paleta[(b >> (7 - k)) & 1]);
    const size_t bytes_fila = static_cast<size_t>(ancho + 7) / 8;
    for (int64_t fila = 0; fila < alto; ++fila) {
      const unsigned char* origen = fila_de(fila);
      Pixel* pixeles = reinterpret_cast<Pixel*>(destino + fila * paso_destino);
      if (fila > 0 && std::memcmp(origen, fila_de(fila - 1), bytes_fila) == 0) {  // the row above again
        std::memcpy(pixeles, destino + (fila - 1) * paso_destino, static_cast<size_t>(ancho) * sizeof(Pixel));
        continue;
      }
      for (int32_t x = 0; x < ancho; x += 8) std::copy_n(ocho[origen[x / 8]].begin(), std::min(8, ancho - x), pixeles + x);
    }
  };
  if (fax) {
    LlenarUnBitNegro(fila_de, alto, ancho, paleta[0] == 0, destino, paso_destino);
  } else if (bits == 1) {
    llenar_un_bit([](uint32_t rgb) { return rgb; });
  } else {
    for (int64_t fila = 0; fila < alto; ++fila) {
      const unsigned char* origen = fila_de(fila);
      uint32_t* pixeles = reinterpret_cast<uint32_t*>(destino + fila * paso_destino);
      for (int32_t x = 0; x < ancho; ++x) {
        if (bits == 24) {
          const unsigned char* p = origen + 3 * x;
          pixeles[x] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        } else {
          const unsigned char indice = origen[x];
          if (indice >= paleta.size()) fallo("a pixel names a colour outside the palette");
          pixeles[x] = paleta[indice];
        }
      }
    }
  }
  cairo_surface_mark_dirty(s);
  if (fax) {
    const std::string g4 = CodificarG4(fila_de(0), de_arriba_abajo ? static_cast<ptrdiff_t>(paso) : -static_cast<ptrdiff_t>(paso),
                                       ancho, static_cast<int>(alto), paleta[1] == 0);
    AdjuntarMime(s, CAIRO_MIME_TYPE_CCITT_FAX, g4);
    AdjuntarMime(s, CAIRO_MIME_TYPE_CCITT_FAX_PARAMS,
                 "Columns=" + std::to_string(ancho) + " Rows=" + std::to_string(alto) + " K=-1");
  }
  return imagen.release();
}

}  // namespace

cairo_surface_t* LeerImagenBMP(const std::string& ruta) { return DecodificarBMP(ruta, LeerFicheroImagen(ruta)); }

// --- the processor ----------------------------------------------------------------------------------------

struct clsProcesadorImpresion::Documento {
  std::string ruta;        // temporary file (mode 0600) of the PDF as written so far; removed with the document
  std::string carpeta;     // the printer folder the temporary file was made in; "": the temporary folder
  SalidaDocumento salida;  // its descriptor, which cairo writes through
  std::string titulo;
  Superficie superficie;
  int32_t paginas = 0;
  bool roto = false;
  Avances avances;  // of the labels drawn so far
  Glifos glifos;    // of the labels drawn so far
  ~Documento() {
    superficie.reset();  // still writes through the descriptor, so before it is closed
    salida.fd.Reset();
    if (!ruta.empty()) {
      salida.fs->Unlink(ruta);
      plat::DropTempFile(ruta);
    }
  }
};

// Two barcode pages of images: the one being printed and the one made ahead meanwhile.
constexpr size_t kImagenesAnticipadas = 16;

clsProcesadorImpresion::clsProcesadorImpresion() : anticipadas_(std::make_unique<ImagenesAnticipadas>(kImagenesAnticipadas)) {}

clsProcesadorImpresion::~clsProcesadorImpresion() {
  if (documento_ && documento_->paginas > 0)
    InformarErrorCarga("print processor", 0,
                       "a document of " + std::to_string(documento_->paginas) + " page(s) was never finished and is not printed");
}

void clsProcesadorImpresion::strFondo(const std::string& ruta) {
  fondo_ = ruta;
  fondo_imagen_.reset();
  fondo_intentado_ = false;
}

bool clsProcesadorImpresion::booCargarImpresos(const std::string& ruta) {
  impresos_.clear();
  std::map<std::string, DefinicionImpreso> leidos;
  try {
    LectorImpresos lector(ruta);
    if (!lector.Leer(leidos)) return false;
  } catch (const std::exception& e) {
    InformarErrorCarga(ruta, 0, e.what());
    return false;
  }
  impresos_ = std::move(leidos);
  return true;
}

int32_t clsProcesadorImpresion::PaginasDocumento() const { return documento_ ? documento_->paginas : 0; }

bool clsProcesadorImpresion::booIniciarDocumento() {
  if (documento_ && documento_->paginas > 0) FinalizarDocumento();
  documento_ = std::make_unique<Documento>();
  return true;
}

cairo_surface_t* clsProcesadorImpresion::Fondo() {
  if (fondo_.empty()) return nullptr;
  if (fondo_intentado_) return fondo_imagen_.get();
  fondo_intentado_ = true;  // a background that cannot be read fails one form, not every form
  fondo_imagen_.reset(LeerImagenBMP(fondo_));
  return fondo_imagen_.get();
}

std::string clsProcesadorImpresion::RutaImagen(const std::string& nombre) const {
  return nombre.find('/') != std::string::npos ? nombre : plat::JoinPath(imagenes_, nombre);
}

cairo_surface_t* clsProcesadorImpresion::CargarImagen(const std::string& nombre, int64_t linea) {
  std::string ruta = RutaImagen(nombre);
  if (EsBMP(ruta)) return LeerImagenBMP(ruta);
  if (plat::LCase(plat::Right(ruta, 4)) != ".png")
    plat::Raise(plat::kErrApplication, "the image " + ruta + " (DEF_IMP.TXT line " + std::to_string(linea) + ") is neither PNG nor BMP");
  plat::Fd fichero = AbrirImagen(ruta);
  int fd = fichero.get();
  Superficie s(cairo_image_surface_create_from_png_stream(
      [](void* cierre, unsigned char* datos, unsigned int longitud) {
        const int origen = *static_cast<int*>(cierre);
        while (longitud > 0) {
          ssize_t r = ::read(origen, datos, longitud);
          if (r < 0 && errno == EINTR) continue;
          if (r <= 0) return CAIRO_STATUS_READ_ERROR;
          datos += r;
          longitud -= static_cast<unsigned int>(r);
        }
        return CAIRO_STATUS_SUCCESS;
      },
      &fd));
  fichero.Reset();
  const cairo_status_t estado = cairo_surface_status(s.get());
  if (estado != CAIRO_STATUS_SUCCESS) {
    plat::Raise(estado == CAIRO_STATUS_FILE_NOT_FOUND ? plat::kErrFileNotFound : plat::kErrApplication,
                "cannot read the image " + ruta + ": " + cairo_status_to_string(estado));
  }
  return s.release();
}

namespace {

// An image element's file, or a field printed as an image: the element and the file to read.
using LecturaImagen = std::pair<size_t, std::string>;

// Converts the form's fields that have a value into their printed texts and lists the images to read.
// The first field that does not convert is recorded in `fallos` and ends the conversion.
std::vector<LecturaImagen> TextosCampos(const DefinicionImpreso& def, plat::ValoresCasillas& valores,
                                        const std::string& impreso, std::vector<std::string>& textos,
                                        std::vector<std::exception_ptr>& fallos) {
  std::vector<LecturaImagen> lecturas;
  for (size_t i = 0; i < def.elementos.size(); ++i) {
    const Elemento& e = def.elementos[i];
    if (e.tipo == Elemento::Tipo::Imagen) {
      lecturas.emplace_back(i, e.texto);
    } else if (e.tipo == Elemento::Tipo::Campo) {
      const plat::Value* v = valores.Find(e.casilla);
      if (!v) continue;
      try {
        textos[i] = TextoCampo(e, *v);
      } catch (const plat::Failure& f) {
        try {
          plat::Raise(f.number(), "form " + impreso + ", box " + e.casilla + ": " + f.description());
        } catch (...) {
          fallos[i] = std::current_exception();
        }
        break;
      }
      if (e.formato == Elemento::Formato::Imagen) {
        std::string ruta = plat::Trim(textos[i]);
        if (!ruta.empty()) lecturas.emplace_back(i, std::move(ruta));
      }
    }
  }
  return lecturas;
}

// Paints the background image over the whole page.
void DibujarFondo(cairo_t* cr, cairo_surface_t* fondo) {
  cairo_save(cr);
  cairo_scale(cr, kAnchoPaginaMm / cairo_image_surface_get_width(fondo), kAltoPaginaMm / cairo_image_surface_get_height(fondo));
  cairo_set_source_surface(cr, fondo, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Draws one element of a form; `texto` and `imagen` are what a field or an image element shows.
void DibujarElemento(cairo_t* cr, const Elemento& e, const std::string& texto, cairo_surface_t* imagen, Avances& avances,
                     Glifos& glifos) {
  switch (e.tipo) {
    case Elemento::Tipo::Linea:
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, e.grosor);
      cairo_move_to(cr, e.x, e.y);
      cairo_line_to(cr, e.x2, e.y2);
      cairo_stroke(cr);
      break;
    case Elemento::Tipo::Marco:
      cairo_rectangle(cr, e.x, e.y, e.ancho, e.alto);
      if (e.relleno > 0) {
        double gris = 1.0 - e.relleno / 100.0;
        cairo_set_source_rgb(cr, gris, gris, gris);
        cairo_fill_preserve(cr);
      }
      cairo_set_source_rgb(cr, 0, 0, 0);
      if (e.grosor > 0) {
        cairo_set_line_width(cr, e.grosor);
        cairo_stroke(cr);
      } else {
        cairo_new_path(cr);
      }
      break;
    case Elemento::Tipo::Etiqueta:
      DibujarTexto(cr, e.texto, e.x, e.y, e.ancho, e.alineacion, e.tamano, e.negrita, &avances, &glifos);
      break;
    case Elemento::Tipo::Imagen:
      DibujarImagen(cr, imagen, e.x, e.y, e.ancho, e.alto, e.alineacion);
      break;
    case Elemento::Tipo::Campo:
      if (e.formato == Elemento::Formato::Imagen) {
        if (imagen) DibujarImagen(cr, imagen, e.x, e.y, e.ancho, e.tamano, e.alineacion);
      } else {
        DibujarTexto(cr, texto, e.x, e.y, e.ancho, e.alineacion, e.tamano, false);
      }
      break;
  }
}

}  // namespace

void clsProcesadorImpresion::CargarImagenes(const DefinicionImpreso& def, const std::vector<LecturaImagen>& lecturas,
                                            std::vector<Superficie>& imagenes, std::vector<std::exception_ptr>& fallos) {
  // A BMP file decoded ahead (AnticiparImagen) is read here and its decoding taken when the
  // file still holds the same bytes: light work, done on this thread alone. The rest are decoded
  // (and read, when not read yet) by the readers.
  std::vector<std::optional<std::string>> leidos(lecturas.size());
  std::vector<size_t> pendientes;
  const bool hay_anticipadas = anticipadas_->Guardadas() > 0;
  for (size_t k = 0; k < lecturas.size(); ++k) {
    const auto& [i, nombre] = lecturas[k];
    const std::string ruta = RutaImagen(nombre);
    if (hay_anticipadas && EsBMP(ruta)) {
      try {
        const std::string_view datos(lectura_.data(), LeerFicheroImagen(ruta, lectura_));
        if (Superficie s = anticipadas_->Tomar(ruta, datos)) {
          imagenes[i] = std::move(s);
          continue;
        }
        leidos[k] = std::string(datos);
      } catch (...) {
        fallos[i] = std::current_exception();
        continue;
      }
    }
    pendientes.push_back(k);
  }
  auto leer = [&](size_t p) {
    const size_t k = pendientes[p];
    const auto& [i, nombre] = lecturas[k];
    try {
      imagenes[i].reset(leidos[k] ? DecodificarBMP(RutaImagen(nombre), *leidos[k]) : CargarImagen(nombre, def.elementos[i].linea));
    } catch (...) {
      fallos[i] = std::current_exception();
    }
  };
  if (pendientes.size() < 2) {  // one image (or none): nothing to share
    for (size_t p = 0; p < pendientes.size(); ++p) leer(p);
    return;
  }
  if (!lectores_) lectores_ = std::make_unique<Equipo>(4);
  lectores_->Repartir(pendientes.size(), leer);
}

void clsProcesadorImpresion::AnticiparImagen(const std::string& ruta, const std::string& bytes) {
  try {
    Superficie imagen(DecodificarBMP(ruta, bytes));
    anticipadas_->Guardar(ruta, bytes, std::move(imagen));
  } catch (...) {
    // not kept: the form reads and decodes the file itself, and tells its failure
  }
}

clsProcesadorImpresion::Documento& clsProcesadorImpresion::DocumentoAbierto(const std::string& titulo) {
  if (!documento_) documento_ = std::make_unique<Documento>();
  Documento& doc = *documento_;
  if (doc.roto) plat::Raise(plat::kErrApplication, "the print document is damaged by an earlier drawing failure");
  if (!doc.superficie) {
    if (!doc.salida.fd.IsOpen()) {
      doc.salida.fs = &plat::CurrentFileSystem();
      // A document for a folder is written in that folder, under a hidden name: when it is finished
      // it takes its name there, without a copy (a large document would be written twice). A folder
      // that cannot take it now gets it copied at the end, as one on another medium would.
      if (ImpresoraEsCarpeta() && plat::IsDirectory(impresora_)) {
        plat::Quietly([&] {
          doc.salida.fd = plat::Fd(*doc.salida.fs, plat::CreateOpenTempFile(doc.ruta, ".impreso.pdf.tmp", "", impresora_, *doc.salida.fs));
          doc.carpeta = impresora_;
        });
      }
      if (!doc.salida.fd.IsOpen()) {
        doc.ruta.clear();
        doc.carpeta.clear();
        doc.salida.fd = plat::Fd(*doc.salida.fs, plat::CreateOpenTempFile(doc.ruta, "ZQD", ".pdf", "", *doc.salida.fs));
      }
    }
    doc.superficie.reset(cairo_pdf_surface_create_for_stream(EscribirEnFichero, &doc.salida,
                                                             kAnchoPaginaMm * kPuntosPorMm, kAltoPaginaMm * kPuntosPorMm));
    if (cairo_surface_status(doc.superficie.get()) != CAIRO_STATUS_SUCCESS) {
      doc.roto = true;
      FalloCairo("cannot begin the print document", cairo_surface_status(doc.superficie.get()));
    }
    doc.titulo = titulo;
    cairo_pdf_surface_set_metadata(doc.superficie.get(), CAIRO_PDF_METADATA_TITLE, plat::ToUtf8(titulo).c_str());
  }
  return doc;
}

bool clsProcesadorImpresion::booImprimirImpreso(plat::ValoresCasillas& valores, const std::string& impreso,
                                               const std::string& titulo) {
  auto it = impresos_.find(impreso);
  if (it == impresos_.end()) plat::Raise(plat::kErrApplication, "the form \"" + impreso + "\" is not defined");
  const DefinicionImpreso& def = it->second;
  cairo_surface_t* fondo = Fondo();

  // Everything that can fail for this form is done before anything is drawn, so a failed form leaves
  // no page behind.
  // The images are read side by side (a barcode page has eight); the failure reported is the one of
  // the first element in the form's order, as if they were read one after the other.
  std::vector<std::string> textos(def.elementos.size());
  std::vector<Superficie> imagenes(def.elementos.size());
  std::vector<std::exception_ptr> fallos(def.elementos.size());
  CargarImagenes(def, TextosCampos(def, valores, impreso, textos, fallos), imagenes, fallos);
  for (const std::exception_ptr& f : fallos)
    if (f) std::rethrow_exception(f);

  Documento& doc = DocumentoAbierto(titulo);
  Contexto contexto(cairo_create(doc.superficie.get()));
  cairo_t* cr = contexto.get();
  cairo_scale(cr, kPuntosPorMm, kPuntosPorMm);
  if (fondo) DibujarFondo(cr, fondo);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (size_t i = 0; i < def.elementos.size(); ++i)
    DibujarElemento(cr, def.elementos[i], textos[i], imagenes[i].get(), doc.avances, doc.glifos);
  cairo_show_page(cr);
  cairo_status_t estado = cairo_status(cr);
  contexto.reset();
  if (estado == CAIRO_STATUS_SUCCESS) estado = cairo_surface_status(doc.superficie.get());
  if (estado != CAIRO_STATUS_SUCCESS) {
    doc.roto = true;
    FalloCairo("cannot draw the form " + impreso, estado);
  }
  ++doc.paginas;
  return true;
}

void clsProcesadorImpresion::FinalizarDocumento() {
  if (!documento_) return;
  std::unique_ptr<Documento> doc = std::move(documento_);
  anticipadas_->Vaciar();  // images read ahead for pages that were never printed
  if (doc->paginas == 0) return;
  if (doc->roto) plat::Raise(plat::kErrApplication, "the print document was damaged by a drawing failure and is not printed");
  cairo_surface_finish(doc->superficie.get());
  doc->salida.Vaciar();
  if (doc->salida.error)
    plat::Raise(doc->salida.error == ENOSPC ? plat::kErrDiskFull : plat::kErrIo,
                "cannot write the print document: " + plat::SystemErrorText(doc->salida.error));
  cairo_status_t estado = cairo_surface_status(doc->superficie.get());
  if (estado != CAIRO_STATUS_SUCCESS) FalloCairo("cannot finish the print document", estado);
  Entregar(*doc);
}

void clsProcesadorImpresion::Entregar(Documento& documento) {
  if (ImpresoraEsCarpeta()) EntregarCarpeta(documento);
  else EntregarImpresora(documento);
}

void clsProcesadorImpresion::EntregarCarpeta(Documento& documento) {
  const std::string& carpeta = impresora_;
  if (!plat::IsDirectory(carpeta))
    plat::Raise(plat::kErrPathNotFound, "the printer setting names the folder " + carpeta + ", which does not exist");
  const std::string base = NombreDesdeTitulo(documento.titulo);
  auto nombre = [&](int n) { return plat::JoinPath(carpeta, base + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".pdf"); };
  // The document written where it goes takes its name itself; one written elsewhere is copied.
  // Either way the finished file appears under a name that was free: an existing file is never
  // replaced.
  std::optional<plat::AtomicFile> copia;
  std::function<bool(const std::string&)> tomar;
  if (!documento.carpeta.empty() && documento.carpeta == carpeta) {
    plat::CompleteNewFile(documento.salida.fd, nombre(1), *documento.salida.fs);
    tomar = [&](const std::string& ruta) {
      if (!plat::TakeNewName(documento.ruta, ruta, *documento.salida.fs)) return false;
      documento.ruta.clear();  // no longer the document's to remove
      return true;
    };
  } else {
    copia.emplace(plat::JoinPath(carpeta, ".impreso.pdf"));
    LeerDocumento(documento.salida.fd.get(), [&](std::string_view trozo) { copia->Write(trozo); });
    tomar = [&](const std::string& ruta) { return copia->CommitAsNew(ruta); };
  }
  for (int n = 1; n <= 9999; ++n) {
    const std::string ruta = nombre(n);
    if (tomar(ruta)) {
      Entregado(ruta);
      return;
    }
  }
  plat::Raise(plat::kErrPathFileAccess, "no free file name for " + base + ".pdf in " + carpeta);
}

void clsProcesadorImpresion::EntregarImpresora(const Documento& documento) {
  const BibliotecaCups& cups = Cups();
  const char* nombre = impresora_.empty() ? nullptr : impresora_.c_str();
  cups_dest_t* destino = cups.GetNamedDest(CUPS_HTTP_DEFAULT, nombre, nullptr);
  if (!destino) {
    std::string motivo = cups.LastErrorString() ? cups.LastErrorString() : "";
    if (!nombre)
      plat::Raise(plat::kErrDeviceUnavailable,
                  "there is no default printer (the printer setting is empty and the print service names none" +
                      (motivo.empty() ? std::string(")") : "; " + motivo + ")"));
    plat::Raise(plat::kErrDeviceUnavailable,
                "the printer \"" + impresora_ + "\" is not known to the print service" + (motivo.empty() ? "" : " (" + motivo + ")"));
  }
  struct Liberar {
    const BibliotecaCups& cups;
    cups_dest_t* d;
    ~Liberar() { cups.FreeDests(1, d); }
  } liberar{cups, destino};
  std::string titulo = plat::ToUtf8(documento.titulo.empty() ? std::string("documento") : documento.titulo);
  auto fallo = [&](int trabajo) {
    std::string motivo = cups.LastErrorString() ? cups.LastErrorString() : "unknown reason";
    if (trabajo > 0) cups.CancelJob2(CUPS_HTTP_DEFAULT, destino->name, trabajo, 0);
    plat::Raise(plat::kErrDeviceUnavailable, "the printer \"" + std::string(destino->name) + "\" refused the document: " + motivo);
  };
  int trabajo = cups.CreateJob(CUPS_HTTP_DEFAULT, destino->name, titulo.c_str(), destino->num_options, destino->options);
  if (trabajo <= 0) fallo(0);
  if (cups.StartDocument(CUPS_HTTP_DEFAULT, destino->name, trabajo, titulo.c_str(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
    fallo(trabajo);
  try {
    LeerDocumento(documento.salida.fd.get(), [&](std::string_view trozo) {
      if (cups.WriteRequestData(CUPS_HTTP_DEFAULT, trozo.data(), trozo.size()) != HTTP_STATUS_CONTINUE) {
        cups.FinishDocument(CUPS_HTTP_DEFAULT, destino->name);
        fallo(trabajo);
      }
    });
  } catch (const plat::Failure& f) {
    if (f.number() == plat::kErrIo) {  // the document could not be read back: the job is taken back
      cups.FinishDocument(CUPS_HTTP_DEFAULT, destino->name);
      cups.CancelJob2(CUPS_HTTP_DEFAULT, destino->name, trabajo, 0);
    }
    throw;
  }
  if (cups.FinishDocument(CUPS_HTTP_DEFAULT, destino->name) != IPP_STATUS_OK) fallo(trabajo);
  plat::ListRunPrintJob(std::string(destino->name) + " job " + std::to_string(trabajo));
}

void clsProcesadorImpresion::Entregado(const std::string& ruta) {
  ultimo_fichero_ = ruta;
  plat::ListRunOutput(ruta);
}

void clsProcesadorImpresion::DescartarDocumento() {
  documento_.reset();
  anticipadas_->Vaciar();
}

}  // namespace outside
