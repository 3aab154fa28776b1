/*
 * Gives the driver its shared helpers: copying or walking saved lines, splitting records, adding
 * grave errors and forming the presenter's disk line. Lines saved in a spool are read by range and
 * either appended to a file or only counted, with the same cancel questions and progress points
 * both ways. The error and record helpers work through the managers held by the presentation.
 * Failures are caught here and mostly told by a false answer, except while the presenter's line is
 * formed, where the caller's step function handles them.
 */
#include "driver/principal.h"

#include <cstring>
#include <memory>

#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_ficheros.h"
#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"

bool booDuplicarFichero(const std::string& origen, const std::string& destino) {
  return plat::Quietly([&] { plat::CopyFileReplacing(origen, destino); });
}

namespace {
// The lines of a range counted by their ends, a cancel asked before each and RecordCopied reached
// after each; `escribir` (when given) takes each piece read, whole or up to the line where the walk
// was cancelled, and answers false when it could not write it.
bool booRecorrer(plat::TempSpool& origen, plat::TempSpool::Range tramo, const std::function<bool(int64_t)>& cancelado,
                 const std::function<bool(std::string_view)>& escribir) {
  bool ok = true;
  if (!plat::Trap("Agregar Fichero", [&] {
        int64_t lineas = 0;
        // Kept outside the piece callback with the line count, so a line split between two pieces
        // is asked about and counted once.
        bool al_inicio = true;  // the next byte begins a line
        origen.Read(tramo, [&](std::string_view trozo) {
          size_t hasta = trozo.size();
          for (size_t p = 0; p < trozo.size();) {
            if (al_inicio) {
              if (cancelado && cancelado(++lineas)) {
                ok = false;
                hasta = p;
                break;
              }
              al_inicio = false;
            }
            const void* fin = std::memchr(trozo.data() + p, '\n', trozo.size() - p);
            if (!fin) break;  // the line goes on in the next piece
            p = static_cast<size_t>(static_cast<const char*>(fin) - trozo.data()) + 1;
            al_inicio = true;
            // Reached while the piece is scanned, so before its bytes go to escribir below.
            plat::Port().Reached(plat::RunPoint::RecordCopied);
          }
          // Runs after a cancel too, to save the lines before it. A cancel at the very first line
          // leaves hasta at 0, so the writer is not called and no file is opened.
          if (hasta > 0 && escribir && !escribir(trozo.substr(0, hasta))) ok = false;
          return ok;
        });
        if (ok && !al_inicio) plat::Port().Reached(plat::RunPoint::RecordCopied);  // a last line without its end
      }))
    ok = false;
  return ok;
}
}  // namespace

bool booAgregarFichero(plat::TempSpool& origen, plat::TempSpool::Range tramo, std::unique_ptr<plat::AppendFile>& salida,
                       const std::string& destino, const std::function<bool(int64_t)>& cancelado) {
  // Each piece is written whole, or up to the line where the copy was cancelled.
  return booRecorrer(origen, tramo, cancelado, [&](std::string_view trozo) {
    return plat::Trap("Agregar Registro ", [&] {
      // Opened at the first piece, so an empty range creates no file. The caller keeps the open
      // file and can pass it on, to append several ranges through one open; destino counts only
      // while salida is null.
      if (!salida) salida = std::make_unique<plat::AppendFile>(destino);
      salida->Write(trozo);
    });
  });
}

bool booRecorrerFichero(plat::TempSpool& origen, plat::TempSpool::Range tramo,
                        const std::function<bool(int64_t)>& cancelado, int64_t lineas) {
  // A negative count means the number of lines is not known, so the range is read to find them,
  // with nothing written.
  if (lineas < 0) return booRecorrer(origen, tramo, cancelado, nullptr);
  bool ok = true;
  if (!plat::Trap("Agregar Fichero", [&] {
        for (int64_t n = 1; n <= lineas; ++n) {
          if (cancelado && cancelado(n)) {
            ok = false;
            // Leaves only the lambda, which Trap takes as a success; the cancel is carried by ok.
            return;
          }
          plat::Port().Reached(plat::RunPoint::RecordCopied);
        }
      }))
    ok = false;
  return ok;
}

bool booAgregarRegistro(const std::string& fichero, const std::string& texto) {
  return plat::Trap("Agregar Registro ", [&] { plat::AppendToFile(fichero, texto + "\r\n"); });
}

