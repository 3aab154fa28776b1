// Random texts through every validator's text entry: no failure, no message, results that agree
// with each other and with the public control-character algorithms.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/scripted_port.h"
#include "platform/text.h"
#include "support/val_banco.h"
#include "support/val_fecha.h"
#include "support/val_nif.h"
#include "support/val_nif_intracomunitario.h"
#include "support/val_num_fijo.h"
#include "support/val_numero.h"
#include "validadores_prueba.h"

namespace brindolf {
namespace {

// Feeds random texts, then generated identifiers of known correctness, to the validators and
// checks every answer against rules worked out here or in the `prueba` helpers. The first test
// keeps the same validator objects for all its texts, so anything one text leaves behind would
// show up in the next. The Comprobar functions stop at their first broken assertion, and the
// calling loop stops with them through ASSERT_NO_FATAL_FAILURE. Seeds are fixed, so a failing text
// comes back on the next run.
bool Digito(char c) { return c >= '0' && c <= '9'; }
// False for an empty string, so a true result also means std::stoll has something to parse.
bool Digitos(const std::string& s) {
  for (char c : s)
    if (!Digito(c)) return false;
  return !s.empty();
}

// Texts that often come close to the accepted forms: digits, kind letters, separators, blanks
// and arbitrary bytes, of lengths around those of the forms.
class Generador {
 public:
  explicit Generador(uint64_t semilla) : rng_(semilla) {}
  std::string Texto() {
    // The digits are repeated four times to weight the draw: 40 of the 63 characters are digits.
    static const std::string kComunes = "0123456789012345678901234567890123456789XKLMTWABNPQSHxbtj/-., +";
    int largo = std::uniform_int_distribution<int>(0, 14)(rng_);
    std::string s;
    for (int i = 0; i < largo; ++i) {
      // One character in ten is any byte at all, including NUL and values above 127.
      if (std::uniform_int_distribution<int>(0, 9)(rng_) == 0)
        s.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng_)));
      else
        s.push_back(kComunes[std::uniform_int_distribution<size_t>(0, kComunes.size() - 1)(rng_)]);
    }
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

// substr throws when the start lies past the end, so short texts give an empty piece instead.
std::string Trozo(const std::string& s, size_t desde, size_t largo) {
  return desde < s.size() ? s.substr(desde, largo) : std::string();
}

// Blanks removed at both ends, letters in upper case (Windows-1252).
std::string Normalizado(const std::string& s) { return plat::UCase(plat::Trim(s)); }

void ComprobarNif(clsValNIF& nif, const std::string& s) {
  nif.strValor(s);
  int16_t e = nif.intError();
  ASSERT_TRUE(e >= 0 && e <= 5) << e;
  ASSERT_FALSE(nif.booVal_Correcto() && !nif.booFmt_Correcto());
  ASSERT_FALSE(nif.booPF() && nif.booPJ());
  // A refused text must leave no classification and no control letter, including from the text
  // before it.
  if (!nif.booFmt_Correcto()) {
    ASSERT_FALSE(nif.booPF() || nif.booPJ() || nif.booPFNormal() || nif.booPJSociedadLimitada());
    ASSERT_EQ(nif.strLetra_Control(), "");
    return;
  }
  std::string t = Normalizado(s);
  ASSERT_EQ(nif.strValor(), t);
  // Guards the fixed positions read below, t[0] to t[8].
  ASSERT_EQ(t.size(), 9u);
  if (nif.booPF()) {
    // Skips the kind letter if there is one: 12345678Z gives 12345678 and X1234567L gives 1234567,
    // both ending before the control letter.
    size_t p = Digito(t[0]) ? 0 : 1;
    std::string numero = t.substr(p, 8 - p);
    ASSERT_TRUE(Digitos(numero));
    int64_t n = std::stoll(numero);
    // Number 1 is expected to be refused even with its matching letter, R.
    bool esperado = n != 1 && t[8] == prueba::LetraDni(n);
    ASSERT_EQ(nif.booVal_Correcto(), esperado) << t;
  } else {
    std::string siete = t.substr(1, 7);
    ASSERT_TRUE(Digitos(siete));
    char letra = prueba::LetraEntidad(siete);
    char digito = static_cast<char>('0' + prueba::DigitoEntidad(siete));
    bool solo_letra = t[0] == 'N' || t[0] == 'P' || t[0] == 'Q' || t[0] == 'S';
    // For the digits 5881850 the control is 1 or A, so A58818501 and A5881850A are both right,
    // while N accepts only the A.
    bool esperado = t[8] == letra || (!solo_letra && t[8] == digito);
    ASSERT_EQ(nif.booVal_Correcto(), esperado) << t;
  }
}

// The month must be 1 to 12, since it indexes the table unchecked. 1900 is not a leap year, 2000
// is.
int DiasDelMes(int mes, int ano) {
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool bisiesto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return mes == 2 && bisiesto ? 29 : dias[mes - 1];
}

void ComprobarFecha(clsValFecha& f, const std::string& s) {
  f.strValor(s);
  int16_t e = f.intError();
  ASSERT_TRUE((e >= 0 && e <= 4) || (e >= 10 && e <= 16)) << e;
  ASSERT_FALSE(f.booVal_Correcto() && !f.booFmt_Correcto());
  if (!f.booFmt_Correcto()) {
    ASSERT_EQ(f.intDia(), 0);
    ASSERT_FALSE(f.strFecha_aammdd().has_value());
    return;
  }
  // Codes 1 to 4 are ruled out once the format is right; 10 to 16 may still accompany a
  // well-formed date that is not real.
  ASSERT_EQ(e >= 1 && e <= 4, false);
  int d = f.intDia(), m = f.intMes(), a = f.intAno_con_siglo();
  // The month range is tested first because DiasDelMes would read outside its table otherwise.
  bool real = m >= 1 && m <= 12 && d >= 1 && d <= DiasDelMes(m, a) && a >= 1500 && a <= 2500;
  ASSERT_EQ(f.booVal_Correcto(), real) << s;
  ASSERT_EQ(f.strFecha_aaaammdd().size(), 8u);
}

void ComprobarNumero(clsValNumero& n, const std::string& s) {
  n.strValor(s);
  int16_t e = n.intError();
  ASSERT_TRUE(e >= 0 && e <= 3) << e;
  ASSERT_EQ(n.booFmt_Correcto(), n.booVal_Correcto());
  // An empty text gives no error and yet is not a correct number, so code 0 alone does not mean
  // acceptance.
  ASSERT_EQ(n.booFmt_Correcto(), e == 0 && !s.empty());
  if (n.booFmt_Correcto()) {
    ASSERT_EQ(n.booEs_Cero(), n.dblValor_Numerico() == 0);
    ASSERT_EQ(n.booNegativo(), !n.booPositivo());
    // The integer part may be empty even in an accepted number.
    ASSERT_TRUE(n.strValor_Entero().empty() || Digitos(n.strValor_Entero()));
  } else {
    ASSERT_EQ(n.dblValor_Numerico(), 0);
    ASSERT_EQ(n.strEntero_con_miles(), "");
  }
}

void ComprobarNumFijo(clsValNumFijo& n, const std::string& s) {
  n.strValor(s);
  int16_t e = n.intError();
  ASSERT_TRUE(e == 0 || e == 1 || e == 2 || e == 5) << e;
  ASSERT_FALSE(n.booValCorrecto() && !n.booFmtCorrecto());
  if (n.booValCorrecto()) {
    std::string t = n.strValor();
    ASSERT_TRUE(t.size() == 8 || t.size() == 9);
    // Takes the seven characters before the last one, whether or not a further character precedes
    // them.
    ASSERT_TRUE(Digitos(t.substr(t.size() - 8, 7)));
  }
}

// Checks one direction only: accepted parts must be all digits, but nothing is asserted about
// refused ones.
void ComprobarBanco(const std::string& e, const std::string& s, const std::string& dc, const std::string& c) {
  clsValBanco b;
  b.strEntidad(e);
  b.strSucursal(s);
  b.strDC(dc);
  b.strCuenta(c);
  if (b.booValidar()) {
    ASSERT_TRUE(Digitos(b.strEntidad()) && Digitos(b.strSucursal()) && Digitos(b.strDC()) &&
                Digitos(b.strCuenta()));
    ASSERT_EQ(b.strDC().size(), 2u);
  }
}

void ComprobarIntra(const std::string& pais, const std::string& numero) {
  ClsValNifIntraComunitario v;
  v.strCodPais(pais);
  v.strNifIntraComunitario(numero);
  if (v.booValidarNifIntracomunitario()) {
    size_t n = Normalizado(numero).size();  // trimmed (the letters are not looked at)
    ASSERT_TRUE(n == 5 || n == 8 || n == 9 || n == 11 || n == 12);
  }
}

TEST(ValidadoresAleatorio, RandomTextsThroughEveryValidator) {
  plat::ScriptedPort port;
  plat::ScopedPort scoped(port);
  Generador g(0x5eed2003);
  clsValNIF nif, nif_auto;
  nif_auto.booAutoFormato(true);
  clsValFecha fecha, fecha_inversa;
  fecha_inversa.Formato(tipffaaaammdd);
  clsValNumero numero;
  clsValNumFijo fijo, fijo_auto;
  fijo_auto.booAutoFormato(true);
  const char* paises[] = {"DK", "GB", "FR", "IT", "NL", "xx"};
  for (int i = 0; i < 300000; ++i) {
    std::string s = g.Texto();
    ASSERT_NO_FATAL_FAILURE(ComprobarNif(nif, s));
    nif_auto.strValor(s);
    // ComprobarNif is not used here because it expects the stored text to be just the trimmed,
    // upper-case input, which automatic formatting need not keep.
    ASSERT_FALSE(nif_auto.booVal_Correcto() && !nif_auto.booFmt_Correcto());
    ASSERT_NO_FATAL_FAILURE(ComprobarFecha(fecha, s));
    ASSERT_NO_FATAL_FAILURE(ComprobarFecha(fecha_inversa, s));
    ASSERT_NO_FATAL_FAILURE(ComprobarNumero(numero, s));
    ASSERT_NO_FATAL_FAILURE(ComprobarNumFijo(fijo, s));
    ASSERT_NO_FATAL_FAILURE(ComprobarNumFijo(fijo_auto, s));
    if (i % 4 == 0) {
      // Cuts the text as 4, 4, 2 and the rest; with at most 14 characters, the account gets four
      // or fewer.
      ASSERT_NO_FATAL_FAILURE(ComprobarBanco(Trozo(s, 0, 4), Trozo(s, 4, 4), Trozo(s, 8, 2), Trozo(s, 10, 20)));
      ASSERT_NO_FATAL_FAILURE(ComprobarIntra(paises[i % 6], s));
    }
  }
  EXPECT_TRUE(port.boxes.empty());
}

// Well-formed identifiers with random numbers, right or wrong control, through every form the
// validator accepts (plain, lower case with blanks, through the person-only or entity-only write).
TEST(ValidadoresAleatorio, GeneratedIdentifiersInEveryForm) {
  std::mt19937_64 rng(42);
  auto cifras = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t.push_back(static_cast<char>('0' + rng() % 10));
    return t;
  };
  const std::string tipos_pf = "XKLMTW", tipos_pj = "ABCDEFGHNPQS";
  for (int i = 0; i < 50000; ++i) {
    std::string id;
    int clase = static_cast<int>(rng() % 3);
    bool bien = rng() % 2 == 0;
    if (clase == 0) {
      std::string n = cifras(8);
      char l = prueba::LetraDni(std::stoll(n));
      // The wrong control is A, or B when A is the right one, so it can never match by chance.
      id = n + (bien ? l : (l == 'A' ? 'B' : 'A'));
      // Number 1 is refused whatever its letter, so `bien` would not predict the result.
      if (n == "00000001") continue;
    } else if (clase == 1) {
      std::string n = cifras(7);
      char l = prueba::LetraDni(std::stoll(n));
      id = tipos_pf[rng() % tipos_pf.size()] + n + (bien ? l : (l == 'A' ? 'B' : 'A'));
      if (n == "0000001") continue;
    } else {
      std::string n = cifras(7);
      char l = prueba::LetraEntidad(n);
      // The letter form of the control is used because every entity kind accepts it, N, P, Q and S
      // included.
      id = tipos_pj[rng() % tipos_pj.size()] + n + (bien ? l : (l == 'A' ? 'B' : 'A'));
    }
    std::string variante = id;
    if (rng() % 2) {
      for (char& c : variante)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      variante = "  " + variante + " ";
    }
    clsValNIF nif;
    switch (rng() % 2) {
      case 0: nif.strValor(variante); break;
      default:
        // The kind-specific write has to match the class: entities through one, persons through
        // the other.
        if (clase == 2)
          nif.strValorCIF(variante);
        else
          nif.strValorNIF(variante);
    }
    ASSERT_EQ(nif.booVal_Correcto(), bien) << variante;
    // The stored value must return to the plain form even when the control is wrong.
    ASSERT_EQ(nif.strValor(), id);
    ASSERT_EQ(clase == 2, nif.booPJ()) << id;
  }
}

}  // namespace
}  // namespace brindolf
