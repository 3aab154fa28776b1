/*
 * Builds stamps from the clock and a random generator. The date parts and the random tail share
 * one digit-or-letter mapping, and every draw goes through Sorteo, so the order of the calls
 * decides which draw shapes which character.
 */
#include "referencia.h"

#include "driver/principal.h"
#include "platform/trap.h"

clsReferencia::clsReferencia() : generador_(std::make_unique<plat::ClockSeededRandom>()) { strPrefijo("KVR "); }

clsReferencia::clsReferencia(plat::Clock& reloj, std::unique_ptr<plat::Random> generador)
    : reloj_(&reloj), generador_(std::move(generador)) {
  strPrefijo("KVR ");
}

void clsReferencia::strPrefijo(const std::string& p_strPrefijo) {
  if (!p_strPrefijo.empty()) prefijo_ = strAjustarLongitud(p_strPrefijo, 4);
}

void clsReferencia::intLongitud(int16_t p_intLongitud) {
  // Prefix and date characters already take 10 places, so a length of 10 or less is ignored.
  if (p_intLongitud > 10) longitud_ = p_intLongitud;
}

int32_t clsReferencia::Sorteo(int32_t escala) {
  double r = generador_->Next();
  // Written as a negation so that a NaN is caught too.
  if (!(r >= 0) || r >= 1) r = 0;  // a generator out of its range counts as 0
  return static_cast<int32_t>(r * escala);
}

char clsReferencia::strCaracterDeValor(int32_t n) {
  if (n < 0) n = -n;
  const int32_t k = Sorteo(10);
  // An odd draw gives a letter from A to V: 2003 % 22 is 1, so 'B'. An even one gives a digit:
  // month 12 gives 57 - 2, '7'.
  if (k % 2 == 1) return static_cast<char>(65 + n % 22);
  return static_cast<char>(57 - n % 10);
}

char clsReferencia::strCaracterAleatorio() {
  const int32_t a = Sorteo(1000);
  const int32_t b = Sorteo(100) % 10;
  if (b <= 6) return strCaracterDeValor(a);
  return static_cast<char>(48 + a % 10);
}

std::string clsReferencia::strValor() {
  std::string sello;
  plat::Quietly([&] {
    const plat::DateTime ahora = (reloj_ ? *reloj_ : plat::CurrentClock()).Now();
    // Drawn from year to second in separate statements, which fixes the draw order apart from the
    // order in the stamp.
    const char anio = strCaracterDeValor(ahora.date.year);
    const char mes = strCaracterDeValor(ahora.date.month);
    const char dia = strCaracterDeValor(ahora.date.day);
    const char hora = strCaracterDeValor(ahora.time.hour);
    const char minuto = strCaracterDeValor(ahora.time.minute);
    const char segundo = strCaracterDeValor(ahora.time.second);
    sello = prefijo_;
    sello += {segundo, hora, dia, mes, minuto, anio};
    const int16_t longitud = longitud_;
    for (int32_t i = 11; i <= longitud; ++i) sello.push_back(strCaracterAleatorio());
  });
  return sello;
}
