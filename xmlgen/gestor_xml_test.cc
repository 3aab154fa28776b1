/*
 * Runs the generator inside a temporary folder, with a fixed clock and a scripted message port,
 * and judges it by the files, boxes and error codes it leaves. The usual path is to load the
 * format in SetUp, append blocks, generate, and read the envelope back from its uncompressed copy,
 * because the submission itself is an archive. A generation consumes its blocks whether it
 * succeeds or not, so a test that wants blocks in a second file appends them again. Limits, error
 * code and hooks stay in the generator between calls. Expected texts are exact, down to the line
 * ends.
 */
#include "xmlgen/gestor_xml.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/scripted_port.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"
#include "temporales_prueba.h"

namespace quimbal {
namespace {

namespace fs = std::filesystem;

std::string Leer(const std::string& ruta) { return plat::ReadWholeFile(ruta); }
// Binary mode keeps the given line ends. The stream is a temporary, so the file is flushed and
// closed before the function returns and can be read at once.
void Escribir(const std::string& ruta, const std::string& texto) {
  std::ofstream(ruta, std::ios::binary) << texto;
}

// Runs a shell command and gives its standard output; nullopt when it could not run or failed.
std::optional<std::string> Ejecutar(const std::string& orden) {
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the command and gives its exit status, so a tool that ran but reported an
  // error also yields nullopt. Only standard output passes through the pipe; a caller that wants
  // the error text adds 2>&1.
  int rc = pclose(p);
  if (rc != 0) return std::nullopt;
  return out;
}
bool HayHerramienta(const std::string& nombre) {
  return std::system(("command -v " + nombre + " >/dev/null 2>&1").c_str()) == 0;
}

// One small format that reaches the branches of strValorElemento: the clock (FCREAC, HCREAC), the
// digest (HASH), a fixed text (VERSION, fourth field), a forced empty element (V) and values
// looked up by number, so that ORIGEN|122 takes K_122. In the RP lines the seventh field becomes
// PRC and the eighth IMP: 0002 with " S " and "N" is written IMP='N' PRC='S'.
const char* const kFormato =
    "RC|FCREAC\r\n"
    "RC|HCREAC\r\n"
    "RC|HASH\r\n"
    "RC|VERSION||1.0\r\n"
    "R0|ORIGEN|122\r\n"
    "R0|MODELO|101\r\n"
    "RI|NOMBRE|2\r\n"
    "RI|VACIO|3|V\r\n"
    "RI|IMPORTE|4\r\n"
    "RP|0002|2|||| S |N\r\n"
    "RP|0005|5||||N|S\r\n";

class GestorXMLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any block is appended, because AddDeclaracion and booGenerarFichero both read the
    // current clock.
    plat::SetClock(&reloj);
    Escribir(dir.ruta + "/F_XML.TXT", kFormato);
    ASSERT_TRUE(gestor.booCargarFormato(dir.ruta + "/F_XML.TXT"));
    // The constructor points the uncompressed copy at the library's own folder; redirecting it
    // keeps the test's writes in the temporary folder and lets Sobre() find the copy.
    gestor.strKVRNET(dir.ruta + "/KVRNET.TXT");
    // The default limit is 10000, which larger test files could pass; the limit tests set their
    // own.
    gestor.lngMaxTamano(5000000);
  }
  // The clock is a member of the fixture, so the global pointer to it is withdrawn before the
  // member is destroyed.
  void TearDown() override { plat::SetClock(nullptr); }

