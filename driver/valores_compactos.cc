#include "driver/valores_compactos.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "driver/sobrante.h"
#include "platform/arena.h"
#include "platform/currency.h"
#include "platform/failure.h"
#include "platform/value.h"

// The buffer: the number of objects, then for each object its name (length + 1, 0 for an object
// without name, then the bytes), a mark (1: its keys are the next shared table, 0: each value
// carries its key as the name is carried), the number of values, and each value as its kind
// (one byte) and its content: nothing, one byte, or the fixed bytes of the number, or a length
// and the bytes of a text. Lengths and counts are written seven bits a byte. The values the kept
// lines' fields made (the bits of DeLineas) are not written: the kept lines' bytes follow the
// objects, and those values are made again from them when read.

namespace {

using Kind = plat::Value::Kind;

// Writes into a buffer kept from one packing to the next: before each piece its room is made
// for the most that piece can take (growing once to the largest declarant's values), so that
// the bytes themselves are written without a check each; an object's values that are no texts
// have their room made all at once.
class Escritor {
 public:
  explicit Escritor(std::string& d) : d_(d), p_(d.data()), fin_(d.data() + d.size()) {}

  // Room for n more bytes.
  void Sitio(size_t n) {
    if (static_cast<size_t>(fin_ - p_) < n) Crecer(n);
  }

  // A count, seven bits a byte.
  void Numero(size_t n) {
    Sitio(kNumero);
    for (; n >= 0x80; n >>= 7) *p_++ = static_cast<char>((n & 0x7F) | 0x80);
    *p_++ = static_cast<char>(n);
  }
  void Byte(char c) {
    Sitio(1);
    *p_++ = c;
  }
  // An optional key or name: 0, or its length + 1 and its bytes.
  void Clave(const plat::EntryKey& clave) {
    if (!clave) {
      Numero(0);
      return;
    }
    Numero(clave->size() + 1);
    Bytes(clave->data(), clave->size());
  }
  // A value; `siguen` values of the same object come after it: a text makes room for their most
  // too, so that one that is no text writes without a check of its own (see Reservar).
  [[gnu::always_inline]] void Valor(const plat::Value& v, size_t siguen) {
    const Kind tipo = v.kind();
    const std::string* texto = v.AsText();
    if (texto) {
      Sitio(1 + kNumero + texto->size() + siguen * kMaximoFijo);
      *p_++ = static_cast<char>(tipo);
      NumeroSinSitio(texto->size());
      if (!texto->empty()) {
        std::memcpy(p_, texto->data(), texto->size());
        p_ += texto->size();
      }
      return;
    }
    p_ = SinTexto(p_, v, tipo);
  }
  // A value of kind `tipo` that is no text, written at `p` with its room made (Reservar): where
  // its bytes end. (For a run of values that keeps the cursor at hand: see Cursor.)
  [[gnu::always_inline]] static char* SinTexto(char* p, const plat::Value& v, Kind tipo) {
    // A held declarant's values are mostly amounts and empty values: those before the others
    // (an amount read before any byte is written, which could be the value's own for all the
    // compiler knows).
    if (tipo == Kind::Currency) {
      const int64_t raw = v.AsCurrency()->raw();
      *p = static_cast<char>(tipo);
      return Fijo(p + 1, raw);
    }
    *p++ = static_cast<char>(tipo);
    if (tipo == Kind::Empty) return p;
    switch (tipo) {
      case Kind::Empty:
      case Kind::Null:
      case Kind::Text:  // (never given: Valor writes texts)
        return p;
      case Kind::Boolean:
        *p = v.ToBool() ? 1 : 0;
        return p + 1;
      case Kind::Integer:
        return Fijo(p, v.ToInt());
      case Kind::Long:
        return Fijo(p, *v.AsLong());  // held as such: the kind says so
      case Kind::Double:
        return Fijo(p, v.ToDouble());
      case Kind::Currency:
        return Fijo(p, v.AsCurrency()->raw());
    }
    return p;
  }
  // The cursor, for a run of writes that keeps it at hand instead of in the writer (SinTexto);
  // Fijar gives it back before any other write.
  char* Cursor() const { return p_; }
  void Fijar(char* p) { p_ = p; }
  // Bytes as they are, with the room they take.
  void Bytes(const char* b, size_t n) {
    Sitio(n);
    if (n == 0) return;
    std::memcpy(p_, b, n);
    p_ += n;
  }
  size_t Escritos() const { return static_cast<size_t>(p_ - d_.data()); }
  // Room for `n` values that are no texts (a text makes its own, see Valor).
  void Reservar(size_t n) { Sitio(n * kMaximoFijo); }

