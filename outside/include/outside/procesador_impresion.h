// Print processor: renders the forms defined in DEF_IMP.TXT to PDF (A4, millimetres from the top-left
// corner of the page), filled from the flattened box values of a form, and hands each finished document
// to its destination.
//
// The destination is the printer setting ("IMPRESORA"); it never reaches a shell:
// - a value that contains "/" names a folder: each finished document becomes one new PDF file there,
//   named after the document's title; an existing file is never replaced (a free name is taken);
// - any other non-empty value names a print-server destination: the document is submitted as one PDF
//   job;
// - the empty value names the print server's default destination; when there is none, finishing the
//   document fails with a message that says so.
// A document without a page makes no file and no job. Every file made and job sent is listed among the
// run's outputs (platform/run_outputs.h).
//
// Operations whose result the callers do not read raise plat::Failure when they fail.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/collection.h"

typedef struct _cairo_surface cairo_surface_t;

namespace outside {

class Equipo;
class ImagenesAnticipadas;

// Destroys a cairo surface: the owner of a surface is a Superficie.
struct BorrarSuperficie {
  void operator()(cairo_surface_t* s) const;
};
using Superficie = std::unique_ptr<cairo_surface_t, BorrarSuperficie>;

// One element of a form, in the order it is drawn.
struct ElementoImpreso {
  enum class Tipo { Linea, Marco, Etiqueta, Campo, Imagen };
  enum class Formato { Texto, Entero, Importe, Marca, Imagen };
  enum class Alineacion { Izquierda, Centro, Derecha };
  Tipo tipo = Tipo::Etiqueta;
  int64_t linea = 0;                 // line of DEF_IMP.TXT, for messages
  double x = 0, y = 0;               // mm from the top-left corner
  double x2 = 0, y2 = 0;             // LINEA: the other end
  double ancho = 0, alto = 0;        // mm (ancho 0 on a label: no limit)
  double grosor = 0;                 // line width, mm
  double relleno = 0;                // MARCO: fill, percent of black (0: none)
  double tamano = 0;                 // font size in points; height in mm for images
  bool negrita = false;
  bool cero_en_blanco = false;       // CAMPO ENTERO/IMPORTE: a zero prints nothing
  Alineacion alineacion = Alineacion::Izquierda;
  Formato formato = Formato::Texto;
  std::string texto;                 // ETIQUETA: the text; IMAGEN: the file in the images folder
  std::string casilla;               // CAMPO: the box key "K_<n>"
};

struct DefinicionImpreso {
  std::string id, descripcion;
  std::vector<ElementoImpreso> elementos;
};

// The text a field prints for a value (Windows-1252): TEXTO the value as text; ENTERO the whole number
// in plain digits; IMPORTE the amount rounded to two decimals, "1.234,50"; MARCA "X" for a non-blank
// text, True or a non-zero number. Empty and Null values print nothing. A value that does not convert
// raises plat::Failure.
std::string TextoCampo(const ElementoImpreso& campo, const plat::Value& valor);

// Reads an uncompressed 24-bit, 8-bit or 1-bit (palette) BMP file into a new cairo RGB24 image surface (the
// caller destroys it). Raises plat::Failure naming the file and the problem.
cairo_surface_t* LeerImagenBMP(const std::string& ruta);

class clsProcesadorImpresion {
 public:
  clsProcesadorImpresion();
  ~clsProcesadorImpresion();
  clsProcesadorImpresion(const clsProcesadorImpresion&) = delete;
  clsProcesadorImpresion& operator=(const clsProcesadorImpresion&) = delete;

  // The background image (BMP) drawn under every form; "" for none. It is read at the next form:
  // a file that cannot be read makes that form fail, and later forms print without it.
  void strFondo(const std::string& ruta);
  const std::string& strFondo() const { return fondo_; }

  // Loads the form definitions; False (after one line on standard error naming the file, the line
  // and the problem) when the file is missing or malformed; no form is then defined.
  [[nodiscard]] bool booCargarImpresos(const std::string& ruta);

  void strImpresora(const std::string& impresora) { impresora_ = impresora; }
  const std::string& strImpresora() const { return impresora_; }
  // Folder of the images that forms name by a bare file name.
  void strDirectorioImagenes(const std::string& carpeta) { imagenes_ = carpeta; }
  const std::string& strDirectorioImagenes() const { return imagenes_; }

  // Begins a document. A document still open is finished first when it has pages (its pages are
  // never lost) and dropped when it has none. Raises when finishing it fails.
  bool booIniciarDocumento();
  // Adds one page: the form filled from the values (a box without a value prints nothing). Raises on
  // an unknown form, a value that does not convert, an image that cannot be read or a drawing failure;
  // a failed form adds no page. Without an open document one is begun.
  bool booImprimirImpreso(plat::ValoresCasillas& valores, const std::string& impreso, const std::string& titulo);
  // Ends the current document and hands it to the destination; nothing is made for a document without
  // pages or when no document is open. Raises when the destination refuses it (the document is then
  // dropped).
  void FinalizarDocumento();
  // Drops the open document unprinted (a cancelled run).
  void DescartarDocumento();

  // The BMP file `ruta` has just been written with `bytes`: it is decoded now, on the caller's
  // thread (any thread; the call never raises), so that the form naming it need not. That form still
  // reads the file, and uses this decoding only when the file holds exactly these bytes. The last
  // two pages' worth of images are kept at most.
  void AnticiparImagen(const std::string& ruta, const std::string& bytes);

  // Inspection, for tests and for the check of the shipped definition files.
  const std::map<std::string, DefinicionImpreso>& Impresos() const { return impresos_; }
  int32_t PaginasDocumento() const;                           // pages of the open document
  const std::string& strUltimoFichero() const { return ultimo_fichero_; }  // last PDF file written

 private:
  struct Documento;
  void Entregar(Documento& documento);
  // The printer setting names a folder (a path with "/"), not a printer of the print service.
  bool ImpresoraEsCarpeta() const { return impresora_.find('/') != std::string::npos; }
  void EntregarCarpeta(Documento& documento);
  void EntregarImpresora(const Documento& documento);
  // A document has become the file `ruta`: it is listed among the run's outputs.
  void Entregado(const std::string& ruta);
  cairo_surface_t* Fondo();
  // The file an image element names: a bare file name is in the images folder.
  std::string RutaImagen(const std::string& nombre) const;
  cairo_surface_t* CargarImagen(const std::string& nombre, int64_t linea);
  // Reads the listed images (element, file) of a form side by side; a failure is kept at its element.
  void CargarImagenes(const DefinicionImpreso& def, const std::vector<std::pair<size_t, std::string>>& lecturas,
                      std::vector<Superficie>& imagenes, std::vector<std::exception_ptr>& fallos);
  // The document a new page goes to, begun when none is open; raises when it cannot be begun.
  Documento& DocumentoAbierto(const std::string& titulo);

  std::string fondo_, impresora_, imagenes_, ultimo_fichero_;
  std::map<std::string, DefinicionImpreso> impresos_;
  std::unique_ptr<Documento> documento_;
  Superficie fondo_imagen_;
  bool fondo_intentado_ = false;
  std::unique_ptr<Equipo> lectores_;  // the threads that read a form's images, kept from form to form
  const std::unique_ptr<ImagenesAnticipadas> anticipadas_;
  std::string lectura_;  // the bytes of the image file last read on this thread, in a buffer kept
};

}  // namespace outside
