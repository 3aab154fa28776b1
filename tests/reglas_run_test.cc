// Whole-program runs of the Model 193 rules: the findings of several rules on one record in the
// order the record's validation runs them, a grave finding that stops reading after its line, a
// collective presentation valid in every field that goes through the paper and the Internet route,
// and the same presentation with one field spoiled at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/nombre_caso.h"
#include "tests/support/presentacion_prueba.h"

namespace {

namespace fs = std::filesystem;
using Campos = std::map<std::string, std::string>;

// ---- Identifiers and accounts with correct control characters ----

const char kLetras[] = "TRWAGMYFPDXBNJZSQVHLCKE";

// A Spanish natural person's identifier: eight digits and the control letter.
std::string NifPersona(int numero) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%08d%c", numero, kLetras[numero % 23]);
  return texto;
}

// A foreign natural person's identifier: "X", seven digits and the control letter.
std::string Nie(int numero) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "X%07d%c", numero, kLetras[numero % 23]);
  return texto;
}

// An entity's identifier: its letter, seven digits and the control character.
std::string NifEntidad(char letra, int numero) {
  char digitos[8];
  std::snprintf(digitos, sizeof digitos, "%07d", numero);
  int pares = (digitos[1] - '0') + (digitos[3] - '0') + (digitos[5] - '0');
  int impares = 0;
  for (int i : {0, 2, 4, 6}) {
    const int doble = 2 * (digitos[i] - '0');
    impares += doble / 10 + doble % 10;
  }
  const int control = (10 - (pares + impares) % 10) % 10;
  const bool con_letra = std::string("KPQRSNW").find(letra) != std::string::npos;
  return std::string(1, letra) + digitos + (con_letra ? std::string(1, "JABCDEFGHI"[control]) : std::to_string(control));
}

// A 20-digit bank account code with its two control digits.
std::string Ccc(const std::string& entidad, const std::string& sucursal, const std::string& cuenta) {
  auto dc = [](const std::string& diez) {
    static const int pesos[] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    int suma = 0;
    for (int i = 0; i < 10; ++i) suma += (diez[static_cast<size_t>(i)] - '0') * pesos[i];
    const int r = 11 - suma % 11;
    return r == 11 ? 0 : r == 10 ? 1 : r;
  };
  return entidad + sucursal + std::to_string(dc("00" + entidad + sucursal)) + std::to_string(dc(cuenta)) + cuenta;
}

// ---- A collective presentation valid in every field ----

struct Registro {
  std::string tipo;  // "0", "6", "1", "8", "2" or "9" (an expenses record: written with "2" in column 1)
  Campos campos;
};

int64_t Valor(const Campos& c, const std::string& campo) {
  auto i = c.find(campo);
  return i == c.end() || i->second.empty() ? 0 : std::stoll(i->second);
}
std::string Texto(const Campos& c, const std::string& campo) {
  auto i = c.find(campo);
  return i == c.end() ? "" : i->second;
}

const int kEjercicio = 2003;
const std::string kRefPresentador = "PRE2003000001";

// A perceptor record of a fully consistent kind: amounts in hundredths, `ret` the retention in
// hundredths of a percent (1500 is 15 %); the base is the income less the part not integrated.
Campos Perceptor(const std::string& nif_ret, const std::string& nif_per, const std::string& nombre,
                 const std::string& clave, int naturaleza, int64_t importe, int ret, Campos otros = {},
                 int64_t no_integrado = 0, int64_t ejercicios_anteriores = 0) {
  const int64_t base = importe - no_integrado;
  Campos c{{"MODELO_2", "193"}, {"EJERCICIO_2", N(kEjercicio)}, {"NIF_RET_2", nif_ret}, {"NIF_PER_2", nif_per},
           {"NOM_PER_2", nombre}, {"CLAVE_PER", clave}, {"NATURALEZA", N(naturaleza)}, {"IMP_PER", N(importe)},
           {"IMP_NOINT", N(no_integrado)}, {"BASE_RET_IC", N(base)}, {"RET", N(ret)},
           {"RET_IC", N(base * ret / 10000)}, {"ING_EJ_ANT", N(ejercicios_anteriores)}, {"TIPO_PER", "1"},
           {"COD_PRO", "48"}, {"CLAVE", "0"}, {"PAGO", "1"}};
  for (auto& [k, v] : otros) c[k] = v;
  return c;
}

