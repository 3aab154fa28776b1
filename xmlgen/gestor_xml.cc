#include "xmlgen/gestor_xml.h"

#include <dlfcn.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <vector>

#include "outside/compresor.h"
#include "outside/nombre_temporal.h"
#include "outside/resumen_md5.h"
#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/run_outputs.h"
#include "platform/temp_registry.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"
#include "xmlgen/conversiones.h"
#include "fichero_registros.h"

namespace quimbal {
namespace {

// Titles of the message boxes (Windows-1252).
const char* const kTituloCargar = "Cargar formatos";
const char* const kTituloDescomponer = "DescomponerRegistro";
const char* const kTituloAgregarElemento = "Agregar Elemento Formato";
const char* const kTituloAnadir = "A\xF1" "adir declaraci\xF3n";
const char* const kTituloGenerarFichero = "Generar fichero";
const char* const kTituloGenerarSeccion = "Generar secci\xF3n";
const char* const kTituloElementoNoTratado = "Generar Secci\xF3n";
const char* const kTituloFormarLinea = "Formar linea XML";
const char* const kTituloCrearFichero = "Crear fichero";
const char* const kTituloConcatenar = "Concatenar Ficheros";
const char* const kTituloFormatearValor = "Formatear valor XML";

// The submission file is single-byte Windows-1252 text and says so.
const char* const kDeclaracionXML = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";

// Chunk size of the joining of files: memory use does not grow with the size of the files.
constexpr size_t kTrozo = 64 * 1024;

// A value as element content or attribute text: the markup characters become references, so that no
// value can end an element or add one.
std::string Escapar(const std::string& v, bool atributo) {
  std::string out;
  out.reserve(v.size());
  for (char c : v) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += atributo ? "&apos;" : "'"; break;
      case '"': out += atributo ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
  return out;
}

std::string Apertura(const std::string& x) { return "<" + x + ">"; }
std::string Cierre(const std::string& x) { return "</" + x + ">"; }

std::string Digitos(int v, size_t ancho) { return plat::PadLeft(std::to_string(v), ancho, '0'); }

// A data value as text: numbers in their shortest decimal form with "," as decimal separator.
std::string TextoDeValor(const plat::Value& v) {
  std::string t = v.ToText();
  if (v.kind() == plat::Value::Kind::Double || v.kind() == plat::Value::Kind::Currency) t = plat::Replace(t, ".", ",");
  return t;
}

std::string CarpetaDeEstaBiblioteca() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&CarpetaDeEstaBiblioteca), &info) && info.dli_fname)
    return plat::ParentFolder(info.dli_fname);
  return plat::ProgramFolder();
}

}  // namespace

// A file of the generation opened for appending, its lines gathered by a plat::AppendFile; the
// first failure of the opening, a write or the closing is reported once and sticks, so that a file
// that lost part of its text is never taken for a whole one.
class clsGestor_XML::Escritor {
 public:
  bool Abrir(const std::string& ruta) {
    fallo_ = !plat::Trap("Abrir fichero", [&] {
      if (ruta.empty()) plat::Raise(plat::kErrFileNotFound, "No file name was given for a file of the submission");
      fichero_.emplace(ruta);
    });
    return !fallo_;
  }
  void Linea(std::string_view texto, bool finDeLinea = true) {
    if (fallo_) return;
    fallo_ = !plat::Trap("Escribir linea", [&] {
      fichero_->Write(texto);
      if (finDeLinea) fichero_->Write("\r\n");
    });
  }
  // True when every step since the opening succeeded.
  bool Cerrar() {
    if (!fallo_) fallo_ = !plat::Trap("Cerrar fichero", [&] { fichero_->Close(); });
    return !fallo_;
  }

 private:
  std::optional<plat::AppendFile> fichero_;
  bool fallo_ = true;
};

clsGestor_XML::clsGestor_XML() : registros_(std::make_unique<clsFicheroRegistros>()) {
  plat::Quietly([&] { NuevoFicheroDeclaraciones(); });
  plat::Quietly([&] { strKVRNET_ = plat::JoinPath(CarpetaDeEstaBiblioteca(), "KVRNET.TXT"); });
}

