// The output routes on small presentations built in memory with the shipped definition files: the
// diskette file and its hand-off, the printed forms in order with their values, the labels and
// barcode pages, and the blocks, file and sheet of the Internet route.
#include <dlfcn.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "driver/lst_descrip.h"
#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "driver/principal.h"
#include "driver/valores_objeto.h"
#include "outmedia/ficheros_salida.h"
#include "outside/gestor_errores.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/interfaz_almacenamiento.h"
#include "outside/procesador_ficheros.h"
#include "outside/procesador_impresion.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/temp_spool.h"
#include "platform/scripted_port.h"
#include "platform/text.h"
#include "presentation/salidas.h"
#include "progress/gestor_progreso.h"
#include "tests/support/carpeta_temporal.h"
#include "ruta_internet.h"
#include "xmlgen/gestor_xml.h"

namespace {

namespace fs = std::filesystem;

// Drops the font caches of the form renderer at the end of the run, so the leak checker sees only
// our own memory.
class LiberarCachesFuentes : public ::testing::Environment {
 public:
  // The entry points are looked up by name at run time, so a program where one of them is not
  // loaded skips that step. The cairo data goes first because it can still hold fontconfig
  // objects, which FcFini expects to be released.
  void TearDown() override {
    for (const char* nombre : {"cairo_debug_reset_static_data", "FcFini"})
      if (void* fin = dlsym(RTLD_DEFAULT, nombre)) reinterpret_cast<void (*)()>(fin)();
  }
};
// The initialiser runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of it, hence no delete here.
const auto* const kLiberarCachesFuentes = ::testing::AddGlobalTestEnvironment(new LiberarCachesFuentes);

// Path of a shipped definition file in "_PRN". The root comes from VALDRUN_SOURCE_DIR; when that
// is unset or empty, it is the folder two levels above this source file, that is, the parent of
// "presentation".
std::string Prn(const char* nombre) {
  const char* raiz = std::getenv("VALDRUN_SOURCE_DIR");
  const std::string base = raiz && *raiz ? raiz : plat::ParentFolder(plat::ParentFolder(__FILE__));
  return plat::JoinPath(plat::JoinPath(base, "_PRN"), nombre);
}

// Progress window without a window: it keeps the last bar value and the texts of the process under
// way, drops the other settings, and lets a test decide when the run is cancelled.
class ProgresoFalso : public pirolan::_clsGestorProgreso {
 public:
  void strIdioma(const std::string&) override {}
  void Mostrar() override {}
  void strProcesoEnCurso(const std::string& p) override { superiores.push_back(p); }
  void strIconoAplicacion(const std::string&) override {}
  void curProgreso(const plat::Currency& c) override { progreso = c; }
  plat::Currency curProgreso() override { return progreso; }
  void strTituloProceso(const std::string&) override {}
  void strProcesoGeneral(const std::string&) override {}
  void strMensajeCancelacion(const std::string&) override {}
  // The flag is looked at first and the function is asked again at each poll, so a test can tie
  // the cancel to a count that grows while the route runs.
  bool booCancelado() override { return cancelado || (cancelar && cancelar()); }

  plat::Currency progreso;
  std::vector<std::string> superiores;
  bool cancelado = false;
  std::function<bool()> cancelar;  // a cancel that comes once the run has reached some point
};

// The writer as the diskette route sees it: it keeps what it was given and what the file held.
struct EstadoEscritor {
  // Rises with each writer built, so 0 shows that a route failed before the hand-off. It keeps
  // adding up over the presentations of one test.
  int creados = 0;
  std::string fichero, salida, idioma, unidad;
  std::vector<std::string> lineas;
  // Borrowed pointers, kept only to compare them with the fixture's own managers.
  pirolan::_clsGestorProgreso* progreso = nullptr;
  outside::clsGestorMensajes* mensajes = nullptr;
  // Number of diskettes that booMostrar reports back; the paper route later prints one label for
  // each.
  int16_t discos = 1;
  // Two different endings: aceptar false is a dialog the user cancelled, which the route reports
  // as success with its cancel flag set; resultado false is a writer that failed, which fails the
  // route.
  bool aceptar = true, resultado = true;
};

// The factory gives the writer away as a unique_ptr, so what it learns is stored in an
// EstadoEscritor outside it and can be read after the writer is gone. That state must outlive the
// writer.
class EscritorFalso : public delvasto::_clsFicherosSalida {
 public:
  explicit EscritorFalso(EstadoEscritor& e) : e_(e) { ++e_.creados; }
  outside::clsGestorMensajes* m_GestorMensajes() const override { return e_.mensajes; }
  void m_GestorMensajes(outside::clsGestorMensajes* p) override { e_.mensajes = p; }
  pirolan::_clsGestorProgreso* m_GestorProgreso() const override { return e_.progreso; }
  void m_GestorProgreso(pirolan::_clsGestorProgreso* p) override { e_.progreso = p; }
  std::string strFicheroDisco() const override { return e_.fichero; }
  void strFicheroDisco(const std::string& v) override { e_.fichero = v; }
  std::string strFicheroSalida() const override { return e_.salida; }
  void strFicheroSalida(const std::string& v) override { e_.salida = v; }
  int16_t intFicheroDisco() const override { return 0; }
  void intFicheroDisco(int16_t) override {}
  std::string strIdioma() const override { return e_.idioma; }
  void strIdioma(const std::string& v) override { e_.idioma = v; }
  bool BooAceptar() const override { return e_.aceptar; }
  void BooAceptar(bool v) override { e_.aceptar = v; }
  // Reads the diskette file during the call, because the file is removed when the presentation
  // ends. It needs strFicheroDisco to have been set before, and returns the diskette count through
  // the reference.
  bool booMostrar(int16_t& discos, const std::string& unidad) override {
    e_.unidad = unidad;
    e_.lineas = plat::ReadLines(e_.fichero);
    discos = e_.discos;
    return e_.resultado;
  }

 private:
  EstadoEscritor& e_;
};

// The generator as the Internet route sees it: the blocks it was handed and the file it was asked
// for; a successful generation writes a file of the given size and date.
class GestorXMLFalso : public quimbal::_clsGestor_XML {
 public:
  // One delivered block: a copy of its boxes in their order, and the record lines drawn from its
  // source.
  struct Bloque {
    plat::ValoresCasillas datos;
    std::vector<std::string> lineas;
  };
  bool booDesarrollo() const override { return false; }
  void booDesarrollo(bool) override {}
  // The limits are fixed answers and their setters drop what they get. Nothing here enforces them:
  // AddDeclaracion takes as many blocks as it is handed.
  int32_t lngMaxDeclaraciones() const override { return 26; }
  void lngMaxDeclaraciones(int32_t) override {}
  int32_t lngMaxTamano() const override { return 5000000; }
  void lngMaxTamano(int32_t) override {}
  std::string strNomRegistroP() const override { return "RP"; }
  void strNomRegistroP(const std::string&) override {}
  // A test sets this code in advance; with generar false it plays the reason of a refused file,
  // which the route turns into a message number.
  std::string strCodigoError() const override { return codigo; }
  void strCodigoError(const std::string& v) override { codigo = v; }
  std::string strKVRNET() const override { return ""; }
  void strKVRNET(const std::string&) override {}
  bool booCargarFormato(const std::string&) override { return true; }
  using quimbal::_clsGestor_XML::AddDeclaracion;
  // As the generator does, a block whose source raises is not appended.
  void AddDeclaracion(const plat::ValoresCasillas& datos, const FuenteLineas& lineas, bool presentador) override {
    // The flag is expected false for the presenter's own block as well as for the declarations'
    // blocks.
    EXPECT_FALSE(presentador);
    Bloque b;
    for (const auto& e : datos) b.datos.Add(e.item, e.key.value_or(""));
    // The source is drained here, inside the call, until it answers false. The block stays local
    // until then, so a source that raises halfway leaves the list as it was.
    for (std::string linea; lineas(linea);) b.lineas.push_back(linea);
    bloques.push_back(std::move(b));
  }
  // Counts the request before deciding, so generaciones at 0 means the route never asked for a
  // file, while a refused file still counts as 1.
  bool booGenerarFichero(const std::string& fichero, const plat::ValoresCasillas& datos, bool presentador) override {
    EXPECT_FALSE(presentador);
    ++generaciones;
    ruta = fichero;
    // Stored by box key, so a repeated key keeps its last value.
    for (const auto& e : datos) generales[e.key.value_or("")] = e.item;
    if (!generar) return false;
    plat::WriteWholeFile(fichero, std::string(static_cast<size_t>(tamano), 'x'));
    std::tm t{};
    // 5 March 2004 at noon, local time: years count from 1900 and months from 0, so 2 is March. A
    // tm_isdst of -1 lets mktime work out daylight saving. The sheet must then show "05/03/2004".
    t.tm_year = 2004 - 1900, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 12, t.tm_isdst = -1;
    // Access and modification times, in that order. They are set after the write, which would
    // otherwise leave the current time on the file.
    const timeval tiempos[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    ::utimes(fichero.c_str(), tiempos);
    return true;
  }

  std::vector<Bloque> bloques;
  std::map<std::string, plat::Value> generales;
  std::string codigo, ruta;
  int generaciones = 0;
  bool generar = true;
  // Size in bytes of the generated file, which the Internet sheet prints with thousands points.
  int64_t tamano = 100;
};

// One form as the observer saw it, failed ones included. The boxes are copied so that they can be
// checked once the route has finished and its values have changed.
struct Impreso {
  std::string impreso, titulo;
  plat::ValoresCasillas casillas;
  bool correcto = false;
};

// Each test gets a temporary program folder, managers loaded from the shipped definitions, and a
// presentation wired to them and to the fakes. The tests then fill in presenter and declarations,
// run a route and look at what the fakes and the observer collected.
class OutputRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done first, so that files the routes leave in the program folder, such as "KVRPDF.txt", land
    // in the temporary one.
    plat::SetProgramFolderForTests(carpeta_);
    // The folder must exist before printing, since documents are written into it, and FicherosPDF
    // cannot list a missing folder.
    fs::create_directories(Ruta("impresos"));