Campos Gastos(const std::string& nif_ret, const std::string& nif_per, const std::string& nombre, int64_t gastos) {
  return {{"MODELO_9", "193"}, {"EJERCICIO_9", N(kEjercicio)}, {"NIF_RET_9", nif_ret}, {"NIF_PER_9", nif_per},
          {"NOM_PER_9", nombre}, {"CLAVE_9", "G"}, {"GASTOS", N(gastos)}};
}

struct Declarante {
  std::string nif, nombre, ref;
  Campos direccion;
};

// The records "1", "8", "2"... "9"... of one declaration, with the totals that the program sums from
// its perceptor records: the payments on account of the paid-in kind and the accrual differences.
std::vector<Registro> Declaracion(const Declarante& d, const std::vector<Campos>& perceptores,
                                  const std::vector<Campos>& gastos, int64_t* total_perceptores) {
  int64_t base = 0, ret_ic = 0, ret_ic_ing = 0, ing = 0, periodif = 0, suma_gastos = 0;
  for (const Campos& p : perceptores) {
    base += Valor(p, "BASE_RET_IC");
    ret_ic += Valor(p, "RET_IC");
    const int64_t e = Valor(p, "ING_EJ_ANT");
    ing += e;
    const std::string clave = Texto(p, "CLAVE_PER"), ndec = Texto(p, "N_DECLARANTE");
    const int64_t pago = Valor(p, "PAGO");
    const bool ingreso = (clave == "A" && e == 0 && ndec.empty() && pago == 1) ||
                         (clave == "B" && ndec.empty() && pago == 1 && e == 0) || (clave == "C" && ndec.empty());
    const bool periodificacion = clave == "B" && ndec.empty() && pago == 1 && e != 0;
    if (ingreso) ret_ic_ing += Valor(p, "RET_IC");
    if (periodificacion && Valor(p, "RET_IC") > e) periodif += Valor(p, "RET_IC") - e;
  }
  for (const Campos& g : gastos) suma_gastos += Valor(g, "GASTOS");
  const int64_t tot = static_cast<int64_t>(perceptores.size() + gastos.size());
  *total_perceptores += tot;
  std::vector<Registro> r;
  r.push_back({"1", {{"MODELO_1", "193"}, {"EJERCICIO_1", N(kEjercicio)}, {"NIF_RET_1", d.nif},
                     {"NOMBRE_RET_1", d.nombre}, {"REF_1", d.ref}, {"TOT_PER", N(tot)}, {"BASE_RET_IC", N(base)},
                     {"RET_IC", N(ret_ic)}, {"RET_IC_ING", N(ret_ic_ing)}, {"ING_EJ_ANT", N(ing)},
                     {"PERIODIF_RIC_ING", N(periodif)}, {"GASTOS", N(suma_gastos)}, {"FIRMA_LOC_1", "BILBAO"},
                     {"FIRMA_DIA_1", "26"}, {"FIRMA_MES_1", "ENERO"}, {"FIRMA_ANO_1", "2004"}}});
  // The payments on account of the year, spread over the four quarters.
  const int64_t trimestre = ret_ic_ing / 4;
  Campos r8{{"MODELO_8", "193"}, {"EJERCICIO_8", N(kEjercicio)}, {"NIF_RET_8", d.nif}, {"NOMBRE_RET_8", d.nombre},
            {"ABRIL", N(trimestre)}, {"JULIO", N(trimestre)}, {"OCTUBRE", N(trimestre)},
            {"DICIEMBRE", N(ret_ic_ing - 3 * trimestre)}, {"TOTAL", N(ret_ic_ing)}};
  for (auto& [k, v] : d.direccion) r8[k] = v;
  r.push_back({"8", r8});
  for (const Campos& p : perceptores) r.push_back({"2", p});
  for (const Campos& g : gastos) r.push_back({"9", g});
  return r;
}

