// The content of the Internet submission file: a presenter block for a collective filing, then one
// block per declaration, each with the Internet values of its holder derived into the route's one
// "INTERNET" object and the block's record lines.
#include <cstdint>
#include <memory>
#include <string>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "ruta_internet.h"
#include "driver/presentador.h"
#include "outside/gestor_objetos.h"
#include "outside/procesador_ficheros.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/temp_spool.h"
#include "platform/text.h"
#include "platform/user_port.h"
#include "platform/value.h"
#include "comun_salidas.h"
#include "valores_titular.h"
#include "progress/gestor_progreso.h"
#include "xmlgen/gestor_xml.h"

namespace {

// These names serve both as keys into the collections of values and as the object name passed when
// a property is read or written.
constexpr const char* kPresentador = "PRESENTADOR";
constexpr const char* kRetenedor = "RETENEDOR";
constexpr const char* kDec193 = "DEC_193";
constexpr const char* kInternet = "INTERNET";

// Turns a refused assignment into a raised failure carrying the processor's error text, so the
// trap around the calling step marks the result.
void AsignarCampo(outside::clsProcesadorFicheros& procesador, std::string& linea, const std::string& valor,
                  const char* campo) {
  std::string error;
  if (!procesador.booAsignarCampo(linea, valor, campo, "", 0, error)) plat::Raise(plat::kErrApplication, error);
}

}  // namespace

namespace salidas {

// The presenter block of a collective filing: the presenter's Internet values and its one record
// line, stamped with the file's origin, the seal and the medium.
void RutaInternet::AnadirBloquePresentador(Resultado& r) {
  auto& objetos = *presentacion_.clsGestorObjetos;
  bool presentador = true;
  // Fills the shared INTERNET object for the presenter; it must run before that object is dumped
  // into the boxes below.
  r.Anotar(booAsignarDatosInternet(presentador, presentacion_.objPresentador->colValores));
  // The result also carries earlier failures, so a failed identification step keeps this block out
  // too.
  if (r.booCorrecto()) {
    plat::ValoresCasillas casillas;
    plat::ColeccionTextos lineas;
    std::string linea, origen;
    r([&] {
      const plat::ValoresObjeto& internet = colInternet.Item(kInternet);
      objetos.booVolcarValores(presentacion_.objPresentador->colValores.Item(kPresentador), kPresentador, casillas, true);
      objetos.booVolcarValores(internet, kInternet, casillas, false);
      objetos.booVolcarValores(internet, kInternet, casillas, true);
    });
    // A copy is stamped; the presenter's stored record line stays as it was.
    r([&] { linea = presentacion_.objPresentador->colRegistros.Item(1); });
    r([&] { objetos.booObtenerPropiedad("OTROS", "ORIGEN_FICHERO", origen, presentacion_.colOtros.Item("OTROS")); });
    r([&] { AsignarCampo(*presentacion_.clsProcesadorFicheros, linea, origen, "ORIGEN_FIC"); });
    r([&] { AsignarCampo(*presentacion_.clsProcesadorFicheros, linea, presentacion_.strSelloDigital, "SELLO"); });
    r([&] { AsignarCampo(*presentacion_.clsProcesadorFicheros, linea, "I", "SOPORTE"); });
    // A block with a wrong line is never handed over.
    if (r.booCorrecto()) {
      lineas.Add(linea);
      r([&] { presentacion_.clsGestorXML->AddDeclaracion(casillas, lineas, false); });
    }
  }
}

// Fills the identification, then adds the presenter block if there is one, then the declarations
// in their order. A failure sticks: later declarations are still derived and still move the bar,
// but their blocks are not handed over. A cancel answers False at once.
bool RutaInternet::booDatosInternet(pirolan::_clsGestorProgreso& p_GestorProgreso) {
  salidas::Resultado r("Datos Internet");
  auto& objetos = *presentacion_.clsGestorObjetos;
  const int64_t n = static_cast<int64_t>(presentacion_.colDeclaraciones.size());
  // The bar starts empty and each declaration moves it one step, so it fills as the last one is added.
  int32_t paso = salidas::lngPaso(n);
  int32_t cero = 0;
  r([&] { p_GestorProgreso.curProgreso(plat::Currency()); });
  presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "100", cero, "", "");

  // These values are common to the whole file and stay in the INTERNET object while each holder's
  // values are rewritten around them, so they must be set before the first block.
  r.Anotar(booAsignarIdentificacionInternet());

