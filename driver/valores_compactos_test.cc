#include "driver/valores_compactos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/declarante.h"
#include "driver/presentacion.h"
#include "driver/valores_objeto.h"
#include "objetos_proyecto_prueba.h"
#include "outside/gestor_objetos.h"
#include "platform/arena.h"
#include "platform/currency.h"
#include "platform/failure.h"
#include "platform/scripted_port.h"

namespace {

using plat::Value;

// Every kind of value, texts long enough for a length of two bytes (from 128 and from 256) and
// texts of any byte.
std::vector<Value> TodosLosTipos() {
  return {Value(),
          Value::Null(),
          Value(true),
          Value(false),
          Value(int16_t{-32768}),
          Value(int32_t{2147483647}),
          Value(-0.125),
          Value(plat::Currency::FromRaw(-922337203685477580)),
          Value(std::string()),
          Value(std::string(300, 'x')),
          Value(std::string("\xD1" "A\0B\xFF", 5)),
          Value(std::string(200, 'y'))};
}

// Two objects as the program holds them: one on a shared key table (not filled to its end), one
// with keys of its own and a value without key; and an object without name.
plat::ColeccionObjetos Objetos(const std::shared_ptr<const plat::KeyTable>& tabla) {
  const std::vector<Value> valores = TodosLosTipos();
  plat::ColeccionObjetos objetos;
  plat::ValoresObjeto compartido(tabla);
  for (size_t i = 0; i + 1 < tabla->Size(); ++i) compartido.Add(valores[i % valores.size()], tabla->Key(i));
  objetos.Add(std::move(compartido), "RETENEDOR");
  plat::ValoresObjeto propio;
  for (size_t i = 0; i < valores.size(); ++i) propio.Add(valores[i], "P" + std::to_string(i));
  propio.Add(Value("sin clave"));
  objetos.Add(std::move(propio), "DEC_193");
  objetos.Add(plat::ValoresObjeto());
  return objetos;
}

void EsperarIguales(const plat::ValoresObjeto& a, const plat::ValoresObjeto& b) {
  ASSERT_EQ(a.Count(), b.Count());
  EXPECT_EQ(a.SharedKeys(), b.SharedKeys());
  for (int32_t i = 1; i <= a.Count(); ++i) {
    EXPECT_EQ(a.KeyAt(i), b.KeyAt(i)) << i;
    EXPECT_EQ(a.Item(i).kind(), b.Item(i).kind()) << i;
    EXPECT_EQ(a.Item(i), b.Item(i)) << i;
  }
}

std::shared_ptr<const plat::KeyTable> Tabla() {
  std::vector<std::string> claves;
  for (int i = 0; i < 30; ++i) claves.push_back("CLAVE_" + std::to_string(i));
  return std::make_shared<const plat::KeyTable>(std::move(claves));
}

// Alike whether the packed bytes are owned or taken from an arena, for the first packing and the
// one that replaces it.
TEST(ValoresCompactos, UnpackedObjectsEqualThePackedOnes) {
  const auto tabla = Tabla();
  const plat::ColeccionObjetos objetos = Objetos(tabla);
  const struct {
    bool primera, segunda;  // packed into the arena
  } formas[] = {{false, false}, {true, true}, {true, false}, {false, true}};
  for (const auto& forma : formas) {
    SCOPED_TRACE(std::to_string(forma.primera) + std::to_string(forma.segunda));
    plat::Arena almacen;
    ValoresCompactos compactos;
    ASSERT_TRUE(compactos.Compactar(objetos, forma.primera ? &almacen : nullptr));
    const plat::ColeccionObjetos vueltos = compactos.Desplegar();
    ASSERT_EQ(vueltos.Count(), objetos.Count());
    for (int32_t i = 1; i <= objetos.Count(); ++i) {
      EXPECT_EQ(vueltos.KeyAt(i), objetos.KeyAt(i));
      EsperarIguales(vueltos.Item(i), objetos.Item(i));
    }
    // Read by key as before, without regard to letter case, and still on the shared table.
    EXPECT_EQ(vueltos.Item("retenedor").Item("clave_7"), objetos.Item("RETENEDOR").Item("CLAVE_7"));
    EXPECT_EQ(vueltos.Item("DEC_193").Item("P9"), Value(std::string(300, 'x')));

    // Packing again replaces what was packed; emptied, nothing is left.
    plat::ColeccionObjetos uno;
    uno.Add(plat::ValoresObjeto(), "OTROS");
    ASSERT_TRUE(compactos.Compactar(uno, forma.segunda ? &almacen : nullptr));
    EXPECT_EQ(compactos.Desplegar().Count(), 1);
    compactos.Vaciar();
    EXPECT_EQ(compactos.Desplegar().Count(), 0);
    EXPECT_EQ(compactos.Bytes(), 0u);
    EXPECT_EQ(almacen.Blocks(), forma.primera || forma.segunda ? 1u : 0u);
  }
}

// Packings in turns on other tables (and on none) each keep the tables their values follow.
TEST(ValoresCompactos, EachPackingKeepsTheTablesOfItsOwnValues) {
  const auto a = Tabla(), b = Tabla();
  plat::ColeccionObjetos sin_tabla;
  sin_tabla.Add(plat::ValoresObjeto(), "OTROS");
  ValoresCompactos compactos[4];
  ASSERT_TRUE(compactos[0].Compactar(Objetos(a)));
  ASSERT_TRUE(compactos[1].Compactar(Objetos(b)));
  ASSERT_TRUE(compactos[2].Compactar(sin_tabla));
  ASSERT_TRUE(compactos[3].Compactar(Objetos(a)));
  const std::shared_ptr<const plat::KeyTable> esperadas[] = {a, b, nullptr, a};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const plat::ColeccionObjetos vueltos = compactos[i].Desplegar();
    EXPECT_EQ(vueltos.Item(1).SharedKeys(), esperadas[i]);
    if (esperadas[i]) {
      EXPECT_EQ(vueltos.Item(1).Item("CLAVE_2"), Objetos(esperadas[i]).Item(1).Item("CLAVE_2"));
    }
  }
}

