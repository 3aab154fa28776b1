// Value: the small variant that collections of property values and items hold.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "platform/currency.h"

namespace plat {

struct EmptyValue {
  bool operator==(const EmptyValue&) const = default;
};
struct NullValue {
  bool operator==(const NullValue&) const = default;
};

class Value {
 public:
  enum class Kind { Empty, Null, Boolean, Integer, Long, Double, Currency, Text };

  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int16_t i) : v_(i) {}
  Value(int32_t l) : v_(l) {}
  Value(double d) : v_(d) {}
  Value(Currency c) : v_(c) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  static Value Null() {
    Value v;
    v.v_ = NullValue{};
    return v;
  }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsEmpty() const { return kind() == Kind::Empty; }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsNumeric() const;  // Integer, Long, Double or Currency

  // Conversions. Text converts strictly and without locale (blanks around allowed; an optional sign,
  // digits, and for fractional targets "," or "." and decimals); Empty converts to 0, "" or False.
  // Anything else raises kErrTypeMismatch; a value out of the target's range raises kErrOverflow.
  std::string ToText() const;        // numbers in plain form with "." as decimal separator
  int32_t ToLong() const;            // fractions rounded half to even
  int16_t ToInt() const;             // fractions rounded half to even
  double ToDouble() const;
  Currency ToCurrency() const;
  bool ToBool() const;               // numbers: non-zero; text: "True"/"False" (any case), or a number

  const std::string* AsText() const { return std::get_if<std::string>(&v_); }
  // The amount or the 32-bit integer the value holds as such, else null (no conversion).
  const Currency* AsCurrency() const { return std::get_if<Currency>(&v_); }
  const int32_t* AsLong() const { return std::get_if<int32_t>(&v_); }
  // Makes the value that text, reusing the storage of a text it holds. A text of the same length
  // (the fields of fixed-width records mostly are) is overwritten in place.
  // A shorter text is written in place too (the split's trimmed fields vary in length).
  void AssignText(std::string_view s) {
    if (std::string* t = std::get_if<std::string>(&v_)) {
      if (s.size() <= t->size()) {
        MoveBytes(t->data(), s.data(), s.size());
        t->resize(s.size());
      } else {
        t->assign(s);
      }
    } else {
      v_ = std::string(s);
    }
  }
  // The same for a value that is Empty (a declarant's value filled from its line): the text is
  // made from the view directly. A text that cannot be made (out of memory) leaves the value
  // Empty: the variant makes the new text before it gives up the old value.
  void AssignTextToEmpty(std::string_view s) {
    if (IsEmpty()) v_.emplace<std::string>(s);
    else AssignText(s);
  }
  // Makes the value that amount: what assigning a Value of it makes it, without the general copy
  // (the rules store every amount of a record back so).
  void AssignCurrency(Currency c) noexcept {
    if (Currency* m = std::get_if<Currency>(&v_)) *m = c;
    else v_.emplace<Currency>(c);
  }
  // Makes the value Empty (what assigning an Empty value makes it, without the general copy).
  void Clear() noexcept { v_.emplace<EmptyValue>(); }
  // Makes the value Null (what assigning Value::Null() makes it, without the general copy).
  void MakeNull() noexcept { v_.emplace<NullValue>(); }
  bool operator==(const Value& o) const = default;

 private:
  // The first and the last word of n bytes (sizeof(W) <= n <= 2 * sizeof(W)), both read before
  // either is written: together they cover the n bytes.
  template <typename W>
  static void MoveEnds(char* d, const char* s, size_t n) {
    W a, b;
    std::memcpy(&a, s, sizeof a);
    std::memcpy(&b, s + n - sizeof b, sizeof b);
    std::memcpy(d, &a, sizeof a);
    std::memcpy(d + n - sizeof b, &b, sizeof b);
  }
  // memmove for the few bytes of a field, without a call: every source byte is read before any
  // is written, so the two may overlap.
  static void MoveBytes(char* d, const char* s, size_t n) {
    if (n > 16) {
      std::memmove(d, s, n);
    } else if (n >= 8) {
      MoveEnds<uint64_t>(d, s, n);
    } else if (n >= 4) {
      MoveEnds<uint32_t>(d, s, n);
    } else if (n > 0) {
      const char a = s[0], b = s[n / 2], c = s[n - 1];
      d[0] = a;
      d[n / 2] = b;
      d[n - 1] = c;
    }
  }
  std::variant<EmptyValue, NullValue, bool, int16_t, int32_t, double, Currency, std::string> v_;
};

}  // namespace plat
