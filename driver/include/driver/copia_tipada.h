// The typed copy of one object's fields from the split of a record line (what booMaoMem does),
// prepared once per record layout: for each field the layout carries, its slot in the split, its
// slot in the destination's values and its conversion. A record of the same layout is then copied
// slot to slot, without looking up the object's definitions or comparing type names per field.
//
// Anything of another shape (a split or destination that does not follow the tables the copy was
// prepared for, a destination that lacks some of the object's values, a store loaded again) is
// copied by booMaoMem itself: the same values, the same message boxes, the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/campos_de_linea.h"
#include "platform/collection.h"

namespace outside {
class clsGestorObjetos;
class clsProcesadorFicheros;
struct CampoRegistro;
}

class CopiaTipada {
 public:
  // `p_Diferidas`: text properties of the object that nothing reads before its values are held
  // packed (ValoresCompactos) or given out (clsDeclarante::Valores): a whole-line copy leaves
  // them Null (a read of one fails) to be made from the kept line; Completar makes them at once.
  explicit CopiaTipada(std::string p_strObjeto, std::vector<std::string> p_Diferidas = {})
      : objeto_(std::move(p_strObjeto)), diferidas_(std::move(p_Diferidas)) {}

  // As FuncionesEspecialesObjetos::booMaoMem(p_Gestor, p_colOrigen, p_colDestino, objeto).
  bool Copiar(outside::clsGestorObjetos& p_Gestor, const plat::ColeccionObjetos& p_colOrigen,
              plat::ColeccionObjetos& p_colDestino);

  // The same copy straight from the fields of a record line, without its split: true when the
  // line is of record type `p_strTipo` (the type its layout reads in it) and the layout and the
  // destination have the shape prepared for (worked out again when they changed); CopiarLinea
  // then copies that line into that destination as Copiar copies the line's split
  // (booLeerRegistroDeNuevo). False: split the line and Copiar.
  bool DesdeLinea(outside::clsGestorObjetos& p_Gestor, const outside::clsProcesadorFicheros& p_Procesador,
                  const std::string& p_strTipo, const std::string& p_strLinea, plat::ColeccionObjetos& p_colDestino);
  // `p_booSobreAnteriores`: the values the line's fields write may hold what an earlier
  // declarant left (the others made Empty by VaciarNoEscritos): each is written whatever it held,
  // and a field that cannot be read leaves its value Empty, as it leaves a fresh one.
  bool CopiarLinea(const std::string& p_strLinea, bool p_booSobreAnteriores = false);
  // After DesdeLinea: makes Empty every value of the object its line's fields do not write, so
  // that CopiarLinea(…, true) leaves the values as a copy into fresh Empty values does; the slots
  // of `p_Dejar` are left as they are (another line's copy writes them over). False (nothing
  // done) for an object of more values than CamposDeLinea takes.
  bool VaciarNoEscritos(uint64_t p_Dejar = 0);
  // After DesdeLinea: the slots of the destination's table that CopiarLinea writes every time
  // (the texts it leaves to be made from the line made Null), for a prepared line into a table of
  // `p_Tabla`'s keys of at most 64 values; else none.
  uint64_t Escritos(const plat::KeyTable& p_Tabla) const { return ConEscritos(p_Tabla) ? linea_.escritos : 0; }
  // After DesdeLinea: whether some field of the line writes the object's value of that key (true
  // also when the line's layout was not prepared). The answer for a key text that lives as long
  // as the program (a property handle's) is kept, by its address, until the layout changes.
  bool EscribeClave(const std::string& p_strClave) const;
  // The object's values DesdeLinea found in its destination (while that collection keeps its
  // objects as they are).
  plat::ValoresObjeto* DestinoLinea() const { return destino_linea_; }
  // After DesdeLinea: the positions of the object's mandatory properties of the line's record type
  // that have no value in those values (clsGestorObjetos::FaltasObligatorias of them), into
  // `p_Faltan`, through the slots found when the line's layout was prepared. False (nothing
  // given) when some mandatory property has no slot there: the caller asks the store.
  bool FaltanEnLinea(std::vector<size_t>& p_Faltan) const;
  // After CopiarLinea copied every field of a line holding them whole without a failure: the
  // fields of that line whose values it made and no rule changes (see CamposDeLinea); else null
  // (also for a destination of more values than CamposDeLinea takes).
  const std::shared_ptr<const CamposDeLinea>& CopiadaEntera() const { return entera_ ? linea_.rehechos : kNinguno; }
  // Makes the values the last CopiarLinea of `p_strLinea` left to be made from it (see the
  // constructor), in the values it copied into.
  void Completar(const std::string& p_strLinea);

