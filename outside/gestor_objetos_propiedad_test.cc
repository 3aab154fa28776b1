#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "outside/gestor_objetos.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

const char kObjetos[] = "DEC_193|Declaraci\xF3n|Aitorpena\nPERCEPTOR|Perceptor|Hartzailea\n";
const char kPropiedades[] =
    "DEC_193|TOT_PER|LNG|1|1|0|9|S|Total perceptores|Hartzaileak\n"
    "DEC_193|IMPORTE|CUR|1|2|12|15|N|Importe|Zenbatekoa\n"
    "DEC_193|NOMBRE|STR|1|0|11|40|S|Nombre|Izena\n"
    "DEC_193|MARCA|BOO||0|0|1|N|Marca|Marka\n"
    "PERCEPTOR|NIF|STR|2|0|0|9|S|NIF|IFZ\n";
// The same object with its properties in another order and one more.
const char kPropiedadesOtras[] =
    "DEC_193|MARCA|BOO||0|0|1|N|Marca|Marka\n"
    "DEC_193|EXTRA|STR|1|0|0|3|N|Extra|Extra\n"
    "DEC_193|NOMBRE|STR|1|0|11|40|S|Nombre|Izena\n"
    "DEC_193|IMPORTE|CUR|1|2|12|15|N|Importe|Zenbatekoa\n"
    "DEC_193|TOT_PER|LNG|1|1|0|9|S|Total perceptores|Hartzaileak\n";

const Propiedad kTotPer("DEC_193", "TOT_PER");
const Propiedad kImporte("dec_193 ", "importe");  // spelt as a caller may spell it
const Propiedad kNombre("DEC_193", "NOMBRE");
const Propiedad kMarca("DEC_193", "MARCA");
const Propiedad kDesconocida("DEC_193", "NINGUNA");
const Propiedad kObjetoDesconocido("NINGUNO", "NIF");

// What a read gives: the value read as text, or the failure's number and description.
using Resultado = std::pair<std::optional<std::string>, std::string>;
Resultado Probar(const std::function<std::string()>& leer) {
  try {
    return {leer(), ""};
  } catch (const plat::Failure& f) {
    return {std::nullopt, std::to_string(f.number()) + " " + f.description()};
  }
}

class PropiedadTest : public ::testing::Test {
 protected:
  void Cargar(clsGestorObjetos& go, const char* propiedades) {
    ai.strFicheroObjetos(carpeta.Escribir("OBJ_OBJ.TXT", kObjetos));
    ai.strFicheroPropiedades(carpeta.Escribir("OBJ_PRO.TXT", propiedades));
    ASSERT_TRUE(go.booCargarDefiniciones(ai));
  }
  // Every typed read of the property through its handle gives what the read by its names gives:
  // the same value, or the same failure.
  void LeeComoPorNombre(clsGestorObjetos& go, const Propiedad& p, const plat::ValoresObjeto& v) {
    SCOPED_TRACE(p.objeto() + "." + p.propiedad());
    auto por_nombre = [&](auto variable) {
      return Probar([&] {
        go.booObtenerPropiedad(p.objeto(), p.propiedad(), variable, v);
        return plat::Value(variable).ToText();
      });
    };
    auto por_asa = [&](auto variable) {
      return Probar([&] {
        go.booObtenerPropiedad(p, variable, v);
        return plat::Value(variable).ToText();
      });
    };
    EXPECT_EQ(por_asa(std::string()), por_nombre(std::string()));
    EXPECT_EQ(por_asa(int32_t{0}), por_nombre(int32_t{0}));
    EXPECT_EQ(por_asa(plat::Currency()), por_nombre(plat::Currency()));
    EXPECT_EQ(por_asa(false), por_nombre(false));
  }
  CarpetaTemporal carpeta;
  clsInterfazAlmacenamiento ai;
};

// A permanent text of a new object name becomes the text its handles share; a name that has one
// already keeps it.
TEST(PropiedadNombre, APermanentTextOfANewNameIsSharedByItsHandles) {
  static const std::string kNuevo = "OBJETO_COMPARTIDO";
  EXPECT_EQ(&Propiedad::Compartido(kNuevo), &kNuevo);
  const Propiedad despues(" objeto_compartido", "X");  // spelt differently: another object's name
  const Propiedad igual("OBJETO_COMPARTIDO", "Y");
  EXPECT_NE(&despues.objeto(), &kNuevo);
  EXPECT_EQ(&igual.objeto(), &kNuevo);
  static const std::string kOtraVez = "OBJETO_COMPARTIDO";
  EXPECT_EQ(&Propiedad::Compartido(kOtraVez), &kNuevo);
  static const std::string kConAsa = "DEC_193";  // kTotPer was made with it first
  EXPECT_EQ(&Propiedad::Compartido(kConAsa), &kTotPer.objeto());
  EXPECT_NE(&kTotPer.objeto(), &kConAsa);
}

