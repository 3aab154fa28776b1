// Path and text helpers. Paths split at both "/" and "\" and are joined with "/".
#pragma once

#include <cstdint>
#include <string>

// Fits a path into n characters for a printed sheet: the path, the head and the end of the path,
// the file name alone, or n "#" when even the name does not fit. Raises on a negative n.
std::string strAbreviarRuta(const std::string& ruta, int32_t n);
// Position (from 1) of the last occurrence of the first character of `caracter`; 0 when none.
int32_t strBurcarCaracterDesdeElFinal(const std::string& texto, const std::string& caracter);
std::string strExtraerNombreFichero(const std::string& ruta);
// The text after the last "." of the file name; the whole name when it has no ".".
std::string strExtraerExtension(const std::string& ruta);
std::string strComponerRuta(const std::string& carpeta, const std::string& fichero);
