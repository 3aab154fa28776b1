// The diskette labels of the administration copy and the barcode images of a declaration's form.
#include <cstdint>
#include <string>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "ruta_papel.h"
#include "driver/presentador.h"
#include "driver/valores_objeto.h"
#include "outside/generador_bmp.h"
#include "outside/gestor_objetos.h"
#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/temp_spool.h"
#include "platform/value.h"
#include "comun_salidas.h"
#include "valores_titular.h"
#include "progress/gestor_progreso.h"

namespace {

// Prints one label per diskette and makes the first page of barcode images of a declaration. The
// label run fills an OTROS object once, changes just its disc number from label to label, and
// merges it with the holder's values for the form. The diskette count comes from disco_ and stays
// zero until the output-media writer has reported it, so the labels must come after that hand-off.
// The barcode half points the generator at the declaration's range in the run's shared spool and
// stores the resulting image paths in the PDF193 object.
constexpr const char* kPresentador = "PRESENTADOR";
constexpr const char* kRetenedor = "RETENEDOR";
constexpr const char* kOtros = "OTROS";
constexpr const char* kPDF193 = "PDF193";


}  // namespace

namespace salidas {

// The steps run in separate r calls, so a value that fails is recorded and the labels are still
// tried, with False as the final result. p_booPresentador chooses the presenter and form 19303, or
// the first declaration's withholder and form 19304.
bool RutaPapel::booImprimirEtiquetas(pirolan::_clsGestorProgreso& p_GestorProgreso, bool& p_booPresentador,
                                           outside::clsProcesadorImpresion& p_Impresion) {
  salidas::Resultado r("Imprimir Etiquetas");
  auto& objetos = *presentacion_.clsGestorObjetos;
  plat::ColeccionObjetos propios;
  r.Anotar(FuncionesEspecialesObjetos::booAgregarObjeto(objetos, kOtros, propios));
  // Points into propios, which must therefore outlive the label loop.
  plat::ValoresObjeto* otros = nullptr;
  r([&] { otros = &propios.Item(kOtros); });
  if (!otros) return false;

  const std::string impreso = p_booPresentador ? "19303" : "19304";
  r([&] {
    int32_t total = 0;
    // The extra 1 is added in both cases: a presenter with 120 perceptores and 3 retenedores gives
    // 124, a single withholder with 120 gives 121.
    if (p_booPresentador) {
      int32_t perceptores = 0, retenedores = 0;
      const plat::ValoresObjeto& presentador = presentacion_.objPresentador->colValores.Item(kPresentador);
      objetos.booObtenerPropiedad(kPresentador, "TOT_PERCEPTORES", perceptores, presentador);
      objetos.booObtenerPropiedad(kPresentador, "TOT_RETENEDORES", retenedores, presentador);
      total = plat::AddI32(plat::AddI32(perceptores, retenedores), 1);
    } else {
      if (presentacion_.colDeclaraciones.empty()) plat::Raise(plat::kErrSubscript, "Subscript out of range");
      int32_t perceptores = 0;
      objetos.booObtenerPropiedad("DEC_193", "TOT_PER", perceptores,
                                  presentacion_.colDeclaraciones.front()->objDeclarante->Valores().Item("DEC_193"));
      total = plat::AddI32(perceptores, 1);
    }
    objetos.booAsignarPropiedad(kOtros, "TOTAL_REGISTROS", plat::Value(total), *otros);
  });
  r([&] { objetos.booAsignarPropiedad(kOtros, "SELLO", plat::Value(presentacion_.strSelloDigital), *otros); });
  r([&] {
    const std::string direccion = FuncionesEspecialesObjetos::strCalcularDireccionEtiquetas(presentacion_, p_booPresentador);
    objetos.booAsignarPropiedad(kOtros, "DIR_ETIQUETA", plat::Value(direccion), *otros);
  });
  // The label names its holder's whole address: the province name and the postcode too.
  const char* objeto = p_booPresentador ? kPresentador : kRetenedor;
  plat::ValoresObjeto* titular = nullptr;
  r([&] {
    // Without declarations at(0) throws and titular stays null: the province and postcode are
    // skipped, and each label then records a failure of its own.
    titular = p_booPresentador ? &presentacion_.objPresentador->colValores.Item(kPresentador)
                               : &presentacion_.colDeclaraciones.at(0)->objDeclarante->Valores().Item(kRetenedor);
  });
  if (titular) {
    r([&] { salidas::AsignarProvincia(presentacion_, objeto, *titular); });
    r([&] {
      int32_t cp = 0;
      objetos.booObtenerPropiedad(objeto, "CP", cp, *titular);
      objetos.booAsignarPropiedad(kOtros, "CP_ETIQUETA", plat::Value(salidas::strCodigoPostal(cp)), *otros);
    });
  }

  const int16_t discos = disco_.intNumeroDisquetes();
  int32_t paso = salidas::lngPaso(discos);
  for (int32_t i = 1; i <= discos; ++i) {
    presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "404", paso, "846", "");
    // Made anew for each label, so no value of the previous one is carried over.
    plat::ValoresCasillas casillas;
    r([&] {
      // The second of three labels reads 2/3.
      objetos.booAsignarPropiedad(kOtros, "DISCO_DE_DISCOS",
                                  plat::Value(std::to_string(i) + "/" + std::to_string(discos)), *otros);
    });
    r([&] {
      if (!titular) plat::Raise(plat::kErrSubscript, "Subscript out of range");
      objetos.booVolcarValores(*titular, objeto, casillas, false);
    });
    r([&] { objetos.booVolcarValores(*otros, kOtros, casillas, false); });
    r.Anotar(booImprimir(p_Impresion, casillas, impreso, "Etiquetas Modelo 193"));
  }
  return r.booCorrecto();
}

