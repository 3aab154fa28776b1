// The PDF-data line of a perceptor or expenses record, composed straight from the fields of its
// data-file line.
//
// The general composition (the line split into objects, copied typed into a fresh "PERCEPTOR"
// object, flattened into "<OBJECT>.<PROPERTY>" values and "K_<box>" amounts, then composed by the
// PDF-data layout) builds several keyed collections for every record. This one works out once, from
// the same layouts and definitions, which field of the data-file line feeds which field of the
// PDF-data line and how it is converted, and gives the very same line. It declines a line whenever
// the general composition could meet anything but plain fields on it (a value that would not
// convert, a field that would not fit); the caller then runs the general composition, which reports
// the failure as it always does.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "outside/procesador_ficheros.h"
#include "platform/value.h"

namespace outside {
class clsGestorObjetos;
struct DefinicionPropiedad;
}

// The general composition of the PDF-data line of a perceptor line (which begins with "2";
// `p_booGastos` for an expenses record): "" when a step reports failure (with its own message box),
// raises on any other failure.
std::string strRegistroPDFPerceptorGeneral(outside::clsGestorObjetos& p_Objetos, outside::clsProcesadorFicheros& p_Entrada,
                                           outside::clsProcesadorFicheros& p_PDF, const std::string& p_strRegistro,
                                           bool p_booGastos);

class clsRegistroPDFPerceptor {
 public:
  // nullptr when the layouts or definitions have a shape that only the general composition handles.
  static std::unique_ptr<clsRegistroPDFPerceptor> Preparar(const outside::clsGestorObjetos& p_Objetos,
                                                           const outside::clsProcesadorFicheros& p_Entrada,
                                                           const outside::clsProcesadorFicheros& p_PDF);

  // The PDF-data line of a record line (which begins with "2"; `p_booGastos` for an expenses record)
  // into `p_strLinea`; False when declined.
  bool booComponer(const std::string& p_strRegistro, bool p_booGastos, std::string& p_strLinea) const;
  // Exactly whether booComponer would give the line, settled without placing its fields wherever
  // the checks of the data-file fields alone decide it (a run that keeps no PDF-data line needs no more).
  // `p_booCifrasSencillas`: the line check of the data-file layout found every number field of the
  // line whole and digits alone or blanks alone (clsProcesadorFicheros::booValidarRegistro's
  // `cifras`), which settles those checks without asking them again.
  bool booComponible(const std::string& p_strRegistro, bool p_booGastos, bool p_booCifrasSencillas = false) const;

 private:
  enum class Tipo { Importe, Booleano, Entero, Texto };
  struct Propiedad {
    std::string nombre;
    Tipo tipo = Tipo::Texto;
    const outside::CampoRegistro* campo = nullptr;  // its field in the data-file line, if any
    bool usada = false;                             // read by some field of the PDF-data line
    bool general = false;                           // some field is placed from its typed value
    bool cifras = false;                            // some field is placed from its plain digits
  };
  enum class Fuente { Literal, Valor, Casilla };
  // How a field is written: through the typed value and the layout's own placing, or straight from
  // the text of the data-file field where that gives the same bytes (a text into a text field; an
  // integer or a boxed amount of plain digits into a number field; a literal placed once).
  enum class Forma { General, Fija, Texto, Cifras };
  struct Salida {
    const outside::CampoRegistro* campo = nullptr;
    Fuente fuente = Fuente::Literal;
    plat::Value literal;
    size_t propiedad = 0;
    Forma forma = Forma::General;
    std::string fija;  // the literal's bytes in its field
  };
  // The steps of Preparar; False when a shape is left to the general composition.
  bool booLeerPropiedades(const std::vector<outside::DefinicionPropiedad>& definiciones,
                          const outside::clsProcesadorFicheros& p_Entrada);
  bool booLeerSalidas(const std::vector<outside::DefinicionPropiedad>& definiciones,
                      const outside::clsProcesadorFicheros& p_PDF);
  void ElegirFormas();  // how each field is written
  // Whether a perceptor line (not an expenses one) is settled by booComponible's checks alone.
  void ElegirComprobacion();
  // Places one field of the output line; False when the line must be declined.
  bool booColocar(const Salida& s, const std::string& p_strRegistro, std::string& p_strLinea) const;

  std::vector<Propiedad> propiedades_;  // "PERCEPTOR" in definition order
  std::vector<Salida> salidas_;         // the PDF-data layout's fields, in its order
  size_t longitud_ = 0;
  const outside::CampoRegistro* campo_gastos_ = nullptr;  // "GASTOS" of an expenses line
  size_t propiedad_gastos_ = 0;
  bool hay_propiedad_gastos_ = false;
  bool comprobable_ = false;  // see ElegirComprobacion
  // The amounts and integers of the data-file line, with the digits each may hold.
  std::vector<std::pair<const outside::CampoRegistro*, size_t>> cifras_;
  // Each of them a number field no wider than its digits: plain digits or blanks in every number
  // field answer booComponible's checks.
  bool sencillas_bastan_ = false;
  mutable std::vector<plat::Value> valores_;  // reused for every line
};