    outside::clsInterfazAlmacenamiento almacen;
    almacen.strFicheroObjetos(Prn("OBJ_OBJ.TXT"));
    almacen.strFicheroPropiedades(Prn("OBJ_PRO.TXT"));
    // A failed ASSERT only leaves this SetUp; a derived fixture has to check HasFatalFailure
    // itself before going on.
    ASSERT_TRUE(objetos_.booCargarDefiniciones(almacen));
    mensajes_.strFicheroMensajes(Prn("MENSAJES.TXT"));
    ASSERT_TRUE(mensajes_.booCargarMensajes());
    ASSERT_TRUE(ficheros_.booCargarFormatoRegistros(Prn("F_ENT.TXT")));
    ASSERT_TRUE(errores_.booCargarFormatoErrores(Prn("F_LOG.TXT")));
    // Layout of the province file, set before loading it: two fields split by "|", the code first
    // and the name second.
    provincias_.intNumeroCampos = 2;
    provincias_.intPosicionClave = 1;
    provincias_.intPosicionDescripcion = 2;
    provincias_.strSeparador = "|";
    ASSERT_TRUE(provincias_.booCargar_FicDescripciones(Prn("PROVINCIAS.TXT")));
    ASSERT_TRUE(impresion_.booCargarImpresos(Prn("DEF_IMP.TXT")));
    // The printer is a folder path with its closing slash, so each finished document becomes a PDF
    // in "impresos".
    impresion_.strImpresora(Ruta("impresos") + "/");
    Parametros({});
    NuevaPresentacion();
  }

