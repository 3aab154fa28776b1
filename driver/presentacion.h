// The presentation: one submission (an optional presenter and one declaration per declarant) and
// the run's context: every record loader, rule and output procedure reaches the managers, the
// presenter, the declarations and the run's stamp through its public variables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/gestor_errores.h"
#include "platform/collection.h"
#include "platform/currency.h"

namespace outside {
class clsProcesadorFicheros;
class clsGestorParametros;
class clsGestorErrores;
class clsGestorObjetos;
class clsGestorMensajes;
}  // namespace outside
class clsLstDescrip;
namespace quimbal {
class _clsGestor_XML;
}  // namespace quimbal
namespace pirolan {
class _clsGestorProgreso;
}  // namespace pirolan
class clsValidaciones193;
class clsPresentador;
class clsDeclaracion;

class clsPresentacion {
 public:
  clsPresentacion();
  ~clsPresentacion();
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
  std::vector<std::unique_ptr<clsDeclaracion>> colDeclaraciones;  // data-file order
  plat::ColeccionObjetos colOtros;
  plat::ColeccionObjetos colInternet;
  std::string strFicheroDisco;
  std::string strSelloDigital;

  void Terminar();
  int32_t intEjercicio() const { return 2003; }
  // The presenter's reference ("REF" of the "PRESENTADOR" values); "" when there is none.
  std::string strReferencia();

  plat::Currency curBaseRIC();
  plat::Currency curRETIC();
  plat::Currency curRETIC_Ing();
  plat::Currency curIngEjAnt();
  plat::Currency curRETIC_Ing_Periodificacion();
  plat::Currency curImporteGastos();

  bool booValidar(outside::ColeccionErrores& p_colErrores);
  bool booAsignarValoresPorDefecto();
};
