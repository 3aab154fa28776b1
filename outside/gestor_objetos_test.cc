/*
 * Checks a store of object and property definitions that is loaded from two text files and then
 * used to read, write, test and flatten collections of values. Most tests share a fixture that
 * writes the files to a temporary folder, loads them and creates one collection for DEC_193.
 * Values go in through the store, or straight into collections built by hand, and come out through
 * typed reads or flattenings. Definitions must be loaded before a collection is created or a
 * property is named. Refusals take two forms: a false result from loading or creating, and a
 * plat::Failure from reads, writes and flattenings.
 */
#include "outside/gestor_objetos.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

// Each line is a name and two descriptions, the first being the one asked for with "C". The n
// after \xF3 is no hexadecimal digit, so the escape ends at that one byte.
const char kObjetos[] = "DEC_193|Declaraci\xF3n|Aitorpena\nPERCEPTOR|Perceptor|Hartzailea\n";
// The line starting with # defines nothing, so DEC_193 has five properties, and tests rely on
// their order here. Box 0 means no box, which is why several properties may carry it; a repeated
// box such as 5 within one record type is refused by the load. MARCA shows that the record type
// may be blank.
const char kPropiedades[] =
    "# OBJECT|PROPERTY|TYPE|RECORD|BOX|ALT|WIDTH|MANDATORY|es|eu\n"
    "DEC_193|TOT_PER|LNG|1|1|0|9|S|Total perceptores|Hartzaileak\n"
    "DEC_193|IMPORTE|CUR|1|2|12|15|N|Importe|Zenbatekoa\n"
    "DEC_193|NOMBRE|STR|1|0|11|40|S|Nombre|Izena\n"
    "DEC_193|MARCA|BOO||0|0|1|N|Marca|Marka\n"
    "DEC_193|EJ|LNG|1|0|0|4|N|Ejercicio|Ekitaldia\n"
    "PERCEPTOR|NIF|STR|2|0|0|9|S|NIF|IFZ\n";

// The folder and the file paths held in ai live as long as the test, so a test can rewrite the
// files and load again with the same ai.
class ObjetosTest : public ::testing::Test {
 protected:
  // The order matters: paths, load, then the collection, which takes its keys from the loaded
  // definitions. A failed ASSERT here keeps the test body from running on an empty store. The
  // lower-case name shows that objects are found whatever the case.
  void SetUp() override {
    ai.strFicheroObjetos(carpeta.Escribir("OBJ_OBJ.TXT", kObjetos));
    ai.strFicheroPropiedades(carpeta.Escribir("OBJ_PRO.TXT", kPropiedades));
    ASSERT_TRUE(go.booCargarDefiniciones(ai));
    ASSERT_TRUE(go.booCrearObjeto("dec_193", valores));
  }
  // Writes by name through the store, so an unknown property raises here instead of being added.
  // Texts, numbers, amounts and booleans convert to plat::Value at the call.
  void Poner(const char* propiedad, plat::Value v) { go.booAsignarPropiedad("DEC_193", propiedad, v, valores); }
  CarpetaTemporal carpeta;
  clsInterfazAlmacenamiento ai;
  clsGestorObjetos go;
  plat::ValoresObjeto valores;
};

// Positions in the collections count from 1, in definition order. A new collection already has
// every key, each holding Empty until something is written.
TEST_F(ObjetosTest, DefinitionsInOrderWithTheirAttributes) {
  ASSERT_EQ(valores.Count(), 5);
  EXPECT_EQ(valores.KeyAt(1), "TOT_PER");
  EXPECT_EQ(valores.KeyAt(5), "EJ");
  EXPECT_TRUE(valores.Item(3).IsEmpty());
  plat::ColeccionTextos lista;
  // An entry from before must be gone after the call: the count below is 5, not 6.
  lista.Add("stale", "stale");
  go.ObtenerPropiedades("DEC_193", lista);
  ASSERT_EQ(lista.Count(), 5);
  EXPECT_EQ(lista.Item("IMPORTE"), "IMPORTE");
  EXPECT_EQ(lista.Item(4), "MARCA");
  EXPECT_EQ(go.strTipoPropiedad("DEC_193", "importe"), "CUR");
  EXPECT_EQ(go.strTipoRegistro("DEC_193", "MARCA"), "");
  EXPECT_EQ(go.lngCasilla("DEC_193", "IMPORTE"), 2);
  EXPECT_EQ(go.lngLongitudPropiedad("DEC_193", "NOMBRE"), 40);
  // The language letter is accepted with blanks around it and in either case: " c" picks the first
  // description, "E" the second.
  EXPECT_EQ(go.strDescripcion("DEC_193", "TOT_PER", " c"), "Total perceptores");
  EXPECT_EQ(go.strDescripcion("DEC_193", "TOT_PER", "E"), "Hartzaileak");
  EXPECT_EQ(go.strDescripcionObjeto("DEC_193", "C"), "Declaraci\xF3n");
  EXPECT_TRUE(go.booExistePropiedad("PERCEPTOR", "NIF"));
  EXPECT_FALSE(go.booExistePropiedad("PERCEPTOR", "TOT_PER"));
  plat::ValoresObjeto otro;
  // Creating an unknown object answers false, whereas asking for an attribute of an unknown object
  // or property raises.
  EXPECT_FALSE(go.booCrearObjeto("NINGUNO", otro));
  EXPECT_THROW(go.lngCasilla("DEC_193", "NINGUNA"), plat::Failure);
  EXPECT_THROW(go.strTipoPropiedad("NINGUNO", "NIF"), plat::Failure);
}

