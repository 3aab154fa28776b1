#include "registro_pdf_perceptor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "outside/gestor_objetos.h"
#include "outside/interfaz_almacenamiento.h"
#include "outside/procesador_ficheros.h"
#include "platform/scripted_port.h"
#include "platform/text.h"

namespace {

// The shipped definitions: the direct composition must agree with the general one on them.
class RegistroPDFPerceptor : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* fuente = std::getenv("VALDRUN_SOURCE_DIR");
    ASSERT_NE(fuente, nullptr);
    const std::string prn = std::string(fuente) + "/_PRN/";
    outside::clsInterfazAlmacenamiento almacen;
    almacen.strFicheroObjetos(prn + "OBJ_OBJ.TXT");
    almacen.strFicheroPropiedades(prn + "OBJ_PRO.TXT");
    ASSERT_TRUE(objetos_.booCargarDefiniciones(almacen));
    ASSERT_TRUE(entrada_.booCargarFormatoRegistros(prn + "F_ENT.TXT"));
    ASSERT_TRUE(pdf_.booCargarFormatoRegistros(prn + "F_PDF.TXT"));
    directo_ = clsRegistroPDFPerceptor::Preparar(objetos_, entrada_, pdf_);
    ASSERT_NE(directo_, nullptr);
  }

  // A perceptor line of the data-file layout with the given fields set over a valid one.
  std::string Linea(const std::vector<std::pair<std::string, std::string>>& campos) {
    std::string linea = "2" + std::string(249, ' ');
    const std::vector<std::pair<std::string, std::string>> base = {
        {"MODELO_2", "193"},      {"EJERCICIO_2", "2003"},   {"NIF_RET_2", "B12345674"},
        {"NIF_PER_2", "12345678Z"}, {"NOM_PER_2", "GARC\xCD" "A L\xD3PEZ JUAN"}, {"COD_PRO", "48"},
        {"CLAVE_PER", "A"},       {"CLAVE", "1"},            {"NATURALEZA", "1"},
        {"PAGO", "1"},            {"EJ_DEVENGO", "0"},       {"TIPO_PER", "1"},
        {"IMP_PER", "10000"},     {"MULTIPLICADOR", "100"},  {"BASE_RET_IC", "10000"},
        {"RET", "1500"},          {"RET_IC", "1500"},        {"COD_EMISOR", "A58818501"}};
    std::string error;
    for (const auto* lista : {&base, &campos})
      for (const auto& [campo, valor] : *lista)
        EXPECT_TRUE(entrada_.booAsignarCampo(linea, valor, campo, "", 0, error)) << campo << ": " << error;
    return linea;
  }
  // An expenses line: the expenses amount stands where the expenses layout puts it.
  std::string Gastos(std::string linea, const std::string& importe) {
    std::string error;
    linea[0] = '9';
    EXPECT_TRUE(entrada_.booAsignarCampo(linea, importe, "GASTOS", "", 0, error)) << error;
    linea[0] = '2';
    return linea;
  }
  // A line whose field holds text that the layout's writer would refuse, put in place by hand.
  std::string ConTexto(std::string linea, const std::string& campo, const std::string& texto) {
    for (const outside::CampoRegistro& c : entrada_.Campos())
      if (c.tipo_registro == "2" && c.campo == campo) linea.replace(static_cast<size_t>(c.inicio - 1), texto.size(), texto);
    return linea;
  }
  std::string General(const std::string& linea, bool gastos) {
    std::string resultado;
    try {
      resultado = strRegistroPDFPerceptorGeneral(objetos_, entrada_, pdf_, linea, gastos);
    } catch (const plat::Failure&) {
      resultado.clear();
    }
    return resultado;
  }

  plat::ScriptedPort puerto_;
  plat::ScopedPort usar_{puerto_};
  outside::clsGestorObjetos objetos_;
  outside::clsProcesadorFicheros entrada_, pdf_;
  std::unique_ptr<clsRegistroPDFPerceptor> directo_;
};

TEST_F(RegistroPDFPerceptor, PlainLinesGiveTheLineOfTheGeneralComposition) {
  const struct {
    const char* caso;
    std::string linea;
    bool gastos;
  } casos[] = {
      {"perceptor", Linea({}), false},
      {"blank amounts and a representative", Linea({{"IMP_PER", ""}, {"RET_IC", ""}, {"NIF_REP_2", "X1234567L"}}), false},
      {"lower-case key and largest amounts", Linea({{"CLAVE_PER", "b"}, {"IMP_PER", "9999999999999"}}), false},
      {"expenses", Gastos(ConTexto(Linea({}), "CLAVE", "A"), "12345"), true},
      {"expenses of zero", Gastos(ConTexto(Linea({}), "CLAVE", "A"), "0"), true},
  };
  std::string linea;
  for (const auto& c : casos) {
    const std::string general = General(c.linea, c.gastos);
    ASSERT_FALSE(general.empty()) << c.caso;
    EXPECT_TRUE(directo_->booComponer(c.linea, c.gastos, linea)) << c.caso;
    EXPECT_EQ(linea, general) << c.caso;
  }
  EXPECT_TRUE(puerto_.boxes.empty());
}

