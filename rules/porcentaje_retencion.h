// The computed retention of a perceptor's amounts: a percentage of a base, both fixed-point
// amounts, rounded to four decimals with an exact half going to the even neighbour.
#pragma once

#include <cstdint>

#include "platform/currency.h"
#include "platform/failure.h"

namespace reglas {

// percentage / 100 * base through a 128-bit product: any two amounts; a result beyond the
// amounts' range raises an overflow.
inline plat::Currency PorcentajeDeGeneral(plat::Currency porcentaje, plat::Currency base) {
  const __int128 producto = static_cast<__int128>(porcentaje.raw()) * base.raw();  // ten-thousandths squared
  const __int128 divisor = static_cast<__int128>(plat::Currency::kScale) * 100;
  __int128 cociente = producto / divisor;
  __int128 resto = producto % divisor;
  if (resto < 0) resto = -resto;
  if (resto * 2 > divisor || (resto * 2 == divisor && (cociente % 2) != 0)) cociente += producto < 0 ? -1 : 1;
  if (cociente > INT64_MAX || cociente < INT64_MIN) plat::RaiseOverflow();
  return plat::Currency::FromRaw(static_cast<int64_t>(cociente));
}

// The same result. A product that fits in 64 bits (every amount a record can hold) is divided
// there, by the amounts' own quotient rounded half to even, without the 128-bit library division.
inline plat::Currency PorcentajeDe(plat::Currency porcentaje, plat::Currency base) {
  if (int64_t p; !__builtin_mul_overflow(porcentaje.raw(), base.raw(), &p))
    return plat::Currency::FromRaw(p) / (plat::Currency::kScale * 100);
  return PorcentajeDeGeneral(porcentaje, base);
}

}  // namespace reglas
