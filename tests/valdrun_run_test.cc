// Whole-program runs of valdrun on small presentations: the error file entry by entry, the exit
// status, and no temporary file left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "outside/gestor_mensajes.h"
#include "outside/procesador_ficheros.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"

namespace {

const std::string kFuente = std::getenv("VALDRUN_SOURCE_DIR") ? std::getenv("VALDRUN_SOURCE_DIR") : VALDRUN_SOURCE;

// Data-file lines built from the record layouts of F_ENT.TXT.
class Lineas {
 public:
  Lineas() { cargado_ = formato_.booCargarFormatoRegistros(kFuente + "/_PRN/F_ENT.TXT"); }
  bool cargado() const { return cargado_; }
  std::string Linea(const std::string& tipo, const std::map<std::string, std::string>& campos) {
    std::string linea = tipo + std::string(static_cast<size_t>(formato_.LongitudRegistro(tipo)) - 1, ' ');
    for (const auto& [campo, valor] : campos) {
      std::string error;
      EXPECT_TRUE(formato_.booAsignarCampo(linea, valor, campo, "", 0, error)) << campo << ": " << error;
    }
    return linea;
  }

 private:
  outside::clsProcesadorFicheros formato_;
  bool cargado_ = false;
};

struct Perceptor {
  int64_t importe;  // hundredths
};

// One declaration: declarant identifier, reference, perceptor amounts and expenses; the declared
// totals match unless `tot_per` overrides the count.
struct Declaracion {
  std::string nif;
  std::string ref;
  std::vector<int64_t> importes;
  std::vector<int64_t> gastos;
  int tot_per = -1;
  std::string base_declarada = {};  // overrides "BASE_RET_IC" of the "1" record when set
};

std::string N(int64_t v) { return std::to_string(v); }

std::vector<std::string> Presentador(Lineas& l, int retenedores, int perceptores) {
  return {l.Linea("0", {{"MODELO_0", "193"}, {"EJERCICIO_0", "2003"}, {"NIF_PRE_0", "A58818501"},
                        {"NOMBRE_PRE", "GESTORIA NORTE SA"}, {"SIGLAS", "CL"}, {"VIA", "MAYOR"}, {"NUMERO", "5"},
                        {"CP", "48001"}, {"MUNICIPIO", "BILBAO"}, {"PROVINCIA_COD", "48"},
                        {"TEL_CONTACTO", "944000000"}, {"NOM_CONTACTO", "ANA PEREZ"}, {"REF", "0000000000009"},
                        {"FIRMA_LOC", "BILBAO"}, {"FIRMA_DIA", "15"}, {"FIRMA_MES", "ENERO"}, {"FIRMA_ANO", "2004"}}),
          l.Linea("6", {{"MODELO_6", "193"}, {"EJERCICIO_6", "2003"}, {"NIF_PRE_6", "A58818501"},
                        {"TOT_RETENEDORES", N(retenedores)}, {"TOT_PERCEPTORES", N(perceptores)}})};
}

std::string RegistroDeclarante(Lineas& l, const Declaracion& d) {
  int64_t base = 0, gastos = 0;
  for (int64_t i : d.importes) base += i;
  for (int64_t g : d.gastos) gastos += g;
  const int64_t ret = base * 15 / 100;
  const int tot = d.tot_per >= 0 ? d.tot_per : static_cast<int>(d.importes.size() + d.gastos.size());
  return l.Linea("1", {{"MODELO_1", "193"}, {"EJERCICIO_1", "2003"}, {"NIF_RET_1", d.nif},
                       {"NOMBRE_RET_1", "EMPRESA UNO SL"}, {"REF_1", d.ref}, {"TOT_PER", N(tot)},
                       {"BASE_RET_IC", d.base_declarada.empty() ? N(base) : d.base_declarada}, {"RET_IC", N(ret)},
                       {"RET_IC_ING", N(ret)}, {"GASTOS", N(gastos)}, {"FIRMA_LOC_1", "BILBAO"},
                       {"FIRMA_DIA_1", "15"}, {"FIRMA_MES_1", "ENERO"}, {"FIRMA_ANO_1", "2004"}});
}

std::string RegistroAdicional(Lineas& l, const Declaracion& d) {
  int64_t base = 0;
  for (int64_t i : d.importes) base += i;
  const int64_t ret = base * 15 / 100;
  return l.Linea("8", {{"MODELO_8", "193"}, {"EJERCICIO_8", "2003"}, {"NIF_RET_8", d.nif},
                       {"NOMBRE_RET_8", "EMPRESA UNO SL"}, {"SIGLAS", "CL"}, {"VIA", "MAYOR"}, {"NUMERO", "7"},
                       {"CP", "48001"}, {"MUNICIPIO", "BILBAO"}, {"PROVINCIA_COD", "48"},
                       {"TEL_CONTACTO", "944111111"}, {"NOM_CONTACTO", "LUIS GOMEZ"}, {"ENERO", N(ret)},
                       {"TOTAL", N(ret)}});
}

std::string RegistroPerceptor(Lineas& l, const std::string& nif, int64_t importe) {
  return l.Linea("2", {{"MODELO_2", "193"}, {"EJERCICIO_2", "2003"}, {"NIF_RET_2", nif}, {"NIF_PER_2", "12345678Z"},
                       {"NOM_PER_2", "GARCIA LOPEZ JUAN"}, {"COD_PRO", "48"}, {"CLAVE_PER", "A"}, {"CLAVE", "1"},
                       {"NATURALEZA", "1"}, {"PAGO", "1"}, {"EJ_DEVENGO", "0"}, {"TIPO_PER", "1"},
                       {"IMP_PER", N(importe)}, {"MULTIPLICADOR", "100"}, {"BASE_RET_IC", N(importe)},
                       {"RET", "1500"}, {"RET_IC", N(importe * 15 / 100)}, {"COD_EMISOR", "A58818501"}});
}

std::string RegistroGastos(Lineas& l, const std::string& nif, int64_t gastos) {
  std::string linea = l.Linea("9", {{"MODELO_9", "193"}, {"EJERCICIO_9", "2003"}, {"NIF_RET_9", nif},
                                    {"NIF_PER_9", "12345678Z"}, {"NOM_PER_9", "GARCIA LOPEZ JUAN"}, {"CLAVE_9", "G"},
                                    {"GASTOS", N(gastos)}});
  linea[0] = '2';  // the data file carries expenses as "2" lines with a non-numeric key
  return linea;
}

std::vector<std::string> Registros(Lineas& l, const Declaracion& d, bool con_adicional = true) {
  std::vector<std::string> r{RegistroDeclarante(l, d)};
  if (con_adicional) r.push_back(RegistroAdicional(l, d));
  for (int64_t i : d.importes) r.push_back(RegistroPerceptor(l, d.nif, i));
  for (int64_t g : d.gastos) r.push_back(RegistroGastos(l, d.nif, g));
  return r;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Entrada {
  std::string numero, codigo, tipo, referencia, texto;
};

struct Resultado {
  int estado = -1;
  std::vector<Entrada> entradas;
  std::vector<std::string> temporales;  // files left in the run's temporary folder
  std::string errores_crudo;
};

class Ejecucion {
 public:
  Resultado Ejecutar(const std::vector<std::string>& lineas, const std::string& fin_linea = "\r\n",
                     const std::string& guion = "", const std::string& internet = "") {
    std::string datos;
    for (const auto& linea : lineas) datos += linea + fin_linea;
    plat::WriteWholeFile(carpeta_.Ruta("datos.txt"), datos);
    std::string parametros = "[PARAMETROS]\nF_DATOS=datos.txt\nF_ERRORES=errores.txt\nIDIOMA=C\nIMPRESORA=impresos/\n";
    if (!internet.empty()) parametros += "F_INTERNET=" + internet + "\n";
    plat::WriteWholeFile(carpeta_.Ruta("parametros.ini"), parametros);
    plat::WriteWholeFile(carpeta_.Ruta("guion.txt"), guion);
    const std::string temporal = carpeta_.Ruta("tmp");
    std::filesystem::remove_all(temporal);
    std::filesystem::create_directory(temporal);
    std::filesystem::remove(carpeta_.Ruta("errores.txt"));
    const std::string orden = "cd '" + carpeta_.ruta() + "' && TMPDIR='" + temporal + "' VALDRUN_SCRIPT='" +
                              carpeta_.Ruta("guion.txt") + "' '" + VALDRUN_BINARY +
                              "' parametros.ini > salida.txt 2>&1 < /dev/null";
    Resultado r;
    const int estado = std::system(orden.c_str());
    r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    for (const auto& f : std::filesystem::directory_iterator(temporal)) r.temporales.push_back(f.path().string());
    if (plat::IsRegularFile(carpeta_.Ruta("errores.txt"))) {
      r.errores_crudo = plat::ReadWholeFile(carpeta_.Ruta("errores.txt"));
      for (const std::string& linea : plat::ReadLines(carpeta_.Ruta("errores.txt"))) {
        auto campos = plat::Split(linea, ';');
        EXPECT_GE(campos.size(), 5u) << linea;
        if (campos.size() < 5) continue;
        std::string texto = campos[4];
        for (size_t k = 5; k < campos.size(); ++k) texto += ";" + campos[k];
        r.entradas.push_back({plat::Trim(campos[0]), plat::Trim(campos[1]), plat::Trim(campos[2]),
                              plat::Trim(campos[3]), texto});
      }
    }
    return r;
  }
  std::string Salida() { return plat::ReadWholeFile(carpeta_.Ruta("salida.txt")); }

 private:
  CarpetaTemporal carpeta_;
};

// One expected entry: code, kind, declaration number, reference.
struct Esperada {
  std::string codigo, tipo;
  int numero;
  std::string referencia;
};

std::string Mensaje(const std::string& codigo, const std::string& tipo) {
  static outside::clsGestorMensajes* mensajes = [] {
    auto* m = new outside::clsGestorMensajes;
    m->strFicheroMensajes(kFuente + "/_PRN/MENSAJES.TXT");
    EXPECT_TRUE(m->booCargarMensajes());
    return m;
  }();
  return plat::Trim(mensajes->strMensaje(codigo, tipo, "C"));
}

void Comparar(const Resultado& r, const std::vector<Esperada>& esperadas) {
  ASSERT_EQ(r.entradas.size(), esperadas.size()) << r.errores_crudo;
  for (size_t i = 0; i < esperadas.size(); ++i) {
    const Entrada& e = r.entradas[i];
    const Esperada& x = esperadas[i];
    SCOPED_TRACE("entry " + std::to_string(i + 1) + " " + x.codigo);
    EXPECT_EQ(e.codigo, x.codigo);
    EXPECT_EQ(e.tipo, x.tipo);
    EXPECT_EQ(std::stoi(e.numero), x.numero);
    EXPECT_EQ(e.referencia, x.referencia);
    const std::string base = Mensaje(x.codigo, x.tipo);
    if (x.codigo == "094")
      EXPECT_EQ(e.texto.rfind(base + " ", 0), 0u) << e.texto;
    else if (x.codigo == "098" || x.codigo == "099")
      EXPECT_EQ(e.texto, plat::Trim(base + "Ref.: " + x.referencia));
    else
      EXPECT_EQ(e.texto, base);
  }
  EXPECT_TRUE(r.temporales.empty()) << r.temporales.front();
}

const std::string kNifA = "B12345674", kNifB = "A58818501";
const std::string kRefA = "1930000000001", kRefB = "1930000000002", kRefP = "0000000000009";

class ValdrunRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(l_.cargado()); }
  Lineas l_;
  Ejecucion run_;
  Declaracion a_{kNifA, kRefA, {100000, 50000}, {1234}};
  Declaracion b_{kNifB, kRefB, {20000}, {}};
};