  static plat::ValoresCasillas Datos(const std::string& nombre, int32_t caso5 = 7) {
    plat::ValoresCasillas d;
    d.Add(plat::Value(nombre), "K_2");
    d.Add(plat::Value(plat::Currency::FromDouble(1234.5)), "K_4");
    // The lower-case key is deliberate: the generator asks for "K_5", so the value appears in
    // element 0005 only if keys are found whatever their letter case.
    d.Add(plat::Value(caso5), "k_5");
    // K_3 belongs to VACIO, whose default V forces an empty element; the text "no" must therefore
    // never reach the output.
    d.Add(plat::Value("no"), "K_3");
    return d;
  }
  static plat::ValoresCasillas General() {
    plat::ValoresCasillas d;
    d.Add(plat::Value("A"), "K_122");
    d.Add(plat::Value(int32_t{193}), "K_101");
    return d;
  }
  static plat::ColeccionTextos Lineas(std::initializer_list<std::string> l) {
    plat::ColeccionTextos c;
    for (auto& s : l) c.Add(s);
    return c;
  }
  // Each block has its own name and a single record line, so block 2 holds "DECL 2" and "1LINEA2".
  void Bloques(int n) {
    for (int i = 1; i <= n; ++i) gestor.AddDeclaracion(Datos("DECL " + std::to_string(i)), Lineas({"1LINEA" + std::to_string(i)}));
  }
  std::string Salida() const { return dir.ruta + "/envio.zip"; }
  // CopiarKVRNET copies the finished envelope before it is compressed, so this gives the XML
  // without opening the archive. The copy is made before the size check and can exist although the
  // generation failed.
  std::string Sobre() const { return Leer(dir.ruta + "/KVRNET.TXT"); }
  // After a generation the folder must be empty: the body, the envelope, the declarations and the
  // record lines all have to be gone, on success and on failure.
  bool QuedanTemporales() const { return !fs::is_empty(dir.ruta + "/tmp"); }

  // Declared before the generator because members are built in order and the generator's
  // constructor already creates a temporary file; it is also destroyed after the generator, which
  // may still have files to delete.
  CarpetaConTemporales dir;
  plat::ScriptedPort port;
  plat::ScopedPort scoped{port};
  plat::FixedClock reloj{plat::DateTime{{2004, 3, 5}, {9, 7, 3}}};
  clsGestor_XML gestor;
};

// --- the element format ---------------------------------------------------------------------------

TEST(XmlFormat, LinesBecomeElementsOfTheirSections) {
  CarpetaConTemporales dir;
  plat::ScriptedPort port;
  plat::ScopedPort scoped(port);
  Escribir(dir.ruta + "/f.txt",
           "RC|FCREAC\r\nRC|X\r\n\r\n\r\nR0|A|12abc\r\nR0|B|1 2\r\nRI|C|1,5\r\nRI|D\r\n"
           "RP| 0101 |12| |a|b| s |N|NUM|9|resto\r\n");
  clsGestor_XML g;
  ASSERT_TRUE(g.booCargarFormato(dir.ruta + "/f.txt"));
  // The blank lines count for nothing: each gives an empty key, which closes section RC, and a
  // section with an empty key is not stored. RC, R0, RI and RP remain.
  EXPECT_EQ(g.NumeroSecciones(), 4);
  ASSERT_NE(g.Seccion("RC"), nullptr);
  ASSERT_EQ(g.Seccion("RC")->size(), 2u);
  const clsCampo_XML& f = g.Seccion("RC")->at(0);
  EXPECT_EQ(f.strNombre, "FCREAC");
  EXPECT_EQ(f.lngContador, 0);
  EXPECT_EQ(f.strVDefecto, "");
  EXPECT_FALSE(f.booTratable);
  EXPECT_FALSE(f.booImprimible);
  EXPECT_EQ(f.lngLongitud, 0);
  // Numbers are read leniently: "12abc" gives 12, "1 2" gives 12 because the space is passed over,
  // and "1,5" gives 1.
  EXPECT_EQ(g.Seccion("R0")->at(0).lngContador, 12);
  EXPECT_EQ(g.Seccion("R0")->at(1).lngContador, 12);
  EXPECT_EQ(g.Seccion("RI")->at(0).lngContador, 1);
  EXPECT_EQ(g.Seccion("RI")->at(1).strNombre, "D");
  // Sections are found whatever the letter case of the key. The eleventh field of this line,
  // "resto", is ignored, since only fields 2 to 10 are read.
  ASSERT_EQ(g.Seccion("rp")->size(), 1u);
  const clsCampo_XML& p = g.Seccion("RP")->at(0);
  EXPECT_EQ(p.strNombre, "0101");
  EXPECT_EQ(p.lngContador, 12);
  EXPECT_EQ(p.strVDefecto, "");
  EXPECT_EQ(p.strObjeto, "a");
  EXPECT_EQ(p.strPropiedad, "b");
  // The field is " s ": blanks are trimmed and a small letter counts as yes.
  EXPECT_TRUE(p.booTratable);
  EXPECT_FALSE(p.booImprimible);
  EXPECT_EQ(p.strFTO_XML, "NUM");
  EXPECT_EQ(p.lngLongitud, 9);
  EXPECT_TRUE(port.boxes.empty());
}