// The type of the variable decides the conversion, not the type in the definition: IMPORTE is CUR,
// yet each text is read both as a whole number and as an amount.
TEST_F(ObjetosTest, TextConvertsStrictlyWithoutLocale) {
  // cur_raw is the amount in ten-thousandths: "12,5" and "12.5" both give 12.5 * 10000 = 125000. A
  // fifth decimal does not fit that scale and is refused, not rounded. "2147483648" is one past
  // the int32_t maximum, so it fails as a whole number but reads as an amount.
  struct Caso {
    const char* texto;
    bool lng_ok; int32_t lng;
    bool cur_ok; int64_t cur_raw;
  } casos[] = {
      {"0000012345", true, 12345, true, 123450000},
      {"  -42 ", true, -42, true, -420000},
      {"+7", true, 7, true, 70000},
      {"", true, 0, true, 0},
      {"   ", true, 0, true, 0},
      {"12,5", false, 0, true, 125000},
      {"12.5", false, 0, true, 125000},
      {"1.2345", false, 0, true, 12345},
      {"1,23456", false, 0, false, 0},  // five decimals
      {"1.234,5", false, 0, false, 0},  // thousands separators
      {"1e3", false, 0, false, 0},
      {"0x10", false, 0, false, 0},
      {"12 3", false, 0, false, 0},
      {"2147483648", false, 0, true, 21474836480000},
      {"-", false, 0, false, 0},
      {"S", false, 0, false, 0},
  };
  for (const Caso& c : casos) {
    Poner("IMPORTE", plat::Value(std::string(c.texto)));
    // Starts at a value no case expects, so the 0 read from a blank text must really have been
    // written.
    int32_t l = -1;
    plat::Currency m;
    if (c.lng_ok) {
      go.booObtenerPropiedad("DEC_193", "IMPORTE", l, valores);
      EXPECT_EQ(l, c.lng) << c.texto;
    } else {
      EXPECT_THROW(go.booObtenerPropiedad("DEC_193", "IMPORTE", l, valores), plat::Failure) << c.texto;
    }
    if (c.cur_ok) {
      go.booObtenerPropiedad("DEC_193", "IMPORTE", m, valores);
      EXPECT_EQ(m.raw(), c.cur_raw) << c.texto;
    } else {
      EXPECT_THROW(go.booObtenerPropiedad("DEC_193", "IMPORTE", m, valores), plat::Failure) << c.texto;
    }
  }
  // Overflow and malformed text are told apart.
  int16_t i = 0;
  // The text is a good LNG but is read into 16 bits, whose maximum is 32767, so the failure is
  // overflow and not a type mismatch.
  Poner("TOT_PER", "40000");
  try {
    go.booObtenerPropiedad("DEC_193", "TOT_PER", i, valores);
    // Reached only if the read returns; without it a read that failed to raise would pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const plat::Failure& f) {
    EXPECT_EQ(f.number(), plat::kErrOverflow);
    // The message names the object and property, so a failure can be traced to its value.
    EXPECT_NE(f.description().find("DEC_193.TOT_PER"), std::string::npos);
  }
  // The lowest 16-bit value still fits: the limit is exact on the negative side.
  Poner("TOT_PER", "-32768");
  go.booObtenerPropiedad("DEC_193", "TOT_PER", i, valores);
  EXPECT_EQ(i, -32768);
  plat::Currency m;
  // Twenty nines are well-formed digits but exceed 64 bits even before scaling, so this is
  // overflow; "1e3" below is not a plain number at all and gives a type mismatch.
  Poner("IMPORTE", "99999999999999999999");
  try {
    go.booObtenerPropiedad("DEC_193", "IMPORTE", m, valores);
    ADD_FAILURE();
  } catch (const plat::Failure& f) {
    EXPECT_EQ(f.number(), plat::kErrOverflow);
  }
  Poner("IMPORTE", "1e3");
  try {
    go.booObtenerPropiedad("DEC_193", "IMPORTE", m, valores);
    ADD_FAILURE();
  } catch (const plat::Failure& f) {
    EXPECT_EQ(f.number(), plat::kErrTypeMismatch);
  }
}