// Returns False on a cancel as well as on a failure; the caller tells them apart by asking the
// generator's booCancelado.
bool RutaPapel::booCalcularBMP(clsDeclaracion& p_Declaracion, plat::ValoresObjeto& p_PDF193,
                                     outside::clsGeneradorBMP& p_Generador) {
  salidas::Resultado r("Calcular BMP");
  CopiarFicheroPDF(p_Declaracion);
  p_Generador.booOpcion(false);
  p_Generador.intParametro1(8);
  p_Generador.intParametro2(58);
  if (!r([&] {
        // The generator reads the declaration's range of the run's PDF-data lines by position.
        plat::TempSpool* lineas = presentacion_.ficheroLineasPDF.get();
        if (!lineas) plat::Raise(plat::kErrFileNotFound, "The temporary file of the PDF-data lines could not be created");
        // The generator opens the spool by its path, so lines still held in the buffer would be
        // missing from what it reads.
        lineas->Flush();
        p_Generador.strFicheroDatos(lineas->Path(), p_Declaracion.rangoPDF.offset, p_Declaracion.rangoPDF.length);
      }))
    return false;
  if (!r([&] {
        // Both calls also return false on a cancel, which is not raised as an error; the
        // booCancelado test after the block ends the method in that case.
        if (!p_Generador.booPreparar() || !p_Generador.booGenerarImagenes(1, salidas::kImagenesPorPagina))
          if (!p_Generador.booCancelado()) plat::Raise(plat::kErrApplication, p_Generador.strError());
      }) || p_Generador.booCancelado())
    return false;
  // The first page's images go to the object; an image whose path could not be stored would never
  // be printed: the page's images go at once.
  const std::vector<std::string>& imagenes = p_Generador.Imagenes();
  // Keys count from 1 and the list from 0, so imagenes[0] goes under ClaveImagen(1). The loop ends
  // at the first path that cannot be stored.
  for (size_t i = 0; i < imagenes.size() && r.booCorrecto(); ++i)
    r([&] {
      presentacion_.clsGestorObjetos->booAsignarPropiedad(kPDF193, salidas::ClaveImagen(static_cast<int32_t>(i + 1)),
                                            plat::Value(imagenes[i]), p_PDF193);
    });
  if (!r.booCorrecto()) p_Generador.BorrarImagenes();
  return r.booCorrecto();
}

// Runs under Quietly, so a copy that cannot be made does not stop the barcode images. A missing
// spool is passed over here and raised later by booCalcularBMP.
void RutaPapel::CopiarFicheroPDF(const clsDeclaracion& p_Declaracion) {
  plat::Quietly([&] {
    plat::TempSpool* lineas = presentacion_.ficheroLineasPDF.get();
    if (!lineas) return;
    plat::AtomicFile copia(plat::JoinPath(plat::ProgramFolder(), "KVRPDF.txt"));
    copia.TakeModeOf(0600);  // as private as the lines it copies
    // Read in small pieces: the spool keeps its read window for the rest of the run, and a large
    // declaration's barcode pages are drawn after this.
    constexpr size_t kTrozo = 64 * 1024;
    lineas->Read(
        p_Declaracion.rangoPDF,
        [&](std::string_view trozo) {
          copia.Write(trozo);
          return true;
        },
        kTrozo);
    // Reached only when the whole range was read and written without raising, so a partial copy is
    // not committed.
    copia.Commit();
  });
}

}  // namespace salidas
