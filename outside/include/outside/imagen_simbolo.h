// A PDF417 symbol's picture as a one-bit BMP file (two palette entries, black then white; rows from
// the bottom up, each padded to four bytes), drawn either from zint's raster (ZBarcode_Buffer, RGB)
// or straight from the symbol's modules after ZBarcode_Encode. The second needs neither zint's
// 3-bytes-a-pixel bitmap nor the pass over it; it draws on the geometry of zint's raster (pixels a
// module, quiet zones, heights of rows), taken from one raster of a symbol of the same size, and
// gives the same bytes.
#pragma once

#include <optional>
#include <string>

struct zint_symbol;

namespace outside {

// Where zint's raster puts a symbol's modules.
struct TramaSimbolo {
  int ancho = 0, alto = 0;          // the image, in pixels
  int escala = 0;                   // pixels a module is wide (and a unit of row height is high)
  int margen_x = 0, margen_y = 0;   // pixels of quiet zone on each side, and above and below
};

// The BMP of zint's raster of `s` (after ZBarcode_Buffer).
std::string ImagenBMP(const zint_symbol& s);

// The geometry of zint's raster of `s` (after ZBarcode_Buffer), checked: drawing `s`'s modules on it
// gives exactly ImagenBMP(s). None when no geometry does, as with rows of heights that are not
// whole pixels; the raster is then the only way.
std::optional<TramaSimbolo> TramaDe(const zint_symbol& s);

// Whether `s` (after ZBarcode_Encode) fills the geometry `t` exactly: as many modules across and
// rows of the same heights as the symbol it was taken from.
bool EncajaEnTrama(const zint_symbol& s, const TramaSimbolo& t);

// The BMP of `s` (after ZBarcode_Encode) drawn from its modules on the geometry `t` of a symbol of
// the same size (columns, rows, compaction, row height, quiet zones); `s` must fit `t`
// (EncajaEnTrama).
std::string ImagenBMPDeModulos(const zint_symbol& s, const TramaSimbolo& t);

}  // namespace outside
