// The paper route: the administration copy (presenter summary, one form and one barcode page per
// declaration, then the diskette labels in a document of their own) and the interested-party
// copies (presenter summary and one form per declaration).
#include <cstdint>
#include <string>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "driver/funciones_basicas.h"
#include "ruta_papel.h"
#include "driver/presentador.h"
#include "driver/valores_objeto.h"
#include "driver/version.h"
#include "outside/generador_bmp.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_impresion.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/value.h"
#include "comun_salidas.h"
#include "valores_titular.h"
#include "progress/gestor_progreso.h"

namespace {

// Each copy is one printer document, or two when the diskette labels follow, and its pages are
// filled from named properties that are poured into a set of boxes and handed to booImprimir.
// booObtenerSalidas drives the run, and the two print methods build the presenter page and the
// declaration pages. Steps run through a Resultado, so a failed step marks the result while the
// printing mostly goes on; cancellation is what stops the run. The pages are filled in the
// presentation's own objects, so the contact telephone is saved before it is overwritten and put
// back after the page is printed.
constexpr const char* kPresentador = "PRESENTADOR";
constexpr const char* kRetenedor = "RETENEDOR";
constexpr const char* kDec193 = "DEC_193";
constexpr const char* kPDF193 = "PDF193";
constexpr const char* kTituloAdministracion = "Modelo 193. Ejemplar Administraci\xF3n";
constexpr const char* kTituloInteresado = "Modelo 193. Ejemplar Interesado";

// Presenter page and forms both take their title here, so all pages of one copy carry the same
// one.
const char* TituloCopia(bool administracion) { return administracion ? kTituloAdministracion : kTituloInteresado; }


// "IMP_FIRMA" of the form: "<place>, <day> de <month> de <year>" from the four signature
// properties of an object ("FIRMA_LOC" ... with the given suffix).
void AsignarFirma(outside::clsGestorObjetos& objetos, const std::string& objeto, const std::string& sufijo,
                  const plat::ValoresObjeto& origen, plat::ValoresObjeto& dec) {
  // With "Sevilla", 5, "enero" and 2020 the text becomes "Sevilla, 5 de enero de 2020".
  std::string lugar, mes;
  int32_t dia = 0, ano = 0;
  // An empty suffix reads "FIRMA_LOC", as for the presenter; "_1" reads "FIRMA_LOC_1", as for a
  // declaration. In the second case origen and dec are the same object, so all four reads come
  // before the write.
  objetos.booObtenerPropiedad(objeto, "FIRMA_LOC" + sufijo, lugar, origen);
  objetos.booObtenerPropiedad(objeto, "FIRMA_DIA" + sufijo, dia, origen);
  objetos.booObtenerPropiedad(objeto, "FIRMA_MES" + sufijo, mes, origen);
  objetos.booObtenerPropiedad(objeto, "FIRMA_ANO" + sufijo, ano, origen);
  objetos.booAsignarPropiedad(kDec193, "IMP_FIRMA",
                              plat::Value(lugar + ", " + std::to_string(dia) + " de " + mes + " de " + std::to_string(ano)),
                              dec);
}

}  // namespace