clsGestor_XML::~clsGestor_XML() = default;

void clsGestor_XML::NuevoFicheroDeclaraciones() {
  objTemporalDeclaraciones_ = std::make_unique<outside::clsNombreTemporal>();
  strFicheroDeclaraciones_ = objTemporalDeclaraciones_->strNombreFichero();
}

void clsGestor_XML::DescartarDeclaraciones() {
  plat::Quietly([&] {
    if (!strFicheroDeclaraciones_.empty()) plat::DeleteRegularFile(strFicheroDeclaraciones_);
  });
  objTemporalDeclaraciones_.reset();
  strFicheroDeclaraciones_.clear();
  registros_->Vaciar();
  lngBloques_ = 0;
  booDeclaracionesFallidas_ = false;
}

// --- the element format --------------------------------------------------------------------------

bool clsGestor_XML::booCargarFormato(const std::string& p_strNF) {
  bool fallo = false;
  int64_t lineaFallo = 0;
  std::string motivo;
  // A failing step is reported with its title; the first one names the line and the reason.
  auto paso = [&](const char* titulo, auto&& accion, int64_t linea) {
    plat::TrapWith(accion, [&](const std::exception& e) {
      if (!fallo) {
        lineaFallo = linea;
        motivo = e.what();
      }
      fallo = true;
      plat::ReportFailure(titulo, e);
    });
  };
  std::string clave;
  Seccion_t seccion;
  int64_t secciones = 0;
  std::unique_ptr<plat::LineReader> lector;
  paso(kTituloCargar, [&] { lector = std::make_unique<plat::LineReader>(p_strNF); }, 0);
  while (lector && !fallo) {
    std::string linea;
    bool hay = false;
    paso(kTituloCargar, [&] { hay = lector->Next(linea); }, lector->LineNumber() + 1);
    if (fallo || !hay) break;
    plat::ColeccionTextos campos;
    if (!booDescomponerRegistro(linea, campos, '|', 10)) continue;
    const std::string primero = campos.Item(1);
    if (primero != clave) {
      if (!clave.empty()) {
        paso(kTituloCargar, [&] { colFormatos_.Add(std::move(seccion), clave); }, lector->LineNumber());
        ++secciones;
      }
      seccion.clear();
      AgregarElementoFormato(seccion, campos);
      clave = primero;
    } else {
      AgregarElementoFormato(seccion, campos);
    }
  }
  // The last section; a file that ends in lines without a key leaves nothing more to store.
  if (!clave.empty()) {
    paso(kTituloCargar, [&] { colFormatos_.Add(std::move(seccion), clave); }, lector ? lector->LineNumber() : 0);
    ++secciones;
  }
  if (fallo) {
    plat::Port().Tell(p_strNF + ":" + std::to_string(lineaFallo) + ": " + motivo);
  } else if (secciones == 0) {
    // Not one element: every submission file would lack its whole format.
    plat::Port().Tell(p_strNF + ": the file holds no entries");
    fallo = true;
  }
  return !fallo;
}

bool clsGestor_XML::booDescomponerRegistro(const std::string& p_strRegistro, plat::ColeccionTextos& p_colCampos,
                                           char p_chrSeparador, int16_t p_intMinCampos) {
  return plat::Trap(kTituloDescomponer, [&] {
    p_colCampos.Clear();
    // Positions are counted in 16 bits: a longer line does not split.
    plat::CheckedNarrow<int16_t>(static_cast<int64_t>(p_strRegistro.size()));
    std::string campo;
    for (char c : p_strRegistro) {
      if (c == '\t' || c == '\n' || c == '\r') continue;
      if (c == p_chrSeparador) {
        p_colCampos.Add(plat::Trim(campo));
        campo.clear();
      } else {
        campo += c;
      }
    }
    if (!campo.empty()) p_colCampos.Add(plat::Trim(campo));
    if (p_intMinCampos > 0)
      while (p_colCampos.Count() < p_intMinCampos) p_colCampos.Add(std::string());
  });
}