TEST_F(ObjetosTest, BooleansTextsAndStoredValues) {
  // The number is the expected outcome: 1 true, 0 false, -1 a failure. Blanks and case are ignored
  // and an empty text is false, but near misses such as "SI" or "2" raise instead of counting as
  // true or false.
  const std::pair<const char*, int> casos[] = {{"S", 1}, {" s ", 1}, {"1", 1}, {"True", 1}, {"N", 0}, {"0", 0},
                                               {"false", 0}, {"", 0}, {"X", -1}, {"SI", -1}, {"2", -1}};
  for (auto [texto, esperado] : casos) {
    Poner("MARCA", plat::Value(std::string(texto)));
    // Begins as the opposite of the expected result, so a read that left the variable untouched
    // would fail the check.
    bool b = esperado == 0;
    if (esperado < 0) {
      EXPECT_THROW(go.booObtenerPropiedad("DEC_193", "MARCA", b, valores), plat::Failure) << texto;
    } else {
      go.booObtenerPropiedad("DEC_193", "MARCA", b, valores);
      EXPECT_EQ(b, esperado == 1) << texto;
    }
  }
  Poner("MARCA", true);
  bool b = false;
  go.booObtenerPropiedad("DEC_193", "MARCA", b, valores);
  EXPECT_TRUE(b);
  // Stored typed values come back as stored, converted to the variable.
  Poner("IMPORTE", plat::Currency::FromRaw(125000));
  // Reading into a plat::Value converts nothing: the amount stays an amount. The text read below
  // turns the raw 125000 into "12.5", with a point, although texts with a comma are accepted too.
  plat::Value v;
  go.booObtenerPropiedad("DEC_193", "IMPORTE", v, valores);
  EXPECT_EQ(v, plat::Value(plat::Currency::FromRaw(125000)));
  std::string s;
  go.booObtenerPropiedad("DEC_193", "IMPORTE", s, valores);
  EXPECT_EQ(s, "12.5");
  // A text read keeps its outer blanks; they are ignored only when converting to another type.
  Poner("NOMBRE", " ANA ");
  go.booObtenerPropiedad("DEC_193", "NOMBRE", s, valores);
  EXPECT_EQ(s, " ANA ");
  Poner("TOT_PER", int32_t{3});
  int32_t l = 0;
  go.booObtenerPropiedad("DEC_193", "TOT_PER", l, valores);
  EXPECT_EQ(l, 3);
}

TEST_F(ObjetosTest, UnknownObjectsAndPropertiesRaise) {
  int32_t l = 0;
  plat::Currency m;
  std::string s;
  EXPECT_THROW(go.booObtenerPropiedad("DEC_193", "NINGUNA", l, valores), plat::Failure);
  EXPECT_THROW(go.booObtenerPropiedad("NINGUNO", "TOT_PER", m, valores), plat::Failure);
  EXPECT_THROW(go.booAsignarPropiedad("DEC_193", "NINGUNA", plat::Value(1), valores), plat::Failure);
  EXPECT_THROW(go.booAsignarPropiedad("NINGUNO", "TOT_PER", plat::Value(1), valores), plat::Failure);
  // The refused writes added nothing. This differs from a property that is defined but lacking
  // from the values, which a write does add.
  EXPECT_EQ(valores.Count(), 5);
  plat::ValoresObjeto ajeno;  // a collection that lacks the property
  EXPECT_THROW(go.booObtenerPropiedad("DEC_193", "NOMBRE", s, ajeno), plat::Failure);
  plat::ValoresCasillas casillas;
  EXPECT_THROW(go.booVolcarValores(ajeno, "DEC_193", casillas, false), plat::Failure);
  // The lacking property is noticed before anything reaches the output.
  EXPECT_EQ(casillas.Count(), 0);
  EXPECT_THROW(go.booVolcarValores(valores, "NINGUNO", casillas, false), plat::Failure);
  EXPECT_THROW(go.booVolcarValoresFichero(ajeno, "DEC_193", casillas), plat::Failure);
}

