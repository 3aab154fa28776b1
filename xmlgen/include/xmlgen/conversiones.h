// FuncConversionYColecciones: value conversions between texts, as files and forms carry them, and
// in-memory numbers, currency amounts, dates and times. Amount texts use "," as decimal separator and
// "." as thousands separator whatever the user's regional settings. Procedures that trap their own
// failures report them in a message box through the user port and go on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/currency.h"

namespace FuncConversionYColecciones {

// Amount to display text: thousands separators when p_booSeparadores, p_intDecimales (0..4) decimals,
// "" for a zero amount unless p_booMostrarCero. 1234.5 with separators and 2 decimals: "1.234,50".
std::string strMemPanCurrency(plat::Currency p_curValor, bool p_booSeparadores, int16_t p_intDecimales,
                              bool p_booMostrarCero);
// Digits grouped by three ("1234567" gives "1.234.567"); a leading "-" moves behind the digits.
std::string strPonerSeparadoresMiles(const std::string& p_strTexto);
// Splits a number text into sign ("" or "-"), integer digits and decimal digits ("0" when empty);
// only digits count, the first p_strSeparador switches to the decimals, which are cut (not rounded)
// to p_intDecimales digits when that is above 0.
void SepararNumeroEnPartes(const std::string& p_strTexto, const std::string& p_strSeparador, std::string& p_strSigno,
                           std::string& p_strEntero, std::string& p_strDecimales, int16_t p_intDecimales);
// Rounds to p_intDecimales (0..4) decimals, an exact half away from zero.
plat::Currency curRedondear(plat::Currency p_curValor, int16_t p_intDecimales);
// Composes an amount from sign, integer digits and decimal digits.
plat::Currency curFormarCurrency(const std::string& p_strSigno, const std::string& p_strEntero,
                                 const std::string& p_strDecimales);
std::string strSeparadorDecimal();  // always ","
std::string strSeparadorMiles();    // "." (the decimal separator is never ".")

// The number at the start of a text (blanks, tabs and line feeds ignored; sign, decimals with ".",
// exponent E or D, &H hexadecimal, &O octal), rounded half to even to a 32-bit integer; 0 when the
// text holds no number or (after a message box) when it does not fit.
int32_t lngPanMemLong(const std::string& p_strTexto);
// True when the text, trimmed and in capitals, is "S".
bool booPanMemBoolean(const std::string& p_strTexto);

// Trimmed text; with a length above 0: a date ("FECHA") or time ("HORA") formatted, or the text cut
// to that length.
std::string strMemPanString(const std::string& p_strTexto, int32_t p_lngLongitud, const std::string& p_strTipo);
// A whole number as text: "" for 0 unless shown; with p_booRellenar and a length, its digits cut or
// zero-filled to the length; then grouped by three when p_booSeparadores.
std::string strLngPanLong(int32_t p_lngNumero, int32_t p_lngLongitud, bool p_booMostrarCero, bool p_booSeparadores,
                          bool p_booRellenar);

std::string strFormatearFecha(const std::string& p_strFecha);  // "DD-MM-YYYY" or ""
void DescomponerFecha(const std::string& p_strFecha, int32_t& p_lngDia, int32_t& p_lngMes, int32_t& p_lngAnio);
std::string strFormatoFecha(const std::string& p_strTexto);    // "DD-MM-YYYY" or ""
void DescomponerHora(const std::string& p_strHora, int32_t& p_lngHoras, int32_t& p_lngMinutos, int32_t& p_lngSegundos);
std::string strFormatearHora(const std::string& p_strHora);    // "HH:MM:SS" or ""

}  // namespace FuncConversionYColecciones
