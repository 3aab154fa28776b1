/*
 * Loads fixed-width record layouts from a definitions file and uses them to check, read, write,
 * split and compose lines. Loading must come first: it fills one shared list of fields and, per
 * record type, indexes into it by name, by object and by number field. The other calls start from
 * a record type, usually taken from the line itself, find its layout and go to the field's place.
 * Checking tries 16-byte blocks first and goes field by field when they do not settle it.
 * Splitting can also write over the result of an earlier split, recognised by the key tables built
 * at load.
 */
#include "outside/procesador_ficheros.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "outside/lector_definiciones.h"
#include "platform/failure.h"
#include "platform/text.h"

namespace outside {
namespace {

// Class N reading: blank, or an optional sign and digits once trimmed.
bool EsNumeroCampo(std::string_view t) {
  size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  // A blank field counts as a number. This return also keeps t[a] below from reading past the end
  // of the text.
  if (a == b) return true;
  // One sign at most is skipped: "  -12 " leaves "12", while "+-5" leaves "-5", which is not all
  // digits.
  if (t[a] == '+' || t[a] == '-') ++a;
  return plat::AllDigits(t.substr(a, b - a));
}

// The text of a class N value in its field: right-aligned, zero-filled, the sign first. Empty when
// the digits do not fit.
bool FormarNumero(std::string_view valor, size_t ancho, std::string& salida) {
  std::string t = plat::Trim(valor);
  bool negativo = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negativo = t[0] == '-';
    t.erase(0, 1);
    // A sign alone is refused, while an empty value goes on and becomes zeros across the whole
    // field.
    if (t.empty()) return false;
  }
  if (!t.empty() && !plat::AllDigits(t)) return false;
  // A minus takes one place of the field and a plus is dropped: in width 5, "-12" becomes "-0012"
  // and "+12" becomes "00012".
  const size_t sitio = negativo ? ancho - 1 : ancho;
  // With width 0 and a minus, the subtraction above wraps to a huge size, so the width is tested
  // by itself.
  if (ancho == 0 || t.size() > sitio) return false;
  salida = (negativo ? "-" : "") + plat::PadLeft(t, sitio, '0');
  return true;
}

// The accented letter is one byte written as a hex escape. The escape ends there because the next
// letter is not a hex digit; a letter from a to f would be taken into it.
std::string Posicion(const CampoRegistro& c) {
  return " (posici\xF3n " + std::to_string(c.inicio) + ", longitud " + std::to_string(c.ancho) + ")";
}

// The fields of a CAMPO line (record type, field, source, start, width, class) in a record of the
// given length; false, after the loader's line on the problem, when one does not read.
bool LeerCampo(const LectorDefiniciones& lector, const std::vector<std::string>& c, int32_t longitud,
               CampoRegistro& campo) {
  // The caller has checked that the line has 7 parts, so c[1] to c[6] exist.
  campo.tipo_registro = c[1];
  campo.campo = c[2];
  campo.origen = c[3];
  if (campo.campo.empty() || campo.campo.find(' ') != std::string::npos)
    return lector.Fallo("bad field name '" + c[2] + "'");
  auto inicio = plat::ParseLong(c[4]), ancho = plat::ParseLong(c[5]);
  if (!inicio || *inicio < 1) return lector.Fallo("bad start '" + c[4] + "'");
  if (!ancho || *ancho < 1) return lector.Fallo("bad width '" + c[5] + "'");
  campo.inicio = *inicio;
  campo.ancho = *ancho;
  // Added in 64 bits so that a huge start and width cannot overflow. Start 10 and width 5 end at
  // 14: a record of length 14 takes the field, one of 13 does not.
  if (static_cast<int64_t>(campo.inicio) + campo.ancho - 1 > longitud)
    return lector.Fallo("field " + campo.campo + " ends after the record's length " + std::to_string(longitud));
  if (c[6] != "A" && c[6] != "N") return lector.Fallo("class must be A or N");
  campo.clase = c[6][0];
  return true;
}

bool Solapan(const CampoRegistro& a, const CampoRegistro& b) {
  // Two fields overlap when each starts before the other's end. Start 1 with width 3 and start 4
  // only touch, since 4 < 1 + 3 is false. The sums are made in 64 bits against overflow.
  return int64_t{a.inicio} < int64_t{b.inicio} + b.ancho && int64_t{b.inicio} < int64_t{a.inicio} + a.ancho;
}

// "TIPO_REG" stands in the same place in every record: the first one fixes it.
bool SitioDelTipo(const CampoRegistro& campo, int32_t& inicio, int32_t& ancho) {
  // 0 means that no place is fixed yet; LeerCampo refuses starts below 1, so a real field cannot
  // be taken for it.
  if (inicio == 0) {
    inicio = campo.inicio;
    ancho = campo.ancho;
    return true;
  }
  return inicio == campo.inicio && ancho == campo.ancho;
}

}  // namespace

