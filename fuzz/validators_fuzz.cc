// Arbitrary bytes through every validator's text entry. The first byte picks settings; the rest is
// the text (and, for the two-input validators, is cut into their inputs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/scripted_port.h"
#include "support/val_banco.h"
#include "support/val_fecha.h"
#include "support/val_nif.h"
#include "support/val_nif_intracomunitario.h"
#include "support/val_num_fijo.h"
#include "support/val_numero.h"

namespace {

// Aborts rather than using assert, so a broken rule stops the run even in builds that define
// NDEBUG.
void Verificar(bool condicion) {
  if (!condicion) std::abort();
}

// The bound check keeps substr from throwing when the text ends before the piece starts; a piece
// cut short by the end is returned as it is. With 6 bytes, (4, 4) gives the last 2 and (8, 2)
// gives an empty string.
std::string Trozo(const std::string& s, size_t desde, size_t largo) {
  return desde < s.size() ? s.substr(desde, largo) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Created and installed on the first input only, then kept for the whole process.
  static plat::ScriptedPort* port = [] {
    auto* p = new plat::ScriptedPort;
    plat::SetPort(p);
    return p;
  }();
  // Emptied for each input, so the title check at the end sees only the boxes this input raised.
  port->boxes.clear();
  port->given.clear();
  const uint8_t ajustes = data[0];
  const std::string s(reinterpret_cast<const char*>(data + 1), size - 1);

  {
    brindolf::clsValNIF nif;
    nif.booAutoFormato(ajustes & 1);
    // Bits 1 and 2 pick the entry: settings byte 6 gives 3, the default case, which turns the
    // unknown mark on and off again after setting the value.
    switch ((ajustes >> 1) & 3) {
      case 0: nif.strValor(s); break;
      case 1: nif.strValorNIF(s); break;
      case 2: nif.strValorCIF(s); break;
      default:
        nif.strValor(s);
        nif.booDesconocido(true);
        nif.booDesconocido(false);
    }
    Verificar(nif.intError() >= 0 && nif.intError() <= 5);
    // One direction only: a well-formed text may still have a wrong value.
    Verificar(!nif.booVal_Correcto() || nif.booFmt_Correcto());
    Verificar(!(nif.booPF() && nif.booPJ()));
  }
  {
    brindolf::clsValFecha f;
    if (ajustes & 8) f.Formato(brindolf::tipffaaaammdd);
    if (ajustes & 16) f.strSeparadores_Validos("");
    f.strValor(s);
    int16_t e = f.intError();
    Verificar((e >= 0 && e <= 4) || (e >= 10 && e <= 16));
    Verificar(!f.booVal_Correcto() || f.booFmt_Correcto());
    (void)f.strFechaS_ddmmaa();
    (void)f.strFecha();
  }
  {
    brindolf::clsValNumero n;
    if (ajustes & 32) n.strSeparadores_Decimales_Validos("");
    n.strValor(s);
    int16_t e = n.intError();
    Verificar((e >= 0 && e <= 3) || e == 100);
    // Stricter than for the NIF and the date: here both flags must agree.
    Verificar(n.booFmt_Correcto() == n.booVal_Correcto());
    (void)n.strEntero_con_miles();
    (void)n.dblValor_Numerico();
  }
  {
    brindolf::clsValNumFijo n;
    n.booAutoFormato(ajustes & 64);
    n.strValor(s);
    int16_t e = n.intError();
    Verificar(e == 0 || e == 1 || e == 2 || e == 5);
  }
  {
    // Cut as 4, 4, 2 and the rest, so 9 bytes leave a one-character DC and an empty account.
    brindolf::clsValBanco b;
    b.strEntidad(Trozo(s, 0, 4));
    b.strSucursal(Trozo(s, 4, 4));
    b.strDC(Trozo(s, 8, 2));
    b.strCuenta(Trozo(s, 10, std::string::npos));
    (void)b.booValidar();
  }
  {
    brindolf::ClsValNifIntraComunitario v;
    v.strCodPais(Trozo(s, 0, 2));
    v.strNifIntraComunitario(Trozo(s, 2, std::string::npos));
    (void)v.booValidarNifIntracomunitario();
  }
  // Only the number validator can fail at run time (numbers beyond its types), with a report.
  for (const auto& box : port->boxes) Verificar(box.title == "Analizar");
  return 0;
}
