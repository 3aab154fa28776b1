/*
 * Prints small forms to real PDF files in a temporary folder and reads back their names, modes,
 * page counts and text; further tests load form definitions, format field values and decode BMP
 * files built byte by byte. The fixture loads two forms, sets a folder as the printer and fills
 * three boxes. A test then begins a document, prints one form per page and finishes it, and the
 * file appears at that last step. The print service tests reuse the fixture with the environment
 * redirected, and the loading, formatting and BMP tests need no document.
 */
#include "outside/procesador_impresion.h"

#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "biblioteca_cups.h"
#include "platform/currency.h"
#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

namespace fs = std::filesystem;

// Drops cairo's font caches at the end of the run, so the leak checker sees only our own memory.
class LiberarCachesCairo : public ::testing::Environment {
 public:
  void TearDown() override {
    // Cairo requires that no cairo object is alive at this call. That holds here because a global
    // environment is torn down after the last test, when the fixtures and their processors are
    // gone. FcFini is looked up by name, so a process without that function skips it.
    cairo_debug_reset_static_data();
    // The font library keeps its configuration to the end of the process unless told otherwise.
    if (void* fin = dlsym(RTLD_DEFAULT, "FcFini")) reinterpret_cast<void (*)()>(fin)();
  }
};
// GoogleTest takes ownership of the environment, so nothing deletes it here. Initialising this
// constant registers it before main starts the tests.
const auto* const kLiberarCachesCairo = ::testing::AddGlobalTestEnvironment(new LiberarCachesCairo);

// The text is Latin-1, one byte per letter (\xF3 is an accented o). Form A has an IMAGEN field,
// K_4, that the fixture leaves without a value, so A prints with no image until a test supplies
// one. Form B has no image field at all, which the background test relies on.
const char* kDefinicion =
    "# test forms\n"
    "FORM|A|Form A\n"
    "MARCO|10|10|190|20|0.3|10\n"
    "LINEA|10|40|200|40|0.2\n"
    "ETIQUETA|12|20|0|I|12|NEGRITA|Declaraci\xF3n\n"
    "CAMPO|K_1|12|30|60|I|TEXTO|9|N\n"
    "CAMPO|K_2|100|30|50|D|IMPORTE|9|N\n"
    "CAMPO|K_3|160|30|10|C|MARCA|9|N\n"
    "CAMPO|K_4|20|50|80|C|IMAGEN|40|N\n"
    "FORM|B|Form B\n"
    "CAMPO|K_5|12|30|60|D|ENTERO|9|S\n";

