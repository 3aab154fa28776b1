// Quimbal: the generator of the Internet submission file. The program loads the element format
// (F_XML.TXT) once, hands over one block of box values and record lines per declaration, and asks
// for the compressed file. The file is an envelope "ENVIO": a header "RC" with the creation date,
// time and the MD5 digest of the body, then the body ("R0", "RD" with one "DECLAR" per block,
// "DATOS" with one "REG" per block). The elements of every section come from the format.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/collection.h"

namespace outside {
class clsNombreTemporal;
}

namespace quimbal {

class clsFicheroRegistros;

inline constexpr const char* kClsidGestorXML = "7B710CD2-7BD7-430F-9E6B-7C50DFDAC909";
inline constexpr const char* kIidGestorXML = "5F3EA76A-A6A7-4A3C-95D2-8348DE464B1C";
inline constexpr const char* kClsidCampoXML = "1191CD92-8883-44D0-A61A-08EA3A8DF63E";
inline constexpr const char* kIidCampoXML = "92B495A1-76B9-4F3C-B8DD-D548C7D5A957";

// One element of the format: one line of F_XML.TXT.
class clsCampo_XML {
 public:
  std::string strNombre;     // tag of a plain element, ID of a box element
  int32_t lngContador = 0;   // box number n: the value is the data item "K_<n>"
  std::string strVDefecto;   // fixed value; "V" an always empty value; blank: special name or data
  std::string strObjeto;     // object and property read by the value formatter
  std::string strPropiedad;
  bool booImprimible = false;  // attribute IMP of a box element
  bool booTratable = false;    // attribute PRC of a box element
  std::string strFTO_XML;      // "STR", "COD", "NUM" or "CUR", for the value formatter
  int32_t lngLongitud = 0;
};

// The generator as the program holds it, so that tests can put another in its place.
class _clsGestor_XML {
 public:
  virtual ~_clsGestor_XML() = default;

  virtual bool booDesarrollo() const = 0;
  virtual void booDesarrollo(bool valor) = 0;
  virtual int32_t lngMaxDeclaraciones() const = 0;
  virtual void lngMaxDeclaraciones(int32_t valor) = 0;
  virtual int32_t lngMaxTamano() const = 0;
  virtual void lngMaxTamano(int32_t valor) = 0;
  virtual std::string strNomRegistroP() const = 0;
  virtual void strNomRegistroP(const std::string& valor) = 0;
  virtual std::string strCodigoError() const = 0;
  virtual void strCodigoError(const std::string& valor) = 0;
  virtual std::string strKVRNET() const = 0;
  virtual void strKVRNET(const std::string& valor) = 0;

  // Loads the element format from the file at p_strNF; True when every step succeeded.
  [[nodiscard]] virtual bool booCargarFormato(const std::string& p_strNF) = 0;
  // The record lines of a block, read once and in order: each call puts the next line in its
  // argument and answers true, or answers false after the last one. A line that cannot be read
  // raises.
  using FuenteLineas = std::function<bool(std::string& p_strLinea)>;
  // Appends one block: its box values and its record lines, both written at once to the
  // generation's temporary files (mode 0600), so that no block's lines stay in memory until the file
  // is generated. When the source raises, the block is not appended (nothing of it stays) and the
  // exception reaches the caller.
  virtual void AddDeclaracion(const plat::ValoresCasillas& p_Datos, const FuenteLineas& p_Lineas,
                              bool p_booPresentador = false) = 0;
  // The same for a block whose lines are in a collection.
  void AddDeclaracion(const plat::ValoresCasillas& p_Datos, const plat::ColeccionTextos& p_colPDF,
                      bool p_booPresentador = false);
  // Writes the compressed submission file at p_strFichero, with p_colDatos as the general data.
  // True when the whole file was written within the limits; after False, strCodigoError tells "E1"
  // (too many blocks), "E2" (too large) or, unchanged, another failure. After a False result no file
  // stands at p_strFichero. Either way the blocks are consumed: the next file starts empty.
  virtual bool booGenerarFichero(const std::string& p_strFichero, const plat::ValoresCasillas& p_colDatos,
                                 bool p_booPresentador = false) = 0;
  // Asked between blocks, between the pieces of a block's lines and between the steps over the
  // whole envelope (digest, joining, copy, compression) while the file is generated: True stops the
  // generation, which then fails and leaves no file. Without it the generation is never stopped.
  virtual void Cancelacion(std::function<bool()> p_Consulta) { (void)p_Consulta; }
};

class clsGestor_XML : public _clsGestor_XML {
 public:
  clsGestor_XML();
  ~clsGestor_XML() override;
  clsGestor_XML(const clsGestor_XML&) = delete;
  clsGestor_XML& operator=(const clsGestor_XML&) = delete;