// Objects read by name in turns each find their own definitions, in any spelling; a new load of
// definitions forgets every object found before it.
TEST_F(ObjetosTest, ObjectsReadInTurnsFindTheirOwnDefinitions) {
  // The first two turns use the same four spellings of known objects, so the second repeats
  // lookups already made. The unknown RETENEDOR in between must not disturb what the others find.
  for (int vuelta = 0; vuelta < 4; ++vuelta) {
    EXPECT_EQ(go.Definicion("DEC_193", "TOT_PER").tipo, "LNG");
    EXPECT_EQ(go.Definicion("PERCEPTOR", "NIF").tipo, "STR");
    EXPECT_EQ(go.Definicion(" dec_193", "NOMBRE").longitud, 40);
    EXPECT_FALSE(go.booExisteObjeto("RETENEDOR"));
    EXPECT_EQ(go.Definicion("perceptor ", "NIF").tipo, "STR");
    // From the third turn a fifth spelling takes the place of one kept.
    if (vuelta >= 2) {
      EXPECT_EQ(go.Definicion("Dec_193", "TOT_PER").tipo, "LNG");
    }
  }
  // The files are replaced under their old names, so ai still points at them and needs no new
  // paths.
  carpeta.Escribir("OBJ_OBJ.TXT", "PERCEPTOR|Perceptor|Hartzailea\n");
  carpeta.Escribir("OBJ_PRO.TXT", "PERCEPTOR|NIF|CUR|2|0|0|9|S|NIF|IFZ\n");
  ASSERT_TRUE(go.booCargarDefiniciones(ai));
  EXPECT_FALSE(go.booExisteObjeto("DEC_193"));
  EXPECT_FALSE(go.booExisteObjeto(" dec_193"));
  // NIF changed from STR to CUR, so this fails if a definition found before the load is still
  // being given.
  EXPECT_EQ(go.Definicion("PERCEPTOR", "NIF").tipo, "CUR");
}

TEST_F(ObjetosTest, MandatoryPropertiesWithoutValue) {
  EXPECT_TRUE(go.booFaltaObligatoria("DEC_193", "NOMBRE", valores));  // empty
  Poner("NOMBRE", "   ");
  EXPECT_TRUE(go.booFaltaObligatoria("DEC_193", "NOMBRE", valores));
  Poner("NOMBRE", "ANA");
  EXPECT_FALSE(go.booFaltaObligatoria("DEC_193", "NOMBRE", valores));
  // A stored zero is a value; only emptiness or blanks count as missing. MARCA below is empty yet
  // not missing, because it is not mandatory.
  Poner("TOT_PER", int32_t{0});
  EXPECT_FALSE(go.booFaltaObligatoria("DEC_193", "TOT_PER", valores));
  EXPECT_FALSE(go.booFaltaObligatoria("DEC_193", "MARCA", valores));  // not mandatory
}

// By box, a value goes under "K_" plus its box number, and properties with box 0 are left out. By
// name, it goes under object, point and property, with or without a box.
TEST_F(ObjetosTest, FlatteningByBoxAndByName) {
  Poner("TOT_PER", "000000003");
  Poner("IMPORTE", plat::Currency::FromRaw(50000));
  Poner("NOMBRE", "ANA");
  plat::ValoresCasillas casillas;
  // Already holds the key that IMPORTE, box 2, will use: its value must be replaced, giving 2
  // entries and not 3.
  casillas.Add(plat::Value("old"), "K_2");
  go.booVolcarValores(valores, "DEC_193", casillas, false);
  ASSERT_EQ(casillas.Count(), 2);
  EXPECT_EQ(casillas.Item("K_1"), plat::Value("000000003"));
  EXPECT_EQ(casillas.Item("K_2"), plat::Value(plat::Currency::FromRaw(50000)));  // replaced
  // Adds K_11 for NOMBRE and K_12 for IMPORTE. The two earlier entries stay, hence 4.
  go.booVolcarValores(valores, "DEC_193", casillas, true);  // the alternate boxes
  EXPECT_EQ(casillas.Count(), 4);
  EXPECT_EQ(casillas.Item("K_11"), plat::Value("ANA"));
  EXPECT_EQ(casillas.Item("K_12"), plat::Value(plat::Currency::FromRaw(50000)));

  plat::ValoresObjeto salida;
  go.booVolcarValoresFichero(valores, "DEC_193", salida);
  // All five properties are written, including MARCA and EJ, which hold nothing yet.
  ASSERT_EQ(salida.Count(), 5);
  EXPECT_EQ(salida.KeyAt(1), "DEC_193.TOT_PER");
  EXPECT_EQ(salida.Item("dec_193.nombre"), plat::Value("ANA"));
  EXPECT_FALSE(salida.Contains("K_1"));  // boxed amounts are added by the caller under K_ keys
  Poner("NOMBRE", "EVA");
  go.booVolcarValoresFichero(valores, "DEC_193", salida);
  // A second run replaces values under the same five keys instead of adding to them.
  EXPECT_EQ(salida.Count(), 5);
  EXPECT_EQ(salida.Item("DEC_193.NOMBRE"), plat::Value("EVA"));
}