// A section is stored when its key changes or the file ends, so a key that returns later is a
// duplicate and fails the load. The empty file gives no box because its failure is told through
// the port's Tell. The line of over 40000 characters exceeds the 16-bit positions: its split fails
// with one box, and the load goes on without it.
TEST(XmlFormat, RepeatedKeysAndMissingFilesFailTheLoad) {
  CarpetaConTemporales dir;
  struct Caso {
    std::string texto;
    bool ok;
    size_t cajas;
  } const casos[] = {
      {"RC|A\r\nR0|B\r\nRC|C\r\n", false, 1},  // a key that comes back
      {"RC|A\r\nrc|B\r\n", false, 1},          // keys differ only in letter case
      {"RI|A\r\n\r\nRI|B\r\n", false, 1},      // a blank line inside a section
      {"RC|A\nR0|B\nRI|C\n", true, 0},          // line feeds end lines too
      {"", false, 0},                           // an empty file: no format at all
      {"RC|A\r\n\r\n", true, 0},               // a trailing blank line
      {"RC|A\r\nRI|" + std::string(40000, 'x') + "\r\nRP|B\r\n", true, 1},  // an over-long line is skipped
  };
  for (const Caso& c : casos) {
    // A new port and generator for each case, so that neither boxes nor sections of one case count
    // in the next.
    plat::ScriptedPort port;
    plat::ScopedPort scoped(port);
    Escribir(dir.ruta + "/f.txt", c.texto);
    clsGestor_XML g;
    EXPECT_EQ(g.booCargarFormato(dir.ruta + "/f.txt"), c.ok) << c.texto.substr(0, 30);
    EXPECT_EQ(port.boxes.size(), c.cajas) << c.texto.substr(0, 30);
  }
  plat::ScriptedPort port;
  plat::ScopedPort scoped(port);
  clsGestor_XML g;
  // The reader cannot be built, so nothing is read or stored. That is why the same object can
  // still load a good file further down.
  EXPECT_FALSE(g.booCargarFormato(dir.ruta + "/missing.txt"));
  ASSERT_FALSE(port.boxes.empty());
  EXPECT_EQ(port.boxes[0].title, "Cargar formatos");
  // A second load of the same object meets its own sections.
  Escribir(dir.ruta + "/f.txt", "RC|A\r\n");
  EXPECT_TRUE(g.booCargarFormato(dir.ruta + "/f.txt"));
  // Loading adds to the sections already held and does not clear them, so the second RC is a
  // duplicate.
  EXPECT_FALSE(g.booCargarFormato(dir.ruta + "/f.txt"));
}

// --- the submission file ----------------------------------------------------------------------------

TEST_F(GestorXMLTest, OneBlockGivesTheWholeEnvelope) {
  // The zero must come out as "0", not as an empty element. The blank at the end of the name must
  // stay, because only the test for emptiness trims. The literal is split after each \xD1 because
  // a following A or E would be read as part of the hexadecimal escape.
  gestor.AddDeclaracion(Datos("GARCIA & HIJOS <S.L.> \xD1" "A\xD1" "EZ ", 0), Lineas({}));
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  const std::string sobre = Sobre();
  // The body ends right after "</DATOS>", with no line end; the "\r\n" before "</ENVIO>" is added
  // by the envelope and is outside the digest.
  const std::string cuerpo =
      "<R0>\r\n<ORIGEN>A</ORIGEN>\r\n<MODELO>193</MODELO>\r\n</R0>\r\n<RD NUMERO='1'>\r\n"
      "<DECLAR NAME='1'>\r\n<RI>\r\n<NOMBRE>GARCIA &amp; HIJOS &lt;S.L.&gt; \xD1" "A\xD1" "EZ </NOMBRE>\r\n<VACIO />\r\n"
      "<IMPORTE>1234,5</IMPORTE>\r\n</RI>\r\n<RP>\r\n"
      "<CMP ID='0002' IMP='N' PRC='S'>GARCIA &amp; HIJOS &lt;S.L.&gt; \xD1" "A\xD1" "EZ </CMP>\r\n"
      "<CMP ID='0005' IMP='S' PRC='N'>0</CMP>\r\n</RP>\r\n</DECLAR>\r\n</RD>\r\n<DATOS>\r\n<REG NAME='1'>\r\n</REG>\r\n"
      "</DATOS>";
  // The digest is cut out and put back into the expected text, so this test fixes its place and
  // its length of 32; its value is checked against md5sum in another test. The 6 is the length of
  // "<HASH>".
  const size_t h = sobre.find("<HASH>");
  ASSERT_NE(h, std::string::npos);
  const std::string hash = sobre.substr(h + 6, 32);
  EXPECT_EQ(sobre, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<ENVIO>\r\n<RC>\r\n<FCREAC>20040305</FCREAC>\r\n"
                   "<HCREAC>090703</HCREAC>\r\n<HASH>" + hash + "</HASH>\r\n<VERSION>1.0</VERSION>\r\n</RC>\r\n" +
                       cuerpo + "\r\n</ENVIO>\r\n");
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_FALSE(QuedanTemporales());
}

