#include "outside/procesador_ficheros.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

// Record "1": length 20. Record "2": length 12.
const char kFormato[] =
    "# layouts\r\n"
    "REGISTRO|1|20\r\n"
    "CAMPO|1|TIPO_REG||1|1|N\r\n"
    "CAMPO|1|NIF|DEC|2|9|A\r\n"
    "CAMPO|1|EJ|DEC|11|4|N\r\n"
    "CAMPO|1|IMPORTE|OTRO|15|6|N\r\n"
    "REGISTRO|2|12\r\n"
    "CAMPO|2|TIPO_REG||1|1|N\r\n"
    "CAMPO|2|CLAVE|PER|2|3|N\r\n"
    "CAMPO|2|NOMBRE|PER|5|8|A\r\n";

// A field's text loses its trailing blanks only, however many (runs longer than eight included),
// and a line that ends inside the field gives the part present.
TEST(TextoCampo, TrailingBlanksOfAnyRunAndLinesEndingInsideTheField) {
  CampoRegistro c;
  c.inicio = 3;
  c.ancho = 20;
  for (size_t texto = 0; texto <= 20; ++texto) {
    for (size_t blancos = 0; texto + blancos <= 20; ++blancos) {
      std::string campo = std::string(texto, 'x') + std::string(blancos, ' ');
      if (texto >= 3) campo[texto / 2] = ' ';  // an inner blank stays
      const std::string relleno = campo + std::string(20 - campo.size(), ' ');
      const std::string esperado = campo.substr(0, texto);
      EXPECT_EQ(TextoCampo("ab" + relleno + "yz", c), esperado) << texto << " " << blancos;
      EXPECT_EQ(TextoCampo("ab" + campo, c), esperado) << texto << " " << blancos;  // the line ends inside
    }
  }
  EXPECT_EQ(TextoCampo("ab", c), "");
  EXPECT_EQ(TextoCampo("a", c), "");
}

// Narrow fields at every place of short lines, every byte of the line blank or not: the field's
// text is its bytes present up to the last one that is not blank, whatever the line holds around.
TEST(TextoCampo, NarrowFieldsAtEveryPlaceWhateverTheLineHoldsAround) {
  for (size_t longitud = 0; longitud <= 12; ++longitud) {
    for (uint32_t bits = 0; bits < (uint32_t{1} << longitud); ++bits) {
      std::string linea(longitud, ' ');
      for (size_t i = 0; i < longitud; ++i)
        if (bits >> i & 1u) linea[i] = static_cast<char>('a' + i);
      for (size_t inicio = 0; inicio <= longitud + 1; ++inicio) {
        for (size_t ancho = 1; ancho <= 12; ++ancho) {
          std::string esperado = inicio < longitud ? linea.substr(inicio, ancho) : "";
          while (!esperado.empty() && esperado.back() == ' ') esperado.pop_back();
          ASSERT_EQ(TextoTramo(linea, inicio, ancho), esperado) << '"' << linea << "\" " << inicio << " " << ancho;
        }
      }
    }
  }
}

class ProcesadorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pf.booCargarFormatoRegistros(carpeta.Escribir("F_ENT.TXT", kFormato))); }
  CarpetaTemporal carpeta;
  clsProcesadorFicheros pf;
};

TEST_F(ProcesadorTest, LoadsTheLayouts) {
  EXPECT_EQ(pf.LongitudRegistro("1"), 20);
  EXPECT_EQ(pf.LongitudRegistro("2"), 12);
  EXPECT_EQ(pf.LongitudRegistro("9"), 0);
  ASSERT_EQ(pf.Campos().size(), 7u);
  EXPECT_EQ(pf.Campos()[2].campo, "EJ");
  EXPECT_EQ(pf.Campos()[2].inicio, 11);
  EXPECT_EQ(pf.Campos()[2].clase, 'N');
}

