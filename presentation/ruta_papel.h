// The paper route of a presentation: the administration copy (presenter summary, one form and one
// barcode page per declaration, then the diskette labels in a document of their own) and the
// interested-party copies (presenter summary and one form per declaration).
#pragma once

#include <cstdint>
#include <string>

#include "driver/presentacion.h"
#include "fichero_disco.h"
#include "impresion_formulario.h"
#include "platform/collection.h"

namespace outside {
class clsGeneradorBMP;
}  // namespace outside

namespace salidas {

class Resultado;

class RutaPapel {
 public:
  // The labels print one per diskette of the diskette file.
  RutaPapel(clsPresentacion& p_Presentacion, const FicheroDisco& p_Disco)
      : presentacion_(p_Presentacion), disco_(p_Disco) {}

  [[nodiscard]] bool booObtenerSalidas(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                       outside::clsProcesadorImpresion& p_Impresion, bool p_booPresentador);

 private:
  [[nodiscard]] bool booImprimirPresentador(outside::clsProcesadorImpresion& p_Impresion, bool p_booAdministracion);
  [[nodiscard]] bool booImprimirDeclaracion(bool p_booAdministracion, outside::clsProcesadorImpresion& p_Impresion,
                                            pirolan::_clsGestorProgreso& p_GestorProgreso, int32_t& p_lngPaso);
  // The declaration's form data, set step by step under the printing's result.
  void AsignarDatosRetenedor(Resultado& r, plat::ValoresObjeto& retenedor, plat::ValoresObjeto& dec);
  void AsignarDatosEjemplar(Resultado& r, plat::ValoresObjeto& retenedor, plat::ValoresObjeto& dec,
                            bool p_booAdministracion, bool p_booVarias);
  [[nodiscard]] bool booImprimirEtiquetas(pirolan::_clsGestorProgreso& p_GestorProgreso, bool& p_booPresentador,
                                          outside::clsProcesadorImpresion& p_Impresion);
  // Splits the declaration's PDF data into barcode symbols and makes the first page's images, whose
  // paths go to the "PDF193" object.
  [[nodiscard]] bool booCalcularBMP(clsDeclaracion& p_Declaracion, plat::ValoresObjeto& p_PDF193,
                                    outside::clsGeneradorBMP& p_Generador);
  // Prints the declaration's barcode pages, eight symbols a page, each page's images made as it is
  // printed and removed once it is; stops at a cancel request.
  [[nodiscard]] bool booImprimirPaginasCodigos(outside::clsProcesadorImpresion& p_Impresion,
                                               plat::ValoresCasillas& p_Casillas, outside::clsGeneradorBMP& p_Generador,
                                               pirolan::_clsGestorProgreso& p_GestorProgreso);
  // Leaves a copy of the declaration's PDF-data lines as "KVRPDF.txt" in the program folder (a
  // failure is ignored).
  void CopiarFicheroPDF(const clsDeclaracion& p_Declaracion);
  [[nodiscard]] bool booImprimir(outside::clsProcesadorImpresion& p_Impresion, plat::ValoresCasillas& p_Casillas,
                                 const std::string& p_strImpreso, const std::string& p_strTitulo) {
    return booImprimirFormulario(presentacion_, p_Impresion, p_Casillas, p_strImpreso, p_strTitulo);
  }

  clsPresentacion& presentacion_;
  const FicheroDisco& disco_;
};

}  // namespace salidas
