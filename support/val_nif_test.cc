/*
 * Tests the identifier validator by assigning texts and reading back verdict, kind, control
 * characters and code. Random numbers check the control arithmetic against the prueba helpers, and
 * fixed tables pin down the forms, the codes, zero filling and free mode. Later tests install a
 * step probe to make single steps fail, or to compare guarded with unguarded runs. Several reuse
 * one validator from text to text, since results left over from an earlier text would show up
 * there.
 */
#include "support/val_nif.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/scripted_port.h"
#include "validadores_prueba.h"

namespace brindolf {
namespace {

using prueba::LetraDni;
using prueba::LetraEntidad;

// Pads with zeros on the left: Relleno(1234567, 8) gives 01234567. The number must be non-negative
// and no wider than ancho, because the difference of sizes is unsigned and can't go below zero.
std::string Relleno(int64_t n, int ancho) {
  std::string s = std::to_string(n);
  return std::string(ancho - s.size(), '0') + s;
}

// A letter of the person table that is not the given one.
char OtraLetra(char letra) { return letra == 'T' ? 'R' : 'T'; }

TEST(ValNif, NationalIdentityNumbersWithRightAndWrongLetters) {
  // A fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 rng(20030101);
  std::uniform_int_distribution<int64_t> numeros(0, 99999999);
  // One validator takes all the numbers, so a wrong letter follows directly on a right one and
  // nothing of the right verdict may stay.
  clsValNIF nif;
  for (int i = 0; i < 2000; ++i) {
    int64_t n = numeros(rng);
    if (n == 1) continue;  // number 1 never gets a letter (below)
    std::string num = Relleno(n, 8);
    nif.strValor(num + LetraDni(n));
    ASSERT_TRUE(nif.booVal_Correcto()) << num;
    EXPECT_TRUE(nif.booPF());
    EXPECT_TRUE(nif.booPFNormal());
    EXPECT_FALSE(nif.booPJ());
    EXPECT_EQ(nif.strLetra_Control(), std::string(1, LetraDni(n)));
    EXPECT_EQ(nif.intError(), 0);
    // A wrong letter is no error of form: the person reading succeeds, the entity reading is not
    // tried, and the code stays 0.
    nif.strValor(num + OtraLetra(LetraDni(n)));
    ASSERT_FALSE(nif.booVal_Correcto()) << num;
    EXPECT_TRUE(nif.booFmt_Correcto());
    EXPECT_EQ(nif.intError(), 0);
  }
}

// Foreigners' numbers with "X" and the K, L and M forms: a kind letter and seven digits.
TEST(ValNif, PersonKindLettersWithRightAndWrongLetters) {
  // Each row ties a kind letter to the question that must answer true for it.
  struct Caso {
    char tipo;
    bool (clsValNIF::*propiedad)() const;
  } casos[] = {{'X', &clsValNIF::booPFExtranjeroConNie},
               {'K', &clsValNIF::booPFMenorDeEdad},
               {'L', &clsValNIF::booPFResidenteEnExtranjero},
               {'M', &clsValNIF::booPFExtranjeroConNieNoResidente},
               {'T', &clsValNIF::booPFExtranjeroSinNie},
               {'W', &clsValNIF::booPFProvisionalKvr}};
  std::mt19937_64 rng(7);
  // Starts at 2 because number 1 has no letter, and ends at the largest number of seven digits.
  std::uniform_int_distribution<int64_t> numeros(2, 9999999);
  for (const Caso& c : casos) {
    for (int i = 0; i < 200; ++i) {
      int64_t n = numeros(rng);
      // The kind letter is joined to a std::string, so this is concatenation and not arithmetic on
      // characters. The control letter comes from the seven digits alone.
      std::string texto = c.tipo + Relleno(n, 7) + LetraDni(n);
      clsValNIF nif;
      nif.strValor(texto);
      ASSERT_TRUE(nif.booVal_Correcto()) << texto;
      EXPECT_TRUE((nif.*c.propiedad)()) << texto;
      EXPECT_TRUE(nif.booPF());
      EXPECT_FALSE(nif.booPFNormal());
      EXPECT_FALSE(nif.booPJ());
      nif.strValor(c.tipo + Relleno(n, 7) + OtraLetra(LetraDni(n)));
      EXPECT_FALSE(nif.booVal_Correcto()) << texto;
      EXPECT_TRUE((nif.*c.propiedad)()) << texto;  // the kind stands for a well-formed text
    }
  }
}

// The foreigners' forms with "Y" and "Z" are not kinds of this validator: refused as unknown kinds.
TEST(ValNif, LettersOutsideBothTablesAreRefused) {
  // Both readings refuse these first letters with code 4, so the code is the same whichever wrote
  // last.
  for (std::string t : {"Y1234567X", "Z1234567R", "J1234567A", "U12345678"}) {
    clsValNIF nif;
    nif.strValor(t);
    EXPECT_FALSE(nif.booFmt_Correcto()) << t;
    EXPECT_EQ(nif.intError(), 4) << t;
  }
}

TEST(ValNif, EntitiesOfEveryKindWithDigitAndLetter) {
  struct Caso {
    char tipo;
    bool (clsValNIF::*propiedad)() const;
    // False for P, Q and S, whose digit is refused, and for N, which has none.
    bool acepta_digito;
    bool estatal_local;
  } casos[] = {
      {'A', &clsValNIF::booPJSociedadAnonima, true, false},
      {'B', &clsValNIF::booPJSociedadLimitada, true, false},
      {'C', &clsValNIF::booPJSociedadColectiva, true, false},
      {'D', &clsValNIF::booPJSociedadComanditaria, true, false},
      {'E', &clsValNIF::booPJComunidadDeBienes, true, false},
      {'F', &clsValNIF::booPJSociedadCooperativa, true, false},
      {'G', &clsValNIF::booPJAsociacion, true, false},
      {'H', &clsValNIF::booPJComunidadDePropietarios, true, false},
      {'N', &clsValNIF::booPJEntidadNoResidente, false, false},
      {'P', &clsValNIF::booPJCorporacionLocal, false, true},
      {'Q', &clsValNIF::booPJOrganismoAutonomo, false, true},
      {'S', &clsValNIF::booPJOrganoDeLaAdministracion, false, true},
  };
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int64_t> numeros(0, 9999999);
  for (const Caso& c : casos) {
    for (int i = 0; i < 200; ++i) {
      std::string siete = Relleno(numeros(rng), 7);
      std::string base = c.tipo + siete;
      // Expected controls come from the helpers, so the validator is not measured by its own
      // tables.
      int digito = prueba::DigitoEntidad(siete);
      char letra = LetraEntidad(siete);
      clsValNIF nif;
      nif.strValor(base + letra);
      ASSERT_TRUE(nif.booVal_Correcto()) << base << letra;
      EXPECT_TRUE(nif.booPJ());
      EXPECT_FALSE(nif.booPF());
      EXPECT_TRUE((nif.*c.propiedad)());
      EXPECT_EQ(nif.booPJOrganismoEstatalLocal(), c.estatal_local);
      EXPECT_EQ(nif.strLetra_Control(), std::string(1, letra));
      // P, Q and S still report the digit that they don't accept; N reports none.
      EXPECT_EQ(nif.strDigito_Control(), c.tipo == 'N' ? "" : std::to_string(digito));

      nif.strValor(base + static_cast<char>('0' + digito));
      EXPECT_EQ(nif.booVal_Correcto(), c.acepta_digito) << base << digito;
      EXPECT_TRUE(nif.booFmt_Correcto());

      // The next value, with 9 going round to 0, is sure to be wrong in either form: for control 4
      // the wrong ones are 5 and E.
      char otro_digito = static_cast<char>('0' + (digito + 1) % 10);
      char otra_letra = "JABCDEFGHI"[(digito + 1) % 10];
      for (char mal : {otro_digito, otra_letra}) {
        nif.strValor(base + mal);
        EXPECT_FALSE(nif.booVal_Correcto()) << base << mal;
        EXPECT_TRUE(nif.booPJ());
        EXPECT_EQ(nif.intError(), 4);  // left by the person analysis, which went first
      }
    }
  }
}

// Every kind question answers for its own letter only, whichever kind the number is of: a person's
// kind is never an entity's of the same place among its letters, nor the reverse.
TEST(ValNif, EachKindQuestionAnswersForItsOwnLetterOnly) {
  using Pregunta = bool (clsValNIF::*)() const;
  // '0' stands for a person's number without a kind letter, and persona tells which control letter
  // the text needs.
  const struct {
    char letra;
    bool persona;
    Pregunta pregunta;
  } kinds[] = {
      {'0', true, &clsValNIF::booPFNormal},
      {'K', true, &clsValNIF::booPFMenorDeEdad},
      {'L', true, &clsValNIF::booPFResidenteEnExtranjero},
      {'X', true, &clsValNIF::booPFExtranjeroConNie},
      {'T', true, &clsValNIF::booPFExtranjeroSinNie},
      {'M', true, &clsValNIF::booPFExtranjeroConNieNoResidente},
      {'W', true, &clsValNIF::booPFProvisionalKvr},
      {'A', false, &clsValNIF::booPJSociedadAnonima},
      {'B', false, &clsValNIF::booPJSociedadLimitada},
      {'C', false, &clsValNIF::booPJSociedadColectiva},
      {'D', false, &clsValNIF::booPJSociedadComanditaria},
      {'E', false, &clsValNIF::booPJComunidadDeBienes},
      {'F', false, &clsValNIF::booPJSociedadCooperativa},
      {'G', false, &clsValNIF::booPJAsociacion},
      {'H', false, &clsValNIF::booPJComunidadDePropietarios},
      {'N', false, &clsValNIF::booPJEntidadNoResidente},
      {'P', false, &clsValNIF::booPJCorporacionLocal},
      {'Q', false, &clsValNIF::booPJOrganismoAutonomo},
      {'S', false, &clsValNIF::booPJOrganoDeLaAdministracion},
  };
  for (const auto& k : kinds) {
    if (k.letra == 'W') continue;  // the provisional numbers have their own test below
    // Gives 01234567L without a kind letter, X1234567L for a person's letter and B1234567D for an
    // entity's.
    const int64_t n = 1234567;
    std::string texto;
    if (k.letra == '0') texto = Relleno(n, 8) + LetraDni(n);
    else if (k.persona) texto = k.letra + Relleno(n, 7) + LetraDni(n);
    else texto = k.letra + Relleno(n, 7) + LetraEntidad(Relleno(n, 7));
    clsValNIF nif;
    nif.strValor(texto);
    ASSERT_TRUE(nif.booFmt_Correcto()) << texto;
    // Each text is asked all the questions, so a mark read against the wrong table would show as a
    // second true answer.
    for (const auto& otra : kinds)
      EXPECT_EQ((nif.*otra.pregunta)(), otra.letra == k.letra) << texto << " asked of " << otra.letra;
  }
  // Before any text is assigned no kind may answer true.
  clsValNIF vacio;
  for (const auto& k : kinds) EXPECT_FALSE((vacio.*k.pregunta)()) << k.letra;
}

TEST(ValNif, ProvisionalNumbersReadAsPersonUnlessAnalysedAsEntity) {
  // For 1234567 the person letter is L and the entity letter D, so the two texts differ in their
  // last character only.
  std::string siete = "1234567";
  std::string por_persona = std::string("W") + siete + LetraDni(1234567);
  std::string por_entidad = std::string("W") + siete + LetraEntidad(siete);
  clsValNIF nif;
  nif.strValor(por_persona);
  EXPECT_TRUE(nif.booVal_Correcto());
  EXPECT_TRUE(nif.booPFProvisionalKvr());
  EXPECT_FALSE(nif.booPJProvisionalKvr());

  nif.strValor(por_entidad);  // read as a person with a wrong letter
  EXPECT_TRUE(nif.booPF());
  EXPECT_EQ(nif.booVal_Correcto(), LetraEntidad(siete) == LetraDni(1234567));

  // nif already holds this text and would not analyse it again, so the entity reading needs a new
  // validator.
  clsValNIF cif;
  cif.strValorCIF(por_entidad);
  EXPECT_TRUE(cif.booVal_Correcto());
  EXPECT_TRUE(cif.booPJProvisionalKvr());
  EXPECT_FALSE(cif.booPFProvisionalKvr());
  // Read as an entity, W takes the control digit 4 as well as the letter.
  cif.strValorCIF(std::string("W") + siete + static_cast<char>('0' + prueba::DigitoEntidad(siete)));
  EXPECT_TRUE(cif.booVal_Correcto());
}

// One text, the way it is assigned and what the getters must return afterwards. An empty letra or
// digito means that none is reported.
struct CasoFormato {
  const char* texto;
  int tipo;  // 0 strValor, 1 strValorNIF, 2 strValorCIF
  bool fmt, val, pf, pj;
  int16_t error;
  const char* letra;
  const char* digito;
};

TEST(ValNif, FormsAndCodes) {
  // The code is that of the last reading to fail. K12A4567B gets 5 as a person and then 4, as K is
  // no entity letter; W is in both tables and so ends with 5; 1234A678Z ends with 3, as an entity
  // can't begin with a digit. A right control leaves no code: B12345674 ends with 0 where
  // B1234567X keeps the 4. All-zero digits give remainder 0, hence T, or sum 0, hence J.
  const CasoFormato casos[] = {
      {"00000000T", 0, true, true, true, false, 0, "T", ""},
      {"00000001R", 0, true, false, true, false, 0, "", ""},  // number 1 gets no letter
      {"X1234567L", 0, true, true, true, false, 0, "L", ""},
      {"  x1234567l ", 0, true, true, true, false, 0, "L", ""},
      {"B12345674", 0, true, true, false, true, 0, "D", "4"},
      {"B1234567D", 0, true, true, false, true, 0, "D", "4"},
      {"P0000000J", 0, true, true, false, true, 0, "J", "0"},
      {"P00000000", 0, true, false, false, true, 4, "J", "0"},
      {"N0000000J", 0, true, true, false, true, 0, "J", ""},
      // A person kind letter with a non-digit: 5 from the person analysis, then the entity one.
      {"K12A4567B", 0, false, false, false, false, 4, "", ""},
      {"L12A4567B", 0, false, false, false, false, 4, "", ""},
      {"X12A4567B", 0, false, false, false, false, 4, "", ""},
      {"T12A4567B", 0, false, false, false, false, 4, "", ""},
      {"M12A4567B", 0, false, false, false, false, 4, "", ""},
      {"W12A4567B", 0, false, false, false, false, 5, "", ""},
      {"X12A4567B", 1, false, false, false, false, 5, "", ""},
      {"1234A678Z", 0, false, false, false, false, 3, "", ""},
      {"1234567890", 0, false, false, false, false, 1, "", ""},
      {"1234567", 0, false, false, false, false, 2, "", ""},
      {"", 0, false, false, false, false, 0, "", ""},
      {"   ", 0, false, false, false, false, 0, "", ""},
      // Refused as a person, accepted as an entity: the person analysis's code stays.
      {"B1234567X", 0, true, false, false, true, 4, "D", "4"},
      {"B12345674", 1, false, false, false, false, 4, "", ""},
      {"12345678Z", 2, false, false, false, false, 3, "", ""},
      {"12345678Z", 1, true, true, true, false, 0, "Z", ""},
      {"12345678Z", 7, false, false, false, false, 0, "", ""},
  };
  for (const CasoFormato& c : casos) {
    clsValNIF nif;
    // Type 7 fits none of these, so its row states what a validator shows before any assignment.
    if (c.tipo == 0) nif.strValor(c.texto);
    if (c.tipo == 1) nif.strValorNIF(c.texto);
    if (c.tipo == 2) nif.strValorCIF(c.texto);
    SCOPED_TRACE(std::string(c.texto) + " / " + std::to_string(c.tipo));
    EXPECT_EQ(nif.booFmt_Correcto(), c.fmt);
    EXPECT_EQ(nif.booVal_Correcto(), c.val);
    EXPECT_EQ(nif.booPF(), c.pf);
    EXPECT_EQ(nif.booPJ(), c.pj);
    EXPECT_EQ(nif.intError(), c.error);
    EXPECT_EQ(nif.strLetra_Control(), c.letra);
    EXPECT_EQ(nif.strDigito_Control(), c.digito);
  }
}

TEST(ValNif, NormalisedValueAndEmptyText) {
  clsValNIF nif;
  nif.strValor("  x1234567l ");
  EXPECT_EQ(nif.strValor(), "X1234567L");
  EXPECT_TRUE(nif.booPFExtranjeroConNie());
  // Emptying drops the kind and the letter of the earlier text, and an empty text counts as no
  // text, not as a short one: code 0, not 2.
  nif.strValor("");
  EXPECT_EQ(nif.strValor(), "");
  EXPECT_FALSE(nif.booFmt_Correcto());
  EXPECT_FALSE(nif.booPF());
  EXPECT_FALSE(nif.booPFExtranjeroConNie());
  EXPECT_EQ(nif.strLetra_Control(), "");
  EXPECT_EQ(nif.intError(), 0);
}

TEST(ValNif, ZeroFilling) {
  // guardado is the text after filling. Digits alone are filled to eight and so still lack their
  // letter, code 2. Nine or more characters are left as they are, and 123456789 is a well-formed
  // number with a wrong control, code 0.
  struct {
    const char* entrada;
    const char* guardado;
    bool val;
    int16_t error;
  } casos[] = {
      {"X123P", "X0000123P", true, 0},
      {"1234567L", "01234567L", true, 0},
      {"1234567", "01234567", false, 2},
      {"5", "00000005", false, 2},
      {"123456789", "123456789", false, 0},
      {"1234567890", "1234567890", false, 1},
  };
  for (const auto& c : casos) {
    clsValNIF nif;
    nif.booAutoFormato(true);
    nif.strValor(c.entrada);
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(nif.strValor(), c.guardado);
    EXPECT_EQ(nif.booVal_Correcto(), c.val);
    EXPECT_EQ(nif.intError(), c.error);
  }
  // The setting takes effect with the next assignment of a different text.
  clsValNIF nif;
  nif.strValor("X123P");
  EXPECT_EQ(nif.intError(), 2);
  nif.booAutoFormato(true);
  EXPECT_EQ(nif.strValor(), "X123P");
  // The same input now fills to X0000123P, which differs from the stored X123P, so it is analysed.
  nif.strValor("X123P");
  EXPECT_EQ(nif.strValor(), "X0000123P");
  EXPECT_TRUE(nif.booVal_Correcto());
}

TEST(ValNif, FreeModeAcceptsEveryTextAndReanalyses) {
  clsValNIF nif;
  nif.booAutoFormato(true);
  // Filled to 00000012, still one short of nine.
  nif.strValor("12");
  EXPECT_EQ(nif.intError(), 2);
  nif.strValor("hola");
  // Switching the mode analyses the stored text at once; no new assignment is needed.
  nif.booDesconocido(true);
  EXPECT_TRUE(nif.booDesconocido());
  EXPECT_TRUE(nif.booFmt_Correcto());
  EXPECT_TRUE(nif.booVal_Correcto());
  EXPECT_EQ(nif.intError(), 0);
  EXPECT_FALSE(nif.booPF());
  EXPECT_FALSE(nif.booPJ());
  EXPECT_EQ(nif.strValor(), "H00000OLA");  // zero filled by the first assignment, not by free mode

  nif.strValor("12345678A");  // well-formed person with a wrong letter: kinds still reported
  EXPECT_TRUE(nif.booVal_Correcto());
  EXPECT_TRUE(nif.booPF());
  EXPECT_TRUE(nif.booPFNormal());
  EXPECT_EQ(nif.strLetra_Control(), "Z");

  // Going back judges the same text by its control again: A is not Z.
  nif.booDesconocido(false);
  EXPECT_FALSE(nif.booVal_Correcto());
  EXPECT_TRUE(nif.booFmt_Correcto());
}

TEST(ValNif, SwitchingFreeModeReanalysesAnEntityAssignmentAsEither) {
  clsValNIF nif;
  nif.strValorCIF("W1234567" + std::string(1, LetraEntidad("1234567")));
  EXPECT_TRUE(nif.booPJProvisionalKvr());
  // Each switch assigns the stored text without a type, so W1234567D is then tried as a person
  // first. The choice made by strValorCIF isn't remembered.
  nif.booDesconocido(true);
  nif.booDesconocido(false);
  EXPECT_TRUE(nif.booPF());
  EXPECT_FALSE(nif.booPJ());
  EXPECT_TRUE(nif.booPFProvisionalKvr());
}

TEST(ValNif, SameTextThroughAnotherWriteAnalysesNothing) {
  clsValNIF nif;
  nif.strValor("B12345674");
  EXPECT_TRUE(nif.booPJ());
  // Analysed as a person, this would be refused with code 4; the earlier entity results must stay
  // instead.
  nif.strValorNIF("b12345674 ");  // the same normalised text
  EXPECT_TRUE(nif.booPJ());
  EXPECT_TRUE(nif.booVal_Correcto());
  EXPECT_EQ(nif.intError(), 0);
}

// A run-time failure inside a step is reported with the step's title and recorded in intError;
// a number that is one of the validator's own codes, or outside 1..32767, is recorded as 100.
TEST(ValNif, FailureInsideAStepIsReportedAndRecorded) {
  // numero is the number of the simulated failure, codigo what intError must then give, and
  // formato whether the format was already settled when the step failed, which holds for Validar
  // alone.
  struct {
    const char* paso;
    int32_t numero;
    int16_t codigo;
    bool formato;
  } casos[] = {
      {"[ValNif] Asignar_Valor", 13, 13, false},
      {"[ValNif] Analizar", 6, 6, false},
      {"[ValNif] Validar", 457, 457, true},
      {"[ValNif] AnalizarComoCif", 9, 9, false},
      {"[ValNif] Analizar", 5, 100, false},
      {"[ValNif] Analizar", 0, 100, false},
      {"[ValNif] Analizar", 70000, 100, false},
      {"[ValNif] Analizar", -3, 100, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.paso) + " " + std::to_string(c.numero));
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    // The probe must be in place before the assignment, which looks for one on entry and runs its
    // steps unguarded without it.
    prueba::FalloEnPaso fallo(c.paso, c.numero);
    clsValNIF nif;
    // The entity reading is the only one here, so no later reading overwrites the recorded code.
    nif.strValorCIF("B12345674");
    ASSERT_EQ(port.boxes.size(), 1u);
    EXPECT_EQ(port.boxes[0].title, c.paso);
    EXPECT_EQ(port.boxes[0].text, "[" + std::to_string(c.numero) + "]:Fallo simulado");
    EXPECT_EQ(port.boxes[0].icon, plat::BoxIcon::None);
    EXPECT_EQ(nif.intError(), c.codigo);
    EXPECT_FALSE(nif.booVal_Correcto());
    EXPECT_EQ(nif.booFmt_Correcto(), c.formato);
  }
}

TEST(ValNif, FailedPersonAnalysisGoesOnWithTheEntityAnalysis) {
  plat::ScriptedPort port;
  plat::ScopedPort scoped(port);
  prueba::FalloEnPaso fallo("[ValNif] AnalizarComoNif", 11);
  clsValNIF nif;
  // The failed step counts as a refusal, so Analizar moves on and the entity reading writes 3 over
  // the recorded 11.
  nif.strValor("12345678Z");
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].title, "[ValNif] AnalizarComoNif");
  EXPECT_EQ(nif.intError(), 3);  // then refused by the entity analysis
  EXPECT_FALSE(nif.booFmt_Correcto());
}

