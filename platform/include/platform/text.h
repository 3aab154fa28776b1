// Locale-free text helpers. Text is single-byte Windows-1252 held byte for byte in std::string;
// nothing here consults the C or C++ locale, and bytes above 127 are letters only where
// Windows-1252 says so.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
namespace text_detail {
constexpr uint64_t kBlanks8 = 0x2020202020202020ULL, kThrees8 = 0x3030303030303030ULL;
// Whether the eight bytes of a word are all digits: a byte is a digit when its high half is 3 and
// adding 6 keeps it so (no carry crosses a byte once every high half is 3).
inline bool Digits8(uint64_t w) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kSix = 0x0606060606060606ULL;
  return (w & kHigh) == kThrees8 && ((w + kSix) & kHigh) == kThrees8;
}
}  // namespace text_detail

// Every character is an ASCII digit (false for the empty text). Inline: it is asked of every
// number field of every record.
inline bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  // Eight at a time.
  auto cifras8 = [&](size_t i) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    return text_detail::Digits8(w);
  };
  if (s.size() < 8) {
    for (char c : s)
      if (!IsAsciiDigit(c)) return false;
    return true;
  }
  // Whole words, then the last eight characters (overlapping the words already seen).
  for (size_t i = 0; i + 8 <= s.size(); i += 8)
    if (!cifras8(i)) return false;
  return cifras8(s.size() - 8);
}