void clsGestor_XML::AgregarElementoFormato(Seccion_t& p_Seccion, const plat::ColeccionTextos& p_colCampos) {
  clsCampo_XML campo;
  auto texto = [&](int32_t k) { return p_colCampos.ContainsPosition(k) ? plat::Trim(p_colCampos.Item(k)) : std::string(); };
  plat::Trap(kTituloAgregarElemento, [&] {
    campo.strNombre = texto(2);
    campo.lngContador = FuncConversionYColecciones::lngPanMemLong(texto(3));
    campo.strVDefecto = texto(4);
    campo.strObjeto = texto(5);
    campo.strPropiedad = texto(6);
    campo.booTratable = FuncConversionYColecciones::booPanMemBoolean(texto(7));
    campo.booImprimible = FuncConversionYColecciones::booPanMemBoolean(texto(8));
    campo.strFTO_XML = texto(9);
    campo.lngLongitud = FuncConversionYColecciones::lngPanMemLong(texto(10));
  });
  p_Seccion.push_back(std::move(campo));
}

// --- forming and writing sections ------------------------------------------------------------------

std::string clsGestor_XML::strValorElemento(const clsCampo_XML& p_Campo, const plat::ValoresCasillas* p_Datos,
                                            const plat::DateTime& p_Momento, const std::string* p_strResumen) {
  const std::string fijo = plat::Trim(p_Campo.strVDefecto);
  if (fijo == "V") return "";
  if (!fijo.empty()) return p_Campo.strVDefecto;
  if (p_Campo.strNombre == "FCREAC")
    return Digitos(p_Momento.date.year, 4) + Digitos(p_Momento.date.month, 2) + Digitos(p_Momento.date.day, 2);
  if (p_Campo.strNombre == "HCREAC")
    return Digitos(p_Momento.time.hour, 2) + Digitos(p_Momento.time.minute, 2) + Digitos(p_Momento.time.second, 2);
  if (p_Campo.strNombre == "HASH") {
    if (p_strResumen) return *p_strResumen;
    plat::Trap(kTituloGenerarSeccion, [] {
      plat::Raise(plat::kErrInvalidCall, "The element HASH stands outside the header section RC");
    });
    return "";
  }
  if (p_Datos) {
    const plat::Value* v = p_Datos->Find("K_" + std::to_string(p_Campo.lngContador));
    if (v) {
      std::string t;
      if (plat::Trap(kTituloFormarLinea, [&] { t = TextoDeValor(*v); })) return t;
      return "";
    }
  }
  if (booDesarrollo_) return "";
  plat::ShowMessage("Elemento no tratado:" + p_Campo.strNombre, kTituloElementoNoTratado, plat::BoxIcon::Information);
  return "";
}

void clsGestor_XML::EscribirSeccion(const std::string& p_strClave, Escritor& p_Fichero,
                                    const plat::ValoresCasillas* p_Datos, bool p_booCasillas,
                                    const plat::DateTime& p_Momento, const std::string* p_strResumen) {
  std::vector<std::string> lineas;
  plat::Trap(kTituloGenerarSeccion, [&] {
    const Seccion_t* seccion = colFormatos_.Find(p_strClave);
    if (!seccion) plat::Raise(plat::kErrInvalidCall, "The format holds no section '" + p_strClave + "'");
    for (const clsCampo_XML& c : *seccion) {
      const std::string v = strValorElemento(c, p_Datos, p_Momento, p_strResumen);
      const bool vacio = plat::Trim(v).empty();
      if (!p_booCasillas) {
        lineas.push_back(vacio ? "<" + c.strNombre + " />" : Apertura(c.strNombre) + Escapar(v, false) + Cierre(c.strNombre));
      } else {
        std::string cmp = "<CMP ID='" + Escapar(c.strNombre, true) + "' IMP='" + (c.booImprimible ? "S" : "N") +
                          "' PRC='" + (c.booTratable ? "S" : "N") + "'";
        lineas.push_back(vacio ? cmp + " />" : cmp + ">" + Escapar(v, false) + "</CMP>");
      }
    }
  });
  const std::string etiqueta = plat::Left(p_strClave, 2) == "RP" ? "RP" : p_strClave;
  p_Fichero.Linea(Apertura(etiqueta));
  for (const std::string& l : lineas) p_Fichero.Linea(l);
  p_Fichero.Linea(Cierre(etiqueta));
}

