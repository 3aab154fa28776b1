#include "registro_pdf_perceptor.h"

#include <cstring>

#include "driver/valores_objeto.h"
#include "outside/gestor_objetos.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace {

constexpr const char* kPerceptor = "PERCEPTOR";

// Blank, or at most `cifras` digits between blanks: a text that the conversions of the typed copy
// take without any failure.
bool booCifrasSencillas(std::string_view t, size_t cifras) {
  size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  if (b - a > cifras) return false;
  return a == b || plat::AllDigits(t.substr(a, b - a));
}

// Amounts of up to 14 digits and 32-bit integers of up to 9 digits always fit.
constexpr size_t kCifrasImporte = 14, kCifrasEntero = 9;

// A whole-number text that the typed copy reads as 0 or as its digits without any failure: plain
// digits, or a text beginning with a letter (no number at its start: 0), as an expenses line's key.
bool booEnteroSencillo(std::string_view t) {
  if (booCifrasSencillas(t, kCifrasEntero)) return true;
  const size_t a = t.find_first_not_of(' ');
  const char c = t[a];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string strRegistroPDFPerceptorGeneral(outside::clsGestorObjetos& p_Objetos, outside::clsProcesadorFicheros& p_Entrada,
                                           outside::clsProcesadorFicheros& p_PDF, const std::string& p_strRegistro,
                                           bool p_booGastos) {
  plat::Currency gastos;
  if (p_booGastos) {
    std::string linea = p_strRegistro;
    if (!linea.empty()) linea[0] = '9';
    std::string error;
    const std::string texto = p_Entrada.strObtenerCampo(linea, "GASTOS", "", 0, error);
    if (!error.empty()) plat::Raise(plat::kErrApplication, "GASTOS: " + error);
    gastos = FuncConversionYColecciones::curBasMemCurrency(texto);
  }
  plat::ColeccionObjetos perceptor;
  if (!FuncionesEspecialesObjetos::booAgregarObjeto(p_Objetos, kPerceptor, perceptor)) return "";
  plat::ColeccionObjetos partido;
  std::string tipo;
  if (!p_Entrada.booLeerRegistro(p_strRegistro, partido, tipo)) return "";
  if (!FuncionesEspecialesObjetos::booMaoMem(p_Objetos, partido, perceptor, kPerceptor)) return "";
  if (gastos != plat::Currency()) p_Objetos.booAsignarPropiedad(kPerceptor, "GASTOS", gastos, perceptor.Item(kPerceptor));
  plat::ValoresObjeto salida;
  p_Objetos.booVolcarValoresFichero(perceptor.Item(kPerceptor), kPerceptor, salida, false);
  if (!FuncionesEspecialesObjetos::booObtenerValoresClave(p_Objetos, perceptor, kPerceptor, salida)) return "";
  return p_PDF.strComponerRegistro("2", salida);
}

std::unique_ptr<clsRegistroPDFPerceptor> clsRegistroPDFPerceptor::Preparar(
    const outside::clsGestorObjetos& p_Objetos, const outside::clsProcesadorFicheros& p_Entrada,
    const outside::clsProcesadorFicheros& p_PDF) {
  auto r = std::unique_ptr<clsRegistroPDFPerceptor>(new clsRegistroPDFPerceptor());
  if (!p_Objetos.booExisteObjeto(kPerceptor)) return nullptr;
  const auto& definiciones = p_Objetos.Propiedades(kPerceptor);
  if (!r->booLeerPropiedades(definiciones, p_Entrada) || !r->booLeerSalidas(definiciones, p_PDF)) return nullptr;
  r->ElegirFormas();
  r->valores_.resize(r->propiedades_.size());
  r->ElegirComprobacion();
  return r;
}

bool clsRegistroPDFPerceptor::booLeerPropiedades(const std::vector<outside::DefinicionPropiedad>& definiciones,
                                                 const outside::clsProcesadorFicheros& p_Entrada) {
  for (const outside::DefinicionPropiedad& d : definiciones) {
    Propiedad p;
    p.nombre = d.propiedad;
    if (d.tipo == "CUR") p.tipo = Tipo::Importe;
    else if (d.tipo == "BOO") p.tipo = Tipo::Booleano;
    else if (d.tipo == "LNG") p.tipo = Tipo::Entero;
    else if (d.tipo == "STR") p.tipo = Tipo::Texto;
    else return false;
    // The split of a perceptor line carries the property when the "2" layout has a field of that
    // name for the object.
    for (const outside::CampoRegistro& c : p_Entrada.Campos())
      if (c.tipo_registro == "2" && plat::EqualsNoCase(c.origen, kPerceptor) && plat::EqualsNoCase(c.campo, d.propiedad))
        p.campo = &c;
    // Every boxed amount is read, whether the PDF-data layout prints it or not: only amounts and
    // integers are read as amounts without a possible failure.
    if (d.casilla > 0 && p.tipo != Tipo::Importe && p.tipo != Tipo::Entero) return false;
    if (plat::EqualsNoCase(d.propiedad, "GASTOS")) {
      propiedad_gastos_ = propiedades_.size();
      hay_propiedad_gastos_ = true;
    }
    propiedades_.push_back(std::move(p));
  }
  // The split reads the "2" layout; the expenses amount is read from the line as an expenses
  // line, whose record type stands in its first column only.
  if (p_Entrada.LongitudRegistro("2") == 0) return false;
  for (const outside::CampoRegistro& c : p_Entrada.Campos()) {
    if (c.tipo_registro == "9" && plat::EqualsNoCase(c.campo, "GASTOS")) campo_gastos_ = &c;
    if (plat::EqualsNoCase(c.campo, "TIPO_REG") && (c.inicio != 1 || c.ancho != 1)) return false;
  }
  if (!campo_gastos_ || campo_gastos_->inicio <= 1) return false;
  return true;
}

bool clsRegistroPDFPerceptor::booLeerSalidas(const std::vector<outside::DefinicionPropiedad>& definiciones,
                                             const outside::clsProcesadorFicheros& p_PDF) {
  longitud_ = static_cast<size_t>(p_PDF.LongitudRegistro("2"));
  if (longitud_ == 0) return false;
  for (const outside::CampoRegistro& c : p_PDF.Campos()) {
    if (c.tipo_registro != "2") continue;
    if (c.inicio < 1 || c.ancho < 0 || static_cast<size_t>(c.inicio - 1 + c.ancho) > longitud_) return false;
    Salida s;
    s.campo = &c;
    if (!c.origen.empty() && c.origen[0] == '=') {
      s.literal = plat::Value(c.origen.substr(1));
    } else if (c.origen.empty()) {
      if (!plat::EqualsNoCase(c.campo, "TIPO_REG")) return false;
      s.literal = plat::Value("2");
    } else {
      bool hallada = false;
      for (size_t i = 0; i < definiciones.size() && !hallada; ++i) {
        const outside::DefinicionPropiedad& d = definiciones[i];
        if (plat::EqualsNoCase(c.origen, d.objeto + "." + d.propiedad)) {
          s.fuente = Fuente::Valor;
        } else if (d.casilla > 0 && plat::EqualsNoCase(c.origen, "K_" + std::to_string(d.casilla))) {
          s.fuente = Fuente::Casilla;
        } else {
          continue;
        }
        s.propiedad = i;
        propiedades_[i].usada = true;
        hallada = true;
      }
      if (!hallada) return false;  // a source of another object: the general composition fails it
    }
    salidas_.push_back(std::move(s));
  }
  return true;
}

void clsRegistroPDFPerceptor::ElegirFormas() {
  for (Salida& s : salidas_) {
    if (s.fuente == Fuente::Literal) {
      // Placed once; a literal that does not fit is left to the placing of every line, which fails.
      std::string linea(longitud_, ' ');
      if (plat::Quietly([&] { outside::clsProcesadorFicheros::ColocarCampo(*s.campo, s.literal, "2", linea); })) {
        s.fija = linea.substr(static_cast<size_t>(s.campo->inicio - 1), static_cast<size_t>(s.campo->ancho));
        s.forma = Forma::Fija;
      }
      continue;
    }
    Propiedad& p = propiedades_[s.propiedad];
    const bool gastos = hay_propiedad_gastos_ && s.propiedad == propiedad_gastos_;  // set apart on expenses lines
    if (p.campo && !gastos) {
      if (s.fuente == Fuente::Valor && p.tipo == Tipo::Texto && s.campo->clase == 'A') s.forma = Forma::Texto;
      if (s.campo->clase == 'N' && ((s.fuente == Fuente::Valor && p.tipo == Tipo::Entero) ||
                                    (s.fuente == Fuente::Casilla && p.tipo == Tipo::Importe)))
        s.forma = Forma::Cifras;
    }
    if (s.forma == Forma::General) p.general = true;
    if (s.forma == Forma::Cifras) p.cifras = true;
  }
}

void clsRegistroPDFPerceptor::ElegirComprobacion() {
  comprobable_ = true;
  for (Salida& s : salidas_) {
    const Propiedad* p = s.fuente == Fuente::Literal ? nullptr : &propiedades_[s.propiedad];
    if (s.forma == Forma::Texto || s.forma == Forma::Cifras) {
      // The trimmed text, or the digits without leading zeros ("0" at least), is never longer
      // than its data-file field.
      if (p->campo->ancho > s.campo->ancho || s.campo->ancho < 1) comprobable_ = false;
    } else if (s.forma == Forma::General) {
      // Placed from the typed value: settled without the line only for a property of no
      // data-file field, whose value on a perceptor line is always empty; its placing is tried once.
      std::string linea(longitud_, ' ');
      if (!p || p->campo || !plat::Quietly([&] {
            if (!booColocar(s, linea, linea)) plat::Raise(plat::kErrOverflow, "does not fit");
          }))
        comprobable_ = false;
    }
  }
  // Then a line composes when its amounts and integers are plain digits: no typed value is needed
  // (a field placed from plain digits needs none) and every field fits.
  for (const Propiedad& p : propiedades_) {
    if (!p.campo) continue;
    if (p.general) comprobable_ = false;
    if (p.tipo == Tipo::Importe) cifras_.emplace_back(p.campo, kCifrasImporte);
    if (p.tipo == Tipo::Entero) cifras_.emplace_back(p.campo, kCifrasEntero);
  }
  sencillas_bastan_ = true;
  for (const auto& [campo, cifras] : cifras_)
    if (campo->clase != 'N' || static_cast<size_t>(campo->ancho) > cifras) sencillas_bastan_ = false;
}

bool clsRegistroPDFPerceptor::booComponible(const std::string& p_strRegistro, bool p_booGastos,
                                            bool p_booCifrasSencillas) const {
  if (comprobable_ && !p_booGastos && !p_strRegistro.empty() && p_strRegistro[0] == '2') {
    // Each field below would pass the first test of the loop.
    if (p_booCifrasSencillas && sencillas_bastan_) return true;
    bool decidido = true;
    for (const auto& [campo, cifras] : cifras_) {
      // Mostly the field is all digits and no wider than the digits it may hold, or blank.
      const size_t inicio = static_cast<size_t>(campo->inicio - 1), ancho = static_cast<size_t>(campo->ancho);
      if (inicio + ancho <= p_strRegistro.size() &&
          ((ancho <= cifras && plat::FieldAllDigits(p_strRegistro, inicio, ancho)) ||
           plat::FieldAllBlank(p_strRegistro, inicio, ancho)))
        continue;
      if (!booCifrasSencillas(outside::TextoCampo(p_strRegistro, *campo), cifras)) {
        decidido = false;  // left to the composition, which knows what else the text may be
        break;
      }
    }
    if (decidido) return true;
  }
  std::string linea;
  return booComponer(p_strRegistro, p_booGastos, linea);
}

bool clsRegistroPDFPerceptor::booColocar(const Salida& s, const std::string& p_strRegistro, std::string& p_strLinea) const {
  const size_t inicio = static_cast<size_t>(s.campo->inicio - 1), ancho = static_cast<size_t>(s.campo->ancho);
  // Every field lies inside the line (checked when prepared): its bytes are written in place.
  char* destino = p_strLinea.data() + inicio;
  auto colocar = [&](std::string_view texto, char relleno, bool a_la_derecha) {
    if (texto.size() > ancho) return false;
    const size_t hueco = ancho - texto.size();
    std::memset(destino + (a_la_derecha ? 0 : texto.size()), relleno, hueco);
    if (!texto.empty()) std::memcpy(destino + (a_la_derecha ? hueco : 0), texto.data(), texto.size());
    return true;
  };
  switch (s.forma) {
    case Forma::Fija: return colocar(s.fija, ' ', false);
    case Forma::Texto: {
      // The text value is the field's text trimmed; a text field takes it blank-filled.
      std::string_view texto = outside::TextoCampo(p_strRegistro, *propiedades_[s.propiedad].campo);
      const size_t a = texto.find_first_not_of(' ');
      texto = a == std::string_view::npos ? std::string_view{} : texto.substr(a);
      return colocar(texto, ' ', false);
    }
    case Forma::Cifras: {
      // Plain digits (or blank: 0) read as their number and written zero-filled without leading zeros.
      std::string_view t = outside::TextoCampo(p_strRegistro, *propiedades_[s.propiedad].campo);
      if (!booCifrasSencillas(t, t.size())) break;
      const size_t a = t.find_first_not_of(' ');
      t = a == std::string_view::npos ? std::string_view{} : t.substr(a);
      const size_t b = t.find_first_not_of('0');
      t = b == std::string_view::npos ? std::string_view("0") : t.substr(b);
      return colocar(t, '0', true);
    }
    case Forma::General: break;
  }
  // The typed value, placed by the layout's own placing.
  const Propiedad& p = propiedades_[s.propiedad];
  if (s.fuente == Fuente::Literal) {
    outside::clsProcesadorFicheros::ColocarCampo(*s.campo, s.literal, "2", p_strLinea);
  } else if (s.fuente == Fuente::Valor) {
    outside::clsProcesadorFicheros::ColocarCampo(*s.campo, valores_[s.propiedad], "2", p_strLinea);
  } else {
    const plat::Currency importe = outside::clsGestorObjetos::LeerImporte(kPerceptor, p.nombre, valores_[s.propiedad]);
    if (!importe.IsWhole()) return false;
    const plat::Value texto(FuncConversionYColecciones::strMemFicCurrency(importe, 0));
    outside::clsProcesadorFicheros::ColocarCampo(*s.campo, texto, "2", p_strLinea);
  }
  return true;
}

bool clsRegistroPDFPerceptor::booComponer(const std::string& p_strRegistro, bool p_booGastos,
                                          std::string& p_strLinea) const {
  if (p_strRegistro.empty() || p_strRegistro[0] != '2') return false;
  // The typed copy: every field of the split is converted, so every one must convert.
  for (size_t i = 0; i < propiedades_.size(); ++i) {
    const Propiedad& p = propiedades_[i];
    plat::Value& valor = valores_[i];
    if (!p.campo) {
      valor = plat::Value();
      continue;
    }
    const std::string_view texto = outside::TextoCampo(p_strRegistro, *p.campo);
    if (p.tipo == Tipo::Importe && !booCifrasSencillas(texto, kCifrasImporte)) return false;
    if (p.tipo == Tipo::Entero && !booEnteroSencillo(texto)) return false;
    // Typed only when some field is placed from the typed value: a field placed from plain digits
    // needs it only when the text is not plain digits.
    if (!p.general && !(p.cifras && !booCifrasSencillas(texto, texto.size()))) continue;
    const std::string t(texto);
    switch (p.tipo) {
      case Tipo::Importe: valor = FuncConversionYColecciones::curBasMemCurrency(t); break;
      case Tipo::Booleano: valor = FuncConversionYColecciones::booBasMemBoolean(t); break;
      case Tipo::Entero: valor = FuncConversionYColecciones::lngBasMemLong(t); break;
      case Tipo::Texto: valor = FuncConversionYColecciones::strBasMemString(t); break;
    }
  }
  if (p_booGastos) {
    if (p_strRegistro.size() < static_cast<size_t>(campo_gastos_->inicio - 1 + campo_gastos_->ancho)) return false;
    const std::string_view texto = outside::TextoCampo(p_strRegistro, *campo_gastos_);
    if (!booCifrasSencillas(texto, kCifrasImporte)) return false;
    const plat::Currency gastos = FuncConversionYColecciones::curBasMemCurrency(std::string(texto));
    if (gastos != plat::Currency()) {
      if (!hay_propiedad_gastos_) return false;
      valores_[propiedad_gastos_] = plat::Value(gastos);
    }
  }
  try {
    p_strLinea.assign(longitud_, ' ');
    for (const Salida& s : salidas_)
      if (!booColocar(s, p_strRegistro, p_strLinea)) return false;
  } catch (const plat::Failure&) {
    return false;
  }
  return true;
}
