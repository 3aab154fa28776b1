/*
 * Builds data files for valdrun, runs the program on them and checks the error file it leaves.
 * Record builders fill lines through the layouts held by a Lineas object, and Registros puts the
 * lines of one declaration in order. The Ejecucion methods differ only in parameters and in how
 * they start the program; all pass through Correr_, which writes the inputs, clears old results,
 * runs and collects a Resultado. Comparar then checks that result against expected entries, taking
 * the message texts from the project's own message file.
 */
#include "tests/support/presentacion_prueba.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "outside/gestor_mensajes.h"
#include "platform/files.h"
#include "platform/text.h"

std::string FuenteProyecto() {
  const char* f = std::getenv("VALDRUN_SOURCE_DIR");
  if (!f || !*f) throw std::runtime_error("VALDRUN_SOURCE_DIR is not set");
  return f;
}

// A failed load is not raised here; it is only kept for cargado(), which a test should check
// before it builds lines.
Lineas::Lineas() { cargado_ = formato_.booCargarFormatoRegistros(FuenteProyecto() + "/_PRN/F_ENT.TXT"); }

std::string Lineas::Linea(const std::string& tipo, const std::map<std::string, std::string>& campos) {
  // The layout's length includes the type character, so one blank fewer is added after a
  // one-character type.
  std::string linea = tipo + std::string(static_cast<size_t>(formato_.LongitudRegistro(tipo)) - 1, ' ');
  // The map yields fields in name order, not in the order the caller wrote them. A refused field
  // marks the test as failed, but the remaining fields are still set.
  for (const auto& [campo, valor] : campos) {
    std::string error;
    EXPECT_TRUE(formato_.booAsignarCampo(linea, valor, campo, "", 0, error)) << campo << ": " << error;
  }
  return linea;
}

std::string Lineas::LineaConCeros(const std::string& tipo, const std::map<std::string, std::string>& campos) {
  std::map<std::string, std::string> todos = campos;
  // emplace leaves an existing key alone, so values given by the caller win over the zero.
  // TIPO_REG is skipped because Linea already writes the type itself.
  for (const outside::CampoRegistro& c : formato_.Campos())
    if (c.tipo_registro == tipo && c.clase == 'N' && c.campo != "TIPO_REG") todos.emplace(c.campo, "0");
  return Linea(tipo, todos);
}

std::string N(int64_t v) { return std::to_string(v); }

// Returns the "0" and "6" records, which share one identifier. The two totals are taken as given,
// so the caller must keep them in step with the declarations placed between these lines, or make
// them differ on purpose.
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
  // Integer division drops the fraction: amounts of 10000 and 5050 give a base of 15050 and a
  // withholding of 2257, not 2257.5.
  const int64_t ret = base * 15 / 100;
  // Any negative tot_per means "count the lines", expenses included: two amounts and one expense
  // give 3. Zero is therefore a usable override.
  const int tot = d.tot_per >= 0 ? d.tot_per : static_cast<int>(d.importes.size() + d.gastos.size());
  // base_declarada changes only the declared base; the withholding still comes from the real sum,
  // so a test can make that one total disagree.
  return l.Linea("1", {{"MODELO_1", "193"}, {"EJERCICIO_1", "2003"}, {"NIF_RET_1", d.nif},
                       {"NOMBRE_RET_1", "EMPRESA UNO SL"}, {"REF_1", d.ref}, {"TOT_PER", N(tot)},
                       {"BASE_RET_IC", d.base_declarada.empty() ? N(base) : d.base_declarada}, {"RET_IC", N(ret)},
                       {"RET_IC_ING", N(ret)}, {"GASTOS", N(gastos)}, {"FIRMA_LOC_1", "BILBAO"},
                       {"FIRMA_DIA_1", "15"}, {"FIRMA_MES_1", "ENERO"}, {"FIRMA_ANO_1", "2004"}});
}

// Puts the whole withholding in ENERO and repeats it in TOTAL. It uses the same sum and rounding
// as RegistroDeclarante, so the two records agree; base_declarada has no effect here.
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