// --- blocks and the generation ---------------------------------------------------------------------

void _clsGestor_XML::AddDeclaracion(const plat::ValoresCasillas& p_Datos, const plat::ColeccionTextos& p_colPDF,
                                    bool p_booPresentador) {
  auto siguiente = p_colPDF.begin();
  AddDeclaracion(p_Datos, FuenteLineas([&](std::string& linea) {
                   if (siguiente == p_colPDF.end()) return false;
                   linea = (*siguiente).item;
                   ++siguiente;
                   return true;
                 }),
                 p_booPresentador);
}

void clsGestor_XML::AddDeclaracion(const plat::ValoresCasillas& p_Datos, const FuenteLineas& p_Lineas,
                                   bool p_booPresentador) {
  // The record lines first, as the block's "SUBREG" elements. When the source raises, what was
  // written of them is taken back, the block is not appended and the exception goes on to the
  // caller. A block that cannot be written whole is appended all the same: the file then fails.
  bool escritas = true;
  std::string linea, elemento;
  int64_t j = 0;
  try {
    while (escritas && p_Lineas(linea)) {
      elemento = "<SUBREG ORDEN='";
      elemento += std::to_string(++j);
      elemento += "'>";
      elemento += Escapar(linea, false);
      elemento += "</SUBREG>\r\n";
      escritas = plat::Trap(kTituloAnadir, [&] { registros_->Escribir(elemento); });
    }
    if (escritas) escritas = plat::Trap(kTituloAnadir, [&] { registros_->TerminarBloque(); });
  } catch (...) {
    if (!plat::Trap(kTituloAnadir, [&] { registros_->DeshacerBloque(); })) booDeclaracionesFallidas_ = true;
    throw;
  }
  if (!escritas) {
    booDeclaracionesFallidas_ = true;
    plat::Quietly([&] { registros_->DeshacerBloque(); });
  }

  bool escrito = plat::Trap(kTituloAnadir, [&] {
    if (!objTemporalDeclaraciones_) NuevoFicheroDeclaraciones();
    const plat::DateTime momento = plat::CurrentClock().Now();
    Escritor f;
    f.Abrir(strFicheroDeclaraciones_);
    const int64_t k = lngBloques_ + (p_booPresentador ? 0 : 1);
    f.Linea("<DECLAR NAME='" + std::to_string(k) + "'>");
    EscribirSeccion("RI", f, &p_Datos, false, momento);
    EscribirSeccion(strNomRegistroP_, f, &p_Datos, true, momento);
    f.Linea("</DECLAR>");
    if (!f.Cerrar()) booDeclaracionesFallidas_ = true;
  });
  if (!escrito) booDeclaracionesFallidas_ = true;
  ++lngBloques_;
}

std::string clsGestor_XML::NuevoTemporal(const std::string& uso,
                                         std::vector<std::unique_ptr<outside::clsNombreTemporal>>& namers) {
  if (rutaTemporalDePrueba) {
    std::string ruta = rutaTemporalDePrueba(uso);
    if (!ruta.empty()) return ruta;
  }
  namers.push_back(std::make_unique<outside::clsNombreTemporal>());
  return namers.back()->strNombreFichero();
}

