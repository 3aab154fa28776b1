#include "driver/copia_tipada.h"

#include <algorithm>

#include "driver/valores_objeto.h"
#include "outside/gestor_objetos.h"
#include "outside/procesador_ficheros.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace {

// The same bytes (record types are a character or two: compared without a library call).
bool MismoTexto(std::string_view a, std::string_view b) {
  return a.size() == b.size() && plat::SameKeyBytes(a.data(), b.data(), a.size());
}

}  // namespace

bool CopiaTipada::ConversionDe(const std::string& p_strTipo, Conversion& p_Conversion) {
  if (p_strTipo == "CUR") p_Conversion = Conversion::Importe;
  else if (p_strTipo == "BOO") p_Conversion = Conversion::Booleano;
  else if (p_strTipo == "LNG") p_Conversion = Conversion::Entero;
  else if (p_strTipo == "STR") p_Conversion = Conversion::Texto;
  else return false;
  return true;
}

bool CopiaTipada::Convertir(Conversion p_Conversion, const std::string& p_strTexto, plat::Value& p_Valor) {
  return plat::Trap("MAO->MEM", [&] {
    namespace fc = FuncConversionYColecciones;
    switch (p_Conversion) {
      case Conversion::Importe: p_Valor = fc::curBasMemCurrency(p_strTexto); break;
      case Conversion::Booleano: p_Valor = fc::booBasMemBoolean(p_strTexto); break;
      case Conversion::Entero: p_Valor = fc::lngBasMemLong(p_strTexto); break;
      case Conversion::Texto: p_Valor.AssignText(SinBlancos(p_strTexto)); break;  // into the value's own text
    }
  });
}

plat::ValoresObjeto* CopiaTipada::Destino(plat::ColeccionObjetos& p_colDestino) const {
  // Mostly at the place it had in the last destination: an object there under the name spelt
  // the same is the one the name finds (the names differ, letter case aside).
  plat::ValoresObjeto* destino = nullptr;
  if (posicion_ < static_cast<size_t>(p_colDestino.Count())) {
    auto& entrada = p_colDestino.begin()[static_cast<std::ptrdiff_t>(posicion_)];
    if (entrada.key && MismoTexto(*entrada.key, objeto_)) destino = &entrada.item;
  }
  if (!destino) {
    destino = p_colDestino.Find(objeto_);
    posicion_ = 0;
    for (auto& entrada : p_colDestino) {
      if (&entrada.item == destino) break;
      ++posicion_;
    }
  }
  // The slots hold every value only while the values follow their whole table.
  if (!destino || !destino->SharedKeys() || static_cast<size_t>(destino->Count()) != destino->SharedKeys()->Size())
    return nullptr;
  return destino;
}

template <typename Cada>
bool CopiaTipada::CadaDefinicion(outside::clsGestorObjetos& p_Gestor, const plat::KeyTable& p_Destino, Cada&& p_Cada) const {
  const std::vector<outside::DefinicionPropiedad>* definiciones = nullptr;
  if (!plat::Quietly([&] { definiciones = &p_Gestor.Propiedades(objeto_); })) return false;
  for (const outside::DefinicionPropiedad& d : *definiciones) {
    const size_t destino = p_Destino.Find(d.propiedad);
    if (destino == p_Destino.Size()) return false;
    Conversion conversion;
    if (!ConversionDe(d.tipo, conversion)) return false;
    p_Cada(d, destino, conversion);
  }
  return true;
}

bool CopiaTipada::Preparar(outside::clsGestorObjetos& p_Gestor, const std::shared_ptr<const plat::KeyTable>& p_Origen,
                           const std::shared_ptr<const plat::KeyTable>& p_Destino) {
  gestor_ = &p_Gestor;
  carga_ = p_Gestor.NumeroCarga();
  origen_ = p_Origen;
  destino_ = p_Destino;
  preparada_ = false;
  campos_.clear();
  if (!CadaDefinicion(p_Gestor, *p_Destino, [&](const outside::DefinicionPropiedad& d, size_t destino, Conversion conversion) {
        const size_t origen = p_Origen->Find(d.propiedad);
        if (origen != p_Origen->Size()) campos_.push_back(Campo{origen, destino, conversion});
      }))
    return false;
  preparada_ = true;
  return true;
}

