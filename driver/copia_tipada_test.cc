#include "driver/copia_tipada.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/valores_compactos.h"
#include "driver/valores_objeto.h"
#include "objetos_proyecto_prueba.h"
#include "outside/gestor_objetos.h"
#include "outside/procesador_ficheros.h"
#include "platform/scripted_port.h"

namespace {

namespace fe = FuncionesEspecialesObjetos;

// What a copy leaves behind: every value of the destination (key and value, in order), the
// result and the message boxes.
struct Resultado {
  std::vector<std::pair<std::string, plat::Value>> valores;
  bool correcto = false;
  std::vector<std::pair<std::string, std::string>> cajas;
  bool operator==(const Resultado&) const = default;
  friend void PrintTo(const Resultado& r, std::ostream* os) {
    *os << (r.correcto ? "correct" : "failed");
    for (const auto& [clave, valor] : r.valores) *os << " " << clave << "=" << static_cast<int>(valor.kind()) << ":" << valor.ToText();
    for (const auto& [titulo, texto] : r.cajas) *os << " [" << titulo << ": " << texto << "]";
  }
};

class CopiaTipadaPrueba : public ::testing::Test {
 protected:
  void SetUp() override {
    CargarObjetosProyecto(objetos_);
    const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
    ASSERT_NE(fuente, nullptr);
    ASSERT_TRUE(entrada_.booCargarFormatoRegistros(std::string(fuente) + "/_PRN/F_ENT.TXT"));
    // The first declarant's "1" and "8" lines of the shipped sample.
    std::ifstream muestra(std::string(fuente) + "/samples/datos.193", std::ios::binary);
    for (std::string l; std::getline(muestra, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (!l.empty() && (l[0] == '1' || l[0] == '8') && lineas_.size() < 2) lineas_.push_back(l);
    }
    ASSERT_EQ(lineas_.size(), 2u);
  }

  // The line of that record type with the field's place overwritten by the text (blank-filled).
  std::string Con(char tipo, const std::vector<std::pair<std::string, std::string>>& campos) {
    std::string linea = lineas_[tipo == '1' ? 0 : 1];
    for (const auto& [nombre, texto] : campos) {
      const outside::CampoRegistro* c = entrada_.Campo(std::string(1, tipo), nombre);
      EXPECT_NE(c, nullptr) << nombre;
      if (!c) continue;
      std::string t = texto;
      t.resize(static_cast<size_t>(c->ancho), ' ');
      linea.replace(static_cast<size_t>(c->inicio - 1), t.size(), t);
    }
    return linea;
  }

  // The declarant's two objects as the run makes them.
  plat::ColeccionObjetos Vacio() {
    plat::ColeccionObjetos d;
    for (const char* o : {"RETENEDOR", "DEC_193"}) EXPECT_TRUE(fe::booAgregarObjeto(objetos_, o, d));
    return d;
  }

  template <typename Copia>
  Resultado Copiar(plat::ColeccionObjetos& partido, plat::ColeccionObjetos destino, Copia&& copia) {
    puerto_.boxes.clear();
    Resultado r;
    r.correcto = copia(partido, destino);
    for (const auto& objeto : destino)
      for (const auto& e : objeto.item) r.valores.emplace_back(objeto.key.value_or("") + "." + e.key.value_or(""), e.item);
    for (const auto& caja : puerto_.boxes) r.cajas.emplace_back(caja.title, caja.text);
    return r;
  }

  // The prepared copy of both objects and booMaoMem of both leave the same behind; so does the
  // copy straight from the line the split was made of, when given.
  void Comparar(const std::string& caso, plat::ColeccionObjetos& partido, const plat::ColeccionObjetos& destino,
                CopiaTipada& retenedor, CopiaTipada& dec193, const std::string* linea = nullptr) {
    const Resultado preparada = Copiar(partido, destino, [&](auto& o, auto& d) {
      const bool a = retenedor.Copiar(objetos_, o, d);
      return dec193.Copiar(objetos_, o, d) && a;
    });
    const Resultado general = Copiar(partido, destino, [&](auto& o, auto& d) {
      const bool a = fe::booMaoMem(objetos_, o, d, "RETENEDOR");
      return fe::booMaoMem(objetos_, o, d, "DEC_193") && a;
    });
    EXPECT_EQ(preparada, general) << caso;
    EXPECT_FALSE(general.valores.empty()) << caso;
    if (!linea) return;
    const std::string tipo(1, (*linea)[0]);
    const Resultado directa = Copiar(partido, destino, [&](auto&, auto& d) {
      const bool desde = retenedor.DesdeLinea(objetos_, entrada_, tipo, *linea, d) &&
                         dec193.DesdeLinea(objetos_, entrada_, tipo, *linea, d);
      EXPECT_TRUE(desde) << caso;
      if (!desde) return false;
      const bool a = retenedor.CopiarLinea(*linea);
      const bool b = dec193.CopiarLinea(*linea);
      // The mandatory values the copies find missing are the ones the store finds missing.
      for (const auto& [copia, objeto] : {std::pair<CopiaTipada*, const char*>{&retenedor, "RETENEDOR"},
                                          std::pair<CopiaTipada*, const char*>{&dec193, "DEC_193"}}) {
        std::vector<size_t> faltan{99}, esperadas;
        EXPECT_TRUE(copia->FaltanEnLinea(faltan)) << caso << " " << objeto;
        objetos_.FaltasObligatorias(objeto, tipo, *copia->DestinoLinea(), esperadas);
        EXPECT_EQ(faltan, esperadas) << caso << " " << objeto;
        faltas_vistas_ += esperadas.size();
      }
      return b && a;
    });
    EXPECT_EQ(directa, general) << caso << ", from the line";
  }
  size_t faltas_vistas_ = 0;  // mandatory values found missing in the lines compared

  plat::ScriptedPort puerto_;
  plat::ScopedPort usar_{puerto_};
  outside::clsGestorObjetos objetos_;
  outside::clsProcesadorFicheros entrada_;
  std::vector<std::string> lineas_;
};

// Record lines of both declarant records, valid and not, split as the run splits them (one kept
// split per record type, filled again), copied one after another into the declarant's values:
// field texts of every kind, amounts with decimals, too large or not numbers, blank fields.
TEST_F(CopiaTipadaPrueba, CopiesEveryLineAsTheGeneralCopyDoes) {
  const struct {
    const char* caso;
    char tipo;
    std::vector<std::pair<std::string, std::string>> campos;
    bool correcto;
  } casos[] = {
      {"sample 1", '1', {}, true},
      {"sample 8", '8', {}, true},
      {"blank amounts and name", '1', {{"BASE_RET_IC", ""}, {"NOMBRE_RET_1", ""}, {"TOT_PER", ""}}, true},
      {"inner and leading blanks", '8', {{"VIA", "  GRAN  VIA"}, {"ENERO", "  000012345"}}, true},
      {"decimals", '1', {{"RET_IC", "1234,5"}, {"GASTOS", "12.25"}}, true},
      {"largest amount", '1', {{"RET_IC", "922337203685477"}}, true},
      {"too large amount", '1', {{"RET_IC", "999999999999999"}, {"GASTOS", "-99999999999999"}}, false},
      {"letters in numbers", '8', {{"ENERO", "12A"}, {"CP", "4801X"}, {"TOTAL", "ABC"}}, true},  // the line check refuses them
      {"signed integer", '1', {{"TOT_PER", "-00000002"}}, true},
      {"integer too large", '1', {{"TOT_PER", "9999999999"}}, true},
      {"second 8", '8', {{"NOM_CONTACTO", "OTRA PERSONA"}, {"DICIEMBRE", "000000000009"}}, true},
  };
  CopiaTipada retenedor1("RETENEDOR"), dec1931("DEC_193"), retenedor8("RETENEDOR"), dec1938("DEC_193");
  plat::ColeccionObjetos partido1, partido8;
  const plat::ColeccionObjetos vacio = Vacio();
  plat::ColeccionObjetos declarante = vacio;
  for (const auto& c : casos) {
    plat::ColeccionObjetos& partido = c.tipo == '1' ? partido1 : partido8;
    std::string tipo;
    const std::string linea = Con(c.tipo, c.campos);
    ASSERT_TRUE(entrada_.booLeerRegistroDeNuevo(linea, partido, tipo)) << c.caso;
    CopiaTipada& retenedor = c.tipo == '1' ? retenedor1 : retenedor8;
    CopiaTipada& dec193 = c.tipo == '1' ? dec1931 : dec1938;
    Comparar(c.caso, partido, vacio, retenedor, dec193, &linea);
    Comparar(std::string(c.caso) + ", over earlier values", partido, declarante, retenedor, dec193, &linea);
    EXPECT_EQ(retenedor.Copiar(objetos_, partido, declarante) & dec193.Copiar(objetos_, partido, declarante), c.correcto)
        << c.caso;
  }
  // One copy used for both layouts prepares itself again for each.
  for (const auto& c : casos) {
    plat::ColeccionObjetos& partido = c.tipo == '1' ? partido1 : partido8;
    std::string tipo;
    const std::string linea = Con(c.tipo, c.campos);
    ASSERT_TRUE(entrada_.booLeerRegistroDeNuevo(linea, partido, tipo));
    Comparar(std::string(c.caso) + ", one copy for both layouts", partido, declarante, retenedor1, dec1931, &linea);
  }
  // Lines that end before their record does: inside a text, inside an amount, between fields.
  for (const auto& c : casos)
    for (const size_t largo : {200u, 180u, 101u, 95u, 20u}) {
      plat::ColeccionObjetos& partido = c.tipo == '1' ? partido1 : partido8;
      std::string tipo;
      const std::string linea = Con(c.tipo, c.campos).substr(0, largo);
      ASSERT_TRUE(entrada_.booLeerRegistroDeNuevo(linea, partido, tipo)) << c.caso;
      CopiaTipada& retenedor = c.tipo == '1' ? retenedor1 : retenedor8;
      CopiaTipada& dec193 = c.tipo == '1' ? dec1931 : dec1938;
      Comparar(std::string(c.caso) + ", cut to " + std::to_string(largo), partido, vacio, retenedor, dec193, &linea);
    }
  EXPECT_GT(faltas_vistas_, 0u);  // blank names, cut lines
}

// The copy from a line declines a line of another record type, a destination of another shape,
// and follows record layouts loaded again.
TEST_F(CopiaTipadaPrueba, TheCopyFromALineTakesOnlyItsOwnShape) {
  CopiaTipada retenedor("RETENEDOR");
  plat::ColeccionObjetos destino = Vacio();
  const std::string linea1 = Con('1', {}), linea8 = Con('8', {});
  EXPECT_TRUE(retenedor.DesdeLinea(objetos_, entrada_, "1", linea1, destino));
  EXPECT_FALSE(retenedor.DesdeLinea(objetos_, entrada_, "1", linea8, destino));
  EXPECT_FALSE(retenedor.DesdeLinea(objetos_, entrada_, "8", linea1, destino));
  EXPECT_FALSE(retenedor.DesdeLinea(objetos_, entrada_, "1", "", destino));
  EXPECT_FALSE(retenedor.DesdeLinea(objetos_, entrada_, "3", "3", destino));  // no layout
  plat::ColeccionObjetos incompleto = Vacio();
  incompleto.Item("RETENEDOR").Remove("CP");
  EXPECT_FALSE(retenedor.DesdeLinea(objetos_, entrada_, "1", linea1, incompleto));
  plat::ColeccionObjetos sin_objeto;
  EXPECT_FALSE(retenedor.DesdeLinea(objetos_, entrada_, "1", linea1, sin_objeto));

  // Layouts loaded again from a file where "NOMBRE_RET_1" belongs to no object: not copied.
  const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
  ASSERT_NE(fuente, nullptr);
  std::ifstream entrada(std::string(fuente) + "/_PRN/F_ENT.TXT", std::ios::binary);
  std::string formatos((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  const size_t campo = formatos.find("CAMPO|1|NOMBRE_RET_1|RETENEDOR|");
  ASSERT_NE(campo, std::string::npos);
  formatos.replace(campo, 31, "CAMPO|1|NOMBRE_RET_1||");
  const std::string ruta = ::testing::TempDir() + "copia_tipada_F_ENT.TXT";
  std::ofstream(ruta, std::ios::binary) << formatos;
  ASSERT_TRUE(entrada_.booCargarFormatoRegistros(ruta));
  std::remove(ruta.c_str());
  destino.Item("RETENEDOR").Item("NOMBRE_RET_1") = plat::Value("ANTES");
  ASSERT_TRUE(retenedor.DesdeLinea(objetos_, entrada_, "1", linea1, destino));
  EXPECT_TRUE(retenedor.CopiarLinea(linea1));
  EXPECT_EQ(destino.Item("RETENEDOR").Item("NOMBRE_RET_1"), plat::Value("ANTES"));
  EXPECT_EQ(destino.Item("RETENEDOR").Item("NIF_RET_1"), plat::Value(std::string(outside::TextoCampo(linea1, *entrada_.Campo("1", "NIF_RET_1")))));
}

// Whether a line's fields write a value, for each object, record type and key, asked in turns (a
// kept answer is given for its own key only) and again after the copy took another layout.
TEST_F(CopiaTipadaPrueba, TellsWhichValuesALineWrites) {
  const std::string ref = "REF_1", enero = "ENERO", nif1 = "NIF_RET_1", nif8 = "NIF_RET_8", ninguna = "NINGUNA";
  const struct {
    const char* objeto;
    char tipo;
    const std::string* clave;
    bool escribe;
  } casos[] = {
      {"DEC_193", '1', &ref, true},     {"DEC_193", '1', &enero, false},  {"DEC_193", '1', &ninguna, false},
      {"DEC_193", '8', &ref, false},    {"DEC_193", '8', &enero, true},   {"RETENEDOR", '1', &nif1, true},
      {"RETENEDOR", '1', &nif8, false}, {"RETENEDOR", '8', &nif8, true},  {"RETENEDOR", '8', &nif1, false},
  };
  CopiaTipada dec193("DEC_193"), retenedor("RETENEDOR");
  plat::ColeccionObjetos destino = Vacio();
  EXPECT_TRUE(dec193.EscribeClave(ref));  // nothing prepared yet: it cannot tell
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    for (const auto& c : casos) {
      CopiaTipada& copia = std::string(c.objeto) == "DEC_193" ? dec193 : retenedor;
      const std::string tipo(1, c.tipo), linea = Con(c.tipo, {});
      ASSERT_TRUE(copia.DesdeLinea(objetos_, entrada_, tipo, linea, destino));
      EXPECT_EQ(copia.EscribeClave(*c.clave), c.escribe) << c.objeto << " " << tipo << " " << *c.clave;
      EXPECT_EQ(copia.EscribeClave(*c.clave), c.escribe) << c.objeto << " " << tipo << " " << *c.clave << " again";
    }
  }
}

// Splits and destinations of other shapes are copied by the general copy itself: a split with
// keys of its own or without the object, a destination that lacks values or the object, values
// of the split that are no texts, a store that loaded its definitions again.
TEST_F(CopiaTipadaPrueba, OtherShapesAreCopiedAsTheGeneralCopyDoes) {
  CopiaTipada retenedor("RETENEDOR"), dec193("DEC_193");
  plat::ColeccionObjetos partido;
  std::string tipo;
  ASSERT_TRUE(entrada_.booLeerRegistroDeNuevo(Con('1', {{"RET_IC", "12,5"}}), partido, tipo));
  Comparar("prepared", partido, Vacio(), retenedor, dec193);

  plat::ColeccionObjetos propio = partido;
  propio.Item("DEC_193").Add(plat::Value("x"), "OTRA");
  propio.Item("DEC_193").Item("RET_IC") = plat::Value(plat::Currency::FromUnits(7));
  propio.Item("RETENEDOR").Item("NIF_RET_1") = plat::Value(int32_t{12});
  Comparar("split with keys of its own and values that are no texts", propio, Vacio(), retenedor, dec193);

  plat::ColeccionObjetos sin_objeto;
  sin_objeto.Add(plat::ValoresObjeto(partido.Item("RETENEDOR")), "RETENEDOR");
  Comparar("split without DEC_193", sin_objeto, Vacio(), retenedor, dec193);

  plat::ColeccionObjetos incompleto = Vacio();
  incompleto.Item("DEC_193").Remove("RET_IC");
  Comparar("destination lacking a value", partido, incompleto, retenedor, dec193);

  plat::ColeccionObjetos solo_retenedor;
  ASSERT_TRUE(fe::booAgregarObjeto(objetos_, "RETENEDOR", solo_retenedor));
  Comparar("destination without DEC_193", partido, solo_retenedor, retenedor, dec193);

  // Values made by a store loaded again follow that load's tables; the copy follows them too.
  outside::clsGestorObjetos otros;
  CargarObjetosProyecto(otros);
  CargarObjetosProyecto(objetos_);
  Comparar("store loaded again", partido, Vacio(), retenedor, dec193);
  EXPECT_TRUE(puerto_.boxes.empty());
}

// A line copied over an earlier declarant's values (those its fields do not write made Empty
// first) leaves the values, the result and the message boxes a copy into fresh Empty values
// leaves: for whole lines, fields that cannot be read (their values left Empty, not as they were)
// and lines cut short, over earlier values of every kind.
TEST_F(CopiaTipadaPrueba, ACopyOverEarlierValuesLeavesWhatACopyIntoEmptyValuesLeaves) {
  const struct {
    char tipo;
    std::vector<std::pair<std::string, std::string>> campos;
  } casos[] = {
      {'1', {}},
      {'8', {}},
      {'1', {{"RET_IC", "999999999999999"}, {"GASTOS", "-99999999999999"}, {"NOMBRE_RET_1", ""}}},
      {'1', {{"TOT_PER", "9999999999"}, {"MODELO_1", "1A3"}, {"BASE_RET_IC", ""}}},
      {'8', {{"ENERO", "12A"}, {"CP", "4801X"}, {"TOTAL", "ABC"}, {"VIA", ""}}},
      {'8', {{"DICIEMBRE", "12,5"}, {"TEL_CONTACTO", ""}}},
  };
  // Values of every kind, standing where the earlier declarant's were.
  const plat::Value anteriores[] = {plat::Value("ANTERIOR"), plat::Value(plat::Currency::FromUnits(7)),
                                    plat::Value(int32_t{3}), plat::Value::Null(), plat::Value(true),
                                    plat::Value(std::string(40, 'L'))};
  CopiaTipada r1("RETENEDOR", {"SOPORTE", "SELLO", "ORIGEN_FIC"}), d1("DEC_193", {"FIRMA_LOC_1", "FIRMA_MES_1"});
  CopiaTipada r8("RETENEDOR", {"SIGLAS", "VIA", "NUMERO", "LETRA", "ESCALERA", "PISO", "MANO", "MUNICIPIO"}), d8("DEC_193");
  size_t fallos = 0;
  for (const auto& c : casos) {
    for (const size_t largo : {size_t{1000}, size_t{200}, size_t{95}, size_t{20}}) {
      const std::string linea = Con(c.tipo, c.campos).substr(0, largo), tipo(1, c.tipo);
      const std::string caso = tipo + " cut to " + std::to_string(largo) + " " + (c.campos.empty() ? "" : c.campos[0].first);
      CopiaTipada& retenedor = c.tipo == '1' ? r1 : r8;
      CopiaTipada& dec193 = c.tipo == '1' ? d1 : d8;
      auto copiar = [&](bool sobre_anteriores) {
        return [&, sobre_anteriores](plat::ColeccionObjetos&, plat::ColeccionObjetos& d) {
          if (!retenedor.DesdeLinea(objetos_, entrada_, tipo, linea, d) || !dec193.DesdeLinea(objetos_, entrada_, tipo, linea, d)) {
            ADD_FAILURE() << caso;
            return false;
          }
          if (sobre_anteriores) {
            EXPECT_TRUE(retenedor.VaciarNoEscritos()) << caso;
            EXPECT_TRUE(dec193.VaciarNoEscritos()) << caso;
          }
          const bool a = retenedor.CopiarLinea(linea, sobre_anteriores);
          return dec193.CopiarLinea(linea, sobre_anteriores) && a;
        };
      };
      plat::ColeccionObjetos ninguno;
      const Resultado fresca = Copiar(ninguno, Vacio(), copiar(false));
      fallos += fresca.correcto ? 0 : 1;
      for (size_t desplazamiento = 0; desplazamiento < std::size(anteriores); ++desplazamiento) {
        plat::ColeccionObjetos usados = Vacio();
        size_t i = desplazamiento;
        for (auto& objeto : usados)
          for (auto& valor : objeto.item) valor.item = anteriores[i++ % std::size(anteriores)];
        EXPECT_EQ(Copiar(ninguno, usados, copiar(true)), fresca) << caso << ", earlier values from " << desplazamiento;
      }
    }
  }
  EXPECT_GT(fallos, 0u);  // some readings failed
}

// Every value of the objects, key and value, in order.
std::vector<std::pair<std::string, plat::Value>> Plano(const plat::ColeccionObjetos& objetos) {
  std::vector<std::pair<std::string, plat::Value>> valores;
  for (const auto& objeto : objetos)
    for (const auto& e : objeto.item) valores.emplace_back(objeto.key.value_or("") + "." + e.key.value_or(""), e.item);
  return valores;
}

// A "1" line copied over an earlier declarant's values may leave as they were the values its
// declarant's "8" line's copies write (none of the "1" line's own): once the "8" line is copied
// over them, the values, results and message boxes are those
// of both lines copied into fresh Empty values; before it, every other value is what the "1"
// line's copy into fresh values makes it. For whole lines, fields that cannot be read and "8"
// lines cut short, over earlier values of every kind.
TEST_F(CopiaTipadaPrueba, AnEightLineWritesOverWhatTheOneLineLeftAsCopiesIntoEmptyValuesDo) {
  const std::vector<std::pair<std::string, std::string>> unos[] = {
      {}, {{"RET_IC", "999999999999999"}, {"MODELO_1", "1A3"}, {"NOMBRE_RET_1", ""}}};
  const std::vector<std::pair<std::string, std::string>> ochos[] = {
      {},
      {{"ENERO", "12A"}, {"MODELO_8", "1A3"}, {"CP", "4801X"}, {"TOTAL", "ABC"}, {"NOM_CONTACTO", ""}},
      {{"DICIEMBRE", "12,5"}, {"TEL_CONTACTO", ""}}};
  const plat::Value anteriores[] = {plat::Value("ANTERIOR"), plat::Value(plat::Currency::FromUnits(7)),
                                    plat::Value(int32_t{3}), plat::Value::Null(), plat::Value(true),
                                    plat::Value(std::string(40, 'L'))};
  CopiaTipada r1("RETENEDOR", {"SOPORTE", "SELLO", "ORIGEN_FIC"}), d1("DEC_193", {"FIRMA_LOC_1", "FIRMA_MES_1"});
  CopiaTipada r8("RETENEDOR", {"SIGLAS", "VIA", "NUMERO", "LETRA", "ESCALERA", "PISO", "MANO", "MUNICIPIO"}), d8("DEC_193");
  auto desde = [&](CopiaTipada& a, CopiaTipada& b, const std::string& linea, plat::ColeccionObjetos& d) {
    const std::string tipo(1, linea[0]);
    return a.DesdeLinea(objetos_, entrada_, tipo, linea, d) && b.DesdeLinea(objetos_, entrada_, tipo, linea, d);
  };
  auto copiar = [&](CopiaTipada& a, CopiaTipada& b, const std::string& linea, bool sobre) {
    const bool x = a.CopiarLinea(linea, sobre);
    return b.CopiarLinea(linea, sobre) && x;
  };
  auto resultado = [&](const plat::ColeccionObjetos& d, bool correcto) {
    Resultado r;
    r.correcto = correcto;
    r.valores = Plano(d);
    for (const auto& caja : puerto_.boxes) r.cajas.emplace_back(caja.title, caja.text);
    return r;
  };
  {
    plat::ColeccionObjetos d = Vacio();
    ASSERT_TRUE(desde(r8, d8, Con('8', {}), d));  // the "8" copies prepared, as after a first declarant
  }
  size_t dejados = 0, fallos = 0;
  for (const auto& uno : unos) {
    const std::string linea1 = Con('1', uno);
    for (const auto& ocho : ochos) {
      for (const size_t largo : {size_t{1000}, size_t{200}, size_t{20}}) {
        const std::string linea8 = Con('8', ocho).substr(0, largo);
        const std::string caso = "1 " + (uno.empty() ? "" : uno[0].first) + ", 8 cut to " + std::to_string(largo) + " " +
                                 (ocho.empty() ? "" : ocho[0].first);
        puerto_.boxes.clear();
        plat::ColeccionObjetos fresca = Vacio();
        ASSERT_TRUE(desde(r1, d1, linea1, fresca)) << caso;
        bool correcto = copiar(r1, d1, linea1, false);
        const std::vector<std::pair<std::string, plat::Value>> tras_uno = Plano(fresca);
        ASSERT_TRUE(desde(r8, d8, linea8, fresca)) << caso;
        correcto = copiar(r8, d8, linea8, false) && correcto;
        const Resultado esperado = resultado(fresca, correcto);
        fallos += correcto ? 0 : 1;
        for (size_t desplazamiento = 0; desplazamiento < std::size(anteriores); ++desplazamiento) {
          puerto_.boxes.clear();
          plat::ColeccionObjetos usados = Vacio();
          size_t i = desplazamiento;
          for (auto& objeto : usados)
            for (auto& valor : objeto.item) valor.item = anteriores[i++ % std::size(anteriores)];
          ASSERT_TRUE(desde(r1, d1, linea1, usados)) << caso;
          const plat::KeyTable& tr = *r1.DestinoLinea()->SharedKeys();
          const plat::KeyTable& td = *d1.DestinoLinea()->SharedKeys();
          const uint64_t dejar[2] = {r8.Escritos(tr) & ~r1.Escritos(tr), d8.Escritos(td) & ~d1.Escritos(td)};
          ASSERT_TRUE(r1.VaciarNoEscritos(dejar[0])) << caso;
          ASSERT_TRUE(d1.VaciarNoEscritos(dejar[1])) << caso;
          bool bien = copiar(r1, d1, linea1, true);
          // Before the "8" line: what the fresh copy made, but for the values left.
          size_t k = 0, objeto = 0;
          for (const auto& o : usados) {
            size_t slot = 0;
            for (const auto& e : o.item) {
              if (((dejar[objeto] >> slot) & 1) != 0) ++dejados;
              else EXPECT_EQ(e.item, tras_uno[k].second) << caso << " " << tras_uno[k].first << ", earlier values from " << desplazamiento;
              ++k;
              ++slot;
            }
            ++objeto;
          }
          ASSERT_TRUE(desde(r8, d8, linea8, usados)) << caso;
          bien = copiar(r8, d8, linea8, true) && bien;
          EXPECT_EQ(resultado(usados, bien), esperado) << caso << ", earlier values from " << desplazamiento;
        }
      }
    }
  }
  EXPECT_GT(dejados, 0u);  // some values were left for the "8" line
  EXPECT_GT(fallos, 0u);   // some readings failed
}

// A declarant's "1" and "8" lines copied whole are kept by its packing instead of the texts and
// whole numbers they make: the texts nothing reads before the packing are left Null by the copy,
// an amount changed after the copy keeps its change, and every way of reading the packed values
// gives what the general copy of the lines gives. A line that cannot be kept has its values made
// at once.
TEST_F(CopiaTipadaPrueba, HeldValuesAreMadeFromTheKeptLinesAsTheCopyMadeThem) {
  const struct {
    const char* caso;
    std::vector<std::pair<std::string, std::string>> campos1, campos8;
  } casos[] = {
      {"sample", {}, {}},
      {"blank and padded texts, signed numbers",
       {{"NOMBRE_RET_1", "  RAZON  SOCIAL "}, {"SOPORTE", " "}, {"SELLO", " SELLO 12"}, {"TOT_PER", "-00000002"}},
       {{"SIGLAS", "CL"}, {"NUMERO", "  12"}, {"LETRA", ""}, {"PISO", " 3 "}, {"CP", "  480"}, {"ENERO", "000000012345"}}},
      {"blank mandatory texts", {{"FIRMA_LOC_1", ""}, {"FIRMA_MES_1", " MAYO"}}, {{"VIA", ""}, {"MUNICIPIO", "  "}}},
  };
  const std::vector<std::string> diferidas1 = {"SOPORTE", "SELLO", "ORIGEN_FIC"}, diferidas_dec1 = {"FIRMA_LOC_1", "FIRMA_MES_1"},
                                  diferidas8 = {"SIGLAS", "VIA", "NUMERO", "LETRA", "ESCALERA", "PISO", "MANO", "MUNICIPIO"};
  CopiaTipada r1("RETENEDOR", diferidas1), d1("DEC_193", diferidas_dec1), r8("RETENEDOR", diferidas8), d8("DEC_193");
  size_t faltas = 0;
  for (const auto& c : casos) {
    const std::string linea1 = Con('1', c.campos1), linea8 = Con('8', c.campos8);
    // What the general copy of the split lines gives, with January scaled as the rules scale it.
    plat::ColeccionObjetos general = Vacio(), partido;
    for (const std::string* linea : {&linea1, &linea8}) {
      std::string tipo;
      ASSERT_TRUE(entrada_.booLeerRegistroDeNuevo(*linea, partido, tipo));
      ASSERT_TRUE(fe::booMaoMem(objetos_, partido, general, "RETENEDOR"));
      ASSERT_TRUE(fe::booMaoMem(objetos_, partido, general, "DEC_193"));
    }
    auto escalar = [](plat::ColeccionObjetos& o) {
      plat::Value& enero = o.Item("DEC_193").Item("ENERO");
      enero.AssignCurrency(*enero.AsCurrency() / int64_t{100});
    };
    escalar(general);

    for (const bool rehusada : {false, true}) {
      const std::string caso = std::string(c.caso) + (rehusada ? ", the 8 line refused" : "");
      plat::ColeccionObjetos valores = Vacio();
      ValoresCompactos compactos;
      for (const auto& [linea, copias] : {std::pair{&linea1, std::pair{&r1, &d1}}, std::pair{&linea8, std::pair{&r8, &d8}}}) {
        const std::string tipo(1, (*linea)[0]);
        ASSERT_TRUE(copias.first->DesdeLinea(objetos_, entrada_, tipo, *linea, valores) &&
                    copias.second->DesdeLinea(objetos_, entrada_, tipo, *linea, valores));
        ASSERT_TRUE(copias.first->CopiarLinea(*linea) && copias.second->CopiarLinea(*linea));
        // The mandatory values the copies find missing (texts left Null included) are those the
        // store finds missing in the general copy.
        for (const auto& [copia, objeto] : {std::pair<CopiaTipada*, const char*>{copias.first, "RETENEDOR"},
                                            std::pair<CopiaTipada*, const char*>{copias.second, "DEC_193"}}) {
          std::vector<size_t> faltan, esperadas;
          EXPECT_TRUE(copia->FaltanEnLinea(faltan)) << caso;
          objetos_.FaltasObligatorias(objeto, tipo, general.Item(objeto), esperadas);
          EXPECT_EQ(faltan, esperadas) << caso << " " << objeto;
          faltas += esperadas.size();
        }
        if (rehusada && tipo == "8") {
          // (the "1" line given again first: its fields write what it made, so it is refused)
          EXPECT_FALSE(compactos.Linea(linea1, r1.CopiadaEntera(), d1.CopiadaEntera())) << caso;
          compactos.Completar(valores);
          compactos.OlvidarLineas();
          copias.first->Completar(*linea);
          copias.second->Completar(*linea);
        } else {
          EXPECT_TRUE(compactos.Linea(*linea, copias.first->CopiadaEntera(), copias.second->CopiadaEntera())) << caso;
        }
      }
      // (a refused line has every value made: the kept lines' too)
      for (const auto& [objeto, diferidas] : {std::pair{"RETENEDOR", &diferidas1}, std::pair{"DEC_193", &diferidas_dec1},
                                              std::pair{"RETENEDOR", &diferidas8}})
        for (const std::string& d : *diferidas)
          EXPECT_EQ(valores.Item(objeto).Item(d).IsNull(), !rehusada) << caso << " " << d;
      escalar(valores);
      plat::ColeccionObjetos esperado = general;
      if (!rehusada) {
        // Values that no longer follow their table (one taken away): not packed from the lines
        // until every value is made and the lines forgotten.
        valores.Item("DEC_193").Remove("SELLO");
        esperado.Item("DEC_193").Remove("SELLO");
        EXPECT_FALSE(compactos.Compactar(valores)) << caso;
        compactos.Completar(valores);
        compactos.OlvidarLineas();
      }
      ASSERT_TRUE(compactos.Compactar(valores)) << caso;
      EXPECT_EQ(Plano(compactos.Desplegar()), Plano(esperado)) << caso;
      int32_t posicion = 0;
      for (const auto& objeto : esperado) {
        ++posicion;
        EXPECT_EQ(compactos.Objeto(*objeto.key).Count(), objeto.item.Count()) << caso;
        for (const auto& e : objeto.item) {
          EXPECT_EQ(compactos.Valor(posicion, *e.key), e.item) << caso << " " << *e.key;
          std::string_view texto;
          const bool es_texto = compactos.booTexto(posicion, *e.key, texto);
          EXPECT_EQ(es_texto, e.item.AsText() != nullptr) << caso << " " << *e.key;
          if (es_texto) {
            EXPECT_EQ(texto, *e.item.AsText()) << caso << " " << *e.key;
          }
        }
      }
      // Unpacked, packed again as they are (no line given): the same values.
      plat::ColeccionObjetos abiertos = compactos.Desplegar();
      ASSERT_TRUE(compactos.Compactar(abiertos));
      EXPECT_EQ(Plano(compactos.Desplegar()), Plano(esperado)) << caso;
    }
  }
  EXPECT_EQ(faltas, 2u * 3u);  // the blank place of signature, street and town, in both rounds
  EXPECT_TRUE(puerto_.boxes.empty());
}

}  // namespace