bool clsGestor_XML::booGenerarFichero(const std::string& p_strFichero, const plat::ValoresCasillas& p_colDatos,
                                      bool p_booPresentador) {
  // The date and time of the file come from one reading of the clock.
  const plat::DateTime momento = plat::CurrentClock().Now();
  // The body and the envelope belong to their namers, which delete them when this generation ends.
  std::vector<std::unique_ptr<outside::clsNombreTemporal>> namers;
  bool ok = true;

  if (lngBloques_ > lngMaxDeclaraciones_) {
    strCodigoError_ = "E1";
    ok = false;
  } else if (booDeclaracionesFallidas_) {
    // A block that was not written whole would leave a file without it.
    ok = false;
  }

  std::string cuerpo;
  if (ok) {
    ok = plat::Trap(kTituloGenerarFichero, [&] {
      if (!objTemporalDeclaraciones_) NuevoFicheroDeclaraciones();  // a file without blocks
      cuerpo = NuevoTemporal("CUERPO", namers);
    });
  }
  const int64_t bloques = lngBloques_;
  if (ok) {
    Escritor f;
    f.Abrir(cuerpo);
    EscribirSeccion("R0", f, &p_colDatos, false, momento);
    f.Linea("<RD NUMERO='" + std::to_string(p_booPresentador ? bloques - 1 : bloques) + "'>");
    ok = f.Cerrar();
  }
  if (ok) ok = booConcatenarFicheros(cuerpo, strFicheroDeclaraciones_);
  if (ok) {
    Escritor f;
    f.Abrir(cuerpo);
    f.Linea("</RD>");
    f.Linea("<DATOS>");
    // Each block's "SUBREG" elements come back from the record-lines file a piece at a time.
    for (int64_t i = 1; ok && i <= bloques; ++i) {
      if (booCancelada()) {
        ok = false;
        break;
      }
      f.Linea("<REG NAME='" + std::to_string(p_booPresentador ? i - 1 : i) + "'>");
      bool copiado = false;
      const bool leido = plat::Trap(kTituloGenerarFichero, [&] {
        copiado = registros_->Leer(static_cast<size_t>(i - 1), [&](std::string_view trozo) {
          f.Linea(trozo, false);
          return !booCancelada();
        });
      });
      ok = leido && copiado;
      f.Linea("</REG>");
    }
    f.Linea("</DATOS>", false);
    ok = f.Cerrar() && ok;
  }
  // The record lines are in the body now: their file and buffers go before the envelope is made.
  registros_->Vaciar();
  if (ok && booCancelada()) ok = false;
  if (ok) ok = booCrearFichero(cuerpo, p_strFichero, momento);

  // The blocks are consumed, whatever the result; a failed generation leaves no file behind.
  DescartarDeclaraciones();
  if (!ok) plat::Quietly([&] { plat::DeleteRegularFile(p_strFichero); });
  return ok;
}

bool clsGestor_XML::booCrearFichero(const std::string& p_strCuerpo, const std::string& p_strFichero,
                                    const plat::DateTime& p_Momento) {
  std::vector<std::unique_ptr<outside::clsNombreTemporal>> namers;
  // 1. The digest of the body.
  std::string resumen;
  {
    outside::clsResumenMD5 md5;
    md5.booModoFichero(true);
    if (!md5.booCalcularResumen(p_strCuerpo)) {
      plat::ShowMessage("Error al generar el MD5", kTituloGenerarFichero, plat::BoxIcon::Critical);
      return false;
    }
    resumen = md5.strResumen();
  }
  // Each of the long steps over the whole envelope below is begun only when the run goes on.
  // 2. The envelope's header.
  if (booCancelada()) return false;
  std::string sobre;
  if (!plat::Trap(kTituloCrearFichero, [&] { sobre = NuevoTemporal("SOBRE", namers); })) return false;
  {
    Escritor f;
    f.Abrir(sobre);
    f.Linea(kDeclaracionXML);
    f.Linea("<ENVIO>");
    EscribirSeccion("RC", f, nullptr, false, p_Momento, &resumen);
    if (!f.Cerrar()) return false;
  }
  // 3. The body, and the end of the envelope.
  if (booCancelada() || !booConcatenarFicheros(sobre, p_strCuerpo)) return false;
  {
    Escritor f;
    f.Abrir(sobre);
    f.Linea("");
    f.Linea("</ENVIO>");
    if (!f.Cerrar()) return false;
  }
  // 4. The uncompressed copy: a by-product, whose failure is told and does not stop the filing.
  if (booCancelada()) return false;
  CopiarKVRNET(sobre);
  if (booCancelada()) return false;
  // 5. The archive, made under a temporary name beside the final one and renamed when it is whole
  // and within the size limit.
  std::string comprimido;
  if (!plat::Trap(kTituloCrearFichero, [&] {
        const std::string carpeta = plat::ParentFolder(p_strFichero);
        comprimido = plat::CreateTempFile("." + plat::FileNameOf(p_strFichero) + ".", ".tmp", carpeta.empty() ? "." : carpeta);
      }))
    return false;
  struct Borrar {
    std::string ruta;
    ~Borrar() {
      plat::Quietly([&] { plat::DeleteRegularFile(ruta); });
    }
  } borrarComprimido{comprimido};
  {
    outside::clsCompresor compresor;
    std::string nombre = plat::FileNameOf(p_strFichero);
    const size_t punto = nombre.rfind('.');
    if (punto != std::string::npos && punto > 0) nombre.resize(punto);
    compresor.AgregarFichero(sobre, nombre + ".xml");
    if (!compresor.booComprimir(comprimido)) {
      plat::ShowMessage("Error al comprimir fichero", "Crear Fichero", plat::BoxIcon::Information);
      return false;
    }
  }
  // 6. The size limit, then the final name.
  int64_t tamano = 0;
  if (!plat::Trap(kTituloCrearFichero, [&] { tamano = plat::FileSize(comprimido); })) return false;
  if (tamano > lngMaxTamano_) {
    strCodigoError_ = "E2";
    return false;
  }
  return plat::Trap(kTituloCrearFichero, [&] {
    plat::PublishFile(comprimido, p_strFichero);
    plat::ListRunOutput(p_strFichero);
  });
}