const std::string kNifPresentador = NifEntidad('B', 4812345);
const Declarante kDec1{NifEntidad('A', 4811223), "INDUSTRIAS NERBIOI SA", "1930000000011",
                       {{"SIGLAS", "CL"}, {"VIA", "GRAN VIA"}, {"NUMERO", "45"}, {"PISO", "3"}, {"MANO", "IZDA"},
                        {"CP", "48011"}, {"MUNICIPIO", "BILBAO"}, {"PROVINCIA_COD", "48"},
                        {"TEL_CONTACTO", "944123456"}, {"NOM_CONTACTO", "ARRIETA LANDA MIREN"}}};
const Declarante kDec2{NifEntidad('B', 4856781), "ZURGINDEGI ARTXANDA SL", "1930000000022",
                       {{"SIGLAS", "AV"}, {"VIA", "LEHENDAKARI AGIRRE"}, {"NUMERO", "12"}, {"CP", "48014"},
                        {"MUNICIPIO", "BILBAO"}, {"PROVINCIA_COD", "48"}, {"TEL_CONTACTO", "944987654"},
                        {"NOM_CONTACTO", "URIBE GOIKOETXEA JON"}}};
const Declarante kDec3{NifPersona(22334455), "SARASOLA IRIBAR KOLDO", "1930000000033",
                       {{"SIGLAS", "CL"}, {"VIA", "ERCILLA"}, {"NUMERO", "3"}, {"CP", "48009"},
                        {"MUNICIPIO", "BILBAO"}, {"PROVINCIA_COD", "48"}, {"TEL_CONTACTO", "944556677"},
                        {"NOM_CONTACTO", "SARASOLA IRIBAR KOLDO"}}};

const std::string kCuenta1 = Ccc("2095", "0611", "1234567890");
const std::string kCuenta2 = Ccc("0182", "1290", "0011223344");