// Values under the store's own key table, under other tables (the split of a record layout), an
// index of their own and no table at all; texts that convert, that do not, and stored values.
TEST_F(PropiedadTest, ReadsAndWritesAsTheNamedAccess) {
  clsGestorObjetos go;
  Cargar(go, kPropiedades);
  plat::ValoresObjeto propios;
  ASSERT_TRUE(go.booCrearObjeto("DEC_193", propios));
  auto tabla = std::make_shared<const plat::KeyTable>(std::vector<std::string>{"nombre", "TOT_PER", "IMPORTE"});
  auto otra = std::make_shared<const plat::KeyTable>(std::vector<std::string>{"IMPORTE", "MARCA"});
  struct Caso {
    std::shared_ptr<const plat::KeyTable> tabla;
    std::vector<std::pair<std::string, plat::Value>> valores;
  };
  const Caso casos[] = {
      {tabla, {{"nombre", plat::Value("ANA")}, {"TOT_PER", plat::Value("7")}, {"IMPORTE", plat::Value("1,5")}}},
      {tabla, {{"nombre", plat::Value("12")}}},  // partly filled
      {otra, {{"IMPORTE", plat::Value("x")}, {"MARCA", plat::Value("S")}}},
      {tabla, {{"nombre", plat::Value("JON")}, {"EXTRA", plat::Value("1")}, {"TOT_PER", plat::Value("99999999999")}}},
      {nullptr, {{"MARCA", plat::Value("0")}, {"IMPORTE", plat::Value(plat::Currency::FromUnits(3))}}},
  };
  for (int ronda = 0; ronda < 2; ++ronda) {  // the second round through what the handles remember
    for (const Caso& caso : casos) {
      plat::ValoresObjeto v = caso.tabla ? plat::ValoresObjeto(caso.tabla) : plat::ValoresObjeto();
      for (const auto& [clave, valor] : caso.valores) v.Add(valor, clave);
      for (const Propiedad* p : {&kTotPer, &kImporte, &kNombre, &kMarca, &kDesconocida, &kObjetoDesconocido})
        LeeComoPorNombre(go, *p, v);
      // A write through a handle reaches the value a read by name finds; a lacking one is added.
      go.booAsignarPropiedad(kNombre, plat::Value("EVA"), v);
      go.booAsignarPropiedad(kMarca, plat::Value(true), v);
      EXPECT_EQ(v.Item("NOMBRE"), plat::Value("EVA"));
      EXPECT_EQ(v.Item("marca"), plat::Value(true));
      EXPECT_THROW(go.booAsignarPropiedad(kDesconocida, plat::Value(1), v), plat::Failure);
    }
    go.booAsignarPropiedad(kTotPer, plat::Value("000000003"), propios);
    LeeComoPorNombre(go, kTotPer, propios);
    LeeComoPorNombre(go, kImporte, propios);
  }
}