TEST_F(RegistroPDFPerceptor, DeclinesWhatOnlyTheGeneralCompositionReports) {
  const struct {
    const char* caso;
    std::string linea;
    bool gastos;
  } casos[] = {
      {"amount that is not a number", ConTexto(Linea({}), "IMP_PER", "12X4"), false},
      {"signed amount", Linea({{"IMP_PER", "-5"}}), false},
      {"expenses amount that is not a number", Gastos(ConTexto(Linea({}), "CLAVE", "A"), "").replace(195, 3, "ABC"), true},
      {"line ending inside the expenses", ConTexto(Linea({}), "CLAVE", "A").substr(0, 100), true},
  };
  std::string linea;
  for (const auto& c : casos) {
    EXPECT_FALSE(directo_->booComponer(c.linea, c.gastos, linea)) << c.caso;
    EXPECT_FALSE(directo_->booComponible(c.linea, c.gastos)) << c.caso;
  }
  EXPECT_TRUE(puerto_.boxes.empty());  // declining reports nothing: the general composition does
}

// Lines with every field drawn from texts that the conversions treat apart (blank, leading blanks
// or zeros, digits that fill the field, signs, separators, letters, a text too long for its output
// field): wherever the direct composition gives a line it is the general composition's line, and
// it never gives one where the general composition fails.
TEST_F(RegistroPDFPerceptor, AgreesWithTheGeneralCompositionOnMixedFields) {
  const std::vector<std::string> textos = {"", " ", "0", "00", "7", " 42", "0193", "2003", "999999999", "1234567890123",
                                           "-5", "+3", "1.5", "1,5", "A", "b", "X1", "S", "N", "ZZZZZZZZZZZZZZZZZZZZZZZ"};
  std::vector<const outside::CampoRegistro*> campos;
  for (const outside::CampoRegistro& c : entrada_.Campos())
    if (c.tipo_registro == "2" && c.campo != "TIPO_REG") campos.push_back(&c);
  uint32_t semilla = 12345;
  auto siguiente = [&] { return semilla = semilla * 1103515245u + 12345u, (semilla >> 16) & 0x7FFF; };
  int directas = 0, sencillas_vistas = 0;
  std::string linea;
  for (int ronda = 0; ronda < 400; ++ronda) {
    std::string registro = Linea({});
    // A few fields per line take an unusual text, cut to the field's width.
    for (int k = 0; k < 3; ++k) {
      const outside::CampoRegistro& c = *campos[siguiente() % campos.size()];
      std::string t = textos[siguiente() % textos.size()];
      t = t.substr(0, static_cast<size_t>(c.ancho));
      t.resize(static_cast<size_t>(c.ancho), ' ');
      if (siguiente() % 2 && !plat::IsBlank(t)) t = plat::PadLeft(plat::Trim(t), static_cast<size_t>(c.ancho));
      registro.replace(static_cast<size_t>(c.inicio - 1), t.size(), t);
    }
    const bool gastos = ronda % 5 == 0;
    if (gastos) registro = Gastos(ConTexto(registro, "CLAVE", "A"), std::to_string(ronda));
    const std::string general = General(registro, gastos);
    const bool compuesta = directo_->booComponer(registro, gastos, linea);
    if (compuesta) {
      ++directas;
      EXPECT_EQ(linea, general) << registro;
    }
    // Settling it without placing the fields agrees, on perceptor and expenses lines alike, and
    // so does settling it from the line check's answer on its number fields.
    EXPECT_EQ(directo_->booComponible(registro, gastos), compuesta) << registro;
    plat::ColeccionTextos problemas;
    bool sencillas = false;
    entrada_.booValidarRegistro(registro, problemas, false, &sencillas);
    if (sencillas) ++sencillas_vistas;
    EXPECT_EQ(directo_->booComponible(registro, gastos, sencillas), compuesta) << registro;
  }
  EXPECT_GT(directas, 100);  // most lines are plain
  EXPECT_GT(sencillas_vistas, 50);
}

}  // namespace
