// Test fixture of the rules: a program folder with small definition files (objects, properties,
// messages, parameters, countries), real managers loaded from it, a presentation lending them, the
// rules object, a scripted user port, and helpers that build a record's values and compare the
// entries a rule records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "outside/gestor_errores.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/interfaz_almacenamiento.h"
#include "platform/context.h"
#include "platform/files.h"
#include "platform/scripted_port.h"
#include "platform/text.h"
#include "rules/validaciones193.h"
#include "support/val_nif.h"
#include "tests/support/carpeta_temporal.h"

// Identifiers used by the tests, each checked by the tax-identifier validator in the fixture.
inline const std::string kNifPersona = "12345678Z";      // a national natural person
inline const std::string kNifExtranjero = "X1234567L";   // a foreign natural person
inline const std::string kNifEntidadG = "G12345674";     // an association (kind G)
inline const std::string kNifSociedad = "B12345674";     // a limited company (kind B)
inline const std::string kNifSociedadA = "A58818501";    // a public limited company (kind A)
inline const std::string kNifPersonaMal = "12345678A";   // a natural person with a wrong letter
inline const std::string kNifSociedadMal = "B12345670";  // a company with a wrong control digit
inline const std::string kCuentaBuena = "00491500061234567890";
inline const std::string kCuentaMala = "00491500051234567890";

inline const std::string kReferenciaPresentador = "PRES-0001";

// One expected entry: its code and the detail appended to the message text ("" when none).
struct Esperada {
  std::string codigo;
  std::string detalle;
};
inline std::ostream& operator<<(std::ostream& os, const Esperada& e) { return os << e.codigo << "[" << e.detalle << "]"; }

// "OBJECT.PROPERTY" (or "PROPERTY" of the table's default object) and its raw text as loaded.
using Campos = std::vector<std::pair<std::string, std::string>>;

// A rule run on a record's values.
using Regla = std::function<bool(clsValidaciones193&, plat::ColeccionObjetos&, outside::ColeccionErrores&)>;
inline Regla R(bool (clsValidaciones193::*regla)(plat::ColeccionObjetos&, outside::ColeccionErrores&)) {
  return [regla](clsValidaciones193& r, plat::ColeccionObjetos& d, outside::ColeccionErrores& e) { return (r.*regla)(d, e); };
}

// One case of a rule table: the rule, the record's fields (the others empty) and the entries due.
struct Caso {
  const char* nombre;
  Regla regla;
  Campos campos;
  std::vector<Esperada> esperadas;
};

class PruebaReglas : public ::testing::Test {
 protected:
  void SetUp() override {
    Escribir("_PRN/OBJ_OBJ.TXT", kObjetos);
    Escribir("_PRN/OBJ_PRO.TXT", kPropiedades);
    Escribir("_PRN/MENSAJES.TXT", Mensajes());
    Escribir("_PRN/PAR_ENTRADA.TXT", "SECCION|PARAMETROS\nCLAVE|IDIOMA|N|C|TEXTO\n");
    Escribir("parametros.ini", "[PARAMETROS]\nIDIOMA=C\n");
    // Countries by position: 1 and 3 described, 2 without a description.
    Escribir("_PRN/PAISES.TXT", "1|ALEMANIA\n2|\n3|FRANCIA\n");
    contexto_.set_program_folder(carpeta_);

    outside::clsInterfazAlmacenamiento almacen;
    almacen.strFicheroObjetos(carpeta_ + "/_PRN/OBJ_OBJ.TXT");
    almacen.strFicheroPropiedades(carpeta_ + "/_PRN/OBJ_PRO.TXT");
    ASSERT_TRUE(objetos_.booCargarDefiniciones(almacen));
    mensajes_.strFicheroMensajes(carpeta_ + "/_PRN/MENSAJES.TXT");
    ASSERT_TRUE(mensajes_.booCargarMensajes());
    ASSERT_TRUE(parametros_.booCargarConfiguracion(carpeta_ + "/_PRN/PAR_ENTRADA.TXT"));
    bool correctos = false;
    ASSERT_TRUE(parametros_.booCargarParametros(carpeta_ + "/parametros.ini", correctos));
    ASSERT_TRUE(correctos);

    presentacion_.clsGestorObjetos = &objetos_;
    presentacion_.clsGestorMensajes = &mensajes_;
    presentacion_.clsGestorErrores = &errores_;
    presentacion_.clsGestorParametros = &parametros_;
    // The presenter's values, whose reference the grave entries carry.
    plat::ValoresObjeto presentador;
    ASSERT_TRUE(objetos_.booCrearObjeto("PRESENTADOR", presentador));
    objetos_.booAsignarPropiedad("PRESENTADOR", "REF", plat::Value(kReferenciaPresentador), presentador);
    presentacion_.objPresentador->colValores.Add(std::move(presentador), "PRESENTADOR");
    ASSERT_EQ(reglas_.objPresentacion, &presentacion_);
  }

