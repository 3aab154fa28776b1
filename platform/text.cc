/*
 * Text helpers for strings held as one Windows-1252 byte per character, with conversion to and
 * from UTF-8 at the edges. Case changes rest on two 256-entry tables computed at compile time from
 * UpperOf and LowerOf. The substring functions count positions from 1 and bring out-of-range
 * arguments into range or give an empty result instead of throwing. Number parsing goes through
 * ParseInteger, whose narrower variants only add a range check, and text that is no number gives
 * an empty optional.
 */
#include "platform/text.h"

#include <array>
#include <limits>

namespace plat {
namespace {

// Windows-1252 code points for 0x80..0x9F (0 where the code page has no character).
constexpr std::array<uint16_t, 32> kHigh1252 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// A byte without a character keeps its own value, so 0x81 gives U+0081 and the table's 0 never
// gets out as a code point.
uint32_t CodePoint1252(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHigh1252[c - 0x80] ? kHigh1252[c - 0x80] : c;
  return c;
}

}  // namespace

// Only the blank 0x20 is cut; tabs and line ends stay. RTrim does the same at the other end.
std::string LTrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }


namespace {

constexpr char UpperOf(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  // Accented small letters lie 32 above their capitals, so 0xF1 gives 0xD1. 0xF7 is the division
  // sign, not a letter; 0xDF, the sharp s, falls below the range and stays.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
  switch (c) {
    case 0x9A: return static_cast<char>(0x8A);  // š
    case 0x9C: return static_cast<char>(0x8C);  // œ
    case 0x9E: return static_cast<char>(0x8E);  // ž
    // Outside the range above because subtracting 32 would give 0xDF, another letter.
    case 0xFF: return static_cast<char>(0x9F);  // ÿ
    default: return ch;
  }
}

constexpr char LowerOf(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  // 0xD7 is the multiplication sign, the gap that matches 0xF7 in UpperOf.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
  switch (c) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return ch;
  }
}


template <char (*F)(char)>
constexpr std::array<unsigned char, 256> MakeCaseTable() {
  std::array<unsigned char, 256> t{};
  // The index is an int because an unsigned char would wrap at 255 and never end the loop.
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(F(static_cast<char>(i)));
  return t;
}

}  // namespace

// Constant initialisation fills both tables before any dynamic initialiser runs, so static objects
// elsewhere can change case while they are built.
constinit const std::array<unsigned char, 256> kUpper1252 = MakeCaseTable<UpperOf>();
constinit const std::array<unsigned char, 256> kLower1252 = MakeCaseTable<LowerOf>();

std::string UCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Comparing sizes first is sound because a case change never alters the length.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

// Mid("abcdef", 3, 2) gives "cd", and a negative length means up to the end. A start below 1
// counts as 1 without shortening the length.
std::string Mid(std::string_view s, int64_t start, int64_t length) {
  if (start < 1) start = 1;
  // Without this, a start far past the end would make substr throw.
  if (static_cast<uint64_t>(start) > s.size()) return "";
  size_t from = static_cast<size_t>(start - 1);
  size_t n = length < 0 ? std::string_view::npos : static_cast<size_t>(length);
  return std::string(s.substr(from, n));
}

std::string Left(std::string_view s, int64_t length) {
  if (length <= 0) return "";
  return std::string(s.substr(0, static_cast<size_t>(length)));
}

std::string Right(std::string_view s, int64_t length) {
  if (length <= 0) return "";
  // Also keeps the subtraction below from wrapping when more is asked for than there is.
  if (static_cast<uint64_t>(length) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(length)));
}

// Gives a position from 1, or 0 when not found: InStr("banana", "an", 3) is 4. The start may be
// one past the end, where only an empty needle is found.
int64_t InStr(std::string_view s, std::string_view needle, int64_t start) {
  if (start < 1) start = 1;
  if (static_cast<uint64_t>(start - 1) > s.size()) return 0;
  size_t p = s.find(needle, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<int64_t>(p) + 1;
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at the same place forever.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t i = 0;
  while (true) {
    size_t p = s.find(from, i);
    if (p == std::string_view::npos) break;
    out.append(s.substr(i, p - i));
    out.append(to);
    // The search resumes after the match and never looks into inserted text: "aaa" with "aa"
    // replaced by "a" gives "aa".
    i = p + from.size();
  }
  out.append(s.substr(i));
  return out;
}

// One part more than there are separators: "a;;b" at ';' gives "a", "" and "b", and an empty
// string gives one empty part.
std::vector<std::string> Split(std::string_view s, char separator) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (true) {
    size_t p = s.find(separator, i);
    if (p == std::string_view::npos) {
      parts.emplace_back(s.substr(i));
      return parts;
    }
    parts.emplace_back(s.substr(i, p - i));
    i = p + 1;
  }
}

