// How many data codewords zint's PDF417 encoder (the version this program is built with) makes of
// some data, worked out without encoding it: its choice of text and numeric compaction and the text
// sub-modes it passes through. The barcode split uses it to find where each symbol's data ends
// without asking zint about every length it tries; zint still confirms every split.
#pragma once

#include <string_view>

namespace outside {

// The data codewords of `datos` (mode latches and the text's padding included; neither the length
// codeword, nor structured-append data, nor correction codewords), or -1 where this count does not
// know zint's choice (bytes outside the text set, very short data): the caller then asks zint.
int PalabrasPDF417(std::string_view datos);

}  // namespace outside
