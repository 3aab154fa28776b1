// The character form of the data and output files, its OEM form, and the forms' version label.
#pragma once

#include <string>

namespace outside {
class clsGestorParametros;
}

// Normalises the text in place to the character form that data and output files carry: capitals
// without accents, blanks for control characters and for the characters the files may not carry.
// True when the length is unchanged.
bool booConvertir_Cadena_HOST(std::string& texto);
// Normalises the text in place and gives it in the OEM code page; "" when the normalisation failed.
std::string strConvertir_Cadena_HOST_OEM(std::string& texto);
// "V<major>.<minor>[.<revision>] <1|2>[-<suffix>]": "1" when the parameters manager's BooKvr is True.
std::string strVersionImpreso(const outside::clsGestorParametros& parametros, const std::string& sufijo);
