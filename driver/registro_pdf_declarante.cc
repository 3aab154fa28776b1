#include "registro_pdf_declarante.h"

#include <algorithm>

#include "driver/valores_objeto.h"
#include "outside/gestor_objetos.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace {

constexpr const char* kRetenedor = "RETENEDOR";
constexpr const char* kDec193 = "DEC_193";
constexpr const char* kOtros = "OTROS";
constexpr const char* kPresentador = "PRESENTADOR";
constexpr const char* kNombres[] = {kRetenedor, kDec193, kOtros, kPresentador};
constexpr size_t kPosicionDec193 = 1;

}  // namespace

std::string strRegistroPDFDeclaranteGeneral(outside::clsGestorObjetos& p_Objetos, outside::clsProcesadorFicheros& p_PDF,
                                            plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                                            const plat::ColeccionObjetos& p_Presentador,
                                            std::shared_ptr<const plat::KeyTable>& p_Claves) {
  plat::ValoresObjeto salida(p_Claves);
  p_Objetos.booVolcarValoresFichero(p_Declarante.Item(kRetenedor), kRetenedor, salida, false);
  p_Objetos.booVolcarValoresFichero(p_Declarante.Item(kDec193), kDec193, salida, false);
  p_Objetos.booVolcarValoresFichero(p_Otros.Item(kOtros), kOtros, salida, false);
  p_Objetos.booVolcarValoresFichero(p_Presentador.Item(kPresentador), kPresentador, salida, false);
  if (!FuncionesEspecialesObjetos::booObtenerValoresClave(p_Objetos, p_Declarante, kDec193, salida)) return "";
  std::string resultado = p_PDF.strComponerRegistro("1", salida);
  if (!p_Claves) {
    plat::Quietly([&] {
      std::vector<std::string> claves;
      for (const auto& e : salida) claves.push_back(e.key.value_or(""));
      p_Claves = std::make_shared<const plat::KeyTable>(std::move(claves));
    });
  }
  return resultado;
}

