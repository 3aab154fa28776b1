/*
 * Reads and writes keys in INI files, working on the file's list of lines and not on a parsed
 * copy. Both readers load the lines, let RecorrerSeccion walk them and collect from the key lines
 * it hands over. The writer makes its own pass, because it needs line positions to edit. Analizar
 * classifies the lines on both paths, so reading and writing agree on what a header or a key is.
 */
#include "fichero_ini.h"

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"

namespace brindolf {
namespace {

std::string TrimIni(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// One line of an INI file as the reader sees it.
struct Linea {
  enum class Tipo { Otra, Seccion, Clave } tipo = Tipo::Otra;
  std::string nombre;  // section or key name
  std::string valor;   // key value
};

Linea Analizar(const std::string& texto) {
  Linea l;
  std::string t = TrimIni(texto);
  if (t.empty() || t[0] == ';') return l;
  if (t[0] == '[') {
    // Text after the first ']' is dropped, and a header with no ']' takes the rest of the line: "[
    // Red ] x" has fin 6, so five characters from 1 are cut out and trimmed to "Red".
    size_t fin = t.find(']');
    l.tipo = Linea::Tipo::Seccion;
    l.nombre = TrimIni(t.substr(1, fin == std::string::npos ? std::string::npos : fin - 1));
    return l;
  }
  // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
  size_t igual = t.find('=');
  if (igual == std::string::npos) return l;
  l.tipo = Linea::Tipo::Clave;
  l.nombre = TrimIni(t.substr(0, igual));
  l.valor = TrimIni(t.substr(igual + 1));
  // The size test keeps a value that is a single quote mark as it is. Trimming came before, so
  // blanks inside the quotes survive.
  if (l.valor.size() >= 2 && (l.valor[0] == '"' || l.valor[0] == '\'') && l.valor.back() == l.valor[0])
    l.valor = l.valor.substr(1, l.valor.size() - 2);
  return l;
}

std::vector<std::string> Lineas(const std::string& fichero) {
  if (!plat::IsRegularFile(fichero)) return {};
  return plat::ReadLines(fichero);
}

// Calls f(line) for each key line of the first section named `seccion`.
template <typename F>
void RecorrerSeccion(const std::vector<std::string>& lineas, const std::string& seccion, F&& f) {
  bool dentro = false, vista = false;
  for (const auto& texto : lineas) {
    Linea l = Analizar(texto);
    if (l.tipo == Linea::Tipo::Seccion) {
      // The next header ends the walk, even one that repeats the name.
      if (vista && dentro) return;
      dentro = plat::EqualsNoCase(l.nombre, TrimIni(seccion));
      vista = vista || dentro;
    } else if (dentro && l.tipo == Linea::Tipo::Clave) {
      f(l);
    }
  }
}

}  // namespace

std::optional<std::string> IniLeerValor(const std::string& fichero, const std::string& seccion,
                                        const std::string& clave) {
  std::optional<std::string> valor;
  RecorrerSeccion(Lineas(fichero), seccion, [&](const Linea& l) {
    // The first of repeated keys wins; "k=" gives a present but empty value.
    if (!valor && plat::EqualsNoCase(l.nombre, TrimIni(clave))) valor = l.valor;
  });
  return valor;
}

std::vector<std::string> IniLeerClaves(const std::string& fichero, const std::string& seccion) {
  std::vector<std::string> claves;
  RecorrerSeccion(Lineas(fichero), seccion, [&](const Linea& l) {
    for (const auto& c : claves)
      if (plat::EqualsNoCase(c, l.nombre)) return;
    claves.push_back(l.nombre);
  });
  return claves;
}

void IniEscribirValor(const std::string& fichero, const std::string& seccion, const std::string& clave,
                      const std::string& valor) {
  auto tiene = [](const std::string& s, const char* cs) { return s.find_first_of(cs) != std::string::npos; };
  std::string sec = TrimIni(seccion), cla = TrimIni(clave);
  // A key that began with '[' or ';' would be read back as a header or a comment.
  if (sec.empty() || cla.empty() || tiene(sec, "\r\n]") || tiene(cla, "\r\n=") || cla[0] == '[' ||
      cla[0] == ';' || tiene(valor, "\r\n"))
    plat::Raise(plat::kErrInvalidCall, "Invalid INI section, key or value for " + fichero);

  std::vector<std::string> lineas = Lineas(fichero);
  const std::string nueva = cla + "=" + valor;
  // Where the section starts and where its last key line is.
  size_t inicio = std::string::npos, ultima = std::string::npos, clave_en = std::string::npos;
  for (size_t i = 0; i < lineas.size(); ++i) {
    Linea l = Analizar(lineas[i]);
    if (l.tipo == Linea::Tipo::Seccion) {
      if (inicio != std::string::npos) break;
      // Starting ultima at the header puts the first key of an empty section right below it.
      if (plat::EqualsNoCase(l.nombre, sec)) inicio = ultima = i;
    } else if (inicio != std::string::npos && l.tipo == Linea::Tipo::Clave) {
      // Blank and comment lines do not move ultima: in "[A]", "x=1", "", "[B]" it stays 1 and a
      // new key goes in at index 2, ahead of the blank line.
      ultima = i;
      if (clave_en == std::string::npos && plat::EqualsNoCase(l.nombre, cla)) clave_en = i;
    }
  }
  if (clave_en != std::string::npos) {
    lineas[clave_en] = nueva;
  } else if (inicio != std::string::npos) {
    lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(ultima + 1), nueva);
  } else {
    lineas.push_back("[" + sec + "]");
    lineas.push_back(nueva);
  }
  plat::AtomicFile f(fichero);
  for (const auto& l : lineas) f.WriteLine(l);
  f.Commit();
}

}  // namespace brindolf
