/*
 * Ties a temporary file to an object's lifetime: the constructor creates it, the destructor
 * deletes it.
 */
#include "outside/nombre_temporal.h"

#include "platform/files.h"
#include "platform/trap.h"

namespace outside {

clsNombreTemporal::clsNombreTemporal() : ruta_(plat::CreateTempFile("valdrun_tmp_", ".tmp")) {}

clsNombreTemporal::~clsNombreTemporal() {
  plat::Quietly([&] { plat::DeleteRegularFile(ruta_); });
}

}  // namespace outside
