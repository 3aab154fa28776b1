// The files of a run, checked before anything is written: no file the run writes (the error file,
// the Internet file, the copies in the program folder, the diskette volumes in "UNIDAD", the
// documents in a printer folder) may be one of its inputs, one of the program's own files or
// another of its outputs, and every one of them must be a regular file or not exist yet.
#pragma once

#include <string>

namespace outside {
class clsGestorParametros;
}

// The copies that the run writes in the program folder, by file name.
inline constexpr const char* kCopiasCarpetaPrograma[] = {"KVRPAR.TXT", "KVRDAT.TXT", "KVRERR.TXT", "KVRNET.TXT",
                                                         "KVRPDF.txt"};

// "IMPRESORA" naming a folder (it holds "/") is, like every path of the parameter file, taken
// relative to the parameter file's folder; a printer name is passed on as it is.
std::string RutaImpresora(const std::string& impresora, const std::string& fichero_parametros);

// False puts the problem, naming both files, in `mensaje`. Runs after the parameters manager has
// validated the parameters (so the paths it gives exist where they must).
[[nodiscard]] bool booComprobarFicherosRun(const outside::clsGestorParametros& parametros, const std::string& carpeta_programa,
                             std::string& mensaje);
