/*
 * Loads a delimited text file into a keyed list of descriptions and answers them by position.
 * booCargar_FicDescripciones reads the non-blank lines, has booTrocearLinea cut them into fields,
 * and stores the description field under the key field. The separator, the field count and both
 * positions must be set before loading.
 */
#include "driver/lst_descrip.h"

#include "outside/lector_definiciones.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trap.h"

bool clsLstDescrip::booTrocearLinea(const std::string& linea, plat::ColeccionTextos& campos) const {
  return plat::Trap("", [&] {
    campos.Clear();
    std::string campo;
    for (char c : linea) {
      if (c == '\t' || c == '\n' || c == '\r') continue;
      if (strSeparador.size() == 1 && c == strSeparador[0]) {
        campos.Add(plat::Trim(campo));
        campo.clear();
      } else {
        campo.push_back(c);
      }
    }
    std::string ultimo = plat::Trim(campo);
    // An empty last field is not added here but by the padding below: with two fields set, "03"
    // gives "03" and "".
    if (!ultimo.empty()) campos.Add(ultimo);
    while (intNumeroCampos > 0 && campos.Count() < intNumeroCampos) campos.Add("");
  }, plat::BoxIcon::None);
}

bool clsLstDescrip::booCargar_FicDescripciones(const std::string& p_strFichero) {
  lista_.Clear();
  bool ok = true;
  try {
    plat::LineReader lector(p_strFichero);
    std::string linea;
    plat::ColeccionTextos campos;
    while (lector.Next(linea)) {
      if (plat::Trim(linea).empty()) continue;
      if (!booTrocearLinea(linea, campos)) {
        ok = false;
        break;
      }
      const std::string& clave = campos.Item(intPosicionClave);
      // A key already held makes Add raise, which ends the load in the catch below with the
      // earlier entries kept.
      lista_.Add(plat::Trim(campos.Item(intPosicionDescripcion)), clave);
    }
  } catch (const std::exception& e) {
    plat::ShowMessage(std::string(e.what()) + ": " + p_strFichero, "Cargar Fichero Descripciones",
                      plat::BoxIcon::Information);
    ok = false;
  }
  if (ok && lista_.Count() == 0) {
    outside::InformarErrorCarga(p_strFichero, 0, "the file holds no entries");
    ok = false;
  }
  return ok;
}

// The number is looked up as a position from 1, not as key text: with "01|A" and "05|B" loaded, 2
// gives "B" and 5 is not found.
bool clsLstDescrip::booObtenerDescripcion(int32_t p_lngClave, std::string& p_strDescripcion) const {
  if (!lista_.ContainsPosition(p_lngClave)) return false;
  p_strDescripcion = lista_.Item(p_lngClave);
  return true;
}
