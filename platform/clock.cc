/*
 * Gives local wall time and the context's clock, plus random doubles either seeded from system
 * time or replayed from a queue.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

#include "platform/context.h"

namespace plat {

DateTime SystemClock::Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0: 104 and 1 become 2004 and February.
  return DateTime{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, TimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec}};
}

Clock& CurrentClock() { return CurrentContext().clock(); }
void SetClock(Clock* clock) { CurrentContext().set_clock(clock); }

ClockSeededRandom::ClockSeededRandom() {
  state_ = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^ 0x9E3779B97F4A7C15ULL;
}

double ClockSeededRandom::Next() {
  // splitmix64: small, fast and good enough for stamps.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The top 53 bits divided by 2^53 give a value from 0 up to but never 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

double ScriptedRandom::Next() {
  if (!values_.empty()) {
    last_ = values_.front();
    values_.pop_front();
  }
  // Once the queue is empty, the last value taken repeats.
  return last_;
}

}  // namespace plat
