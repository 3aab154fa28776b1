// The shipped definition files hold what the rules need: every property the rules read, with the
// type they read it as, and the text of every rule code in Spanish and in Basque.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/interfaz_almacenamiento.h"
#include "platform/files.h"
#include "platform/text.h"
#include "rules/propiedades_perceptor.h"
#include "rules/validaciones193.h"

namespace {

// Builds the path of a definition file as root, then "_PRN", then the name. The root is
// VALDRUN_SOURCE_DIR when that is set and not empty.
std::string Prn(const char* nombre) {
  const char* raiz = std::getenv("VALDRUN_SOURCE_DIR");
  // The null test must come before the dereference, since getenv gives null for an unset variable.
  // The fallback climbs twice from this source: "x/rules/definiciones_reglas_test.cc" gives
  // "x/rules", then "x".
  const std::string base = raiz && *raiz ? raiz : plat::ParentFolder(plat::ParentFolder(__FILE__));
  return plat::JoinPath(plat::JoinPath(base, "_PRN"), nombre);
}

// One expected property: its object, its key and the type code that the loaded definitions must
// report for it.
struct Propiedad {
  std::string objeto, clave, tipo;
};

// The list is kept by hand, so a property that a rule starts to read is checked only once it is
// added here. Types belong to the object and key together: NATURALEZA is "LNG" in PERCEPTOR but
// "STR" in RETENEDOR.
std::vector<Propiedad> PropiedadesDeLasReglas() {
  std::vector<Propiedad> p;
  // Takes the type before the keys, so that one call covers many keys; the struct holds them the
  // other way round.
  auto add = [&](const std::string& o, const std::string& tipo, std::initializer_list<const char*> claves) {
    for (const char* c : claves) p.push_back({o, c, tipo});
  };
  add("PERCEPTOR", "STR", {"NIF_PER_2", "NIF_REP_2", "NOM_PER_2", "NIF_PER_9", "NIF_REP_9", "PENDIENTE", "CLAVE_PER",
                           "MEDIADOR", "N_DECLARANTE", "COD_EMISOR", "COD_CV", "TIPO_COD"});
  add("PERCEPTOR", "LNG", {"EJERCICIO_2", "EJERCICIO_9", "NATURALEZA", "COD_PRO", "CLAVE", "PAGO", "EJ_DEVENGO",
                           "TIPO_PER", "MULTIPLICADOR"});
  add("PERCEPTOR", "CUR", {"IMP_PER", "IMP_NOINT", "BASE_RET_IC", "RET", "RET_IC", "ING_EJ_ANT", "GASTOS"});
  add("RETENEDOR", "STR", {"NIF_RET_1", "NOMBRE_RET_1", "NIF_RET_8", "NOMBRE_RET_8", "NOM_CONTACTO", "COMPLEMENTARIA",
                           "SUSTITUTIVA", "NATURALEZA"});
  add("RETENEDOR", "LNG", {"EJERCICIO_1", "EJERCICIO_8", "TEL_CONTACTO", "CP"});
  add("DEC_193", "LNG", {"FIRMA_DIA_1", "FIRMA_ANO_1", "TOT_PER"});
  add("DEC_193", "CUR", {"TOTAL", "BASE_RET_IC", "RET_IC", "RET_IC_ING", "ING_EJ_ANT", "PERIODIF_RIC_ING", "GASTOS"});
  // The monthly keys come from the rules class itself, so this part follows any change made there.
  for (const std::string& mes : clsValidaciones193::ClavesMeses()) p.push_back({"DEC_193", mes, "CUR"});
  add("PRESENTADOR", "STR", {"NIF_PRE_0", "NOMBRE_PRE", "NIF_PRE_6", "NOM_CONTACTO"});
  add("PRESENTADOR", "LNG", {"EJERCICIO_0", "EJERCICIO_6"});
  return p;
}

TEST(RuleDefinitions, EveryPropertyReadExistsWithItsType) {
  outside::clsInterfazAlmacenamiento almacen;
  almacen.strFicheroObjetos(Prn("OBJ_OBJ.TXT"));
  almacen.strFicheroPropiedades(Prn("OBJ_PRO.TXT"));
  outside::clsGestorObjetos objetos;
  ASSERT_TRUE(objetos.booCargarDefiniciones(almacen));
  for (const Propiedad& p : PropiedadesDeLasReglas()) {
    // A missing property ends the test here, before its type is asked for; a wrong type below is
    // reported and the loop goes on.
    ASSERT_TRUE(objetos.booExistePropiedad(p.objeto, p.clave)) << p.objeto << "." << p.clave;
    EXPECT_EQ(objetos.strTipoPropiedad(p.objeto, p.clave), p.tipo) << p.objeto << "." << p.clave;
  }
}

// The rules name the perceptor by the text its handles share, so that a handle's object is told
// by its address.
TEST(RuleDefinitions, ThePerceptorsHandlesShareTheRulesTextOfItsName) {
  namespace p = reglas::perceptor;
  // Compares addresses, not text: a handle holding its own copy of "PERCEPTOR" would fail. The
  // sample mixes plain handles with those of record types "2" and "9".
  for (const outside::Propiedad* h : {&p::kPendiente, &p::kClavePer, &p::kImpPer, &p::kGastos, &p::kNifPer.dos(),
                                      &p::kNifRep.nueve(), &p::kEjercicio.dos()})
    EXPECT_EQ(&h->objeto(), &p::kObjeto) << h->propiedad();
}

TEST(RuleDefinitions, EveryCodeHasATextInBothLanguages) {
  outside::clsGestorMensajes mensajes;
  mensajes.strFicheroMensajes(Prn("MENSAJES.TXT"));
  ASSERT_TRUE(mensajes.booCargarMensajes());
  // Codes are text because leading zeros count ("012") and lengths differ ("1000").
  const std::vector<std::string> codigos = {
      "095", "834", "802", "810", "811", "812", "813", "012", "013", "014", "815", "816", "817", "818", "819",
      "820", "821", "822", "823", "824", "825", "826", "827", "828", "829", "830", "831", "832", "833", "837",
      "838", "839", "849", "850", "915", "916", "917", "918", "919", "920", "921", "922", "923", "924", "925",
      "926", "950", "951", "952", "953", "954", "955", "956", "957", "958", "959", "960", "963", "964", "965",
      "966", "967", "968", "969", "970", "971", "973", "974", "975", "976", "977", "978", "979", "980", "981",
      "982", "983", "984", "985", "986", "989", "991", "992", "996", "997", "998", "999", "1000", "1002"};
  for (const std::string& c : codigos) {
    ASSERT_TRUE(mensajes.booExisteMensaje(c, "GRV")) << c;
    // Trimmed first, so that a text made only of blanks counts as empty.
    const std::string es = plat::Trim(mensajes.strMensaje(c, "GRV", "C"));
    const std::string eu = plat::Trim(mensajes.strMensaje(c, "GRV", "E"));
    EXPECT_FALSE(es.empty()) << c;
    EXPECT_FALSE(eu.empty()) << c;
    // Catches one language's text repeated in the other's place, which the two emptiness checks
    // would let through.
    EXPECT_NE(es, eu) << c;
  }
}

}  // namespace
