// General helpers of the support library: text alignment, numbers, files, INI files, folders,
// collections, code pages and window lookup. The procedures of FuncionesBasicas are free functions;
// the class General offers the same 29 helpers as members, for clients that hold the library's
// global object.
//
// Folders: a folder keeps its letter case (file names are case-sensitive) and ends in "/" once
// strAddBS has run; a blank folder stays blank.
// Arrays filled by intTrocear and INI_intLeerSeccion: element i - 1 of the vector is index i.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/collection.h"
#include "platform/no_linux_meaning.h"
#include "platform/value.h"

namespace brindolf {

inline constexpr const char* kClsidGeneral = "76F3A671-9400-44E9-A7C2-E24F6E56856C";
inline constexpr const char* kIidGeneral = "F37B4798-5EA0-4016-96B4-0FD17A46B143";

// --- FuncionesBasicas ------------------------------------------------------------------------------
void Parar(int32_t p_lngMilliseconds);
// The temporary folder, ending in "/".
std::string strGetTempPath();
// Empty when the name is blank; else the name unchanged, as text (there are no short names).
plat::Value strGetShortFileName(const std::string& p_strFileName);
bool booStrVacio(const std::string& p_strString);
// Trimmed, letter case kept, ending in "/" (a final "\" becomes "/"); a blank text gives "".
std::string strAddBS(const std::string& p_strPath);
std::string strAlinNumeroDer(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno = "0");
std::string strAlinNumeroIzq(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno = "0");
std::string strAlinCadenaIzq(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno = " ");
std::string strAlinCadenaCen(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno = " ");
std::string strAlinCadenaDer(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno = " ");
double dblMax(double p_dblNumero1, double p_dblNumero2);
double dblMin(double p_dblNumero1, double p_dblNumero2);
// Halves go up (also for negative numbers); a negative number of decimals rounds to tens,
// hundreds...; an overflow gives an empty value.
plat::Value dblRound(double p_dblNumero, int16_t p_intDecimales = 0);
bool booExisteFile(const std::string& p_strFile);
int16_t INI_intLeerSeccion(const std::string& p_strFichero, const std::string& p_strSeccion,
                           std::vector<std::string>& p_strEntradas);
std::string INI_strLeerString(const std::string& p_strFichero, const std::string& p_strSeccion,
                              const std::string& p_strEntrada, const std::string& p_strDefecto);
int16_t INI_intEscribirString(const std::string& p_strFichero, const std::string& p_strSeccion,
                              const std::string& p_strEntrada, const std::string& p_strValor);
int16_t intTrocear(const std::string& p_strLinea, const std::string& p_strSeparador,
                   std::vector<std::string>& p_strDestino);
std::string strGetWindowsDirectory();  // "": there is no Windows folder
std::string strGetSystemDirectory();   // "": there is no system folder
std::string strOemToAnsi(const std::string& p_strOEM);
std::string strAnsiToOem(const std::string& p_strANSI);
std::string strGetComputerName();
std::string strSustituirString(const std::string& p_strDonde, const std::string& p_strOrigen,
                               const std::string& p_strDestino, bool p_booCaseSensitive = true,
                               int16_t p_intVeces = 1);

// Removes the first item as many times as the collection held items at the start, ignoring
// failures; returns that count (0 when there is no collection).
template <typename T>
int32_t lngClearColeccion(plat::Collection<T>* p_col) {
  if (p_col == nullptr) return 0;
  int32_t n = p_col->Count();
  for (int32_t i = 0; i < n; ++i) {
    try {
      p_col->Remove(1);
    } catch (const std::exception&) {
    }
  }
  return n;
}
// Empties the collection as lngClearColeccion does, then releases it.
template <typename T>
int32_t lngBorrarColeccion(std::unique_ptr<plat::Collection<T>>& p_col) {
  if (!p_col) return 0;
  int32_t n = lngClearColeccion(p_col.get());
  p_col.reset();
  return n;
}

// --- WinApiGetWinHandle ----------------------------------------------------------------------------
int32_t lngIdProcesoVentana(plat::WindowHandle p_hWnd);
// The first top-level window without a parent that belongs to the process; 0 when none (there are
// no windows to find).
int32_t lngGetWinHandle(int32_t p_hInstanceShell);
// Whether the process runs.
bool booIsAppRunning(int32_t p_hInstanceShell);

// --- General ----------------------------------------------------------------------------------------
class General {
 public:
  void Parar(int32_t p_lngMilliseconds) const;
  std::string strGetTempPath() const;
  plat::Value strGetShortFileName(const std::string& p_strFileName) const;
  bool booStrVacio(const std::string& p_strString) const;
  std::string strAddBS(const std::string& p_strPath) const;
  std::string strAlinNumeroDer(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno = "0") const;
  std::string strAlinNumeroIzq(const std::string& p_strNumero, int16_t p_intLong, const std::string& p_strCarRelleno = "0") const;
  std::string strAlinCadenaIzq(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno = " ") const;
  std::string strAlinCadenaCen(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno = " ") const;
  std::string strAlinCadenaDer(const std::string& p_strCadena, int16_t p_longitud, const std::string& p_strCarRelleno = " ") const;
  double dblMax(double p_dblNumero1, double p_dblNumero2) const;
  double dblMin(double p_dblNumero1, double p_dblNumero2) const;
  plat::Value dblRound(double p_dblNumero, int16_t p_intDecimales = 0) const;
  bool booExisteFile(const std::string& p_strFile) const;
  int16_t INI_intLeerSeccion(const std::string& p_strFichero, const std::string& p_strSeccion,
                             std::vector<std::string>& p_strEntradas) const;
  std::string INI_strLeerString(const std::string& p_strFichero, const std::string& p_strSeccion,
                                const std::string& p_strEntrada, const std::string& p_strDefecto) const;
  int16_t INI_intEscribirString(const std::string& p_strFichero, const std::string& p_strSeccion,
                                const std::string& p_strEntrada, const std::string& p_strValor) const;
  int16_t intTrocear(const std::string& p_strLinea, const std::string& p_strSeparador,
                     std::vector<std::string>& p_strDestino) const;
  std::string strGetWindowsDirectory() const;
  std::string strGetSystemDirectory() const;
  int32_t lngBorrarColeccion(std::unique_ptr<plat::Collection<plat::Value>>& p_col) const;
  int32_t lngClearColeccion(plat::Collection<plat::Value>* p_col) const;
  std::string strOemToAnsi(const std::string& p_strOEM) const;
  std::string strAnsiToOem(const std::string& p_strANSI) const;
  std::string strGetComputerName() const;
  bool booIsAppRunning(int32_t p_hInstanceShell) const;
  int32_t lngGetWinHandle(int32_t p_hInstanceShell) const;
  std::string strSustituirString(const std::string& p_strDonde, const std::string& p_strOrigen,
                                 const std::string& p_strDestino, bool p_booCaseSensitive = true,
                                 int16_t p_intVeces = 1) const;
  bool booBetween(int16_t p_intValor, int16_t p_intInicio, int16_t p_intFinal) const;
};

// The library's one global instance of General.
const General& GeneralGlobal();

}  // namespace brindolf
