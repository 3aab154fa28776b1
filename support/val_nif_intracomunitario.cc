/*
 * Checks a VAT number of another EU country or Great Britain by form alone: its length and, for
 * some countries, that it holds nothing but digits. No control digit is worked out. The country
 * code and the number are stored as given and trimmed only in the check.
 */
#include "support/val_nif_intracomunitario.h"

#include <string_view>

#include "platform/text.h"
#include "platform/trap.h"

namespace brindolf {
namespace {

struct Pais {
  std::string_view codigo;
  size_t longitud;
  // When false, any characters pass, as in 123456789B01 for NL.
  bool solo_digitos;
};

constexpr Pais kPaises[] = {
    {"DK", 8, true},  {"FI", 8, true},  {"LU", 8, true},  {"IE", 8, false},  {"AT", 9, false},
    {"DE", 9, true},  {"BE", 9, true},  {"EL", 9, true},  {"PT", 9, true},   {"FR", 11, false},
    {"IT", 11, true}, {"NL", 12, false}, {"SE", 12, true},
};

}  // namespace

bool ClsValNifIntraComunitario::booValidarNifIntracomunitario() {
  bool valido = false;
  plat::Trap("Validar nif intracomunitario", [&] {
    std::string n = plat::Trim(strNifIntraComunitario_);
    std::string c = plat::Trim(strCodPais_);
    // GB allows three lengths, which a table row can't hold, and any characters.
    if (c == "GB") {
      valido = n.size() == 12 || n.size() == 9 || n.size() == 5;
      return;
    }
    // Codes must match exactly, in upper case. One missing from the table, such as ES, leaves
    // valido false.
    for (const Pais& p : kPaises) {
      if (c != p.codigo) continue;
      valido = p.solo_digitos ? ComprobarNumeroNif(n, p.longitud) : n.size() == p.longitud;
      return;
    }
  });
  return valido;
}

void ClsValNifIntraComunitario::strCodPais(const std::string& v) {
  plat::Trap("strCodPais", [&] { strCodPais_ = v; });
}

std::string ClsValNifIntraComunitario::strCodPais() {
  std::string r;
  plat::Trap("strCodPais", [&] { r = strCodPais_; });
  return r;
}

void ClsValNifIntraComunitario::strNifIntraComunitario(const std::string& v) {
  plat::Trap("strNifIntracomunitario ", [&] { strNifIntraComunitario_ = v; });
}

std::string ClsValNifIntraComunitario::strNifIntraComunitario() {
  std::string r;
  plat::Trap("strNifIntraComunitario ", [&] { r = strNifIntraComunitario_; });
  return r;
}

bool ClsValNifIntraComunitario::ComprobarNumeroNif(const std::string& n, size_t longitud) {
  bool r = false;
  plat::Trap("ComprobarNumeroNif", [&] { r = plat::AllDigits(n) && n.size() == longitud; });
  return r;
}

}  // namespace brindolf