TEST_F(ProcesadorTest, ChecksLengthAndNumericFields) {
  struct Caso {
    const char* linea;
    int problemas;    // 0: passes
    bool sencillas;   // every number field whole, digits alone or blanks alone
  } casos[] = {
      {"1 ABC  X  2003000123", 0, true},
      {"1 ABC  X      -00012", 0, false},  // blank number; sign and digits once trimmed
      {"1 ABC  X   200000123", 0, false},  // digits after a blank pass, but are not plain
      {"1 ABC  X  20O30001A3", 2, false},  // two numeric fields wrong: one text each
      {"1 ABC  X  2003000123 ", 1, true},  // too long; its fields are plain
      {"1 ABC  X  20", 1, false},          // too short; the present part of EJ is a number
      {"2A1 NOMBRE  ", 1, false},
      {"2   NOMBRE  ", 0, true},
      {"2042NOMBRE", 1, true},             // ends inside the text field only
      {"3anything at all", 0, false},      // no layout: passes, so that the run can report the type
      {"", 0, false},
  };
  for (const Caso& c : casos) {
    plat::ColeccionTextos problemas;
    EXPECT_EQ(pf.booValidarRegistro(c.linea, problemas), c.problemas == 0) << c.linea;
    EXPECT_EQ(problemas.Count(), c.problemas) << c.linea;
    plat::ColeccionTextos otra_vez;
    bool sencillas = !c.sencillas;
    EXPECT_EQ(pf.booValidarRegistro(c.linea, otra_vez, false, &sencillas), c.problemas == 0) << c.linea;
    EXPECT_EQ(sencillas, c.sencillas) << c.linea;
  }
  plat::ColeccionTextos problemas;
  pf.booValidarRegistro("1 ABC  X  20O3000123", problemas);
  ASSERT_EQ(problemas.Count(), 1);
  EXPECT_NE(problemas.Item(1).find("EJ"), std::string::npos);
  EXPECT_NE(problemas.Item(1).find("20O3"), std::string::npos);
}

