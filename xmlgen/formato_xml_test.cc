// The shipped element format against the shipped property definitions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/scripted_port.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"
#include "xmlgen/gestor_xml.h"

namespace quimbal {
namespace {

// An unset variable gives an empty text, since a std::string must not be built from a null
// pointer; the test stops on it with a clear message.
std::string Fuente() {
  const char* d = std::getenv("VALDRUN_SOURCE_DIR");
  return d ? d : "";
}

// The boxes that the program flattens into each kind of block: the presenter block holds the
// presenter's alternate boxes and the route's boxes; a declaration block the main boxes of the
// presenter, the withholder, the declaration and the route.
struct Casillas {
  std::set<int32_t> presentador, declaracion, retenedor;
};
// Reads a "|" separated definition file, taking the object name from the first field, the box from
// the fifth and the alternate box from the sixth.
Casillas LeerCasillas(const std::string& ruta) {
  Casillas c;
  for (const std::string& linea : plat::ReadLines(ruta)) {
    const std::string t = plat::Trim(linea);
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> f = plat::Split(t, '|');
    // Shorter lines are passed over, so the indexes used below exist.
    if (f.size() < 6) continue;
    const std::string obj = plat::Trim(f[0]);
    // A field that is not a number becomes 0 and is then left out by the tests for greater than 0.
    const int32_t caja = plat::ParseLong(f[4]).value_or(0), alterna = plat::ParseLong(f[5]).value_or(0);
    if (obj == "PRESENTADOR" && alterna > 0) c.presentador.insert(alterna);
    if (obj == "INTERNET" && caja > 0) c.presentador.insert(caja);
    // One line may feed several sets: an INTERNET box goes to the presenter and declaration
    // blocks, a RETENEDOR box to the declaration and withholder sets.
    if ((obj == "PRESENTADOR" || obj == "RETENEDOR" || obj == "DEC_193" || obj == "INTERNET") && caja > 0)
      c.declaracion.insert(caja);
    if (obj == "RETENEDOR" && caja > 0) c.retenedor.insert(caja);
  }
  return c;
}

// First checks the format against the definitions, element by element, then generates a whole file
// from blocks that hold every box, where a mismatch would show as a message.
TEST(ShippedFormat, EveryElementFindsItsBoxInEveryBlock) {
  ASSERT_FALSE(Fuente().empty()) << "VALDRUN_SOURCE_DIR is not set (the build sets it for every test)";
  const std::string prn = Fuente() + "/_PRN";
  ASSERT_TRUE(plat::PathExists(prn + "/OBJ_PRO.TXT")) << prn;
  plat::ScriptedPort port;
  plat::ScopedPort scoped(port);
  clsGestor_XML g;
  ASSERT_TRUE(g.booCargarFormato(prn + "/F_XML.TXT"));
  EXPECT_EQ(g.NumeroSecciones(), 4);
  const Casillas c = LeerCasillas(prn + "/OBJ_PRO.TXT");
  // Stops the test on a missing section before the pointer is dereferenced.
  ASSERT_NE(g.Seccion("RC"), nullptr);
  std::set<std::string> especiales;
  // An element with no default text must get its value some other way, so the set of such names is
  // fixed here; a new one in the format has to be added to the list.
  for (const clsCampo_XML& e : *g.Seccion("RC")) {
    if (e.strVDefecto.empty()) especiales.insert(e.strNombre);
  }
  EXPECT_EQ(especiales, (std::set<std::string>{"FCREAC", "HCREAC", "HASH"}));
  ASSERT_NE(g.Seccion("R0"), nullptr);
  for (const clsCampo_XML& e : *g.Seccion("R0")) EXPECT_TRUE(c.retenedor.count(e.lngContador)) << e.strNombre;
  for (const char* s : {"RI", "RP"}) {
    ASSERT_NE(g.Seccion(s), nullptr) << s;
    std::set<std::string> nombres;
    for (const clsCampo_XML& e : *g.Seccion(s)) {
      // insert reports false for a name already in the set, so this fails on a repeated element
      // within one section.
      EXPECT_TRUE(nombres.insert(e.strNombre).second) << s << " " << e.strNombre;
      // Only elements without a default need a box. Both kinds of block are checked because the
      // same sections must work for either.
      if (plat::Trim(e.strVDefecto).empty()) {
        EXPECT_TRUE(c.presentador.count(e.lngContador)) << s << " " << e.strNombre << " not in the presenter block";
        EXPECT_TRUE(c.declaracion.count(e.lngContador)) << s << " " << e.strNombre << " not in a declaration block";
      }
    }
  }
  // A whole file from blocks that hold every flattened box gives no message.
  CarpetaTemporal carpeta;
  const std::string dir = carpeta.ruta();
  plat::FixedClock reloj(plat::DateTime{{2004, 3, 5}, {9, 7, 3}});
  // The clock is shared and keeps a pointer to this local object, so it has to be reset before the
  // test ends.
  plat::SetClock(&reloj);
  g.strKVRNET(dir + "/KVRNET.TXT");
  g.lngMaxTamano(5000000);
  // The presenter block is added first and the declaration block after it.
  for (const std::set<int32_t>* cajas : {&c.presentador, &c.declaracion}) {
    plat::ValoresCasillas d;
    // Each value carries its box number, so box 101 is stored as "V101" under "K_101".
    for (int32_t k : *cajas) d.Add(plat::Value("V" + std::to_string(k)), "K_" + std::to_string(k));
    plat::ColeccionTextos lineas;
    lineas.Add("1193");
    g.AddDeclaracion(d, lineas);
  }
  plat::ValoresCasillas general;
  general.Add(plat::Value("I"), "K_122");
  general.Add(plat::Value(int32_t{193}), "K_101");
  general.Add(plat::Value(int32_t{2003}), "K_102");
  EXPECT_TRUE(g.booGenerarFichero(dir + "/envio.zip", general));
  plat::SetClock(nullptr);
  EXPECT_TRUE(port.boxes.empty());
  // The outside check runs only where xmllint is installed; without it the test still passes on
  // the checks above.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    // With --noout nothing is printed but errors, and exit status 0 means the file is well-formed
    // XML.
    EXPECT_EQ(std::system(("xmllint --noout '" + dir + "/KVRNET.TXT'").c_str()), 0);
  }
}

}  // namespace
}  // namespace quimbal