 private:
  static constexpr size_t kNumero = (8 * sizeof(size_t) + 6) / 7;  // the most bytes of a count
  static constexpr size_t kMaximoFijo = 1 + sizeof(int64_t);          // the most a value that is no text takes
  void NumeroSinSitio(size_t n) {
    for (; n >= 0x80; n >>= 7) *p_++ = static_cast<char>((n & 0x7F) | 0x80);
    *p_++ = static_cast<char>(n);
  }
  template <typename T>
  static char* Fijo(char* p, T v) {
    std::memcpy(p, &v, sizeof(T));
    return p + sizeof(T);
  }
  [[gnu::noinline]] void Crecer(size_t n) {
    const size_t usados = static_cast<size_t>(p_ - d_.data());
    d_.resize(std::max(2 * d_.size(), usados + n + 256));
    p_ = d_.data() + usados;
    fin_ = d_.data() + d_.size();
  }
  std::string& d_;
  char* p_;
  char* fin_;
};

}  // namespace

// Reads the buffer front to back; never past its end.
class ValoresCompactos::Lector {
 public:
  explicit Lector(std::string_view datos) : p_(datos.data()), fin_(datos.data() + datos.size()) {}

  size_t Numero() {
    size_t n = 0;
    for (int desplazamiento = 0;; desplazamiento += 7) {
      const auto b = static_cast<unsigned char>(*Tomar(1));
      n |= static_cast<size_t>(b & 0x7F) << desplazamiento;
      if ((b & 0x80) == 0) return n;
    }
  }
  std::string_view Bytes(size_t n) { return {Tomar(n), n}; }
  // An optional key or name; `hay` tells whether there is one.
  std::string_view Clave(bool& hay) {
    const size_t n = Numero();
    hay = n != 0;
    return hay ? Bytes(n - 1) : std::string_view();
  }
  template <typename T>
  T Fijo() {
    T v;
    std::memcpy(&v, Tomar(sizeof(T)), sizeof(T));
    return v;
  }
  plat::Value Valor() {
    switch (static_cast<Kind>(*Tomar(1))) {
      case Kind::Empty:
        return plat::Value();
      case Kind::Null:
        return plat::Value::Null();
      case Kind::Boolean:
        return plat::Value(*Tomar(1) != 0);
      case Kind::Integer:
        return plat::Value(Fijo<int16_t>());
      case Kind::Long:
        return plat::Value(Fijo<int32_t>());
      case Kind::Double:
        return plat::Value(Fijo<double>());
      case Kind::Currency:
        return plat::Value(plat::Currency::FromRaw(Fijo<int64_t>()));
      case Kind::Text: {
        const size_t n = Numero();
        return plat::Value(std::string(Bytes(n)));
      }
    }
    plat::Raise(plat::kErrApplication, "Packed values: unknown kind of value");
  }
  // A value that is a text, as a view of its bytes in the buffer; False (nothing read) for any other kind.
  bool Texto(std::string_view& texto) {
    if (static_cast<Kind>(*Tomar(1)) != Kind::Text) return false;
    const size_t n = Numero();
    texto = Bytes(n);
    return true;
  }
  void SaltarValor() {
    switch (static_cast<Kind>(*Tomar(1))) {
      case Kind::Empty:
      case Kind::Null:
        return;
      case Kind::Boolean:
        Tomar(1);
        return;
      case Kind::Integer:
        Tomar(sizeof(int16_t));
        return;
      case Kind::Long:
        Tomar(sizeof(int32_t));
        return;
      case Kind::Double:
      case Kind::Currency:
        Tomar(8);
        return;
      case Kind::Text:
        Tomar(Numero());
        return;
    }
    plat::Raise(plat::kErrApplication, "Packed values: unknown kind of value");
  }

 private:
  const char* Tomar(size_t n) {
    if (static_cast<size_t>(fin_ - p_) < n) plat::Raise(plat::kErrApplication, "Packed values: the buffer ends early");
    const char* inicio = p_;
    p_ += n;
    return inicio;
  }
  const char* p_;
  const char* fin_;
};