  // A single declaration gets no presenter block; the presenter's values still reach its boxes
  // through the dump in the loop.
  if (n > 1) AnadirBloquePresentador(r);

  for (auto& declaracion : presentacion_.colDeclaraciones) {
    // A cancelled run hands over no further block.
    if (pirolan::booCanceladoAqui(p_GestorProgreso)) return false;
    bool presentador = false;
    // Overwrites the previous holder's values in the one INTERNET object, so each block must dump
    // it before the next turn of the loop.
    r.Anotar(booAsignarDatosInternet(presentador, declaracion->objDeclarante->Valores()));
    if (r.booCorrecto()) {
      plat::ValoresCasillas casillas;
      r([&] {
        const plat::ColeccionObjetos& valores = declaracion->objDeclarante->Valores();
        objetos.booVolcarValores(presentacion_.objPresentador->colValores.Item(kPresentador), kPresentador, casillas, false);
        objetos.booVolcarValores(valores.Item(kRetenedor), kRetenedor, casillas, false);
        objetos.booVolcarValores(valores.Item(kDec193), kDec193, casillas, false);
        objetos.booVolcarValores(colInternet.Item(kInternet), kInternet, casillas, false);
      });
      // The block's lines go to the generator as they are read from the declaration's file, never
      // all held at once. A block whose lines could not all be read is not handed over (the
      // generator drops what it had of it): the file would lack records. A cancel is honoured
      // between two lines.
      struct Cancelado {};
      if (r.booCorrecto()) {
        try {
          r([&] {
            // Raised inside the step's trap, so a missing file marks the result as failed.
            if (!presentacion_.ficheroLineasDisco)
              plat::Raise(plat::kErrFileNotFound, "The temporary file of the declarations' lines could not be created");
            // The reader covers only this declaration's range. It lives as long as this step, and
            // the source below holds it by reference, so the lines must be pulled before
            // AddDeclaracion returns.
            const std::unique_ptr<plat::LineReader> lector = presentacion_.ficheroLineasDisco->Lines(declaracion->rangoDisco);
            // Declared outside the source so that the count runs on from one pulled line to the
            // next.
            int64_t leidas = 0;
            presentacion_.clsGestorXML->AddDeclaracion(casillas, quimbal::_clsGestor_XML::FuenteLineas([&](std::string& linea) {
                                           // Each call delivers one line: blank lines are passed
                                           // over within the loop, a filled line returns true, and
                                           // the end of the range returns false.
                                           while (lector->Next(linea)) {
                                             if (plat::IsBlank(linea)) continue;
                                             if (pirolan::booCanceladoEnBucle(p_GestorProgreso, ++leidas)) throw Cancelado{};
                                             std::string error;
                                             // Only records of type 1 are stamped with the medium;
                                             // the others go on unchanged. A refused stamp raises
                                             // through the generator's call and so stops the whole
                                             // block.
                                             if (presentacion_.clsProcesadorFicheros->strObtenerCampo(linea, "TIPO_REG", "", 0, error) == "1")
                                               AsignarCampo(*presentacion_.clsProcesadorFicheros, linea, "I", "SOPORTE");
                                             plat::Port().Reached(plat::RunPoint::RecordCopied);
                                             return true;
                                           }
                                           return false;
                                         }),
                                         false);
          });
        } catch (const Cancelado&) {
          // Leaves the whole run, not just this block, and without a progress step for the
          // declaration.
          return false;
        }
      }
    }
    // The step is taken even when the block was withheld. Three declarations give steps of 33, as
    // 100 / 3 is rounded.
    presentacion_.ActualizarVentanaProgreso(p_GestorProgreso, "101", paso, "", "");
  }
  return r.booCorrecto();
}