// Number fields of every width up to sixteen and past it, at the line's start and end, hold
// digits, blanks, signs, inner blanks or letters: the check finds exactly the fields that are not
// a number once trimmed, and calls the line plain exactly when every number field is digits alone
// or blanks alone, whichever blocks of the line it reads them from (fields across a block's end,
// next to each other, wider than a block, in the last block that overlaps the one before).
TEST(ProcesadorChecks, NumberFieldsOfEveryWidthAndPlace) {
  const char formato[] =
      "REGISTRO|5|40\r\n"
      "CAMPO|5|TIPO_REG||1|1|N\r\n"
      "CAMPO|5|A|X|2|3|N\r\n"
      "CAMPO|5|B|X|5|13|N\r\n"
      "CAMPO|5|T|X|18|4|A\r\n"
      "CAMPO|5|C|X|22|16|N\r\n"
      "CAMPO|5|D|X|38|3|N\r\n"
      "REGISTRO|7|30\r\n"
      "CAMPO|7|TIPO_REG||1|1|N\r\n"
      "CAMPO|7|E|X|2|17|N\r\n"
      "CAMPO|7|F|X|19|8|N\r\n"
      "CAMPO|7|G|X|27|4|N\r\n"
      "REGISTRO|8|6\r\n"
      "CAMPO|8|TIPO_REG||1|1|N\r\n"
      "CAMPO|8|H|X|2|5|N\r\n"
      "REGISTRO|9|75\r\n"
      "CAMPO|9|TIPO_REG||1|1|A\r\n"
      "CAMPO|9|K|X|2|30|N\r\n"
      "CAMPO|9|L|X|32|1|N\r\n"
      "CAMPO|9|M|X|33|2|N\r\n"
      "CAMPO|9|P|X|40|30|A\r\n"
      "CAMPO|9|Q|X|70|6|N\r\n";
  CarpetaTemporal carpeta;
  clsProcesadorFicheros pf;
  ASSERT_TRUE(pf.booCargarFormatoRegistros(carpeta.Escribir("F_ENT.TXT", formato)));
  auto es_numero = [](std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty()) return true;
    if (t[0] == '+' || t[0] == '-') t.remove_prefix(1);
    if (t.empty()) return false;
    for (char c : t)
      if (c < '0' || c > '9') return false;
    return true;
  };
  auto sencillo = [](std::string_view t) {
    return t.find_first_not_of("0123456789") == std::string_view::npos ||
           t.find_first_not_of(' ') == std::string_view::npos;
  };
  uint32_t semilla = 7;
  auto siguiente = [&] { return semilla = semilla * 1103515245u + 12345u, (semilla >> 16) & 0x7FFF; };
  int sencillas_vistas = 0, con_problemas = 0;
  for (int ronda = 0; ronda < 4000; ++ronda) {
    const char tipo = "5789"[ronda % 4];
    const size_t longitud = static_cast<size_t>(pf.LongitudRegistro(std::string(1, tipo)));
    std::string linea(longitud, ' ');
    linea[0] = tipo;
    size_t esperados = 0;
    bool plana = true;
    for (const CampoRegistro& c : pf.Campos()) {
      if (c.tipo_registro != std::string(1, tipo) || c.campo == "TIPO_REG") continue;
      std::string t(static_cast<size_t>(c.ancho), ' ');
      const unsigned forma = siguiente() % 8;
      for (char& b : t) b = static_cast<char>('0' + siguiente() % 10);
      if (forma == 1) t.assign(t.size(), ' ');
      if (forma == 2) t[siguiente() % t.size()] = ' ';           // a blank around or among digits
      if (forma == 3) t[0] = "+-"[siguiente() % 2];               // a sign
      if (forma == 4) t[siguiente() % t.size()] = "AZ/:\xB9"[siguiente() % 5];  // next to the digits
      linea.replace(static_cast<size_t>(c.inicio - 1), t.size(), t);
      if (c.clase != 'N') continue;
      if (!es_numero(t)) ++esperados;
      if (!sencillo(t)) plana = false;
    }
    plat::ColeccionTextos problemas;
    bool sencillas = !plana;
    EXPECT_EQ(pf.booValidarRegistro(linea, problemas, false, &sencillas), esperados == 0) << linea;
    EXPECT_EQ(static_cast<size_t>(problemas.Count()), esperados) << linea;
    EXPECT_EQ(sencillas, plana) << linea;
    if (plana) ++sencillas_vistas;
    if (esperados > 0) ++con_problemas;
    // A line one byte longer, or cut by the reader, is refused for its length.
    plat::ColeccionTextos otros;
    EXPECT_FALSE(pf.booValidarRegistro(linea + "0", otros)) << linea;
    EXPECT_EQ(static_cast<size_t>(otros.Count()), esperados + 1) << linea;
    plat::ColeccionTextos cortada;
    EXPECT_FALSE(pf.booValidarRegistro(linea, cortada, true)) << linea;
    EXPECT_EQ(static_cast<size_t>(cortada.Count()), esperados + 1) << linea;
  }
  EXPECT_GT(sencillas_vistas, 100);
  EXPECT_GT(con_problemas, 1000);
}

// The record type written into a text gives what TipoDe gives, whatever the text held before.
TEST_F(ProcesadorTest, TheRecordTypeIntoAnyText) {
  for (const char* linea : {"1 ABC", "2", "9xyz", " 12", "", "\xD1" "abc"})
    for (const char* antes : {"", "2", "9", "12", "a longer text than any record type"}) {
      std::string tipo = antes;
      pf.TipoEn(linea, tipo);
      EXPECT_EQ(tipo, std::string(pf.TipoDe(linea))) << linea << " / " << antes;
    }
}

TEST_F(ProcesadorTest, ReadsFieldsWithoutTrailingBlanks) {
  std::string error;
  const std::string linea = "1  AB C   2003000123";
  EXPECT_EQ(pf.strObtenerCampo(linea, "NIF", "", 0, error), "  AB C");
  EXPECT_EQ(error, "");
  EXPECT_EQ(pf.strObtenerCampo(linea, "ej", "", 0, error), "2003");
  EXPECT_EQ(pf.strObtenerCampo("1         ", "NIF", "", 0, error), "");  // a blank field reads empty
  EXPECT_EQ(pf.strObtenerCampo("7xyz", "TIPO_REG", "", 0, error), "7");  // from any line
  EXPECT_EQ(pf.strObtenerCampo("", "TIPO_REG", "", 0, error), "");
  EXPECT_EQ(pf.strObtenerCampo(linea, "CLAVE", "", 0, error), "");  // not a field of record 1
  EXPECT_NE(error, "");
  EXPECT_EQ(pf.strObtenerCampo("7xyz", "NIF", "", 0, error), "");
  EXPECT_NE(error, "");
  EXPECT_EQ(pf.strObtenerCampo("1 ABC", "EJ", "", 0, error), "");  // the line ends before the field
  EXPECT_NE(error, "");
  EXPECT_EQ(pf.strObtenerCampo("1 ABC  X  20", "EJ", "", 0, error), "20");  // ends inside it
  EXPECT_NE(error, "");
}