std::unique_ptr<clsRegistroPDFDeclarante> clsRegistroPDFDeclarante::Preparar(outside::clsGestorObjetos& p_Objetos,
                                                                              const outside::clsProcesadorFicheros& p_PDF) {
  auto r = std::unique_ptr<clsRegistroPDFDeclarante>(new clsRegistroPDFDeclarante());
  for (size_t k = 0; k < kObjetos; ++k) {
    if (!p_Objetos.booExisteObjeto(kNombres[k])) return nullptr;
    plat::ValoresObjeto vacio;
    if (!p_Objetos.booCrearObjeto(kNombres[k], vacio)) return nullptr;
    r->objetos_[k].claves = vacio.SharedKeys();
    const auto& definiciones = p_Objetos.Propiedades(kNombres[k]);
    for (const outside::DefinicionPropiedad& d : definiciones) {
      r->objetos_[k].propiedades.push_back(d.propiedad);
      r->objetos_[k].cuantas = r->objetos_[k].propiedades.size();
      // The boxed amounts are read from "DEC_193" only; a box taken twice is refused by the
      // general composition's collection on every line.
      if (k != kPosicionDec193 || d.casilla <= 0) continue;
      for (const Casilla& c : r->casillas_)
        if (definiciones[c.propiedad].casilla == d.casilla) return nullptr;
      r->casillas_.push_back({r->objetos_[k].propiedades.size() - 1, d.propiedad});
    }
  }
  r->longitud_ = static_cast<size_t>(p_PDF.LongitudRegistro("1"));
  if (r->longitud_ == 0) return nullptr;
  const auto& dec193 = p_Objetos.Propiedades(kDec193);
  for (const outside::CampoRegistro& c : p_PDF.Campos()) {
    if (c.tipo_registro != "1") continue;
    Salida s;
    s.campo = &c;
    if (!c.origen.empty() && c.origen[0] == '=') {
      s.literal = plat::Value(c.origen.substr(1));
    } else if (c.origen.empty()) {
      if (!plat::EqualsNoCase(c.campo, "TIPO_REG")) return nullptr;
      s.literal = plat::Value("1");
    } else {
      bool hallada = false;
      for (size_t k = 0; k < kObjetos && !hallada; ++k) {
        const auto& definiciones = p_Objetos.Propiedades(kNombres[k]);
        for (size_t i = 0; i < definiciones.size() && !hallada; ++i) {
          if (!plat::EqualsNoCase(c.origen, definiciones[i].objeto + "." + definiciones[i].propiedad)) continue;
          s.fuente = Fuente::Valor;
          s.objeto = k;
          s.posicion = i;
          hallada = true;
        }
      }
      for (size_t b = 0; b < r->casillas_.size() && !hallada; ++b) {
        if (!plat::EqualsNoCase(c.origen, "K_" + std::to_string(dec193[r->casillas_[b].propiedad].casilla))) continue;
        s.fuente = Fuente::Casilla;
        s.posicion = b;
        r->casillas_[b].impresa = true;
        hallada = true;
      }
      if (!hallada) return nullptr;  // no value of that name: the general composition fails it
    }
    r->salidas_.push_back(std::move(s));
  }
  r->importes_.resize(r->casillas_.size());
  r->cifras_.resize(r->casillas_.size());
  for (size_t b = 0; b < r->casillas_.size(); ++b) {
    if (r->casillas_[b].impresa) r->impresas_.push_back(b);
    else r->sin_imprimir_.push_back({r->casillas_[b].propiedad, b});
  }
  // What the check of a line can settle once: literals never change, and a box printed as digits
  // fits while its units stay below ten to the narrowest width that takes it.
  for (size_t i = 0; i < r->salidas_.size(); ++i) {
    const Salida& s = r->salidas_[i];
    if (s.fuente == Fuente::Valor) {
      r->de_valor_.push_back({s.objeto, s.posicion, static_cast<size_t>(s.campo->ancho), s.campo->clase == 'N', s.campo});
    } else if (s.fuente == Fuente::Literal) {
      if (!r->Cabe(*s.campo, s.literal)) r->literales_caben_ = false;
    } else {
      Casilla& c = r->casillas_[s.posicion];
      const size_t ancho = static_cast<size_t>(s.campo->ancho);
      if (s.campo->clase == 'N' && ancho == 0) {
        c.cota = 0;
      } else if (ancho < 20) {
        uint64_t cota = 1;
        for (size_t d = 0; d < ancho; ++d) cota *= 10;
        c.cota = std::min(c.cota, cota);
      }
    }
  }
  return r;
}

namespace {

// Whether the layout's placing takes the text as the number of a class N field of that width: once
// trimmed of blanks, an optional sign and digits that fit, the sign taking a place.
bool CabeNumero(std::string_view numero, size_t ancho) {
  size_t b = 0, e = numero.size();
  while (b < e && numero[b] == ' ') ++b;
  while (e > b && numero[e - 1] == ' ') --e;
  std::string_view t = numero.substr(b, e - b);
  bool negativo = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negativo = t[0] == '-';
    t.remove_prefix(1);
    if (t.empty()) return false;
  }
  if (!t.empty() && !plat::AllDigits(t)) return false;
  return ancho != 0 && t.size() <= (negativo ? ancho - 1 : ancho);
}

// CabeNumero of the plain writing of a whole number, without writing it.
bool CabeEntero(int64_t n, size_t ancho) {
  uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  size_t cifras = 1;
  for (; m >= 10; m /= 10) ++cifras;
  return ancho != 0 && cifras <= (n < 0 ? ancho - 1 : ancho);
}