// Without a step probe the analysis' steps run unguarded: every assignment must end as it does
// with every step guarded (under a probe that fails none), over texts of every form, each way of
// assigning, the zero filling and the free mode, and a validator reused from text to text.
TEST(ValNif, UnguardedStepsEndAsGuardedOnes) {
  struct Estado {
    int16_t error;
    std::string valor, letra, digito;
    bool val, fmt, pf, pj, estatal;
    int16_t tipo;  // the place, from 1, of the first kind question answering true (0: none)
    // Compares all the fields, so a field added above joins the check by itself.
    bool operator==(const Estado&) const = default;
  };
  using Pregunta = bool (clsValNIF::*)() const;
  static constexpr Pregunta preguntas[] = {
      &clsValNIF::booPFNormal, &clsValNIF::booPFMenorDeEdad, &clsValNIF::booPFResidenteEnExtranjero,
      &clsValNIF::booPFExtranjeroConNie, &clsValNIF::booPFExtranjeroConNieNoResidente,
      &clsValNIF::booPFExtranjeroSinNie, &clsValNIF::booPFProvisionalKvr, &clsValNIF::booPJSociedadAnonima,
      &clsValNIF::booPJSociedadLimitada, &clsValNIF::booPJSociedadColectiva, &clsValNIF::booPJSociedadComanditaria,
      &clsValNIF::booPJComunidadDeBienes, &clsValNIF::booPJSociedadCooperativa, &clsValNIF::booPJAsociacion,
      &clsValNIF::booPJComunidadDePropietarios, &clsValNIF::booPJEntidadNoResidente,
      &clsValNIF::booPJCorporacionLocal, &clsValNIF::booPJOrganismoAutonomo,
      &clsValNIF::booPJOrganoDeLaAdministracion, &clsValNIF::booPJProvisionalKvr};
  // Gathers what the getters return into one value, so that two validators can be compared in a
  // single check.
  auto estado = [&](const clsValNIF& n) {
    Estado e{n.intError(), n.strValor(), n.strLetra_Control(), n.strDigito_Control(), n.booVal_Correcto(),
             n.booFmt_Correcto(), n.booPF(), n.booPJ(), n.booPJOrganismoEstatalLocal(), 0};
    int16_t lugar = 0;
    for (const Pregunta p : preguntas) {
      ++lugar;
      if (e.tipo == 0 && (n.*p)()) e.tipo = lugar;
    }
    return e;
  };
  const std::string siete = "1234567";
  // Texts that read the same once normalised stand side by side, such as X1234567L and x1234567l,
  // to cover assignments that analyse nothing. The last two are split literals because a hex
  // escape would take in the digits that follow.
  const std::vector<std::string> textos = {
      "12345678Z", "12345678A", " 12345678z ", "00000001R", "00000023T", "X1234567L", "x1234567l", "K1234567L",
      "L1234567X", "M1234567L", "T1234567L", "W1234567L", "Y1234567X", "Z1234567R", "B12345674",
      "B1234567" + std::string(1, LetraEntidad(siete)), "A12345674", "N1234567D", "N12345674", "P1234567D",
      "P12345674", "Q1234567D", "S1234567D", "W1234567D", "E1234567A", "G12345674", "H1234567B", "J1234567A",
      "U12345678", "B1234567", "B123456745", "1234567", "5", "X123P", "1234567L", "ABCDEFGHI", "12A45678Z",
      "B12A45674", "", "   ", "\xE9" "1234567L", "\xF1" "1234567l"};
  void (clsValNIF::*asignar[])(const std::string&) = {&clsValNIF::strValor, &clsValNIF::strValorNIF,
                                                       &clsValNIF::strValorCIF};
  // Static, so that the probe can count without a capture.
  static int pasos = 0;
  for (bool autoformato : {false, true})
    for (bool libre : {false, true})
      for (auto forma : asignar) {
        clsValNIF sin_guarda, con_guarda;  // each reused through the whole list, twice over
        for (clsValNIF* n : {&sin_guarda, &con_guarda}) {
          n->booAutoFormato(autoformato);
          // Set before any text is in, so this setter has nothing to analyse again.
          n->booDesconocido(libre);
        }
        // In the second round the first text follows the last one and no longer meets an empty
        // validator.
        for (int vuelta = 0; vuelta < 2; ++vuelta)
          for (const std::string& t : textos) {
            SCOPED_TRACE("'" + t + "' auto " + std::to_string(autoformato) + " libre " + std::to_string(libre));
            (sin_guarda.*forma)(t);
            // The probe stands only around this one assignment, so sin_guarda and nuevo run
            // without guarded steps.
            plat::CurrentContext().set_step_probe([](std::string_view) { ++pasos; });
            const int antes = pasos;
            (con_guarda.*forma)(t);
            // Holds for a repeated text too: the assignment is itself a guarded step, even when no
            // analysis follows.
            EXPECT_GT(pasos, antes);  // the guarded run did go through its steps
            plat::CurrentContext().set_step_probe(nullptr);
            EXPECT_EQ(estado(sin_guarda), estado(con_guarda));
            // A difference here would mean that something of an earlier text lived on in the
            // reused validators.
            clsValNIF nuevo;  // and both as a fresh validator taking the text ends
            nuevo.booAutoFormato(autoformato);
            nuevo.booDesconocido(libre);
            (nuevo.*forma)(t);
            EXPECT_EQ(estado(nuevo), estado(sin_guarda));
          }
      }
}

}  // namespace
}  // namespace brindolf