namespace {
// Whether slot j is among those of a mask of slots made from lines (none beyond the mask's 64).
bool EnMascara(uint64_t p_Mascara, size_t j) { return j < CamposDeLinea::kMaximo && ((p_Mascara >> j) & 1) != 0; }

}  // namespace

uint64_t ValoresCompactos::DeLineas(const plat::KeyTable* p_Tabla, size_t p_Valores, uint32_t* p_Usadas) const {
  uint64_t de_lineas = 0;
  uint32_t usadas = 0;  // (marked at the end: a write through the pointer would make every member be read again)
  // (The slots are the values' places while the values follow the whole table.)
  if (p_Tabla && p_Valores == p_Tabla->Size())
    for (size_t l = 0, n = n_lineas_; l < n; ++l)
      if (const CamposDeLinea& campos = *lineas_dadas_[l].campos; campos.tabla.get() == p_Tabla) {
        de_lineas |= campos.rehechos;
        usadas |= uint32_t{1} << l;
      }
  if (p_Usadas) *p_Usadas |= usadas;
  return de_lineas;
}

plat::Value ValoresCompactos::DeLinea(const plat::KeyTable* p_Tabla, size_t j) const {
  for (size_t l = 0; l < n_lineas_; ++l) {
    const Linea_& linea = lineas_dadas_[l];
    if (linea.campos->tabla.get() == p_Tabla && EnMascara(linea.campos->rehechos, j))
      return CamposDeLinea::Valor(linea.campos->campos[j].EnGuardados(), Datos().substr(linea.inicio, linea.largo));
  }
  plat::Raise(plat::kErrApplication, "Packed values: a kept line is missing");
}

bool ValoresCompactos::TextoDeLinea(const plat::KeyTable* p_Tabla, size_t j, std::string_view& p_Texto) const {
  for (size_t l = 0; l < n_lineas_; ++l) {
    const Linea_& linea = lineas_dadas_[l];
    if (linea.campos->tabla.get() != p_Tabla || !EnMascara(linea.campos->rehechos, j)) continue;
    const CamposDeLinea::Campo& campo = linea.campos->campos[j];
    if (!campo.texto) return false;
    p_Texto = CamposDeLinea::Texto(campo.EnGuardados(), Datos().substr(linea.inicio, linea.largo));
    return true;
  }
  return false;
}

void ValoresCompactos::SoltarDadas() {
  if (!dadas_) return;
  // (The owners stay: the next declarant's lines have the same fields, taken then without a copy.)
  dadas_->usados = 0;
  // (The storage of lines given and packed since goes on to the next declarant's lines.)
  Sobrante<Dadas>::Dejar(dadas_);
}

void ValoresCompactos::OlvidarLineas() {
  for (size_t l = 0; l < n_lineas_; ++l) lineas_dadas_[l].campos = nullptr;
  n_lineas_ = 0;
  lineas_en_datos_ = false;
  SoltarDadas();
}

bool ValoresCompactos::Linea(std::string_view p_strLinea, const std::shared_ptr<const CamposDeLinea>& p_Campos,
                             const std::shared_ptr<const CamposDeLinea>& p_Otros) {
  // (The lines of the packed values are theirs, not the next packing's.)
  if (lineas_en_datos_) return false;
  const std::shared_ptr<const CamposDeLinea>* const dados[] = {&p_Campos, &p_Otros};
  size_t fin = 0, nuevos = 0;
  for (const auto* campos : dados) {
    if (!*campos) continue;
    ++nuevos;
    fin = std::max(fin, (*campos)->fin);
    // Values an earlier line's fields made that this line's copy wrote again.
    for (size_t l = 0; l < n_lineas_; ++l) {
      const CamposDeLinea& antes = *lineas_dadas_[l].campos;
      if (antes.tabla == (*campos)->tabla && (antes.rehechos & (*campos)->escritos) != 0) return false;
    }
  }
  if (nuevos == 0 || fin > p_strLinea.size() || n_lineas_ + nuevos > kLineas) return false;
  if (!dadas_) dadas_ = Sobrante<Dadas>::Tomar();
  std::vector<char>& bytes = dadas_->bytes;
  // (room for the next line too: the "8" after the "1"; made once a thread, as the storage goes on)
  if (bytes.size() < dadas_->usados + 2 * fin) bytes.resize(dadas_->usados + 2 * fin);
  // Each object's fields' bytes only (see CamposDeLinea::Trazar).
  for (const auto* campos : dados) {
    if (!*campos) continue;
    const size_t inicio = dadas_->usados;
    (*campos)->Guardar(p_strLinea, bytes.data() + inicio);
    dadas_->usados += (*campos)->guardados;
    if (dadas_->campos[n_lineas_] != *campos) dadas_->campos[n_lineas_] = *campos;
    lineas_dadas_[n_lineas_++] =
        Linea_{campos->get(), static_cast<uint32_t>(inicio), static_cast<uint32_t>((*campos)->guardados)};
  }
  return true;
}