// A boxed value held as a text, read as an amount as the general reading reads it: plain digits
// that fit any amount are its whole units.
plat::Currency ImporteDeTexto(const std::string& p_strPropiedad, const plat::Value& p_Valor) {
  int64_t unidades = 0;
  if (plat::PlainDigits(*p_Valor.AsText(), 14, unidades)) return plat::Currency::FromUnits(unidades);
  return outside::clsGestorObjetos::LeerImporte(kDec193, p_strPropiedad, p_Valor);
}

// The number of digits a boxed amount of whole units (not negative) is written with: none for 0.
size_t Cifras(int64_t unidades) {
  size_t cifras = 0;
  for (uint64_t m = static_cast<uint64_t>(unidades); m != 0; m /= 10) ++cifras;
  return cifras;
}

}  // namespace

bool clsRegistroPDFDeclarante::Cabe(const outside::CampoRegistro& p_Campo, const plat::Value& p_Valor) const {
  const size_t ancho = static_cast<size_t>(p_Campo.ancho);
  if (p_Campo.clase == 'N') {
    switch (p_Valor.kind()) {
      case plat::Value::Kind::Empty: return CabeNumero("", ancho);
      case plat::Value::Kind::Text: return CabeNumero(*p_Valor.AsText(), ancho);
      case plat::Value::Kind::Boolean: return CabeNumero(p_Valor.ToBool() ? "1" : "0", ancho);
      case plat::Value::Kind::Long:
      case plat::Value::Kind::Integer: return CabeEntero(p_Valor.ToLong(), ancho);
      case plat::Value::Kind::Currency: {
        const plat::Currency m = p_Valor.ToCurrency();
        return m.IsWhole() && CabeEntero(m.WholeUnits(), ancho);
      }
      default: break;
    }
  } else if (const std::string* texto = p_Valor.AsText()) {
    return texto->size() <= ancho;
  }
  // Any other value is placed for the answer, into a line of its own.
  prueba_.assign(longitud_, ' ');
  try {
    outside::clsProcesadorFicheros::ColocarCampo(p_Campo, p_Valor, "1", prueba_);
  } catch (const plat::Failure&) {
    return false;
  }
  return true;
}

bool clsRegistroPDFDeclarante::booComponer(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                                           const plat::ColeccionObjetos& p_Presentador, std::string& p_strLinea) const {
  return Recorrer(p_Declarante, p_Otros, p_Presentador, &p_strLinea);
}

namespace {
// The object `p_Coleccion.Item(p_strNombre)` gives: the one at `p_Posicion` (from 0) when it
// carries that very key, as the program's collections are made (keys are unique, so no other
// entry can be the one), else the one the lookup finds (raising alike).
// (Inline: it runs four times for every declarant line checked.)
[[gnu::always_inline]] inline const plat::ValoresObjeto& ObjetoEn(const plat::ColeccionObjetos& p_Coleccion,
                                                                  size_t p_Posicion, std::string_view p_strNombre) {
  if (p_Posicion < static_cast<size_t>(p_Coleccion.Count())) {
    const auto& entrada = p_Coleccion.begin()[static_cast<std::ptrdiff_t>(p_Posicion)];
    if (entrada.key && entrada.key->size() == p_strNombre.size() &&
        plat::SameKeyBytes(entrada.key->data(), p_strNombre.data(), p_strNombre.size()))
      return entrada.item;
  }
  return p_Coleccion.Item(p_strNombre);
}
}  // namespace

bool clsRegistroPDFDeclarante::booHallar(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                                         const plat::ColeccionObjetos& p_Presentador,
                                         const plat::ValoresObjeto* (&p_Valores)[kObjetos], bool (&p_PorSlot)[kObjetos]) const {
  // (Each where a declarant's, the other data's and the presenter's values keep it.)
  p_Valores[0] = &ObjetoEn(p_Declarante, 0, kRetenedor);
  p_Valores[1] = &ObjetoEn(p_Declarante, 1, kDec193);
  p_Valores[2] = &ObjetoEn(p_Otros, 0, kOtros);
  p_Valores[3] = &ObjetoEn(p_Presentador, 0, kPresentador);
  // The general composition copies every value of the four objects: each must be there.
  // Values that follow their object's table are then read by slot, else by name.
  for (size_t k = 0; k < kObjetos; ++k) {
    const Objeto& o = objetos_[k];
    p_PorSlot[k] = o.claves && p_Valores[k]->SharedKeys() == o.claves;
    if (p_PorSlot[k]) {
      if (static_cast<size_t>(p_Valores[k]->Count()) < o.cuantas) return false;
    } else {
      for (size_t i = 0; i < o.propiedades.size(); ++i)
        if (!p_Valores[k]->Find(o.propiedades[i])) return false;
    }
  }
  return true;
}