// Three declarations, perceptors of keys A, B and C with natures 1 to 4, 6, 8 and 11, natural
// persons (one foreign), companies, an association, a represented perceptor, issuer codes of each
// kind, an accrual year, income of earlier years and expenses records.
std::vector<Registro> PresentacionValida() {
  const std::string r1 = kDec1.nif, r2 = kDec2.nif, r3 = kDec3.nif;
  int64_t perceptores = 0;
  auto d1 = Declaracion(
      kDec1,
      {
          // Key A, natural person, nature 1, through a securities account: 15 %.
          Perceptor(r1, NifPersona(16071234), "ETXEBARRIA ZUBIZARRETA ANDER", "A", 1, 125000, 1500,
                    {{"TIPO_COD", "C"}, {"COD_CV", kCuenta1}, {"MULTIPLICADOR", "100"}}),
          // Key B, a company, nature 2: 15 %, income of earlier years by accrual.
          Perceptor(r1, NifEntidad('A', 2012345), "COMERCIAL IBAIZABAL SA", "B", 2, 840000, 1500, {}, 0, 30000),
          // Key C, natural person, nature 1: 15 %, no payment code.
          Perceptor(r1, NifPersona(30654321), "GARCIA LOPEZ MARIA", "C", 1, 60000, 1500,
                    {{"COD_PRO", "20"}, {"PAGO", "0"}}),
          // Key A, natural person (a name with an accented capital), nature 6: no retention; a small income.
          Perceptor(r1, NifPersona(11223344), "LARRA\xD1" "AGA ECHEVERRIA PELLO", "A", 6, 5000, 0,
                    {{"MULTIPLICADOR", "100"}}),
      },
      {Gastos(r1, NifPersona(16071234), "ETXEBARRIA ZUBIZARRETA ANDER", 4580)}, &perceptores);
  auto d2 = Declaracion(
      kDec2,
      {
          // Key A, natural person, nature 3, a part not integrated (multiplier 140).
          Perceptor(r2, NifPersona(45112233), "MARTINEZ AGIRRE IKER", "A", 3, 200000, 1500,
                    {{"TIPO_COD", "C"}, {"COD_CV", kCuenta2}, {"MULTIPLICADOR", "140"}}, 60000),
          // Key B, an association, nature 3: 7.5 %.
          Perceptor(r2, NifEntidad('G', 4899887), "ASOCIACION CULTURAL ARTXANDA", "B", 3, 100000, 750),
          // Key C, a company, nature 8: 20 %.
          Perceptor(r2, NifEntidad('B', 2076543), "INVERSIONES DONOSTI SL", "C", 8, 315000, 2000,
                    {{"COD_PRO", "20"}, {"PAGO", "0"}}),
          // Key B, nature 4: any retention.
          Perceptor(r2, NifPersona(55443322), "OLANO BERASATEGI NEREA", "B", 4, 80000, 1900),
          // Key A, a foreign natural person: two words are enough.
          Perceptor(r2, Nie(1234567), "SMITH JOHN", "A", 1, 40000, 1500, {{"MULTIPLICADOR", "100"}}),
      },
      {Gastos(r2, NifEntidad('G', 4899887), "ASOCIACION CULTURAL ARTXANDA", 12000)}, &perceptores);
  auto d3 = Declaracion(
      kDec3,
      {
          // Key A, represented perceptor, issuer of kind 1 (a tax identifier) paid as kind 2.
          Perceptor(r3, "", "IRIONDO ARANA JOSU", "A", 1, 30000, 1500,
                    {{"NIF_REP_2", NifPersona(66778899)}, {"MULTIPLICADOR", "100"}, {"CLAVE", "1"}, {"PAGO", "2"},
                     {"TIPO_COD", "O"}, {"COD_EMISOR", NifEntidad('A', 3344556)}}),
          // Key A, natural person, nature 2, an accrual year (the fiscal year itself, which the
          // diskette carries as 0000): 18 %; issuer of kind 2.
          Perceptor(r3, NifPersona(77889900), "AZKUE UGARTE AMAIA", "A", 2, 50000, 1800,
                    {{"MULTIPLICADOR", "125"}, {"EJ_DEVENGO", N(kEjercicio)}, {"CLAVE", "2"},
                     {"COD_EMISOR", "ES0123456789"}}),
          // Key B, natural person, nature 1, issuer of kind 3 (a country code): 1.2 %.
          Perceptor(r3, NifPersona(88990011), "BILBAO URRUTIA GORKA", "B", 1, 100000, 120,
                    {{"CLAVE", "3"}, {"COD_EMISOR", "Z999"}}),
          // Key C, a company, nature 11: no retention.
          Perceptor(r3, NifEntidad('A', 5566778), "SEGUROS ABRA SA", "C", 11, 70000, 0, {{"PAGO", "0"}}),
      },
      {}, &perceptores);
  std::vector<Registro> r{
      {"0",
       {{"MODELO_0", "193"}, {"EJERCICIO_0", N(kEjercicio)}, {"NIF_PRE_0", kNifPresentador},
        {"NOMBRE_PRE", "ASESORIA FISCAL ABANDO SL"}, {"SIGLAS", "CL"}, {"VIA", "ALAMEDA RECALDE"}, {"NUMERO", "27"},
        {"CP", "48009"}, {"MUNICIPIO", "BILBAO"}, {"PROVINCIA_COD", "48"}, {"TEL_CONTACTO", "944445566"},
        {"NOM_CONTACTO", "ZABALA OLEAGA AITOR"}, {"REF", kRefPresentador}, {"FIRMA_LOC", "BILBAO"},
        {"FIRMA_DIA", "27"}, {"FIRMA_MES", "ENERO"}, {"FIRMA_ANO", "2004"}}},
      {"6",
       {{"MODELO_6", "193"}, {"EJERCICIO_6", N(kEjercicio)}, {"NIF_PRE_6", kNifPresentador},
        {"TOT_RETENEDORES", "3"}, {"TOT_PERCEPTORES", N(perceptores)}}}};
  for (auto* d : {&d1, &d2, &d3}) r.insert(r.end(), d->begin(), d->end());
  return r;
}

