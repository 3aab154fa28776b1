// The program's version numbers (printed in the forms' version label), the fiscal year of the
// returns it files, and the version of the printed form.
#pragma once

#include <cstdint>

namespace valdrun {

constexpr int kVersionMayor = 1;
constexpr int kVersionMenor = 1;
constexpr int kVersionRevision = 0;

// The fiscal year of the returns: checked against every record's year, blanked from the accrual
// year of the perceptor lines that equal it, and the tail of the volume names ("RC2003").
constexpr int32_t kEjercicio = 2003;

// The version of the printed form, the suffix of the forms' version label ("V1.1 2-2002").
constexpr const char* kVersionFormulario = "2002";

}  // namespace valdrun
