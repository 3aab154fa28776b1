// The data-file run: one object per run whose members are the run's state. It reads the data file
// line by line into the presentation (each record type by its own member, through a dispatch
// table), validates what was read, chooses the output route and writes the error file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cls_main.h"
#include "linea_comprobada.h"
#include "outside/gestor_errores.h"
#include "platform/files.h"
#include "platform/trap.h"

class clsDeclaracion;
class clsPresentacion;

// The progress estimate of the bytes read: a fixed count per record, not the real position.
constexpr int64_t kBytesRegistro = 250;            // a record "0", "1", "2" or "9"
constexpr int64_t kBytesTotalesPresentador = 65;   // a record "6"
constexpr int64_t kBytesAdicionalDeclarante = 410;  // a record "8"

class LecturaDatos {
 public:
  LecturaDatos(clsMain& principal, pirolan::_clsGestorProgreso& progreso);
  ~LecturaDatos();
  LecturaDatos(const LecturaDatos&) = delete;
  LecturaDatos& operator=(const LecturaDatos&) = delete;

  // The whole run; True when it ended without a grave error. `fin` tells how it ended.
  bool booEjecutar(FinRun& fin);

 private:
  // Set-up: the run's state, the progress window, the presentation, the opening entry, the data file.
  void Preparar();
  void PrepararPresentacion();
  void AbrirFicheroDatos();
  // Reading, line by line, until the end, a grave error or a cancel. The lines are read, converted
  // and checked ahead on a thread of their own; what that found is reported here, line by line.
  void Leer();
  // One line read and checked; False when there is none left or it cannot be dispatched.
  bool booLeerLinea(std::string& linea, bool& saltar);
  bool booComprobarLinea(std::string& tipo);
  void Despachar(std::string& linea, const std::string& tipo);
  // The record types, one member each.
  void RegistroPresentador(std::string& linea, const std::string& tipo);
  void RegistroDeclarante(std::string& linea, const std::string& tipo);
  void RegistroAdicional(std::string& linea, const std::string& tipo);
  void RegistroPerceptor(std::string& linea, const std::string& tipo);
  void RegistroDesconocido(std::string& linea, const std::string& tipo);
  // After reading: the last declaration and the presentation.
  void DespuesDeLeer();
  // The output route of a run without grave error, and the closing entry.
  void Salidas();
  void RutaPapel();
  // The closing entry, the error file and the end of the presentation; how the run ended.
  FinRun Cerrar();
  bool booGrabarErrores();

  // Every step traps its own failure: message box, grave flag, next step.
  template <typename Cuerpo>
  bool Paso(Cuerpo&& cuerpo) {
    const bool hecho = plat::Trap(kTitulo, std::forward<Cuerpo>(cuerpo));
    if (!hecho) grave_ = true;
    return hecho;
  }
  std::string Texto(const char* codigo, const char* tipo);
  // The trimmed "MEN" text of a progress message, looked up once for the run (it is shown per record).
  const std::string& TextoProgreso(const char* codigo);
  void Entrada(const char* codigo, const char* tipo, const std::string& detalle = "");
  void GraveCon(const char* codigo);
  void Actualizar(const char* codigo, int64_t numero);
  clsDeclaracion* Ultima();
  // A declaration's files stay open while it receives records; they are written out when it ends.
  void EscribirFicheros(clsDeclaracion& declaracion);
  // A declaration ends at the next "1" or at the end of the file: it must hold its "8" by then.
  void CerrarDeclaracion(clsDeclaracion& declaracion);
  bool booCancelado();

  static constexpr std::string_view kTitulo = "Leer Fichero de Datos";

  clsMain& main_;
  pirolan::_clsGestorProgreso& progreso_;
  std::unique_ptr<outside::ColeccionErrores> errores_;
  std::unique_ptr<clsPresentacion> presentacion_;
  std::unique_ptr<plat::LineReader> lector_;  // until the reading starts
  std::unique_ptr<LineasAdelantadas> lineas_;  // while it lasts
  LineaComprobada* comprobada_ = nullptr;      // what was found of the line just read
  std::string fichero_datos_, idioma_, referencia_;
  // Byte and declaration counts are 64-bit: a valid large file never overflows.
  int64_t contador_ = 0, bytes_ = 0, longitud_ = 0;
  bool grave_ = false, datos_completos_ = true, presentador_visto_ = false, ascii_ = false;
  bool usuario_cancelo_ = false;
  // Code, text, and the code's text as last asked for it (the same literal is asked again and
  // again: found by its address before its characters).
  struct TextoDeProgreso {
    std::string codigo, texto;
    const char* pedido = nullptr;
  };
  std::vector<TextoDeProgreso> textos_progreso_;
  // The last progress text shown and what it was built from, and the bar.
  std::string proceso_texto_;
  std::string texto_general_;  // the declaration's line under it (storage reused)
  std::string proceso_codigo_;
  const char* proceso_pedido_ = nullptr;  // the code as Actualizar was last given it
  int64_t proceso_numero_ = -1;
  int64_t proceso_porcentaje_ = -1;  // the bar as this run last set it
  // The line check found every number field of the line just read plain (digits alone or blank).
  bool cifras_sencillas_ = false;
};