// The test folder, with the sorted names of what a folder of it holds.
class Carpeta : public CarpetaTemporal {
 public:
  // Sorted because a directory is listed in no fixed order and the tests compare whole vectors.
  // Hidden names are listed too, so a working file left behind makes a comparison fail.
  std::vector<std::string> Ficheros(const std::string& sub = "") const {
    std::vector<std::string> r;
    for (auto& e : fs::directory_iterator(ruta() + sub)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
};

// Page objects of a PDF ("/Type /Page", not "/Type /Pages").
int ContarPaginas(const std::string& pdf) {
  // Every "/Type /Pages" also matches the shorter search text, so each hit is compared again over
  // 12 characters and the page tree nodes are left out. This counts on the page dictionaries
  // standing as plain text in the file.
  int n = 0;
  for (size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
    if (pdf.compare(p, 12, "/Type /Pages") != 0) ++n;
  return n;
}

// A small BMP file: 24 bits, or 8 bits with a palette of the pixels' colours.
std::string Bmp(int ancho, int alto, int bits, const std::vector<uint32_t>& rgb, bool de_arriba_abajo = false) {
  // Appends the n low bytes of v, lowest first, as BMP stores its numbers: le(s, 54, 4) adds 36 00
  // 00 00 in hexadecimal.
  auto le = [](std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes of which 9 hold pixels.
  int paso = ((ancho * bits + 31) / 32) * 4;
  // With 8 bits each pixel gets a palette entry of its own, even when colours repeat, so a pixel's
  // index is its position in rgb. An index is one byte, so such a picture can have at most 256
  // pixels.
  int colores = bits == 8 ? static_cast<int>(rgb.size()) : 0;
  std::string s = "BM";
  // 54 is the 14-byte file header plus the 40-byte information header. For 3 x 2 pixels of 8 bits
  // the size is 54 + 4 * 6 + 4 * 2 = 86, and the pixels start at 78.
  le(s, 54 + 4 * colores + paso * alto, 4);
  le(s, 0, 4);
  le(s, 54 + 4 * colores, 4);
  le(s, 40, 4);
  le(s, static_cast<uint32_t>(ancho), 4);
  // A negative height is how BMP marks rows stored top first; cast to unsigned, it is written in
  // two's complement.
  le(s, static_cast<uint32_t>(de_arriba_abajo ? -alto : alto), 4);
  le(s, 1, 2);
  le(s, bits, 2);
  le(s, 0, 4);
  le(s, paso * alto, 4);
  le(s, 2835, 4);
  le(s, 2835, 4);
  le(s, colores, 4);
  le(s, 0, 4);
  for (int i = 0; i < colores; ++i) le(s, rgb[i], 4);  // B G R 0 in little-endian order of 0x00RRGGBB
  for (int fila = 0; fila < alto; ++fila) {
    // Maps the row being written to the row of the picture: with alto 2 stored bottom-up, file row
    // 0 is picture row 1.
    int f = de_arriba_abajo ? fila : alto - 1 - fila;  // rows of the picture, top first
    std::string linea;
    for (int x = 0; x < ancho; ++x) {
      uint32_t c = rgb[f * ancho + x];
      // The three low bytes of 0x00RRGGBB, lowest first, come out as blue, green, red, the order
      // of a 24-bit BMP pixel.
      if (bits == 24) le(linea, c, 3);
      else linea.push_back(static_cast<char>(f * ancho + x));
    }
    linea.resize(paso, '\0');
    s += linea;
  }
  return s;
}

class ProcesadorImpresionTest : public ::testing::Test {
 protected:
  // The ASSERT stops a test whose forms did not load before its body runs. The image folder lets a
  // test name an image without a path, as with logo.bmp.
  void SetUp() override {
    salida_ = carpeta_.ruta() + "/salida";
    fs::create_directory(salida_);
    ASSERT_TRUE(p_.booCargarImpresos(carpeta_.Escribir("DEF_IMP.TXT", kDefinicion)));
    p_.strImpresora(salida_ + "/");
    p_.strDirectorioImagenes(carpeta_.ruta());
    valores_.Add(plat::Value(std::string("NOMBRE \xC1LVAREZ")), "K_1");
    // A raw currency unit is a ten-thousandth, so 12345000 is 1234.50.
    valores_.Add(plat::Value(plat::Currency::FromRaw(12345000)), "K_2");
    valores_.Add(plat::Value(std::string("X")), "K_3");
  }
  std::string Leer(const std::string& nombre) { return plat::ReadWholeFile(salida_ + "/" + nombre); }

  // Members are destroyed in reverse order, so the folder object outlives the processor that
  // writes into it.
  Carpeta carpeta_;
  std::string salida_;
  clsProcesadorImpresion p_;
  plat::ValoresCasillas valores_;
};

TEST_F(ProcesadorImpresionTest, EachFinishedDocumentIsOnePdfWithOnePagePerForm) {
  ASSERT_TRUE(p_.booIniciarDocumento());
  EXPECT_TRUE(p_.booImprimirImpreso(valores_, "A", "Modelo 193. Ejemplar Administraci\xF3n"));
  EXPECT_TRUE(p_.booImprimirImpreso(valores_, "B", "ignored: the first form names the document"));
  EXPECT_TRUE(p_.booImprimirImpreso(valores_, "A", "x"));
  EXPECT_EQ(p_.PaginasDocumento(), 3);
  p_.FinalizarDocumento();
  // The name comes from the first form's title: the point and space after 193 become a single
  // underscore and the accented letter loses its accent. Comparing the whole listing also shows
  // that the other two titles made no file.
  ASSERT_EQ(carpeta_.Ficheros("/salida"), std::vector<std::string>{"Modelo_193_Ejemplar_Administracion.pdf"});
  std::string pdf = Leer("Modelo_193_Ejemplar_Administracion.pdf");
  // rfind with position 0 can match only at the start, so this is a "begins with" check.
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_EQ(ContarPaginas(pdf), 3);
  EXPECT_EQ(p_.strUltimoFichero(), salida_ + "/Modelo_193_Ejemplar_Administracion.pdf");

  // An independent reader confirms the count where it is installed; elsewhere the check is
  // skipped, unlike pdftotext in the next test, which is required.
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    std::string orden = "pdfinfo '" + p_.strUltimoFichero() + "' | grep -q '^Pages: *3$'";
    EXPECT_EQ(std::system(orden.c_str()), 0) << "pdfinfo does not read 3 pages";
  }
}

// A label too wide for its box is drawn smaller to fill it exactly, on every page: the measure of a
// text kept from one page to the next is the one of that text in that weight and size, not of the
// same text in another, and the same label at another place is drawn there (read back with
// pdftotext's word boxes, in points).
TEST_F(ProcesadorImpresionTest, EveryLabelKeepsItsOwnMeasureFromPageToPage) {
  ASSERT_EQ(std::system("command -v pdftotext >/dev/null 2>&1"), 0) << "pdftotext is not installed (scripts/install-deps.sh)";
  // This load replaces the fixture's forms. The first three labels have a box 15 mm wide and
  // differ in weight or size; the fourth repeats the first one's text, weight and size in a box of
  // 150 mm, so a measure shared between them must not carry the shrinking along. The fifth differs
  // from the fourth only in its place.
  ASSERT_TRUE(p_.booCargarImpresos(carpeta_.Escribir("ETIQ.TXT",
                                                      "FORM|E|labels\n"
                                                      "ETIQUETA|20|30|15|I|12|NORMAL|DECLARACION\n"
                                                      "ETIQUETA|20|50|15|D|12|NEGRITA|DECLARACION\n"
                                                      "ETIQUETA|20|70|15|C|24|NORMAL|DECLARACION\n"
                                                      "ETIQUETA|20|90|150|I|12|NORMAL|DECLARACION\n"
                                                      "ETIQUETA|40|110|150|I|12|NORMAL|DECLARACION\n")));
  ASSERT_TRUE(p_.booIniciarDocumento());
  for (int pagina = 0; pagina < 3; ++pagina) ASSERT_TRUE(p_.booImprimirImpreso(valores_, "E", "labels"));
  p_.FinalizarDocumento();
  const std::string cajas = carpeta_.ruta() + "/cajas.html";
  ASSERT_EQ(std::system(("pdftotext -bbox '" + p_.strUltimoFichero() + "' '" + cajas + "'").c_str()), 0);
  const std::string html = plat::ReadWholeFile(cajas);
  // Points per millimetre, about 2.835: the narrow boxes run from 20 mm (56.7 points) to 35 mm
  // (99.2 points).
  const double mm = 72.0 / 25.4;
  std::vector<std::pair<double, double>> palabras;  // xMin, xMax of each word, in page order
  for (size_t p = html.find("<word "); p != std::string::npos; p = html.find("<word ", p + 1)) {
    auto valor = [&](const char* nombre) {
      // The 2 skips the equals sign and the opening quote after the attribute's name; the number
      // then runs up to the closing quote. Searching from p finds the attributes of this word, as
      // they follow its tag.
      const size_t a = html.find(nombre, p) + std::strlen(nombre) + 2;
      return std::stod(html.substr(a, html.find('"', a) - a));
    };
    palabras.emplace_back(valor("xMin"), valor("xMax"));
  }
  // Five one-word labels on three pages. The loop below tells the labels apart by i % 5, which
  // works only if the count is exact, so a wrong count stops the test here.
  ASSERT_EQ(palabras.size(), 15u) << html;
  for (size_t i = 0; i < palabras.size(); ++i) {
    const auto [desde, hasta] = palabras[i];
    if (i % 5 == 4) {  // the same text, weight and size as the label before, at another place
      EXPECT_NEAR(desde, 40 * mm, 0.5) << "word " << i << ": each label is drawn at its own place";
      continue;
    }
    EXPECT_NEAR(desde, 20 * mm, 0.5) << "word " << i;
    // A shrunk label touches both edges of its box, so the same two limits hold for the labels
    // aligned left, right and centred.
    if (i % 5 < 3) {
      EXPECT_NEAR(hasta, 35 * mm, 0.5) << "word " << i << ": a shrunk label fills its box";
    } else {
      // At its full size the text must run clearly past the narrow box's edge, yet end inside its
      // own box at 20 + 150 = 170 mm.
      EXPECT_GT(hasta, 35 * mm + 5) << "word " << i << ": the label in the wide box keeps its size";
      EXPECT_LT(hasta, 170 * mm) << "word " << i;
    }
  }
}

TEST_F(ProcesadorImpresionTest, AnExistingFileIsNeverReplaced) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the first document asks for that name.
  std::ofstream(salida_ + "/Etiquetas.pdf") << "keep";
  // The umask belongs to the whole process, so it is put back after the loop. With 027, 0666 loses
  // the group's write bit and all the bits of others, which gives the 0640 expected below.
  const mode_t mascara = ::umask(027);
  for (int i = 0; i < 2; ++i) {
    p_.booIniciarDocumento();
    p_.booImprimirImpreso(valores_, "B", "Etiquetas");
    p_.FinalizarDocumento();
  }
  ::umask(mascara);
  EXPECT_EQ(Leer("Etiquetas.pdf"), "keep");
  // The first pass finds the plain name taken and gets -2; the second finds both taken and gets
  // -3.
  EXPECT_EQ(carpeta_.Ficheros("/salida"), (std::vector<std::string>{"Etiquetas-2.pdf", "Etiquetas-3.pdf", "Etiquetas.pdf"}));
  EXPECT_EQ(ContarPaginas(Leer("Etiquetas-3.pdf")), 1);
  struct stat st {};
  ASSERT_EQ(stat((salida_ + "/Etiquetas-2.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "a new document takes the mode the umask gives, like every output";
}

// A document for a folder is written in that folder under a hidden, private name and then takes its
// name there: the file printed is the file written, not a copy of it. A folder that was not there
// when the document began gets a copy at the end.
TEST_F(ProcesadorImpresionTest, ADocumentIsWrittenInItsFolderAndTakesItsName) {
  for (const bool carpeta_al_empezar : {true, false}) {
    const std::string carpeta = carpeta_.ruta() + (carpeta_al_empezar ? "/ya" : "/luego");
    if (carpeta_al_empezar) fs::create_directory(carpeta);
    // Set before the document begins, because the working file is already in the destination
    // folder by the time the first form is printed.
    p_.strImpresora(carpeta + "/");
    p_.booIniciarDocumento();
    ASSERT_TRUE(p_.booImprimirImpreso(valores_, "A", "t"));
    // The inode number identifies the file itself: it survives a rename or a hard link, while a
    // copy made beside it would have another.
    ino_t escrito = 0;
    if (carpeta_al_empezar) {
      const auto durante = carpeta_.Ficheros("/ya");
      ASSERT_EQ(durante.size(), 1u);
      EXPECT_EQ(durante[0].rfind(".impreso.pdf.tmp", 0), 0u) << durante[0];
      struct stat st {};
      ASSERT_EQ(stat((carpeta + "/" + durante[0]).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u) << "private while it is written";
      escrito = st.st_ino;
    } else {
      // Created only now, so the document began with no folder to work in and has to reach this
      // one when it is finished.
      fs::create_directory(carpeta);
    }
    p_.FinalizarDocumento();
    // The listing holds t.pdf alone, so the hidden working name has to be gone as well.
    EXPECT_EQ(carpeta_.Ficheros(carpeta_al_empezar ? "/ya" : "/luego"), std::vector<std::string>{"t.pdf"});
    struct stat st {};
    ASSERT_EQ(stat((carpeta + "/t.pdf").c_str(), &st), 0);
    if (carpeta_al_empezar) {
      EXPECT_EQ(st.st_ino, escrito) << "the file written is the file printed";
    }
    EXPECT_EQ(st.st_mode & 0777, plat::NewFileMode());
    EXPECT_EQ(ContarPaginas(plat::ReadWholeFile(carpeta + "/t.pdf")), 1);
  }
}

TEST_F(ProcesadorImpresionTest, DocumentsWithoutPagesMakeNothing) {
  p_.FinalizarDocumento();  // nothing open
  p_.booIniciarDocumento();
  p_.booIniciarDocumento();  // the empty one is dropped
  p_.FinalizarDocumento();
  p_.FinalizarDocumento();
  p_.booIniciarDocumento();
  // An unknown form raises but leaves the document open with 0 pages, so finishing it afterwards
  // must still make no file.
  EXPECT_THROW(p_.booImprimirImpreso(valores_, "NO_EXISTE", "t"), plat::Failure);
  p_.FinalizarDocumento();
  EXPECT_TRUE(carpeta_.Ficheros("/salida").empty());
  EXPECT_TRUE(p_.strUltimoFichero().empty());
}

TEST_F(ProcesadorImpresionTest, BeginningADocumentFinishesAnOpenOneWithPages) {
  p_.booIniciarDocumento();
  p_.booImprimirImpreso(valores_, "A", "Primero");
  // No call to FinalizarDocumento comes before this: beginning again must itself write
  // Primero.pdf, and the new document starts at 0 pages.
  p_.booIniciarDocumento();
  EXPECT_EQ(carpeta_.Ficheros("/salida"), std::vector<std::string>{"Primero.pdf"});
  EXPECT_EQ(p_.PaginasDocumento(), 0);
}

TEST_F(ProcesadorImpresionTest, AFormThatFailsAddsNoPage) {
  p_.booIniciarDocumento();
  plat::ValoresCasillas malos;
  // K_2 is an IMPORTE field, so its text must parse as an amount. The message has to name the box,
  // or the user could not tell which value is wrong.
  malos.Add(plat::Value(std::string("12,3x")), "K_2");  // not an amount
  try {
    p_.booImprimirImpreso(malos, "A", "t");
    ADD_FAILURE() << "no failure raised";
  } catch (const plat::Failure& f) {
    EXPECT_NE(std::string(f.what()).find("K_2"), std::string::npos) << f.what();
  }
  plat::ValoresCasillas sin_imagen;
  sin_imagen.Add(plat::Value(std::string("falta.png")), "K_4");
  EXPECT_THROW(p_.booImprimirImpreso(sin_imagen, "A", "t"), plat::Failure);
  EXPECT_EQ(p_.PaginasDocumento(), 0);
  // The same document goes on after both failures, and its count moves from 0 to 1 only with this
  // form.
  EXPECT_TRUE(p_.booImprimirImpreso(valores_, "A", "t"));
  EXPECT_EQ(p_.PaginasDocumento(), 1);
}

TEST_F(ProcesadorImpresionTest, ImageFieldsDrawPngAndBmpFiles) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 10);
  std::string png = carpeta_.ruta() + "/codigo.png";
  ASSERT_EQ(cairo_surface_write_to_png(s, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  carpeta_.Escribir("logo.bmp", Bmp(2, 1, 24, {0xFF0000, 0x00FF00}));
  p_.booIniciarDocumento();
  // One image is named by its full path and the other by a bare name, which is looked up in the
  // images folder set by the fixture.
  for (const std::string& imagen : {png, std::string("logo.bmp")}) {
    plat::ValoresCasillas v;
    v.Add(plat::Value(imagen), "K_4");
    EXPECT_TRUE(p_.booImprimirImpreso(v, "A", "Im\xE1genes")) << imagen;
  }
  p_.FinalizarDocumento();
  std::string pdf = Leer("Imagenes.pdf");
  EXPECT_EQ(ContarPaginas(pdf), 2);
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}

// An image name under which something other than a regular file stands is refused, without
// following a link or waiting on a FIFO, and the form adds no page.
TEST_F(ProcesadorImpresionTest, AnImageThatIsNotARegularFileIsRefused) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 10);
  const std::string png = carpeta_.ruta() + "/codigo.png";
  ASSERT_EQ(cairo_surface_write_to_png(s, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  const std::string enlace = carpeta_.ruta() + "/enlace.png", fifo = carpeta_.ruta() + "/fifo.png",
                    carpeta = carpeta_.ruta() + "/carpeta.png";
  // The link points to a valid PNG: were it followed, the form would print, so a refusal can only
  // come from the link itself. The FIFO has no writer, and an ordinary blocking open of it would
  // hang the test.
  fs::create_symlink(png, enlace);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(carpeta);
  p_.booIniciarDocumento();
  for (const std::string& imagen : {enlace, fifo, carpeta}) {
    plat::ValoresCasillas v;
    v.Add(plat::Value(imagen), "K_4");
    try {
      p_.booImprimirImpreso(v, "A", "t");
      ADD_FAILURE() << imagen << " was drawn";
    } catch (const plat::Failure& f) {
      EXPECT_NE(std::string(f.what()).find(imagen), std::string::npos) << f.what();
    }
  }
  EXPECT_EQ(p_.PaginasDocumento(), 0);
  // The counter-check: the PNG behind the link prints under its own name, so the refusals above do
  // not come from its contents.
  plat::ValoresCasillas v;
  v.Add(plat::Value(png), "K_4");
  EXPECT_TRUE(p_.booImprimirImpreso(v, "A", "t")) << "the file itself is drawn";
}

// An image decoded ahead is printed only while its file holds the bytes it was decoded from: the
// form reads the file and prints (or fails on) what the file holds, with the same texts, and a
// decoding is used once.
TEST_F(ProcesadorImpresionTest, AnImageDecodedAheadStandsOnlyForTheBytesItsFileHolds) {
  const std::string dos = Bmp(2, 1, 24, {0xFF0000, 0x00FF00}), tres = Bmp(3, 1, 24, {0xFF0000, 0x00FF00, 0x0000FF});
  // dos has 54 bytes of headers and one padded row of 8, 62 in all; without the last 3, the row
  // its header promises is cut short.
  const std::string roto = dos.substr(0, dos.size() - 3);
  const std::string ruta = carpeta_.ruta() + "/anticipada.bmp";
  plat::ValoresCasillas v;
  v.Add(plat::Value(ruta), "K_4");
  // Gives the failure's text, or "no failure", which contains none of the searched messages. A
  // form that printed by mistake would also upset the count of 2 pages at the end, since the whole
  // test is one document.
  auto fallo = [&] {
    try {
      p_.booImprimirImpreso(v, "A", "t");
    } catch (const plat::Failure& f) {
      return std::string(f.what());
    }
    return std::string("no failure");
  };
  p_.booIniciarDocumento();
  carpeta_.Escribir("anticipada.bmp", roto);
  p_.AnticiparImagen(ruta, dos);
  EXPECT_NE(fallo().find("is not a readable BMP file"), std::string::npos) << "the file's own bytes are not an image";
  // Announced again before each case, because the mismatch just above has already used up the
  // earlier decoding.
  p_.AnticiparImagen(ruta, dos);
  fs::remove(ruta);
  EXPECT_NE(fallo().find("cannot read the image " + ruta), std::string::npos) << "the file is gone";
  p_.AnticiparImagen(ruta, dos);
  // The link leads to a file with exactly the bytes announced, so only the kind of file can cause
  // the refusal.
  fs::create_symlink(carpeta_.Escribir("otra.bmp", dos), ruta);
  EXPECT_NE(fallo().find("not a regular file"), std::string::npos) << "a link put in its place";
  fs::remove(ruta);
  carpeta_.Escribir("anticipada.bmp", dos);
  p_.AnticiparImagen(ruta, roto);  // cannot be decoded: nothing kept, never a failure here
  p_.AnticiparImagen(ruta, dos);
  EXPECT_TRUE(p_.booImprimirImpreso(v, "A", "t"));
  // The decoding went to the page just printed. With nothing kept, the form has to decode the
  // file, which is now cut short.
  carpeta_.Escribir("anticipada.bmp", roto);
  EXPECT_NE(fallo().find("is not a readable BMP file"), std::string::npos) << "a decoding is used once";
  // A file replaced by another image prints that image, not the one decoded ahead.
  p_.AnticiparImagen(ruta, dos);
  carpeta_.Escribir("anticipada.bmp", tres);
  EXPECT_TRUE(p_.booImprimirImpreso(v, "A", "t"));
  EXPECT_EQ(p_.PaginasDocumento(), 2);
  p_.FinalizarDocumento();
  const std::string pdf = Leer("t.pdf");
  EXPECT_NE(pdf.find("/Width 3"), std::string::npos) << "the second page's image is the file's";
  // Equal first and last positions mean that the text occurs no more than once, so the second page
  // did not bring the 2-pixel image in again.
  EXPECT_EQ(pdf.find("/Width 2"), pdf.rfind("/Width 2")) << "the image decoded ahead is on the first page only";
}

// The files of images decoded ahead are read into one buffer kept from form to form: a file larger
// than the buffer so far is read whole, and a smaller one after it is only its own bytes.
TEST_F(ProcesadorImpresionTest, ImageFilesOfAnySizeAreReadWholeFromFormToForm) {
  const std::string ruta = carpeta_.ruta() + "/anticipada.bmp";
  plat::ValoresCasillas v;
  v.Add(plat::Value(ruta), "K_4");
  p_.booIniciarDocumento();
  for (int ancho : {300, 2, 301}) {  // 24-bit rows of 300 pixels: 900 bytes, 100 rows: beyond 64 KiB
    // The order of widths matters: 300 gives 54 + 90000 bytes, 2 gives only 62, which would show
    // leftovers of the larger file, and 301 gives 54 + 90400 (903 bytes a row, padded to 904),
    // larger than anything read before.
    const std::string bmp = Bmp(ancho, ancho > 2 ? 100 : 1, 24, std::vector<uint32_t>(ancho > 2 ? ancho * 100 : 2, 0x123456));
    carpeta_.Escribir("anticipada.bmp", bmp);
    p_.AnticiparImagen(ruta, bmp);
    EXPECT_TRUE(p_.booImprimirImpreso(v, "A", "t")) << ancho;
  }
  p_.FinalizarDocumento();
  const std::string pdf = Leer("t.pdf");
  // "/Width 2" is not the beginning of either other text, so it can be found only if the small
  // image was drawn at its own size.
  for (const char* ancho : {"/Width 300", "/Width 2", "/Width 301"}) EXPECT_NE(pdf.find(ancho), std::string::npos) << ancho;
}

TEST_F(ProcesadorImpresionTest, AMissingBackgroundFailsTheFirstFormOnly) {
  p_.strFondo(carpeta_.ruta() + "/_WMF/ZV193BOR.BMP");
  p_.booIniciarDocumento();
  try {
    p_.booImprimirImpreso(valores_, "A", "t");
    ADD_FAILURE() << "no failure raised";
  } catch (const plat::Failure& f) {
    EXPECT_NE(std::string(f.what()).find("ZV193BOR.BMP"), std::string::npos) << f.what();
  }
  // The path still names a missing file, yet the second form prints: the failure is raised once
  // and does not block the rest of the document.
  EXPECT_TRUE(p_.booImprimirImpreso(valores_, "A", "t"));
  EXPECT_EQ(p_.PaginasDocumento(), 1);
}

TEST_F(ProcesadorImpresionTest, AReadableBackgroundIsDrawnUnderEveryForm) {
  // Form B has no image field, so any image object in this PDF must come from the background.
  p_.strFondo(carpeta_.Escribir("fondo.bmp", Bmp(3, 2, 8, {0xFFFFFF, 0xEEEEEE, 0xDDDDDD, 0xCCCCCC, 0xBBBBBB, 0xAAAAAA})));
  p_.booIniciarDocumento();
  EXPECT_TRUE(p_.booImprimirImpreso(valores_, "B", "Fondo"));
  EXPECT_TRUE(p_.booImprimirImpreso(valores_, "B", "Fondo"));
  p_.FinalizarDocumento();
  std::string pdf = Leer("Fondo.pdf");
  EXPECT_EQ(ContarPaginas(pdf), 2);
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}

TEST_F(ProcesadorImpresionTest, AMissingPrinterFolderFailsAtTheEndOfTheDocument) {
  p_.strImpresora(carpeta_.ruta() + "/no/such/folder");
  p_.booIniciarDocumento();
  // Printing the form raises nothing although the folder is missing; the destination's failure
  // shows only when the document is finished.
  p_.booImprimirImpreso(valores_, "A", "t");
  EXPECT_THROW(p_.FinalizarDocumento(), plat::Failure);
}

// A document that cannot be written whole into the folder raises and leaves no file there, also
// when the folder's file system has no hard links and the name is taken by an exclusive create.
TEST_F(ProcesadorImpresionTest, AFailedDocumentWriteLeavesNoFile) {
  using Op = plat::FaultyFileSystem::Op;
  // Each row makes one operation fail with err. Where sin_enlaces is true, hard links are refused
  // as well, which leads the document to the other way of taking its name, the one that uses
  // rename and an open.
  const struct {
    const char* nombre;
    Op op;
    int err;
    bool sin_enlaces;
  } casos[] = {
      {"write", Op::Write, ENOSPC, false},  {"flush", Op::Fsync, EIO, false},
      {"close", Op::Close, EIO, false},     {"link", Op::Link, EIO, false},
      {"rename", Op::Rename, EIO, true},    {"name taken", Op::Open, EACCES, true},
  };
  for (const auto& c : casos) {
    // Inside this loop fs is the faulty file system and hides the std::filesystem alias. It is
    // declared before con_fs, so the replacement ends before the object it points to is destroyed.
    plat::FaultyFileSystem fs;
    // EPERM is what a file system without hard links answers. It applies to later attempts as
    // well, so trying another name does not get round it.
    if (c.sin_enlaces) fs.Fail(Op::Link, 1, EPERM, /*and_later=*/true);
    fs.Fail(c.op, 1, c.err);  // for an open: the one that takes the name
    plat::ScopedFileSystem con_fs(fs);
    p_.booIniciarDocumento();
    p_.booImprimirImpreso(valores_, "A", "t");
    EXPECT_THROW(p_.FinalizarDocumento(), plat::Failure) << c.nombre;
    // Hidden names are listed too, so the working file must also have been removed. The next row
    // reuses p_, so a failed finish must leave it able to begin another document.
    EXPECT_EQ(carpeta_.Ficheros("/salida"), std::vector<std::string>{}) << c.nombre;
    EXPECT_EQ(fs.OpenCount(), 0u) << c.nombre;
  }
}

// The print service: the test machine has none, so every destination fails, with a message that
// says what is missing. The environment is pointed at a server that cannot exist.
class PrintServiceTest : public ProcesadorImpresionTest {
 protected:
  void SetUp() override {
    ProcesadorImpresionTest::SetUp();
    for (const char* v : {"CUPS_SERVER", "PRINTER", "LPDEST", "HOME"}) {
      // getenv gives null for an unset variable. That is kept as an empty optional, so TearDown
      // unsets it again instead of leaving it set to an empty text. The value is copied because
      // setenv may invalidate the pointer.
      const char* antes = getenv(v);
      guardado_.emplace_back(v, antes ? std::optional<std::string>(antes) : std::nullopt);
    }
    // These four variables could otherwise lead to a real printer: the first names the server,
    // PRINTER and LPDEST name a default destination, and CUPS reads a user's own settings under
    // HOME.
    setenv("CUPS_SERVER", (carpeta_.ruta() + "/no-server.sock").c_str(), 1);
    setenv("HOME", carpeta_.ruta().c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
  }
  void TearDown() override {
    for (auto& [v, antes] : guardado_) {
      if (antes) setenv(v.c_str(), antes->c_str(), 1);
      else unsetenv(v.c_str());
    }
  }
  // Prints one page to the given destination and returns the failure's text, or an empty text if
  // finishing succeeds, which then fails the caller's search for a message.
  std::string Fallo(const std::string& impresora) {
    p_.strImpresora(impresora);
    p_.booIniciarDocumento();
    p_.booImprimirImpreso(valores_, "A", "t");
    try {
      p_.FinalizarDocumento();
    } catch (const plat::Failure& f) {
      return f.what();
    }
    return "";
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> guardado_;
};

TEST_F(PrintServiceTest, NoDefaultPrinterFailsClearly) {
  std::string mensaje = Fallo("");
  EXPECT_NE(mensaje.find("no default printer"), std::string::npos) << mensaje;
}

TEST_F(PrintServiceTest, AnUnknownPrinterFailsClearly) {
  std::string mensaje = Fallo("Oficina_2");
  EXPECT_NE(mensaje.find("Oficina_2"), std::string::npos) << mensaje;
  EXPECT_TRUE(carpeta_.Ficheros("/salida").empty());
}

// The print service's library is loaded only when a document goes to a printer. Looked at in a
// fresh process (the death-test child is this test program started again), which no earlier test
// made load it.
TEST_F(PrintServiceTest, ThePrintServiceLibraryIsLoadedOnlyForAPrinter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does not
  // load it.
  auto cargada = [] { return dlopen(kNombreBibliotecaCups, RTLD_NOW | RTLD_NOLOAD) != nullptr; };
  // The fixture's printer is a folder, so the child must write one file without the library. Both
  // conditions are folded into the exit code, since the parent sees no more of the child than that
  // and its error output.
  EXPECT_EXIT(
      {
        p_.booIniciarDocumento();
        p_.booImprimirImpreso(valores_, "A", "t");
        p_.FinalizarDocumento();
        std::_Exit(carpeta_.Ficheros("/salida").size() == 1 && !cargada() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The counterpart, in a child process of its own: with the default printer asked for, the
  // library must be present. It also shows that cargada can answer yes, without which the first
  // check would prove nothing.
  EXPECT_EXIT(
      {
        Fallo("");
        std::_Exit(cargada() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(FormsLoad, MalformedDefinitionsFailWithFileLineAndReason) {
  struct Caso {
    std::string contenido, motivo;
    int linea;
  };
  const std::vector<Caso> casos = {
      {"CAMPO|K_1|1|1|1|I|TEXTO|9|N\n", "before the first FORM", 1},
      {"FORM|A|a\n\n# c\nRAYA|1|1\n", "unknown kind", 4},
      {"FORM|A|a\nFORM|A|b\n", "defined twice", 2},
      {"FORM|A|a\nLINEA|1|1|2|2\n", "takes 6 fields", 2},
      {"FORM|A|a\nMARCO|1|1|x|2|0.3|0\n", "not a measure", 2},
      {"FORM|A|a\nMARCO|-1|1|2|2|0.3|0\n", "not a measure", 2},
      {"FORM|A|a\nMARCO|100|1|120|2|0.3|0\n", "outside the page", 2},
      {"FORM|A|a\nCAMPO|K_01|1|1|10|I|TEXTO|9|N\n", "box key", 2},
      {"FORM|A|a\nCAMPO|1|1|1|10|I|TEXTO|9|N\n", "box key", 2},
      {"FORM|A|a\nCAMPO|K_1|1|1|10|X|TEXTO|9|N\n", "alignment", 2},
      {"FORM|A|a\nCAMPO|K_1|1|1|10|I|FECHA|9|N\n", "format", 2},
      {"FORM|A|a\nCAMPO|K_1|1|1|10|I|TEXTO|0|N\n", "font size", 2},
      {"FORM|A|a\nCAMPO|K_1|1|1|10|I|TEXTO|9|X\n", "blank-when-zero", 2},
      {"FORM|A|a\nCAMPO|K_1|1|1|0|I|TEXTO|9|N\n", "width above 0", 2},
      {"FORM|A|a\nETIQUETA|1|1|0|I|9|CURSIVA|t\n", "style", 2},
      {"# nothing\n", "defines no form", 0},
  };
  Carpeta carpeta;
  for (const Caso& c : casos) {
    std::string ruta = carpeta.Escribir("DEF_IMP.TXT", c.contenido);
    clsProcesadorImpresion p;
    ::testing::internal::CaptureStderr();
    // A bad definition is reported by a false result and a text on standard error, not by an
    // exception, hence the capture around the call.
    bool ok = p.booCargarImpresos(ruta);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << c.contenido;
    // The expected beginning is the path and line, such as "DEF_IMP.TXT:4:" after the folder, or
    // just the path and a colon when no line is to blame.
    std::string donde = c.linea > 0 ? ruta + ":" + std::to_string(c.linea) + ":" : ruta + ":";
    EXPECT_NE(err.find(donde), std::string::npos) << c.contenido << " -> " << err;
    EXPECT_NE(err.find(c.motivo), std::string::npos) << c.contenido << " -> " << err;
    EXPECT_TRUE(p.Impresos().empty());
  }
  clsProcesadorImpresion p;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(p.booCargarImpresos(carpeta.ruta() + "/missing.txt"));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing.txt"), std::string::npos);
}

TEST(FormsLoad, AFailedReloadLeavesNoFormDefined) {
  Carpeta carpeta;
  clsProcesadorImpresion p;
  ASSERT_TRUE(p.booCargarImpresos(carpeta.Escribir("a.txt", kDefinicion)));
  EXPECT_EQ(p.Impresos().size(), 2u);
  ::testing::internal::CaptureStderr();
  // The first line is a valid form and the second fails, so neither the two forms loaded before
  // nor the new, half-read A may remain.
  EXPECT_FALSE(p.booCargarImpresos(carpeta.Escribir("b.txt", "FORM|A|a\nLINEA|1\n")));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(p.Impresos().empty());
  plat::ValoresCasillas v;
  EXPECT_THROW(p.booImprimirImpreso(v, "A", "t"), plat::Failure);
}

TEST(TextoCampo, ValuesPrintInTheFormatOfTheirField) {
  using F = ElementoImpreso::Formato;
  struct Caso {
    F formato;
    bool cero_en_blanco;
    plat::Value valor;
    std::string esperado;
  };
  // Raw amounts are ten-thousandths, rounded to cents with halves away from zero: -50 is -0.0050
  // and prints -0,01, while 49 is 0.0049 and prints 0,00. Blank text in an amount prints as
  // nothing, and digits in an ENTERO field lose their leading zeros.
  const std::vector<Caso> casos = {
      {F::Importe, false, plat::Value(plat::Currency::FromRaw(12345000)), "1.234,50"},
      {F::Importe, false, plat::Value(plat::Currency::FromRaw(12345678901234)), "1.234.567.890,12"},
      {F::Importe, false, plat::Value(plat::Currency::FromRaw(-50)), "-0,01"},
      {F::Importe, false, plat::Value(plat::Currency::FromRaw(49)), "0,00"},
      {F::Importe, true, plat::Value(plat::Currency()), ""},
      {F::Importe, false, plat::Value(std::string("  ")), ""},
      {F::Importe, false, plat::Value(int32_t{7}), "7,00"},
      {F::Entero, false, plat::Value(int32_t{2003}), "2003"},
      {F::Entero, false, plat::Value(int32_t{943123456}), "943123456"},
      {F::Entero, false, plat::Value(std::string("000120")), "120"},
      {F::Entero, true, plat::Value(int32_t{0}), ""},
      {F::Entero, false, plat::Value(int32_t{0}), "0"},
      {F::Marca, false, plat::Value(std::string("X")), "X"},
      {F::Marca, false, plat::Value(std::string(" ")), ""},
      {F::Marca, false, plat::Value(true), "X"},
      {F::Marca, false, plat::Value(false), ""},
      {F::Marca, false, plat::Value(int32_t{1}), "X"},
      {F::Texto, false, plat::Value(std::string("C/ MAYOR")), "C/ MAYOR"},
      {F::Texto, false, plat::Value(), ""},
      {F::Texto, false, plat::Value::Null(), ""},
  };
  for (const Caso& c : casos) {
    ElementoImpreso e;
    e.formato = c.formato;
    e.cero_en_blanco = c.cero_en_blanco;
    EXPECT_EQ(TextoCampo(e, c.valor), c.esperado) << static_cast<int>(c.formato) << " " << c.esperado;
  }
  ElementoImpreso importe;
  importe.formato = F::Importe;
  // Text that is neither blank nor a number raises, so a wrong value cannot end up as an empty
  // amount on the form.
  EXPECT_THROW(TextoCampo(importe, plat::Value(std::string("DOCE"))), plat::Failure);
}

TEST(LeerImagenBMP, ReadsBottomUpAndTopDownRowsOf24And8Bits) {
  Carpeta carpeta;
  // Six different colours, so a swapped row, column or colour channel shows up. Three pixels a row
  // also need padding at both depths: 9 bytes become 12, and 3 become 4.
  const std::vector<uint32_t> pixeles = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000000};
  for (int bits : {24, 8}) {
    for (bool de_arriba_abajo : {false, true}) {
      std::string ruta = carpeta.Escribir("i.bmp", Bmp(3, 2, bits, pixeles, de_arriba_abajo));
      cairo_surface_t* s = LeerImagenBMP(ruta);
      ASSERT_EQ(cairo_image_surface_get_width(s), 3);
      ASSERT_EQ(cairo_image_surface_get_height(s), 2);
      unsigned char* datos = cairo_image_surface_get_data(s);
      // The stride is in bytes, so it is added to the byte pointer before the cast to 32-bit
      // pixels. The top byte of an RGB24 pixel is unused and is masked out of the comparison.
      int paso = cairo_image_surface_get_stride(s);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(reinterpret_cast<uint32_t*>(datos + y * paso)[x] & 0xFFFFFF, pixeles[y * 3 + x])
              << bits << " bits, top-down " << de_arriba_abajo << ", pixel " << x << "," << y;
      cairo_surface_destroy(s);
    }
  }
}

// A one-bit black-and-white image is held one bit a pixel, black set, whatever the palette's order,
// the row order or the width (a partial last byte, several 32-bit words).
TEST(LeerImagenBMP, HoldsABlackAndWhiteImageOneBitAPixel) {
  Carpeta carpeta;
  // The pattern repeats every 5 pixels, out of step with bytes of 8 and words of 32, and differs
  // between neighbouring rows, so a shifted bit or a swapped row is noticed. Column 0 is black in
  // every row.
  auto negro_en = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2 || x == 0; };
  for (int ancho : {13, 35, 64}) {
    for (bool negro_primero : {false, true}) {
      for (bool de_arriba_abajo : {false, true}) {
        // Widths 13, 35 and 64 give rows of 4, 8 and 8 bytes: one partial word, a full word with 3
        // pixels over, and two full words.
        const int alto = 3, paso = ((ancho + 31) / 32) * 4;
        std::string s = "BM";
        auto le = [&s](uint32_t v, int n) {
          for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        // 62 is the 54 bytes of headers plus a palette of two 4-byte colours.
        le(62 + paso * alto, 4), le(0, 4), le(62, 4), le(40, 4), le(static_cast<uint32_t>(ancho), 4);
        le(static_cast<uint32_t>(de_arriba_abajo ? -alto : alto), 4), le(1, 2), le(1, 2), le(0, 4);
        le(paso * alto, 4), le(2835, 4), le(2835, 4), le(2, 4), le(0, 4);
        le(negro_primero ? 0 : 0xFFFFFF, 4), le(negro_primero ? 0xFFFFFF : 0, 4);
        for (int fila = 0; fila < alto; ++fila) {
          const int y = de_arriba_abajo ? fila : alto - 1 - fila;
          std::string linea(paso, '\0');
          // A set bit means the second colour of the palette, which is white when black comes
          // first, hence the comparison with negro_primero. BMP puts the leftmost pixel in the
          // highest bit: x = 10 sets 0x20 in byte 1.
          for (int x = 0; x < ancho; ++x)
            if (negro_en(x, y) != negro_primero) linea[x / 8] = static_cast<char>(linea[x / 8] | (0x80 >> (x % 8)));
          s += linea;
        }
        cairo_surface_t* img = LeerImagenBMP(carpeta.Escribir("bn.bmp", s));
        ASSERT_EQ(cairo_image_surface_get_format(img), CAIRO_FORMAT_A1);
        ASSERT_EQ(cairo_image_surface_get_width(img), ancho);
        const unsigned char* datos = cairo_image_surface_get_data(img);
        for (int y = 0; y < alto; ++y)
          for (int x = 0; x < ancho; ++x) {
            // Cairo keeps A1 pixels in 32-bit words of the machine's byte order, the leftmost
            // pixel in the lowest bit on a little-endian machine and in the highest on a
            // big-endian one. There, x = 34 is bit 2 or bit 29 of word 1.
            const uint32_t palabra = reinterpret_cast<const uint32_t*>(datos + y * cairo_image_surface_get_stride(img))[x / 32];
            const int bit = std::endian::native == std::endian::little ? x % 32 : 31 - x % 32;
            EXPECT_EQ(((palabra >> bit) & 1) != 0, negro_en(x, y))
                << "width " << ancho << ", black first " << negro_primero << ", top-down " << de_arriba_abajo << ", pixel " << x << "," << y;
          }
        cairo_surface_destroy(img);
      }
    }
  }
}

TEST(LeerImagenBMP, RejectsWhatItCannotReadSafely) {
  Carpeta carpeta;
  std::string bueno = Bmp(4, 4, 24, std::vector<uint32_t>(16, 0x808080));
  // The file is 54 + 4 * 12 = 102 bytes; cut to 97, its last row is incomplete.
  std::string truncado = bueno.substr(0, bueno.size() - 5);
  std::string comprimido = bueno;
  // Byte 30 begins the header's compression field, where 0 means plain pixels.
  comprimido[30] = 1;
  std::string gigante = bueno;
  // Bytes 18 to 21 hold the width, lowest byte first, so it becomes 0x7FFFFFFF: a row size worked
  // out from it in 32 bits would overflow.
  gigante[18] = gigante[19] = gigante[20] = static_cast<char>(0xFF);
  gigante[21] = 0x7F;
  std::string fuera_de_paleta = Bmp(2, 1, 8, {0x000000, 0xFFFFFF});
  // Byte 46 begins the count of palette colours.
  fuera_de_paleta[46] = 1;  // a palette of one colour, while the second pixel names colour 1
  for (const std::string& contenido : {truncado, comprimido, gigante, fuera_de_paleta, std::string("BM"), std::string()}) {
    std::string ruta = carpeta.Escribir("m.bmp", contenido);
    // The destroy runs only if the file is wrongly accepted, so that a failing test does not leak
    // the surface as well.
    EXPECT_THROW(cairo_surface_destroy(LeerImagenBMP(ruta)), plat::Failure);
  }
  EXPECT_THROW(LeerImagenBMP(carpeta.ruta() + "/none.bmp"), plat::Failure);
}

// The shipped form definitions: they load, define the six forms, and print only boxes that the
// property definitions define.
TEST(ShippedForms, LoadDefineTheSixFormsAndNameKnownBoxes) {
  // Without the variable the folder is looked for under the current directory, so the test must
  // then be started from the source root.
  const char* fuente = getenv("VALDRUN_SOURCE_DIR");
  std::string prn = std::string(fuente ? fuente : ".") + "/_PRN";
  clsProcesadorImpresion p;
  ASSERT_TRUE(p.booCargarImpresos(prn + "/DEF_IMP.TXT"));
  for (const char* id : {"19301", "19302", "19303", "19304", "19305", "19311"})
    EXPECT_TRUE(p.Impresos().count(id)) << id;

  std::set<std::string> casillas;
  for (const std::string& linea : plat::ReadLines(prn + "/OBJ_PRO.TXT")) {
    std::vector<std::string> c = plat::Split(linea, '|');
    // The field count comes first, so c[4] and c[5] exist below, and the test for an empty text
    // comes before its first character is read.
    if (c.size() < 6 || plat::Trim(c[0]).empty() || plat::Trim(c[0])[0] == '#') continue;
    // The fifth and sixth fields hold box numbers, and a 0 there adds no box. A 12 becomes "K_12",
    // the form in which the definitions name their boxes.
    for (int i : {4, 5})
      if (plat::Trim(c[i]) != "0") casillas.insert("K_" + plat::Trim(c[i]));
  }
  // An empty set would report every field of every form as unknown; stopping here points to the
  // property file instead.
  ASSERT_FALSE(casillas.empty());
  for (const auto& [id, def] : p.Impresos()) {
    for (const ElementoImpreso& e : def.elementos) {
      if (e.tipo == ElementoImpreso::Tipo::Campo) {
        EXPECT_TRUE(casillas.count(e.casilla)) << "form " << id << " line " << e.linea << ": " << e.casilla;
      }
    }
  }
}

}  // namespace
}  // namespace outside