// Values that follow another key table than the store's (the split of a record layout: other
// order, some properties only, other spelling) are found by the property's own key, whatever the
// table, however full, and after the collection left its table for an index of its own.
TEST_F(ObjetosTest, ValuesUnderAnotherKeyTableAreFoundByTheirKey) {
  // EJ comes fourth-to-last here but last in the definitions, and "nombre" is in lower case, so
  // using the definition's position directly would fetch the wrong value.
  auto tabla = std::make_shared<const plat::KeyTable>(std::vector<std::string>{"nombre", "EJ", "TOT_PER", "IMPORTE"});
  auto otra = std::make_shared<const plat::KeyTable>(std::vector<std::string>{"IMPORTE", "NOMBRE"});
  // A null tabla stands for a collection built without a shared key table.
  struct Caso {
    std::shared_ptr<const plat::KeyTable> tabla;
    std::vector<std::pair<std::string, std::string>> valores;
  };
  const Caso casos[] = {
      {tabla, {{"nombre", "ANA"}, {"EJ", "2003"}, {"TOT_PER", "7"}, {"IMPORTE", "150"}}},
      {tabla, {{"nombre", "EVA"}, {"EJ", "1999"}}},             // the table only partly filled
      {otra, {{"IMPORTE", "5"}, {"NOMBRE", "LUIS"}}},            // a second table of the same object
      {tabla, {{"nombre", "JON"}, {"EXTRA", "x"}, {"TOT_PER", "3"}}},  // an index of its own
      {nullptr, {{"TOT_PER", "9"}, {"nombre", "IKER"}}},
      {valores.SharedKeys(), {{"TOT_PER", "1"}, {"IMPORTE", "2"}, {"NOMBRE", "ANE"}}},  // the object's own table
  };
  for (int ronda = 0; ronda < 2; ++ronda) {  // the second round reads through slots worked out before
    for (const Caso& caso : casos) {
      plat::ValoresObjeto v = caso.tabla ? plat::ValoresObjeto(caso.tabla) : plat::ValoresObjeto();
      for (const auto& [clave, texto] : caso.valores) v.Add(plat::Value(texto), clave);
      for (const char* propiedad : {"NOMBRE", "EJ", "TOT_PER", "IMPORTE", "MARCA"}) {
        // The collection's own search by key is the reference; null means the property is lacking,
        // and the read must then raise. MARCA is in none of the cases, so that branch runs for
        // each of them.
        const plat::Value* esperado = v.Find(propiedad);
        SCOPED_TRACE(std::string(propiedad) + " of " + caso.valores[0].second);
        plat::Value leido;
        if (!esperado) {
          EXPECT_THROW(go.booObtenerPropiedad("DEC_193", propiedad, leido, v), plat::Failure);
          continue;
        }
        go.booObtenerPropiedad("DEC_193", propiedad, leido, v);
        EXPECT_EQ(leido, *esperado);
      }
      // Every position at once finds what the key finds, for reading and for writing.
      std::vector<const plat::Value*> leidos;
      std::vector<plat::Value*> escritos;
      // The cast picks the overload that gives pointers to const; the next call, on the plain v,
      // gives writable ones. Both leave null at the positions of lacking properties.
      go.ValoresEnPosiciones("DEC_193", static_cast<const plat::ValoresObjeto&>(v), leidos);
      go.ValoresEnPosiciones("dec_193", v, escritos);
      const auto& definiciones = go.Propiedades("DEC_193");
      ASSERT_EQ(leidos.size(), definiciones.size());
      ASSERT_EQ(escritos.size(), definiciones.size());
      // These comparisons must come before the writes below: adding MARCA makes Find return a
      // value where the lists hold null.
      for (size_t i = 0; i < definiciones.size(); ++i) {
        EXPECT_EQ(leidos[i], v.Find(definiciones[i].propiedad)) << i;
        EXPECT_EQ(escritos[i], v.Find(definiciones[i].propiedad)) << i;
      }
      // A write reaches the same value, and a property the values lack is added.
      go.booAsignarPropiedad("DEC_193", "EJ", plat::Value("2004"), v);
      go.booAsignarPropiedad("DEC_193", "MARCA", plat::Value("S"), v);
      EXPECT_EQ(v.Item("EJ"), plat::Value("2004"));
      EXPECT_EQ(v.Item("MARCA"), plat::Value("S"));
      EXPECT_EQ(go.booFaltaObligatoria("DEC_193", "NOMBRE", v), false);
    }
  }
}