std::vector<clsProcesadorFicheros::BloqueCifras> clsProcesadorFicheros::BloquesDe(
    const std::vector<std::pair<size_t, Tramo>>& numericos, size_t longitud) {
  std::vector<BloqueCifras> bloques;
  // A 16-byte read would pass the end of so short a line. The loader leaves por_bloques false for
  // these records and they are checked field by field.
  if (longitud < 16) return bloques;
  // One mask byte per position of the line: numerico marks the bytes of number fields, interior
  // those whose previous byte belongs to the same field. LeerCampo has kept the fields inside the
  // length, so the writes stay in range.
  std::vector<unsigned char> numerico(longitud, 0), interior(longitud, 0);
  for (const auto& [i, tramo] : numericos)
    for (size_t k = tramo.inicio; k < tramo.inicio + tramo.ancho; ++k) {
      numerico[k] = 0xFF;
      // The first byte of a field is left out, so that a blank field may stand right after one
      // full of digits.
      if (k > tramo.inicio) interior[k] = 0xFF;
    }
  // Each block starts at the first byte of a number field that the blocks before leave (or ends
  // where the line ends): as few blocks as cover every such byte.
  for (size_t p = 0;;) {
    while (p < longitud && numerico[p] == 0) ++p;
    if (p >= longitud) break;
    BloqueCifras b;
    // Near the end the block is pulled back to finish with the line. With length 40 and number
    // fields at bytes 0-7 and 30-39, the blocks start at 0 and 24. Bytes covered twice are just
    // checked twice.
    b.donde = std::min(p, longitud - 16);
    std::memcpy(&b.numericos, numerico.data() + b.donde, 16);
    std::memcpy(&b.interiores, interior.data() + b.donde, 16);
    bloques.push_back(b);
    // This is past the old p even for a block pulled back, so the loop moves on.
    p = b.donde + 16;
  }
  return bloques;
}

