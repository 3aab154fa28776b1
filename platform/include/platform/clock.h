// Clock and pseudo-random generator seams: the real ones and fixed ones for tests.
#pragma once

#include <cstdint>
#include <deque>

namespace plat {

struct Date {
  int year = 0, month = 0, day = 0;
  bool operator==(const Date&) const = default;
};
struct TimeOfDay {
  int hour = 0, minute = 0, second = 0;
  bool operator==(const TimeOfDay&) const = default;
};
struct DateTime {
  Date date;
  TimeOfDay time;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date and the time of day, read together (one reading of the local clock).
  virtual DateTime Now() = 0;
  Date Today() { return Now().date; }
  TimeOfDay Time() { return Now().time; }
};

class SystemClock : public Clock {
 public:
  DateTime Now() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime t) : t_(t) {}
  DateTime Now() override { return t_; }
  void Set(DateTime t) { t_ = t; }

 private:
  DateTime t_;
};

// The clock the program reads; the system clock unless a test installed another.
Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr restores the system clock

// Uniform pseudo-random numbers r, 0 <= r < 1.
class Random {
 public:
  virtual ~Random() = default;
  virtual double Next() = 0;
};

// Seeded from the system clock when created.
class ClockSeededRandom : public Random {
 public:
  ClockSeededRandom();
  double Next() override;

 private:
  uint64_t state_;
};

// Gives the queued numbers in order, then repeats the last one (0 when none was queued).
class ScriptedRandom : public Random {
 public:
  explicit ScriptedRandom(std::deque<double> values) : values_(std::move(values)) {}
  double Next() override;

 private:
  std::deque<double> values_;
  double last_ = 0;
};

}  // namespace plat
