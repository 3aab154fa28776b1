// The presentation: one submission (an optional presenter and one declaration per declarant) and
// the run's context: every record loader, rule and output procedure reaches the managers, the
// presenter, the declarations and the run's stamp through its public variables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/copia_tipada.h"
#include "driver/lst_descrip.h"
#include "driver/salidas_presentacion.h"
#include "driver/version.h"
#include "outside/gestor_errores.h"
#include "platform/arena.h"
#include "platform/collection.h"
#include "platform/currency.h"
#include "rules/entorno_reglas.h"

namespace outside {
class clsProcesadorFicheros;
struct CampoRegistro;
class clsGestorParametros;
class clsGestorErrores;
class clsGestorObjetos;
class clsGestorMensajes;
}  // namespace outside
namespace outside {
class clsProcesadorImpresion;
}  // namespace outside
namespace quimbal {
class _clsGestor_XML;
}  // namespace quimbal
namespace delvasto {
class _clsFicherosSalida;
}  // namespace delvasto
namespace pirolan {
class _clsGestorProgreso;
}  // namespace pirolan
namespace plat {
class TempSpool;
}  // namespace plat
class clsValidaciones193;
class clsPresentador;
class clsDeclaracion;
class clsDeclarante;
class clsRegistroPDFDeclarante;
class clsRegistroPDFPerceptor;

class clsPresentacion : public reglas::EntornoReglas {
 public:
  clsPresentacion();
  ~clsPresentacion() override;
  clsPresentacion(const clsPresentacion&) = delete;
  clsPresentacion& operator=(const clsPresentacion&) = delete;

  // Lent by the run; only referenced.
  outside::clsProcesadorFicheros* clsProcesadorFicheros = nullptr;  // input records
  outside::clsGestorParametros* clsGestorParametros = nullptr;
  outside::clsGestorErrores* clsGestorErrores = nullptr;
  outside::clsGestorObjetos* clsGestorObjetos = nullptr;
  outside::clsGestorMensajes* clsGestorMensajes = nullptr;
  outside::clsProcesadorFicheros* clsProcesadorPDF = nullptr;  // PDF-data records
  ::clsLstDescrip* clsProvincias = nullptr;
  quimbal::_clsGestor_XML* clsGestorXML = nullptr;
  pirolan::_clsGestorProgreso* clsGestorProgreso = nullptr;

  // Owned.
  std::unique_ptr<clsValidaciones193> objValidaciones;
  std::unique_ptr<clsPresentador> objPresentador;
  // The storage of the declarations loaded (clsDeclaracion::EnAlmacen) and of what each keeps
  // while held (its packed values): released whole once they are; declared before them, so
  // that it outlives them.
  plat::Arena almacenRetenidas;
  std::vector<std::unique_ptr<clsDeclaracion>> colDeclaraciones;  // data-file order
  plat::ColeccionObjetos colOtros;
  std::string strFicheroDisco;
  // The saved lines of every declaration, one file of each kind for the whole run: the diskette
  // records and the PDF-data lines. Each declaration keeps the ranges its lines took in them (its
  // lines are saved one after the other). Empty when a file could not be made (told when the
  // presentation was made). Removed with the presentation.
  std::unique_ptr<plat::TempSpool> ficheroLineasDisco, ficheroLineasPDF;
  // False when the run prints no administration copy, whose barcode pages alone read the PDF-data
  // lines: each line is then still composed (a failure still fails its record) but not saved.
  bool booGuardarLineasPDF = true;
  // "EJ_DEVENGO" of a perceptor line, found in the lent layouts on the first perceptor saved.
  const outside::CampoRegistro* campoEjDevengo = nullptr;
  bool campoEjDevengoBuscado = false;
  // "ORIGEN_FIC", "SOPORTE" and "SELLO" of a declarant line, found in the lent layouts of that load
  // (camposSelloCarga, 0 before the first declarant saved); nullptr for one the layout lacks.
  const outside::CampoRegistro* camposSello[3] = {};
  uint64_t camposSelloCarga = 0;
  bool camposSelloFueraDelTipo = false;  // none of them takes a column of the line's type
  // The bytes each of those fields took for the value placed last into it (of that load): a
  // field's placing depends on the value alone, so the same value takes the same bytes.
  struct SelloEscrito {
    const outside::CampoRegistro* campo = nullptr;
    uint64_t carga = 0;
    std::string valor, bytes;
  };
  SelloEscrito sellosEscritos[3];
  std::string strSelloDigital;