// A clean presentation: without a destination for the diskette file (no terminal, no "UNIDAD") the
// diskette step is cancelled, so the run closes with "304" and "099" and prints nothing.
TEST_F(ValdrunRun, CleanPresentationsWithoutDestination) {
  {
    SCOPED_TRACE("collective with presenter");
    auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, a_) + Registros(l_, b_));
    Comparar(r, {{"094", "MEN", 0, ""}, {"304", "AVI", 0, ""}, {"099", "MEN", 2, kRefP}});
    EXPECT_EQ(r.estado, 1);
  }
  {
    SCOPED_TRACE("single declarant");
    auto r = run_.Ejecutar(Registros(l_, a_));
    Comparar(r, {{"094", "MEN", 0, ""}, {"304", "AVI", 0, ""}, {"099", "MEN", 1, kRefA}});
    EXPECT_EQ(r.estado, 1);
  }
}

// Record-order faults, each refused with its code; reading stops there.
TEST_F(ValdrunRun, RecordOrderFaults) {
  auto dec_a = Registros(l_, a_);
  auto sin_adicional = Registros(l_, a_, false);
  const std::vector<std::string> presentador = Presentador(l_, 2, 4);
  struct Caso {
    const char* nombre;
    std::vector<std::string> lineas;
    std::vector<Esperada> esperadas;
  };
  const std::vector<Caso> casos = {
      {"additional presenter record first", {presentador[1]}, {{"805", "GRV", 0, ""}}},
      {"presenter record after a declaration", dec_a + std::vector<std::string>{presentador[0]},
       {{"805", "GRV", 0, ""}}},
      {"presenter without its additional record", {presentador[0], dec_a[0]}, {{"805", "GRV", 0, kRefP}}},
      {"perceptor right after the declarant record", sin_adicional, {{"804", "GRV", 0, ""}}},
      {"declaration without its additional record before the next one",
       std::vector<std::string>{dec_a[0]} + Registros(l_, b_), {{"804", "GRV", 0, ""}}},
      {"declaration without its additional record at the end of the file", {dec_a[0]}, {{"804", "GRV", 0, ""}}},
      {"additional record twice", {dec_a[0], dec_a[1], dec_a[1]}, {{"803", "GRV", 0, ""}}},
      {"additional record first", {dec_a[1]}, {{"803", "GRV", 0, ""}}},
      {"perceptor record first", {dec_a[2]}, {{"803", "GRV", 0, ""}}},
      {"unknown record type", {dec_a[0], dec_a[1], "3" + dec_a[2].substr(1)}, {{"809", "GRV", 0, ""}}},
      {"presenter records only", presentador, {{"803", "GRV", 0, ""}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    auto r = run_.Ejecutar(caso.lineas);
    std::vector<Esperada> esperadas{{"094", "MEN", 0, ""}};
    esperadas.insert(esperadas.end(), caso.esperadas.begin(), caso.esperadas.end());
    // The closing entry carries the declarations read and the last remembered reference.
    int declaraciones = 0;
    for (const auto& linea : caso.lineas) declaraciones += linea[0] == '1';
    const bool adicional_leido = caso.lineas.size() > 1 && caso.lineas[1][0] == '8' && caso.lineas[0][0] == '1';
    esperadas.push_back({"099", "MEN", declaraciones, adicional_leido ? kRefA : ""});
    Comparar(r, esperadas);
    EXPECT_EQ(r.estado, 1);
  }
}

// The declared totals are checked when the next declaration starts and at the end of the file.
TEST_F(ValdrunRun, TotalsMismatchAtNextDeclarationAndAtEndOfFile) {
  Declaracion mal = a_;
  mal.tot_per = 5;
  {
    SCOPED_TRACE("next declaration");
    auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, mal) + Registros(l_, b_));
    Comparar(r, {{"094", "MEN", 0, ""}, {"801", "GRV", 1, kRefP}, {"099", "MEN", 2, kRefA}});
  }
  {
    SCOPED_TRACE("end of file");
    Declaracion base = b_;
    base.base_declarada = "19999";
    auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, a_) + Registros(l_, base));
    Comparar(r, {{"094", "MEN", 0, ""}, {"840", "GRV", 2, kRefP}, {"099", "MEN", 2, kRefB}});
  }
}