bool CopiaTipada::Copiar(outside::clsGestorObjetos& p_Gestor, const plat::ColeccionObjetos& p_colOrigen,
                         plat::ColeccionObjetos& p_colDestino) {
  const plat::ValoresObjeto* origen = p_colOrigen.Find(objeto_);
  plat::ValoresObjeto* destino = Destino(p_colDestino);
  const bool forma = origen && destino && origen->SharedKeys() &&
                     static_cast<size_t>(origen->Count()) == origen->SharedKeys()->Size();
  if (forma && (gestor_ != &p_Gestor || carga_ != p_Gestor.NumeroCarga() || origen_ != origen->SharedKeys() ||
                destino_ != destino->SharedKeys()))
    Preparar(p_Gestor, origen->SharedKeys(), destino->SharedKeys());
  if (!forma || !preparada_) {
    // booMaoMem takes the split as it is given to it; it only reads it.
    return FuncionesEspecialesObjetos::booMaoMem(p_Gestor, const_cast<plat::ColeccionObjetos&>(p_colOrigen),
                                                 p_colDestino, objeto_);
  }
  bool resultado = true;
  for (const Campo& c : campos_) {
    const plat::Value& crudo = *origen->AtKeySlot(c.origen);
    plat::Value& valor = *destino->AtKeySlot(c.destino);
    const std::string* texto = crudo.AsText();
    if (texto) {
      if (!Convertir(c.conversion, *texto, valor)) resultado = false;
      continue;
    }
    // A value that is no text converts from its text; a failure there is the copy's too.
    bool correcto = true;
    if (!plat::Trap("MAO->MEM", [&] { texto_ = crudo.ToText(); })) correcto = false;
    if (!correcto || !Convertir(c.conversion, texto_, valor)) resultado = false;
  }
  return resultado;
}

bool CopiaTipada::PrepararLinea(outside::clsGestorObjetos& p_Gestor, const outside::clsProcesadorFicheros& p_Procesador,
                                const std::string& p_strTipo, const std::shared_ptr<const plat::KeyTable>& p_Destino) {
  linea_.gestor = &p_Gestor;
  linea_.carga = p_Gestor.NumeroCarga();
  linea_.procesador = &p_Procesador;
  linea_.carga_formatos = p_Procesador.NumeroCarga();
  linea_.tipo = p_strTipo;
  linea_.destino = p_Destino;
  linea_.preparada = false;
  linea_.campos.clear();
  linea_.directos.clear();
  linea_.diferidos.clear();
  linea_.fin = 0;
  linea_.rehechos.reset();
  clave_escrita_ = nullptr;
  // The type as the split reads it in a line: the layout's "TIPO_REG" field, which stands in the
  // same place in every layout.
  linea_.campo_tipo = p_Procesador.Campo(p_strTipo, "TIPO_REG");
  if (!linea_.campo_tipo) return false;
  if (!CadaDefinicion(p_Gestor, *p_Destino, [&](const outside::DefinicionPropiedad& d, size_t destino, Conversion conversion) {
    // The split holds this object's fields under their names: the definition's field, if any.
    const outside::CampoRegistro* campo = nullptr;
    for (const outside::CampoRegistro& c : p_Procesador.Campos())
      if (c.tipo_registro == p_strTipo && plat::EqualsNoCase(c.origen, objeto_) && plat::EqualsNoCase(c.campo, d.propiedad))
        campo = &c;
    if (!campo) return;
    const size_t inicio = static_cast<size_t>(campo->inicio - 1), ancho = static_cast<size_t>(campo->ancho);
    linea_.campos.push_back(CampoLinea{campo, destino, conversion, inicio, ancho});
    // (A field out of any line's columns is read only through the field itself.)
    const bool en_columnas = campo->inicio >= 1 && campo->ancho >= 0;
    linea_.fin = en_columnas ? std::max(linea_.fin, inicio + ancho) : static_cast<size_t>(-1);
  }))
    return false;
  // The slots the fields write, and which field writes each first.
  linea_.escritos = 0;
  linea_.con_escritos = p_Destino->Size() <= CamposDeLinea::kMaximo;
  for (auto c = linea_.campos.begin(); c != linea_.campos.end(); ++c) {
    c->primero = std::none_of(linea_.campos.begin(), c, [&](const CampoLinea& antes) { return antes.destino == c->destino; });
    if (linea_.con_escritos) linea_.escritos |= uint64_t{1} << c->destino;
  }
  linea_.preparada = true;
  // The mandatory properties' slots, for the mandatory-data check of the values just copied.
  linea_.obligatorias.clear();
  linea_.con_obligatorias = plat::Quietly([&] {
    const std::vector<outside::DefinicionPropiedad>& definiciones = p_Gestor.Propiedades(objeto_);
    for (const size_t posicion : p_Gestor.PosicionesObligatorias(objeto_, p_strTipo)) {
      const size_t slot = p_Destino->Find(definiciones.at(posicion).propiedad);
      if (slot == p_Destino->Size()) plat::Raise(plat::kErrInvalidCall, "A mandatory property without a slot");
      linea_.obligatorias.emplace_back(posicion, slot);
    }
  });
  PrepararRehechos(p_Destino);
  return true;
}