// An object far larger than any packed before, on its shared table: amounts with texts among
// them, long ones too, so that the buffer grows in the middle of the object's values.
TEST(ValoresCompactos, AnObjectLargerThanAnyBeforeIsPackedWhole) {
  std::vector<std::string> claves;
  for (int i = 0; i < 5000; ++i) claves.push_back("K" + std::to_string(i));
  const auto tabla = std::make_shared<const plat::KeyTable>(std::move(claves));
  plat::ValoresObjeto valores(tabla);
  for (size_t i = 0; i < tabla->Size(); ++i) {
    const Value v = i % 997 == 996 ? Value(std::string(i % 2 == 0 ? 1000 : 5, 't'))
                                : Value(plat::Currency::FromRaw(static_cast<int64_t>(i) * -7919));
    valores.Add(v, tabla->Key(i));
  }
  plat::ColeccionObjetos objetos;
  objetos.Add(std::move(valores), "DEC_193");
  ValoresCompactos compactos;
  ASSERT_TRUE(compactos.Compactar(objetos));
  EsperarIguales(compactos.Desplegar().Item("DEC_193"), objetos.Item("DEC_193"));
}

TEST(ValoresCompactos, OneObjectIsReadByNameOrPositionAndAMissingOneRaisesAsTheCollection) {
  const auto tabla = Tabla();
  const plat::ColeccionObjetos objetos = Objetos(tabla);
  ValoresCompactos compactos;
  ASSERT_TRUE(compactos.Compactar(objetos));
  EsperarIguales(compactos.Objeto("dec_193"), objetos.Item("DEC_193"));
  EsperarIguales(compactos.Objeto(1), objetos.Item(1));
  EsperarIguales(compactos.Objeto(3), objetos.Item(3));

  auto fallo = [](auto&& leer) {
    try {
      leer();
    } catch (const plat::Failure& f) {
      return std::to_string(f.number()) + " " + f.what();
    }
    return std::string("no failure");
  };
  for (const char* nombre : {"PERCEPTOR", ""})
    EXPECT_EQ(fallo([&] { compactos.Objeto(nombre); }), fallo([&] { objetos.Item(nombre); })) << nombre;
  for (int32_t posicion : {0, 4, -1})
    EXPECT_EQ(fallo([&] { compactos.Objeto(posicion); }), fallo([&] { objetos.Item(posicion); })) << posicion;
}

