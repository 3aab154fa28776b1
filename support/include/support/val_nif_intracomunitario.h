// EU VAT number validator: checks the form of a VAT identification number (without its country
// prefix) for a given country: the length fixed for the country and, for some, digits only.
#pragma once

#include <cstddef>
#include <string>

namespace brindolf {

class ClsValNifIntraComunitario {
 public:
  ClsValNifIntraComunitario() = default;

  bool booValidarNifIntracomunitario();
  void strCodPais(const std::string& v);
  std::string strCodPais();
  void strNifIntraComunitario(const std::string& v);
  std::string strNifIntraComunitario();

 private:
  bool ComprobarNumeroNif(const std::string& n, size_t longitud);

  std::string strCodPais_ = "DK";
  std::string strNifIntraComunitario_;
};

}  // namespace brindolf
