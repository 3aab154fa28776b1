// Checked 16- and 32-bit arithmetic: where the program relies on an overflow raising a failure
// (a 16-bit Integer or 32-bit Long that does not hold its result), these raise kErrOverflow.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/failure.h"

namespace plat {

template <typename T>
T CheckedNarrow(int64_t v) {
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) RaiseOverflow();
  return static_cast<T>(v);
}

inline int16_t AddI16(int16_t a, int16_t b) { return CheckedNarrow<int16_t>(int64_t{a} + b); }
inline int16_t SubI16(int16_t a, int16_t b) { return CheckedNarrow<int16_t>(int64_t{a} - b); }
inline int32_t AddI32(int32_t a, int32_t b) { return CheckedNarrow<int32_t>(int64_t{a} + b); }

// Rounds a double to a whole number, an exact half to the even neighbour, and narrows it checked.
template <typename T>
T RoundToEven(double v);

}  // namespace plat

#include "platform/checked_impl.h"