  // The presentation of a test, with the managers of the fixture, the fake writer and an observer
  // of the forms; its presenter values empty and its "OTROS" values set.
  void NuevaPresentacion() {
    // Ends the old presentation before the new one is built, so its temporary files are gone
    // first. The tests that loop call Terminar themselves and then come here, so Terminar must
    // bear a second call.
    if (p_) p_->Terminar();
    p_ = std::make_unique<clsPresentacion>();
    // Plain pointers to members of the fixture: the presentation does not outlive them, and
    // changes made to a manager later are seen through them.
    p_->clsProcesadorFicheros = &ficheros_;
    p_->clsGestorParametros = &parametros_;
    p_->clsGestorObjetos = &objetos_;
    p_->clsGestorMensajes = &mensajes_;
    p_->clsGestorErrores = &errores_;
    p_->clsProvincias = &provincias_;
    p_->clsGestorXML = &xml_;
    p_->clsGestorProgreso = &progreso_;
    p_->strSelloDigital = "SELLO00000042";
    // Without this the diskette and Internet calls of the presentation answer false, as one of the
    // tests below checks.
    p_->Salidas(salidas::CrearSalidas(*p_));
    // Each call builds a new writer over the same escritor_, so what one presentation left there
    // is still present for the next one in the same test.
    p_->CrearEscritorSalida = [this] { return std::make_unique<EscritorFalso>(escritor_); };
    // Called for each form with its outcome, also when the form failed, which is why Secuencia can
    // list forms that made no document.
    p_->ObservadorImpresion = [this](const plat::ValoresCasillas& c, const std::string& impreso,
                                     const std::string& titulo, bool correcto) {
      Impreso i{impreso, titulo, {}, correcto};
      for (const auto& e : c) i.casillas.Add(e.item, e.key.value_or(""));
      impresos_.push_back(std::move(i));
    };
    // The object has to be in the collection before Presentador() or a route looks it up by name.
    ASSERT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "PRESENTADOR", p_->objPresentador->colValores));
    ASSERT_TRUE(p_->booAsignarValoresPorDefecto());
  }

  // The presentation goes while the temporary program folder is still in force; only then is the
  // override cleared.
  void TearDown() override {
    p_.reset();
    plat::SetProgramFolderForTests("");
  }

  std::string Ruta(const std::string& nombre) const { return plat::JoinPath(carpeta_, nombre); }

  // Loads a parameter file with these values over the defaults of the route tests.
  void Parametros(std::map<std::string, std::string> valores) {
    // Values for the route tests: one administration copy, no interested-party copy and no drive.
    // The caller's entries replace those with the same key or add new ones, such as F_INTERNET.
    std::map<std::string, std::string> todos = {{"F_DATOS", "datos.193"}, {"F_ERRORES", "errores.txt"},
                                                {"IDIOMA", "C"},          {"COP_ADM", "1"},
                                                {"COP_INT", "0"},         {"UNIDAD", ""}};
    for (auto& [k, v] : valores) todos[k] = v;
    std::string texto = "[PARAMETROS]\r\n";
    for (auto& [k, v] : todos) texto += k + "=" + v + "\r\n";
    plat::WriteWholeFile(Ruta("parametros.ini"), texto);
    // A fresh manager assigned in place: nothing of an earlier load remains, and the address the
    // presentation holds stays valid, so a test may change parameters between two runs.
    parametros_ = outside::clsGestorParametros();
    ASSERT_TRUE(parametros_.booCargarConfiguracion(Prn("PAR_ENTRADA.TXT")));
    bool correctos = false;
    ASSERT_TRUE(parametros_.booCargarParametros(Ruta("parametros.ini"), correctos));
    // Copy counts such as "" or "dos" also pass this check; it is the paper route that refuses
    // them later.
    ASSERT_TRUE(correctos);
  }

  // Sets the properties in key order and stops at the first one refused. The ASSERT leaves only
  // this helper, so the test itself carries on with the failure recorded.
  void Asignar(plat::ValoresObjeto& valores, const std::string& objeto,
               const std::map<std::string, plat::Value>& propiedades) {
    for (const auto& [k, v] : propiedades) ASSERT_TRUE(objetos_.booAsignarPropiedad(objeto, k, v, valores)) << k;
  }

  // A record line of the type with the given fields.
  std::string Linea(const std::string& tipo, const std::map<std::string, std::string>& campos) {
    // Starts from a blank record of full length: the type plus length minus one spaces. This holds
    // only for a type of one character.
    std::string linea = tipo + std::string(static_cast<size_t>(ficheros_.LongitudRegistro(tipo) - 1), ' ');
    for (const auto& [campo, valor] : campos) {
      std::string error;
      // The field is written into the line in place, at the position its record layout gives.
      EXPECT_TRUE(ficheros_.booAsignarCampo(linea, valor, campo, "", 0, error)) << campo << ": " << error;
    }
    return linea;
  }

  // A reference into the current presentation; it goes stale when NuevaPresentacion replaces it.
  plat::ValoresObjeto& Presentador() { return p_->objPresentador->colValores.Item("PRESENTADOR"); }

  // The presenter records "0" and "6" of a collective filing.
  void ConPresentador(int32_t perceptores, int32_t retenedores) {
    // Some values are chosen for their edges: " CL " and "MAYOR " carry spaces that the Internet
    // block must trim to "CL MAYOR", and name and contact are equal so that the telephone is shown
    // as the presenter's own.
    Asignar(Presentador(), "PRESENTADOR",
            {{"EJERCICIO_0", plat::Value(int32_t{2003})}, {"NIF_PRE_0", plat::Value(std::string("A00000000"))},
             {"NOMBRE_PRE", plat::Value(std::string("ASESORIA"))}, {"NOM_CONTACTO", plat::Value(std::string("ASESORIA"))},
             {"TEL_CONTACTO", plat::Value(int32_t{944000000})}, {"CP", plat::Value(int32_t{48001})},
             {"PROVINCIA_COD", plat::Value(int32_t{1})}, {"REF", plat::Value(std::string("PRESREF"))},
             {"FIRMA_LOC", plat::Value(std::string("BILBAO"))}, {"FIRMA_DIA", plat::Value(int32_t{7})},
             {"FIRMA_MES", plat::Value(std::string("MARZO"))}, {"FIRMA_ANO", plat::Value(int32_t{2004})},
             {"TOT_PERCEPTORES", plat::Value(perceptores)}, {"TOT_RETENEDORES", plat::Value(retenedores)},
             {"SIGLAS", plat::Value(std::string(" CL "))}, {"VIA", plat::Value(std::string("MAYOR "))},
             {"PUERTA", plat::Value(std::string("DCHA"))}});
    // The "0" record has to be item 1, the one the routes mark and write; the "6" record must stay
    // out of the files. Records are appended, so a second call on the same presentation needs the
    // collection cleared first.
    p_->objPresentador->colRegistros.Add(Linea("0", {{"NIF_PRE_0", "A00000000"}}));
    p_->objPresentador->colRegistros.Add(Linea("6", {{"NIF_PRE_6", "A00000000"}}));
  }

  // A declaration whose diskette file holds its "1" line, a blank line and one "2" line.
  clsDeclaracion& Declaracion(const std::string& nif, const std::map<std::string, plat::Value>& retenedor = {},
                              const std::map<std::string, plat::Value>& dec = {}) {
    // Builds the declaration from default values, puts the caller's values over them, and saves
    // its diskette and PDF lines. The returned reference stays valid when more are added, because
    // the vector holds pointers.
    auto d = std::make_unique<clsDeclaracion>();
    d->objPresentacion = p_.get();
    // Numbers follow the order of creation and start at 1.
    d->intNumeroDeclaracion = static_cast<int64_t>(p_->colDeclaraciones.size() + 1);
    EXPECT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "RETENEDOR", d->objDeclarante->colValores));
    EXPECT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "DEC_193", d->objDeclarante->colValores));
    plat::ValoresObjeto& r = d->objDeclarante->colValores.Item("RETENEDOR");
    plat::ValoresObjeto& c = d->objDeclarante->colValores.Item("DEC_193");
    // The defaults hold edge cases too: postal code 1234 must print as "01234", house number "0"
    // must print as nothing, and the contact equals the name so that the telephone is printed.
    Asignar(r, "RETENEDOR",
            {{"NIF_RET_1", plat::Value(nif)}, {"NOMBRE_RET_1", plat::Value("EMPRESA " + nif)},
             {"NOM_CONTACTO", plat::Value("EMPRESA " + nif)}, {"TEL_CONTACTO", plat::Value(int32_t{945111111})},
             {"MODELO_1", plat::Value(int32_t{193})}, {"EJERCICIO_1", plat::Value(int32_t{2003})},
             {"ORIGEN_FIC", plat::Value(std::string("M"))}, {"CP", plat::Value(int32_t{1234})},
             {"NUMERO", plat::Value(std::string("0"))}});
    // After the defaults, so that the caller's value for the same property wins.
    Asignar(r, "RETENEDOR", retenedor);
    Asignar(c, "DEC_193",
            {{"REF_1", plat::Value("REF" + nif)}, {"TOT_PER", plat::Value(int32_t{40})},
             {"FIRMA_LOC_1", plat::Value(std::string("VITORIA"))}, {"FIRMA_DIA_1", plat::Value(int32_t{3})},
             {"FIRMA_MES_1", plat::Value(std::string("ENERO"))}, {"FIRMA_ANO_1", plat::Value(int32_t{2004})}});
    Asignar(c, "DEC_193", dec);
    // The middle line holds only spaces: the diskette file keeps it and the Internet block leaves
    // it out. The perceptor's number is "B" and the first eight characters, so "11111111H" gives
    // "B11111111".
    Guardar(*p_->ficheroLineasDisco, d->rangoDisco,
            Linea("1", {{"NIF_RET_1", nif}}) + "\r\n   \r\n" + Linea("2", {{"NIF_PER_2", "B" + nif.substr(0, 8)}}) + "\r\n");
    Guardar(*p_->ficheroLineasPDF, d->rangoPDF, "PDF DATA OF " + nif + "\r\n");
    // Added in the same order as the lines were written to the spool, which is one condition for
    // using the spool itself as the diskette file.
    p_->colDeclaraciones.push_back(std::move(d));
    return *p_->colDeclaraciones.back();
  }
  // Saves the bytes as a declaration's lines in one of the presentation's files (in place of what
  // it had there).
  static void Guardar(plat::TempSpool& fichero, plat::TempSpool::Range& rango, const std::string& bytes) {
    // The end is read before the write, so it is the offset where these bytes will start. Saving
    // again only points the range elsewhere: the former bytes stay in the file as a gap that
    // belongs to no declaration.
    rango = {fichero.End(), static_cast<int64_t>(bytes.size())};
    fichero.Write(bytes);
  }
  // A declaration whose saved lines cannot be read: its range reaches past what the file holds.
  static void Ilegible(clsDeclaracion& d) { d.rangoDisco.length += 1 << 20; }
  // Reads the declaration's lines back through its range, blank ones included.
  std::vector<std::string> LineasDisco(const clsDeclaracion& d) {
    std::vector<std::string> lineas;
    const auto lector = p_->ficheroLineasDisco->Lines(d.rangoDisco);
    for (std::string l; lector->Next(l);) lineas.push_back(l);
    return lineas;
  }

  // The value that a form got for the property of the object ("" when its box is absent).
  std::string Casilla(const Impreso& i, const std::string& objeto, const std::string& propiedad, bool alternativa = false) {
    // A property has a main box and an alternate one, both numbers taken from the object
    // definitions; a form stores the value under "K_" and the number.
    const auto& def = objetos_.Definicion(objeto, propiedad);
    const plat::Value* v = i.casillas.Find("K_" + std::to_string(alternativa ? def.casilla_alternativa : def.casilla));
    // An absent box and an empty value both give "", so a check against "" does not tell them
    // apart.
    return v && !v->IsEmpty() ? v->ToText() : "";
  }
  std::string CasillaBloque(const GestorXMLFalso::Bloque& b, const std::string& propiedad) {
    const plat::Value* v = b.datos.Find("K_" + std::to_string(objetos_.lngCasilla("INTERNET", propiedad)));
    return v && !v->IsEmpty() ? v->ToText() : "<none>";
  }
  std::string Campo(const std::string& linea, const std::string& campo) {
    std::string error;
    // The error text is dropped, so a field that cannot be read shows only through the value that
    // comes back.
    return ficheros_.strObtenerCampo(linea, campo, "", 0, error);
  }
  std::vector<std::string> Secuencia() const {
    std::vector<std::string> s;
    for (const auto& i : impresos_) s.push_back(i.impreso);
    return s;
  }
  // Counts delivered documents, not forms: the forms of one copy share a PDF.
  int FicherosPDF() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(Ruta("impresos"))) n += e.path().extension() == ".pdf";
    return n;
  }

  plat::ScriptedPort puerto_;
  // Installs the scripted port for the life of the fixture, so message boxes are collected in
  // puerto_ instead of being shown. Declared before the managers, it is in place when they are
  // built and goes after them.
  plat::ScopedPort puerto_actual_{puerto_};
  // Must come before carpeta_, which is initialised from it.
  CarpetaTemporal dir_;
  const std::string carpeta_ = dir_.ruta();
  outside::clsGestorObjetos objetos_;
  outside::clsGestorMensajes mensajes_;
  outside::clsProcesadorFicheros ficheros_;
  outside::clsGestorErrores errores_;
  outside::clsGestorParametros parametros_;
  outside::clsProcesadorImpresion impresion_;
  clsLstDescrip provincias_;
  GestorXMLFalso xml_;
  ProgresoFalso progreso_;
  EstadoEscritor escritor_;
  std::vector<Impreso> impresos_;
  // Declared last and so destroyed first, as it points to the members above.
  std::unique_ptr<clsPresentacion> p_;
};

// ---- diskette file and hand-off -----------------------------------------------------------------