// The data-file lines of the records.
std::vector<std::string> Lineas_(Lineas& l, const std::vector<Registro>& registros) {
  std::vector<std::string> lineas;
  for (const Registro& r : registros) {
    std::string linea = l.LineaConCeros(r.tipo, r.campos);
    if (r.tipo == "9") linea[0] = '2';
    lineas.push_back(linea);
  }
  return lineas;
}

// The position of the n-th record (from 1) of a type.
size_t Posicion(const std::vector<Registro>& registros, const std::string& tipo, int n) {
  for (size_t i = 0; i < registros.size(); ++i)
    if (registros[i].tipo == tipo && --n == 0) return i;
  ADD_FAILURE() << "no record " << tipo;
  return 0;
}

// The number of declarations read up to and including the record at `posicion`.
int DeclaracionesHasta(const std::vector<Registro>& registros, size_t posicion) {
  int n = 0;
  for (size_t i = 0; i <= posicion; ++i) n += registros[i].tipo == "1";
  return n;
}

class RulesRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(l_.cargado()); }
  Lineas l_;
  Ejecucion run_;
};

// ---- Tests ----

TEST_F(RulesRun, ValidPresentationOnThePaperRoute) {
  const auto registros = PresentacionValida();
  auto r = run_.EjecutarConParametros(Lineas_(l_, registros), run_.programa().PrepararSalidas());
  Comparar(r, {{"094", "MEN", 0, ""}, {"098", "MEN", 3, kRefPresentador}});
  EXPECT_EQ(r.estado, 0);
  EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
  const std::string volumen = run_.programa().RutaUnidad() + "/RC2003";
  ASSERT_TRUE(plat::IsRegularFile(volumen));
  EXPECT_NE(plat::ReadWholeFile(volumen).find("SEGUROS ABRA SA"), std::string::npos);
  bool devengo = false;
  for (const std::string& linea : plat::ReadLines(volumen)) {
    if (linea.find("AZKUE UGARTE AMAIA") == std::string::npos) continue;
    devengo = true;
    EXPECT_EQ(linea.substr(104, 4), "0000") << linea;  // the accrual year of the fiscal year itself
  }
  EXPECT_TRUE(devengo);
  for (const char* documento : {"Modelo_193_Ejemplar_Administracion.pdf", "Modelo_193_Ejemplar_Interesado.pdf",
                                "Etiquetas_Modelo_193.pdf"}) {
    SCOPED_TRACE(documento);
    const std::string ruta = run_.programa().RutaImpresora() + "/" + documento;
    ASSERT_TRUE(plat::IsRegularFile(ruta));
    EXPECT_EQ(plat::ReadWholeFile(ruta).substr(0, 5), "%PDF-");
  }
}


TEST_F(RulesRun, ValidPresentationOnTheInternetRoute) {
  const auto registros = PresentacionValida();
  const std::string envio = run_.programa().RutaDatos("envio.193");
  // The submission sheet is printed: to a folder of the test's.
  auto parametros = run_.programa().PrepararSalidas();
  parametros.push_back("F_INTERNET=" + envio);
  auto r = run_.EjecutarConParametros(Lineas_(l_, registros), parametros);
  Comparar(r, {{"094", "MEN", 0, ""}, {"098", "MEN", 3, kRefPresentador}});
  EXPECT_EQ(r.estado, 0);
  EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
  ASSERT_TRUE(plat::IsRegularFile(envio));
  EXPECT_EQ(plat::ReadWholeFile(envio).substr(0, 2), "PK");
  EXPECT_TRUE(plat::IsRegularFile(run_.programa().carpeta_programa() + "/KVRNET.TXT"));
}

