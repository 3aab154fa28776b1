#include "platform/text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "platform/codepage.h"

namespace plat {
namespace {

TEST(Text, TrimsBlanksOnly) {
  EXPECT_EQ(Trim("  a b \t "), "a b \t");
  EXPECT_EQ(LTrim("  x "), "x ");
  EXPECT_EQ(RTrim("  x "), "  x");
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank(" \t"));
  EXPECT_TRUE(IsBlank(""));
  // Every place of texts around the eight-blank steps.
  for (size_t largo : {7, 8, 9, 16, 17}) {
    EXPECT_TRUE(IsBlank(std::string(largo, ' ')));
    for (size_t sitio = 0; sitio < largo; ++sitio) {
      std::string t(largo, ' ');
      t[sitio] = '\0';
      EXPECT_FALSE(IsBlank(t)) << largo << " " << sitio;
    }
  }
}

// Every byte value in every place of texts of the lengths around the eight-byte steps.
TEST(Text, AllDigitsTellsEveryByteThatIsNoDigit) {
  EXPECT_FALSE(AllDigits(""));
  for (size_t largo : {1, 7, 8, 9, 16, 17, 23}) {
    const std::string cifras(largo, '7');
    EXPECT_TRUE(AllDigits(cifras));
    for (size_t sitio = 0; sitio < largo; ++sitio) {
      for (int b = 0; b < 256; ++b) {
        std::string t = cifras;
        t[sitio] = static_cast<char>(b);
        EXPECT_EQ(AllDigits(t), b >= '0' && b <= '9') << largo << " " << sitio << " " << b;
      }
    }
  }
}

// The number of plain digits of every length up to the widest asked for, each digit in each place;
// any other byte anywhere, a text longer than asked, or the empty text is no number.
TEST(Text, PlainDigitsReadsEveryDigitInEveryPlace) {
  int64_t n = -1;
  EXPECT_FALSE(PlainDigits("", 18, n));
  EXPECT_FALSE(PlainDigits("123", 2, n));
  EXPECT_TRUE(PlainDigits("999999999999999999", 18, n));
  EXPECT_EQ(n, 999999999999999999);
  for (size_t largo = 1; largo <= 18; ++largo) {
    for (size_t sitio = 0; sitio < largo; ++sitio) {
      for (int b = 0; b < 256; ++b) {
        std::string t;
        for (size_t i = 0; i < largo; ++i) t += static_cast<char>('0' + (i * 7 + largo) % 10);
        t[sitio] = static_cast<char>(b);
        const bool cifra = b >= '0' && b <= '9';
        ASSERT_EQ(PlainDigits(t, 18, n), cifra) << t;
        if (cifra) {
          int64_t esperado = 0;
          for (char c : t) esperado = esperado * 10 + (c - '0');
          ASSERT_EQ(n, esperado) << t;
        }
      }
    }
  }
}

// Texts of every length up to forty are the same only when every byte is: a difference at any
// place (also in the bytes two overlapping words share) or in the length tells them apart.
TEST(Text, SameTextComparesEveryByteAndTheLength) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (size_t i = 0; i < n; ++i) a.push_back(static_cast<char>('0' + i % 43));
    const std::string b = a;  // another copy, not the same storage
    EXPECT_TRUE(SameText(a, b)) << n;
    EXPECT_FALSE(SameText(a, b + "x")) << n;
    EXPECT_FALSE(SameText(a + "x", b)) << n;
    for (size_t i = 0; i < n; ++i) {
      std::string c = b;
      c[i] = static_cast<char>(c[i] ^ 0x80);
      EXPECT_FALSE(SameText(a, c)) << n << " " << i;
      EXPECT_FALSE(SameText(c, a)) << n << " " << i;
    }
  }
}

TEST(Text, UpperCaseFollowsWindows1252) {
  EXPECT_EQ(UCase("abc\xE1\xF1\xFF\x9A\xF7\xDF"), "ABC\xC1\xD1\x9F\x8A\xF7\xDF");
  EXPECT_EQ(LCase("\xC1\xD1Z"), "\xE1\xF1z");
  EXPECT_TRUE(EqualsNoCase("pe\xF1" "a", "PE\xD1" "A"));
  // A text in capitals stays as it is: texts put in capitals are equal without regard to letter
  // case exactly when they are equal.
  for (int c = 0; c < 256; ++c) {
    const char mayuscula = UpperChar(static_cast<char>(c));
    EXPECT_EQ(UpperChar(mayuscula), mayuscula) << c;
  }
}