TEST_F(OutputRoutes, DisketteFileWithPresenterReachesTheWriter) {
  // The spaces around the drive are there to be trimmed: the writer must get "/media/disco".
  Parametros({{"UNIDAD", "  /media/disco  "}});
  ConPresentador(2, 2);
  Declaracion("11111111H");
  Declaracion("22222222J");
  escritor_.discos = 3;
  // Starts with the opposite of the expected answer, which proves that the call sets it.
  bool cancelado = true;
  ASSERT_TRUE(p_->booSeleccionarUnidad(cancelado));
  EXPECT_FALSE(cancelado);

  EXPECT_EQ(escritor_.creados, 1);
  EXPECT_EQ(escritor_.fichero, p_->strFicheroDisco);
  EXPECT_EQ(escritor_.salida, "RC2003");
  EXPECT_EQ(escritor_.idioma, "C");
  EXPECT_EQ(escritor_.unidad, "/media/disco");
  EXPECT_EQ(escritor_.progreso, &progreso_);
  EXPECT_EQ(escritor_.mensajes, &mensajes_);
  // Only the "0" presenter line, with its output marks, then each declaration's lines in order.
  ASSERT_EQ(escritor_.lineas.size(), 7u);
  const std::string& primera = escritor_.lineas[0];
  EXPECT_EQ(Campo(primera, "TIPO_REG"), "0");
  EXPECT_EQ(Campo(primera, "SOPORTE"), "D");
  EXPECT_EQ(Campo(primera, "SELLO"), "SELLO00000042");
  EXPECT_EQ(Campo(primera, "ORIGEN_FIC"), parametros_.booOrigenFichero() ? "Y" : "M");
  // Index 0 is the presenter, 1 to 3 are the first declaration and 4 to 6 the second, three lines
  // each.
  EXPECT_EQ(Campo(escritor_.lineas[1], "NIF_RET_1"), "11111111H");
  EXPECT_TRUE(plat::IsBlank(escritor_.lineas[2]));
  EXPECT_EQ(Campo(escritor_.lineas[3], "NIF_PER_2"), "B11111111");
  EXPECT_EQ(Campo(escritor_.lineas[4], "NIF_RET_1"), "22222222J");

  // The number of diskettes decides the labels: three, numbered 1/3 to 3/3.
  ASSERT_TRUE(p_->booObtenerSalidas(progreso_, impresion_, true));
  // Labels of a presentation with presenter use form 19303; without one they use 19304.
  std::vector<std::string> etiquetas;
  for (const auto& i : impresos_)
    if (i.impreso == "19303") etiquetas.push_back(Casilla(i, "OTROS", "DISCO_DE_DISCOS"));
  EXPECT_EQ(etiquetas, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
}

// A cancelled dialog is not a failure: the call returns true and reports the cancel through its
// argument. Without presenter the file starts directly with the "1" record.
TEST_F(OutputRoutes, DisketteFileWithoutPresenterAndACancelledDialog) {
  Declaracion("11111111H");
  escritor_.aceptar = false;
  escritor_.discos = 2;
  bool cancelado = false;
  EXPECT_TRUE(p_->booSeleccionarUnidad(cancelado));
  EXPECT_TRUE(cancelado);
  ASSERT_EQ(escritor_.lineas.size(), 3u);
  EXPECT_EQ(Campo(escritor_.lineas[0], "TIPO_REG"), "1");
  EXPECT_EQ(escritor_.unidad, "");
}

TEST_F(OutputRoutes, AFailingFileNeverReachesTheWriter) {
  Declaracion("11111111H");
  Declaracion("22222222J");
  // Only the first declaration is broken, so the file can show that the join goes on past it
  // although the result is already a failure.
  Ilegible(*p_->colDeclaraciones[0]);
  bool cancelado = false;
  EXPECT_FALSE(p_->booSeleccionarUnidad(cancelado));
  EXPECT_EQ(escritor_.creados, 0);
  // A failure must not be reported as a cancel by the user.
  EXPECT_FALSE(cancelado);
  // The declarations after the failed one are still appended.
  const auto lineas = plat::ReadLines(p_->strFicheroDisco);
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_EQ(Campo(lineas[0], "NIF_RET_1"), "22222222J");
}

// Counts the record lines reached on their way into an output.
struct PuertoContador : plat::ScriptedPort {
  // Passes the point on to the base after counting, so the scripted port keeps its own behaviour.
  void Reached(plat::RunPoint punto) override {
    if (punto == plat::RunPoint::RecordCopied) ++copiadas;
    plat::ScriptedPort::Reached(punto);
  }
  int copiadas = 0;
};

// The spool of the declarations' lines becomes the diskette file itself only when it holds that
// file's bytes already (the presenter line at its head, then every declaration's lines in order);
// otherwise the lines are copied. Either way the writer reads the same lines, every line is counted
// once, and nothing is left once the presentation ends.
TEST_F(OutputRoutes, TheSpoolIsTheDisketteFileOnlyWhenItsBytesAreInPlace) {
  using Preparar = std::function<void()>;
  plat::FaultyFileSystem otro_disco;  // outlives every presentation of the test: each ends in it
  const auto dos = [this] {
    Declaracion("11111111H");
    Declaracion("22222222J");
  };
  // The head goes in before the declarations, since the presenter line must be the first bytes of
  // the spool to match the diskette file.
  const auto con_cabeza = [this] {
    ConPresentador(2, 2);
    EmpezarLineasDisco(*p_);
  };
  // en_su_sitio tells whether the spool is expected to take the diskette file's place or to be
  // copied.
  struct Caso {
    const char* nombre;
    Preparar preparar;
    bool en_su_sitio;
  } casos[] = {
      {"presenter line at the head", [&] { con_cabeza(); dos(); }, true},
      {"no presenter", dos, true},
      {"a declaration's lines taken back and the next in their place", [&] {
         // The spool's end goes back to where the second declaration began, so the third one's
         // lines take over that place. With its range emptied the second adds no line, and the
         // remaining ranges still join without a gap.
         con_cabeza();
         Declaracion("11111111H");
         clsDeclaracion& b = Declaracion("22222222J");
         p_->ficheroLineasDisco->TakeBack(b.rangoDisco.offset);
         b.rangoDisco = {};
         Declaracion("33333333P");
       }, true},
      {"a presenter but no head", [&] { ConPresentador(2, 2); dos(); }, false},
      {"a head that is no longer the presenter's line", [&] {
         con_cabeza();
         dos();
         // The seal is a field of the presenter line, so the head written with the former seal no
         // longer equals the line the route would write now.
         p_->strSelloDigital = "SELLO00000043";
       }, false},
      {"declarations out of order", [&] {
         dos();
         // The bytes stay as written, so the first range in the new order begins after the second
         // one.
         std::swap(p_->colDeclaraciones[0], p_->colDeclaraciones[1]);
       }, false},
      {"bytes of no declaration between two", [&] {
         Declaracion("11111111H");
         // Seven bytes between the two ranges: used as it is, the spool would bring a line "NADIE"
         // that belongs to nobody.
         p_->ficheroLineasDisco->Write("NADIE\r\n");
         Declaracion("22222222J");
       }, false},
      {"bytes of no declaration after the last", [&] {
         dos();
         // All the ranges are in order here, but the spool runs on past the last one, so its
         // length gives it away.
         p_->ficheroLineasDisco->Write("NADIE\r\n");
       }, false},
      {"a spool that cannot take the diskette file's name", [&] {
         // The spool is replaced before anything is written, so that the head and the declarations
         // go into the one whose file system will refuse the rename.
         p_->ficheroLineasDisco = std::make_unique<plat::TempSpool>("ZQJ", plat::ParentFolder(p_->strFicheroDisco), otro_disco);
         // EXDEV is the answer to a rename across file systems. The route must then fall back to
         // copying and show no message.
         otro_disco.Fail(plat::FaultyFileSystem::Op::Rename, 1, EXDEV);
         con_cabeza();
         dos();
       }, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    NuevaPresentacion();
    // Taken once the new presentation has its temporary files, so that the count after Terminar
    // can be compared with it.
    const size_t listadas = plat::ListedTempFiles();
    c.preparar();
    // The expected lines are gathered after the case is prepared, to include its changes, and
    // before the route runs, which may rename the spool.
    std::vector<std::string> esperadas;
    if (p_->objPresentador->colRegistros.Count() >= 1)
      esperadas.push_back(strLineaPresentadorDisco(*p_, [](const std::function<void()>& paso) { paso(); return true; }));
    // 1 or 0. The presenter line is not among the counted records: with a presenter and two
    // declarations the writer reads 7 lines and the count must be 6.
    const size_t presentador = esperadas.size();
    for (const auto& d : p_->colDeclaraciones)
      for (const std::string& l : LineasDisco(*d)) esperadas.push_back(l);
    const std::string spool = p_->ficheroLineasDisco->Path(), disco = p_->strFicheroDisco;

    // Put in place only now, so that the reading done above does not enter the count.
    PuertoContador puerto;
    plat::ScopedPort scope(puerto);
    bool cancelado = true;
    ASSERT_TRUE(p_->booSeleccionarUnidad(cancelado));
    EXPECT_EQ(escritor_.lineas, esperadas);
    EXPECT_EQ(puerto.copiadas, static_cast<int>(esperadas.size() - presentador));
    // A spool used in place has taken the diskette file's name and its old path is gone; a copied
    // one stays until the presentation ends.
    EXPECT_EQ(plat::PathExists(spool), !c.en_su_sitio);
    EXPECT_TRUE(puerto.boxes.empty());
    p_->Terminar();
    EXPECT_FALSE(plat::PathExists(spool));
    EXPECT_FALSE(plat::PathExists(disco));
    // Three files fewer than when the presentation was new, in the renamed case as well as in the
    // copied ones.
    EXPECT_EQ(plat::ListedTempFiles(), listadas - 3);
  }
}

// A cancel stops the join at the same line whether the lines are walked in place or copied: before
// the first declaration, inside one, or between two; the join then fails and the writer never runs.
TEST_F(OutputRoutes, ACancelStopsTheJoinInPlaceAsItStopsTheCopy) {
  // Both variants have a presenter; without the head in the spool, the lines have to be copied.
  for (const bool cabeza : {true, false}) {
    // With three lines per declaration, 0 is before the first, 2 inside it, 3 between the two and
    // 5 inside the second.
    for (const int parada : {0, 2, 3, 5}) {
      SCOPED_TRACE(std::string(cabeza ? "in place" : "copied") + ", cancelled after line " + std::to_string(parada));
      NuevaPresentacion();
      ConPresentador(2, 2);
      if (cabeza) EmpezarLineasDisco(*p_);
      Declaracion("11111111H");
      Declaracion("22222222J");  // three lines each
      const std::string spool = p_->ficheroLineasDisco->Path(), disco = p_->strFicheroDisco;
      PuertoContador puerto;
      plat::ScopedPort scope(puerto);
      progreso_.cancelar = [&] { return puerto.copiadas >= parada; };
      escritor_.creados = 0;
      bool cancelado = false;
      EXPECT_FALSE(p_->booSeleccionarUnidad(cancelado));
      // The function refers to the local counter, so it must be dropped before the counter goes
      // out of scope and the next presentation is prepared.
      progreso_.cancelar = nullptr;
      // An exact match: no line is passed after the cancel becomes true.
      EXPECT_EQ(puerto.copiadas, parada);
      EXPECT_EQ(escritor_.creados, 0);
      // In the in-place variant the old path is gone even though the join was cancelled, at stop 0
      // too, so Terminar has to clean up under either name.
      EXPECT_EQ(plat::PathExists(spool), !cabeza);
      p_->Terminar();
      EXPECT_FALSE(plat::PathExists(spool));
      EXPECT_FALSE(plat::PathExists(disco));
    }
  }
}

TEST_F(OutputRoutes, APresentationWithoutRoutesAnswersFalseAndWritesNothing) {
  Declaracion("11111111H");
  // With no routes attached, the presentation itself has to give the answer to the calls below.
  p_->Salidas(nullptr);
  bool cancelado = false;
  EXPECT_FALSE(p_->booSeleccionarUnidad(cancelado));
  EXPECT_FALSE(p_->booObtenerFicheroDisquette());
  outside::ColeccionErrores errores;
  EXPECT_FALSE(p_->booObtenerInternet(progreso_, impresion_, errores));
  EXPECT_FALSE(p_->booImprimirHojaInternet(impresion_, progreso_));
  EXPECT_EQ(escritor_.creados, 0);
  EXPECT_TRUE(impresos_.empty());
}

TEST_F(OutputRoutes, AFailingWriterFailsTheRoute) {
  Declaracion("11111111H");
  escritor_.resultado = false;
  bool cancelado = false;
  EXPECT_FALSE(p_->booSeleccionarUnidad(cancelado));
  // The writer did run once; it is its own result that fails the route.
  EXPECT_EQ(escritor_.creados, 1);
}

TEST_F(OutputRoutes, APresenterWithoutAMarkableLineFailsBeforeTheWriter) {
  ConPresentador(1, 1);
  // Items count from 1, so this replaces the "0" record.
  p_->objPresentador->colRegistros.Item(1) = "X";  // a record type without a layout: no mark can be set
  Declaracion("11111111H");
  bool cancelado = false;
  EXPECT_FALSE(p_->booSeleccionarUnidad(cancelado));
  EXPECT_EQ(escritor_.creados, 0);
  // After a failed presenter line no declaration is appended.
  const auto lineas = plat::ReadLines(p_->strFicheroDisco);
  // The line that could not be marked is still in the file, as it was, and nothing follows it.
  ASSERT_EQ(lineas.size(), 1u);
  EXPECT_EQ(lineas[0], "X");
}


// ---- paper route -----------------------------------------------------------------------------------

TEST_F(OutputRoutes, AdministrationAndTaxpayerCopiesInOrderWithTheirValues) {
  // Asking for 3 administration copies still prints one; the interested-party copies follow their
  // number.
  Parametros({{"COP_ADM", "3"}, {"COP_INT", "2"}});
  ConPresentador(120, 3);
  // A lower-case "c" must count as the complementary mark.
  Declaracion("11111111H", {{"COMPLEMENTARIA", plat::Value(std::string("c"))}});
  // Both marks at once, and a contact other than the declared name: the form must show only the
  // substitutive mark, and 0 as the telephone.
  Declaracion("22222222J", {{"COMPLEMENTARIA", plat::Value(std::string("C"))},
                            {"SUSTITUTIVA", plat::Value(std::string("S"))},
                            {"NOM_CONTACTO", plat::Value(std::string("OTRA PERSONA"))}});
  // A postal code of 0 must print as nothing, while a house number other than "0" is kept.
  Declaracion("33333333P", {{"CP", plat::Value(int32_t{0})}, {"NUMERO", plat::Value(std::string("12"))}});
  bool cancelado = false;
  // Has to run before the printing: it is the writer's answer that fixes how many labels there
  // are.
  ASSERT_TRUE(p_->booSeleccionarUnidad(cancelado));  // one diskette
  ASSERT_TRUE(p_->booObtenerSalidas(progreso_, impresion_, true));

  const std::vector<std::string> copia_interesado = {"19311", "19301", "19301", "19301"};
  // The summary, then each declaration's form followed at once by its barcode page, and the label
  // last.
  std::vector<std::string> esperada = {"19311", "19301", "19302", "19301", "19302", "19301", "19302", "19303"};
  // Each interested-party copy is four forms, so two copies make the eight steps of the progress
  // bar.
  for (int c = 0; c < 2; ++c) esperada.insert(esperada.end(), copia_interesado.begin(), copia_interesado.end());
  ASSERT_EQ(Secuencia(), esperada);
  for (const auto& i : impresos_) EXPECT_TRUE(i.correcto) << i.impreso;
  // Administration copy, labels, two interested-party copies: one PDF each.
  EXPECT_EQ(FicherosPDF(), 4);
  // Eight steps of 12 (100 / 8 = 12.5 goes to the even neighbour) over the interested-party copies.
  EXPECT_EQ(progreso_.progreso, plat::Currency::FromUnits(96));

  const Impreso& resumen = impresos_[0];
  // The title is in a single-byte code page, where F3 is the accented o. The escape ends there
  // only because "n" is not a hexadecimal digit.
  EXPECT_EQ(resumen.titulo, "Modelo 193. Ejemplar Administraci\xF3n");
  EXPECT_EQ(Casilla(resumen, "DEC_193", "EJ_ADMON"), "X");
  EXPECT_EQ(Casilla(resumen, "DEC_193", "EJ_INTERESADO"), "");
  EXPECT_EQ(Casilla(resumen, "DEC_193", "IMP_FIRMA"), "BILBAO, 7 de MARZO de 2004");
  EXPECT_EQ(Casilla(resumen, "DEC_193", "CP_IMP"), "48001");
  EXPECT_EQ(Casilla(resumen, "DEC_193", "SELLO"), "SELLO00000042");
  EXPECT_FALSE(Casilla(resumen, "DEC_193", "VERSION").empty());
  EXPECT_EQ(Casilla(resumen, "PRESENTADOR", "TEL_CONTACTO"), "944000000");  // the presenter is its own contact
  EXPECT_FALSE(Casilla(resumen, "PRESENTADOR", "PROVINCIA").empty());

  // indice is the place of the declaration's form in the printed sequence; its barcode page is at
  // indice + 1.
  struct Caso {
    size_t indice;
    const char *comp, *sust, *cp, *tel, *numero;
  };
  const Caso casos[] = {{1, "X", "", "01234", "945111111", ""},
                        {3, "", "X", "01234", "0", ""},  // both marks: the substitutive pair wins
                        {5, "", "", "", "945111111", "12"}};
  for (const Caso& c : casos) {
    const Impreso& f = impresos_[c.indice];
    SCOPED_TRACE(c.indice);
    EXPECT_EQ(Casilla(f, "DEC_193", "DEC_COMP"), c.comp);
    EXPECT_EQ(Casilla(f, "DEC_193", "DEC_SUST"), c.sust);
    EXPECT_EQ(Casilla(f, "DEC_193", "CP_IMP"), c.cp);
    EXPECT_EQ(Casilla(f, "RETENEDOR", "TEL_CONTACTO"), c.tel);
    EXPECT_EQ(Casilla(f, "RETENEDOR", "NUMERO"), c.numero);
    // The presentation is collective, so the mark goes to the declarant's box of a collective one
    // and the individual box stays empty.
    EXPECT_EQ(Casilla(f, "DEC_193", "INDIVIDUAL"), "");
    EXPECT_EQ(Casilla(f, "DEC_193", "COL_RETENEDOR"), "X");
    EXPECT_EQ(Casilla(f, "DEC_193", "IMP_FIRMA"), "VITORIA, 3 de ENERO de 2004");
    // The administration copy carries the presenter's values and the barcode images.
    EXPECT_EQ(Casilla(f, "PRESENTADOR", "NIF_PRE_0"), "A00000000");
    EXPECT_FALSE(Casilla(f, "PDF193", "PDF_BMP_01").empty());
    // The barcode page is printed from the same values; its images are gone once printed.
    const Impreso& codigos = impresos_[c.indice + 1];
    EXPECT_EQ(Casilla(codigos, "PDF193", "PDF_BMP_01"), Casilla(f, "PDF193", "PDF_BMP_01"));
    // The path is still among the form's values, but the image file was removed after its page was
    // printed.
    EXPECT_FALSE(plat::PathExists(Casilla(f, "PDF193", "PDF_BMP_01")));
  }
  // The loaded telephone is back after each form.
  int32_t telefono = 0;
  // The second declaration is the one whose forms show 0, so it is where a telephone left changed
  // would be noticed.
  objetos_.booObtenerPropiedad("RETENEDOR", "TEL_CONTACTO", telefono,
                               p_->colDeclaraciones[1]->objDeclarante->colValores.Item("RETENEDOR"));
  EXPECT_EQ(telefono, 945111111);
  // The kept copy of the PDF data is the last declaration's.
  EXPECT_EQ(plat::ReadWholeFile(plat::JoinPath(carpeta_, "KVRPDF.txt")), "PDF DATA OF 33333333P\r\n");

  const Impreso& etiqueta = impresos_[7];
  EXPECT_EQ(etiqueta.titulo, "Etiquetas Modelo 193");
  EXPECT_EQ(Casilla(etiqueta, "OTROS", "TOTAL_REGISTROS"), "124");  // 120 + 3 + 1
  EXPECT_EQ(Casilla(etiqueta, "OTROS", "DISCO_DE_DISCOS"), "1/1");

  // Positions 0 to 7 are the administration copy and the label; from 8 on come the two
  // interested-party copies.
  for (size_t k = 8; k < impresos_.size(); ++k) {
    const Impreso& f = impresos_[k];
    EXPECT_EQ(f.titulo, "Modelo 193. Ejemplar Interesado");
    EXPECT_EQ(Casilla(f, "DEC_193", "EJ_INTERESADO"), "X");
    EXPECT_EQ(Casilla(f, "DEC_193", "EJ_ADMON"), "");
    if (f.impreso == "19301") {
      EXPECT_EQ(Casilla(f, "PDF193", "PDF_BMP_01"), "");
      EXPECT_EQ(Casilla(f, "PRESENTADOR", "NIF_PRE_0"), "");
    }
  }
}

TEST_F(OutputRoutes, NumberOfCopies) {
  struct Caso {
    const char *adm, *interesado;
    bool correcto;
    std::vector<std::string> impresos;
  };
  // A count that is no whole number fails the route without stopping it: the other kind of copy is
  // still printed.
  const Caso casos[] = {
      {"0", "1", true, {"19301"}},
      {"1", "0", true, {"19301", "19302", "19304"}},
      {"", "1", false, {"19301"}},          // no whole number: no administration copy, and a failure
      {"1", "dos", false, {"19301", "19302", "19304"}},
      {"2,5", "0", true, {"19301", "19302", "19304"}},  // 2.5 rounds to 2, which counts as one copy
  };
  Declaracion("11111111H");
  bool cancelado = false;
  ASSERT_TRUE(p_->booSeleccionarUnidad(cancelado));  // one diskette, so one label
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.adm) + "/" + c.interesado);
    // The presentation stays the same from case to case; only the parameters behind its pointer
    // change.
    Parametros({{"COP_ADM", c.adm}, {"COP_INT", c.interesado}});
    impresos_.clear();
    EXPECT_EQ(p_->booObtenerSalidas(progreso_, impresion_, false), c.correcto);
    EXPECT_EQ(Secuencia(), c.impresos);
  }
}

