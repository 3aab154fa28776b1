// How many data codewords zint's PDF417 encoder (the version this program is built with) makes of
// some data, worked out without encoding it: its choice of text, byte and numeric compaction and
// the text sub-modes it passes through. The barcode split uses it to find where each symbol's data ends
// without asking zint about every length it tries; zint still confirms every split.
// The rules restate the compaction choices of zint (BSD-3-Clause licence, by the zint authors),
// learnt from its source and checked against the installed library.
#pragma once

#include <cstddef>
#include <string_view>

namespace outside {

// The data codewords of `datos` (mode latches and the text's padding included; neither the length
// codeword, nor structured-append data, nor correction codewords); -1 for no data.
int PalabrasPDF417(std::string_view datos);

// PalabrasPDF417 of the starts of one data, asked about many of them near each other (a search for
// the longest start that fits): the part of the count that the starts share is worked out once.
class ContadorPDF417 {
 public:
  explicit ContadorPDF417(std::string_view datos) : datos_(datos) {}
  // PalabrasPDF417(datos.substr(0, n)); -1 past the data's end.
  int Palabras(size_t n);

 private:
  static constexpr size_t kSinCorte = static_cast<size_t>(-1);
  static constexpr size_t kAlcance = 256;  // bytes past the shared part before it is looked for again
  std::string_view datos_;
  size_t corte_ = kSinCorte, fin_corte_ = 0;  // the number the shared part ends before, and its end
  int cabeza_ = 0;                            // the shared part's count
};

}  // namespace outside
