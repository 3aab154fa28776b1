// Memory that runs short, for the ways out of code that allocates: a test program that calls these
// has its operator new replaced by one that fails the n-th allocation asked on the calling thread.
#pragma once

namespace prueba {

// From now on, the n-th allocation made on this thread throws std::bad_alloc (0: none fails).
void FallarAsignacion(long n);
// Whether the allocation set to fail has been asked for (and has failed) since it was set.
bool AsignacionFallada();

}  // namespace prueba
