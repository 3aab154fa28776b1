/*
 * Derives a holder's province name, the presenter's totals and the address for the Internet
 * output, and stores them as properties. The procedures read and write through the presentation's
 * object manager, by object name and property name, and keep nothing between calls.
 */
#include "valores_titular.h"

#include <cstdint>
#include <utility>

#include "driver/lst_descrip.h"
#include "driver/presentacion.h"
#include "outside/gestor_objetos.h"
#include "platform/currency.h"
#include "platform/text.h"
#include "platform/value.h"
#include "comun_salidas.h"

namespace salidas {

void AsignarProvincia(clsPresentacion& p_Presentacion, const std::string& p_strObjeto, plat::ValoresObjeto& p_Titular) {
  auto& objetos = *p_Presentacion.clsGestorObjetos;
  int32_t codigo = 0;
  std::string descripcion;
  objetos.booObtenerPropiedad(p_strObjeto, "PROVINCIA_COD", codigo, p_Titular);
  if (p_Presentacion.clsProvincias->booObtenerDescripcion(codigo, descripcion))
    objetos.booAsignarPropiedad(p_strObjeto, "PROVINCIA", plat::Value(descripcion), p_Titular);
}

void AsignarTotalesPresentador(clsPresentacion& p_Presentacion, plat::ValoresObjeto& p_Presentador) {
  // All six amounts are read while the table is built, so an error in reading one comes before the
  // first write to the object.
  const std::pair<const char*, plat::Currency> totales[] = {
      {"BASE_RET_IC", p_Presentacion.curBaseRIC()},
      {"RET_IC", p_Presentacion.curRETIC()},
      {"RET_IC_ING", p_Presentacion.curRETIC_Ing()},
      {"ING_EJ_ANT", p_Presentacion.curIngEjAnt()},
      {"PERIODIF_RIC_ING", p_Presentacion.curRETIC_Ing_Periodificacion()},
      {"GASTOS", p_Presentacion.curImporteGastos()}};
  for (const auto& [propiedad, importe] : totales)
    p_Presentacion.clsGestorObjetos->booAsignarPropiedad("PRESENTADOR", propiedad, plat::Value(importe), p_Presentador);
}

void AsignarDomicilioInternet(clsPresentacion& p_Presentacion, const std::string& p_strObjeto,
                              const plat::ValoresObjeto& p_Titular, plat::ValoresObjeto& p_Internet) {
  auto& objetos = *p_Presentacion.clsGestorObjetos;
  // Gives the property trimmed, so one that holds only spaces counts as empty in the tests below.
  auto leer = [&](const char* propiedad) {
    std::string texto;
    objetos.booObtenerPropiedad(p_strObjeto, propiedad, texto, p_Titular);
    return plat::Trim(texto);
  };
  // The outer trim drops the joining space when a part is missing: "" and "MAYOR" give "MAYOR",
  // not " MAYOR".
  const std::string calle = plat::Trim(leer("SIGLAS") + " " + leer("VIA"));
  const std::string letra = leer("LETRA"), escalera = leer("ESCALERA"), piso = leer("PISO");
  const std::string puerta = leer(p_strObjeto == "PRESENTADOR" ? "PUERTA" : "MANO");
  // Empty parts are skipped so that no double space appears: letter "B", no stair, floor "3" and
  // door "2" give "B 3 2".
  std::string elementos;
  for (const std::string* parte : {&letra, &escalera, &piso})
    if (!parte->empty()) elementos += *parte + " ";
  // With no door the text still ends in the loop's space, which the trim removes.
  elementos = plat::Trim(elementos + puerta);
  int32_t cp = 0;
  objetos.booObtenerPropiedad(p_strObjeto, "CP", cp, p_Titular);
  const bool con_elementos = !escalera.empty() || !piso.empty() || !puerta.empty();
  objetos.booAsignarPropiedad("INTERNET", "XML_ELEMS_DOMI_DECL", plat::Value(con_elementos ? elementos : std::string()),
                              p_Internet);
  objetos.booAsignarPropiedad("INTERNET", "XML_CP", plat::Value(strCodigoPostal(cp)), p_Internet);
  objetos.booAsignarPropiedad("INTERNET", "XML_DOMI_DECL", plat::Value(calle), p_Internet);
}

}  // namespace salidas