namespace salidas {

// Prints the administration copy first, then the interested-party copies. Returns true only if no
// step failed and the run was not cancelled; a false result can therefore still leave finished
// documents behind.
bool RutaPapel::booObtenerSalidas(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                        outside::clsProcesadorImpresion& p_Impresion, bool p_booPresentador) {
  salidas::Resultado r("Obtener Salidas");
  const int64_t n = static_cast<int64_t>(presentacion_.colDeclaraciones.size());
  int32_t cero = 0;
  auto reiniciar = [&] { r([&] { p_GestorProgreso.curProgreso(plat::Currency()); }); };

  reiniciar();
  presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "400", cero, "", "");
  // A copy count that is not a whole number fails the route and counts as no copy.
  int16_t copias_interesado = 0, copias_administracion = 0;
  // The two counts are read in separate steps, so a bad "COP_INT" still lets the administration
  // copy print, and the other way round.
  r([&] { copias_interesado = plat::Value(presentacion_.clsGestorParametros->strParametro("COP_INT")).ToInt(); });
  r([&] { copias_administracion = plat::Value(presentacion_.clsGestorParametros->strParametro("COP_ADM")).ToInt(); });
  // A value of 3 becomes 1. Zero or a negative number stays as it is and prints nothing, because
  // the test below is for exactly 1.
  if (copias_administracion > 1) copias_administracion = 1;  // at most one administration copy
  presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "401", cero, "", "");

  // A cancelled run prints nothing more: the document under way is dropped, not finished.
  auto documento = [&](auto&& contenido) {
    // Checked before the document is opened, so here there is nothing to discard.
    if (pirolan::booCanceladoAqui(p_GestorProgreso)) return false;
    r([&] { p_Impresion.booIniciarDocumento(); });
    contenido();
    // The content may have returned early because of a cancellation, leaving the document
    // incomplete. This second check must come before FinalizarDocumento. Failed pages alone do not
    // drop the document: they are noted in r and it is finished.
    if (pirolan::booCanceladoAqui(p_GestorProgreso)) {
      r([&] { p_Impresion.DescartarDocumento(); });
      return false;
    }
    r([&] { p_Impresion.FinalizarDocumento(); });
    return true;
  };
  auto cancelada = [&] {
    // The failure is noted in r as well as returned, so the result object agrees with what the
    // caller gets.
    r.Anotar(false);
    return false;
  };

  if (copias_administracion == 1) {
    // The progress is shared among the presenter page and the forms: 3 declarations with a
    // presenter give 4 parts. The same step is used for each of them.
    int32_t paso = salidas::lngPaso(p_booPresentador ? n + 1 : n);
    if (!documento([&] {
          if (p_booPresentador) {
            presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "401", paso, "846", presentacion_.strReferencia());
            r.Anotar(booImprimirPresentador(p_Impresion, true));
          }
          r.Anotar(booImprimirDeclaracion(true, p_Impresion, p_GestorProgreso, paso));
        }))
      return cancelada();

    // The labels start only after the first document is finished, with the progress set back for
    // their own run.
    reiniciar();
    presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "404", cero, "", "");
    // The labels get a copy of the flag, so the call cannot change p_booPresentador, which the
    // interested-party copies read again below.
    bool presentador = p_booPresentador;
    if (!documento([&] { r.Anotar(booImprimirEtiquetas(p_GestorProgreso, presentador, p_Impresion)); }))
      return cancelada();
  }

  reiniciar();
  presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "402", cero, "", "");
  if (copias_interesado >= 1) {
    // All copies share one progress run: 3 declarations, a presenter and 2 copies give (3 + 1) * 2
    // = 8 parts. The product is computed in 64 bits because n is int64_t.
    int32_t paso = salidas::lngPaso((p_booPresentador ? n + 1 : n) * copias_interesado);
    // Each copy is a document of its own, so a cancellation in the second leaves the first one
    // finished. The counter is wider than the int16_t limit, so it can pass 32767 and the loop
    // still ends at the largest count.
    for (int32_t copia = 1; copia <= copias_interesado; ++copia) {
      if (!documento([&] {
            if (p_booPresentador) {
              presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "402", paso, "846", presentacion_.strReferencia());
              r.Anotar(booImprimirPresentador(p_Impresion, false));
            }
            r.Anotar(booImprimirDeclaracion(false, p_Impresion, p_GestorProgreso, paso));
          }))
        return cancelada();
    }
  }
  return r.booCorrecto();
}