TEST_F(ProcesadorTest, WritesFieldsInPlace) {
  struct Caso {
    const char* linea;
    const char* campo;
    const char* valor;
    bool ok;
    const char* resultado;
  } casos[] = {
      {"1 ABC  X  2003000123", "EJ", "0000", true, "1 ABC  X  0000000123"},
      {"1 ABC  X  2003000123", "EJ", "7", true, "1 ABC  X  0007000123"},
      {"1 ABC  X  2003000123", "IMPORTE", "-12", true, "1 ABC  X  2003-00012"},
      {"1 ABC  X  2003000123", "NIF", "Z", true, "1Z        2003000123"},
      {"1 ABC  X  2003000123", "NIF", "1234567890", false, "1 ABC  X  2003000123"},  // does not fit
      {"1 ABC  X  2003000123", "EJ", "12345", false, "1 ABC  X  2003000123"},
      {"1 ABC  X  2003000123", "EJ", "2,5", false, "1 ABC  X  2003000123"},        // not a number
      {"1 ABC  X  2003000123", "CLAVE", "1", false, "1 ABC  X  2003000123"},       // not in record 1
      {"1 AB", "EJ", "1", true, "1 AB      0001"},                                  // short line filled
      {"5 AB", "EJ", "1", false, "5 AB"},                                           // no layout
  };
  for (const Caso& c : casos) {
    std::string linea = c.linea, error;
    EXPECT_EQ(pf.booAsignarCampo(linea, c.valor, c.campo, "", 0, error), c.ok) << c.campo << c.valor;
    EXPECT_EQ(linea, c.resultado) << c.campo << c.valor;
    EXPECT_EQ(error.empty(), c.ok) << error;
    // Into the field found beforehand in the line's layout: the same line and the same error.
    const outside::CampoRegistro* campo = pf.Campo(pf.TipoDe(c.linea), c.campo);
    if (!campo) continue;
    std::string en_campo = c.linea, error_campo = "previous";
    EXPECT_EQ(outside::clsProcesadorFicheros::booAsignarCampo(en_campo, c.valor, *campo, error_campo), c.ok) << c.campo;
    EXPECT_EQ(en_campo, linea) << c.campo << c.valor;
    EXPECT_EQ(error_campo, error) << c.campo << c.valor;
  }
}

TEST_F(ProcesadorTest, SplitsALineIntoObjects) {
  plat::ColeccionObjetos objetos;
  std::string tipo;
  ASSERT_TRUE(pf.booLeerRegistro("1 AB      2003000123", objetos, tipo));
  EXPECT_EQ(tipo, "1");
  ASSERT_EQ(objetos.Count(), 2);
  EXPECT_EQ(objetos.KeyAt(1), "DEC");
  const plat::ValoresObjeto& dec = objetos.Item("DEC");
  ASSERT_EQ(dec.Count(), 2);
  EXPECT_EQ(dec.Item("NIF"), plat::Value(" AB"));
  EXPECT_EQ(dec.Item("EJ"), plat::Value("2003"));
  EXPECT_EQ(objetos.Item("OTRO").Item("IMPORTE"), plat::Value("000123"));
  EXPECT_FALSE(dec.Contains("TIPO_REG"));

  plat::ColeccionObjetos corto;
  ASSERT_TRUE(pf.booLeerRegistro("2007NOM", corto, tipo));  // shorter than its layout
  EXPECT_EQ(tipo, "2");
  EXPECT_EQ(corto.Item("PER").Item("CLAVE"), plat::Value("007"));
  EXPECT_EQ(corto.Item("PER").Item("NOMBRE"), plat::Value("NOM"));
  ASSERT_TRUE(pf.booLeerRegistro("2", corto = {}, tipo));
  EXPECT_EQ(corto.Item("PER").Item("NOMBRE"), plat::Value(""));

  plat::ColeccionObjetos nada;
  EXPECT_FALSE(pf.booLeerRegistro("3abc", nada, tipo));
  EXPECT_EQ(tipo, "3");
  EXPECT_EQ(nada.Count(), 0);
  // Into a collection that already holds one of the objects: refused, left as it was.
  EXPECT_THROW(pf.booLeerRegistro("1 ABC  X  2003000123", objetos, tipo), plat::Failure);
  EXPECT_EQ(objetos.Count(), 2);
}

