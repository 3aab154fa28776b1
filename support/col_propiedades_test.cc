/*
 * Checks the property reader against a small collection that mixes empty text, numbers, numeric
 * text, Null and Empty. The tests separate three outcomes: a key that is absent, a key that is
 * present without a value, and a value that cannot be converted. They also cover a reader that has
 * no collection, and one whose collection is replaced.
 */
#include "support/col_propiedades.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/failure.h"

namespace brindolf {
namespace {

using plat::Value;

class ColPropiedadesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters, because the tests also read by position: NIF is 1, IMPORTE is 2 and VACIO
    // is 6.
    valores.Add(Value(""), "NIF");
    valores.Add(Value(12.5), "IMPORTE");
    valores.Add(Value::Null(), "FECHA");
    valores.Add(Value(" 42 "), "NUMERO");
    valores.Add(Value(int32_t{70000}), "GRANDE");
    valores.Add(Value(), "VACIO");
    p.colPropiedades(&valores);
  }
  plat::ValoresObjeto valores;
  clsColPropiedades p;
};

TEST_F(ColPropiedadesTest, ExistsAndHasValue) {
  struct Case {
    Value clave;
    bool existe, valor;
  };
  // "nif" has a value although its text is empty, since only Empty and Null count as no value.
  // Position 2 finds IMPORTE, and 9 lies past the six items.
  const Case cases[] = {{Value("FECHA"), true, false}, {Value("nif"), true, true},   {Value("VACIO"), true, false},
                        {Value("NOEXISTE"), false, false}, {Value(int32_t{2}), true, true}, {Value(int32_t{9}), false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(p.booExiste(c.clave), c.existe) << c.clave.ToText();
    EXPECT_EQ(p.booTieneValor(c.clave), c.valor) << c.clave.ToText();
  }
  Value v("untouched");
  EXPECT_TRUE(p.booExiste(Value("FECHA"), &v));
  EXPECT_TRUE(v.IsNull());
  // The read above stored Null in v, so it is set again before checking that failed reads leave it
  // alone.
  v = Value("untouched");
  EXPECT_FALSE(p.booTieneValor(Value("FECHA"), &v));
  EXPECT_EQ(v, Value("untouched"));
  EXPECT_FALSE(p.booExiste(Value("NOEXISTE"), &v));
  EXPECT_EQ(v, Value("untouched"));
}

TEST_F(ColPropiedadesTest, TypedReads) {
  EXPECT_EQ(p.strPropiedad(Value("FECHA")), "");
  EXPECT_EQ(p.strPropiedad(Value("IMPORTE")), "12.5");
  EXPECT_EQ(p.dblPropiedad(Value("IMPORTE")), 12.5);
  EXPECT_EQ(p.curPropiedad(Value("IMPORTE")), *plat::Currency::Parse("12.5"));
  // The text " 42 " converts in spite of the blanks around it.
  EXPECT_EQ(p.lngPropiedad(Value("NUMERO")), 42);
  EXPECT_EQ(p.intPropiedad(Value("NUMERO")), 42);
  EXPECT_EQ(p.lngPropiedad(Value("NOEXISTE")), 0);
  EXPECT_EQ(p.intPropiedad(Value("FECHA")), 0);
  EXPECT_EQ(p.curPropiedad(Value("NOEXISTE")), plat::Currency());
  EXPECT_EQ(p.dblPropiedad(Value("VACIO")), 0.0);
}

TEST_F(ColPropiedadesTest, FailuresThatReachTheCaller) {
  struct Case {
    const char* nombre;
    std::function<void()> leer;
    int32_t numero;
  };
  // The first two pass booTieneValor and fail in the conversion after it: "" is not a number, and
  // 70000 is above 32767. The last two show that a missing key and a missing position raise
  // different numbers.
  const Case cases[] = {
      {"empty text is not a number", [&] { p.intPropiedad(Value("NIF")); }, plat::kErrTypeMismatch},
      {"out of the 16-bit range", [&] { p.intPropiedad(Value("GRANDE")); }, plat::kErrOverflow},
      {"missing key", [&] { p.Propiedad(Value("NOEXISTE")); }, plat::kErrInvalidCall},
      {"missing position", [&] { p.Propiedad(Value(int32_t{99})); }, plat::kErrSubscript},
  };
  for (const auto& c : cases) {
    try {
      c.leer();
      ADD_FAILURE() << c.nombre << ": no failure";
    } catch (const plat::Failure& f) {
      EXPECT_EQ(f.number(), c.numero) << c.nombre;
    }
  }
  EXPECT_EQ(p.Propiedad(Value("importe")), Value(12.5));
}

TEST(ColPropiedadesWithoutCollectionTest, NoCollection) {
  clsColPropiedades p;
  EXPECT_THROW(p.Propiedad(Value("X")), plat::Failure);
  EXPECT_FALSE(p.booExiste(Value("X")));
  // Propiedad raises without a collection, but the typed reader goes through booExiste and gets
  // its default.
  EXPECT_EQ(p.strPropiedad(Value("X")), "");
  // The collection set last is the one read.
  plat::ValoresObjeto a, b;
  a.Add(Value("1"), "X");
  b.Add(Value("2"), "X");
  p.colPropiedades(&a);
  p.colPropiedades(&b);
  EXPECT_EQ(p.strPropiedad(Value("X")), "2");
}

}  // namespace
}  // namespace brindolf