TEST_F(OutputRoutes, WithoutPresenterASingleDeclarationCarriesThePresenterValues) {
  Declaracion("11111111H");
  bool cancelado = false;
  ASSERT_TRUE(p_->booSeleccionarUnidad(cancelado));
  Parametros({{"COP_ADM", "1"}, {"COP_INT", "1"}});
  ASSERT_TRUE(p_->booObtenerSalidas(progreso_, impresion_, false));
  ASSERT_EQ(Secuencia(), (std::vector<std::string>{"19301", "19302", "19304", "19301"}));
  EXPECT_EQ(Casilla(impresos_[0], "DEC_193", "INDIVIDUAL"), "X");
  EXPECT_EQ(Casilla(impresos_[0], "DEC_193", "COL_RETENEDOR"), "");
  EXPECT_EQ(Casilla(impresos_[2], "OTROS", "TOTAL_REGISTROS"), "41");  // TOT_PER 40 + 1
  // A single interested-party form is the only step, so it takes the whole 100.
  EXPECT_EQ(progreso_.progreso, plat::Currency::FromUnits(100));
}

TEST_F(OutputRoutes, AnUndeliveredDocumentFailsTheRouteAndTheOthersFollow) {
  Parametros({{"COP_ADM", "1"}, {"COP_INT", "1"}});
  Declaracion("11111111H");
  // The folder does not exist, so the forms can be drawn but their document cannot be written.
  impresion_.strImpresora(plat::JoinPath(carpeta_, "no/existe") + "/");
  EXPECT_FALSE(p_->booObtenerSalidas(progreso_, impresion_, false));
  // No label appears because booSeleccionarUnidad was not called, so there are no diskettes to
  // count. The interested-party copy follows although the first document was lost.
  EXPECT_EQ(Secuencia(), (std::vector<std::string>{"19301", "19302", "19301"}));
  EXPECT_FALSE(puerto_.boxes.empty());
}