TEST_F(GestorXMLTest, BlocksAreNumberedFromOneOrFromZeroForAPresenter) {
  // The presenter flag must be the same for the blocks and for the generation, since both derive
  // numbers from it. Two blocks without it give names 1 and 2 and NUMERO 2; with it, names 0 and 1
  // and NUMERO 1, because the presenter's block is not counted.
  for (bool presentador : {false, true}) {
    for (int i = 0; i < 2; ++i)
      gestor.AddDeclaracion(Datos("N"), Lineas({"L<1>", "L&2"}), presentador);
    ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General(), presentador));
    const std::string s = Sobre();
    const std::string a = presentador ? "0" : "1", b = presentador ? "1" : "2";
    EXPECT_NE(s.find("<RD NUMERO='" + std::string(presentador ? "1" : "2") + "'>"), std::string::npos);
    for (const std::string& k : {a, b}) {
      EXPECT_NE(s.find("<DECLAR NAME='" + k + "'>"), std::string::npos) << presentador;
      EXPECT_NE(s.find("<REG NAME='" + k + "'>\r\n<SUBREG ORDEN='1'>L&lt;1&gt;</SUBREG>\r\n<SUBREG ORDEN='2'>L&amp;2</SUBREG>\r\n</REG>"),
                std::string::npos);
    }
    // If the blocks of the first round were still there, the second round would number its own 2
    // and 3.
    EXPECT_EQ(s.find("NAME='3'"), std::string::npos);
    EXPECT_EQ(gestor.NumeroDeclaraciones(), 0);  // the blocks are consumed
  }
}

// The record lines are on a private temporary file as soon as their block is appended, not held
// until the file is generated. A source that raises takes its block back: the file is then the one
// the other blocks make, and the failure reaches the caller.
TEST_F(GestorXMLTest, RecordLinesGoToDiskAndABlockWhoseSourceRaisesIsNotAppended) {
  // Enough lines for the block to pass the pieces in which the lines are written.
  auto fuente = [](int lineas, int fallaTras) {
    // The counter lives in the closure, so each call to fuente gives a source that starts afresh.
    // It delivers fallaTras lines and raises on the next request; -1 never equals the counter and
    // means no failure.
    return _clsGestor_XML::FuenteLineas([=, n = 0](std::string& linea) mutable {
      if (n == fallaTras) plat::Raise(plat::kErrIo, "Cannot read the declaration's file");
      if (n == lineas) return false;
      linea = "L" + std::to_string(++n) + std::string(100, 'x');
      return true;
    });
  };
  gestor.AddDeclaracion(Datos("A"), fuente(2000, -1));
  std::string temporales;
  // The names of the temporary files are not known here, so the contents of all are joined and
  // searched.
  for (const auto& e : fs::directory_iterator(dir.ruta + "/tmp")) {
    if ((fs::status(e).permissions() & fs::perms::all) != (fs::perms::owner_read | fs::perms::owner_write))
      ADD_FAILURE() << e.path() << " is not private";
    temporales += Leer(e.path().string());
  }
  // The last line of the block must already be on disk, so ending a block has to push out whatever
  // is still buffered.
  EXPECT_NE(temporales.find("<SUBREG ORDEN='2000'>L2000"), std::string::npos);
  // The source is called outside plat::Trap, so its exception reaches the caller instead of
  // becoming a box. 1500 lines have been written by then and must be taken back.
  EXPECT_THROW(gestor.AddDeclaracion(Datos("B"), fuente(2000, 1500)), plat::Failure);
  gestor.AddDeclaracion(Datos("C"), Lineas({"z"}));
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  // Compared below with a run that never saw block B. The clock is fixed, so even the header and
  // digest must match; one leftover line, or a number used up by B, would show.
  const std::string conFallo = Sobre();
  EXPECT_FALSE(QuedanTemporales());

  gestor.AddDeclaracion(Datos("A"), fuente(2000, -1));
  gestor.AddDeclaracion(Datos("C"), Lineas({"z"}));
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  EXPECT_EQ(conFallo, Sobre());
  EXPECT_NE(conFallo.find("<SUBREG ORDEN='2000'>L2000" + std::string(100, 'x') + "</SUBREG>\r\n</REG>\r\n<REG NAME='2'>\r\n"
                          "<SUBREG ORDEN='1'>z</SUBREG>\r\n</REG>\r\n</DATOS>"),
            std::string::npos);
}