// The withholding is cut to a whole number per line, while RegistroDeclarante cuts it once on the
// sum. Two amounts of 5 give 0 each here but 1 there; multiples of 20 divide exactly and always
// add up.
std::string RegistroPerceptor(Lineas& l, const std::string& nif, int64_t importe) {
  return l.Linea("2", {{"MODELO_2", "193"}, {"EJERCICIO_2", "2003"}, {"NIF_RET_2", nif}, {"NIF_PER_2", "12345678Z"},
                       {"NOM_PER_2", "GARCIA LOPEZ JUAN"}, {"COD_PRO", "48"}, {"CLAVE_PER", "A"}, {"CLAVE", "1"},
                       {"NATURALEZA", "1"}, {"PAGO", "1"}, {"EJ_DEVENGO", "0"}, {"TIPO_PER", "1"},
                       {"IMP_PER", N(importe)}, {"MULTIPLICADOR", "100"}, {"BASE_RET_IC", N(importe)},
                       {"RET", "1500"}, {"RET_IC", N(importe * 15 / 100)}, {"COD_EMISOR", "A58818501"}});
}

std::string RegistroGastos(Lineas& l, const std::string& nif, int64_t gastos) {
  // The "9" layout knows the expense fields, so the line is built as a "9" and its type is changed
  // only after every field is in place.
  std::string linea = l.Linea("9", {{"MODELO_9", "193"}, {"EJERCICIO_9", "2003"}, {"NIF_RET_9", nif},
                                    {"NIF_PER_9", "12345678Z"}, {"NOM_PER_9", "GARCIA LOPEZ JUAN"}, {"CLAVE_9", "G"},
                                    {"GASTOS", N(gastos)}});
  linea[0] = '2';  // the data file carries expenses as "2" lines with a non-numeric key
  return linea;
}

// The order is the declarant, the optional "8" record, the perceptors and then the expenses. Two
// amounts and one expense with the additional record make five lines.
std::vector<std::string> Registros(Lineas& l, const Declaracion& d, bool con_adicional) {
  std::vector<std::string> r{RegistroDeclarante(l, d)};
  if (con_adicional) r.push_back(RegistroAdicional(l, d));
  for (int64_t i : d.importes) r.push_back(RegistroPerceptor(l, d.nif, i));
  for (int64_t g : d.gastos) r.push_back(RegistroGastos(l, d.nif, g));
  return r;
}

// The left list is taken by value, so the caller's own list is unchanged and joins can be chained
// in order.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Entrada> LeerErrores(const std::string& ruta, std::string* crudo) {
  std::vector<Entrada> entradas;
  // Without a file the result is empty and crudo keeps whatever it held.
  if (!plat::IsRegularFile(ruta)) return entradas;
  if (crudo) *crudo = plat::ReadWholeFile(ruta);
  for (const std::string& linea : plat::ReadLines(ruta)) {
    auto campos = plat::Split(linea, ';');
    EXPECT_GE(campos.size(), 5u) << linea;
    // The expectation above only records the failure; this skip keeps the fixed indexes below
    // within the line.
    if (campos.size() < 5) continue;
    std::string texto = campos[4];
    // The text may itself hold semicolons, so the pieces after the fifth are joined again:
    // "1;c;t;r;a;b" gives the text "a;b".
    for (size_t k = 5; k < campos.size(); ++k) texto += ";" + campos[k];
    entradas.push_back({plat::Trim(campos[0]), plat::Trim(campos[1]), plat::Trim(campos[2]), plat::Trim(campos[3]), texto});
  }
  return entradas;
}

Resultado Ejecucion::Ejecutar(const std::vector<std::string>& lineas, const std::string& fin_linea,
                              const std::string& guion, const std::string& internet) {
  // The printer folder is set only on this route; callers of EjecutarConParametros must pass their
  // own IMPRESORA line if they want one.
  std::vector<std::string> parametros{"IMPRESORA=impresos/"};
  if (!internet.empty()) parametros.push_back("F_INTERNET=" + internet);
  return EjecutarConParametros(lineas, parametros, guion, fin_linea);
}

Resultado Ejecucion::EjecutarConParametros(const std::vector<std::string>& lineas,
                                           const std::vector<std::string>& parametros, const std::string& guion,
                                           const std::string& fin_linea) {
  return Correr_(lineas, parametros, fin_linea,
                 [&](const std::string& ruta) { return programa_.EjecutarGuionado({ruta}, guion); });
}

Resultado Ejecucion::EjecutarConSenal(const std::vector<std::string>& lineas, const std::vector<std::string>& parametros,
                                      ProgramaPrueba::Punto punto, int senal) {
  return Correr_(lineas, parametros, "\r\n",
                 [&](const std::string& ruta) { return programa_.EjecutarConSenal({ruta}, punto, senal); });
}