  void Escribir(const std::string& nombre, const std::string& contenido) { dir_.Escribir(nombre, contenido); }

  // The values of a record: every object of the rules, with the given raw texts.
  plat::ColeccionObjetos Registro(const Campos& campos, const std::string& objeto = "PERCEPTOR") {
    plat::ColeccionObjetos datos;
    for (const char* o : {"PRESENTADOR", "RETENEDOR", "DEC_193", "PERCEPTOR"}) {
      plat::ValoresObjeto valores;
      EXPECT_TRUE(objetos_.booCrearObjeto(o, valores));
      datos.Add(std::move(valores), o);
    }
    for (const auto& [clave, texto] : campos) {
      const size_t punto = clave.find('.');
      const std::string o = punto == std::string::npos ? objeto : clave.substr(0, punto);
      const std::string p = punto == std::string::npos ? clave : clave.substr(punto + 1);
      objetos_.booAsignarPropiedad(o, p, plat::Value(texto), datos.Item(o));
    }
    return datos;
  }

  // Campos with some of them replaced or added.
  static Campos Con(Campos base, const Campos& cambios) {
    for (const auto& [clave, texto] : cambios) {
      bool hecho = false;
      for (auto& [k, t] : base)
        if (k == clave) {
          t = texto;
          hecho = true;
        }
      if (!hecho) base.emplace_back(clave, texto);
    }
    return base;
  }

  // The text an entry carries for a code and a detail.
  static std::string Texto(const std::string& codigo, const std::string& detalle = "") {
    return "Texto " + codigo + (detalle.empty() ? "" : ": " + detalle);
  }

  std::vector<std::string> Codigos() const {
    std::vector<std::string> codigos;
    for (const auto& e : errores_col_) codigos.push_back(e.item.strCodigo);
    return codigos;
  }

  // Every entry recorded so far, compared with the expected ones: code, kind, text with its detail,
  // and the number and reference given (the shared grave-entry procedure's by default).
  void CompararEntradas(const std::vector<Esperada>& esperadas, int16_t numero, const std::string& referencia,
                        const std::string& contexto) {
    ASSERT_EQ(errores_col_.Count(), static_cast<int32_t>(esperadas.size()))
        << contexto << ": " << ::testing::PrintToString(Codigos());
    for (size_t i = 0; i < esperadas.size(); ++i) {
      const outside::EntradaError& e = errores_col_.Item(static_cast<int32_t>(i + 1));
      EXPECT_EQ(e.strCodigo, esperadas[i].codigo) << contexto;
      EXPECT_EQ(e.strTipo, "GRV") << contexto;
      EXPECT_EQ(e.strTexto, Texto(esperadas[i].codigo, esperadas[i].detalle)) << contexto;
      EXPECT_EQ(e.intDeclaracion, numero) << contexto;
      EXPECT_EQ(e.strReferencia, referencia) << contexto;
    }
  }
  // Entries recorded through the shared grave-entry procedure: the presentation's number of
  // declarations and the presenter's reference.
  void CompararGraves(const std::vector<Esperada>& esperadas, const std::string& contexto) {
    CompararEntradas(esperadas, static_cast<int16_t>(presentacion_.colDeclaraciones.size()),
                     presentacion_.strReferencia(), contexto);
  }

  // Runs each case on a fresh record and compares the entries it recorded; a case with no entry due
  // must pass. No case shows a message box.
  void Ejecutar(const std::vector<Caso>& casos, const std::string& objeto = "PERCEPTOR") {
    for (const Caso& c : casos) {
      errores_col_.Clear();
      puerto_.boxes.clear();
      plat::ColeccionObjetos datos = Registro(c.campos, objeto);
      const bool resultado = c.regla(reglas_, datos, errores_col_);
      EXPECT_EQ(resultado, c.esperadas.empty()) << c.nombre;
      CompararGraves(c.esperadas, c.nombre);
      EXPECT_TRUE(puerto_.boxes.empty()) << c.nombre << ": " << (puerto_.boxes.empty() ? "" : puerto_.boxes[0].title + " " + puerto_.boxes[0].text);
    }
  }