void CopiaTipada::PrepararRehechos(const std::shared_ptr<const plat::KeyTable>& p_Destino) {
  // (every field copied, unless some are left to be made from the line below)
  linea_.directos = linea_.campos;
  linea_.diferidos.clear();
  if (p_Destino->Size() > CamposDeLinea::kMaximo || linea_.fin == static_cast<size_t>(-1)) return;
  auto rehechos = std::make_shared<CamposDeLinea>();
  rehechos->objeto = objeto_;
  rehechos->tabla = p_Destino;
  rehechos->campos.resize(p_Destino->Size());
  for (const CampoLinea& c : linea_.campos) {
    const uint64_t bit = uint64_t{1} << c.destino;
    rehechos->escritos |= bit;
    // Texts and whole numbers only: the rules rescale amounts (and a Boolean is left to the values).
    if (c.conversion != Conversion::Texto && c.conversion != Conversion::Entero) continue;
    rehechos->rehechos |= bit;
    rehechos->campos[c.destino] = CamposDeLinea::Campo{c.inicio, c.ancho, c.conversion == Conversion::Texto, 0};
    rehechos->fin = std::max(rehechos->fin, c.inicio + c.ancho);
  }
  // A slot written twice by the line's fields keeps the last field's value: none is made again.
  uint64_t vistos = 0, repetidos = 0;
  for (const CampoLinea& c : linea_.campos) {
    const uint64_t bit = uint64_t{1} << c.destino;
    repetidos |= vistos & bit;
    vistos |= bit;
  }
  rehechos->rehechos &= ~repetidos;
  rehechos->Trazar();
  // The texts nothing reads before the values are held are left to be made from the line (only
  // while the mandatory-data check reads the copy's own account of them: FaltanEnLinea).
  for (CampoLinea& c : linea_.campos) {
    if (!linea_.con_obligatorias) break;
    if (c.conversion != Conversion::Texto || ((rehechos->rehechos >> c.destino) & 1) == 0) continue;
    for (const std::string& d : diferidas_)
      if (plat::EqualsNoCase(c.campo->campo, d)) c.diferido = true;
  }
  for (CampoLinea& c : linea_.campos)
    c.obligatorio = std::any_of(linea_.obligatorias.begin(), linea_.obligatorias.end(),
                                [&](const std::pair<size_t, size_t>& o) { return o.second == c.destino; });
  linea_.directos.clear();
  for (const CampoLinea& c : linea_.campos) (c.diferido ? linea_.diferidos : linea_.directos).push_back(c);
  linea_.rehechos = std::move(rehechos);
}

