// The PDF-data line of a declarant record ("1"), composed straight from the declarant's, the
// other data's and the presenter's values.
//
// The general composition copies every value of "RETENEDOR", "DEC_193", "OTROS" and "PRESENTADOR"
// into one keyed collection under "<OBJECT>.<PROPERTY>", adds each boxed amount of "DEC_193" under
// "K_<box>", then composes the line by the PDF-data layout: over a hundred keyed copies for every
// declaration. This one works out once which value (or box) feeds which field of the line and
// places those values only, after the same checks: every value of the four objects present, every
// boxed amount readable, every field fitting. It declines the line at any failure; the caller then
// runs the general composition, which reports it as it always does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/procesador_ficheros.h"
#include "platform/collection.h"
#include "platform/value.h"

namespace outside {
class clsGestorObjetos;
}

// The general composition of a declarant's PDF-data line from `p_Declarante` ("RETENEDOR" and
// "DEC_193"), `p_Otros` ("OTROS") and `p_Presentador` ("PRESENTADOR"): "" when a step reports
// failure (with its own message box), raises on any other failure. `p_Claves` keeps the keys of
// the collection the first line was composed from, for the next ones.
std::string strRegistroPDFDeclaranteGeneral(outside::clsGestorObjetos& p_Objetos, outside::clsProcesadorFicheros& p_PDF,
                                            plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                                            const plat::ColeccionObjetos& p_Presentador,
                                            std::shared_ptr<const plat::KeyTable>& p_Claves);

class clsRegistroPDFDeclarante {
 public:
  // nullptr when an object or the layout is missing or has a shape that only the general
  // composition handles (a source it does not know, two boxed amounts of one box).
  static std::unique_ptr<clsRegistroPDFDeclarante> Preparar(outside::clsGestorObjetos& p_Objetos,
                                                            const outside::clsProcesadorFicheros& p_PDF);

  // The line into `p_strLinea` from the same collections the general composition takes; False
  // (and nothing reported) when declined.
  bool booComponer(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                   const plat::ColeccionObjetos& p_Presentador, std::string& p_strLinea) const;
  // True exactly when booComponer would give the line, without composing it: for a run that keeps
  // no PDF-data line and needs only to know that it composes.
  bool booComponible(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                     const plat::ColeccionObjetos& p_Presentador) const;

 private:
  static constexpr size_t kObjetos = 4;  // RETENEDOR, DEC_193, OTROS, PRESENTADOR
  struct Objeto {
    std::vector<std::string> propiedades;           // the keys in definition order
    size_t cuantas = 0;                              // their number
    std::shared_ptr<const plat::KeyTable> claves;    // the table a collection made of it follows
  };
  struct Casilla {
    size_t propiedad;  // of "DEC_193"
    std::string nombre;
    bool impresa = false;  // some field of the line takes it
    // Printed as its digits, a whole amount of no sign fits every field that takes it while its
    // units stay below this bound (0: some field takes none).
    uint64_t cota = UINT64_MAX;
  };
  enum class Fuente { Literal, Valor, Casilla };
  struct Salida {
    const outside::CampoRegistro* campo = nullptr;
    Fuente fuente = Fuente::Literal;
    plat::Value literal;
    size_t objeto = 0, posicion = 0;  // the value's object and position, or the box's position
  };
  // The values of the four objects, each checked present as the general composition copies them;
  // False when one is missing. `p_PorSlot`: whether each object's values are read by slot.
  bool booHallar(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                 const plat::ColeccionObjetos& p_Presentador, const plat::ValoresObjeto* (&p_Valores)[kObjetos],
                 bool (&p_PorSlot)[kObjetos]) const;
  // Composes the line into `p_Linea`, or with null only checks that every step would succeed.
  bool Recorrer(const plat::ColeccionObjetos& p_Declarante, const plat::ColeccionObjetos& p_Otros,
                const plat::ColeccionObjetos& p_Presentador, std::string* p_Linea) const;
  // Whether the layout's placing of the value into the field succeeds (see ColocarCampo).
  bool Cabe(const outside::CampoRegistro& p_Campo, const plat::Value& p_Valor) const;

  std::array<Objeto, kObjetos> objetos_;
  std::vector<Casilla> casillas_;  // the boxed amounts of "DEC_193"
  std::vector<size_t> impresas_;  // the boxes some field takes
  struct Leida {
    size_t propiedad;  // of "DEC_193"
    size_t casilla;    // in casillas_
  };
  std::vector<Leida> sin_imprimir_;  // the boxes no field takes (read only)
  std::vector<Salida> salidas_;    // the PDF-data layout's fields, in its order
  struct CampoDeValor {
    size_t objeto, posicion;  // as in Salida
    size_t ancho;
    bool numero;  // a class N field
    const outside::CampoRegistro* campo;
  };
  std::vector<CampoDeValor> de_valor_;  // the fields fed by a value, in the layout's order
  bool literales_caben_ = true;    // every literal field takes its literal (they never change)
  size_t longitud_ = 0;
  mutable std::vector<plat::Value> importes_;  // the boxed amounts as placed, reused for every line
  // The digits each printed boxed amount is written with, or kSinCifras when it is no whole amount
  // of no sign (then placed as its text in importes_, when checking too).
  static constexpr size_t kSinCifras = static_cast<size_t>(-1);
  mutable std::vector<size_t> cifras_;
  mutable std::string prueba_;                 // a line to place the unusual values into, when checking
};
