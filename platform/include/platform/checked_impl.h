#pragma once
#include <cmath>

namespace plat {

template <typename T>
T RoundToEven(double v) {
  if (!std::isfinite(v)) RaiseOverflow();
  double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    RaiseOverflow();
  return static_cast<T>(r);
}

}  // namespace plat