TEST_F(GestorXMLTest, ElementsWithoutValueAskUnlessInDevelopment) {
  plat::ValoresCasillas sinNombre;
  gestor.AddDeclaracion(sinNombre, Lineas({}));
  // VACIO asks nothing, because its default V is decided before any value is looked up. The block
  // is appended in spite of the questions, which is why the last one below is number 3.
  ASSERT_EQ(port.boxes.size(), 4u);  // NOMBRE, IMPORTE, 0002, 0005
  EXPECT_EQ(port.boxes[0].text, "Elemento no tratado:NOMBRE");
  EXPECT_EQ(port.boxes[0].title, "Generar Secci\xF3n");
  gestor.booDesarrollo(true);
  gestor.AddDeclaracion(sinNombre, Lineas({}));
  EXPECT_EQ(port.boxes.size(), 4u);
  plat::ValoresCasillas blancos;
  // A value of blanks is a value that was found, so it would raise no question even outside
  // development, but it is written as an empty element.
  blancos.Add(plat::Value("   "), "K_2");
  gestor.AddDeclaracion(blancos, Lineas({}));
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  const std::string s = Sobre();
  EXPECT_NE(s.find("<DECLAR NAME='3'>\r\n<RI>\r\n<NOMBRE />\r\n<VACIO />\r\n<IMPORTE />\r\n</RI>\r\n<RP>\r\n"
                   "<CMP ID='0002' IMP='N' PRC='S' />\r\n"),
            std::string::npos);
}

TEST_F(GestorXMLTest, BlockLimit) {
  gestor.lngMaxDeclaraciones(26);
  // The limit is compared when the file is generated, not when a block is appended: 26 blocks pass
  // a limit of 26, and 27 fail with E1.
  Bloques(26);
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  EXPECT_NE(Sobre().find("<RD NUMERO='26'>"), std::string::npos);
  EXPECT_NE(Sobre().find("<REG NAME='26'>"), std::string::npos);
  EXPECT_EQ(gestor.strCodigoError(), "");

  Bloques(27);
  EXPECT_FALSE(gestor.booGenerarFichero(Salida(), General()));
  EXPECT_EQ(gestor.strCodigoError(), "E1");
  EXPECT_FALSE(plat::PathExists(Salida()));  // the older file is not left for the new one
  EXPECT_FALSE(QuedanTemporales());
}

TEST_F(GestorXMLTest, SizeLimitIncludesItsBound) {
  Bloques(3);
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  const int64_t tam = plat::FileSize(Salida());
  ASSERT_GT(tam, 0);

  // The same blocks under the fixed clock give an archive of the same size, so the measured size
  // can serve as the exact limit: it passes, and one byte less fails with E2.
  Bloques(3);
  gestor.lngMaxTamano(static_cast<int32_t>(tam));
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  EXPECT_EQ(plat::FileSize(Salida()), tam);

  Bloques(3);
  gestor.lngMaxTamano(static_cast<int32_t>(tam - 1));
  // Removed so that the copy found afterwards can only come from the failing run, which makes it
  // before it measures the archive.
  plat::DeleteRegularFile(dir.ruta + "/KVRNET.TXT");
  EXPECT_FALSE(gestor.booGenerarFichero(Salida(), General()));
  EXPECT_EQ(gestor.strCodigoError(), "E2");
  EXPECT_FALSE(plat::PathExists(Salida()));
  EXPECT_TRUE(plat::PathExists(dir.ruta + "/KVRNET.TXT"));  // the uncompressed copy stays
  // A later failure for another reason leaves the code as it was.
  gestor.lngMaxTamano(5000000);
  // The temporary archive is created beside the final name, so a missing folder fails there. No
  // step resets the error code, hence the E2 that remains.
  EXPECT_FALSE(gestor.booGenerarFichero(dir.ruta + "/no/such/folder.zip", General()));
  EXPECT_EQ(gestor.strCodigoError(), "E2");
  EXPECT_FALSE(QuedanTemporales());
  // The unfinished archive carries a name that starts with a dot, in the folder of the final file;
  // it must be deleted on every failing way out.
  for (auto& e : fs::directory_iterator(dir.ruta))
    EXPECT_TRUE(e.path().filename().string()[0] != '.') << e.path();  // no half archive left beside
}