  // Access to the private helpers of the rules.
  int16_t Palabras(const std::string& t) { return reglas_.intObtenerNumeroPalabras(t); }
  bool Pais(const std::string& c) { return reglas_.booValidarCodigoPais(c); }
  bool EnRango(plat::Currency a, plat::Currency mi, plat::Currency ma) { return reglas_.booImporteEnRango(a, mi, ma); }
  bool Cumple(const plat::Value& v, const std::vector<plat::Value>& l) { return reglas_.booCumpleCondicion(v, l); }
  bool ValidarNIF(const std::string& nif, int16_t tipo) {
    brindolf::clsValNIF v;
    v.strValor(nif);
    return reglas_.booValidarNIF(v, errores_col_, tipo);
  }
  bool Cuenta(const std::string& c) {
    return reglas_.booValidarCuentaBancaria(plat::Mid(c, 1, 4), plat::Mid(c, 5, 4), plat::Mid(c, 9, 2), plat::Right(c, 10));
  }
  void GraveDirecto(const std::string& codigo) { reglas_.Grave(codigo, errores_col_, ""); }

  // Every rule code of the rules, for the messages file.
  static std::vector<std::string> CodigosReglas() {
    return {"095", "834", "802", "810", "811", "812", "813", "012", "013", "014", "815", "816", "817", "818", "819",
            "820", "821", "822", "823", "824", "825", "826", "827", "828", "829", "830", "831", "832", "833", "837",
            "838", "839", "849", "850", "915", "916", "917", "918", "919", "920", "921", "922", "923", "924", "925",
            "926", "950", "951", "952", "953", "954", "955", "956", "957", "958", "959", "960", "963", "964", "965",
            "966", "967", "968", "969", "970", "971", "973", "974", "975", "976", "977", "978", "979", "980", "981",
            "982", "983", "984", "985", "986", "989", "991", "992", "996", "997", "998", "999", "1000", "1002"};
  }

  CarpetaTemporal dir_;
  const std::string carpeta_ = dir_.ruta();
  // The tests' own context, with the scripted port and the fixture's program folder.
  plat::Context contexto_;
  plat::ScopedContext en_uso_{contexto_};
  plat::ScriptedPort puerto_;
  plat::ScopedPort con_puerto_{puerto_};
  outside::clsGestorObjetos objetos_;
  outside::clsGestorMensajes mensajes_;
  outside::clsGestorErrores errores_;
  outside::clsGestorParametros parametros_;
  clsPresentacion presentacion_;
  clsValidaciones193& reglas_ = *presentacion_.objValidaciones;  // the presentation's own rules object
  outside::ColeccionErrores errores_col_;

 private:
  static std::string Mensajes() {
    std::string texto;
    for (const std::string& c : CodigosReglas()) texto += c + "|GRV|Texto " + c + "|Testua " + c + "\n";
    return texto;
  }

  static constexpr const char* kObjetos =
      "PRESENTADOR|Presentador|Aurkezlea\n"
      "RETENEDOR|Retenedor|Atxikitzailea\n"
      "DEC_193|Declaracion|Aitorpena\n"
      "PERCEPTOR|Perceptor|Hartzailea\n";