bool clsRegistroPDFDeclarante::booComponible(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                                             const plat::ColeccionObjetos& p_Presentador) const {
  try {
    const plat::ValoresObjeto* valores[kObjetos];
    bool por_slot[kObjetos];
    if (!booHallar(p_Declarante, p_Otros, p_Presentador, valores, por_slot)) return false;
    // Every boxed amount is read, printed or not, as the composition reads it (one held as an
    // amount, or none yet, reads as itself); a printed one of whole units and no sign fits by its
    // bound. Hundredths or a sign: checked as the line would be composed.
    auto importe_de = [&](const Casilla& c, const plat::Value& casilla) {
      return casilla.AsText() ? ImporteDeTexto(c.nombre, casilla) : casilla.ToCurrency();
    };
    // 1: fits; 0: does not; -1: to be checked as composed.
    auto comprobar = [&](auto&& valor_de) -> int {
      for (const Leida& l : sin_imprimir_) {
        const plat::Value& casilla = valor_de(kPosicionDec193, l.propiedad);
        const plat::Value::Kind tipo = casilla.kind();
        if (tipo != plat::Value::Kind::Currency && tipo != plat::Value::Kind::Empty) (void)importe_de(casillas_[l.casilla], casilla);
      }
      for (const size_t b : impresas_) {
        const Casilla& c = casillas_[b];
        const plat::Value& casilla = valor_de(kPosicionDec193, c.propiedad);
        const plat::Currency* tenido = casilla.AsCurrency();
        const plat::Currency importe = tenido ? *tenido : casilla.IsEmpty() ? plat::Currency() : importe_de(c, casilla);
        if (!importe.IsWhole() || importe.raw() < 0) return -1;
        if (static_cast<uint64_t>(importe.WholeUnits()) >= c.cota) return 0;
      }
      if (!literales_caben_) return 0;
      for (const CampoDeValor& c : de_valor_) {
        const plat::Value& valor = valor_de(c.objeto, c.posicion);
        // A text into a text field fits by its length, a whole number into a number field by its
        // digits (as Cabe tells them).
        if (c.numero) {
          if (const int32_t* n = valor.AsLong()) {
            if (!CabeEntero(*n, c.ancho)) return 0;
            continue;
          }
        } else if (const std::string* texto = valor.AsText()) {
          if (texto->size() > c.ancho) return 0;
          continue;
        }
        if (!Cabe(*c.campo, valor)) return 0;
      }
      return 1;
    };
    int resultado = 0;
    if (por_slot[0] && por_slot[1] && por_slot[2] && por_slot[3]) {
      // Every slot is there (booHallar): read in place.
      using Posicion = decltype(valores[0]->begin());
      const Posicion inicio[kObjetos] = {valores[0]->begin(), valores[1]->begin(), valores[2]->begin(), valores[3]->begin()};
      resultado = comprobar([&](size_t k, size_t i) -> const plat::Value& { return inicio[k][static_cast<std::ptrdiff_t>(i)].item; });
    } else {
      resultado = comprobar([&](size_t k, size_t i) -> const plat::Value& {
        return por_slot[k] ? *valores[k]->AtKeySlot(i) : *valores[k]->Find(objetos_[k].propiedades[i]);
      });
    }
    if (resultado < 0) return Recorrer(p_Declarante, p_Otros, p_Presentador, nullptr);
    return resultado == 1;
  } catch (const plat::Failure&) {
    return false;
  }
}

