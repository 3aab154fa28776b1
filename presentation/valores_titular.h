// Values that the output routes derive into a holder's object (the presenter's "PRESENTADOR" or a
// declaration's "RETENEDOR") or into the "INTERNET" object before they are flattened, so that each
// form and each block of the submission file shows its holder's own data. Each procedure raises
// when a value cannot be read or written; its caller traps it.
#pragma once

#include <string>

#include "platform/collection.h"

class clsPresentacion;

namespace salidas {

// "PROVINCIA" = the description of the holder's "PROVINCIA_COD" in the provinces list; unchanged
// when the list has no description for it.
void AsignarProvincia(clsPresentacion& p_Presentacion, const std::string& p_strObjeto, plat::ValoresObjeto& p_Titular);

// The presenter's amount properties ("BASE_RET_IC" ... "GASTOS") = the presentation's totals.
void AsignarTotalesPresentador(clsPresentacion& p_Presentacion, plat::ValoresObjeto& p_Presentador);

// The holder's address as the Internet file and sheet give it: "XML_DOMI_DECL" (street),
// "XML_ELEMS_DOMI_DECL" (letter, stair, floor and door; "" when only the letter is given) and
// "XML_CP" (five digits, "" for 0). The door is "PUERTA" of the presenter, "MANO" of a withholder.
void AsignarDomicilioInternet(clsPresentacion& p_Presentacion, const std::string& p_strObjeto,
                              const plat::ValoresObjeto& p_Titular, plat::ValoresObjeto& p_Internet);

}  // namespace salidas