TEST_F(GestorXMLTest, FailedWritesFailTheGenerationAndLeaveNoFile) {
  for (const std::string uso : {"CUERPO", "SOBRE"}) {
    Escribir(Salida(), "an older submission file");
    Bloques(2);
    // /dev/full can be opened but refuses written data, as a full disk would. The empty string for
    // the other use lets the generator create its normal temporary file.
    gestor.rutaTemporalDePrueba = [&](const std::string& u) { return u == uso ? std::string("/dev/full") : std::string(); };
    port.boxes.clear();
    EXPECT_FALSE(gestor.booGenerarFichero(Salida(), General())) << uso;
    EXPECT_FALSE(plat::PathExists(Salida())) << uso;
    EXPECT_FALSE(port.boxes.empty()) << uso;
    EXPECT_FALSE(QuedanTemporales()) << uso;
  }
  // The hook holds a reference to the loop's variable, so it must not outlive the loop.
  gestor.rutaTemporalDePrueba = nullptr;
  // A destination folder that does not exist.
  gestor.strKVRNET(dir.ruta + "/KVRNET.TXT");
  Bloques(1);
  EXPECT_FALSE(gestor.booGenerarFichero(dir.ruta + "/no/envio.zip", General()));
  // Only the two limits set a code; a file system failure is told in a box and leaves the code
  // empty.
  EXPECT_EQ(gestor.strCodigoError(), "");
}