  // <OBJECT>|<PROPERTY>|<TYPE>|<RECORD TYPE>|<BOX>|<ALTERNATE BOX>|<WIDTH>|<MANDATORY>|<es>|<eu>
  static constexpr const char* kPropiedades =
      "PRESENTADOR|REF|STR|0|0|0|13|N|Referencia|Erreferentzia\n"
      "PRESENTADOR|EJERCICIO_0|LNG|0|0|0|4|S|Ejercicio|Ekitaldia\n"
      "PRESENTADOR|NIF_PRE_0|STR|0|0|0|9|S|NIF del presentador|Aurkezlearen IFZ\n"
      "PRESENTADOR|NOMBRE_PRE|STR|0|0|0|40|S|Nombre del presentador|Aurkezlearen izena\n"
      "PRESENTADOR|EJERCICIO_6|LNG|6|0|0|4|S|Ejercicio (6)|Ekitaldia (6)\n"
      "PRESENTADOR|NIF_PRE_6|STR|6|0|0|9|S|NIF del presentador (6)|Aurkezlearen IFZ (6)\n"
      "PRESENTADOR|NOM_CONTACTO|STR|6|0|0|40|N|Persona de contacto|Harremanetarako pertsona\n"
      "RETENEDOR|EJERCICIO_1|LNG|1|0|0|4|S|Ejercicio|Ekitaldia\n"
      "RETENEDOR|NIF_RET_1|STR|1|0|0|9|S|NIF del declarante|Aitorlearen IFZ\n"
      "RETENEDOR|NOMBRE_RET_1|STR|1|0|0|40|S|Nombre del declarante|Aitorlearen izena\n"
      "RETENEDOR|COMPLEMENTARIA|STR|1|0|0|1|N|Complementaria|Osagarria\n"
      "RETENEDOR|SUSTITUTIVA|STR|1|0|0|1|N|Sustitutiva|Ordezkoa\n"
      "RETENEDOR|CP|LNG|1|0|0|5|N|Codigo postal|Posta kodea\n"
      "RETENEDOR|NATURALEZA|STR|1|0|0|1|N|Naturaleza del declarante|Aitorlearen izaera\n"
      "RETENEDOR|EJERCICIO_8|LNG|8|0|0|4|S|Ejercicio (8)|Ekitaldia (8)\n"
      "RETENEDOR|NIF_RET_8|STR|8|0|0|9|S|NIF del declarante (8)|Aitorlearen IFZ (8)\n"
      "RETENEDOR|NOMBRE_RET_8|STR|8|0|0|40|S|Nombre del declarante (8)|Aitorlearen izena (8)\n"
      "RETENEDOR|NOM_CONTACTO|STR|8|0|0|40|N|Persona de contacto|Harremanetarako pertsona\n"
      "RETENEDOR|TEL_CONTACTO|LNG|8|0|0|9|N|Telefono|Telefonoa\n"
      "DEC_193|REF_1|STR|1|0|0|13|N|Referencia|Erreferentzia\n"
      "DEC_193|FIRMA_DIA_1|LNG|1|0|0|2|N|Dia de la firma|Sinaduraren eguna\n"
      "DEC_193|FIRMA_ANO_1|LNG|1|0|0|4|N|Ano de la firma|Sinaduraren urtea\n"
      "DEC_193|ENERO|CUR|8|0|0|13|N|Enero|Urtarrila\n"
      "DEC_193|FEBRERO|CUR|8|0|0|13|N|Febrero|Otsaila\n"
      "DEC_193|MARZO|CUR|8|0|0|13|N|Marzo|Martxoa\n"
      "DEC_193|ABRIL|CUR|8|0|0|13|N|Abril|Apirila\n"
      "DEC_193|MAYO|CUR|8|0|0|13|N|Mayo|Maiatza\n"
      "DEC_193|JUNIO|CUR|8|0|0|13|N|Junio|Ekaina\n"
      "DEC_193|JULIO|CUR|8|0|0|13|N|Julio|Uztaila\n"
      "DEC_193|AGOSTO|CUR|8|0|0|13|N|Agosto|Abuztua\n"
      "DEC_193|SEPTIEMBRE|CUR|8|0|0|13|N|Septiembre|Iraila\n"
      "DEC_193|OCTUBRE|CUR|8|0|0|13|N|Octubre|Urria\n"
      "DEC_193|NOVIEMBRE|CUR|8|0|0|13|N|Noviembre|Azaroa\n"
      "DEC_193|DICIEMBRE|CUR|8|0|0|13|N|Diciembre|Abendua\n"
      "DEC_193|TOTAL|CUR|8|0|0|13|N|Total|Guztira\n"
      "DEC_193|TOT_PER|LNG|8|0|0|9|N|Numero de perceptores|Hartzaile kopurua\n"
      "DEC_193|BASE_RET_IC|CUR|8|0|0|15|N|Base|Oinarria\n"
      "DEC_193|RET_IC|CUR|8|0|0|15|N|Retenciones|Atxikipenak\n"
      "DEC_193|RET_IC_ING|CUR|8|0|0|15|N|Retenciones ingresadas|Sartutako atxikipenak\n"
      "DEC_193|ING_EJ_ANT|CUR|8|0|0|15|N|Ingresos de ejercicios anteriores|Aurreko ekitaldietako sarrerak\n"
      "DEC_193|PERIODIF_RIC_ING|CUR|8|0|0|15|N|Periodificacion|Periodifikazioa\n"
      "DEC_193|GASTOS|CUR|8|0|0|15|N|Gastos|Gastuak\n"
      "PERCEPTOR|EJERCICIO_2|LNG|2|0|0|4|S|Ejercicio (perceptor)|Ekitaldia (hartzailea)\n"
      "PERCEPTOR|NIF_PER_2|STR|2|0|0|9|N|NIF del perceptor|Hartzailearen IFZ\n"
      "PERCEPTOR|NIF_REP_2|STR|2|0|0|9|N|NIF del representante|Ordezkariaren IFZ\n"
      "PERCEPTOR|NOM_PER_2|STR|2|0|0|40|S|Nombre del perceptor|Hartzailearen izena\n"
      "PERCEPTOR|PENDIENTE|STR|2|0|0|1|N|Pendiente|Ordaintzeke\n"
      "PERCEPTOR|CLAVE_PER|STR|2|0|0|1|S|Clave de percepcion|Sarrera gakoa\n"
      "PERCEPTOR|NATURALEZA|LNG|2|0|0|2|N|Naturaleza|Izaera\n"
      "PERCEPTOR|MEDIADOR|STR|2|0|0|1|N|Mediador|Bitartekaria\n"
      "PERCEPTOR|N_DECLARANTE|STR|2|0|0|1|N|No declarante|Ez aitorlea\n"
      "PERCEPTOR|COD_PRO|LNG|2|0|0|2|N|Provincia|Probintzia\n"
      "PERCEPTOR|CLAVE|LNG|2|0|0|1|N|Clave de codigo|Kode gakoa\n"
      "PERCEPTOR|PAGO|LNG|2|0|0|1|N|Pago|Ordainketa\n"
      "PERCEPTOR|COD_EMISOR|STR|2|0|0|12|N|Codigo emisor|Jaulkitzailearen kodea\n"
      "PERCEPTOR|COD_CV|STR|2|0|0|20|N|Codigo cuenta valores|Balore kontuaren kodea\n"
      "PERCEPTOR|TIPO_COD|STR|2|0|0|1|N|Tipo de codigo|Kode mota\n"
      "PERCEPTOR|EJ_DEVENGO|LNG|2|0|0|4|N|Ejercicio de devengo|Sortzapen ekitaldia\n"
      "PERCEPTOR|TIPO_PER|LNG|2|0|0|1|N|Tipo de percepcion|Sarrera mota\n"
      "PERCEPTOR|IMP_PER|CUR|2|0|0|13|N|Importe|Zenbatekoa\n"
      "PERCEPTOR|MULTIPLICADOR|LNG|2|0|0|3|N|Multiplicador|Biderkatzailea\n"
      "PERCEPTOR|IMP_NOINT|CUR|2|0|0|13|N|Importe no integrado|Integratu gabea\n"
      "PERCEPTOR|BASE_RET_IC|CUR|2|0|0|13|N|Base|Oinarria\n"
      "PERCEPTOR|RET|CUR|2|0|0|4|N|Porcentaje de retencion|Atxikipen ehunekoa\n"
      "PERCEPTOR|RET_IC|CUR|2|0|0|13|N|Retenciones|Atxikipenak\n"
      "PERCEPTOR|ING_EJ_ANT|CUR|2|0|0|13|N|Ingresos de ejercicios anteriores|Aurreko sarrerak\n"
      "PERCEPTOR|EJERCICIO_9|LNG|9|0|0|4|S|Ejercicio (gastos)|Ekitaldia (gastuak)\n"
      "PERCEPTOR|NIF_PER_9|STR|9|0|0|9|N|NIF del perceptor (gastos)|Hartzailearen IFZ (gastuak)\n"
      "PERCEPTOR|NIF_REP_9|STR|9|0|0|9|N|NIF del representante (gastos)|Ordezkariaren IFZ (gastuak)\n"
      "PERCEPTOR|NOM_PER_9|STR|9|0|0|40|N|Nombre (gastos)|Izena (gastuak)\n"
      "PERCEPTOR|GASTOS|CUR|9|0|0|13|S|Gastos|Gastuak\n";
};