void clsGestor_XML::CopiarKVRNET(const std::string& p_strSobre) {
  if (plat::Trap(kTituloCrearFichero, [&] {
        plat::CopyFileReplacing(p_strSobre, strKVRNET_);
        plat::ListRunOutput(strKVRNET_);
      }))
    return;
  // A copy of an earlier filing must not pass for this one's: it goes too.
  plat::Quietly([&] { plat::DeleteRegularFile(strKVRNET_); });
}

bool clsGestor_XML::booConcatenarFicheros(const std::string& p_strDestino, const std::string& p_strOrigen) {
  return plat::Trap(kTituloConcatenar, [&] {
    int64_t restante = plat::FileSize(p_strOrigen);
    std::ifstream origen(p_strOrigen, std::ios::binary);
    if (!origen) plat::Raise(plat::kErrFileNotFound, "Cannot open '" + p_strOrigen + "'");
    if (restante == 0) return;
    plat::AppendFile destino(p_strDestino);
    std::vector<char> trozo(kTrozo);
    while (restante > 0) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(restante, static_cast<int64_t>(kTrozo)));
      origen.read(trozo.data(), static_cast<std::streamsize>(n));
      if (static_cast<size_t>(origen.gcount()) != n) plat::Raise(plat::kErrIo, "Cannot read '" + p_strOrigen + "'");
      destino.Write(std::string_view(trozo.data(), n));
      restante -= static_cast<int64_t>(n);
    }
    destino.Close();
  });
}

// --- the value formatter ------------------------------------------------------------------------------

std::string clsGestor_XML::strFormatearValorXML(const plat::ColeccionObjetos& p_colObjetos, const clsCampo_XML& p_Campo) {
  std::string resultado;
  plat::Trap(kTituloFormatearValor, [&] {
    const plat::Value& bruto = p_colObjetos.Item(p_Campo.strObjeto).Item(p_Campo.strPropiedad);
    const std::string v = plat::Trim(bruto.ToText());
    if (v.empty()) return;
    const std::string& fto = p_Campo.strFTO_XML;
    if (fto == "STR") {
      resultado = FuncConversionYColecciones::strMemPanString(v, p_Campo.lngLongitud, "");
    } else if (fto == "COD") {
      resultado = FuncConversionYColecciones::strLngPanLong(plat::Value(v).ToLong(), p_Campo.lngLongitud, true, false, true);
    } else if (fto == "NUM") {
      const int32_t n = plat::Value(v).ToLong();
      if (n != 0) resultado = FuncConversionYColecciones::strLngPanLong(n, p_Campo.lngLongitud, true, false, false);
    } else if (fto == "CUR") {
      const plat::Currency c = plat::Value(v).ToCurrency();
      if (c.raw() != 0) resultado = FuncConversionYColecciones::strMemPanCurrency(c / 100, true, 2, true);
    } else {
      resultado = v;
    }
  });
  return resultado;
}

std::unique_ptr<_clsGestor_XML> CrearGestorXML() { return std::make_unique<clsGestor_XML>(); }

}  // namespace quimbal