 private:
  enum class Conversion : uint8_t { Importe, Booleano, Entero, Texto };
  struct Campo {
    size_t origen, destino;  // slots in the split's and in the destination's key tables
    Conversion conversion;
  };
  struct CampoLinea {
    const outside::CampoRegistro* campo;  // the field of the line
    size_t destino;
    Conversion conversion;
    size_t inicio, ancho;  // the field's place in the line (from 0)
    bool diferido = false;  // a text left to be made from the kept line (see the constructor)
    bool primero = true;    // the first of the line's fields that writes its slot
    bool obligatorio = false;  // its slot is one of the mandatory properties' (see FaltanEnLinea)
  };
  bool ConEscritos(const plat::KeyTable& p_Tabla) const {
    return linea_.preparada && linea_.con_escritos && linea_.destino.get() == &p_Tabla;
  }
  // CopiarLinea of a line that does not hold every field whole.
  bool CopiarLineaCorta(std::string_view p_Linea, bool p_booSobreAnteriores);
  // The conversion of one field text into the value ("MAO->MEM" reports a failure: false).
  static bool Convertir(Conversion p_Conversion, const std::string& p_strTexto, plat::Value& p_Valor);
  // The destination's values of the object when they follow their whole table, else null.
  plat::ValoresObjeto* Destino(plat::ColeccionObjetos& p_colDestino) const;
  // The fields CopiadaEntera gives, from the line's fields just worked out.
  void PrepararRehechos(const std::shared_ptr<const plat::KeyTable>& p_Destino);
  // Works out the fields of the line's layout (false: a shape only the split and Copiar copy).
  bool PrepararLinea(outside::clsGestorObjetos& p_Gestor, const outside::clsProcesadorFicheros& p_Procesador,
                     const std::string& p_strTipo, const std::shared_ptr<const plat::KeyTable>& p_Destino);
  // The conversion of a definition's type; false for a type only booMaoMem handles.
  static bool ConversionDe(const std::string& p_strTipo, Conversion& p_Conversion);
  // Hands each of the object's definitions, in order, with its slot in `p_Destino` and its
  // conversion to `p_Cada`; false when the object is unknown or a definition has no slot there or
  // a type only booMaoMem handles.
  template <typename Cada>
  bool CadaDefinicion(outside::clsGestorObjetos& p_Gestor, const plat::KeyTable& p_Destino, Cada&& p_Cada) const;
  // Works out the fields for the split's and the destination's tables; false when they have a
  // shape only booMaoMem copies (an unknown type, a definition the destination's table lacks).
  bool Preparar(outside::clsGestorObjetos& p_Gestor, const std::shared_ptr<const plat::KeyTable>& p_Origen,
                const std::shared_ptr<const plat::KeyTable>& p_Destino);

  std::string objeto_;
  std::vector<std::string> diferidas_;
  // What the fields were worked out for: the store and its load, the two tables (held, so that
  // their addresses are never another table's).
  const outside::clsGestorObjetos* gestor_ = nullptr;
  uint64_t carga_ = 0;
  std::shared_ptr<const plat::KeyTable> origen_, destino_;
  bool preparada_ = false;
  std::vector<Campo> campos_;  // in definition order, the order booMaoMem copies in

  // The same for the copy from a line: the processor and its load, the record type and the field
  // that reads it, the destination's table; the values found by DesdeLinea for CopiarLinea.
  struct {
    const outside::clsGestorObjetos* gestor = nullptr;
    uint64_t carga = 0;
    const outside::clsProcesadorFicheros* procesador = nullptr;
    uint64_t carga_formatos = 0;
    std::string tipo;
    std::shared_ptr<const plat::KeyTable> destino;
    bool preparada = false;
    const outside::CampoRegistro* campo_tipo = nullptr;
    std::vector<CampoLinea> campos;  // in definition order
    std::vector<CampoLinea> directos, diferidos;  // the same, copied and left to be made from the line
    // The mandatory properties of the record type: position in the definitions, slot in the
    // destination's table (in definition order); whether every one has a slot.
    std::vector<std::pair<size_t, size_t>> obligatorias;
    bool con_obligatorias = false;
    size_t fin = 0;  // where the last of the fields ends: a line that long holds every one whole
    uint64_t escritos = 0;     // the slots the fields write, when the table has at most 64
    bool con_escritos = false;
    std::shared_ptr<const CamposDeLinea> rehechos;  // see CopiadaEntera
  } linea_;
  // The last key EscribeClave was asked about, for the layout prepared then, and its answer.
  mutable const std::string* clave_escrita_ = nullptr;
  mutable bool escribe_clave_ = true;
  bool entera_ = false;     // the last CopiarLinea copied a whole line without a failure
  bool diferidos_ = false;  // the last CopiarLinea left values to be made from its line
  uint64_t diferidos_slots_ = 0, blancos_ = 0;  // their slots, and those of them whose field is blank
  static inline const std::shared_ptr<const CamposDeLinea> kNinguno;
  plat::ValoresObjeto* destino_linea_ = nullptr;
  mutable size_t posicion_ = 0;  // the object's place (from 0) in the last destination Destino saw
  std::string texto_;  // a field's text, reused for every field
};