TEST_F(ValdrunRun, RepeatedDeclarantAndPresentationCounts) {
  Declaracion repetido = b_;
  repetido.nif = kNifA;
  auto r = run_.Ejecutar(Presentador(l_, 3, 4) + Registros(l_, a_) + Registros(l_, repetido));
  Comparar(r, {{"094", "MEN", 0, ""}, {"800", "GRV", 0, kRefP}, {"994", "GRV", 0, kRefP}, {"099", "MEN", 2, kRefP}});
}

TEST_F(ValdrunRun, EmptyFileAndTwoDeclarationsWithoutPresenter) {
  auto r = run_.Ejecutar({});
  Comparar(r, {{"094", "MEN", 0, ""}, {"851", "GRV", 0, ""}, {"099", "MEN", 0, ""}});
  EXPECT_EQ(r.estado, 1);
  r = run_.Ejecutar(Registros(l_, a_) + Registros(l_, b_));
  Comparar(r, {{"094", "MEN", 0, ""}, {"1003", "GRV", 0, ""}, {"099", "MEN", 2, kRefB}});
}

// An amount that no currency value can hold fails its record; it never counts as 0.
TEST_F(ValdrunRun, AmountTooLargeIsGrave) {
  Declaracion enorme = a_;
  enorme.base_declarada = "999999999999999";
  auto r = run_.Ejecutar(Registros(l_, enorme));
  Comparar(r, {{"094", "MEN", 0, ""}, {"099", "MEN", 1, ""}});
  EXPECT_EQ(r.estado, 1);
}

