// The program's version numbers (printed in the forms' version label).
#pragma once

namespace valdrun {

constexpr int kVersionMayor = 1;
constexpr int kVersionMenor = 1;
constexpr int kVersionRevision = 0;

}  // namespace valdrun