bool clsProcesadorFicheros::booCargarFormatoRegistros(const std::string& ruta) {
  registros_.clear();
  // These pointers lead into registros_, so they have to be cleared and rebuilt together with that
  // map.
  por_caracter_.fill(nullptr);
  campos_.clear();
  tipo_inicio_ = tipo_ancho_ = 1;
  static std::atomic<uint64_t> cargas{0};
  // The counter is shared by all processors and atomic, so loads on different threads get
  // different numbers. A load that fails uses one up too.
  numero_carga_ = ++cargas;
  LectorDefiniciones lector(ruta);
  if (!lector.Abrir()) return false;
  // The file is read into locals that replace the members at the end, so a return on a bad line
  // leaves the processor without layouts.
  std::map<std::string, Registro, std::less<>> registros;
  std::vector<CampoRegistro> campos;
  int32_t tipo_inicio = 0, tipo_ancho = 0;
  std::vector<std::string> c;
  while (lector.Siguiente(c)) {
    if (c[0] == "REGISTRO") {
      if (c.size() != 3) return lector.Fallo("REGISTRO takes 2 fields: record type|length");
      if (c[1].empty()) return lector.Fallo("empty record type");
      auto longitud = plat::ParseLong(c[2]);
      if (!longitud || *longitud <= 0) return lector.Fallo("bad record length '" + c[2] + "'");
      Registro r;
      r.longitud = *longitud;
      if (!registros.emplace(c[1], std::move(r)).second) return lector.Fallo("record type " + c[1] + " given twice");
    } else if (c[0] == "CAMPO") {
      if (c.size() != 7) return lector.Fallo("CAMPO takes 6 fields: record type|field|source|start|width|class");
      auto it = registros.find(c[1]);
      if (it == registros.end()) return lector.Fallo("record type " + c[1] + " has no REGISTRO line before");
      Registro& r = it->second;
      CampoRegistro campo;
      if (!LeerCampo(lector, c, r.longitud, campo)) return false;
      // Upper-cased, so two names in a record that differ only in case count as the same field
      // given twice.
      const std::string clave = plat::UCase(campo.campo);
      if (r.por_nombre.count(clave)) return lector.Fallo("field " + campo.campo + " given twice in record " + c[1]);
      for (size_t i : r.campos)
        if (Solapan(campo, campos[i])) return lector.Fallo("field " + campo.campo + " overlaps field " + campos[i].campo);
      if (clave == "TIPO_REG" && !SitioDelTipo(campo, tipo_inicio, tipo_ancho))
        return lector.Fallo("TIPO_REG must stand in the same place in every record");
      // The index the field will have once it is pushed below. Indexes are kept instead of
      // pointers because the vector moves its elements as it grows.
      const size_t pos = campos.size();
      r.por_nombre.emplace(clave, pos);
      r.campos.push_back(pos);
      // A source starting with "=" is a literal and an empty one stands for the record type, so
      // neither belongs to an object. Other sources are grouped without regard to case, in order
      // of first appearance and under the first spelling.
      if (!campo.origen.empty() && campo.origen[0] != '=') {
        auto o = std::find_if(r.objetos.begin(), r.objetos.end(),
                              [&](const auto& par) { return plat::EqualsNoCase(par.first, campo.origen); });
        if (o == r.objetos.end()) r.objetos.emplace_back(campo.origen, std::vector<size_t>{pos});
        else o->second.push_back(pos);
      }
      // This moves the field's texts away, so everything that reads campo has to come before it.
      campos.push_back(std::move(campo));
    } else {
      return lector.Fallo("unknown line kind '" + c[0] + "'");
    }
  }
  if (lector.error() || lector.SinEntradas()) return false;
  auto tramo = [&](size_t i) {
    // Layout starts count from 1 and places in the line from 0: start 5 with width 3 becomes {4,
    // 3}.
    return Tramo{static_cast<size_t>(campos[i].inicio - 1), static_cast<size_t>(campos[i].ancho)};
  };
  // Done once the whole file is read, when every object has its full list of fields. Position k in
  // claves_campos, tramos and objetos stands for the same object, which the splitting methods rely
  // on.
  for (auto& [tipo, r] : registros) {
    std::vector<std::string> nombres;
    for (const auto& [objeto, posiciones] : r.objetos) {
      nombres.push_back(objeto);
      std::vector<std::string> claves;
      std::vector<Tramo> tramos;
      for (size_t i : posiciones) {
        claves.push_back(campos[i].campo);
        tramos.push_back(tramo(i));
      }
      r.claves_campos.push_back(std::make_shared<const plat::KeyTable>(std::move(claves)));
      r.tramos.push_back(std::move(tramos));
    }
    r.claves_objetos = std::make_shared<const plat::KeyTable>(std::move(nombres));
    for (size_t i : r.campos)
      if (campos[i].clase == 'N') r.numericos.emplace_back(i, tramo(i));
    r.bloques = BloquesDe(r.numericos, static_cast<size_t>(r.longitud));
    // Tells a record too short for blocks from one with no number fields. Both have an empty block
    // list, but the second passes the block check at once.
    r.por_bloques = r.longitud >= 16;
  }
  registros_ = std::move(registros);
  campos_ = std::move(campos);
  for (const auto& [tipo, r] : registros_)
    if (tipo.size() == 1) por_caracter_[static_cast<unsigned char>(tipo[0])] = &r;
  // When no record has a TIPO_REG field, the place set at the start stays: position 1, width 1.
  if (tipo_inicio > 0) {
    tipo_inicio_ = tipo_inicio;
    tipo_ancho_ = tipo_ancho;
  }
  return true;
}