// One field spoiled at a time in the valid presentation: the run refuses it with exactly the codes
// of the rules that field breaks, closes with "099" and exits with 1.
struct CasoEstropeado {
  const char* nombre;
  std::string tipo;
  int ordinal;  // the n-th record of the type, from 1
  std::string campo, valor;
  std::vector<std::string> codigos;
};

std::vector<CasoEstropeado> CasosEstropeados() {
  const std::string otro_nif = NifEntidad('A', 4899001);
  return {
      {"presenter identifier with a wrong control character", "0", 1, "NIF_PRE_0",
       kNifPresentador.substr(0, 8) + (kNifPresentador[8] == '1' ? "2" : "1"), {"811"}},
      {"presenter fiscal year", "0", 1, "EJERCICIO_0", "2002", {"834"}},
      {"presenter contact of one word", "0", 1, "NOM_CONTACTO", "AITOR", {"014"}},
      {"presenter identifier of record 6 differs", "6", 1, "NIF_PRE_6", otro_nif, {"811"}},
      {"collective presentation of one declarant", "6", 1, "TOT_RETENEDORES", "1", {"847"}},
      {"declarant identifier with a wrong control character", "1", 2, "NIF_RET_1",
       kDec2.nif.substr(0, 8) + (kDec2.nif[8] == '1' ? "2" : "1"), {"802"}},
      {"complementary mark", "1", 1, "COMPLEMENTARIA", "X", {"837"}},
      {"declarant nature mark", "1", 3, "NATURALEZA", "N", {"839"}},
      {"declared base above its limit", "1", 1, "BASE_RET_IC", "100000000000001", {"958"}},
      {"declarant identifier of record 8 differs", "8", 2, "NIF_RET_8", otro_nif, {"833"}},
      {"monthly amount above its limit", "8", 1, "MARZO", "100000000000", {"983"}},
      {"perceptor identifier with a wrong control character", "2", 1, "NIF_PER_2", "16071234A", {"810", "813"}},
      {"representative identifier with a wrong control character", "2", 10, "NIF_REP_2", "66778899A",
       {"812", "813"}},
      {"province code missing", "2", 3, "COD_PRO", "0", {"971"}},
      {"nature not allowed for key A", "2", 1, "NATURALEZA", "7", {"819"}},
      {"multiplier with key B", "2", 2, "MULTIPLICADOR", "125", {"952"}},
      {"retention percentage of nature 6", "2", 4, "RET", "1500", {"959"}},
      {"income above its limit", "2", 3, "IMP_PER", "1000000000001", {"950", "829"}},
      {"income of earlier years above its limit", "2", 2, "ING_EJ_ANT", "1000000000001", {"969"}},
      {"perceptor fiscal year", "2", 5, "EJERCICIO_2", "2002", {"834"}},
      {"bank account with wrong control digits", "2", 5, "COD_CV",
       kCuenta2.substr(0, 8) + (kCuenta2[8] == '9' ? "0" : "9") + kCuenta2.substr(9), {"820"}},
      {"accrual year before 1993", "2", 8, "EJ_DEVENGO", "1992", {"926"}},
      {"payment code 0 with key A", "2", 1, "PAGO", "0", {"821"}},
      {"withholder of the perceptor record differs", "2", 6, "NIF_RET_2", otro_nif, {"814"}},
      {"issuer code of kind 3 too short", "2", 12, "COD_EMISOR", "ABC", {"919"}},
      {"issuer country code with a decimal point", "2", 12, "COD_EMISOR", "Z4.4", {"919"}},
      {"issuer country code with an exponent", "2", 12, "COD_EMISOR", "Z1E2", {"919"}},
      {"expenses above their limit", "9", 2, "GASTOS", "1000000000001", {"970"}},
      {"expenses of a company", "9", 1, "NIF_PER_9", NifEntidad('A', 2012345), {"975"}},
  };
}