TEST_F(ValdrunRun, InternetFileNeedsTheExtension193) {
  for (const char* nombre : {"envio.txt", "envio193", "193"}) {
    SCOPED_TRACE(nombre);
    auto r = run_.Ejecutar(Registros(l_, a_), "\r\n", "", nombre);
    Comparar(r, {{"094", "MEN", 0, ""}, {"1001", "GRV", 0, ""}, {"099", "MEN", 0, ""}});
  }
}

TEST_F(ValdrunRun, CancelConfirmedThroughThePort) {
  auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, a_) + Registros(l_, b_), "\r\n", "cancel 1\nbox YES\n");
  Comparar(r, {{"094", "MEN", 0, ""}, {"111", "MEN", 0, ""}});
  EXPECT_EQ(r.estado, 1);
}

TEST_F(ValdrunRun, LineEndsDoNotChangeTheErrorFile) {
  Declaracion mal = a_;
  mal.tot_per = 5;
  const auto lineas = Presentador(l_, 2, 4) + Registros(l_, mal) + Registros(l_, b_);
  auto crlf = run_.Ejecutar(lineas, "\r\n");
  auto lf = run_.Ejecutar(lineas, "\n");
  ASSERT_EQ(crlf.entradas.size(), lf.entradas.size());
  ASSERT_GT(crlf.entradas.size(), 2u);
  for (size_t i = 1; i < crlf.entradas.size(); ++i) {  // the opening entry carries the time
    EXPECT_EQ(crlf.entradas[i].codigo, lf.entradas[i].codigo);
    EXPECT_EQ(crlf.entradas[i].texto, lf.entradas[i].texto);
    EXPECT_EQ(crlf.entradas[i].numero, lf.entradas[i].numero);
  }
  EXPECT_EQ(crlf.estado, lf.estado);
}

}  // namespace
