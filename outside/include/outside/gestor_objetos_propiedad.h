// outside::Propiedad: a property named once by its object and its key, for the reads the program
// makes for every record. An objects store resolves a handle on its first use to the position of
// the property's definition and remembers it (a store that loads its definitions again forgets
// it); a read through the handle then costs neither a lookup by name nor a copy of the names.
// Handles are made once, at namespace scope, and live as long as the program; any store may use
// any handle. The names are read as the name-taking calls read them (the object without regard to
// letter case or surrounding blanks, the property without regard to letter case).
#pragma once

#include <cstddef>
#include <string>

namespace outside {

class Propiedad {
 public:
  Propiedad(std::string objeto, std::string propiedad);
  Propiedad(const Propiedad&) = delete;
  Propiedad& operator=(const Propiedad&) = delete;

  // Every handle of one object spelt the same shares one text of its name: a caller that compares
  // the object of many handles compares addresses first.
  const std::string& objeto() const { return *objeto_; }
  const std::string& propiedad() const { return propiedad_; }
  // Makes `nombre`, a text that lives as long as the program, the text that the handles of that
  // object share, unless a handle of the name was made before it; gives the shared text. Callers
  // that name the object by such a text are then told apart from other objects by its address.
  static const std::string& Compartido(const std::string& nombre);
  // The handle's place in every store's table of resolved handles: numbered from 0 as made.
  size_t numero() const { return numero_; }

 private:
  const std::string* objeto_;
  std::string propiedad_;
  size_t numero_;
};

}  // namespace outside