void ValoresCompactos::Completar(plat::ColeccionObjetos& p_colObjetos) const {
  if (lineas_en_datos_) return;
  for (size_t l = 0; l < n_lineas_; ++l) {
    const Linea_& linea = lineas_dadas_[l];
    const plat::KeyTable& tabla = *linea.campos->tabla;
    const std::string_view bytes(dadas_->bytes.data() + linea.inicio, linea.largo);
    // The object by its name and each value by its key (they may no longer follow their table).
    plat::ValoresObjeto* objeto = p_colObjetos.Find(linea.campos->objeto);
    if (!objeto) continue;
    for (uint64_t resto = linea.campos->rehechos; resto != 0; resto &= resto - 1) {
      const auto j = static_cast<size_t>(__builtin_ctzll(resto));
      plat::Value* valor = objeto->Find(tabla.Key(j));
      if (valor && valor->IsNull()) *valor = CamposDeLinea::Valor(linea.campos->campos[j].EnGuardados(), bytes);
    }
  }
}

bool ValoresCompactos::Compactar(const plat::ColeccionObjetos& p_colObjetos, plat::Arena* p_Almacen) {
  // The lines of the values packed before are not these values'.
  if (lineas_en_datos_) OlvidarLineas();
  uint32_t usadas = 0;  // the given lines whose values are among these
  // Written into this thread's kept buffer, then copied once at its size.
  thread_local std::string trabajo;
  // The list of tables of the last packing, taken again when these values use the same ones (every
  // declarant's values do): made and kept once, not once per declaration.
  thread_local std::shared_ptr<const Tablas> ultimas;
  size_t compartidas = 0;
  for (const auto& objeto : p_colObjetos) compartidas += objeto.item.SharedKeys() ? 1 : 0;
  // (The same also when its line fields are those given, in their order.)
  bool mismas = ultimas && ultimas->tablas.size() == compartidas && ultimas->lineas.size() >= n_lineas_;
  for (size_t l = 0; mismas && l < n_lineas_; ++l) mismas = ultimas->lineas[l].get() == lineas_dadas_[l].campos;
  for (size_t t = 0; const auto& objeto : p_colObjetos) {
    if (!mismas) break;
    if (const auto& tabla = objeto.item.SharedKeys()) mismas = ultimas->tablas[t++] == tabla;
  }
  std::shared_ptr<Tablas> tablas;
  if (!mismas) {
    tablas = std::make_shared<Tablas>();
    tablas->tablas.reserve(compartidas);
    for (size_t l = 0; l < n_lineas_; ++l) tablas->lineas.push_back(dadas_->campos[l]);
  }
  Escritor escritor(trabajo);
  escritor.Numero(static_cast<size_t>(p_colObjetos.Count()));
  for (const auto& objeto : p_colObjetos) {
    escritor.Clave(objeto.key);
    const plat::ValoresObjeto& valores = objeto.item;
    // While the values follow their shared table, their keys are that table's first keys.
    const std::shared_ptr<const plat::KeyTable>& tabla = valores.SharedKeys();
    escritor.Byte(tabla ? 1 : 0);
    if (tabla && tablas) tablas->tablas.push_back(tabla);
    const size_t n = static_cast<size_t>(valores.Count());
    escritor.Numero(n);
    size_t siguen = n;
    if (tabla) {
      escritor.Reservar(n);
      const uint64_t de_lineas = DeLineas(tabla.get(), n, &usadas);
      if (de_lineas == 0) {
        for (const auto& valor : valores) escritor.Valor(valor.item, --siguen);
      } else {
        // Only the values no kept line makes, in their order; those that are no texts (the room
        // for them made above) through a cursor kept at hand.
        const auto primero = valores.begin();
        uint64_t resto = ~de_lineas & (n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1);
        char* cursor = escritor.Cursor();
        for (; resto != 0; resto &= resto - 1) {
          const plat::Value& valor = primero[static_cast<std::ptrdiff_t>(__builtin_ctzll(resto))].item;
          --siguen;
          const Kind tipo = valor.kind();
          if (tipo != Kind::Text) {
            cursor = Escritor::SinTexto(cursor, valor, tipo);
            continue;
          }
          escritor.Fijar(cursor);
          escritor.Valor(valor, siguen);
          cursor = escritor.Cursor();
        }
        escritor.Fijar(cursor);
      }
    } else {
      for (const auto& valor : valores) {
        escritor.Clave(valor.key);
        escritor.Reservar(1);
        escritor.Valor(valor.item, 0);
      }
    }
  }
  // A line given for values that are not among these (in an object that no longer follows its
  // table): nothing is packed.
  if (usadas != (uint32_t{1} << n_lineas_) - 1) return false;
  // The kept lines' bytes after the objects, in the same buffer.
  const size_t base = escritor.Escritos();
  if (n_lineas_ != 0) escritor.Bytes(dadas_->bytes.data(), dadas_->usados);
  // (Made at its size: the writer's buffer stays for the next packing.)
  const size_t escritos = escritor.Escritos();
  if (escritos > UINT32_MAX) plat::Raise(plat::kErrApplication, "Packed values: too many bytes");
  char* datos = p_Almacen ? static_cast<char*>(p_Almacen->Take(escritos, 1)) : new char[escritos];
  std::memcpy(datos, trabajo.data(), escritos);
  SoltarDatos();
  datos_ = datos;
  datos_en_almacen_ = p_Almacen != nullptr;
  n_datos_ = static_cast<uint32_t>(escritos);
  if (n_lineas_ != 0) {
    for (size_t l = 0; l < n_lineas_; ++l) lineas_dadas_[l].inicio += static_cast<uint32_t>(base);
    lineas_en_datos_ = true;
  }
  if (tablas) ultimas = std::move(tablas);
  tablas_ = ultimas;
  // The lines' storage goes on to the next values' lines (their fields owned by tablas_ now).
  SoltarDadas();
  return true;
}

