// The thirteen start-up steps of the driver, in one table of {number, label, step}: each step loads
// or sets one manager and answers whether it succeeded, with the reason when it did not.
#include <cstdio>
#include <exception>
#include <string>

#include "cls_main.h"
#include "ficheros_run.h"
#include "driver/caminos.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"

// The steps are static functions of one signature, so the table can hold plain function pointers,
// and clsMain names this struct a friend so that they reach its private managers. A loading step
// writes motivo before it tries the load; the text is read only when the step fails, so what a
// success leaves in it does no harm.
struct PasosArranque {
  using Paso = bool (*)(clsMain&, std::string& motivo);
  struct Entrada {
    int numero;
    const char* etiqueta;
    Paso paso;
  };

  // The constructor of clsMain has already made the managers, so nothing is left to do here and
  // the step cannot fail.
  static bool InicializarVariables(clsMain&, std::string&) { return true; }

  static bool CargarConfiguracion(clsMain& m, std::string& motivo) {
    const std::string ruta = m.RutaPRN("PAR_ENTRADA.TXT");
    motivo = "the parameter configuration " + ruta + " could not be loaded";
    return m.gestor_parametros_->booCargarConfiguracion(ruta);
  }

  static bool CargarParametros(clsMain& m, std::string& motivo) {
    bool correctos = false;
    motivo = "the parameter file " + m.linea_comandos_ + " could not be loaded";
    // The right-hand operand is read after the call has had its chance to set correctos. Both must
    // be true: a true return with correctos still false also stops the start-up.
    return m.gestor_parametros_->booCargarParametros(m.linea_comandos_, correctos) && correctos;
  }

  // The check on the run's files is made only once the parameters themselves pass, and both checks
  // share mensaje. The box is shown here because booInicializarAplicacion shows one only for an
  // exception.
  static bool ValidarParametros(clsMain& m, std::string& motivo) {
    std::string mensaje;
    if (m.gestor_parametros_->booValidarParametros(mensaje) &&
        booComprobarFicherosRun(*m.gestor_parametros_, m.carpeta_programa_, mensaje))
      return true;
    plat::ShowMessage(mensaje, "Fichero INI", plat::BoxIcon::Exclamation);
    motivo = mensaje;
    return false;
  }

  // The run opens the data file by this name later on; here it is only read.
  static bool ObtenerFicheroDatos(clsMain& m, std::string&) {
    (void)m.gestor_parametros_->strParametro("F_DATOS");
    return true;
  }

  // Only hands over two file names. Step 7 passes this same interface to the object manager, so
  // the names must be in place by then.
  static bool ConfigurarAlmacenamiento(clsMain& m, std::string&) {
    m.interfaz_almacenamiento_->strFicheroObjetos(m.RutaPRN("OBJ_OBJ.TXT"));
    m.interfaz_almacenamiento_->strFicheroPropiedades(m.RutaPRN("OBJ_PRO.TXT"));
    return true;
  }

  static bool CargarObjetos(clsMain& m, std::string& motivo) {
    motivo = "the object definitions could not be loaded";
    return m.gestor_objetos_->booCargarDefiniciones(*m.interfaz_almacenamiento_);
  }

  static bool CargarFormatoRegistros(clsMain& m, std::string& motivo) {
    const std::string ruta = m.RutaPRN("F_ENT.TXT");
    motivo = "the record layouts " + ruta + " could not be loaded";
    return m.procesador_ficheros_->booCargarFormatoRegistros(ruta);
  }

  // procesador_pdf_ is a second object of the class loaded in step 8, so the two sets of layouts
  // stay apart.
  static bool CargarFormatoPdf(clsMain& m, std::string& motivo) {
    const std::string ruta = m.RutaPRN("F_PDF.TXT");
    motivo = "the PDF-data layouts " + ruta + " could not be loaded";
    return m.procesador_pdf_->booCargarFormatoRegistros(ruta);
  }

  static bool CargarGestorXml(clsMain& m, std::string& motivo) {
    m.gestor_xml_->strKVRNET(plat::JoinPath(m.carpeta_programa_, "KVRNET.TXT"));
    m.gestor_xml_->lngMaxDeclaraciones(26);
    m.gestor_xml_->lngMaxTamano(5000000);
    motivo = "the XML element format could not be loaded";
    return m.gestor_xml_->booCargarFormato(m.RutaPRN("F_XML.TXT"));
  }

  // Needs the parameters of step 3. A refused reservation brings its own reason, so motivo is not
  // set before it. The preparation comes before the deletion: if it throws, the error file of an
  // earlier run is still in place.
  static bool CargarGestorErrores(clsMain& m, std::string& motivo) {
    // Before the error file of an earlier run is deleted: that run may still be at work.
    if (!m.booReservarCarpetaPrograma(motivo)) return false;
    const std::string errores = m.gestor_parametros_->strParametro("F_ERRORES");
    m.gestor_errores_->strFicheroErrores(errores);
    // The error file's folder must take it before the run writes anything: its temporary file
    // is made there now and becomes the error file at the end.
    m.gestor_errores_->PrepararFicheroErrores();
    // Only a regular file of that name is deleted; anything else is left alone.
    if (plat::IsRegularFile(errores)) plat::DeleteRegularFile(errores);
    const std::string ruta = m.RutaPRN("F_LOG.TXT");
    motivo = "the error-file layout " + ruta + " could not be loaded";
    return m.gestor_errores_->booCargarFormatoErrores(ruta);
  }