std::string Repeat(char c, int64_t count) { return count > 0 ? std::string(static_cast<size_t>(count), c) : ""; }

// The width is a minimum: longer text is returned uncut, here and in PadLeft.
std::string PadRight(std::string_view s, size_t width, char fill) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), fill);
  return out;
}

std::string PadLeft(std::string_view s, size_t width, char fill) {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), fill) + std::string(s);
}

std::optional<int64_t> ParseInteger(std::string_view s) {
  // Plain digits, as the number fields of a data file mostly are: below 19 digits no overflow.
  if (s.size() <= 18 && AllDigits(s)) {
    int64_t v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
  }
  // The blanks around are passed over in place: no trimmed copy for every number read.
  const std::string_view t = TrimView(s);
  if (t.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  // A sign alone is no number.
  if (i == t.size()) return std::nullopt;
  // Accumulate negatively so that the most negative value reads too.
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (!IsAsciiDigit(t[i])) return std::nullopt;
    // Any character but a digit refuses the whole text, so "12x" and "1 2" give nothing, and so
    // does a value too large for 64 bits.
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, t[i] - '0', &v)) return std::nullopt;
  }
  if (!negative) {
    // The lowest value has no positive counterpart: "9223372036854775808" is refused here, though
    // it reads with a minus before it.
    if (v == std::numeric_limits<int64_t>::min()) return std::nullopt;
    v = -v;
  }
  return v;
}

// A value outside 32 bits gives nothing instead of wrapping: "2147483648" is refused.
std::optional<int32_t> ParseLong(std::string_view s) {
  auto v = ParseInteger(s);
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<int16_t> ParseInt(std::string_view s) {
  auto v = ParseInteger(s);
  if (!v || *v < std::numeric_limits<int16_t>::min() || *v > std::numeric_limits<int16_t>::max())
    return std::nullopt;
  return static_cast<int16_t>(*v);
}

std::string FormatThousands(int64_t v) {
  // Negating as unsigned is defined even for the lowest value, where a signed negation would
  // overflow.
  unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string digits = std::to_string(mag);
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[static_cast<size_t>(i)]);
    int left = n - 1 - i;
    // A point goes wherever a multiple of three digits remains: 1234567 gives "1.234.567". The
    // sign is added afterwards, so it never counts as a digit.
    if (left > 0 && left % 3 == 0) out.push_back('.');
  }
  return v < 0 ? "-" + out : out;
}

// Three bytes suffice, as no code point in the table passes 0xFFFF: 0xF1 becomes C3 B1, and 0x80
// (U+20AC) becomes E2 82 AC.
std::string ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    uint32_t cp = CodePoint1252(static_cast<unsigned char>(ch));
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Whatever cannot be decoded, or has no place in Windows-1252, becomes '?', so the result can lose
// characters but the call does not fail.
std::string FromUtf8(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out.push_back('?'); ++i; continue; }
    // A sequence cut off by the end of the text gives a single '?' for all that remains.
    if (i + len > s.size()) { out.push_back('?'); break; }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // After a broken sequence only its first byte is passed over, so C3 41 gives "?A" and the
    // letter survives.
    i += ok ? len : 1;
    if (!ok) { out.push_back('?'); continue; }
    // These code points equal their Windows-1252 bytes. From 0x80 to 0x9F the two differ, so the
    // table is searched backwards: U+20AC is found at index 0 and gives 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out.push_back(static_cast<char>(cp)); continue; }
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh1252[static_cast<size_t>(k)] == cp && cp != 0) mapped = static_cast<char>(0x80 + k);
    out.push_back(mapped);
  }
  return out;
}

}  // namespace plat
