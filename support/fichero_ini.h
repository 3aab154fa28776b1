// INI files: "[section]" lines, "key=value" lines and ";" comments. Section and key names are
// compared without regard to letter case; names and values are trimmed of blanks and tabs, and a
// value enclosed in a pair of matching quotes loses them. A key read comes from the first section
// of that name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brindolf {

// The value of a key; nothing when the file, the section or the key is missing.
std::optional<std::string> IniLeerValor(const std::string& fichero, const std::string& seccion,
                                        const std::string& clave);
// The key names of a section in file order, each once; empty when the file or the section is missing.
std::vector<std::string> IniLeerClaves(const std::string& fichero, const std::string& seccion);
// Writes a key: replaces its line, or adds it at the end of its section, or adds the section at the
// end of the file (the file is created when missing). The file is replaced whole through a
// temporary name, so a failure leaves it as it was. Raises plat::Failure on a failure, and on a
// name or value that would break the file's lines (a line end; "=" in a key; "]" in a section).
void IniEscribirValor(const std::string& fichero, const std::string& seccion, const std::string& clave,
                      const std::string& valor);

}  // namespace brindolf