TEST(ValoresCompactos, OneValueIsReadByKeyAsTheObjectReadsIt) {
  const auto tabla = Tabla();
  const plat::ColeccionObjetos objetos = Objetos(tabla);
  ValoresCompactos compactos;
  ASSERT_TRUE(compactos.Compactar(objetos));
  auto leer = [](auto&& f) {
    try {
      const Value v = f();
      return std::to_string(static_cast<int>(v.kind())) + " " + (v.IsEmpty() || v.IsNull() ? "" : v.ToText());
    } catch (const plat::Failure& f) {
      return "fails " + std::to_string(f.number()) + " " + f.what();
    }
  };
  std::vector<std::string> claves = {"", "clave_0", "CLAVE_28", "CLAVE_29", "p0", "P10", "P11", "OTRA"};
  for (size_t i = 0; i < tabla->Size(); ++i) claves.push_back(tabla->Key(i));
  for (int32_t posicion : {1, 2, 3, 0, 4})
    for (const std::string& clave : claves) {
      EXPECT_EQ(leer([&] { return compactos.Valor(posicion, clave); }),
                leer([&] { return objetos.Item(posicion).Item(clave); }))
          << posicion << " " << clave;
      // A text is also read in place; any other value, or none, is not.
      const plat::ValoresObjeto* objeto = posicion >= 1 && posicion <= objetos.Count() ? &objetos.Item(posicion) : nullptr;
      const Value* valor = objeto ? objeto->Find(clave) : nullptr;
      std::string_view texto = "untouched";
      EXPECT_EQ(compactos.booTexto(posicion, clave, texto), valor && valor->AsText()) << posicion << " " << clave;
      if (valor && valor->AsText()) {
        EXPECT_EQ(texto, *valor->AsText()) << posicion << " " << clave;
      }
    }
}

// A declarant of the real objects store, held as its declaration is when complete.
class DeclaranteRetenido : public ::testing::Test {
 protected:
  void SetUp() override {
    CargarObjetosProyecto(objetos_);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "RETENEDOR", d_.colValores));
    ASSERT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "DEC_193", d_.colValores));
    // Every value filled, as a declaration of long names and addresses has them.
    for (const char* objeto : {"RETENEDOR", "DEC_193"})
      for (const outside::DefinicionPropiedad& p : objetos_.Propiedades(objeto)) {
        Value v = p.tipo == "CUR"   ? Value(plat::Currency::FromUnits(123456))
                  : p.tipo == "BOO" ? Value(true)
                  : p.tipo == "LNG" ? Value(int32_t{4321})
                                    : Value(std::string(p.longitud > 0 ? p.longitud : 1, 'N'));
        objetos_.booAsignarPropiedad(objeto, p.propiedad, v, d_.colValores.Item(objeto));
      }
    d_.intRegistros = 2;
    antes_ = d_.colValores;
  }
  plat::ScriptedPort puerto_;
  plat::ScopedPort usar_{puerto_};
  outside::clsGestorObjetos objetos_;
  clsDeclarante d_;
  plat::ColeccionObjetos antes_;
};