  void Terminar();
  int32_t intEjercicio() const override { return valdrun::kEjercicio; }
  // The presenter's reference ("REF" of the "PRESENTADOR" values); "" when there is none.
  std::string strReferencia();

  plat::Currency curBaseRIC();
  plat::Currency curRETIC();
  plat::Currency curRETIC_Ing();
  plat::Currency curIngEjAnt();
  plat::Currency curRETIC_Ing_Periodificacion();
  plat::Currency curImporteGastos();

  // The presentation-level checks after reading: "800", "801", "994".
  [[nodiscard]] bool booValidar(outside::ColeccionErrores& p_colErrores);
  // The paper outputs (forms) of the presentation.
  [[nodiscard]] bool booObtenerSalidas(pirolan::_clsGestorProgreso& p_GestorProgreso, outside::clsProcesadorImpresion& p_Impresion,
                         bool p_booPresentador);
  // Writes the diskette file out to the chosen destination; p_booCancelado tells a cancelled dialog.
  [[nodiscard]] bool booSeleccionarUnidad(bool& p_booCancelado);
  // Names the presentation's temporary diskette file in strFicheroDisco ("" when it cannot be made)
  // and makes the files of the declarations' saved lines.
  void CrearFicherosTemporales();
  // Every saved line has been handed to the system, for the outputs to read: false (told) when a
  // write failed, now or earlier.
  [[nodiscard]] bool booCerrarFicheros();
  // The "OTROS" values: origin mark and stamp.
  bool booAsignarValoresPorDefecto();
  // The output routes this presentation forwards its route operations to (see
  // driver/salidas_presentacion.h); without them those operations answer False.
  void Salidas(std::unique_ptr<clsSalidasPresentacion> p_Salidas);
  // The Internet submission file and its sheet.
  [[nodiscard]] bool booObtenerInternet(pirolan::_clsGestorProgreso& p_GestorProgreso, outside::clsProcesadorImpresion& p_Impresion,
                          outside::ColeccionErrores& p_colErrores);
  // Writes the presenter line and every declaration's saved records into the diskette file.
  [[nodiscard]] bool booObtenerFicheroDisquette();
  // The Internet sheet: the submission file's name, date and size and the filing totals.
  [[nodiscard]] bool booImprimirHojaInternet(outside::clsProcesadorImpresion& p_clsProcesadorImpresion,
                               pirolan::_clsGestorProgreso& p_clsGestorProgreso);

  // The direct composition of the perceptors' PDF-data lines, prepared on first use from the lent
  // managers; nullptr when their layouts need the general composition.
  const clsRegistroPDFPerceptor* RegistroPDFPerceptor();
  // The same for the declarants' lines.
  const clsRegistroPDFDeclarante* RegistroPDFDeclarante();
  // The split of the perceptor line being validated, filled again for every line.
  plat::ColeccionObjetos colPartidoPerceptor;
  // The splits of the declarant records ("1", "8") being loaded, filled again for every record.
  plat::ColeccionObjetos colPartidoDeclarante, colPartidoAdicional;
  // The typed copies of the declarant's objects from the splits of its records: "RETENEDOR" and
  // "DEC_193" from a "1" record, then from an "8" record (each prepared for its record's layout).
  // The texts no rule or check reads before the declarant is held but the mandatory-data check
  // (the stamps and the place and month of the signature of the "1" record, the address of the
  // "8") are made from the kept lines only when read (see CopiaTipada).
  CopiaTipada copiaRetenedorDeclarante{"RETENEDOR", {"SOPORTE", "SELLO", "ORIGEN_FIC"}},
      copiaDec193Declarante{"DEC_193", {"FIRMA_LOC_1", "FIRMA_MES_1"}};
  CopiaTipada copiaRetenedorAdicional{"RETENEDOR", {"SIGLAS", "VIA", "NUMERO", "LETRA", "ESCALERA", "PISO", "MANO", "MUNICIPIO"}},
      copiaDec193Adicional{"DEC_193"};
  // The values a declarant's "1" load left as the declarant before it had them, for its "8"
  // line's copies to write over (see clsDeclarante::booCargarRegistro): every declarant record's
  // load takes what is here, and a "1" load may leave its own.
  struct ValoresAnteriores {
    const clsDeclarante* declarante = nullptr;
    plat::ValoresObjeto* valores[2] = {nullptr, nullptr};  // its "RETENEDOR" and "DEC_193" values
    uint64_t slots[2] = {0, 0};                            // the slots of each left as they were
  };
  ValoresAnteriores valoresAnteriores;
  // A declarant's values before its first record ("RETENEDOR" and "DEC_193" empty), made once from
  // the lent objects store; nullptr when the store does not make them.
  const plat::ColeccionObjetos* DeclaranteVacio();
  // Makes p_Valores the values of DeclaranteVacio, over the storage of the last declarant held
  // when it still has their shape; False (p_Valores untouched) when there are no empty values.
  // With p_booPorVaciar, storage whose values are all to be made Empty is handed over as it is,
  // and *p_booPorVaciar set: the caller makes them Empty (VaciarValores, or a line copy that
  // writes some of them and empties the others) before anything reads them.
  bool booNuevoDeclarante(plat::ColeccionObjetos& p_Valores, bool* p_booPorVaciar = nullptr);
  // Makes every value of the objects Empty.
  static void VaciarValores(plat::ColeccionObjetos& p_Valores) noexcept;
  // Takes the values of a declarant just held, for the next one to start from (booNuevoDeclarante)
  // instead of releasing them here and making them again there.
  void GuardarSobrante(plat::ColeccionObjetos&& p_Valores);
  // The keys of the values a declarant's PDF-data line is composed from, in the order the first
  // declaration gave them: later declarations fill theirs on this shared table.
  std::shared_ptr<const plat::KeyTable> clavesRegistroPDFDeclarante;