const clsProcesadorFicheros::Registro* clsProcesadorFicheros::BuscarRegistroPorNombre(std::string_view tipo) const {
  // The map's std::less<> lets a string_view be looked up without building a string.
  auto it = registros_.find(tipo);
  return it == registros_.end() ? nullptr : &it->second;
}

const CampoRegistro* clsProcesadorFicheros::BuscarCampo(std::string_view tipo, const std::string& campo) const {
  const Registro* r = BuscarRegistro(tipo);
  if (!r) return nullptr;
  auto it = r->por_nombre.find(campo);
  // Points into campos_, so it holds until the next load. Null can mean an unknown type or an
  // unknown field; callers that report the error ask BuscarRegistro which it was.
  return it == r->por_nombre.end() ? nullptr : &campos_[it->second];
}

int32_t clsProcesadorFicheros::LongitudRegistro(const std::string& tipo) const {
  const Registro* r = BuscarRegistro(tipo);
  return r ? r->longitud : 0;
}

int32_t clsProcesadorFicheros::lngLongitudMaxima() const {
  // The result stays 0 when no layout is loaded.
  int32_t maxima = 0;
  for (const auto& [tipo, r] : registros_) maxima = std::max(maxima, r.longitud);
  return maxima;
}

bool clsProcesadorFicheros::CifrasOBlancos(const char* linea, const std::vector<BloqueCifras>& bloques) {
  // A byte of a number field fails when it is neither a digit nor a blank, or when it is a blank
  // and the byte before it in its field is not, or the other way round.
  Bloque fallos = {};
  // Works on 16 bytes at once: a vector comparison gives 0xFF in the bytes where it holds and 0
  // elsewhere, so the conditions combine with bit operators.
  auto preguntar = [&fallos](const BloqueCifras& b, Bloque v, Bloque antes) {
    const Bloque blanco = reinterpret_cast<Bloque>(v == static_cast<unsigned char>(' '));
    // One comparison covers both ends of the range, because bytes below '0' wrap round to large
    // values: a blank gives 32 - 48 = 240, which is above 9.
    const Bloque cifra = reinterpret_cast<Bloque>(static_cast<Bloque>(v - static_cast<unsigned char>('0')) <= 9);
    const Bloque blanco_antes = reinterpret_cast<Bloque>(antes == static_cast<unsigned char>(' '));
    // In "1 2" the blank fails because a digit comes before it. "  12" fails too, though it reads
    // as a number once trimmed, so a failure here means only that the fields must be looked at one
    // by one.
    fallos |= (b.numericos & ~(cifra | blanco)) | (b.interiores & (blanco ^ blanco_antes));
  };
  const BloqueCifras* b = bloques.data();
  const BloqueCifras* const fin = b + bloques.size();
  Bloque v, antes;
  if (b != fin && b->donde == 0) {
    // The line's first byte follows nothing: no byte of its field comes before it.
    std::memcpy(&v, linea, 16);
    // Reading from one byte before the line would leave its buffer, so the previous bytes are
    // built by shifting. The value put here does not affect the result, as the first byte of a
    // line is not interior to any field.
    antes[0] = ' ';
    std::memcpy(reinterpret_cast<char*>(&antes) + 1, linea, 15);
    preguntar(*b++, v, antes);
  }
  for (; b != fin; ++b) {
    std::memcpy(&v, linea + b->donde, 16);
    // The block starts at 1 or later here, so the byte before it is still in the line.
    std::memcpy(&antes, linea + b->donde - 1, 16);
    preguntar(*b, v, antes);
  }
  // The 16 result bytes are read as two 64-bit words; both are zero exactly when no byte failed.
  uint64_t a, c;
  std::memcpy(&a, &fallos, 8);
  std::memcpy(&c, reinterpret_cast<const char*>(&fallos) + 8, 8);
  return (a | c) == 0;
}