// The number a text of at most `maximo` plain ASCII digits (no sign, no blanks) spells, in `n`;
// false, `n` undefined, for any other text (the empty one too). For widths that cannot overflow:
// `maximo` at most 18. Eight digits at a time: every record reads its number fields so.
inline bool PlainDigits(std::string_view s, size_t maximo, int64_t& n) {
  if (s.empty() || s.size() > maximo) return false;
  n = 0;
  size_t i = 0;
  for (const size_t cabeza = s.size() % 8; i < cabeza; ++i) {
    const unsigned d = static_cast<unsigned char>(s[i]) - unsigned{'0'};
    if (d > 9) return false;
    n = n * 10 + d;
  }
  for (; i < s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    w = le64toh(w);  // the first digit in the lowest byte
    if (!text_detail::Digits8(w)) return false;
    // Pairs, then fours, then the eight digits' value, by multiplying the byte lanes together.
    w -= text_detail::kThrees8;
    w = w * 10 + (w >> 8);
    w = (((w & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
         (((w >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >> 32;
    n = n * 100000000 + static_cast<int64_t>(w);
  }
  return true;
}

// Whether two texts are the same bytes: inline and by words for texts of up to sixteen bytes (the
// identifiers and codes compared for every record), without a library call.
inline bool SameText(std::string_view a, std::string_view b) noexcept {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char *p = a.data(), *q = b.data();
  if (n > 16) return std::memcmp(p, q, n) == 0;
  if (n >= 8) {  // the first and the last eight, overlapping when fewer than sixteen
    uint64_t x, y, u, v;
    std::memcpy(&x, p, 8);
    std::memcpy(&y, q, 8);
    std::memcpy(&u, p + n - 8, 8);
    std::memcpy(&v, q + n - 8, 8);
    return ((x ^ y) | (u ^ v)) == 0;
  }
  if (n >= 4) {
    uint32_t x, y, u, v;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, q, 4);
    std::memcpy(&u, p + n - 4, 4);
    std::memcpy(&v, q + n - 4, 4);
    return ((x ^ y) | (u ^ v)) == 0;
  }
  for (size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// Trimming removes blanks (the space character) only.
std::string Trim(std::string_view s);
// The same as a view into the text, for callers that need no copy.
inline std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// True for the empty text and for a text of blanks only. Inline and eight at a time: it is asked
// of every field of every record.
inline bool IsBlank(std::string_view s) {
  size_t i = 0;
  for (uint64_t w; i + 8 <= s.size(); i += 8) {
    std::memcpy(&w, s.data() + i, 8);
    if (w != text_detail::kBlanks8) return false;
  }
  for (; i < s.size(); ++i)
    if (s[i] != ' ') return false;
  return true;
}

// Whether the field [start, start + width) of a line, which lies inside it and is not empty, is
// all digits (as AllDigits) or all blanks (as IsBlank). Inline and without a walk over its bytes
// for fields of up to sixteen: they are asked of every number field of every record.
namespace text_detail {
// The eight bytes of the line from `start` (or its last eight when the line ends sooner; the line
// holds eight at least) with every byte outside the field set to `fill`. The field may then begin
// less than eight bytes into the line: the word is never read from before the line's start.
inline uint64_t FieldWord(std::string_view line, size_t start, size_t width, uint64_t fill) {
  uint64_t w, mask;
  if (start + 8 <= line.size()) {
    std::memcpy(&w, line.data() + start, 8);
    mask = width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
  } else {
    // Here the field is narrower than eight and lies inside the last eight bytes.
    const size_t base = line.size() - 8;
    std::memcpy(&w, line.data() + base, 8);
    mask = ((uint64_t{1} << (8 * width)) - 1) << (8 * (start - base));
  }
  w = le64toh(w);
  return (w & mask) | (fill & ~mask);
}
}  // namespace text_detail
inline bool FieldAllDigits(std::string_view line, size_t start, size_t width) {
  using namespace text_detail;
  if (line.size() < 8 || width > 16) return AllDigits(line.substr(start, width));
  if (width <= 8) return Digits8(FieldWord(line, start, width, kThrees8));
  return Digits8(FieldWord(line, start, 8, kThrees8)) && Digits8(FieldWord(line, start + width - 8, 8, kThrees8));
}
inline bool FieldAllBlank(std::string_view line, size_t start, size_t width) {
  using namespace text_detail;
  if (line.size() < 8 || width > 16) return IsBlank(line.substr(start, width));
  if (width <= 8) return FieldWord(line, start, width, kBlanks8) == kBlanks8;
  return FieldWord(line, start, 8, kBlanks8) == kBlanks8 && FieldWord(line, start + width - 8, 8, kBlanks8) == kBlanks8;
}

// Windows-1252 upper and lower case (a-z, the accented letters, š œ ž ÿ and their capitals).
extern const std::array<unsigned char, 256> kUpper1252;
extern const std::array<unsigned char, 256> kLower1252;
inline char UpperChar(char c) { return static_cast<char>(kUpper1252[static_cast<unsigned char>(c)]); }
inline char LowerChar(char c) { return static_cast<char>(kLower1252[static_cast<unsigned char>(c)]); }
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Substrings with 1-based positions that never fail: out-of-range parts are simply empty.
std::string Mid(std::string_view s, int64_t start, int64_t length = -1);
std::string Left(std::string_view s, int64_t length);
std::string Right(std::string_view s, int64_t length);
// 1-based position of needle in s from start, 0 when absent.
int64_t InStr(std::string_view s, std::string_view needle, int64_t start = 1);
std::string Replace(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string> Split(std::string_view s, char separator);
std::string Repeat(char c, int64_t count);
// Pads to width: left-aligned (fill after) or right-aligned (fill before); longer text is kept.
std::string PadRight(std::string_view s, size_t width, char fill = ' ');
std::string PadLeft(std::string_view s, size_t width, char fill = ' ');

// Strict whole numbers: blanks around are allowed, then an optional sign and at least one digit.
std::optional<int64_t> ParseInteger(std::string_view s);
std::optional<int32_t> ParseLong(std::string_view s);
std::optional<int16_t> ParseInt(std::string_view s);

// Whole numbers with "." as thousands separator ("1.234.567"); amounts with "," as decimal
// separator and "." as thousands separator ("1.234,50"), whatever the user's settings.
std::string FormatThousands(int64_t v);

// Windows-1252 to UTF-8, for what is shown on a terminal.
std::string ToUtf8(std::string_view s);
// UTF-8 (from a terminal) to Windows-1252; characters with no Windows-1252 form become "?".
std::string FromUtf8(std::string_view s);

}  // namespace plat