template <typename F>
void ValoresCompactos::Recorrer(F&& visitar) const {
  Lector lector(Datos());
  if (n_datos_ == 0) return;
  size_t tabla = 0;
  const size_t objetos = lector.Numero();
  for (size_t i = 0; i < objetos; ++i) {
    bool con_nombre = false;
    const std::string_view nombre = lector.Clave(con_nombre);
    const bool compartida = lector.Bytes(1)[0] != 0;
    const plat::KeyTable* claves = nullptr;
    if (compartida) {
      if (!tablas_ || tabla >= tablas_->tablas.size())
        plat::Raise(plat::kErrApplication, "Packed values: a key table is missing");
      claves = tablas_->tablas[tabla++].get();
    }
    const size_t n = lector.Numero();
    const uint64_t de_lineas = DeLineas(claves, n);
    if (visitar(i, con_nombre, nombre, compartida ? tablas_->tablas[tabla - 1] : nullptr, Claves{claves, de_lineas}, n, lector))
      return;
  }
}

namespace {

}  // namespace

template <typename LectorT>
void ValoresCompactos::LeerValores(LectorT& lector, const Claves& claves, size_t n, plat::ValoresObjeto* valores) const {
  for (size_t j = 0; j < n; ++j) {
    std::string_view clave;
    if (claves.tabla) {
      clave = claves.tabla->Key(j);
    } else {
      bool hay = false;
      clave = lector.Clave(hay);
    }
    const bool de_linea = EnMascara(claves.de_lineas, j);
    if (valores) {
      valores->Add(de_linea ? DeLinea(claves.tabla, j) : lector.Valor(), clave);
    } else if (!de_linea) {
      lector.SaltarValor();
    }
  }
}

plat::ColeccionObjetos ValoresCompactos::Desplegar() const {
  plat::ColeccionObjetos objetos;
  Recorrer([&](size_t, bool con_nombre, std::string_view nombre, const std::shared_ptr<const plat::KeyTable>& tabla,
               const Claves& claves, size_t n, Lector& lector) {
    plat::ValoresObjeto valores(tabla);
    LeerValores(lector, claves, n, &valores);
    objetos.Add(std::move(valores), con_nombre ? nombre : std::string_view());
    return false;
  });
  return objetos;
}

