// Presentations for the whole-program tests: data-file lines built from the record layouts of
// F_ENT.TXT, small declarations with matching totals, a runner that writes the data and parameter
// files into a ProgramaPrueba and reads the error file back, and the entry-by-entry comparison of the
// error file with the expected entries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "outside/procesador_ficheros.h"
#include "tests/support/programa_prueba.h"

// The project's source folder (VALDRUN_SOURCE_DIR), where _PRN and samples/ are read from.
std::string FuenteProyecto();

// Data-file lines built from the record layouts of F_ENT.TXT.
class Lineas {
 public:
  Lineas();
  bool cargado() const { return cargado_; }
  // A line of record type `tipo` (blank-filled), each field set through the layout.
  std::string Linea(const std::string& tipo, const std::map<std::string, std::string>& campos);
  // As Linea, with every number field that `campos` does not name set to 0, as a filing program
  // writes the data file.
  std::string LineaConCeros(const std::string& tipo, const std::map<std::string, std::string>& campos);

 private:
  outside::clsProcesadorFicheros formato_;
  bool cargado_ = false;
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

std::string N(int64_t v);
std::vector<std::string> Presentador(Lineas& l, int retenedores, int perceptores);
std::string RegistroDeclarante(Lineas& l, const Declaracion& d);
std::string RegistroAdicional(Lineas& l, const Declaracion& d);
std::string RegistroPerceptor(Lineas& l, const std::string& nif, int64_t importe);
std::string RegistroGastos(Lineas& l, const std::string& nif, int64_t gastos);
std::vector<std::string> Registros(Lineas& l, const Declaracion& d, bool con_adicional = true);
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// One entry of the error file, its fields trimmed (the text as written).
struct Entrada {
  std::string numero, codigo, tipo, referencia, texto;
};

struct Resultado {
  int estado = -1;
  std::vector<Entrada> entradas;
  std::vector<std::string> temporales;  // files left in the run's temporary folder
  std::string errores_crudo;
  std::vector<std::string> cuadros;  // message boxes shown during the run
  bool senal_enviada = false;        // Ejecucion::EjecutarConSenal: the signal reached the run
  int paradas = 0;                   // the times the run stopped at a point of its script
};

// Runs valdrun on data-file lines in a program folder of its own, on the scripted port: the lines go
// to datos.txt, the parameters to parametros.ini (both in the data folder), the error file is
// errores.txt there.
class Ejecucion {
 public:
  Resultado Ejecutar(const std::vector<std::string>& lineas, const std::string& fin_linea = "\r\n",
                     const std::string& guion = "", const std::string& internet = "");
  // As above with parameter lines of the caller's after F_DATOS, F_ERRORES and IDIOMA=C.
  Resultado EjecutarConParametros(const std::vector<std::string>& lineas, const std::vector<std::string>& parametros,
                                  const std::string& guion = "", const std::string& fin_linea = "\r\n");
  // As EjecutarConParametros, with `senal` sent to the run at `punto` (ProgramaPrueba::EjecutarConSenal).
  Resultado EjecutarConSenal(const std::vector<std::string>& lineas, const std::vector<std::string>& parametros,
                             ProgramaPrueba::Punto punto, int senal);
  // The same with several signals, each at its own point, and an optional script of the caller's
  // (ProgramaPrueba::EjecutarConSenales).
  Resultado EjecutarConSenales(const std::vector<std::string>& lineas, const std::vector<std::string>& parametros,
                               const std::vector<std::pair<ProgramaPrueba::Punto, int>>& envios,
                               const std::string& guion = "");
  ProgramaPrueba& programa() { return programa_; }

 private:
  // Writes the data and parameter files, runs `correr` on the parameter file, and collects.
  template <typename Correr>
  Resultado Correr_(const std::vector<std::string>& lineas, const std::vector<std::string>& parametros,
                    const std::string& fin_linea, Correr correr);
  ProgramaPrueba programa_;
};

// The entries of an error file (empty when there is none).
std::vector<Entrada> LeerErrores(const std::string& ruta, std::string* crudo = nullptr);

// One expected entry: code, kind, declaration number, reference, and the detail that follows the
// message text after ": " (none when empty).
struct Esperada {
  std::string codigo, tipo;
  int numero;
  std::string referencia;
  std::string detalle = {};
};

// The trimmed text of a message in Spanish from _PRN/MENSAJES.TXT.
std::string Mensaje(const std::string& codigo, const std::string& tipo);

// Compares the error file entry by entry: code, kind, number, reference and text ("094" starts
// with its message, "098"/"099" carry "Ref.: " and the reference, others the message and detail);
// and no temporary file is left.
void Comparar(const Resultado& r, const std::vector<Esperada>& esperadas);

// The standard output of a shell command; the test fails when the command does not succeed.
std::string Orden(const std::string& orden);
