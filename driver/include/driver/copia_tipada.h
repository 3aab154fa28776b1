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
#include <vector>

#include "platform/collection.h"

namespace outside {
class clsGestorObjetos;
}

class CopiaTipada {
 public:
  explicit CopiaTipada(std::string p_strObjeto) : objeto_(std::move(p_strObjeto)) {}

  // As FuncionesEspecialesObjetos::booMaoMem(p_Gestor, p_colOrigen, p_colDestino, objeto).
  bool Copiar(outside::clsGestorObjetos& p_Gestor, const plat::ColeccionObjetos& p_colOrigen,
              plat::ColeccionObjetos& p_colDestino);

 private:
  enum class Conversion : uint8_t { Importe, Booleano, Entero, Texto };
  struct Campo {
    size_t origen, destino;  // slots in the split's and in the destination's key tables
    Conversion conversion;
  };
  // Works out the fields for the split's and the destination's tables; false when they have a
  // shape only booMaoMem copies (an unknown type, a definition the destination's table lacks).
  bool Preparar(outside::clsGestorObjetos& p_Gestor, const std::shared_ptr<const plat::KeyTable>& p_Origen,
                const std::shared_ptr<const plat::KeyTable>& p_Destino);

  std::string objeto_;
  // What the fields were worked out for: the store and its load, the two tables (held, so that
  // their addresses are never another table's).
  const outside::clsGestorObjetos* gestor_ = nullptr;
  uint64_t carga_ = 0;
  std::shared_ptr<const plat::KeyTable> origen_, destino_;
  bool preparada_ = false;
  std::vector<Campo> campos_;  // in definition order, the order booMaoMem copies in
};