// Fills and prints the presenter page. The DEC_193 values are a local object made for this page,
// while the presenter's values belong to the presentation and are changed in place.
bool RutaPapel::booImprimirPresentador(outside::clsProcesadorImpresion& p_Impresion, bool p_booAdministracion) {
  salidas::Resultado r(" Imprimir Presentador");
  plat::ValoresCasillas casillas;
  plat::ColeccionObjetos propios;
  r.Anotar(FuncionesEspecialesObjetos::booAgregarObjeto(*presentacion_.clsGestorObjetos, kDec193, propios));
  plat::ValoresObjeto* presentador = nullptr;
  plat::ValoresObjeto* dec = nullptr;
  // The lookups run inside r, so one that fails leaves its pointer null and is caught below,
  // before any presenter value has been changed.
  r([&] { presentador = &presentacion_.objPresentador->colValores.Item(kPresentador); });
  r([&] { dec = &propios.Item(kDec193); });
  if (!presentador || !dec) return false;
  auto& objetos = *presentacion_.clsGestorObjetos;
  auto asignar = [&](plat::ValoresObjeto& valores, const char* objeto, const char* propiedad, plat::Value valor) {
    r([&] { objetos.booAsignarPropiedad(objeto, propiedad, valor, valores); });
  };

  // Exactly one of the two boxes gets an "X"; the other is written as empty text.
  asignar(*dec, kDec193, "EJ_ADMON", plat::Value(std::string(p_booAdministracion ? "X" : "")));
  asignar(*dec, kDec193, "EJ_INTERESADO", plat::Value(std::string(p_booAdministracion ? "" : "X")));
  r([&] { salidas::AsignarProvincia(presentacion_, kPresentador, *presentador); });
  // The contact telephone shows only when the contact person is the presenter itself.
  plat::Value telefono_cargado;
  // The loaded telephone must be read before the next step overwrites it. The flag records whether
  // the read worked, so that only a value really obtained is put back at the end.
  bool telefono_guardado = r([&] { objetos.booObtenerPropiedad(kPresentador, "TEL_CONTACTO", telefono_cargado, *presentador); });
  r([&] {
    std::string objeto = kPresentador, telefono;
    const bool propio = presentacion_.booEsPersonaContacto(*presentador, objeto, telefono);
    // The number is 0 when the contact is somebody else or the telephone is empty. The empty test
    // comes first so that empty text is never converted to a number.
    const int32_t numero = propio && !telefono.empty() ? plat::Value(telefono).ToLong() : 0;
    objetos.booAsignarPropiedad(kPresentador, "TEL_CONTACTO", plat::Value(numero), *presentador);
  });
  // The signature is read from the presenter but written to the DEC_193 object, where the form has
  // its "IMP_FIRMA" box.
  r([&] { AsignarFirma(objetos, kPresentador, "", *presentador, *dec); });
  r([&] { salidas::AsignarTotalesPresentador(presentacion_, *presentador); });
  asignar(*dec, kDec193, "SELLO", plat::Value(presentacion_.strSelloDigital));
  r([&] { objetos.booAsignarPropiedad(kDec193, "VERSION", plat::Value(strVersionImpreso(*presentacion_.clsGestorParametros, valdrun::kVersionFormulario)), *dec); });
  r([&] {
    int32_t cp = 0;
    objetos.booObtenerPropiedad(kPresentador, "CP", cp, *presentador);
    objetos.booAsignarPropiedad(kDec193, "CP_IMP", plat::Value(salidas::strCodigoPostal(cp)), *dec);
  });

  // The values are poured into the boxes only once all the assignments above are done, so the page
  // shows the adjusted telephone, province and totals.
  r([&] { objetos.booVolcarValores(*presentador, kPresentador, casillas, false); });
  r([&] { objetos.booVolcarValores(*dec, kDec193, casillas, false); });
  r.Anotar(booImprimir(p_Impresion, casillas, "19311", TituloCopia(p_booAdministracion)));
  // Put back after printing, so the next copy starts again from the loaded telephone.
  if (telefono_guardado)
    r([&] { objetos.booAsignarPropiedad(kPresentador, "TEL_CONTACTO", telefono_cargado, *presentador); });
  return r.booCorrecto();
}

