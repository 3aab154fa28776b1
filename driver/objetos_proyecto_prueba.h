// For the driver's tests: the objects store loaded from the project's own definition files
// (VALDRUN_SOURCE_DIR/_PRN), as the program loads it from its folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "outside/gestor_objetos.h"
#include "outside/interfaz_almacenamiento.h"

inline void CargarObjetosProyecto(outside::clsGestorObjetos& p_Objetos) {
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr);
  outside::clsInterfazAlmacenamiento almacen;
  almacen.strFicheroObjetos(std::string(fuente) + "/_PRN/OBJ_OBJ.TXT");
  almacen.strFicheroPropiedades(std::string(fuente) + "/_PRN/OBJ_PRO.TXT");
  ASSERT_TRUE(p_Objetos.booCargarDefiniciones(almacen));
}