void CopiaTipada::Completar(const std::string& p_strLinea) {
  if (!diferidos_ || !destino_linea_ || !linea_.rehechos) return;
  diferidos_ = false;
  const auto valores = destino_linea_->begin();
  for (const CampoLinea& c : linea_.diferidos)
    valores[static_cast<std::ptrdiff_t>(c.destino)].item = CamposDeLinea::Valor(linea_.rehechos->campos[c.destino], p_strLinea);
}

bool CopiaTipada::DesdeLinea(outside::clsGestorObjetos& p_Gestor, const outside::clsProcesadorFicheros& p_Procesador,
                             const std::string& p_strTipo, const std::string& p_strLinea,
                             plat::ColeccionObjetos& p_colDestino) {
  destino_linea_ = Destino(p_colDestino);
  if (!destino_linea_) return false;
  if (linea_.gestor != &p_Gestor || linea_.carga != p_Gestor.NumeroCarga() || linea_.procesador != &p_Procesador ||
      linea_.carga_formatos != p_Procesador.NumeroCarga() || !MismoTexto(linea_.tipo, p_strTipo) ||
      linea_.destino != destino_linea_->SharedKeys())
    PrepararLinea(p_Gestor, p_Procesador, p_strTipo, destino_linea_->SharedKeys());
  return linea_.preparada && MismoTexto(outside::TextoCampo(p_strLinea, *linea_.campo_tipo), p_strTipo);
}

bool CopiaTipada::FaltanEnLinea(std::vector<size_t>& p_Faltan) const {
  if (!destino_linea_ || !linea_.preparada || !linea_.con_obligatorias) return false;
  p_Faltan.clear();
  // The values follow the whole table the slots were found in (see CopiarLinea).
  const auto valores = destino_linea_->begin();
  for (const auto& [posicion, slot] : linea_.obligatorias) {
    const plat::Value& valor = valores[static_cast<std::ptrdiff_t>(slot)].item;
    if (!outside::clsGestorObjetos::SinValor(&valor)) continue;
    // A text left to be made from the line (Null until then) has a value when its field is not blank.
    if (valor.IsNull() && slot < CamposDeLinea::kMaximo && ((diferidos_slots_ >> slot) & 1) != 0 &&
        ((blancos_ >> slot) & 1) == 0)
      continue;
    p_Faltan.push_back(posicion);
  }
  return true;
}

bool CopiaTipada::VaciarNoEscritos(uint64_t p_Dejar) {
  if (!destino_linea_ || !linea_.preparada || !linea_.con_escritos) return false;
  // (DesdeLinea found the values following the whole table the slots were found in: at most 64)
  const size_t n = static_cast<size_t>(destino_linea_->Count());
  const uint64_t todos = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  const auto valores = destino_linea_->begin();
  for (uint64_t resto = todos & ~(linea_.escritos | p_Dejar); resto != 0; resto &= resto - 1) {
    plat::Value& valor = valores[__builtin_ctzll(resto)].item;
    if (!valor.IsEmpty()) valor.Clear();
  }
  return true;
}

bool CopiaTipada::EscribeClave(const std::string& p_strClave) const {
  if (!linea_.preparada || !linea_.destino) return true;
  if (clave_escrita_ != &p_strClave) {
    const size_t slot = linea_.destino->Find(p_strClave);
    escribe_clave_ = std::any_of(linea_.campos.begin(), linea_.campos.end(), [&](const CampoLinea& c) { return c.destino == slot; });
    clave_escrita_ = &p_strClave;
  }
  return escribe_clave_;
}