// Reading a line again into a collection that holds an earlier split gives what a fresh split
// gives, whatever the earlier split was and whatever was done to it since.
TEST_F(ProcesadorTest, SplittingAgainGivesAFreshSplit) {
  using Cambio = void (*)(plat::ColeccionObjetos&);
  const struct {
    const char* caso;
    const char* antes;
    Cambio cambio;
    const char* linea;
  } casos[] = {
      {"same type", "1 AB      2003000123", nullptr, "1 CDE     1999   7  "},
      {"a value made an amount", "1 AB      2003000123", [](plat::ColeccionObjetos& o) {
         o.Item("OTRO").Item("IMPORTE") = plat::Value(plat::Currency::FromUnits(5)); }, "1 CDE     1999000007"},
      {"a value added", "1 AB      2003000123", [](plat::ColeccionObjetos& o) {
         o.Item("DEC").Add(plat::Value("x"), "EXTRA"); }, "1 CDE     1999000007"},
      {"an object removed", "1 AB      2003000123", [](plat::ColeccionObjetos& o) { o.Remove("OTRO"); },
       "1 CDE     1999000007"},
      {"another type", "2007NOMBRE  ", nullptr, "1 CDE     1999000007"},
      {"a short line", "1 AB      2003000123", nullptr, "1 CD"},
      {"an unknown type", "1 AB      2003000123", nullptr, "3abc"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    plat::ColeccionObjetos partido, fresco;
    std::string tipo, tipo_fresco;
    ASSERT_TRUE(pf.booLeerRegistro(c.antes, partido, tipo));
    if (c.cambio) c.cambio(partido);
    const bool leido = pf.booLeerRegistroDeNuevo(c.linea, partido, tipo);
    ASSERT_EQ(leido, pf.booLeerRegistro(c.linea, fresco, tipo_fresco));
    EXPECT_EQ(tipo, tipo_fresco);
    ASSERT_EQ(partido.Count(), fresco.Count());
    for (int32_t i = 1; i <= fresco.Count(); ++i) {
      EXPECT_EQ(partido.KeyAt(i), fresco.KeyAt(i));
      const plat::ValoresObjeto &a = partido.Item(i), &b = fresco.Item(i);
      ASSERT_EQ(a.Count(), b.Count());
      for (int32_t j = 1; j <= b.Count(); ++j) {
        EXPECT_EQ(a.KeyAt(j), b.KeyAt(j));
        EXPECT_EQ(a.Item(j), b.Item(j));
      }
    }
  }
}

TEST(ProcesadorPdfTest, ComposesALineFromSources) {
  CarpetaTemporal carpeta;
  clsProcesadorFicheros pdf;
  ASSERT_TRUE(pdf.booCargarFormatoRegistros(carpeta.Escribir("F_PDF.TXT",
                                                               "REGISTRO|1|24\n"
                                                               "CAMPO|1|TIPO_REG||1|1|N\n"
                                                               "CAMPO|1|VERSION|=V1|2|2|A\n"
                                                               "CAMPO|1|NIF|RETENEDOR.NIF|4|5|A\n"
                                                               "CAMPO|1|CASILLA|K_122|9|6|N\n"
                                                               "CAMPO|1|TOTAL|DEC.TOT|15|4|N\n"
                                                               "CAMPO|1|MARCA|DEC.MARCA|19|1|A\n"
                                                               "CAMPO|1|IMPORTE|DEC.IMP|20|5|N\n")));
  plat::ValoresObjeto v;
  v.Add(plat::Value("AB"), "RETENEDOR.NIF");
  v.Add(plat::Value("-5"), "K_122");
  v.Add(plat::Value(int32_t{42}), "DEC.TOT");
  v.Add(plat::Value(true), "DEC.MARCA");
  v.Add(plat::Value(plat::Currency::FromUnits(12345)), "DEC.IMP");
  EXPECT_EQ(pdf.strComponerRegistro("1", v), "1V1AB   -000050042S12345");
  v.Item("K_122") = plat::Value("");  // a zero amount comes as empty text
  v.Item("DEC.IMP") = plat::Value();
  EXPECT_EQ(pdf.strComponerRegistro("1", v), "1V1AB   0000000042S00000");

  struct Fallo {
    const char* clave;
    plat::Value valor;
  } fallos[] = {
      {"RETENEDOR.NIF", plat::Value("ABCDEF")},                      // does not fit
      {"K_122", plat::Value("1234567")},
      {"K_122", plat::Value("12,5")},                                // not a whole number
      {"DEC.IMP", plat::Value(plat::Currency::FromRaw(5))},          // an amount with a fraction
      {"DEC.TOT", plat::Value(int32_t{12345})},
  };
  for (const Fallo& f : fallos) {
    plat::ValoresObjeto w = v;
    w.Item(f.clave) = f.valor;
    EXPECT_THROW(pdf.strComponerRegistro("1", w), plat::Failure) << f.clave;
  }
  plat::ValoresObjeto falta = v;
  falta.Remove("K_122");
  EXPECT_THROW(pdf.strComponerRegistro("1", falta), plat::Failure);
  EXPECT_THROW(pdf.strComponerRegistro("2", v), plat::Failure);
}

TEST(ProcesadorLoadTest, MalformedLayoutsFailAndLeaveItEmpty) {
  const char* casos[] = {
      "REGISTRO|1|10\nCAMPO|1|A|X|1|5|A\nCAMPO|1|B|X|5|2|A\n",  // overlap
      "REGISTRO|1|10\nCAMPO|1|A|X|8|5|A\n",                     // beyond the length
      "REGISTRO|1|10\nCAMPO|1|A|X|1|2|A\nCAMPO|1|a|X|3|2|A\n",  // a field twice
      "CAMPO|1|A|X|1|2|A\nREGISTRO|1|10\n",                     // before its REGISTRO
      "REGISTRO|1|10\nREGISTRO|1|12\n",
      "REGISTRO|1|10\nCAMPO|1|A|X|1|2|B\n",                     // class
      "REGISTRO|1|10\nCAMPO|1|A|X|0|2|A\n",                     // start
      "REGISTRO|1|10\nCAMPO|1|A|X|1|0|A\n",                     // width
      "REGISTRO|1|x\n",
      "REGISTRO|1|10\nCAMPO|1|A|X|1|2\n",                       // a field missing
      "REGISTRO|1|10\nREGISTRO|2|10\nCAMPO|1|TIPO_REG||1|1|N\nCAMPO|2|TIPO_REG||2|1|N\n",
      "FORMATO|1\n",
      // an overlap with a field that ends at the largest length a record may have
      "REGISTRO|1|2147483647\nCAMPO|1|A|X|1|2147483647|A\nCAMPO|1|B|X|5|2|A\n",
  };
  CarpetaTemporal carpeta;
  for (const char* caso : casos) {
    clsProcesadorFicheros pf;
    ASSERT_TRUE(pf.booCargarFormatoRegistros(carpeta.Escribir("F_ENT.TXT", kFormato)));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pf.booCargarFormatoRegistros(carpeta.Escribir("F_ENT.TXT", caso))) << caso;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("F_ENT.TXT:"), std::string::npos) << caso;
    EXPECT_EQ(pf.LongitudRegistro("1"), 0);
    EXPECT_TRUE(pf.Campos().empty());
  }
}

}  // namespace
}  // namespace outside