TEST(Text, SubstringsNeverFail) {
  EXPECT_EQ(Mid("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(Mid("ABC", 5), "");
  EXPECT_EQ(Mid("ABC", 0, 2), "AB");
  EXPECT_EQ(Left("ABC", 10), "ABC");
  EXPECT_EQ(Right("ABC", 2), "BC");
  EXPECT_EQ(InStr("ABCABC", "C", 4), 6);
  EXPECT_EQ(InStr("ABC", "X"), 0);
}

TEST(Text, ParsesWholeNumbersStrictly) {
  struct Caso { const char* t; std::optional<int64_t> v; };
  for (const Caso& c : {Caso{"12", 12}, Caso{" -3 ", -3}, Caso{"+0", 0}, Caso{"", std::nullopt},
                        Caso{"1.0", std::nullopt}, Caso{"1e2", std::nullopt}, Caso{"0x1", std::nullopt},
                        Caso{"9223372036854775807", INT64_MAX}, Caso{"-9223372036854775808", INT64_MIN},
                        Caso{"9223372036854775808", std::nullopt}, Caso{"   ", std::nullopt},
                        Caso{"  007  ", 7}, Caso{"- 1", std::nullopt}, Caso{"+", std::nullopt},
                        Caso{"1 2", std::nullopt}, Caso{"\t1", std::nullopt}, Caso{"000123", 123}, Caso{"7", 7},
                        Caso{"999999999999999999", 999999999999999999},
                        Caso{"0999999999999999999", 999999999999999999}}) {
    EXPECT_EQ(ParseInteger(c.t), c.v) << c.t;
  }
  EXPECT_EQ(ParseLong("2147483648"), std::nullopt);
  EXPECT_EQ(ParseInt("-32768"), int16_t{-32768});
  EXPECT_EQ(ParseInt("32768"), std::nullopt);
}

TEST(Text, FormatsThousandsAndUtf8) {
  EXPECT_EQ(FormatThousands(1234567), "1.234.567");
  EXPECT_EQ(FormatThousands(-1000), "-1.000");
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(ToUtf8("\xBF" "Est\xE1 \x80"), "\xC2\xBF" "Est\xC3\xA1 \xE2\x82\xAC");
  EXPECT_EQ(FromUtf8("\xC2\xBF" "Est\xC3\xA1 \xE2\x82\xAC \xE2\x98\x83"), "\xBF" "Est\xE1 \x80 ?");
}

TEST(CodePage, Cp850AndWindows1252RoundTrip) {
  // Letters of the return's names: n-tilde, c-cedilla, accented vowels, u-diaeresis.
  const std::string ansi = "\xD1\xF1\xC7\xE7\xC1\xE1\xC9\xE9\xCD\xED\xD3\xF3\xDA\xFA\xDC\xFC\xAA\xBA";
  const std::string oem = AnsiToOem(ansi);
  EXPECT_EQ(oem, "\xA5\xA4\x80\x87\xB5\xA0\x90\x82\xD6\xA1\xE0\xA2\xE9\xA3\x9A\x81\xA6\xA7");
  EXPECT_EQ(OemToAnsi(oem), ansi);
  for (int c = 0; c < 128; ++c) EXPECT_EQ(kOemToAnsi[c], c);
  // Box drawing has no Windows-1252 form: it becomes a plain character, never a letter.
  EXPECT_EQ(OemToAnsi("\xC4\xB3"), "-\xA6");
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

// A line of runs of digits, blanks and other bytes (every byte value among them).
std::string LineaDeTramos(size_t largo, unsigned semilla) {
  std::string l;
  unsigned x = semilla;
  while (l.size() < largo) {
    x = x * 1103515245u + 12345u;
    const size_t tramo = 1 + (x >> 16) % 24;
    const unsigned clase = (x >> 8) % 3;
    for (size_t i = 0; i < tramo && l.size() < largo; ++i)
      l += clase == 0 ? static_cast<char>('0' + l.size() % 10)
           : clase == 1 ? ' '
                        : static_cast<char>((l.size() * 37 + semilla) % 256);
  }
  return l;
}

// A page of memory between two that cannot be read: a line laid at either end of it shows any read
// of a byte before or after the line (the check crashes instead of answering).
class PaginaVallada {
 public:
  PaginaVallada() : tamano_(static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    void* p = ::mmap(nullptr, 3 * tamano_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<char*>(p);
    if (::mprotect(base_, tamano_, PROT_NONE) != 0 || ::mprotect(base_ + 2 * tamano_, tamano_, PROT_NONE) != 0)
      throw std::runtime_error("mprotect failed");
  }
  ~PaginaVallada() { ::munmap(base_, 3 * tamano_); }
  PaginaVallada(const PaginaVallada&) = delete;
  PaginaVallada& operator=(const PaginaVallada&) = delete;
  // The text copied to the start (al_final false) or the end of the readable page.
  std::string_view Poner(std::string_view texto, bool al_final) {
    char* d = base_ + tamano_ + (al_final ? tamano_ - texto.size() : 0);
    std::memcpy(d, texto.data(), texto.size());
    return {d, texto.size()};
  }

 private:
  size_t tamano_;
  char* base_;
};

// Every field of every width at every place of lines shorter and longer than a word answers as
// the checks of its bytes do (the field's neighbours never count), and no byte outside the line
// is read, wherever the line lies in memory.
TEST(Text, FieldChecksAnswerAsTheChecksOfTheFieldsBytes) {
  PaginaVallada pagina;
  unsigned semilla = 1;
  for (size_t largo : {1, 5, 7, 8, 9, 15, 16, 17, 24, 40, 250}) {
    for (int variante = 0; variante < 40; ++variante, ++semilla) {
      const std::string texto = LineaDeTramos(largo, semilla);
      for (const bool al_final : {false, true}) {
        const std::string_view linea = pagina.Poner(texto, al_final);
        for (size_t inicio = 0; inicio < largo; ++inicio) {
          for (size_t ancho = 1; inicio + ancho <= largo && ancho <= 20; ++ancho) {
            const std::string_view campo = linea.substr(inicio, ancho);
            ASSERT_EQ(FieldAllDigits(linea, inicio, ancho), AllDigits(campo)) << largo << " " << inicio << " " << ancho;
            ASSERT_EQ(FieldAllBlank(linea, inicio, ancho), IsBlank(campo)) << largo << " " << inicio << " " << ancho;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace plat
