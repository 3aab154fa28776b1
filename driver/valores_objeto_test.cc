#include "driver/valores_objeto.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "objetos_proyecto_prueba.h"
#include "outside/gestor_objetos.h"
#include "platform/failure.h"
#include "platform/scripted_port.h"
#include "xmlgen/conversiones.h"

namespace {

using plat::Currency;
namespace fc = FuncConversionYColecciones;
namespace fe = FuncionesEspecialesObjetos;

Currency Cur(const char* texto) { return *Currency::Parse(texto); }

TEST(Conversions, DataFileAmountsAreHundredthsAndBothSeparatorsWork) {
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {{"", "0"}, {"   ", "0"}, {"12.5", "12.5"}, {"12,5", "12.5"}, {"0000012345", "12345"},
               {"-0000000007", "-7"}, {"1,005", "1.01"}, {"922337203685477", "922337203685477"}};
  for (const auto& c : casos) EXPECT_EQ(fc::curBasMemCurrency(c.texto), Cur(c.esperado)) << c.texto;
}

TEST(Conversions, AnAmountTooLargeFailsInsteadOfBecomingZero) {
  plat::ScriptedPort puerto;
  plat::ScopedPort usar(puerto);
  for (const char* texto : {"999999999999999", "-999999999999999", "99999999999999999999,5"}) {
    try {
      fc::curBasMemCurrency(texto);
      ADD_FAILURE() << texto << " converted";
    } catch (const plat::Failure& f) {
      EXPECT_EQ(f.number(), plat::kErrOverflow) << texto;
    }
  }
}

TEST(Conversions, BooleansAndTexts) {
  EXPECT_TRUE(fc::booBasMemBoolean(" x "));
  EXPECT_TRUE(fc::booBasMemBoolean("s"));
  EXPECT_FALSE(fc::booBasMemBoolean("N"));
  EXPECT_FALSE(fc::booBasMemBoolean(""));
  EXPECT_EQ(fc::strBasMemString("  A B  "), "A B");
  EXPECT_EQ(fc::lngBasMemLong("000000123"), 123);
}

// Field texts of plain digits (the common case, read without the general steps) read as the
// general reading of the same text reads them: any count of digits, up to six leading zeros (a
// field zero-filled past the digits an amount or integer always holds) and blanks.
TEST(Conversions, PlainDigitsReadAsTheGeneralReadingReadsThem) {
  plat::ScriptedPort puerto;
  plat::ScopedPort usar(puerto);
  uint32_t semilla = 8;
  auto siguiente = [&] { return semilla = semilla * 1103515245u + 12345u, (semilla >> 16) & 0x7FFF; };
  for (int ronda = 0; ronda < 3000; ++ronda) {
    std::string cifras;
    const size_t n = 1 + siguiente() % 16;
    for (size_t i = 0; i < n; ++i) cifras += static_cast<char>('0' + (ronda % 4 == 0 && i < static_cast<size_t>(1 + ronda % 7) ? 0 : siguiente() % 10));
    const std::string texto = std::string(siguiente() % 3, ' ') + cifras + std::string(siguiente() % 3, ' ');
    // The same amount, or the same failure (an overflow past 14 digits).
    auto leer = [](auto f) {
      try {
        return f().ToPlainString();
      } catch (const plat::Failure& e) {
        return "fails " + std::to_string(e.number());
      }
    };
    EXPECT_EQ(leer([&] { return fc::curBasMemCurrency(texto); }), leer([&] { return fc::curPanMemCurrency(texto, 2); }))
        << texto;
    EXPECT_EQ(fc::lngBasMemLong(texto), fc::lngPanMemLong(texto)) << texto;  // a long one overflows to 0 alike
  }
  // A blank amount field reads as 0, as the general reading reads it, without a failure.
  puerto.boxes.clear();
  for (const char* blanco : {"", " ", "            "}) {
    ASSERT_TRUE(fc::curCifrasCurrency(blanco)) << "[" << blanco << "]";
    EXPECT_EQ(*fc::curCifrasCurrency(blanco), fc::curPanMemCurrency(blanco, 2)) << "[" << blanco << "]";
  }
  EXPECT_TRUE(puerto.boxes.empty());
}

// A field read in its line reads as its text does: the same amount or integer, or nothing alike,
// for fields blank, zero-filled, of every width around the eight-byte steps and the most digits
// each reading takes, signed, padded or of other bytes, at the line's start, inside it and at its
// end, between neighbours of digits or blanks.
TEST(Conversions, AFieldOfALineReadsAsItsText) {
  const std::string campos[] = {
      "0", "7", " ", "        ", "                ", "00000000", "000000001", "12345678", "123456789", "999999999",
      "1000000000", "0000000000000001", "99999999999999", "100000000000000", "000000003000", "00000000003000",
      "999999999999999", "0000000000000000", "9999999999999999", "12345678901234567", "  12", "12  ", "1 2", "-12",
      "+0000007", "00000X00", "0000000000000X00", "1.5", std::string("12\0", 3), "\xB9\xB2"};
  for (const std::string& campo : campos) {
    for (const char vecino : {'9', ' '}) {
      for (const size_t antes : {size_t{0}, size_t{1}, size_t{5}, size_t{20}}) {
        for (const size_t despues : {size_t{0}, size_t{3}, size_t{9}}) {
          const std::string linea = std::string(antes, vecino) + campo + std::string(despues, vecino);
          plat::Currency importe = plat::Currency::FromUnits(-1);
          const bool hay_importe = fc::booCifrasCurrency(linea, antes, campo.size(), importe);
          EXPECT_EQ(hay_importe ? std::optional(importe) : std::nullopt, fc::curCifrasCurrency(campo))
              << "[" << campo << "] " << antes << " " << despues;
          int32_t numero = -1;
          const bool hay_numero = fc::booCifrasLong(linea, antes, campo.size(), numero);
          EXPECT_EQ(hay_numero ? std::optional(numero) : std::nullopt, fc::lngCifrasLong(campo))
              << "[" << campo << "] " << antes << " " << despues;
        }
      }
    }
  }
}

// Amounts written without decimals as the general writing writes them: zero, whole, negative,
// with hundredths or ten-thousandths (rounded), up to the largest amounts.
TEST(Conversions, AmountsWithoutDecimalsWriteAsTheGeneralWritingWritesThem) {
  uint32_t semilla = 21;
  auto siguiente = [&] { return semilla = semilla * 1103515245u + 12345u, (semilla >> 16) & 0x7FFF; };
  for (int ronda = 0; ronda < 3000; ++ronda) {
    int64_t bruto = 0;
    for (int k = 0; k < 4; ++k) bruto = bruto * 32768 + siguiente();
    bruto %= ronda % 3 == 0 ? 100000 : INT64_C(900000000000000000);
    if (ronda % 4 == 1) bruto -= bruto % Currency::kScale;  // whole units
    if (ronda % 5 == 2) bruto = -bruto;
    if (ronda == 7) bruto = 0;
    const Currency importe = Currency::FromRaw(bruto);
    EXPECT_EQ(fc::strMemFicCurrency(importe, 0), fc::strMemPanCurrency(importe, false, 0, false)) << bruto;
  }
}

TEST(Conversions, AmountsBackToPlainText) {
  EXPECT_EQ(fc::strMemFicCurrency(Cur("12345"), 0), "12345");
  EXPECT_EQ(fc::strMemFicCurrency(Cur("-5"), 0), "-5");
  EXPECT_EQ(fc::strMemFicCurrency(Cur("0"), 0), "");
  EXPECT_EQ(fc::strMemFicCurrency(Cur("1234.5"), 2), "1234.50");
  EXPECT_EQ(fc::strMemFicCurrency(Cur("2.345"), 2), "2.35");
}

class ValoresObjeto : public ::testing::Test {
 protected:
  void SetUp() override { CargarObjetosProyecto(objetos_); }
  plat::ScriptedPort puerto_;
  plat::ScopedPort usar_{puerto_};
  outside::clsGestorObjetos objetos_;
};

TEST_F(ValoresObjeto, AddingAnObjectTwiceFailsAndKeepsTheFirst) {
  plat::ColeccionObjetos col;
  EXPECT_TRUE(fe::booAgregarObjeto(objetos_, " perceptor ", col));
  ASSERT_TRUE(col.Contains("PERCEPTOR"));
  EXPECT_FALSE(fe::booAgregarObjeto(objetos_, "PERCEPTOR", col));
  EXPECT_EQ(col.Count(), 1);
  ASSERT_EQ(puerto_.boxes.size(), 1u);
  EXPECT_EQ(puerto_.boxes[0].title, "Agregar Objeto");
}

// The split of a perceptor line carrying two of its fields as raw texts.
plat::ColeccionObjetos Partido() {
  plat::ColeccionObjetos origen;
  plat::ValoresObjeto crudo;
  crudo.Add(plat::Value("0000012345"), "IMP_PER");
  crudo.Add(plat::Value("  B12345674"), "NIF_RET_2");
  origen.Add(std::move(crudo), "PERCEPTOR");
  return origen;
}

TEST_F(ValoresObjeto, CopyTypesTheFieldsTheSplitCarriesAndLeavesTheOthers) {
  plat::ColeccionObjetos destino;
  ASSERT_TRUE(fe::booAgregarObjeto(objetos_, "PERCEPTOR", destino));
  objetos_.booAsignarPropiedad("PERCEPTOR", "NOM_PER_2", plat::Value("ANTES"), destino.Item("PERCEPTOR"));
  plat::ColeccionObjetos origen = Partido();
  EXPECT_TRUE(fe::booMaoMem(objetos_, origen, destino, "PERCEPTOR"));
  const plat::ValoresObjeto& v = destino.Item("PERCEPTOR");
  EXPECT_EQ(v.Item("IMP_PER"), plat::Value(Cur("12345")));
  EXPECT_EQ(v.Item("NIF_RET_2"), plat::Value("B12345674"));
  EXPECT_EQ(v.Item("NOM_PER_2"), plat::Value("ANTES"));

  // An oversize amount fails the copy; the other fields are still copied.
  origen.Item("PERCEPTOR").Item("IMP_PER") = plat::Value("9999999999999999");
  origen.Item("PERCEPTOR").Item("NIF_RET_2") = plat::Value("A58818501");
  EXPECT_FALSE(fe::booMaoMem(objetos_, origen, destino, "PERCEPTOR"));
  EXPECT_EQ(v.Item("IMP_PER"), plat::Value(Cur("12345")));
  EXPECT_EQ(v.Item("NIF_RET_2"), plat::Value("A58818501"));
}

// Destinations not made by the store: one that lacks a value takes it as a new entry, one
// without the object fails every property the split carries (each with its box).
TEST_F(ValoresObjeto, CopyIntoADestinationThatLacksValuesOrTheObject) {
  plat::ColeccionObjetos origen = Partido();

  plat::ColeccionObjetos incompleto;
  plat::ValoresObjeto parte;
  parte.Add(plat::Value("ANTES"), "NOM_PER_2");
  parte.Add(plat::Value("X"), "NIF_RET_2");
  incompleto.Add(std::move(parte), "PERCEPTOR");
  EXPECT_TRUE(fe::booMaoMem(objetos_, origen, incompleto, "PERCEPTOR"));
  const plat::ValoresObjeto& v = incompleto.Item("PERCEPTOR");
  EXPECT_EQ(v.Count(), 3);
  EXPECT_EQ(v.Item("NOM_PER_2"), plat::Value("ANTES"));
  EXPECT_EQ(v.Item("NIF_RET_2"), plat::Value("B12345674"));
  EXPECT_EQ(v.Item("IMP_PER"), plat::Value(Cur("12345")));
  EXPECT_TRUE(puerto_.boxes.empty());

  plat::ColeccionObjetos sin_objeto;
  EXPECT_FALSE(fe::booMaoMem(objetos_, origen, sin_objeto, "PERCEPTOR"));
  EXPECT_EQ(puerto_.boxes.size(), 2u);
  for (const auto& caja : puerto_.boxes) EXPECT_EQ(caja.title, "MAO->MEM");
}

TEST_F(ValoresObjeto, BoxedAmountsUnderTheirBoxKeys) {
  plat::ColeccionObjetos col;
  ASSERT_TRUE(fe::booAgregarObjeto(objetos_, "PERCEPTOR", col));
  objetos_.booAsignarPropiedad("PERCEPTOR", "IMP_PER", plat::Value(Cur("12345")), col.Item("PERCEPTOR"));
  plat::ValoresCasillas casillas;
  EXPECT_TRUE(fe::booObtenerValoresClave(objetos_, col, "PERCEPTOR", casillas));
  const int32_t caja = objetos_.lngCasilla("PERCEPTOR", "IMP_PER");
  ASSERT_GT(caja, 0);
  EXPECT_EQ(casillas.Item("K_" + std::to_string(caja)), plat::Value("12345"));
  EXPECT_EQ(casillas.Item("K_" + std::to_string(objetos_.lngCasilla("PERCEPTOR", "RET_IC"))), plat::Value(""));
  EXPECT_FALSE(casillas.Contains("K_0"));
  // A key already present refuses the line.
  EXPECT_FALSE(fe::booObtenerValoresClave(objetos_, col, "PERCEPTOR", casillas));
}

}  // namespace