// The withholder's data on the form: the kind of declaration, seal, version, postal code, province
// and a street number "0" shown blank.
void RutaPapel::AsignarDatosRetenedor(Resultado& r, plat::ValoresObjeto& retenedor, plat::ValoresObjeto& dec) {
  auto& objetos = *presentacion_.clsGestorObjetos;
  // Upper and lower case count alike: "c" marks DEC_COMP and clears DEC_SUST. "S" is tested last,
  // so it wins if both are set. With neither letter the two boxes keep the values they already
  // had.
  r([&] {
    std::string complementaria, sustitutiva;
    objetos.booObtenerPropiedad(kRetenedor, "COMPLEMENTARIA", complementaria, retenedor);
    objetos.booObtenerPropiedad(kRetenedor, "SUSTITUTIVA", sustitutiva, retenedor);
    if (plat::UCase(complementaria) == "C") {
      objetos.booAsignarPropiedad(kDec193, "DEC_COMP", plat::Value(std::string("X")), dec);
      objetos.booAsignarPropiedad(kDec193, "DEC_SUST", plat::Value(std::string()), dec);
    }
    if (plat::UCase(sustitutiva) == "S") {
      objetos.booAsignarPropiedad(kDec193, "DEC_COMP", plat::Value(std::string()), dec);
      objetos.booAsignarPropiedad(kDec193, "DEC_SUST", plat::Value(std::string("X")), dec);
    }
  });
  r([&] { objetos.booAsignarPropiedad(kDec193, "SELLO", plat::Value(presentacion_.strSelloDigital), dec); });
  r([&] { objetos.booAsignarPropiedad(kDec193, "VERSION", plat::Value(strVersionImpreso(*presentacion_.clsGestorParametros, valdrun::kVersionFormulario)), dec); });
  r([&] {
    int32_t cp = 0;
    objetos.booObtenerPropiedad(kRetenedor, "CP", cp, retenedor);
    objetos.booAsignarPropiedad(kDec193, "CP_IMP", plat::Value(salidas::strCodigoPostal(cp)), dec);
  });
  // The form's province is the withholder's own, whichever route loaded it.
  r([&] { salidas::AsignarProvincia(presentacion_, kRetenedor, retenedor); });
  r([&] {
    std::string numero;
    objetos.booObtenerPropiedad(kRetenedor, "NUMERO", numero, retenedor);
    // Only a lone zero is blanked: " 0 " becomes empty, while "10" and "00" stay. The change is
    // made in the withholder's own values, which are poured into the boxes later.
    if (plat::Trim(numero) == "0") objetos.booAsignarPropiedad(kRetenedor, "NUMERO", plat::Value(std::string()), retenedor);
  });
}

// The copy's own data: the contact telephone, which copy it is, the signature and whether the
// presentation holds one declaration or several.
void RutaPapel::AsignarDatosEjemplar(Resultado& r, plat::ValoresObjeto& retenedor, plat::ValoresObjeto& dec,
                                     bool p_booAdministracion, bool p_booVarias) {
  auto& objetos = *presentacion_.clsGestorObjetos;
  // Same rule as on the presenter page. This overwrites the loaded telephone, so the caller must
  // save it before calling.
  r([&] {
    std::string objeto = kRetenedor, telefono;
    const bool propio = presentacion_.booEsPersonaContacto(retenedor, objeto, telefono);
    const int32_t numero = propio && !telefono.empty() ? plat::Value(telefono).ToLong() : 0;
    objetos.booAsignarPropiedad(kRetenedor, "TEL_CONTACTO", plat::Value(numero), retenedor);
  });
  r([&] {
    objetos.booAsignarPropiedad(kDec193, "EJ_ADMON", plat::Value(std::string(p_booAdministracion ? "X" : "")), dec);
    objetos.booAsignarPropiedad(kDec193, "EJ_INTERESADO", plat::Value(std::string(p_booAdministracion ? "" : "X")), dec);
  });
  // The declaration holds its own signature, so dec is both the source and the target.
  r([&] { AsignarFirma(objetos, kDec193, "_1", dec, dec); });
  r([&] {
    // One declaration marks INDIVIDUAL, two or more mark COL_RETENEDOR; the box not chosen is
    // emptied.
    objetos.booAsignarPropiedad(kDec193, "INDIVIDUAL", plat::Value(std::string(p_booVarias ? "" : "X")), dec);
    objetos.booAsignarPropiedad(kDec193, "COL_RETENEDOR", plat::Value(std::string(p_booVarias ? "X" : "")), dec);
  });
}