bool clsProcesadorFicheros::booValidarRegistro(const std::string& linea, plat::ColeccionTextos& problemas,
                                               bool cortada, bool* cifras) const {
  // Cleared first, so that a record type without a layout, which passes unchecked, does not report
  // its number fields as plain digits or blanks.
  if (cifras) *cifras = false;
  const Registro* r = BuscarRegistro(TipoDe(linea));
  if (!r) return true;
  // The block check reads at fixed places without looking at the line's size, so the exact length
  // has to be established before it.
  if (!cortada && linea.size() == static_cast<size_t>(r->longitud) && r->por_bloques &&
      CifrasOBlancos(linea.data(), r->bloques)) {
    // Mostly every field is all digits or all blank: its blocks say so at their fixed places.
    if (cifras) *cifras = true;
    return true;
  }
  return booValidarCampos(linea, *r, problemas, cortada, cifras);
}

bool clsProcesadorFicheros::booValidarCampos(const std::string& linea, const Registro& r,
                                             plat::ColeccionTextos& problemas, bool cortada, bool* cifras) const {
  // Separate from correcto: a field such as " -12" is valid but not plain, so it clears this flag
  // without being a problem.
  bool sencillas = true;
  bool correcto = true;
  // A wrong length does not end the check, so one call can report it together with bad fields. For
  // a cut line the message gives its size less one as the limit: 101 characters kept read as
  // "mayor que 100".
  if (cortada || linea.size() != static_cast<size_t>(r.longitud)) {
    problemas.Add("Longitud del registro " +
                  (cortada ? "mayor que " + std::to_string(linea.size() - 1) : std::to_string(linea.size())) +
                  " incorrecta: debe ser " + std::to_string(r.longitud));
    correcto = false;
  }
  for (const auto& [i, tramo] : r.numericos) {
    // Mostly the whole field is there, all digits or all blank.
    if (tramo.inicio + tramo.ancho <= linea.size() &&
        (plat::FieldAllDigits(linea, tramo.inicio, tramo.ancho) || plat::FieldAllBlank(linea, tramo.inicio, tramo.ancho)))
      continue;
    sencillas = false;
    const CampoRegistro& c = campos_[i];
    std::string_view t = TextoCampo(linea, c);
    if (EsNumeroCampo(t)) continue;
    problemas.Add("Campo " + c.campo + Posicion(c) + " no num\xE9rico: '" + std::string(t) + "'");
    correcto = false;
  }
  if (cifras) *cifras = sencillas;
  return correcto;
}

std::string clsProcesadorFicheros::strObtenerCampo(const std::string& linea, const std::string& campo,
                                                   const std::string& /*seccion*/, int32_t /*indice*/,
                                                   std::string& error) {
  error.clear();
  const std::string_view tipo = TipoDe(linea);
  // Answered before the layout lookup, which would find nothing for a record type that has no
  // layout.
  if (plat::EqualsNoCase(campo, "TIPO_REG")) return std::string(tipo);
  const CampoRegistro* c = BuscarCampo(tipo, campo);
  if (!c) {
    error = BuscarRegistro(tipo) ? "Record type " + std::string(tipo) + " has no field " + campo
                                 : "Unknown record type '" + std::string(tipo) + "'";
    return "";
  }
  // The offset just past the field: start 5 with width 3 gives 7, so a line of 7 characters is
  // long enough.
  const size_t fin = static_cast<size_t>(c->inicio - 1 + c->ancho);
  if (linea.size() < fin) {
    error = "The line (" + std::to_string(linea.size()) + " characters) ends before the end of field " + c->campo +
            Posicion(*c);
  }
  return std::string(TextoCampo(linea, *c));
}

bool clsProcesadorFicheros::booAsignarCampo(std::string& linea, const std::string& valor, const std::string& campo,
                                            const std::string& /*seccion*/, int32_t /*indice*/, std::string& error) {
  error.clear();
  const std::string tipo(TipoDe(linea));
  const CampoRegistro* c = BuscarCampo(tipo, campo);
  if (!c) {
    error = BuscarRegistro(tipo) ? "Record type " + tipo + " has no field " + campo : "Unknown record type '" + tipo + "'";
    return false;
  }
  // The line is first changed inside this overload, so an unknown type or field leaves it as it
  // was.
  return booAsignarCampo(linea, valor, *c, error);
}

