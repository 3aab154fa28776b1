#include "driver/principal.h"

#include <memory>

#include "driver/presentacion.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_ficheros.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"

bool booDuplicarFichero(const std::string& origen, const std::string& destino) {
  return plat::Quietly([&] { plat::CopyFileReplacing(origen, destino); });
}

bool booAgregarFichero(const std::string& origen, const std::string& destino,
                       const std::function<bool(int64_t)>& cancelado) {
  bool ok = true;
  if (!plat::Trap("Agregar Fichero", [&] {
        plat::LineReader lector(origen);
        std::string linea;
        int64_t lineas = 0;
        // The destination is opened once for the whole copy, as each line would open it.
        std::unique_ptr<plat::AppendFile> salida;
        while (ok && lector.Next(linea)) {
          if (cancelado && cancelado(++lineas)) {
            ok = false;
            break;
          }
          ok = plat::Trap("Agregar Registro ", [&] {
            if (!salida) salida = std::make_unique<plat::AppendFile>(destino);
            salida->Write(linea);
            salida->Write("\r\n");
          });
          if (ok) plat::Port().Reached(plat::RunPoint::RecordCopied);
        }
        if (salida && !plat::Trap("Agregar Registro ", [&] { salida->Close(); })) ok = false;
      }))
    ok = false;
  return ok;
}

bool booAgregarRegistro(const std::string& fichero, const std::string& texto) {
  return plat::Trap("Agregar Registro ", [&] { plat::AppendToFile(fichero, texto + "\r\n"); });
}

void ColeccionarErrorGrave(clsPresentacion& presentacion, const std::string& codigo,
                           outside::ColeccionErrores& errores, const std::string& detalle) {
  plat::Trap("Coleccionar Error Grave", [&] {
    const std::string idioma = presentacion.clsGestorParametros->strParametro("IDIOMA");
    std::string texto = plat::Trim(presentacion.clsGestorMensajes->strMensaje(codigo, "GRV", idioma));
    if (!detalle.empty()) texto += ": " + detalle;
    const auto numero = static_cast<int64_t>(presentacion.colDeclaraciones.size());
    presentacion.clsGestorErrores->booAgregarError(numero, codigo, "GRV", texto, presentacion.strReferencia(), errores);
  });
}

void RechazarRegistro(clsPresentacion& presentacion, const std::string& titulo, const std::string& codigo,
                      const std::string& idioma, outside::ColeccionErrores& errores) {
  plat::Trap(titulo, [&] {
    presentacion.clsGestorErrores->booAgregarError(
        0, codigo, "GRV", plat::Trim(presentacion.clsGestorMensajes->strMensaje(codigo, "GRV", idioma)),
        presentacion.strReferencia(), errores);
  });
}

bool booPartirRegistro(clsPresentacion& presentacion, const std::string& titulo, const std::string& registro,
                       plat::ColeccionObjetos& partido) {
  bool leido = false;
  if (!plat::Trap(titulo, [&] {
        std::string tipo;
        leido = presentacion.clsProcesadorFicheros->booLeerRegistro(registro, partido, tipo);
      }))
    leido = false;
  return leido;
}

std::string strAjustarLongitud(const std::string& texto, int16_t longitud) {
  if (longitud < 0) return texto;
  const size_t n = static_cast<size_t>(longitud);
  if (texto.size() >= n) return texto.substr(0, n);
  return texto + std::string(n - texto.size(), ' ');
}