// A handle remembers its resolution per store and per load: another store, or the same store
// loading other definitions, resolves it again.
TEST_F(PropiedadTest, EachStoreAndEachLoadResolvesAgain) {
  clsGestorObjetos uno, otro;
  Cargar(uno, kPropiedades);
  Cargar(otro, kPropiedadesOtras);
  auto leer = [](clsGestorObjetos& go, const Propiedad& p, const plat::ValoresObjeto& v) {
    std::string s;
    go.booObtenerPropiedad(p, s, v);
    return s;
  };
  auto llenar = [](clsGestorObjetos& go) {
    plat::ValoresObjeto v;
    EXPECT_TRUE(go.booCrearObjeto("DEC_193", v));
    go.booAsignarPropiedad("DEC_193", "NOMBRE", plat::Value("ANA"), v);
    go.booAsignarPropiedad("DEC_193", "TOT_PER", plat::Value("5"), v);
    return v;
  };
  plat::ValoresObjeto de_uno = llenar(uno), de_otro = llenar(otro);
  for (int ronda = 0; ronda < 2; ++ronda) {
    EXPECT_EQ(leer(uno, kNombre, de_uno), "ANA");
    EXPECT_EQ(leer(otro, kNombre, de_otro), "ANA");
    EXPECT_EQ(leer(otro, kTotPer, de_otro), "5");
    EXPECT_EQ(leer(uno, kTotPer, de_uno), "5");
  }
  Cargar(uno, kPropiedadesOtras);  // the same store, its properties in another order
  plat::ValoresObjeto de_nuevo = llenar(uno);
  EXPECT_EQ(leer(uno, kNombre, de_nuevo), "ANA");
  EXPECT_EQ(leer(uno, kTotPer, de_nuevo), "5");
  ai.strFicheroPropiedades(carpeta.Escribir("OBJ_PRO.TXT", "DEC_193|P|STR|1|0|0|1|Y|x|y\n"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(uno.booCargarDefiniciones(ai));  // a failed load leaves the store empty
  testing::internal::GetCapturedStderr();
  EXPECT_THROW(leer(uno, kNombre, de_nuevo), plat::Failure);
}

// Under a memo every handle read gives what it gives without one, read after read: the same value
// or the same failure (kept and raised again), also for each text form of a value (its text trimmed
// and/or in capitals as plat::Trim and plat::UCase make them); a write through the store, the end
// of the memo, or values other than the memo's are read fresh.
TEST_F(PropiedadTest, MemoReadsAsWithoutIt) {
  clsGestorObjetos go;
  Cargar(go, kPropiedades);
  using F = clsGestorObjetos::Forma;
  int sin_fallo = 0;  // reads given without a trap
  // What is given as made already is what the read gives, after every write too.
  int hechos = 0;
  auto hechos_como_leidos = [&](const plat::ValoresObjeto& v) {
    for (const Propiedad* p : {&kTotPer, &kImporte, &kNombre, &kMarca, &kDesconocida}) {
      for (F forma : {F::kTal, F::kRecortado, F::kCapitales, F::kMayusculas})
        if (const std::string* t = go.TextoHecho(*p, v, forma)) {
          const Resultado hecho(*t, "");  // copied first: the read below makes its text in the same place
          EXPECT_EQ(hecho, Probar([&] { return go.Texto(*p, v, forma); }));
          ++hechos;
        }
      if (const std::optional<int32_t> i = go.EnteroHecho(*p, v)) {
        EXPECT_EQ(Resultado(std::to_string(*i), ""),
                  Probar([&] { int32_t e = 0; go.booObtenerPropiedad(*p, e, v); return std::to_string(e); }));
        ++hechos;
      }
    }
  };
  auto leer_todo = [&](const plat::ValoresObjeto& v) {
    hechos_como_leidos(v);
    std::vector<Resultado> r;
    for (const Propiedad* p : {&kTotPer, &kImporte, &kNombre, &kMarca, &kDesconocida}) {
      r.push_back(Probar([&] { std::string s; go.booObtenerPropiedad(*p, s, v); return s; }));
      r.push_back(Probar([&] { int32_t i = 0; go.booObtenerPropiedad(*p, i, v); return std::to_string(i); }));
      r.push_back(Probar([&] { plat::Currency c; go.booObtenerPropiedad(*p, c, v); return plat::Value(c).ToText(); }));
      r.push_back(Probar([&] { bool b = false; go.booObtenerPropiedad(*p, b, v); return std::string(b ? "1" : "0"); }));
      for (F forma : {F::kTal, F::kRecortado, F::kCapitales, F::kMayusculas})
        r.push_back(Probar([&] { return go.Texto(*p, v, forma); }));
      // What may be read without a trap is what the read gives.
      for (F forma : {F::kTal, F::kRecortado, F::kCapitales, F::kMayusculas})
        if (const std::string* t = go.TextoSinFallo(*p, v, forma)) {
          EXPECT_EQ(Resultado(*t, ""), Probar([&] { return go.Texto(*p, v, forma); }));
          ++sin_fallo;
        }
      if (const std::optional<int32_t> i = go.EnteroSinFallo(*p, v)) {
        EXPECT_EQ(Resultado(std::to_string(*i), ""),
                  Probar([&] { int32_t e = 0; go.booObtenerPropiedad(*p, e, v); return std::to_string(e); }));
        ++sin_fallo;
      }
      if (const std::optional<plat::Currency> c = go.ImporteSinFallo(*p, v)) {
        EXPECT_EQ(Resultado(plat::Value(*c).ToText(), ""),
                  Probar([&] { plat::Currency e; go.booObtenerPropiedad(*p, e, v); return plat::Value(e).ToText(); }));
        ++sin_fallo;
      }
    }
    return r;
  };
  // The reads by form as the text read and the text helpers give them.
  auto por_texto = [&](const plat::ValoresObjeto& v) {
    std::vector<Resultado> r;
    for (const Propiedad* p : {&kTotPer, &kImporte, &kNombre, &kMarca, &kDesconocida}) {
      auto texto = [&] { std::string s; go.booObtenerPropiedad(*p, s, v); return s; };
      r.push_back(Probar(texto));
      r.push_back(Probar([&] { return plat::Trim(texto()); }));
      r.push_back(Probar([&] { return plat::UCase(texto()); }));
      r.push_back(Probar([&] { return plat::UCase(plat::Trim(texto())); }));
    }
    return r;
  };
  auto por_forma = [&](const plat::ValoresObjeto& v) {
    std::vector<Resultado> r;
    for (const Propiedad* p : {&kTotPer, &kImporte, &kNombre, &kMarca, &kDesconocida})
      for (F forma : {F::kTal, F::kRecortado, F::kCapitales, F::kMayusculas})
        r.push_back(Probar([&] { return go.Texto(*p, v, forma); }));
    return r;
  };
  // Texts, and values stored typed (read through their conversion to text).
  const std::vector<plat::Value> valores = {
      plat::Value("7"),   plat::Value(""),   plat::Value("   "),         plat::Value(" 12 "), plat::Value("x"),
      plat::Value("1,5"), plat::Value("-3"), plat::Value("99999999999"), plat::Value("S"),    plat::Value(" anaé "),
      // One character, and short texts, in and out of capitals (1252 letters too) and with blanks.
      plat::Value("a"), plat::Value(" "), plat::Value("\xFF"), plat::Value("\xC9"), plat::Value("AB "), plat::Value("N1"),
      // Plain digits at the widths where a whole number or an amount stops fitting.
      plat::Value("000000042"), plat::Value("999999999"), plat::Value("2147483648"), plat::Value("99999999999999"),
      plat::Value("999999999999999"), plat::Value("922337203685477"),
      plat::Value(plat::Currency::FromUnits(-4)), plat::Value(int32_t{9}), plat::Value(true), plat::Value::Null()};
  for (const plat::Value& valor : valores) {
    SCOPED_TRACE(valor.IsNull() ? std::string("Null") : "'" + valor.ToText() + "'");
    plat::ColeccionObjetos datos;
    {
      plat::ValoresObjeto nuevos;
      ASSERT_TRUE(go.booCrearObjeto("DEC_193", nuevos));
      datos.Add(nuevos, "DEC_193");
    }
    plat::ValoresObjeto& v = datos.Item("DEC_193");
    for (const char* clave : {"TOT_PER", "IMPORTE", "NOMBRE", "MARCA"}) v.Item(clave) = valor;
    const std::vector<Resultado> sin_memo = leer_todo(v);
    EXPECT_EQ(por_forma(v), por_texto(v));
    {
      const std::string objeto = "DEC_193";
      clsGestorObjetos::Memo memo(go, datos, objeto);
      EXPECT_EQ(go.ValoresDelMemo(datos, objeto), &v);
      EXPECT_EQ(go.ValoresDelMemo(datos, std::string("DEC_193")), &v);
      EXPECT_EQ(go.ValoresDelMemo(datos, std::string("PERCEPTOR")), nullptr);
      plat::ColeccionObjetos otra;
      EXPECT_EQ(go.ValoresDelMemo(otra, objeto), nullptr);
      EXPECT_EQ(por_forma(v), por_texto(v));
      sin_fallo = 0;
      EXPECT_EQ(leer_todo(v), sin_memo);
      EXPECT_EQ(leer_todo(v), sin_memo);  // from what the memo kept
      EXPECT_EQ(sin_fallo > 0, !valor.IsNull());  // a Null value fails every read
      // The memo kept the forms and the whole numbers that read without a failure.
      hechos = 0;
      hechos_como_leidos(v);
      EXPECT_EQ(hechos > 0, !valor.IsNull());
      // Each way of writing through the store is read fresh.
      go.booAsignarPropiedad(kTotPer, plat::Value("41"), v);
      hechos_como_leidos(v);
      EXPECT_EQ(Probar([&] { int32_t i = 0; go.booObtenerPropiedad(kTotPer, i, v); return std::to_string(i); }),
                Resultado("41", ""));
      go.booAsignarPropiedad("DEC_193", "TOT_PER", plat::Value(" 42"), v);
      EXPECT_EQ(Probar([&] { int32_t i = 0; go.booObtenerPropiedad(kTotPer, i, v); return std::to_string(i); }),
                Resultado("42", ""));
      EXPECT_EQ(go.Texto(kTotPer, v, F::kRecortado), "42");
      go.booAsignarPropiedad("DEC_193", size_t{1}, plat::Value("2,25"), v);  // IMPORTE by position
      EXPECT_EQ(Probar([&] { plat::Currency c; go.booObtenerPropiedad(kImporte, c, v); return plat::Value(c).ToText(); }),
                Resultado("2.25", ""));
      hechos_como_leidos(v);
      go.booAsignarPropiedad(kNombre, plat::Value(" lur"), v);
      hechos_como_leidos(v);
      EXPECT_EQ(go.Texto(kNombre, v, F::kMayusculas), "LUR");
      EXPECT_EQ(*go.TextoHecho(kNombre, v, F::kMayusculas), "LUR");
      // Other values than the memo's are read as they are.
      plat::ValoresObjeto otros;
      ASSERT_TRUE(go.booCrearObjeto("DEC_193", otros));
      otros.Item("NOMBRE") = plat::Value("eki ");
      std::string s;
      go.booObtenerPropiedad(kNombre, s, otros);
      EXPECT_EQ(s, "eki ");
      EXPECT_EQ(go.Texto(kNombre, otros, F::kCapitales), "EKI ");
      EXPECT_EQ(go.TextoSinFallo(kNombre, otros, F::kCapitales), nullptr);
      EXPECT_EQ(go.TextoHecho(kNombre, otros, F::kCapitales), nullptr);
      EXPECT_EQ(go.EnteroHecho(kTotPer, otros), std::nullopt);
      EXPECT_EQ(go.Texto(kNombre, v, F::kMayusculas), "LUR");
    }
    EXPECT_EQ(go.ValoresDelMemo(datos, "DEC_193"), nullptr);
    // After the memo the values are read as they are now, even when changed behind the store.
    for (const char* clave : {"TOT_PER", "IMPORTE", "NOMBRE", "MARCA"}) v.Item(clave) = valor;
    EXPECT_EQ(leer_todo(v), sin_memo);
    EXPECT_EQ(por_forma(v), por_texto(v));
  }
}

// A form that is the text itself (or nothing) is given as made without an open memo, as the read
// gives it; any other is made by the read.
TEST_F(PropiedadTest, AFormThatIsTheTextItselfIsGivenWithoutTheMemo) {
  clsGestorObjetos go;
  Cargar(go, kPropiedades);
  using F = clsGestorObjetos::Forma;
  struct Caso {
    const char* texto;
    F forma;
    bool dado;
  };
  const Caso casos[] = {
      {"S", F::kRecortado, true},     {"S", F::kCapitales, true},       {"S", F::kMayusculas, true},
      {"s", F::kRecortado, true},     {"s", F::kCapitales, false},      {"s", F::kMayusculas, false},
      {" ", F::kRecortado, true},     {" ", F::kCapitales, true},       {" ", F::kMayusculas, true},
      {"", F::kRecortado, true},      {"", F::kCapitales, true},        {"", F::kMayusculas, true},
      {"\xE9", F::kCapitales, false}, {"\xC9", F::kMayusculas, true},   {"\xFF", F::kMayusculas, false},
      {" A", F::kRecortado, false},   {"A ", F::kMayusculas, false},    {"A ", F::kCapitales, true},
      {"ANA  MARIA", F::kRecortado, true}, {"          ", F::kMayusculas, true}, {" x  ", F::kRecortado, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE("'" + std::string(c.texto) + "' form " + std::to_string(static_cast<int>(c.forma)));
    plat::ValoresObjeto v;
    ASSERT_TRUE(go.booCrearObjeto("DEC_193", v));
    v.Item("NOMBRE") = plat::Value(c.texto);
    const std::string leido = go.Texto(kNombre, v, c.forma);  // resolves the handle too
    const std::string* hecho = go.TextoHecho(kNombre, v, c.forma);
    EXPECT_EQ(hecho != nullptr, c.dado);
    EXPECT_EQ(go.TextoSinFallo(kNombre, v, c.forma) != nullptr, c.dado);
    if (hecho) {
      EXPECT_EQ(*hecho, leido);
    }
  }
}

TEST_F(PropiedadTest, MandatoryByPosition) {
  clsGestorObjetos go;
  Cargar(go, kPropiedades);
  plat::ValoresObjeto v;
  ASSERT_TRUE(go.booCrearObjeto("DEC_193", v));
  go.booAsignarPropiedad("DEC_193", "TOT_PER", plat::Value("   "), v);
  const std::vector<DefinicionPropiedad>& definiciones = go.Propiedades("DEC_193");
  for (size_t i = 0; i < definiciones.size(); ++i)
    EXPECT_EQ(go.booFaltaObligatoria("DEC_193", i, v), go.booFaltaObligatoria("DEC_193", definiciones[i].propiedad, v))
        << definiciones[i].propiedad;
  EXPECT_THROW(go.booFaltaObligatoria("DEC_193", definiciones.size(), v), plat::Failure);
  // The mandatory properties of each record type, in definition order: those a walk would keep.
  for (const char* tipo : {"1", "2", "", "9"}) {
    std::vector<size_t> esperadas;
    for (size_t i = 0; i < definiciones.size(); ++i)
      if (definiciones[i].obligatoria && definiciones[i].tipo_registro == tipo) esperadas.push_back(i);
    EXPECT_EQ(go.PosicionesObligatorias("dec_193", tipo), esperadas) << tipo;
  }
  EXPECT_EQ(go.PosicionesObligatorias("DEC_193", "1"), (std::vector<size_t>{0, 2}));
  EXPECT_THROW(go.PosicionesObligatorias("NINGUNO", "1"), plat::Failure);
}

// The walk over a record type's mandatory properties finds what asking for each one finds, on
// values of the object's own table, of other tables (a record split's; more of them than the
// store keeps translations for) and of no shared table, whatever each value holds.
TEST_F(PropiedadTest, MissingMandatoryAsAskedOneByOne) {
  clsGestorObjetos go;
  Cargar(go, kPropiedades);
  const plat::Value contenidos[] = {plat::Value(), plat::Value::Null(), plat::Value(""), plat::Value("  "),
                                    plat::Value(" A"), plat::Value(0), plat::Value(false)};
  auto comprobar = [&](const plat::ValoresObjeto& v) {
    for (const char* tipo : {"1", "2", "9"}) {
      std::vector<size_t> esperadas;
      for (size_t i : go.PosicionesObligatorias("DEC_193", tipo))
        if (go.booFaltaObligatoria("DEC_193", go.Propiedades("DEC_193")[i].propiedad, v)) esperadas.push_back(i);
      std::vector<size_t> faltan{99};  // emptied first
      go.FaltasObligatorias("DEC_193", tipo, v, faltan);
      EXPECT_EQ(faltan, esperadas) << tipo;
    }
  };
  for (const plat::Value& a : contenidos) {
    for (const plat::Value& b : contenidos) {
      SCOPED_TRACE(std::to_string(&a - contenidos) + "|" + std::to_string(&b - contenidos));
      plat::ValoresObjeto propios;
      ASSERT_TRUE(go.booCrearObjeto("DEC_193", propios));
      propios.Item("TOT_PER") = a;
      propios.Item("NOMBRE") = b;
      comprobar(propios);
      for (int n = 0; n < 10; ++n) {  // a split's table: another order, NOMBRE lacking from some
        const bool con_nombre = n % 2 == 0;
        auto tabla = std::make_shared<const plat::KeyTable>(
            con_nombre ? std::vector<std::string>{"IMPORTE", "nombre", "TOT_PER"} : std::vector<std::string>{"TOT_PER"});
        plat::ValoresObjeto v(tabla);
        if (con_nombre) v.Add(plat::Value("1"), "IMPORTE"), v.Add(b, "nombre");
        v.Add(a, "TOT_PER");
        comprobar(v);
      }
      plat::ValoresObjeto sin_tabla;
      sin_tabla.Add(b, "NOMBRE");
      comprobar(sin_tabla);
    }
  }
  std::vector<size_t> faltan;
  EXPECT_THROW(go.FaltasObligatorias("NINGUNO", "1", plat::ValoresObjeto(), faltan), plat::Failure);
}

}  // namespace
}  // namespace outside