// Year, NIF and name come from the presenter in a collective filing and from the only
// declaration's holder otherwise; both cases end in the same XML_ properties.
bool RutaInternet::booAsignarIdentificacionInternet() {
  salidas::Resultado r("");
  auto& objetos = *presentacion_.clsGestorObjetos;
  const bool colectiva = presentacion_.colDeclaraciones.size() > 1;
  int32_t ejercicio = 0;
  std::string nif, nombre;
  plat::ValoresObjeto* internet = nullptr;
  // A failed lookup leaves the pointer null, and with no object to write to there is nothing more
  // to do.
  r([&] { internet = &colInternet.Item(kInternet); });
  if (!internet) return false;
  // Each assignment has its own trap, so one that raises does not keep the following ones from
  // being made.
  auto asignar = [&](const char* propiedad, plat::Value valor) {
    r([&] { objetos.booAsignarPropiedad(kInternet, propiedad, valor, *internet); });
  };
  if (colectiva) {
    r([&] {
      const plat::ValoresObjeto& presentador = presentacion_.objPresentador->colValores.Item(kPresentador);
      objetos.booObtenerPropiedad(kPresentador, "EJERCICIO_0", ejercicio, presentador);
      objetos.booObtenerPropiedad(kPresentador, "NIF_PRE_0", nif, presentador);
      objetos.booObtenerPropiedad(kPresentador, "NOMBRE_PRE", nombre, presentador);
    });
    asignar("XML_IDENTIFICADOR", plat::Value(std::string("AURKEZLEA / PRESENTADOR")));
    asignar("DESCTIPODECL_INTER", plat::Value(std::string("Taldekakoa / Colectiva")));
  } else {
    r([&] {
      // Calling front() on an empty collection is undefined, so the empty case raises first; the
      // trap marks the failure and the assignments below go on with year 0 and empty texts.
      if (presentacion_.colDeclaraciones.empty()) plat::Raise(plat::kErrSubscript, "Subscript out of range");
      const plat::ValoresObjeto& retenedor = presentacion_.colDeclaraciones.front()->objDeclarante->Valores().Item(kRetenedor);
      objetos.booObtenerPropiedad(kRetenedor, "EJERCICIO_1", ejercicio, retenedor);
      objetos.booObtenerPropiedad(kRetenedor, "NIF_RET_1", nif, retenedor);
      objetos.booObtenerPropiedad(kRetenedor, "NOMBRE_RET_1", nombre, retenedor);
    });
    asignar("XML_IDENTIFICADOR", plat::Value(std::string("ATXIKITZAILEA / RETENEDOR")));
    asignar("DESCTIPODECL_INTER", plat::Value(std::string("Banakoa / Individual")));
  }
  asignar("XML_EJERCICIO", plat::Value(ejercicio));
  asignar("XML_NIF", plat::Value(nif));
  asignar("XML_NOMBRE", plat::Value(nombre));
  return r.booCorrecto();
}