  static bool CargarImpresos(clsMain& m, std::string& motivo) {
    motivo = "the form definitions could not be loaded";
    if (!m.procesador_impresion_->booCargarImpresos(m.RutaPRN("DEF_IMP.TXT"))) return false;
    // The IMPRESORA parameter is resolved together with the path of the parameter file, not taken
    // as written.
    m.procesador_impresion_->strImpresora(RutaImpresora(m.gestor_parametros_->strParametro("IMPRESORA"),
                                                        m.gestor_parametros_->strFicheroParametros()));
    m.procesador_impresion_->strDirectorioImagenes(plat::JoinPath(m.carpeta_programa_, "_WMF"));
    m.procesador_impresion_->booIniciarDocumento();
    return true;
  }

  // Two loads share this step, so motivo is rewritten between them and names the one that failed.
  static bool CargarMensajes(clsMain& m, std::string& motivo) {
    m.gestor_mensajes_->strFicheroMensajes(m.RutaPRN("MENSAJES.TXT"));
    motivo = "the messages could not be loaded";
    if (!m.gestor_mensajes_->booCargarMensajes()) return false;
    // The layout of the list is set before the list is loaded: two fields parted by '|', the key
    // at position 1 and the description at position 2, counted from 1.
    m.provincias_->intNumeroCampos = 2;
    m.provincias_->intPosicionClave = 1;
    m.provincias_->intPosicionDescripcion = 2;
    m.provincias_->strSeparador = "|";
    const std::string ruta = m.RutaPRN("PROVINCIAS.TXT");
    motivo = "the provinces list " + ruta + " could not be loaded";
    return m.provincias_->booCargar_FicDescripciones(ruta);
  }

  // Row order is run order, and later steps lean on earlier ones: 5, 11 and 12 read parameters
  // loaded in step 3. The numero field is only printed, so moving a row changes the order whatever
  // its number says. Accented letters are single bytes written as hex escapes. Such an escape
  // swallows the hex digits that follow it: \xF3n works because 'n' is not one, but a letter from
  // a to f there would need the literal split in two.
  static constexpr Entrada kPasos[] = {
      {1, "Inicializando variables ...", InicializarVariables},
      {2, "Cargando fichero de configuraci\xF3n ...", CargarConfiguracion},
      {3, "Cargando fichero de par\xE1metros ...", CargarParametros},
      {4, "Validando Fichero de par\xE1metros ...", ValidarParametros},
      {5, "Obteniendo nombre del fichero de datos ...", ObtenerFicheroDatos},
      {6, "Configurando el interfaz de almacenamiento ...", ConfigurarAlmacenamiento},
      {7, "Cargando el gestor de Objetos ...", CargarObjetos},
      {8, "Cargando el gestor de Ficheros ...", CargarFormatoRegistros},
      {9, "Cargando el procesador del PDF ...", CargarFormatoPdf},
      {10, "Cargando el gestor XML ...", CargarGestorXml},
      {11, "Cargando el gestor de Errores ...", CargarGestorErrores},
      {12, "Cargando definici\xF3n de impresos ...", CargarImpresos},
      {13, "Cargando gestor de mensajes ...", CargarMensajes},
  };
};

namespace {

// The line on standard error that tells why start-up stopped.
void InformarFallo(const PasosArranque::Entrada& paso, const std::string& motivo) {
  std::fprintf(stderr, "valdrun: start-up failed at step %d (%s): %s\n", paso.numero,
               plat::ToUtf8(paso.etiqueta).c_str(), plat::ToUtf8(motivo).c_str());
}

}  // namespace

// Stops at the first step that fails. booRealizarDeclaraciones then returns with fin_ at
// SinIniciar, which EstadoSalida turns into exit status 2. For example, if step 8 returns false,
// steps 9 to 13 are not run, so the program folder is not reserved and an earlier error file is
// not deleted.
bool clsMain::booInicializarAplicacion() {
  for (const PasosArranque::Entrada& paso : PasosArranque::kPasos) {
    std::string motivo;
    // Starts false so that a step that throws, and so never assigns it, counts as failed.
    bool correcto = false;
    plat::TrapWith([&] { correcto = paso.paso(*this, motivo); },
                   [&](const std::exception& e) {
                     // Replaces any reason the step had set before it threw, so the line on
                     // standard error tells the actual cause.
                     motivo = e.what();
                     plat::ShowMessage(std::string(paso.etiqueta) + "\r\n" + e.what(), "Inicializando Aplicaci\xF3n",
                                       plat::BoxIcon::Information);
                   });
    if (!correcto) {
      InformarFallo(paso, motivo);
      return false;
    }
  }
  return true;
}