class OneSpoiledField : public RulesRun, public ::testing::WithParamInterface<CasoEstropeado> {};

TEST_P(OneSpoiledField, FailsWithItsCode) {
  const CasoEstropeado& caso = GetParam();
  auto registros = PresentacionValida();
  const size_t posicion = Posicion(registros, caso.tipo, caso.ordinal);
  registros[posicion].campos[caso.campo] = caso.valor;
  auto r = run_.EjecutarConParametros(Lineas_(l_, registros), run_.programa().PrepararSalidas());
  EXPECT_EQ(r.estado, 1);
  EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
  EXPECT_TRUE(r.temporales.empty());
  std::vector<std::string> codigos;
  for (const Entrada& e : r.entradas) {
    codigos.push_back(e.codigo);
    if (e.codigo != "094" && e.codigo != "099") {
      EXPECT_EQ(e.tipo, "GRV") << e.codigo;
    }
  }
  std::vector<std::string> esperados{"094"};
  esperados.insert(esperados.end(), caso.codigos.begin(), caso.codigos.end());
  esperados.push_back("099");
  EXPECT_EQ(codigos, esperados) << r.errores_crudo;
  ASSERT_FALSE(r.entradas.empty());
  EXPECT_EQ(std::stoi(r.entradas.back().numero), DeclaracionesHasta(registros, posicion));
  EXPECT_FALSE(plat::PathExists(run_.programa().RutaUnidad() + "/RC2003"));
}

INSTANTIATE_TEST_SUITE_P(RulesRun, OneSpoiledField, ::testing::ValuesIn(CasosEstropeados()), PorNombre());

// Applies field values to the n-th record of a type.
void Estropear(std::vector<Registro>& registros, const std::string& tipo, int ordinal, const Campos& campos) {
  Campos& destino = registros[Posicion(registros, tipo, ordinal)].campos;
  for (const auto& [k, v] : campos) destino[k] = v;
}

// A perceptor record breaking one check of each of its rules: every finding is recorded, in the
// order the record's rules run (intermediary, province, key code, issuer, perception key, nature,
// payment, kind of account code, securities account, pending values, accrual year, perception type,
// amounts, declarant mark). The finding is grave: reading stops after the line, so the bad
// records after it add nothing.
TEST_F(RulesRun, PerceptorRecordFindingsInRuleOrderAndReadingStops) {
  auto registros = PresentacionValida();
  // The foreign natural person of the second declaration (key A, nature 1, income 400.00).
  const size_t posicion = Posicion(registros, "2", 9);
  ASSERT_EQ(registros[posicion].campos["NIF_PER_2"], Nie(1234567));
  Estropear(registros, "2", 9,
            {{"MEDIADOR", "Y"},           // 815, and 976: an intermediary for a natural person
             {"COD_PRO", "0"},            // 971
             {"CLAVE", "4"},              // 816
             {"NATURALEZA", "7"},         // 819 (and no retention row)
             {"PAGO", "0"},               // 821
             {"TIPO_COD", "Z"},           // 823
             {"EJ_DEVENGO", "1990"},      // 926
             {"TIPO_PER", "3"},           // 828
             {"MULTIPLICADOR", "0"},      // 954
             {"BASE_RET_IC", "20000"},    // 829, and 966: 60.00 withheld on a base of 200.00 at 15 %
             {"N_DECLARANTE", "N"}});     // 832
  // Later records that would each be refused.
  Estropear(registros, "9", 2, {{"GASTOS", "1000000000001"}});
  Estropear(registros, "8", 3, {{"NOM_CONTACTO", "KOLDO"}});
  Estropear(registros, "2", 10, {{"NIF_REP_2", "66778899A"}});
  auto r = run_.EjecutarConParametros(Lineas_(l_, registros), run_.programa().PrepararSalidas());
  std::vector<Esperada> esperadas{{"094", "MEN", 0, ""}};
  for (const char* codigo : {"815", "976", "971", "816", "819", "821", "823", "926", "828", "954", "829", "966", "832"})
    esperadas.push_back({codigo, "GRV", 2, kRefPresentador});
  // The closing entry: two declarations read, the reference of the last declaration loaded.
  esperadas.push_back({"099", "MEN", 2, kDec2.ref});
  Comparar(r, esperadas);
  EXPECT_EQ(r.estado, 1);
  EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
  EXPECT_FALSE(plat::PathExists(run_.programa().RutaUnidad() + "/RC2003"));
}