bool clsProcesadorFicheros::booAsignarCampo(std::string& linea, const std::string& valor, const CampoRegistro& c,
                                            std::string& error) {
  error.clear();
  const size_t ancho = static_cast<size_t>(c.ancho);
  std::string texto;
  if (c.clase == 'N') {
    // The text is formed before the line is touched, so a refused value changes nothing.
    if (!FormarNumero(valor, ancho, texto)) {
      error = "The value '" + valor + "' is not a number that fits field " + c.campo + Posicion(c);
      return false;
    }
  } else if (valor.size() > ancho) {
    error = "The value '" + valor + "' does not fit field " + c.campo + Posicion(c);
    return false;
  }
  const size_t inicio = static_cast<size_t>(c.inicio - 1);
  // A line that ends before the field does is filled out with blanks: with start 5 and width 3,
  // "AB" grows to 7 characters. A longer line keeps its length.
  if (linea.size() < inicio + ancho) linea.resize(inicio + ancho, ' ');
  if (c.clase == 'N') {
    linea.replace(inicio, ancho, texto);
  } else {
    // A text goes in as it is, the rest of the field blank: its blank-filled form in place.
    linea.replace(inicio, valor.size(), valor);
    // "AB" in width 5 is followed by 3 blanks. Both replacements put in as many characters as they
    // take out, so the later fields do not shift.
    linea.replace(inicio + valor.size(), ancho - valor.size(), ancho - valor.size(), ' ');
  }
  return true;
}

bool clsProcesadorFicheros::booLeerRegistro(const std::string& linea, plat::ColeccionObjetos& objetos,
                                            std::string& tipo) const {
  // Set before the lookup, so the caller gets the record type even when the result is false.
  tipo = std::string(TipoDe(linea));
  const Registro* r = BuscarRegistro(tipo);
  if (!r) return false;
  // Built on the layout's own key tables and filled in their order, which is what lets
  // booLeerRegistroDeNuevo recognise the result later.
  plat::ColeccionObjetos nuevos(r->claves_objetos);
  for (size_t k = 0; k < r->objetos.size(); ++k) {
    plat::ValoresObjeto valores(r->claves_campos[k]);
    for (size_t i : r->objetos[k].second)
      valores.Add(plat::Value(std::string(TextoCampo(linea, campos_[i]))), campos_[i].campo);
    nuevos.Add(std::move(valores), r->objetos[k].first);
  }
  if (objetos.Empty()) {
    // Takes the new collection whole, with its shared key tables, so the next line of this type
    // can be read over it.
    objetos = std::move(nuevos);
  } else {
    // Into a collection that already holds objects: every name is checked before anything is added.
    for (const auto& e : nuevos)
      if (objetos.Contains(*e.key)) plat::Raise(plat::kErrDuplicateKey, "The collection already holds object " + *e.key);
    for (auto& e : nuevos) objetos.Add(std::move(e.item), *e.key);
  }
  return true;
}

bool clsProcesadorFicheros::booLeerRegistroDeNuevo(const std::string& linea, plat::ColeccionObjetos& objetos,
                                                   std::string& tipo) const {
  // Splits into a collection kept from an earlier line, replacing what it holds, where
  // booLeerRegistro adds to it. When the shape matches, the texts are assigned in place and no
  // objects are built.
  const Registro* r = BuscarRegistro(TipoDe(linea));
  // The shape of a split of this record type: its objects and each object's fields, on the
  // layout's shared keys (a value added or removed since has left them for keys of its own).
  bool misma_forma = r && objetos.SharedKeys() == r->claves_objetos &&
                     static_cast<size_t>(objetos.Count()) == r->objetos.size();
  // misma_forma is tested before r is used: it is false when the type has no layout, so a null r
  // is not followed.
  for (size_t k = 0; misma_forma && k < r->objetos.size(); ++k) {
    const plat::ValoresObjeto* valores = objetos.AtKeySlot(k);
    misma_forma = valores->SharedKeys() == r->claves_campos[k] &&
                  static_cast<size_t>(valores->Count()) == r->objetos[k].second.size();
  }
  if (!misma_forma) {
    // Emptied first so that booLeerRegistro neither merges with the old objects nor raises on a
    // repeated name. For a type without a layout the collection stays empty and the result is
    // false.
    objetos.Clear();
    return booLeerRegistro(linea, objetos, tipo);
  }
  TipoEn(linea, tipo);
  // The values stand in their fields' order (the shape checked above): walked side by side.
  for (size_t k = 0; k < r->tramos.size(); ++k) {
    // Advances in step with the values. The count checked above equals the number of places, so
    // the pointer does not run past them.
    const Tramo* tramo = r->tramos[k].data();
    for (auto& e : *objetos.AtKeySlot(k)) {
      e.item.AssignText(TextoTramo(linea, tramo->inicio, tramo->ancho));
      ++tramo;
    }
  }
  return true;
}