// The uncompressed copy is a by-product: when it cannot be written the user is told, no copy of an
// earlier filing stays, and the submission file is still made.
TEST_F(GestorXMLTest, AFailedUncompressedCopyIsToldAndTheFileIsStillMade) {
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
  };
  plat::FaultyFileSystem fallido;
  const std::string copia = dir.ruta + "/KVRNET.TXT";
  const std::vector<Caso> casos = {
      {"a folder stands under the name", [&] { fs::create_directory(copia); }},
      {"the copy cannot take its name",
       [&] {
         Escribir(copia, "the copy of an earlier filing");
         // The fault is tied to the name KVRNET because the archive also gets its final name by
         // publishing and must still succeed.
         fallido.Fail(plat::FaultyFileSystem::Op::Rename, 1, EACCES, true, "KVRNET");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fs::remove_all(copia);
    gestor.strKVRNET(copia);
    caso.preparar();
    Bloques(2);
    port.boxes.clear();
    {
      // The substitute file system covers only the generation; the preparation and the checks use
      // the normal one.
      plat::ScopedFileSystem sustituto(fallido);
      EXPECT_TRUE(gestor.booGenerarFichero(Salida(), General()));
    }
    fallido.Fail(plat::FaultyFileSystem::Op::Rename, 0, 0);
    EXPECT_TRUE(plat::PathExists(Salida()));
    // The first case leaves its folder in place, so the check is that no regular file stands
    // there, not that the path is free.
    EXPECT_FALSE(plat::IsRegularFile(copia));
    // Exactly one: the failed copy is reported, while the removal of the older copy runs quietly.
    EXPECT_EQ(port.boxes.size(), 1u);
    EXPECT_FALSE(QuedanTemporales());
    plat::DeleteRegularFile(Salida());
  }
}

// A cancel stops the generation wherever it is asked (between blocks, between the pieces of a
// block, between the steps over the whole envelope): no file, no temporary file, no error code.
TEST_F(GestorXMLTest, ACancelStopsTheGenerationAtEveryPointItIsAsked) {
  int preguntas = 0;
  // Never true, so this run only counts how often the generator asks.
  gestor.Cancelacion([&] { return ++preguntas < 0; });
  Bloques(2);
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  const int todas = preguntas;
  // Two blocks of one piece each (5 questions with the end of the body), then the envelope's steps.
  EXPECT_GE(todas, 8);
  for (int tras = 0; tras < todas; ++tras) {
    SCOPED_TRACE(tras);
    plat::DeleteRegularFile(Salida());
    preguntas = 0;
    // The first "tras" questions are answered no and the next one yes: 0 cancels at the first
    // question, todas - 1 at the last. With todas itself nothing would be cancelled.
    gestor.Cancelacion([&] { return ++preguntas > tras; });
    Bloques(2);
    EXPECT_FALSE(gestor.booGenerarFichero(Salida(), General()));
    EXPECT_FALSE(plat::PathExists(Salida()));
    EXPECT_FALSE(QuedanTemporales());
    EXPECT_EQ(gestor.strCodigoError(), "");
  }
}

TEST_F(GestorXMLTest, ABlockThatCouldNotBeWrittenFailsTheGeneration) {
  // The temporary folder goes away under the declarations file.
  const std::string tmp = dir.ruta + "/tmp";
  clsGestor_XML g;
  // The generator chose its declarations file in its constructor, so removing the folder now makes
  // the first block fail and not the construction.
  fs::remove_all(tmp);
  ASSERT_TRUE(g.booCargarFormato(dir.ruta + "/F_XML.TXT"));
  g.strKVRNET(dir.ruta + "/KVRNET.TXT");
  g.lngMaxTamano(5000000);
  g.AddDeclaracion(Datos("A"), Lineas({"x"}));
  EXPECT_FALSE(port.boxes.empty());
  fs::create_directory(tmp);
  // The folder is back, but the failure of block A sticks: a file with B alone would silently lack
  // a declaration.
  g.AddDeclaracion(Datos("B"), Lineas({"y"}));
  EXPECT_FALSE(g.booGenerarFichero(Salida(), General()));
  EXPECT_FALSE(plat::PathExists(Salida()));
  // The next file starts afresh.
  g.AddDeclaracion(Datos("C"), Lineas({"z"}));
  // The failed generation discarded its blocks, the failure mark and the temporary name, so C is
  // written to a new file and is number 1.
  EXPECT_TRUE(g.booGenerarFichero(Salida(), General()));
  EXPECT_NE(Sobre().find("<DECLAR NAME='1'>\r\n<RI>\r\n<NOMBRE>C</NOMBRE>"), std::string::npos);
}

// A clock that moves on by one second at every reading, across midnight.
class RelojQueAvanza : public plat::Clock {
 public:
  // The first reading is the last second of 2003 and all later ones are midnight of 2004. A date
  // and a time taken from separate readings would give 20031231 with 000000.
  plat::DateTime Now() override {
    ++lecturas;
    return lecturas == 1 ? plat::DateTime{{2003, 12, 31}, {23, 59, 59}} : plat::DateTime{{2004, 1, 1}, {0, 0, 0}};
  }
  int lecturas = 0;
};

TEST_F(GestorXMLTest, DateAndTimeComeFromOneReadingOfTheClock) {
  // Appended while the fixed clock is still set, because AddDeclaracion reads the clock too and
  // would use up the first reading.
  Bloques(1);
  RelojQueAvanza r;
  plat::SetClock(&r);
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  // The moving clock is local to this test, so the fixture's clock goes back before it is
  // destroyed.
  plat::SetClock(&reloj);
  EXPECT_NE(Sobre().find("<FCREAC>20031231</FCREAC>\r\n<HCREAC>235959</HCREAC>"), std::string::npos);
}

std::string CuerpoDe(const std::string& sobre) {
  // Cuts from "<R0>" to the end of "</DATOS>", whose length is the 8 below. A value cannot bring
  // the search to a false end, since its "<" is written as a reference.
  const size_t a = sobre.find("<R0>"), b = sobre.find("</DATOS>");
  return sobre.substr(a, b + 8 - a);
}

TEST_F(GestorXMLTest, DigestIsTheMD5OfTheBody) {
  ASSERT_TRUE(HayHerramienta("md5sum")) << "md5sum is not installed";
  Bloques(3);
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  const std::string sobre = Sobre();
  Escribir(dir.ruta + "/cuerpo", CuerpoDe(sobre));
  auto md5 = Ejecutar("md5sum '" + dir.ruta + "/cuerpo'");
  ASSERT_TRUE(md5);
  // md5sum prints the digest first, as 32 lower-case hexadecimal digits, so the element must use
  // small letters as well.
  EXPECT_NE(sobre.find("<HASH>" + md5->substr(0, 32) + "</HASH>"), std::string::npos) << *md5;
}

TEST_F(GestorXMLTest, ArchiveHoldsExactlyTheEnvelope) {
  ASSERT_TRUE(HayHerramienta("unzip")) << "unzip is not installed (scripts/install-deps.sh)";
  Bloques(2);
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  auto lista = Ejecutar("unzip -Z1 '" + Salida() + "'");
  ASSERT_TRUE(lista);
  // The entry takes the archive's name with its extension replaced: envio.zip holds envio.xml.
  EXPECT_EQ(*lista, "envio.xml\n");
  auto contenido = Ejecutar("unzip -p '" + Salida() + "' envio.xml");
  ASSERT_TRUE(contenido);
  EXPECT_EQ(*contenido, Sobre());
}

TEST_F(GestorXMLTest, EnvelopeIsWellFormedWhateverTheNames) {
  ASSERT_TRUE(HayHerramienta("xmllint")) << "xmllint is not installed (scripts/install-deps.sh)";
  gestor.AddDeclaracion(Datos("GARCIA & HIJOS"), Lineas({"1<REG>&</REG>"}));
  // The name imitates an element of the format. In element content only &, < and > become
  // references; the quotes stay as they are, and the parser must give back the same text.
  gestor.AddDeclaracion(Datos("<CMP ID='9'>x</CMP> \"O'Neil\""), Lineas({"\xC1" "LVAREZ MU\xD1OZ"}));
  gestor.AddDeclaracion(Datos("\xC7" "ELIK \xE9\xE8 >"), Lineas({}));
  ASSERT_TRUE(gestor.booGenerarFichero(Salida(), General()));
  const std::string sobre = dir.ruta + "/KVRNET.TXT";
  EXPECT_TRUE(Ejecutar("xmllint --noout '" + sobre + "' 2>&1")) << Sobre();
  // The parsed names are the names given: nothing was added and nothing lost.
  auto nombres = Ejecutar("xmllint --xpath 'count(//CMP[@ID=\"0002\"])' '" + sobre + "'");
  ASSERT_TRUE(nombres);
  EXPECT_EQ(*nombres, "3\n");
  auto primero = Ejecutar("xmllint --xpath 'string(//DECLAR[@NAME=\"2\"]/RI/NOMBRE)' '" + sobre + "'");
  ASSERT_TRUE(primero);
  EXPECT_EQ(*primero, "<CMP ID='9'>x</CMP> \"O'Neil\"\n");
  auto linea = Ejecutar("xmllint --xpath 'string(//REG[@NAME=\"2\"]/SUBREG)' '" + sobre + "'");
  ASSERT_TRUE(linea);
  // xmllint reads the declared windows-1252 encoding but prints UTF-8, so the expected text is
  // converted; the line end is added by the tool.
  EXPECT_EQ(*linea, plat::ToUtf8("\xC1" "LVAREZ MU\xD1OZ") + "\n");
}

TEST_F(GestorXMLTest, CreationFunctionGivesAWorkingGenerator) {
  std::unique_ptr<_clsGestor_XML> g = CrearGestorXML();
  EXPECT_EQ(g->lngMaxDeclaraciones(), 100);
  EXPECT_EQ(g->lngMaxTamano(), 10000);
  EXPECT_EQ(g->strNomRegistroP(), "RP");
  EXPECT_EQ(g->strCodigoError(), "");
  EXPECT_FALSE(g->booDesarrollo());
  // Only the file name is compared, because the folder depends on where the library was loaded
  // from.
  EXPECT_EQ(plat::FileNameOf(g->strKVRNET()), "KVRNET.TXT");
  ASSERT_TRUE(g->booCargarFormato(dir.ruta + "/F_XML.TXT"));
  g->strKVRNET(dir.ruta + "/KVRNET.TXT");
  g->AddDeclaracion(Datos("X"), Lineas({"a"}));
  // Runs under the default limits of 100 blocks and 10000 bytes, which a single small block stays
  // below.
  EXPECT_TRUE(g->booGenerarFichero(Salida(), General()));
  EXPECT_TRUE(plat::IsRegularFile(Salida()));
}

}  // namespace
}  // namespace quimbal