// Each case first loads good definitions, so a failed load must both discard those and keep
// nothing of the new ones. Names are compared without regard to case, which makes "a|p" a repeat
// of "A|P".
TEST(ObjetosLoadTest, MalformedDefinitionsLeaveTheStoreEmpty) {
  struct Caso {
    const char* objetos;
    const char* propiedades;
    // File name and line number of the bad line. For repeats it is the second appearance, hence
    // ":2".
    const char* fichero;  // named on standard error
  } casos[] = {
      {"A|a|b\nA|c|d\n", "", "OBJ_OBJ.TXT:2"},
      {"A|a\n", "", "OBJ_OBJ.TXT:1"},
      {"A|a|b\n", "B|P|STR|1|0|0|1|S|x|y\n", "OBJ_PRO.TXT:1"},       // unknown object
      {"A|a|b\n", "A|P|TXT|1|0|0|1|S|x|y\n", "OBJ_PRO.TXT:1"},       // unknown type
      {"A|a|b\n", "A|P|STR|3|0|0|1|S|x|y\n", "OBJ_PRO.TXT:1"},       // unknown record type
      {"A|a|b\n", "A|P|STR|1|x|0|1|S|x|y\n", "OBJ_PRO.TXT:1"},       // box not a number
      {"A|a|b\n", "A|P|STR|1|0|0|1|Y|x|y\n", "OBJ_PRO.TXT:1"},       // mandatory flag
      {"A|a|b\n", "A|P|STR|1|0|0|1|S|x\n", "OBJ_PRO.TXT:1"},         // a field missing
      {"A|a|b\n", "A|P|STR|1|0|0|1|S|x|y\na|p|CUR|1|0|0|1|S|x|y\n", "OBJ_PRO.TXT:2"},  // twice
      {"A|a|b\n", "A|P|STR|1|5|0|1|S|x|y\nA|Q|CUR|1|5|0|1|S|x|y\n", "OBJ_PRO.TXT:2"},  // one box twice
      {"A|a|b\n", "A|P|STR|1|0|0|-1|S|x|y\n", "OBJ_PRO.TXT:1"},
  };
  CarpetaTemporal carpeta;
  for (const Caso& c : casos) {
    clsInterfazAlmacenamiento ai;
    clsGestorObjetos go;
    ai.strFicheroObjetos(carpeta.Escribir("OBJ_OBJ.TXT", kObjetos));
    ai.strFicheroPropiedades(carpeta.Escribir("OBJ_PRO.TXT", kPropiedades));
    ASSERT_TRUE(go.booCargarDefiniciones(ai));
    // Overwrites the files just loaded; ai keeps their paths, so the next load reads the malformed
    // texts.
    carpeta.Escribir("OBJ_OBJ.TXT", c.objetos);
    carpeta.Escribir("OBJ_PRO.TXT", c.propiedades);
    // Capture must begin before the load that writes the message, and fetching the text ends it,
    // so each case sees only its own message.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(go.booCargarDefiniciones(ai)) << c.objetos << c.propiedades;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.fichero), std::string::npos) << c.propiedades;
    EXPECT_FALSE(go.booExisteObjeto("DEC_193"));
    // In most cases the objects file is good and only the properties file is bad, yet A must not
    // remain.
    EXPECT_FALSE(go.booExisteObjeto("A"));
  }
}

}  // namespace
}  // namespace outside