TEST_F(DeclaranteRetenido, HeldValuesArePackedReadInPlaceAndOpenedWithTheirChanges) {
  d_.Retener();
  ASSERT_TRUE(d_.booRetenido());
  EXPECT_EQ(d_.colValores.Count(), 0);
  EXPECT_EQ(d_.intRegistros, 0);
  // Packed, the two objects take well under half of what their values took as collections.
  EXPECT_LT(d_.BytesCompactos(), 63u * sizeof(plat::ValoresObjeto::Entry) / 2);

  // Read without unpacking.
  plat::ValoresObjeto copia;
  EsperarIguales(d_.Objeto("RETENEDOR", copia), antes_.Item("RETENEDOR"));
  EsperarIguales(d_.Objeto(2, copia), antes_.Item("DEC_193"));
  Value uno;
  EXPECT_EQ(d_.Valor(1, "nif_ret_1", uno), antes_.Item("RETENEDOR").Item("NIF_RET_1"));
  EXPECT_TRUE(d_.booRetenido());

  // An output step opens them, changes one, and the declarant is held again with the change.
  {
    clsDeclarante::Apertura abierta(d_);
    plat::ColeccionObjetos& valores = d_.Valores();
    EXPECT_FALSE(d_.booRetenido());
    EsperarIguales(valores.Item("DEC_193"), antes_.Item("DEC_193"));
    objetos_.booAsignarPropiedad("RETENEDOR", "NUMERO", Value(std::string()), valores.Item("RETENEDOR"));
  }
  EXPECT_TRUE(d_.booRetenido());
  antes_.Item("RETENEDOR").Item("NUMERO") = Value(std::string());
  EsperarIguales(d_.Objeto("RETENEDOR", copia), antes_.Item("RETENEDOR"));

  // Opened without a step (as a single reader does), the values stay open.
  plat::ColeccionObjetos& abiertos = d_.Valores();
  EXPECT_FALSE(d_.booRetenido());
  EXPECT_EQ(&d_.Valores(), &abiertos);
  EsperarIguales(abiertos.Item("RETENEDOR"), antes_.Item("RETENEDOR"));
}

TEST_F(DeclaranteRetenido, TheNextDeclarantStartsFromTheEmptyValuesOnTheHeldOnesStorage) {
  clsPresentacion presentacion;
  presentacion.clsGestorObjetos = &objetos_;
  const plat::ColeccionObjetos* vacio = presentacion.DeclaranteVacio();
  ASSERT_NE(vacio, nullptr);
  auto esperar_vacio = [&](const plat::ColeccionObjetos& valores) {
    ASSERT_EQ(valores.Count(), vacio->Count());
    for (int32_t i = 1; i <= vacio->Count(); ++i) {
      EXPECT_EQ(valores.KeyAt(i), vacio->KeyAt(i));
      EsperarIguales(valores.Item(i), vacio->Item(i));
    }
  };
  const Value* primero = &d_.colValores.Item(1).Item(1);
  d_.Retener(&presentacion);
  ASSERT_TRUE(d_.booRetenido());
  plat::ValoresObjeto copia;
  EsperarIguales(d_.Objeto("DEC_193", copia), antes_.Item("DEC_193"));

  // Every value of the held declarant is emptied again, in the same place.
  clsDeclarante siguiente;
  ASSERT_TRUE(presentacion.booNuevoDeclarante(siguiente.colValores));
  esperar_vacio(siguiente.colValores);
  EXPECT_EQ(&siguiente.colValores.Item(1).Item(1), primero);
  // Nothing left over: a copy of the empty values.
  clsDeclarante tercero;
  ASSERT_TRUE(presentacion.booNuevoDeclarante(tercero.colValores));
  esperar_vacio(tercero.colValores);
  // Left-over values of another shape (a value off the key table) are not started from.
  plat::ColeccionObjetos otra = *vacio;
  otra.Item("DEC_193").Add(Value("x"), "OTRA");
  presentacion.GuardarSobrante(std::move(otra));
  clsDeclarante cuarto;
  ASSERT_TRUE(presentacion.booNuevoDeclarante(cuarto.colValores));
  esperar_vacio(cuarto.colValores);
}

TEST_F(DeclaranteRetenido, ADeclarantNotHeldIsReadAndOpenedInPlace) {
  const plat::ValoresObjeto* propio = &d_.colValores.Item("DEC_193");
  plat::ValoresObjeto copia;
  EXPECT_EQ(&d_.Objeto("DEC_193", copia), propio);
  {
    clsDeclarante::Apertura abierta(d_);
    EXPECT_EQ(&d_.Valores().Item("DEC_193"), propio);
  }
  EXPECT_FALSE(d_.booRetenido());
  EXPECT_EQ(d_.intRegistros, 2);
  EXPECT_EQ(&d_.colValores.Item("DEC_193"), propio);
}

}  // namespace
