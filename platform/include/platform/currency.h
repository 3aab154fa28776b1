// Currency: a fixed-point amount with four decimal places, held as a signed 64-bit count of
// ten-thousandths. Every operation is checked: an overflow raises kErrOverflow, it never wraps.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace plat {

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t ten_thousandths) {
    Currency c;
    c.raw_ = ten_thousandths;
    return c;
  }
  static Currency FromUnits(int64_t units);  // whole units, checked
  // A double rounded to four decimals, an exact half to the even neighbour (checked).
  static Currency FromDouble(double v);
  // Strict, locale-free reading: optional blanks around, an optional sign, digits, and optionally
  // "," or "." followed by up to four digits. Blank text is 0. Anything else, or an overflow,
  // gives nothing.
  static std::optional<Currency> Parse(std::string_view text);

  constexpr int64_t raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }
  bool IsWhole() const { return raw_ % kScale == 0; }
  int64_t WholeUnits() const { return raw_ / kScale; }  // truncated toward zero

  // Sums and differences inline (the rules add and compare amounts of every record); an overflow
  // raises out of line.
  Currency operator+(Currency o) const {
    int64_t r;
    if (__builtin_add_overflow(raw_, o.raw_, &r)) RaiseOverflow();
    return FromRaw(r);
  }
  Currency operator-(Currency o) const {
    int64_t r;
    if (__builtin_sub_overflow(raw_, o.raw_, &r)) RaiseOverflow();
    return FromRaw(r);
  }
  Currency operator-() const;
  Currency operator*(Currency o) const;  // product rounded to four decimals, half to even
  Currency operator*(int64_t n) const;
  Currency operator/(Currency o) const;  // quotient rounded to four decimals, half to even
  // Quotient rounded to four decimals, half to even. A positive divisor that divides the amount
  // exactly needs no rounding: inline, as the rules scale every amount of every record from
  // hundredths.
  Currency operator/(int64_t n) const {
    if (n > 0 && raw_ % n == 0) return FromRaw(raw_ / n);
    return Cociente(n);
  }
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  constexpr auto operator<=>(const Currency&) const = default;

  // Rounded to a number of decimals (0 to 4), an exact half away from zero.
  Currency RoundHalfAwayFromZero(int decimals) const;
  // Rounded to a whole number, an exact half to the even neighbour (checked 64-bit).
  int64_t RoundToEvenUnits() const;

  // Plain text with "." as decimal separator and only the decimals needed: "1234.5", "-0.0001", "7".
  std::string ToPlainString() const;

 private:
  Currency Cociente(int64_t n) const;  // the general quotient of operator/(int64_t)
  int64_t raw_ = 0;
};

}  // namespace plat