// A cancelled run prints no further form, and the document under way is dropped: no file is made.
TEST_F(OutputRoutes, ACancelledRoutePrintsNoMoreAndHoldsBackTheCurrentDocument) {
  Parametros({{"COP_ADM", "1"}, {"COP_INT", "1"}});
  ConPresentador(2, 2);
  Declaracion("11111111H");
  Declaracion("22222222J");
  // Number of forms after which the cancel comes, and the forms expected: before the first, after
  // the summary, and after the first declaration's two pages.
  const std::vector<std::pair<size_t, std::vector<std::string>>> casos = {
      {0, {}}, {1, {"19311"}}, {3, {"19311", "19301", "19302"}}};
  for (const auto& [tras, esperada] : casos) {
    SCOPED_TRACE(tras);
    impresos_.clear();
    // Polled against the forms seen so far. The limit is captured by value under its own name
    // because C++17 does not let a lambda capture a structured binding directly.
    progreso_.cancelar = [&, tras = tras] { return impresos_.size() >= tras; };
    EXPECT_FALSE(p_->booObtenerSalidas(progreso_, impresion_, true));
    EXPECT_EQ(Secuencia(), esperada);
    EXPECT_TRUE(std::filesystem::is_empty(Ruta("impresos")));
    // The same printer serves the next case, so pages left over would end up in its document.
    EXPECT_EQ(impresion_.PaginasDocumento(), 0);
  }
}

TEST_F(OutputRoutes, AFailingFormFailsTheRoute) {
  Parametros({{"COP_ADM", "0"}, {"COP_INT", "1"}});
  Declaracion("11111111H");
  // Loading a file of another kind fails and leaves the printer with no forms, yet the route still
  // tries the form and the observer sees it fail.
  ASSERT_TRUE(impresion_.booCargarImpresos(Prn("F_LOG.TXT")) == false);  // no form is defined now
  EXPECT_FALSE(p_->booObtenerSalidas(progreso_, impresion_, false));
  ASSERT_EQ(Secuencia(), (std::vector<std::string>{"19301"}));
  EXPECT_FALSE(impresos_[0].correcto);
  EXPECT_EQ(FicherosPDF(), 0);
}

TEST_F(OutputRoutes, WithoutPdfDataThereIsNoBarcodePageAndTheRouteFails) {
  Parametros({{"COP_ADM", "1"}, {"COP_INT", "0"}});
  Declaracion("11111111H");
  Guardar(*p_->ficheroLineasPDF, p_->colDeclaraciones[0]->rangoPDF, "");  // the generator refuses empty data
  bool cancelado = false;
  ASSERT_TRUE(p_->booSeleccionarUnidad(cancelado));
  EXPECT_FALSE(p_->booObtenerSalidas(progreso_, impresion_, false));
  // The declaration's form and the label are printed all the same; only the barcode page is
  // missing, and that is enough to fail the route.
  EXPECT_EQ(Secuencia(), (std::vector<std::string>{"19301", "19304"}));
  EXPECT_TRUE(impresos_[0].correcto);
}