template <typename F>
bool ValoresCompactos::booUnObjeto(F&& elegir, plat::ValoresObjeto& p_Valores) const {
  bool hallado = false;
  Recorrer([&](size_t i, bool con_nombre, std::string_view nombre, const std::shared_ptr<const plat::KeyTable>& tabla,
               const Claves& claves, size_t n, Lector& lector) {
    hallado = elegir(i, con_nombre, nombre);
    if (hallado) p_Valores = plat::ValoresObjeto(tabla);
    LeerValores(lector, claves, n, hallado ? &p_Valores : nullptr);
    return hallado;
  });
  return hallado;
}

plat::ValoresObjeto ValoresCompactos::Objeto(std::string_view p_strObjeto) const {
  plat::ValoresObjeto resultado;
  const bool hallado = booUnObjeto(
      [&](size_t, bool con_nombre, std::string_view nombre) {
        return con_nombre && !p_strObjeto.empty() && plat::KeyEqualNoCase{}(nombre, p_strObjeto);
      },
      resultado);
  // Not there: the collection's own failure for a missing key.
  if (!hallado) plat::ColeccionObjetos().Item(p_strObjeto);
  return resultado;
}

plat::ValoresObjeto ValoresCompactos::Objeto(int32_t p_intPosicion) const {
  plat::ValoresObjeto resultado;
  const bool hallado = booUnObjeto(
      [&](size_t i, bool, std::string_view) { return p_intPosicion >= 1 && i == static_cast<size_t>(p_intPosicion - 1); },
      resultado);
  // Not there: the collection's own failure for a missing position.
  if (!hallado) plat::ColeccionObjetos().Item(p_intPosicion);
  return resultado;
}

template <typename F>
void ValoresCompactos::EnClave(int32_t p_intPosicion, std::string_view p_strClave, bool& p_booObjeto, bool& p_booHallado,
                               F&& leer) const {
  p_booObjeto = p_booHallado = false;
  Recorrer([&](size_t i, bool, std::string_view, const std::shared_ptr<const plat::KeyTable>&,
               const Claves& claves, size_t n, Lector& lector) {
    if (p_intPosicion < 1 || i != static_cast<size_t>(p_intPosicion - 1)) {
      LeerValores(lector, claves, n, nullptr);
      return false;
    }
    p_booObjeto = true;
    // An object's keys are unique without regard to letter case: the first one that matches.
    for (size_t j = 0; j < n; ++j) {
      std::string_view clave;
      bool hay = true;
      if (claves.tabla) clave = claves.tabla->Key(j);
      else clave = lector.Clave(hay);
      const bool de_linea = EnMascara(claves.de_lineas, j);
      if (hay && !p_strClave.empty() && plat::KeyEqualNoCase{}(clave, p_strClave)) {
        // (null: the value is one a kept line makes)
        leer(de_linea ? nullptr : &lector, claves.tabla, j);
        p_booHallado = true;
        return true;
      }
      if (!de_linea) lector.SaltarValor();
    }
    return true;
  });
}

plat::Value ValoresCompactos::Valor(int32_t p_intPosicion, std::string_view p_strClave) const {
  bool objeto = false, hallado = false;
  plat::Value resultado;
  EnClave(p_intPosicion, p_strClave, objeto, hallado, [&](Lector* lector, const plat::KeyTable* tabla, size_t j) {
    resultado = lector ? lector->Valor() : DeLinea(tabla, j);
  });
  // Not there: the collections' own failure for a missing position or key.
  if (!objeto) plat::ColeccionObjetos().Item(p_intPosicion);
  if (!hallado) plat::ValoresObjeto().Item(p_strClave);
  return resultado;
}

bool ValoresCompactos::booTexto(int32_t p_intPosicion, std::string_view p_strClave, std::string_view& p_Texto) const {
  bool objeto = false, hallado = false, texto = false;
  EnClave(p_intPosicion, p_strClave, objeto, hallado, [&](Lector* lector, const plat::KeyTable* tabla, size_t j) {
    texto = lector ? lector->Texto(p_Texto) : TextoDeLinea(tabla, j, p_Texto);
  });
  return texto;
}

void ValoresCompactos::Vaciar() {
  SoltarDatos();
  tablas_.reset();
  OlvidarLineas();
}
