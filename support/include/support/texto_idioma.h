// clsTextoIdioma: one text per language code (codes compared without regard to letter case).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/collection.h"

namespace brindolf {

inline constexpr const char* kClsidTextoIdioma = "DF7F9A09-95EF-403C-8552-215892E5092E";
inline constexpr const char* kIidTextoIdioma = "E626CEE6-9770-40E8-847B-45BEF08E9947";

class clsTextoIdioma {
 public:
  // Stores the text, trimmed of blanks, under the code; a code already present keeps its first
  // text, and an empty code stores nothing.
  void Add(const std::string& p_strIdioma, const std::string& p_strTexto);
  int16_t intCount() const;
  // The text for the code; "" when it is not held.
  std::string strTexto(const std::string& p_strIdioma) const;

 private:
  std::unique_ptr<plat::Collection<std::string>> colTextos;
};

}  // namespace brindolf
