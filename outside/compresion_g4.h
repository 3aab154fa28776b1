// Two-dimensional fax coding (ITU-T T.6, "Group 4") of a black-and-white image: what a PDF reader
// decodes with the CCITTFaxDecode filter and the parameters K -1, no end-of-line codes, no byte
// alignment, an end-of-block code, BlackIs1 false. A barcode image codes into a few hundred bytes,
// and its coding is cheap: rows that repeat the row above cost one bit per colour change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace outside {

// Widest image that CodificarG4 codes: the widest run its code tables spell in one piece.
constexpr int kAnchoMaximoG4 = 1728;

// Codes `alto` rows of `ancho` pixels (1 to kAnchoMaximoG4), top row first. Row y starts at
// `filas + y * paso` (paso may be negative: rows stored bottom-up), one bit a pixel, the first pixel
// in the most significant bit; a bit equal to `bit_negro` is black, the other value white.
std::string CodificarG4(const unsigned char* filas, ptrdiff_t paso, int ancho, int alto, bool bit_negro);

}  // namespace outside