std::string clsProcesadorFicheros::strComponerRegistro(const std::string& tipo, const plat::ValoresObjeto& valores) {
  const Registro* r = BuscarRegistro(tipo);
  if (!r) plat::Raise(plat::kErrApplication, "No layout for record type '" + tipo + "'");
  // Starts all blank, so positions that no field covers stay blank in the result.
  std::string linea(static_cast<size_t>(r->longitud), ' ');
  for (size_t i : r->campos) {
    const CampoRegistro& c = campos_[i];
    plat::Value valor;
    if (!c.origen.empty() && c.origen[0] == '=') {
      // The text after the "=" is the value itself: "=01" puts 01 in the field.
      valor = plat::Value(c.origen.substr(1));
    } else if (c.origen.empty()) {
      // Only the record type's own field may go without a source; it takes the type being
      // composed.
      if (!plat::EqualsNoCase(c.campo, "TIPO_REG"))
        plat::Raise(plat::kErrApplication, "Field " + c.campo + " of record " + tipo + " has no source");
      valor = plat::Value(tipo);
    } else {
      const plat::Value* v = valores.Find(c.origen);
      // Only a missing key raises here. A value that is present but Empty goes on, and fills a
      // class N field with zeros.
      if (!v) plat::Raise(plat::kErrInvalidCall, "No value for " + c.origen + " (field " + c.campo + " of record " + tipo + ")");
      valor = *v;
    }
    ColocarCampo(c, valor, tipo, linea);
  }
  return linea;
}

void clsProcesadorFicheros::ColocarCampo(const CampoRegistro& c, const plat::Value& valor, const std::string& tipo,
                                         std::string& linea) {
  const size_t ancho = static_cast<size_t>(c.ancho);
  std::string texto;
  auto no_cabe = [&](const std::string& t) {
    plat::Raise(plat::kErrOverflow, "The value '" + t + "' of " + (c.origen.empty() ? c.campo : c.origen) +
                                        " does not fit field " + c.campo + Posicion(c) + " of record " + tipo);
  };
  if (c.clase == 'N') {
    std::string numero;
    switch (valor.kind()) {
      // The number stays an empty text, which FormarNumero turns into zeros: "0000" in width 4.
      case plat::Value::Kind::Empty: break;
      case plat::Value::Kind::Text: numero = *valor.AsText(); break;
      case plat::Value::Kind::Boolean: numero = valor.ToBool() ? "1" : "0"; break;
      case plat::Value::Kind::Currency: {
        plat::Currency m = valor.ToCurrency();
        // An amount with a fraction is refused rather than rounded: 12.50 raises, 12.00 goes in as
        // 12.
        if (!m.IsWhole()) no_cabe(m.ToPlainString());
        numero = std::to_string(m.WholeUnits());
        break;
      }
      default: numero = valor.ToText(); break;  // integers; a Double that is not whole does not fit
    }
    if (!FormarNumero(numero, ancho, texto)) no_cabe(numero);
  } else {
    // A Boolean is S or N in a text field, but 1 or 0 in a number field above.
    std::string t = valor.kind() == plat::Value::Kind::Boolean ? (valor.ToBool() ? "S" : "N") : valor.ToText();
    // Tested before padding, so a long text raises instead of being cut or pushing the rest of the
    // line along.
    if (t.size() > ancho) no_cabe(t);
    texto = plat::PadRight(t, ancho);
  }
  // Both branches leave texto exactly as wide as the field, so the line keeps its length and the
  // other fields their places.
  linea.replace(static_cast<size_t>(c.inicio - 1), ancho, texto);
}

}  // namespace outside