  bool booDesarrollo() const override { return booDesarrollo_; }
  void booDesarrollo(bool valor) override { booDesarrollo_ = valor; }
  int32_t lngMaxDeclaraciones() const override { return lngMaxDeclaraciones_; }
  void lngMaxDeclaraciones(int32_t valor) override { lngMaxDeclaraciones_ = valor; }
  int32_t lngMaxTamano() const override { return lngMaxTamano_; }
  void lngMaxTamano(int32_t valor) override { lngMaxTamano_ = valor; }
  std::string strNomRegistroP() const override { return strNomRegistroP_; }
  void strNomRegistroP(const std::string& valor) override { strNomRegistroP_ = valor; }
  std::string strCodigoError() const override { return strCodigoError_; }
  void strCodigoError(const std::string& valor) override { strCodigoError_ = valor; }
  std::string strKVRNET() const override { return strKVRNET_; }
  void strKVRNET(const std::string& valor) override { strKVRNET_ = valor; }

  [[nodiscard]] bool booCargarFormato(const std::string& p_strNF) override;
  using _clsGestor_XML::AddDeclaracion;
  void AddDeclaracion(const plat::ValoresCasillas& p_Datos, const FuenteLineas& p_Lineas,
                      bool p_booPresentador = false) override;
  bool booGenerarFichero(const std::string& p_strFichero, const plat::ValoresCasillas& p_colDatos,
                         bool p_booPresentador = false) override;
  void Cancelacion(std::function<bool()> p_Consulta) override { cancelacion_ = std::move(p_Consulta); }

  // For tests: the loaded section under a key (nullptr when absent), and the number of blocks held.
  const std::vector<clsCampo_XML>* Seccion(const std::string& clave) const { return colFormatos_.Find(clave); }
  int32_t NumeroSecciones() const { return colFormatos_.Count(); }
  int64_t NumeroDeclaraciones() const { return lngBloques_; }
  // For tests: gives the path of each temporary file of a generation ("CUERPO" the body, "SOBRE" the
  // envelope) in place of a new temporary-file namer, to put a failing file in the way.
  std::function<std::string(const std::string& uso)> rutaTemporalDePrueba;

 private:
  using Seccion_t = std::vector<clsCampo_XML>;
  class Escritor;

  bool booDescomponerRegistro(const std::string& p_strRegistro, plat::ColeccionTextos& p_colCampos,
                              char p_chrSeparador, int16_t p_intMinCampos);
  void AgregarElementoFormato(Seccion_t& p_Seccion, const plat::ColeccionTextos& p_colCampos);
  // One section: opening tag, one line per element, closing tag.
  void EscribirSeccion(const std::string& p_strClave, Escritor& p_Fichero, const plat::ValoresCasillas* p_Datos,
                       bool p_booCasillas, const plat::DateTime& p_Momento, const std::string* p_strResumen = nullptr);
  std::string strValorElemento(const clsCampo_XML& p_Campo, const plat::ValoresCasillas* p_Datos,
                               const plat::DateTime& p_Momento, const std::string* p_strResumen);
  bool booConcatenarFicheros(const std::string& p_strDestino, const std::string& p_strOrigen);
  // Copies the uncompressed envelope to strKVRNET; a failure shows a message and leaves no copy.
  void CopiarKVRNET(const std::string& p_strSobre);
  bool booCrearFichero(const std::string& p_strCuerpo, const std::string& p_strFichero,
                       const plat::DateTime& p_Momento);
  std::string strFormatearValorXML(const plat::ColeccionObjetos& p_colObjetos, const clsCampo_XML& p_Campo);
  // A temporary file of one generation; the namer (when one was used) keeps it until released.
  std::string NuevoTemporal(const std::string& uso, std::vector<std::unique_ptr<outside::clsNombreTemporal>>& namers);
  void NuevoFicheroDeclaraciones();
  void DescartarDeclaraciones();

  bool booDesarrollo_ = false;
  int32_t lngMaxDeclaraciones_ = 100;
  int32_t lngMaxTamano_ = 10000;
  std::string strNomRegistroP_ = "RP";
  std::string strCodigoError_;
  std::string strKVRNET_;

  plat::Collection<Seccion_t> colFormatos_;
  // The blocks' record lines, as their "SUBREG" elements, and the number of blocks appended.
  std::unique_ptr<clsFicheroRegistros> registros_;
  int64_t lngBloques_ = 0;
  std::unique_ptr<outside::clsNombreTemporal> objTemporalDeclaraciones_;
  std::string strFicheroDeclaraciones_;
  bool booDeclaracionesFallidas_ = false;  // a block could not be written whole
  std::function<bool()> cancelacion_;
  bool booCancelada() const { return cancelacion_ && cancelacion_(); }
};

// Creates the generator the program uses.
std::unique_ptr<_clsGestor_XML> CrearGestorXML();

}  // namespace quimbal