  // What the rules reach of the run (reglas::EntornoReglas): the lent managers, the shared
  // grave-entry procedure and the countries list ("PAISES.TXT" of the program folder).
  outside::clsGestorObjetos* GestorObjetos() const override { return clsGestorObjetos; }
  outside::clsGestorParametros* GestorParametros() const override { return clsGestorParametros; }
  outside::clsGestorMensajes* GestorMensajes() const override { return clsGestorMensajes; }
  outside::clsGestorErrores* GestorErrores() const override { return clsGestorErrores; }
  void RegistrarGrave(const std::string& codigo, outside::ColeccionErrores& errores,
                      const std::string& detalle) override;
  bool booCargarPaises() override;
  bool booDescripcionPais(int32_t p_lngClave, std::string& p_strDescripcion) const override;

  // Makes the output-media writer of the diskette route; empty: the real writer. Tests put a fake here.
  std::function<std::unique_ptr<delvasto::_clsFicherosSalida>()> CrearEscritorSalida;
  // Told of every form handed to the print processor (values, form, title, printed); for tests.
  std::function<void(const plat::ValoresCasillas&, const std::string&, const std::string&, bool)>
      ObservadorImpresion;

  // Shared by the routes.
  // Adds the increment to the bar and shows the message of the code and, below, of the second code
  // followed by the second text (emptied when the second code is empty).
  void ActualizarVentanaProgreso(pirolan::_clsGestorProgreso& p_GestorProgreso, const std::string& p_strCodigo,
                                 int32_t& p_lngIncremento, const std::string& p_strCodigo2,
                                 const std::string& p_strTexto2);
  // True when the object's contact person is the presenter or declarant itself; then the telephone
  // text is its contact telephone ("" for 0).
  bool booEsPersonaContacto(plat::ValoresObjeto& p_Valores, std::string& p_strObjeto, std::string& p_strTelefono);

 private:
  // True when no declarant identifier repeats.
  [[nodiscard]] bool booAgregarNifsDeclarantes();
  void Liberar();

  std::unique_ptr<clsSalidasPresentacion> salidas_;
  std::unique_ptr<clsRegistroPDFPerceptor> registro_pdf_perceptor_;
  std::unique_ptr<clsRegistroPDFDeclarante> registro_pdf_declarante_;
  ::clsLstDescrip paises_;  // loaded by the rules' country check
  bool registro_pdf_preparado_ = false;
  bool registro_pdf_declarante_preparado_ = false;
  plat::ColeccionObjetos declarante_vacio_;
  plat::ColeccionObjetos declarante_sobrante_;  // see GuardarSobrante
  bool declarante_vacio_preparado_ = false;
  bool hay_declarante_vacio_ = false;
  bool declarante_vacio_sin_valores_ = false;  // every one of its values Empty
  bool terminada_ = false;
};
