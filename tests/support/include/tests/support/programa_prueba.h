// Whole-program test harness: a program folder of its own (the built valdrun and its libraries,
// with copies of _PRN and _WMF that a test may change), a temporary folder for the run's inputs and
// outputs, and a runner that starts valdrun there and collects its exit status and standard error.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/carpeta_temporal.h"

class ProgramaPrueba {
 public:
  // Builds the program folder from the build folder of the tests (VALDRUN_BUILD_DIR).
  ProgramaPrueba();

  const std::string& carpeta_programa() const { return programa_; }
  const std::string& carpeta_datos() const { return datos_.ruta(); }
  std::string RutaDatos(const std::string& nombre) const { return datos_.Ruta(nombre); }
  std::string RutaPRN(const std::string& nombre) const { return programa_ + "/_PRN/" + nombre; }
  // The run's temporary folder (TMPDIR of the run): empty after a run that cleaned up.
  const std::string& carpeta_temporal() const { return temporal_; }
  std::vector<std::string> FicherosTemporales() const;
  // Empties the run's temporary folder (between two runs of one test).
  void VaciarTemporal() const;

  // Output folders of the paper route in the data folder: "disco" for the diskette volumes and
  // "impresos" for the PDF documents, both created (emptied when present). Gives the parameter lines
  // "UNIDAD=..." and "IMPRESORA=.../" that send the route there, so it completes without a dialog.
  std::vector<std::string> PrepararSalidas() const;
  std::string RutaUnidad() const { return RutaDatos("disco"); }
  std::string RutaImpresora() const { return RutaDatos("impresos"); }

  // Writes a file in the data folder (Windows-1252 bytes as given).
  std::string Escribir(const std::string& nombre, const std::string& contenido) const;
  // Writes a parameter file: the given KEY=value lines under [PARAMETROS].
  std::string EscribirParametros(const std::string& nombre, const std::vector<std::string>& lineas) const;

  struct Resultado {
    int estado = -1;                  // exit status (128 + the signal when a signal ended it)
    std::string error;                // standard error
    std::vector<std::string> cuadros;  // message boxes of a scripted run, "BOX|title|text|answer"
    bool senal_enviada = false;       // EjecutarConSenal: the run reached the point and got the signal
    int paradas = 0;                  // the times the run stopped at a point of its script
    bool agotado = false;             // the run outlived the time limit and was killed
  };
  // A point of a run where EjecutarConSenal sends its signal.
  struct Punto {
    enum class Tipo { TrasRegistros, RutasIniciadas, TrasCopiadas, TrasPaginasCodigos };
    Tipo tipo = Tipo::TrasRegistros;
    int registros = 0;
    // After the n-th data record (from 1; blank lines do not count) is read and validated.
    static Punto TrasRegistros(int n) { return {Tipo::TrasRegistros, n}; }
    // When the output routes begin (after reading, when nothing grave was found).
    static Punto RutasIniciadas() { return {Tipo::RutasIniciadas, 0}; }
    // After the n-th record line of a declaration is copied into an output (the diskette file or a
    // block of the submission file).
    static Punto TrasCopiadas(int n) { return {Tipo::TrasCopiadas, n}; }
    // After the n-th barcode page of the administration copy is printed.
    static Punto TrasPaginasCodigos(int n) { return {Tipo::TrasPaginasCodigos, n}; }
  };
  // A run that outlives this limit is killed (with its process group) and the test fails.
  void LimiteTiempo(std::chrono::milliseconds limite) { limite_ = limite; }
  // Runs valdrun with the arguments; `guion` (optional) is the scripted port's script text. Without
  // a script the run has the terminal port (no terminal: standard input is /dev/null).
  Resultado Ejecutar(const std::vector<std::string>& argumentos, const std::string& guion = "") const;
  // Runs valdrun on the scripted port whatever `guion` holds (an empty script answers every box
  // with its unattended default and cancels every destination dialog); every box is collected.
  Resultado EjecutarGuionado(const std::vector<std::string>& argumentos, const std::string& guion = "") const;
  // As EjecutarGuionado, and sends `senal` to the run at `punto`: the run stops itself there, gets
  // the signal while stopped and goes on, so the signal always arrives at that point. A run that
  // never reaches the point fails the test.
  Resultado EjecutarConSenal(const std::vector<std::string>& argumentos, Punto punto, int senal,
                             const std::string& guion = "") const;
  // The same with several signals, each sent at its own point, in order (senal_enviada: all of them).
  Resultado EjecutarConSenales(const std::vector<std::string>& argumentos,
                               const std::vector<std::pair<Punto, int>>& envios, const std::string& guion = "") const;

 private:
  Resultado Lanzar(const std::vector<std::string>& argumentos, const std::string& ruta_guion,
                   const std::vector<int>& senales = {}) const;

  CarpetaTemporal base_;
  std::string programa_;
  CarpetaTemporal datos_;
  std::string temporal_;
  std::chrono::milliseconds limite_{std::chrono::seconds(60)};
};
