// The presentation as what the rules reach of the run.
#include "driver/presentacion.h"
#include "driver/principal.h"
#include "platform/files.h"

void clsPresentacion::RegistrarGrave(const std::string& codigo, outside::ColeccionErrores& errores,
                                     const std::string& detalle) {
  ColeccionarErrorGrave(*this, codigo, errores, detalle);
}

bool clsPresentacion::booCargarPaises() {
  paises_.intNumeroCampos = 2;
  paises_.intPosicionClave = 1;
  paises_.intPosicionDescripcion = 2;
  paises_.strSeparador.assign(1, '|');  // not = "|": GCC 12 warns falsely (-Wrestrict) on that here
  return paises_.booCargar_FicDescripciones(
      plat::JoinPath(plat::JoinPath(plat::ProgramFolder(), "_PRN"), "PAISES.TXT"));
}

bool clsPresentacion::booDescripcionPais(int32_t p_lngClave, std::string& p_strDescripcion) const {
  return paises_.booObtenerDescripcion(p_lngClave, p_strDescripcion);
}
