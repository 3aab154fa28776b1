/*
 * Exact money arithmetic on a signed 64-bit count of ten-thousandths. Multiplying or dividing two
 * amounts widens the raw values to 128 bits and rounds once, in DivRoundEven, to the nearest raw
 * step, with exact halves going to the even one. Parse answers unusable text with nullopt, whereas
 * the arithmetic raises a Failure when a result does not fit or a divisor is zero.
 */
#include "platform/currency.h"

#include <cmath>
#include <limits>

#include "platform/failure.h"
#include "platform/text.h"

namespace plat {
namespace {

int64_t CheckedMul(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) RaiseOverflow();
  return r;
}

// The same in 64 bits, for n and d that fit (the usual case: a 128-bit division is a library call
// many times as long). d is not 0, and neither is the lowest 64-bit value, whose sign cannot turn.
int64_t DivRoundEven64(int64_t n, int64_t d) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  int64_t q = n / d;
  const int64_t r = n % d;
  if (r != 0) {
    const int64_t resto = r < 0 ? -r : r;  // below d: twice it compared as resto against d - resto
    const bool up = resto > d - resto || (resto == d - resto && (q % 2 != 0));
    // The sign comes from n because a truncated q may be 0: -3 / 4 gives q 0 and remainder -3, and
    // must become -1.
    if (up) q += (n < 0 ? -1 : 1);
  }
  return q;
}

// n / d rounded to the nearest integer, an exact half to the even neighbour.
int64_t DivRoundEven(__int128 n, __int128 d) {
  if (d == 0) Raise(kErrDivisionByZero, "Division by zero");
  constexpr __int128 kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
  // The lower bounds are strict because the 64-bit path may negate either operand, which the
  // lowest value does not survive.
  if (n > kMin && n <= kMax && d > kMin && d <= kMax)
    return DivRoundEven64(static_cast<int64_t>(n), static_cast<int64_t>(d));
  if (d < 0) {
    n = -n;
    d = -d;
  }
  __int128 q = n / d;
  __int128 r = n % d;
  if (r != 0) {
    __int128 twice = (r < 0 ? -r : r) * 2;
    bool up = twice > d || (twice == d && (q % 2 != 0));
    if (up) q += (n < 0 ? -1 : 1);
  }
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
    RaiseOverflow();
  return static_cast<int64_t>(q);
}

}  // namespace

Currency Currency::FromUnits(int64_t units) { return FromRaw(CheckedMul(units, kScale)); }

Currency Currency::FromDouble(double v) {
  if (!std::isfinite(v)) RaiseOverflow();
  double scaled = std::nearbyint(v * kScale);
  // The literal is 2^63, which a double holds exactly while the largest int64_t does not; hence >=
  // at the top and a plain < at the bottom, where -2^63 itself still fits.
  if (scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18) RaiseOverflow();
  return FromRaw(static_cast<int64_t>(scaled));
}

std::optional<Currency> Currency::Parse(std::string_view t) {
  t = TrimView(t);
  if (t.empty()) return Currency();
  bool negative = false;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
    if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, t[i] - '0', &whole))
      return std::nullopt;
  }
  int64_t frac = 0;
  size_t frac_digits = 0;
  if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
    ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++frac_digits) {
      // A fifth decimal is refused, not rounded, even when it is zero.
      if (frac_digits == 4) return std::nullopt;
      frac = frac * 10 + (t[i] - '0');
    }
    if (frac_digits == 0 && digits == 0) return std::nullopt;
  }
  if (i != t.size() || (digits == 0 && frac_digits == 0)) return std::nullopt;
  // Pads to four decimals: "1234,5" has frac 5, which becomes 5000, and raw is 12340000 + 5000.
  for (size_t k = frac_digits; k < 4; ++k) frac *= 10;
  int64_t raw;
  if (__builtin_mul_overflow(whole, kScale, &raw) || __builtin_add_overflow(raw, frac, &raw))
    return std::nullopt;
  return FromRaw(negative ? -raw : raw);
}

Currency Currency::operator-() const {
  if (raw_ == std::numeric_limits<int64_t>::min()) RaiseOverflow();
  return FromRaw(-raw_);
}
Currency Currency::operator*(Currency o) const {
  return FromRaw(DivRoundEven(static_cast<__int128>(raw_) * o.raw_, kScale));
}
Currency Currency::operator*(int64_t n) const { return FromRaw(CheckedMul(raw_, n)); }
// Scaling the dividend first keeps four decimals in the quotient: -2 / 3 is computed as -200000000
// / 30000, which rounds to -6667.
Currency Currency::operator/(Currency o) const {
  return FromRaw(DivRoundEven(static_cast<__int128>(raw_) * kScale, o.raw_));
}
Currency Currency::Cociente(int64_t n) const {
  // A positive divisor needs no wider room: the quotient of a 64-bit amount always fits.
  if (n > 0) return FromRaw(DivRoundEven64(raw_, n));
  return FromRaw(DivRoundEven(raw_, n));
}

Currency Currency::RoundHalfAwayFromZero(int decimals) const {
  if (decimals >= 4) return *this;
  if (decimals < 0) decimals = 0;
  int64_t unit = 1;
  for (int k = decimals; k < 4; ++k) unit *= 10;
  int64_t q = raw_ / unit, r = raw_ % unit;
  // -150 at two decimals has unit 100, q -1 and r -50, so q becomes -2 and the result -200.
  if ((r < 0 ? -r : r) * 2 >= unit) q += raw_ < 0 ? -1 : 1;
  return FromRaw(CheckedMul(q, unit));
}

int64_t Currency::RoundToEvenUnits() const { return DivRoundEven(raw_, kScale); }

std::string Currency::ToPlainString() const {
  // Widened before the sign turns, since the lowest value has no positive 64-bit counterpart.
  unsigned __int128 mag = raw_ < 0 ? -static_cast<__int128>(raw_) : raw_;
  std::string whole = std::to_string(static_cast<unsigned long long>(mag / kScale));
  int64_t frac = static_cast<int64_t>(mag % kScale);
  std::string out = raw_ < 0 ? "-" + whole : whole;
  if (frac != 0) {
    // Adding kScale keeps the leading zeros: 1 becomes "10001", then "0001".
    std::string f = std::to_string(frac + kScale).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

}  // namespace plat
