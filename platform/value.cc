/*
 * Converts a value that may hold one of several kinds to text, a number or a truth value, choosing
 * by kind. Empty gives "", zero or false, while Null raises a type mismatch in each conversion.
 * Text becomes a number by a strict decimal reading as Currency, and ToLong sends the kinds it
 * does not handle itself through ToCurrency.
 */
#include "platform/value.h"

#include <charconv>
#include <cmath>

#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/text.h"

namespace plat {
namespace {

// A strict decimal reading of text for the numeric conversions.
Currency TextToCurrency(const std::string& s) {
  // Ruling out blank text here also guarantees that the trimmed text below has a first character
  // to look at.
  if (IsBlank(s)) RaiseTypeMismatch();
  auto c = Currency::Parse(s);
  if (!c) {
    // Distinguish an overflow of well-formed digits from malformed text.
    std::string t = Trim(s);
    bool shaped = !t.empty();
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    // One separator, comma or point, may appear. If Parse refuses a long run of digits, that is an
    // overflow; "1.2.3" stops at its second point and is a mismatch.
    bool sep = false;
    for (; shaped && i < t.size(); ++i) {
      if (IsAsciiDigit(t[i])) continue;
      if ((t[i] == ',' || t[i] == '.') && !sep) { sep = true; continue; }
      shaped = false;
    }
    if (shaped) RaiseOverflow();
    RaiseTypeMismatch();
  }
  return *c;
}

}  // namespace

bool Value::IsNumeric() const {
  switch (kind()) {
    case Kind::Integer: case Kind::Long: case Kind::Double: case Kind::Currency: return true;
    default: return false;
  }
}

std::string Value::ToText() const {
  switch (kind()) {
    case Kind::Empty: return "";
    case Kind::Null: RaiseTypeMismatch();
    case Kind::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Integer: return std::to_string(std::get<int16_t>(v_));
    case Kind::Long: return std::to_string(std::get<int32_t>(v_));
    case Kind::Double: {
      // The shortest text that reads back as the same double, in plain decimal form (never an
      // exponent) and with "." as decimal separator whatever the locale.
      double d = std::get<double>(v_);
      if (!std::isfinite(d)) RaiseOverflow();
      // Fixed form is longest for tiny magnitudes, which need over 300 zeros after the point; 400
      // characters hold any finite double.
      char buf[400];
      auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
      if (r.ec != std::errc()) RaiseOverflow();
      return std::string(buf, r.ptr);
    }
    case Kind::Currency: return std::get<Currency>(v_).ToPlainString();
    case Kind::Text: return std::get<std::string>(v_);
  }
  return "";
}

double Value::ToDouble() const {
  switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::Null: RaiseTypeMismatch();
    // True counts as -1, here as in ToCurrency.
    case Kind::Boolean: return std::get<bool>(v_) ? -1 : 0;
    case Kind::Integer: return std::get<int16_t>(v_);
    case Kind::Long: return std::get<int32_t>(v_);
    case Kind::Double: return std::get<double>(v_);
    case Kind::Currency: return std::get<Currency>(v_).ToDouble();
    // Text goes through Currency even on its way to a double, so the range and precision of
    // Currency bound the result.
    case Kind::Text: return TextToCurrency(std::get<std::string>(v_)).ToDouble();
  }
  return 0;
}

Currency Value::ToCurrency() const {
  switch (kind()) {
    case Kind::Empty: return Currency();
    case Kind::Null: RaiseTypeMismatch();
    case Kind::Boolean: return Currency::FromUnits(std::get<bool>(v_) ? -1 : 0);
    case Kind::Integer: return Currency::FromUnits(std::get<int16_t>(v_));
    case Kind::Long: return Currency::FromUnits(std::get<int32_t>(v_));
    case Kind::Double: return Currency::FromDouble(std::get<double>(v_));
    case Kind::Currency: return std::get<Currency>(v_);
    case Kind::Text: return TextToCurrency(std::get<std::string>(v_));
  }
  return Currency();
}

int32_t Value::ToLong() const {
  switch (kind()) {
    case Kind::Integer: return std::get<int16_t>(v_);
    case Kind::Long: return std::get<int32_t>(v_);
    // Rounded straight from the double, without passing through Currency; an exact half goes to
    // the even neighbour, so 2.5 gives 2.
    case Kind::Double: return RoundToEven<int32_t>(std::get<double>(v_));
    default: return CheckedNarrow<int32_t>(ToCurrency().RoundToEvenUnits());
  }
}

// 40000 passes ToLong and fails only in this second narrowing.
int16_t Value::ToInt() const { return CheckedNarrow<int16_t>(ToLong()); }

bool Value::ToBool() const {
  switch (kind()) {
    case Kind::Empty: return false;
    case Kind::Null: RaiseTypeMismatch();
    case Kind::Boolean: return std::get<bool>(v_);
    case Kind::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      // The two words are tried first because the decimal reading would refuse them; other text is
      // true when its amount is not zero.
      if (EqualsNoCase(t, "True")) return true;
      if (EqualsNoCase(t, "False")) return false;
      return TextToCurrency(t).raw() != 0;
    }
    default: return ToCurrency().raw() != 0;
  }
}

}  // namespace plat
