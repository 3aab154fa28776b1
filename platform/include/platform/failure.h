// Run-time failures of the program: an exception that carries a failure number and a description,
// like the run-time errors that the procedures trap and report.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace plat {

// Failure numbers used across the program.
enum FailureNumber : int32_t {
  kErrInvalidCall = 5,        // invalid procedure call or argument (also: missing collection key)
  kErrOverflow = 6,           // a value does not fit its type
  kErrSubscript = 9,          // position out of range
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,      // a value that does not convert
  kErrFileNotFound = 53,
  kErrDiskFull = 61,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrDeviceUnavailable = 68,
  kErrIo = 57,
  kErrDuplicateKey = 457,     // a collection key that is already present
  kErrApplication = 1000,     // failures of our own components (bad definition, unknown property, ...)
};

class Failure : public std::runtime_error {
 public:
  Failure(int32_t number, const std::string& description, int system_error = 0)
      : std::runtime_error(description), number_(number), system_error_(system_error) {}
  int32_t number() const { return number_; }
  std::string description() const { return what(); }
  // The system's error number (errno) behind a failed file operation; 0 for other failures.
  int system_error() const { return system_error_; }

 private:
  int32_t number_;
  int system_error_;
};

[[noreturn]] void Raise(int32_t number, const std::string& description);
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseTypeMismatch();

// Number and description of any caught exception (a Failure keeps its own; anything else is
// kErrApplication with what() as description).
int32_t FailureNumberOf(const std::exception& e);

}  // namespace plat