TEST_F(OutputRoutes, EverySymbolGoesOnABarcodePageAlsoPastEight) {
  Parametros({{"COP_ADM", "1"}, {"COP_INT", "0"}});
  Declaracion("11111111H");
  // A declaration with many perceptors: far more data than eight symbols hold.
  std::string datos;
  // 200 lines of 110 bytes, about 22,000 in all. The running number makes the lines differ, so
  // that two symbols with equal images would mean a repeated one.
  for (int i = 0; i < 200; ++i) datos += "2 PERCEPTOR " + std::to_string(100000 + i) + std::string(90, 'X') + "\r\n";
  Guardar(*p_->ficheroLineasPDF, p_->colDeclaraciones[0]->rangoPDF, datos);
  // Each barcode page's images as printed (a later page may print into the files of an earlier one).
  std::vector<std::vector<std::string>> paginas;
  std::set<std::string> rutas;
  // Replaces the fixture's observer, so impresos_ is not filled here. The images are read inside
  // the call because they are removed once their page is printed.
  p_->ObservadorImpresion = [&](const plat::ValoresCasillas& c, const std::string& impreso, const std::string&, bool) {
    if (impreso != "19302") return;
    paginas.emplace_back();
    // The eight symbol boxes of a barcode page.
    for (int k = 451; k <= 458; ++k) {
      const plat::Value* v = c.Find("K_" + std::to_string(k));
      const std::string ruta = v && !v->IsEmpty() ? v->ToText() : "";
      paginas.back().push_back(ruta.empty() ? "" : plat::ReadWholeFile(ruta));
      if (!ruta.empty()) rutas.insert(ruta);
    }
  };
  bool cancelado = false;
  ASSERT_TRUE(p_->booSeleccionarUnidad(cancelado));
  ASSERT_TRUE(p_->booObtenerSalidas(progreso_, impresion_, false));
  ASSERT_GE(paginas.size(), 2u);
  std::set<std::string> simbolos;
  for (size_t p = 0; p < paginas.size(); ++p) {
    for (size_t k = 0; k < paginas[p].size(); ++k) {
      const std::string& imagen = paginas[p][k];
      if (p + 1 < paginas.size()) {
        EXPECT_FALSE(imagen.empty()) << "page " << p + 1 << " box " << 451 + k;  // every page but the last is full
      }
      // Past this point only the last page may have empty boxes.
      if (imagen.empty()) continue;
      EXPECT_TRUE(simbolos.insert(imagen).second) << "page " << p + 1 << " box " << 451 + k << " repeats a symbol";
    }
  }
  // More than the full pages hold, so the last page carries at least one symbol and is not printed
  // blank.
  EXPECT_GT(simbolos.size(), 8u * (paginas.size() - 1));
  for (const std::string& ruta : rutas) EXPECT_FALSE(plat::PathExists(ruta)) << ruta << " left behind";
}

// ---- Internet route ----------------------------------------------------------------------------------

class InternetRoute : public OutputRoutes {
 protected:
  void SetUp() override {
    OutputRoutes::SetUp();
    // A failure in the base SetUp may leave no presentation, and the lines below would use a null
    // pointer.
    if (HasFatalFailure()) return;
    Parametros({{"F_INTERNET", Ruta("envio.193")}});
    // The route is built directly over the presentation, which lets the tests look at colInternet
    // and print the sheet alone.
    ruta_ = std::make_unique<salidas::RutaInternet>(*p_);
  }
  void TearDown() override {
    // The route holds a reference to the presentation, so it has to go first.
    ruta_.reset();
    OutputRoutes::TearDown();
  }
  bool Obtener() { return ruta_->booObtenerInternet(progreso_, impresion_, errores_col_); }
  outside::ColeccionErrores errores_col_;
  std::unique_ptr<salidas::RutaInternet> ruta_;
};

TEST_F(InternetRoute, CollectivePresentationBlocksFileAndSheet) {
  // These totals, 7 perceptors and 3 declarants, go to the presenter's block and to the sheet.
  ConPresentador(7, 3);
  // Spaces around the parts of the address are trimmed before joining: "B", " 3" and "IZDA " give
  // "B 3 IZDA".
  Declaracion("11111111H", {{"LETRA", plat::Value(std::string("B"))}, {"PISO", plat::Value(std::string(" 3"))},
                            {"MANO", plat::Value(std::string("IZDA "))}, {"COMPLEMENTARIA", plat::Value(std::string("c"))}});
  // Two edges in one: the letter "A" alone adds nothing to the address, and with both marks
  // present neither is shown here, whereas on paper the substitutive one wins.
  Declaracion("22222222J", {{"LETRA", plat::Value(std::string("A"))}, {"COMPLEMENTARIA", plat::Value(std::string("C"))},
                            {"SUSTITUTIVA", plat::Value(std::string("S"))}});
  // A substitutive mark alone is shown, and a contact other than the declared name leaves the
  // telephone empty.
  Declaracion("33333333P", {{"SUSTITUTIVA", plat::Value(std::string("S"))},
                            {"NOM_CONTACTO", plat::Value(std::string("OTRA PERSONA"))}});
  xml_.tamano = 1234567;
  ASSERT_TRUE(Obtener());

  // The presenter's block and one for each of the three declarations.
  ASSERT_EQ(xml_.bloques.size(), 4u);
  const auto& presentador = xml_.bloques[0];
  EXPECT_EQ(CasillaBloque(presentador, "XML_IDENTIFICADOR"), "AURKEZLEA / PRESENTADOR");
  EXPECT_EQ(CasillaBloque(presentador, "DESCTIPODECL_INTER"), "Taldekakoa / Colectiva");
  EXPECT_EQ(CasillaBloque(presentador, "XML_NIF"), "A00000000");
  EXPECT_EQ(CasillaBloque(presentador, "XML_PRESPRESENT"), "X");
  EXPECT_EQ(CasillaBloque(presentador, "XML_PRESRET"), "");
  EXPECT_EQ(CasillaBloque(presentador, "XML_TOTAL_DEC"), "3");
  EXPECT_EQ(CasillaBloque(presentador, "XML_TOTAL_PERC"), "7");
  EXPECT_EQ(CasillaBloque(presentador, "XML_DOMI_DECL"), "CL MAYOR");
  EXPECT_EQ(CasillaBloque(presentador, "XML_ELEMS_DOMI_DECL"), "DCHA");
  EXPECT_EQ(CasillaBloque(presentador, "XML_CP"), "48001");
  EXPECT_EQ(CasillaBloque(presentador, "XML_TELEFONO"), "944000000");
  EXPECT_EQ(CasillaBloque(presentador, "XML_TELEFONOP"), "");
  // The presenter's values go under their alternate boxes.
  const auto& def = objetos_.Definicion("PRESENTADOR", "NIF_PRE_0");
  ASSERT_NE(presentador.datos.Find("K_" + std::to_string(def.casilla_alternativa)), nullptr);
  // Only the "0" record goes out, now marked "I" for the Internet where the diskette file has "D".
  ASSERT_EQ(presentador.lineas.size(), 1u);
  EXPECT_EQ(Campo(presentador.lineas[0], "TIPO_REG"), "0");
  EXPECT_EQ(Campo(presentador.lineas[0], "SOPORTE"), "I");
  EXPECT_EQ(Campo(presentador.lineas[0], "SELLO"), "SELLO00000042");

  struct Caso {
    const char *elementos, *comp, *sust, *telefono;
  };
  const Caso casos[] = {{"B 3 IZDA", "X", " ", "945111111"}, {"", " ", " ", "945111111"}, {"", " ", "X", ""}};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const auto& b = xml_.bloques[k + 1];
    EXPECT_EQ(CasillaBloque(b, "XML_PRESRET"), "X");
    EXPECT_EQ(CasillaBloque(b, "XML_PRESIND"), "");
    EXPECT_EQ(CasillaBloque(b, "XML_PRESPRESENT"), "");
    EXPECT_EQ(CasillaBloque(b, "XML_TOTAL_DEC"), "0");
    EXPECT_EQ(CasillaBloque(b, "XML_NIFP"), "A00000000");
    EXPECT_EQ(CasillaBloque(b, "XML_CP"), "01234");
    EXPECT_EQ(CasillaBloque(b, "XML_ELEMS_DOMI_DECL"), casos[k].elementos);
    EXPECT_EQ(CasillaBloque(b, "XML_COMPLEMENTARIA_DECL"), casos[k].comp);
    EXPECT_EQ(CasillaBloque(b, "XML_SUSTITUTIVA"), casos[k].sust);
    EXPECT_EQ(CasillaBloque(b, "XML_TELEFONO"), casos[k].telefono);
    EXPECT_EQ(CasillaBloque(b, "XML_TELEFONOP"), "944000000");
    // The blank line stays out; only the "1" line is marked for the Internet.
    ASSERT_EQ(b.lineas.size(), 2u);
    EXPECT_EQ(Campo(b.lineas[0], "SOPORTE"), "I");
    // The saved line at index 2 is compared because index 1 is the blank one left out; the "2"
    // record must arrive unchanged.
    EXPECT_EQ(b.lineas[1], LineasDisco(*p_->colDeclaraciones[k])[2]);
  }
  EXPECT_EQ(xml_.ruta, Ruta("envio.193"));
  EXPECT_EQ(xml_.generales["K_122"].ToText(), "M");
  EXPECT_EQ(xml_.generales["K_101"].ToText(), "193");
  EXPECT_EQ(xml_.generales["K_102"].ToText(), "2003");
  // The bar fills as the last declaration is added.
  EXPECT_EQ(progreso_.progreso, plat::Currency::FromUnits(99));

  ASSERT_EQ(Secuencia(), (std::vector<std::string>{"19305"}));
  const Impreso& hoja = impresos_[0];
  EXPECT_EQ(hoja.titulo, "Modelo 193 - Hoja Internet");
  // The sheet shows the whole presentation's total again, although the last block handed over
  // carried 0.
  EXPECT_EQ(Casilla(hoja, "INTERNET", "XML_TOTAL_DEC"), "3");
  EXPECT_EQ(Casilla(hoja, "INTERNET", "XML_TOTAL_PERC"), "7");
  EXPECT_EQ(Casilla(hoja, "INTERNET", "XML_FIC_NOM"), Ruta("envio.193"));
  EXPECT_EQ(Casilla(hoja, "INTERNET", "XML_FIC_FECHA"), "05/03/2004");
  EXPECT_EQ(Casilla(hoja, "INTERNET", "XML_FIC_TAM"), "1.234.567");
  EXPECT_LE(Casilla(hoja, "INTERNET", "XML_NOM_FIC_AJUSTADO").size(), 60u);
  EXPECT_FALSE(Casilla(hoja, "INTERNET", "VERSION").empty());
  EXPECT_EQ(FicherosPDF(), 1);
  EXPECT_TRUE(errores_col_.Empty());
  EXPECT_TRUE(ruta_->colInternet.Empty());
}

