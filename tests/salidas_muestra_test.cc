// The outputs of the sample presentation (samples/datos.193) and of small variants of it, read with
// the tools a user has: pdftotext for the printed forms, unzip and xmllint for the submission file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "outside/procesador_ficheros.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/presentacion_prueba.h"

namespace {

// The run's stamp changes from run to run (and, centred in its box, moves the text around it).
std::string SinSello(const std::string& texto) {
  static const std::regex sello("KVR [0-9A-Z]{9}"), blancos(" +");
  return std::regex_replace(std::regex_replace(texto, sello, "KVR #########"), blancos, " ");
}

// The pages of a PDF document as pdftotext gives them (UTF-8).
std::vector<std::string> Paginas(const std::string& pdf) {
  std::vector<std::string> paginas;
  for (const std::string& pagina : plat::Split(Orden("pdftotext -layout '" + pdf + "' -"), '\f'))
    if (!plat::IsBlank(pagina)) paginas.push_back(pagina);
  return paginas;
}

bool Contiene(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// The sample run in a program folder of its own, with the sample's parameters, on the paper route
// or (with a submission file name) on the Internet route.
class Muestra {
 public:
  Muestra() { EXPECT_TRUE(formato_.booCargarFormatoRegistros(FuenteProyecto() + "/_PRN/F_ENT.TXT")); }

  std::vector<std::string> Lineas() const { return plat::ReadLines(FuenteProyecto() + "/samples/datos.193"); }

  // Sets a field of a line through the data-file layout.
  void Poner(std::string& linea, const std::string& campo, const std::string& valor) {
    std::string error;
    EXPECT_TRUE(formato_.booAsignarCampo(linea, valor, campo, "", 0, error)) << campo << ": " << error;
  }

  ProgramaPrueba::Resultado Ejecutar(const std::vector<std::string>& lineas, bool internet = false) {
    std::string datos;
    for (const auto& l : lineas) datos += l + "\r\n";
    p_.Escribir("datos.193", datos);
    std::filesystem::create_directories(p_.RutaDatos("salida/impresos"));
    std::filesystem::create_directories(p_.RutaDatos("salida/disco"));
    const std::string ini = p_.EscribirParametros(
        "presentacion.ini", {"F_DATOS=datos.193", "F_ERRORES=salida/errores.txt", "IDIOMA=C", "TIPO_CARACTERES=ANSI",
                             "IMPRESORA=salida/impresos/", "COP_ADM=1", "COP_INT=1", "UNIDAD=salida/disco",
                             std::string("F_INTERNET=") + (internet ? "salida/envio.193" : "")});
    auto r = p_.EjecutarGuionado({ini});
    EXPECT_TRUE(r.cuadros.empty()) << r.cuadros.front();
    return r;
  }

  std::vector<Entrada> Errores() const { return LeerErrores(p_.RutaDatos("salida/errores.txt")); }
  std::string Documento(const std::string& nombre) const { return p_.RutaDatos("salida/impresos/" + nombre); }
  std::string Envio() const { return p_.RutaDatos("salida/envio.193"); }
  std::string Volumen() const { return p_.RutaDatos("salida/disco/RC2003"); }

 private:
  ProgramaPrueba p_;
  outside::clsProcesadorFicheros formato_;
};

const char* const kAdministracion = "Modelo_193_Ejemplar_Administracion.pdf";
const char* const kInteresado = "Modelo_193_Ejemplar_Interesado.pdf";
const char* const kEtiquetas = "Etiquetas_Modelo_193.pdf";
const char* const kHoja = "Modelo_193_-_Hoja_Internet.pdf";

// Indexes of the sample's lines.
constexpr size_t kAdicional1 = 3, kGastos = 7, kAdicional2 = 9;

void CerradaSinErrores(const ProgramaPrueba::Resultado& r, const std::vector<Entrada>& errores) {
  EXPECT_EQ(r.estado, 0) << r.error;
  ASSERT_FALSE(errores.empty());
  EXPECT_EQ(errores.back().codigo, "098");
}

// The Internet sheet names the obligated person and shows that person's own address: the
// presenter's of a collective filing (whatever the declarants' addresses), the one withholder's of
// an individual one.
TEST(SampleOutputs, TheInternetSheetShowsTheAddressOfThePersonItNames) {
  struct Caso {
    const char* nombre;
    std::function<void(Muestra&, std::vector<std::string>&)> cambio;
    std::vector<std::string> si, no;
  };
  const std::vector<Caso> casos = {
      {"collective", [](Muestra&, std::vector<std::string>&) {},
       {"ASESORIA FISCAL ABANDO SL", "CL ALAMEDA RECALDE", "48009"}, {"LEHENDAKARI", "48014", "GRAN VIA", "48011"}},
      {"collective, declarants without postcode",
       [](Muestra& m, std::vector<std::string>& l) {
         m.Poner(l[kAdicional1], "CP", "0");
         m.Poner(l[kAdicional2], "CP", "0");
       },
       {"CL ALAMEDA RECALDE", "48009"}, {"LEHENDAKARI"}},
      {"individual",
       [](Muestra&, std::vector<std::string>& l) { l = std::vector<std::string>(l.begin() + 2, l.begin() + 8); },
       {"INDUSTRIAS NERBIOI SA", "CL GRAN VIA", "48011"}, {"ALAMEDA", "48009", "LEHENDAKARI"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Muestra m;
    auto lineas = m.Lineas();
    c.cambio(m, lineas);
    auto r = m.Ejecutar(lineas, true);
    CerradaSinErrores(r, m.Errores());
    const auto paginas = Paginas(m.Documento(kHoja));
    ASSERT_EQ(paginas.size(), 1u);
    for (const auto& s : c.si) EXPECT_TRUE(Contiene(paginas[0], s)) << s << " missing in\n" << paginas[0];
    for (const auto& s : c.no) EXPECT_FALSE(Contiene(paginas[0], s)) << s << " found in\n" << paginas[0];
  }
}

// The presenter block of the submission file carries the presentation's totals, like the
// presenter's summary form; the file stays well-formed and its digest still matches its body.
TEST(SampleOutputs, ThePresenterBlockCarriesThePresentationsTotals) {
  Muestra m;
  auto r = m.Ejecutar(m.Lineas(), true);
  CerradaSinErrores(r, m.Errores());
  const std::string sobre = Orden("unzip -p '" + m.Envio() + "'");
  const std::string copia = m.Envio() + ".xml";
  plat::WriteWholeFile(copia, sobre);
  Orden("xmllint --noout '" + copia + "'");
  // The sample's two declarations: 10250 + 5550, 1537,5 + 915, 277,5 + 915, 300, 960 and 45,8.
  const std::pair<const char*, const char*> totales[] = {{"0203", "15800"}, {"0204", "2452,5"}, {"0205", "1192,5"},
                                                         {"0206", "300"},   {"0207", "960"},    {"0208", "45,8"}};
  auto xpath = [&](const std::string& expresion) {
    std::string valor = Orden("xmllint --xpath \"" + expresion + "\" '" + copia + "'");
    while (!valor.empty() && valor.back() == '\n') valor.pop_back();
    return valor;
  };
  for (const auto& [id, importe] : totales)
    EXPECT_EQ(xpath("string(//DECLAR[@NAME='1']/RP/CMP[@ID='" + std::string(id) + "'])"), importe) << id;
  EXPECT_EQ(xpath("count(//DECLAR[@NAME='1']/RP/CMP[not(text())])"), "2")
      << "only the presenter's letter and stair are empty";
  const size_t desde = sobre.find("<R0>"), hasta = sobre.find("</DATOS>");
  ASSERT_NE(desde, std::string::npos);
  ASSERT_NE(hasta, std::string::npos);
  const std::string cuerpo = m.Envio() + ".cuerpo";
  plat::WriteWholeFile(cuerpo, sobre.substr(desde, hasta + 8 - desde));
  const std::string md5 = Orden("md5sum '" + cuerpo + "'").substr(0, 32);
  EXPECT_TRUE(Contiene(sobre, "<HASH>" + md5 + "</HASH>")) << md5;
}

// Every declaration form shows its withholder's own province, the presenter's summary the
// presenter's, and a diskette label its holder's postcode and province, with or without presenter.
TEST(SampleOutputs, EveryFormShowsItsHoldersProvinceAndEveryLabelItsPostcode) {
  {
    SCOPED_TRACE("collective, the second withholder in Gipuzkoa");
    Muestra m;
    auto lineas = m.Lineas();
    m.Poner(lineas[kAdicional2], "PROVINCIA_COD", "20");
    auto r = m.Ejecutar(lineas);
    CerradaSinErrores(r, m.Errores());
    for (const char* copia : {kAdministracion, kInteresado}) {
      SCOPED_TRACE(copia);
      std::vector<std::string> formularios;
      for (const auto& pagina : Paginas(m.Documento(copia)))
        if (Contiene(pagina, "Declaración resumen anual")) formularios.push_back(pagina);
      ASSERT_EQ(formularios.size(), 2u);
      EXPECT_TRUE(Contiene(formularios[0], "BIZKAIA")) << formularios[0];
      EXPECT_TRUE(Contiene(formularios[1], "GIPUZKOA")) << formularios[1];
      EXPECT_FALSE(Contiene(formularios[1], "BIZKAIA")) << formularios[1];
    }
    const auto etiquetas = Paginas(m.Documento(kEtiquetas));
    ASSERT_EQ(etiquetas.size(), 1u);
    for (const char* s : {"ASESORIA FISCAL ABANDO SL", "48009", "BILBAO", "BIZKAIA"})
      EXPECT_TRUE(Contiene(etiquetas[0], s)) << s << " missing in\n" << etiquetas[0];
  }
  {
    SCOPED_TRACE("one declaration without presenter");
    Muestra m;
    const auto todas = m.Lineas();
    auto r = m.Ejecutar(std::vector<std::string>(todas.begin() + 2, todas.begin() + 8));
    CerradaSinErrores(r, m.Errores());
    const auto etiquetas = Paginas(m.Documento(kEtiquetas));
    ASSERT_EQ(etiquetas.size(), 1u);
    for (const char* s : {"INDUSTRIAS NERBIOI SA", "48011", "BILBAO", "BIZKAIA"})
      EXPECT_TRUE(Contiene(etiquetas[0], s)) << s << " missing in\n" << etiquetas[0];
    const auto paginas = Paginas(m.Documento(kInteresado));
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(Contiene(paginas[0], "BIZKAIA")) << paginas[0];
  }
}

// A withholder's street number "0" shows blank on its form, and so on what is printed after the
// forms from the same values: the diskette label's street line is that of a blank number.
TEST(SampleOutputs, AStreetNumberZeroStaysBlankForTheLabelPrintedAfterTheForms) {
  auto etiqueta = [](const char* numero) {
    Muestra m;
    const auto todas = m.Lineas();
    std::vector<std::string> lineas(todas.begin() + 2, todas.begin() + 8);
    m.Poner(lineas[kAdicional1 - 2], "NUMERO", numero);
    auto r = m.Ejecutar(lineas);
    CerradaSinErrores(r, m.Errores());
    const auto etiquetas = Paginas(m.Documento(kEtiquetas));
    EXPECT_EQ(etiquetas.size(), 1u);
    return etiquetas.empty() ? std::string() : SinSello(etiquetas[0]);
  };
  const std::string blanco = etiqueta("");
  EXPECT_EQ(etiqueta("0"), blanco);
  EXPECT_NE(etiqueta("7"), blanco);
}

// An expenses line typed "9" in column 1 is the expenses record it is: the run closes as with the
// line typed "2" and makes the same outputs.
TEST(SampleOutputs, AnExpensesLineTypedNineIsReadAsTypedTwo) {
  struct Corrida {
    std::vector<Entrada> errores;
    std::string volumen;
    std::vector<std::string> documentos;
  };
  auto correr = [](char tipo) {
    Muestra m;
    auto lineas = m.Lineas();
    EXPECT_EQ(lineas[kGastos][0], '2');
    lineas[kGastos][0] = tipo;
    auto r = m.Ejecutar(lineas);
    Corrida c{m.Errores(), SinSello(plat::ReadWholeFile(m.Volumen())), {}};
    CerradaSinErrores(r, c.errores);
    for (const char* d : {kAdministracion, kInteresado, kEtiquetas})
      for (const auto& pagina : Paginas(m.Documento(d))) c.documentos.push_back(SinSello(pagina));
    return c;
  };
  const Corrida dos = correr('2'), nueve = correr('9');
  ASSERT_EQ(nueve.errores.size(), dos.errores.size());
  for (size_t i = 1; i < dos.errores.size(); ++i) {  // the first entry holds the time and the path
    EXPECT_EQ(nueve.errores[i].codigo, dos.errores[i].codigo);
    EXPECT_EQ(nueve.errores[i].texto, dos.errores[i].texto);
  }
  EXPECT_FALSE(dos.volumen.empty());
  EXPECT_EQ(nueve.volumen, dos.volumen);
  ASSERT_FALSE(dos.documentos.empty());
  ASSERT_EQ(nueve.documentos.size(), dos.documentos.size());
  for (size_t i = 0; i < dos.documentos.size(); ++i) EXPECT_EQ(nueve.documentos[i], dos.documentos[i]) << "page " << i + 1;
}

}  // namespace
