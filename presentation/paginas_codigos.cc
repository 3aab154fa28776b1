// The barcode pages of a declaration's administration copy: eight symbols a page, as many pages as
// the declaration's data needs. Each page's images are made, and decoded for the print, while the
// page before is printed; the first page's images are removed once it is printed, the files of each
// later page are handed back to the generator, which overwrites them with the page after next, so a
// declaration of any size holds two pages of image files at most (the caller removes them at its
// end).
#include <malloc.h>

#include <cstdint>
#include <string>

#include "ruta_papel.h"
#include "outside/generador_bmp.h"
#include "outside/procesador_impresion.h"
#include "platform/failure.h"
#include "platform/trap.h"
#include "platform/user_port.h"
#include "platform/value.h"
#include "comun_salidas.h"
#include "progress/gestor_progreso.h"

namespace {

constexpr const char* kTituloAdministracion = "Modelo 193. Ejemplar Administraci\xF3n";
// From this many symbols (128 pages) the pages take long enough for one trim of the heap to cost
// nothing that shows, and the document's memory grows with them.
constexpr int64_t kSimbolosDocumentoLargo = 1024;

}  // namespace

namespace salidas {

bool RutaPapel::booImprimirPaginasCodigos(outside::clsProcesadorImpresion& p_Impresion,
                                                plat::ValoresCasillas& p_Casillas, outside::clsGeneradorBMP& p_Generador,
                                                pirolan::_clsGestorProgreso& p_GestorProgreso) {
  salidas::Resultado r("Imprimir Declaraci\xF3n");
  const int64_t simbolos = p_Generador.lngNumeroSimbolos();
  const int64_t pagina = salidas::kImagenesPorPagina;
  // A page's images are done with once it is printed, also after a failed page; those of the first
  // page, named in the declaration's values, are removed.
  auto imprimir = [&](bool primera) {
    r.Anotar(booImprimir(p_Impresion, p_Casillas, "19302", kTituloAdministracion));
    if (primera) p_Generador.BorrarImagenes();
    else p_Generador.SoltarImagenes();
    plat::Port().Reached(plat::RunPoint::BarcodePage);
  };
  // Each image of the later pages is decoded for the print by the thread that made it, as soon as
  // it is written, while the page before is drawn; the generator stops telling once these pages are
  // done.
  struct Avisos {
    outside::clsGeneradorBMP& generador;
    ~Avisos() { generador.AlEscribirImagen(nullptr); }
  } avisos{p_Generador};
  if (simbolos > pagina)
    p_Generador.AlEscribirImagen(
        [&p_Impresion](const std::string& ruta, const std::string& bytes) { p_Impresion.AnticiparImagen(ruta, bytes); });
  // Before a long run of pages, the memory that threads which have ended left free in their malloc
  // arenas (the split's, the diskette volumes' writers') goes back to the system: it would stay
  // resident under the print document's own growth, one bookkeeping entry per image.
  if (simbolos >= kSimbolosDocumentoLargo) malloc_trim(0);
  // The first page's images are already in the values of the form.
  if (simbolos > pagina) p_Generador.Anticipar(pagina + 1, pagina);
  imprimir(true);
  for (int64_t primero = pagina + 1; primero <= simbolos; primero += pagina) {
    // The one place where the barcode pages stop for a cancel request: between two pages; the
    // images made ahead go with the declaration's generator.
    if (pirolan::booCanceladoAqui(p_GestorProgreso)) return false;
    bool hechas = false;
    if (!r([&] {
          hechas = p_Generador.booGenerarImagenes(primero, pagina);
          if (!hechas && !p_Generador.booCancelado()) plat::Raise(plat::kErrApplication, p_Generador.strError());
        }) || !hechas)
      return false;
    if (primero + pagina <= simbolos) p_Generador.Anticipar(primero + pagina, pagina);
    const std::vector<std::string>& imagenes = p_Generador.Imagenes();
    r([&] {
      for (int32_t j = 0; j < pagina; ++j) {
        const std::string casilla = "K_" + std::to_string(salidas::kPrimeraCasillaImagen + j);
        const plat::Value imagen(static_cast<size_t>(j) < imagenes.size() ? imagenes[static_cast<size_t>(j)] : std::string());
        if (plat::Value* v = p_Casillas.Find(casilla)) *v = imagen;
        else p_Casillas.Add(imagen, casilla);
      }
    });
    imprimir(false);
  }
  return r.booCorrecto();
}

}  // namespace salidas
