// The print service's library (libcups), loaded the first time a document goes to a printer: a run
// that prints into a folder, or prints nothing, never maps it nor the libraries it brings (network,
// cryptography, Kerberos, D-Bus: ~4 MB of resident memory).
#pragma once

#include <cups/cups.h>

namespace outside {

// The library of the cups 2 interface (the one this program is built against).
inline constexpr const char kNombreBibliotecaCups[] = "libcups.so.2";

// The library's functions that the print processor calls.
struct BibliotecaCups {
  decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
  decltype(&cupsFreeDests) FreeDests = nullptr;
  decltype(&cupsLastErrorString) LastErrorString = nullptr;
  decltype(&cupsCreateJob) CreateJob = nullptr;
  decltype(&cupsStartDocument) StartDocument = nullptr;
  decltype(&cupsWriteRequestData) WriteRequestData = nullptr;
  decltype(&cupsFinishDocument) FinishDocument = nullptr;
  decltype(&cupsCancelJob2) CancelJob2 = nullptr;
};

// The loaded library, loaded on the first call (and kept loaded); raises kErrDeviceUnavailable when
// it cannot be loaded or lacks one of the functions.
const BibliotecaCups& Cups();

}  // namespace outside