// The declarant's records: the findings of the loading of its record "8" (fiscal year, identifiers,
// contact) and of the declaration's checks after it (monthly amounts and their total), in order; and
// the findings on its record "1" (marks, declared totals, nature), in the order of the checks after
// the record "8".
TEST_F(RulesRun, DeclarantRecordFindingsInRuleOrder) {
  const std::string otro_nif = NifEntidad('A', 4899001);
  {
    SCOPED_TRACE("record 8");
    auto registros = PresentacionValida();
    Estropear(registros, "8", 2,
              {{"EJERCICIO_8", "2002"},          // 834
               {"NIF_RET_8", otro_nif},          // 833
               {"NOM_CONTACTO", "JON"},          // 014
               {"MARZO", "100000000000"},        // 983 MARZO
               {"JULIO", "99999999999"},         // at the limit: passes
               {"OCTUBRE", "100000000000"},      // 983 OCTUBRE
               {"TOTAL", "10000000000000"}});    // 984
    auto r = run_.EjecutarConParametros(Lineas_(l_, registros), run_.programa().PrepararSalidas());
    Comparar(r, {{"094", "MEN", 0, ""},
                 {"834", "GRV", 2, kDec2.ref},
                 {"833", "GRV", 2, kRefPresentador, otro_nif},
                 {"014", "GRV", 2, kRefPresentador, "NIF: " + otro_nif},
                 {"983", "GRV", 2, kRefPresentador, "MARZO"},
                 {"983", "GRV", 2, kRefPresentador, "OCTUBRE"},
                 {"984", "GRV", 2, kRefPresentador},
                 {"099", "MEN", 2, kDec2.ref}});
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
  }
  {
    SCOPED_TRACE("record 1");
    auto registros = PresentacionValida();
    Estropear(registros, "1", 2,
              {{"COMPLEMENTARIA", "X"},                 // 837 (lines are upper-cased: "c" would pass)
               {"SUSTITUTIVA", "N"},                    // 838
               {"BASE_RET_IC", "100000000000001"},      // 958
               {"NATURALEZA", "S"},                     // with income of earlier years: 989, 849
               {"ING_EJ_ANT", "500"},                   // and with expenses: 991, 850
               {"GASTOS", "12000"}});
    auto r = run_.EjecutarConParametros(Lineas_(l_, registros), run_.programa().PrepararSalidas());
    Comparar(r, {{"094", "MEN", 0, ""},
                 {"837", "GRV", 2, kDec2.ref},
                 {"838", "GRV", 2, kDec2.ref},
                 {"958", "GRV", 2, kRefPresentador},
                 {"989", "GRV", 2, kRefPresentador},
                 {"991", "GRV", 2, kRefPresentador},
                 {"849", "GRV", 2, kRefPresentador},
                 {"850", "GRV", 2, kRefPresentador},
                 {"099", "MEN", 2, kDec2.ref}});
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
  }
}

}  // namespace