TEST_F(InternetRoute, SinglePresentation) {
  Declaracion("11111111H");
  ASSERT_TRUE(Obtener());
  ASSERT_EQ(xml_.bloques.size(), 1u);
  const auto& b = xml_.bloques[0];
  EXPECT_EQ(CasillaBloque(b, "XML_IDENTIFICADOR"), "ATXIKITZAILEA / RETENEDOR");
  EXPECT_EQ(CasillaBloque(b, "DESCTIPODECL_INTER"), "Banakoa / Individual");
  EXPECT_EQ(CasillaBloque(b, "XML_NIF"), "11111111H");
  // A lone declaration without presenter is marked individual, and the declarant's mark of a
  // collective one stays empty.
  EXPECT_EQ(CasillaBloque(b, "XML_PRESIND"), "X");
  EXPECT_EQ(CasillaBloque(b, "XML_PRESRET"), "");
  EXPECT_EQ(progreso_.progreso, plat::Currency::FromUnits(100));
  ASSERT_EQ(impresos_.size(), 1u);
  // Without presenter the total comes from the declaration itself, whose default is 40.
  EXPECT_EQ(Casilla(impresos_[0], "INTERNET", "XML_TOTAL_PERC"), "40");
  EXPECT_EQ(Casilla(impresos_[0], "INTERNET", "XML_FIC_TAM"), "100");
}

TEST_F(InternetRoute, ARefusedFileLeavesACodedErrorAndNoSheet) {
  struct Caso {
    const char *codigo, *mensaje;
  };
  // Two codes have a message of their own; an unknown code and an empty one both fall to 107.
  for (const Caso& c : {Caso{"E1", "105"}, Caso{"E2", "106"}, Caso{"E9", "107"}, Caso{"", "107"}}) {
    SCOPED_TRACE(c.codigo);
    // The presentation is reused, so the declarations are cleared and their numbers start at 1
    // again.
    p_->colDeclaraciones.clear();
    Declaracion("11111111H");
    Declaracion("22222222J");
    ConPresentador(2, 2);
    // Assigned in place, so the presentation's pointer to the generator stays good while blocks
    // and values of the last case are dropped.
    xml_ = GestorXMLFalso();
    xml_.generar = false;
    xml_.codigo = c.codigo;
    impresos_.clear();
    errores_col_.Clear();
    EXPECT_FALSE(Obtener());
    EXPECT_TRUE(impresos_.empty());
    ASSERT_EQ(errores_col_.Count(), 1);
    const outside::EntradaError& e = errores_col_.Item(1);
    EXPECT_EQ(e.strCodigo, c.mensaje);
    EXPECT_EQ(e.strTipo, "GRV");
    EXPECT_EQ(e.intDeclaracion, 2);
    EXPECT_EQ(e.strReferencia, "----------");
    EXPECT_EQ(e.strTexto, mensajes_.strMensaje(c.mensaje, "GRV", "C"));
    // ConPresentador appends its records, so the next case would otherwise have four.
    p_->objPresentador->colRegistros.Clear();
  }
}

// A cancelled run hands over no further block, makes no file and prints nothing.
TEST_F(InternetRoute, ACancelledRouteDeliversNoMoreBlocksAndMakesNoFile) {
  ConPresentador(2, 2);
  Declaracion("11111111H");
  Declaracion("22222222J");
  // Cancelled from the very start, and the presenter's block is still delivered: the cancel takes
  // effect from the declarations on.
  progreso_.cancelado = true;
  EXPECT_FALSE(Obtener());
  EXPECT_EQ(xml_.bloques.size(), 1u);  // the presenter's only
  EXPECT_EQ(xml_.generaciones, 0);
  EXPECT_FALSE(plat::PathExists(Ruta("envio.193")));
  EXPECT_TRUE(impresos_.empty());
}

TEST_F(InternetRoute, TwentyDeclarationsAreTwentyOneBlocks) {
  ConPresentador(20, 20);
  for (int k = 0; k < 20; ++k) Declaracion(std::to_string(10000000 + k) + "X");
  ASSERT_TRUE(Obtener());
  EXPECT_EQ(xml_.bloques.size(), 21u);
  EXPECT_EQ(CasillaBloque(xml_.bloques[0], "XML_TOTAL_DEC"), "20");
  // The steps are counted per declaration and not per block: 100 / 20 is 5, and twenty steps fill
  // the bar exactly.
  EXPECT_EQ(progreso_.progreso, plat::Currency::FromUnits(100));
}

TEST_F(InternetRoute, AnUnreadableDeclarationStopsTheDeliveryAndMakesNoFile) {
  ConPresentador(3, 3);
  Declaracion("11111111H");
  Declaracion("22222222J");
  Declaracion("33333333P");
  // The source raises while the second block is being drawn, so that block is not kept and the
  // third is not tried. The diskette join differs: it goes on with the declarations after a broken
  // one.
  Ilegible(*p_->colDeclaraciones[1]);
  EXPECT_FALSE(Obtener());
  EXPECT_EQ(xml_.bloques.size(), 2u);  // the presenter and the first declaration
  EXPECT_EQ(xml_.generaciones, 0);
  EXPECT_TRUE(impresos_.empty());
  EXPECT_FALSE(plat::PathExists(Ruta("envio.193")));
}

TEST_F(InternetRoute, AnUnreadableSheetFailsTheRoute) {
  Declaracion("11111111H");
  // The sheet is printed here outside a run of the route, so the "INTERNET" object it needs has to
  // be added by hand.
  ASSERT_TRUE(FuncionesEspecialesObjetos::booAgregarObjeto(objetos_, "INTERNET", ruta_->colInternet));
  // The sheet reads date and size from the file itself, so one must be at the configured path.
  plat::WriteWholeFile(Ruta("envio.193"), "x");
  EXPECT_TRUE(ruta_->booImprimirHojaInternet(impresion_, progreso_));
  // No file at the path: the date and size cannot be read and the sheet fails.
  Parametros({{"F_INTERNET", Ruta("no/existe/envio.193")}});
  impresos_.clear();
  EXPECT_FALSE(ruta_->booImprimirHojaInternet(impresion_, progreso_));
  // The port collects boxes over the whole test, so the count also covers the sheet printed first.
  EXPECT_EQ(puerto_.boxes.size(), 2u);
}
}  // namespace