Resultado Ejecucion::EjecutarConSenales(const std::vector<std::string>& lineas, const std::vector<std::string>& parametros,
                                        const std::vector<std::pair<ProgramaPrueba::Punto, int>>& envios,
                                        const std::string& guion) {
  return Correr_(lineas, parametros, "\r\n",
                 [&](const std::string& ruta) { return programa_.EjecutarConSenales({ruta}, envios, guion); });
}

template <typename Correr>
Resultado Ejecucion::Correr_(const std::vector<std::string>& lineas, const std::vector<std::string>& parametros,
                             const std::string& fin_linea, Correr correr) {
  std::string datos;
  for (const auto& linea : lineas) datos += linea + fin_linea;
  programa_.Escribir("datos.txt", datos);
  std::vector<std::string> todos{"F_DATOS=datos.txt", "F_ERRORES=errores.txt", "IDIOMA=C"};
  todos.insert(todos.end(), parametros.begin(), parametros.end());
  const std::string ruta_parametros = programa_.EscribirParametros("parametros.ini", todos);
  const std::string errores = programa_.RutaDatos("errores.txt");
  // One Ejecucion can run several times in the same folders. Without this clearing, leftovers of
  // an earlier run would be counted as temporaries of this one, or its old error file read as new
  // entries.
  programa_.VaciarTemporal();
  std::filesystem::remove(errores);
  const auto corrida = correr(ruta_parametros);
  Resultado r;
  r.estado = corrida.estado;
  r.cuadros = corrida.cuadros;
  r.senal_enviada = corrida.senal_enviada;
  r.paradas = corrida.paradas;
  for (const auto& f : std::filesystem::directory_iterator(programa_.carpeta_temporal()))
    r.temporales.push_back(f.path().string());
  r.entradas = LeerErrores(errores, &r.errores_crudo);
  return r;
}

std::string Mensaje(const std::string& codigo, const std::string& tipo) {
  // Loaded on the first call and kept for the rest of the process, so later calls do not read the
  // file again. The path has to be set before the load.
  static outside::clsGestorMensajes* mensajes = [] {
    auto* m = new outside::clsGestorMensajes;
    m->strFicheroMensajes(FuenteProyecto() + "/_PRN/MENSAJES.TXT");
    EXPECT_TRUE(m->booCargarMensajes());
    return m;
  }();
  return plat::Trim(mensajes->strMensaje(codigo, tipo, "C"));
}

void Comparar(const Resultado& r, const std::vector<Esperada>& esperadas) {
  // A different count ends this function at once, which keeps the indexing below in range; the
  // calling test goes on, and the check for temporary files is not reached.
  ASSERT_EQ(r.entradas.size(), esperadas.size()) << r.errores_crudo;
  for (size_t i = 0; i < esperadas.size(); ++i) {
    const Entrada& e = r.entradas[i];
    const Esperada& x = esperadas[i];
    SCOPED_TRACE("entry " + std::to_string(i + 1) + " " + x.codigo);
    EXPECT_EQ(e.codigo, x.codigo);
    EXPECT_EQ(e.tipo, x.tipo);
    // Compared as a number, so padding such as "0001" equals 1.
    EXPECT_EQ(std::stoi(e.numero), x.numero);
    EXPECT_EQ(e.referencia, x.referencia);
    const std::string base = Mensaje(x.codigo, x.tipo);
    // For "094" only the start is fixed, and rfind at position 0 matches nowhere else. "098" and
    // "099" take the reference straight after the message, and the trim covers an empty one. These
    // three codes ignore detalle.
    if (x.codigo == "094")
      EXPECT_EQ(e.texto.rfind(base + " ", 0), 0u) << e.texto;
    else if (x.codigo == "098" || x.codigo == "099")
      EXPECT_EQ(e.texto, plat::Trim(base + "Ref.: " + x.referencia));
    else if (!x.detalle.empty())
      EXPECT_EQ(e.texto, base + ": " + x.detalle);
    else
      EXPECT_EQ(e.texto, base);
  }
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(r.temporales.empty()) << r.temporales.front();
}

std::string Orden(const std::string& orden) {
  std::string salida;
  FILE* p = ::popen(orden.c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << orden;
    return salida;
  }
  std::array<char, 4096> trozo{};
  size_t n = 0;
  while ((n = std::fread(trozo.data(), 1, trozo.size(), p)) > 0) salida.append(trozo.data(), n);
  // The output has been read to its end by now, so closing the pipe cannot cut the command short.
  // The status is 0 only when the shell exits with 0; standard error is not captured.
  EXPECT_EQ(::pclose(p), 0) << orden;
  return salida;
}