// Derives the Internet values of one holder, the presenter or a declaration's withholder, into the
// INTERNET object. Since that object is reused from block to block, both branches write the same
// marks and totals, even when empty or zero, so that nothing of the previous holder remains.
bool RutaInternet::booAsignarDatosInternet(bool& p_booPresentador, plat::ColeccionObjetos& p_colValores) {
  salidas::Resultado r("");
  auto& objetos = *presentacion_.clsGestorObjetos;
  const char* objeto = p_booPresentador ? kPresentador : kRetenedor;
  const bool colectiva = presentacion_.colDeclaraciones.size() > 1;
  plat::ValoresObjeto* titular = nullptr;
  plat::ValoresObjeto* internet = nullptr;
  r([&] { titular = &p_colValores.Item(objeto); });
  r([&] { internet = &colInternet.Item(kInternet); });
  // Both lookups are tried before giving up, and either one missing ends the derivation.
  if (!titular || !internet) return false;
  // A read that raises marks the result and gives an empty text, so the caller can go on.
  auto leer = [&](const char* propiedad) {
    std::string texto;
    r([&] { objetos.booObtenerPropiedad(objeto, propiedad, texto, *titular); });
    return texto;
  };
  auto asignar = [&](const char* propiedad, plat::Value valor) {
    r([&] { objetos.booAsignarPropiedad(kInternet, propiedad, valor, *internet); });
  };

  r([&] { salidas::AsignarDomicilioInternet(presentacion_, objeto, *titular, *internet); });
  r([&] { salidas::AsignarProvincia(presentacion_, objeto, *titular); });

  if (p_booPresentador) {
    // Exactly one of the three marks gets the "X": this one for an individual filing, the next for
    // the presenter block, the last for a declaration within a collective filing.
    asignar("XML_PRESIND", plat::Value(std::string()));
    asignar("XML_PRESPRESENT", plat::Value(std::string("X")));
    asignar("XML_PRESRET", plat::Value(std::string()));
    // The answer is not noted in the result: a telephone that cannot be worked out does not hold
    // back the block.
    booCalcularTelefono(p_colValores, p_booPresentador);
    // The presenter block carries the presentation's totals, as the presenter's summary does.
    r([&] { salidas::AsignarTotalesPresentador(presentacion_, *titular); });
    r([&] {
      asignar("XML_TOTAL_DEC", plat::Value(plat::CheckedNarrow<int32_t>(static_cast<int64_t>(presentacion_.colDeclaraciones.size()))));
      int32_t perceptores = 0;
      // Read only after the totals step above has run on this same holder.
      objetos.booObtenerPropiedad(kPresentador, "TOT_PERCEPTORES", perceptores, *titular);
      asignar("XML_TOTAL_PERC", plat::Value(perceptores));
    });
  } else {
    asignar("XML_PRESPRESENT", plat::Value(std::string()));
    // With one declaration the "X" goes here; with three, it goes to XML_PRESRET in each of their
    // blocks.
    asignar("XML_PRESIND", plat::Value(std::string(colectiva ? "" : "X")));
    asignar("XML_PRESRET", plat::Value(std::string(colectiva ? "X" : "")));
    r([&] {
      const plat::ValoresObjeto& presentador = presentacion_.objPresentador->colValores.Item(kPresentador);
      std::string nif, nombre;
      objetos.booObtenerPropiedad(kPresentador, "NIF_PRE_0", nif, presentador);
      objetos.booObtenerPropiedad(kPresentador, "NOMBRE_PRE", nombre, presentador);
      // Reads and writes share one trap, so a read that raises skips both assignments.
      objetos.booAsignarPropiedad(kInternet, "XML_NIFP", plat::Value(nif), *internet);
      objetos.booAsignarPropiedad(kInternet, "XML_NOMP", plat::Value(nombre), *internet);
    });
    booCalcularTelefono(p_colValores, p_booPresentador);
    const std::string complementaria = leer("COMPLEMENTARIA");
    const std::string sustitutiva = leer("SUSTITUTIVA");
    // A mark that does not apply is one blank, not an empty text.
    std::string marca_complementaria = " ", marca_sustitutiva = " ";
    // A mark needs its own letter and the other property blank: "c" with "" marks the
    // complementary one, while "C" with "S" marks neither.
    if (plat::UCase(complementaria) == "C" && plat::Trim(sustitutiva).empty())
      marca_complementaria = "X";
    else if (plat::Trim(complementaria).empty() && plat::UCase(sustitutiva) == "S")
      marca_sustitutiva = "X";
    asignar("XML_COMPLEMENTARIA_DECL", plat::Value(marca_complementaria));
    asignar("XML_SUSTITUTIVA", plat::Value(marca_sustitutiva));
    // Zeros replace the totals that the presenter block left in the shared object.
    asignar("XML_TOTAL_DEC", plat::Value(int32_t{0}));
    asignar("XML_TOTAL_PERC", plat::Value(int32_t{0}));
  }
  return r.booCorrecto();
}

// Sets the holder's telephone and the presenter's in two independent steps. Failures are caught
// quietly and show only in the answer, not in the caller's result.
bool RutaInternet::booCalcularTelefono(plat::ColeccionObjetos& p_colValores, bool& p_booPresentador) {
  bool correcto = true;
  auto paso = [&](auto&& cuerpo) {
    if (!plat::Quietly(cuerpo)) correcto = false;
  };
  auto& objetos = *presentacion_.clsGestorObjetos;
  plat::ValoresObjeto* internet = nullptr;
  paso([&] { internet = &colInternet.Item(kInternet); });
  if (!internet) return false;
  paso([&] {
    std::string objeto = p_booPresentador ? kPresentador : kRetenedor, telefono;
    const bool propio = presentacion_.booEsPersonaContacto(p_colValores.Item(objeto), objeto, telefono);
    // The number is kept only when the contact check answers true; otherwise an empty text
    // replaces the one from the previous block.
    objetos.booAsignarPropiedad(kInternet, "XML_TELEFONO", plat::Value(propio ? telefono : std::string()), *internet);
  });
  paso([&] {
    std::string telefono;
    // In the presenter's own block this second telephone stays empty, since the step above has
    // already dealt with the presenter's number.
    if (!p_booPresentador) {
      std::string objeto = kPresentador;
      // Clearing drops whatever the check may have put in the text before answering false.
      if (!presentacion_.booEsPersonaContacto(presentacion_.objPresentador->colValores.Item(kPresentador), objeto, telefono)) telefono.clear();
    }
    objetos.booAsignarPropiedad(kInternet, "XML_TELEFONOP", plat::Value(telefono), *internet);
  });
  return correcto;
}

}  // namespace salidas