// Prints one form per declaration into the document the caller has opened, and for the
// administration copy its barcode pages right after the form. It returns false at once on
// cancellation; other failures are noted and the loop goes on.
bool RutaPapel::booImprimirDeclaracion(bool p_booAdministracion, outside::clsProcesadorImpresion& p_Impresion,
                                             pirolan::_clsGestorProgreso& p_GestorProgreso, int32_t& p_lngPaso) {
  salidas::Resultado r("Imprimir Declaraci\xF3n");
  auto& objetos = *presentacion_.clsGestorObjetos;
  const bool varias = presentacion_.colDeclaraciones.size() > 1;
  for (auto& declaracion : presentacion_.colDeclaraciones) {
    // A cancelled run prints no further form; the caller drops the document.
    if (pirolan::booCanceladoAqui(p_GestorProgreso)) return false;
    // Boxes, barcode values and generator are new for each declaration, so nothing carries over
    // from the one before.
    plat::ValoresCasillas casillas;
    plat::ValoresObjeto pdf;
    outside::clsGeneradorBMP generador;  // the declaration's barcode symbols, a page at a time
    // The generator can ask for itself whether the run was cancelled, so a long barcode
    // calculation need not finish first.
    generador.Cancelacion([&] { return pirolan::booCanceladoAqui(p_GestorProgreso); });
    plat::ValoresObjeto* retenedor = nullptr;
    plat::ValoresObjeto* dec = nullptr;
    // The values are open for this declaration's form only: held again, changes kept, after it.
    clsDeclarante::Apertura abierta(*declaracion->objDeclarante);
    // The pointers lead into the values opened just above and must not be used after abierta ends
    // with this turn of the loop.
    r([&] {
      plat::ColeccionObjetos& valores = declaracion->objDeclarante->Valores();
      retenedor = &valores.Item(kRetenedor);
      dec = &valores.Item(kDec193);
    });
    std::string referencia;
    r([&] { referencia = declaracion->strReferencia(); });
    // The progress moves before the check below, so a declaration that is skipped still uses up
    // its share.
    presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, p_booAdministracion ? "401" : "402", p_lngPaso, "846", referencia);
    // The failed lookup has already marked r, so the declaration is left out and the method still
    // returns false.
    if (!retenedor || !dec) continue;
    // Without its "PDF193" object the declaration loses its barcode data: the printing is marked
    // failed and goes on.
    r([&] { r.Anotar(objetos.booCrearObjeto(kPDF193, pdf)); });

    AsignarDatosRetenedor(r, *retenedor, *dec);
    plat::Value telefono_cargado;
    const bool telefono_guardado =
        r([&] { objetos.booObtenerPropiedad(kRetenedor, "TEL_CONTACTO", telefono_cargado, *retenedor); });
    AsignarDatosEjemplar(r, *retenedor, *dec, p_booAdministracion, varias);
    // A declaration whose barcodes cannot be made still gets its form.
    if (p_booAdministracion) r.Anotar(booCalcularBMP(*declaracion, pdf, generador));
    // A cancelled calculation ends the printing here, unlike one that merely failed, whose form is
    // still printed.
    if (generador.booCancelado()) return false;

    r([&] { objetos.booVolcarValores(*retenedor, kRetenedor, casillas, false); });
    r([&] { objetos.booVolcarValores(*dec, kDec193, casillas, false); });
    if (p_booAdministracion) {
      // The barcode values and the presenter's data go only on the administration copy, and after
      // booCalcularBMP has had its chance to fill pdf.
      r([&] { objetos.booVolcarValores(pdf, kPDF193, casillas, false); });
      r([&] { objetos.booVolcarValores(presentacion_.objPresentador->colValores.Item(kPresentador), kPresentador, casillas, false); });
    }
    r.Anotar(booImprimir(p_Impresion, casillas, "19301", TituloCopia(p_booAdministracion)));
    // Put back before the next copy, which decides again from the loaded telephone.
    if (telefono_guardado)
      r([&] { objetos.booAsignarPropiedad(kRetenedor, "TEL_CONTACTO", telefono_cargado, *retenedor); });

    if (p_booAdministracion) {
      // The first image entry tells whether there are barcodes to print. If it is empty or cannot
      // be read, primera stays empty and no barcode page is printed.
      std::string primera;
      r([&] {
        const plat::Value& valor = pdf.Item(salidas::ClaveImagen(1));
        primera = valor.IsEmpty() ? "" : valor.ToText();
      });
      // The pages reuse the form's boxes, and they must be printed before the images are deleted
      // below.
      if (!primera.empty()) r.Anotar(booImprimirPaginasCodigos(p_Impresion, casillas, generador, p_GestorProgreso));
      // The images carry the declaration's data: they go also after a failed page.
      generador.BorrarImagenes();
    }
  }
  return r.booCorrecto();
}

}  // namespace salidas
