// Bank-account validator: recomputes the two control digits of a Spanish 20-digit account code
// (entity 4 digits, branch 4, control 2, account number 10) and compares them with those given.
#pragma once

#include <string>

namespace brindolf {

class clsValBanco {
 public:
  clsValBanco();

  // Each part is stored padded with zeros on the left to its width (4, 4, 2 and 10) when it is a
  // plain whole number of ASCII digits (optionally after one leading "-"); any other text is
  // stored unchanged, and the check then refuses it.
  void strEntidad(const std::string& v);
  void strSucursal(const std::string& v);
  void strDC(const std::string& v);
  void strCuenta(const std::string& v);
  std::string strEntidad() const;
  std::string strSucursal() const;
  std::string strDC() const;
  std::string strCuenta() const;

  // True when the control digits given are those of the entity, branch and account.
  bool booValidar() const;

 private:
  bool booCalcularDC(std::string& dc) const;

  std::string strEntidad_ = "0000";
  std::string strSucursal_ = "0000";
  std::string strDC_ = "00";
  std::string strCuenta_ = "0000000000";
};

}  // namespace brindolf