bool clsRegistroPDFDeclarante::Recorrer(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                                        const plat::ColeccionObjetos& p_Presentador, std::string* p_Linea) const {
  try {
    const plat::ValoresObjeto* valores[kObjetos];
    bool por_slot[kObjetos];
    if (!booHallar(p_Declarante, p_Otros, p_Presentador, valores, por_slot)) return false;
    auto valor_de = [&](size_t k, size_t i) -> const plat::Value* {
      return por_slot[k] ? valores[k]->AtKeySlot(i) : valores[k]->Find(objetos_[k].propiedades[i]);
    };
    // Every boxed amount is read, printed or not (a reading failure fails the line); a printed one
    // is placed as the text of its whole hundredths. (Writing an amount as text cannot fail.)
    for (size_t b = 0; b < casillas_.size(); ++b) {
      const Casilla& c = casillas_[b];
      const plat::Value& casilla = *valor_de(kPosicionDec193, c.propiedad);
      // A value that is no text reads as its own conversion (the general reading's, which fails
      // alike; only the failure's text differs, and a failure here only declines the line).
      // (An amount held as one, or none yet, reads without a call.)
      const plat::Currency* tenido = casilla.AsCurrency();
      const plat::Currency importe = tenido               ? *tenido
                                     : casilla.IsEmpty()  ? plat::Currency()
                                     : casilla.AsText()   ? ImporteDeTexto(c.nombre, casilla)
                                                          : casilla.ToCurrency();
      if (!c.impresa) continue;
      // A whole amount of no sign, checked only, is written as its digits ("" for 0): its width
      // is known without writing it.
      cifras_[b] = importe.IsWhole() && importe.raw() >= 0 ? Cifras(importe.WholeUnits()) : kSinCifras;
      if (!p_Linea && cifras_[b] != kSinCifras) continue;
      importes_[b] = plat::Value(FuncConversionYColecciones::strMemFicCurrency(importe, 0));
    }
    if (p_Linea) p_Linea->assign(longitud_, ' ');
    for (const Salida& s : salidas_) {
      const plat::Value* valor = &s.literal;
      if (s.fuente == Fuente::Valor) valor = valor_de(s.objeto, s.posicion);
      else if (s.fuente == Fuente::Casilla) valor = &importes_[s.posicion];
      if (!p_Linea && s.fuente == Fuente::Casilla && cifras_[s.posicion] != kSinCifras) {
        // As Cabe tells it of those digits: a number field takes them when it has a place at all.
        const size_t ancho = static_cast<size_t>(s.campo->ancho);
        if (cifras_[s.posicion] > ancho || (s.campo->clase == 'N' && ancho == 0)) return false;
        continue;
      }
      if (!p_Linea) {
        // A text into a text field fits by its length (as Cabe tells it).
        const std::string* texto = s.campo->clase != 'N' ? valor->AsText() : nullptr;
        if (texto ? texto->size() > static_cast<size_t>(s.campo->ancho) : !Cabe(*s.campo, *valor)) return false;
        continue;
      }
      // A text into a text field goes in as it is, blank-filled, as the layout's placing puts it.
      const std::string* texto = valor->AsText();
      const size_t ancho = static_cast<size_t>(s.campo->ancho);
      if (texto && s.campo->clase != 'N' && texto->size() <= ancho) {
        const size_t inicio = static_cast<size_t>(s.campo->inicio - 1);
        p_Linea->replace(inicio, texto->size(), *texto);
        p_Linea->replace(inicio + texto->size(), ancho - texto->size(), ancho - texto->size(), ' ');
        continue;
      }
      outside::clsProcesadorFicheros::ColocarCampo(*s.campo, *valor, "1", *p_Linea);
    }
  } catch (const plat::Failure&) {
    return false;
  }
  return true;
}