// Each step runs through paso, which decides how a failure is handled. Its answer is not looked at
// here, so later steps still run and the line comes back even if one failed; the caller must keep
// track.
std::string strLineaPresentadorDisco(clsPresentacion& presentacion, const std::function<bool(const std::function<void()>&)>& paso) {
  std::string origen, linea;
  paso([&] {
    presentacion.clsGestorObjetos->booObtenerPropiedad("OTROS", "ORIGEN_FICHERO", origen, presentacion.colOtros.Item("OTROS"));
  });
  // Must come before the assignments, which change fields inside this copy; the stored record
  // stays as it was.
  paso([&] { linea = presentacion.objPresentador->colRegistros.Item(1); });
  auto asignar = [&](const std::string& valor, const char* campo) {
    paso([&] {
      std::string error;
      // A refused field is raised as a failure, so paso sees it just like one raised by the call
      // itself.
      if (!presentacion.clsProcesadorFicheros->booAsignarCampo(linea, valor, campo, "", 0, error))
        plat::Raise(plat::kErrApplication, error);
    });
  };
  asignar(origen, "ORIGEN_FIC");
  asignar("D", "SOPORTE");
  asignar(presentacion.strSelloDigital, "SELLO");
  return linea;
}

void EmpezarLineasDisco(clsPresentacion& presentacion) {
  plat::TempSpool* lineas = presentacion.ficheroLineasDisco.get();
  // Writes only into an empty spool, which keeps the presenter's line first and stops a second
  // call from adding it again.
  if (!lineas || lineas->End() != 0) return;
  plat::Quietly([&] {
    if (!presentacion.objPresentador || presentacion.objPresentador->colRegistros.Count() < 1) return;
    bool formada = true;
    const std::string linea = strLineaPresentadorDisco(presentacion, [&](const std::function<void()>& p) {
      // One failed step spoils the line for good: the others still run, but nothing is written.
      if (!plat::Quietly(p)) formada = false;
      return formada;
    });
    if (!formada) return;
    lineas->WriteLine(linea);
  });
}

void ColeccionarErrorGrave(clsPresentacion& presentacion, const std::string& codigo,
                           outside::ColeccionErrores& errores, const std::string& detalle) {
  plat::Trap("Coleccionar Error Grave", [&] {
    const std::string idioma = presentacion.clsGestorParametros->strParametro("IDIOMA");
    std::string texto = plat::Trim(presentacion.clsGestorMensajes->strMensaje(codigo, "GRV", idioma));
    if (!detalle.empty()) texto += ": " + detalle;
    // The error goes under the count of declarations so far: 3 with three in the collection, 0
    // before the first.
    const auto numero = static_cast<int64_t>(presentacion.colDeclaraciones.size());
    presentacion.clsGestorErrores->booAgregarError(numero, codigo, "GRV", texto, presentacion.strReferencia(), errores);
  });
}

void RechazarRegistro(clsPresentacion& presentacion, const std::string& titulo, const std::string& codigo,
                      const std::string& idioma, outside::ColeccionErrores& errores) {
  plat::Trap(titulo, [&] {
    // Filed under number 0, whatever declarations there are, unlike ColeccionarErrorGrave.
    presentacion.clsGestorErrores->booAgregarError(
        0, codigo, "GRV", plat::Trim(presentacion.clsGestorMensajes->strMensaje(codigo, "GRV", idioma)),
        presentacion.strReferencia(), errores);
  });
}

namespace {
bool booPartir(clsPresentacion& presentacion, const std::string& titulo, const std::string& registro,
               plat::ColeccionObjetos& partido, bool de_nuevo) {
  bool leido = false;
  if (!plat::Trap(titulo, [&] {
        std::string tipo;
        outside::clsProcesadorFicheros& procesador = *presentacion.clsProcesadorFicheros;
        // The record type found is dropped; a refused record and a reading that raises both give
        // false.
        leido = de_nuevo ? procesador.booLeerRegistroDeNuevo(registro, partido, tipo)
                         : procesador.booLeerRegistro(registro, partido, tipo);
      }))
    leido = false;
  return leido;
}
}  // namespace

bool booPartirRegistro(clsPresentacion& presentacion, const std::string& titulo, const std::string& registro,
                       plat::ColeccionObjetos& partido) {
  return booPartir(presentacion, titulo, registro, partido, false);
}

bool booPartirRegistroDeNuevo(clsPresentacion& presentacion, const std::string& titulo, const std::string& registro,
                              plat::ColeccionObjetos& partido) {
  return booPartir(presentacion, titulo, registro, partido, true);
}

std::string strAjustarLongitud(const std::string& texto, int16_t longitud) {
  if (longitud < 0) return texto;
  const size_t n = static_cast<size_t>(longitud);
  // Lengths are in bytes: with 4, "ABCDEF" is cut to "ABCD" and "KVR" gets one blank.
  if (texto.size() >= n) return texto.substr(0, n);
  return texto + std::string(n - texto.size(), ' ');
}