bool CopiaTipada::CopiarLinea(const std::string& p_strLinea, bool p_booSobreAnteriores) {
  const std::string_view linea(p_strLinea);
  entera_ = diferidos_ = false;
  diferidos_slots_ = blancos_ = 0;
  // A line shorter than its record (some field not whole in it): each field as the split reads it.
  if (linea.size() < linea_.fin) return CopiarLineaCorta(linea, p_booSobreAnteriores);
  namespace fc = FuncConversionYColecciones;
  bool resultado = true;
  // The line holds every field whole: each field's bytes as they stand. Digits are read between
  // blanks from them (the same number as from the field's text), texts trimmed at both ends (what
  // Convertir makes of them); anything else goes through Convertir, which reports a failure.
  // DesdeLinea found the values following the whole table the slots were found in: every slot is
  // one of their places.
  const auto valores = destino_linea_->begin();
  // The texts left to be made from the line (see Completar), and which of them are blank (for
  // FaltanEnLinea).
  for (const CampoLinea& c : linea_.diferidos) {
    valores[static_cast<std::ptrdiff_t>(c.destino)].item.MakeNull();
    const uint64_t bit = uint64_t{1} << c.destino;
    diferidos_slots_ |= bit;
    // (FaltanEnLinea asks only about the mandatory ones)
    if (c.obligatorio && outside::TextoTramo(linea, c.inicio, c.ancho).empty()) blancos_ |= bit;
  }
  diferidos_ = !linea_.diferidos.empty();
  for (const CampoLinea& c : linea_.directos) {
    plat::Value& valor = valores[static_cast<std::ptrdiff_t>(c.destino)].item;
    switch (c.conversion) {
      case Conversion::Importe:
        // (A blank field, an amount left out, reads as none.)
        if (plat::Currency importe; fc::booCifrasCurrency(linea, c.inicio, c.ancho, importe)) {
          valor.AssignCurrency(importe);
          continue;
        }
        break;
      case Conversion::Entero:
        if (int32_t n; fc::booCifrasLong(linea, c.inicio, c.ancho, n)) {
          valor = n;
          continue;
        }
        break;
      case Conversion::Texto:
        try {
          // (the blanks that end it found eight at a time, as the field's text is read)
          valor.AssignTextToEmpty(SinBlancos(outside::TextoTramo(linea, c.inicio, c.ancho)));
          continue;
        } catch (const std::exception&) {
          // (no memory for the text) Convertir tries again and reports it.
        }
        break;
      case Conversion::Booleano:
        break;
    }
    texto_.assign(outside::TextoTramo(linea, c.inicio, c.ancho));
    // (a conversion that fails leaves the value as it was: Empty, as a fresh one)
    if (p_booSobreAnteriores && c.primero) valor.Clear();
    if (!Convertir(c.conversion, texto_, valor)) resultado = false;
  }
  entera_ = resultado;
  return resultado;
}

bool CopiaTipada::CopiarLineaCorta(std::string_view linea, bool p_booSobreAnteriores) {
  namespace fc = FuncConversionYColecciones;
  bool resultado = true;
  for (const CampoLinea& c : linea_.campos) {
    plat::Value& valor = *destino_linea_->AtKeySlot(c.destino);
    // The common texts straight from the line (what Convertir makes of them); any other through
    // Convertir, which reports a failure. Digits are read between blanks from the field's bytes
    // as they stand when the line holds the whole field (the same number as from its text).
    if (c.conversion == Conversion::Importe || c.conversion == Conversion::Entero) {
      std::string_view bytes = outside::BytesCampo(linea, *c.campo);
      if (bytes.empty()) bytes = outside::TextoCampo(linea, *c.campo);
      if (c.conversion == Conversion::Importe) {
        if (const auto importe = fc::curCifrasCurrency(bytes)) {
          valor.AssignCurrency(*importe);
          continue;
        }
      } else if (const auto n = fc::lngCifrasLong(bytes)) {
        valor = *n;
        continue;
      }
    }
    const std::string_view campo = outside::TextoCampo(linea, *c.campo);
    if (c.conversion == Conversion::Texto) {
      try {
        valor.AssignTextToEmpty(SinBlancos(campo));
        continue;
      } catch (const std::exception&) {
        // (no memory for the text) Convertir tries again and reports it.
      }
    }
    texto_.assign(campo);
    if (p_booSobreAnteriores && c.primero) valor.Clear();  // (as in CopiarLinea)
    if (!Convertir(c.conversion, texto_, valor)) resultado = false;
  }
  return resultado;
}
