#include "outside/generador_bmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zint.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/cancel_signals.h"
#include "platform/failure.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/text.h"
#include "platform/user_port.h"
#include "outside/imagen_simbolo.h"
#include "palabras_pdf417.h"
#include "repartir.h"

namespace outside {

namespace {

constexpr int kNivelCorreccion = 5;        // error-correction level of every symbol
constexpr int64_t kMaximoSecuencia = 99999;  // longest structured-append sequence
constexpr size_t kMaximoDatos = 4096;      // more than any symbol holds
static_assert(kMaximoDatos <= IniciosSimbolos::kPasoMaximo, "a symbol's start is kept as its distance from the one before");
// Threads a run of symbols is encoded on, at most, besides the caller's: each image is also decoded
// for the print there, and a page's eight images made at once keep the drawing thread from waiting.
constexpr unsigned kHilosCodificacion = 8;
// Cores a split is confirmed on (and asked about, where its search cannot count): the
// confirmations are most of its work, and nothing else runs meanwhile. 12 rather than 6 cost
// ~250 kB of peak memory at 1,000,000 records (thread arenas).
constexpr unsigned kHilosParticion = 12;

struct BorrarSimbolo {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Simbolo = std::unique_ptr<zint_symbol, BorrarSimbolo>;

class Codificador {
 public:
  Codificador(bool compacto, int columnas, int filas) : compacto_(compacto), columnas_(columnas), filas_(filas) { ElegirRapido(); }

  // An empty symbol of the fixed size, as part `indice` of `total` (total 1: a lone symbol).
  Simbolo Preparar(int indice, int total) const {
    Simbolo s(ZBarcode_Create());
    if (!s) return nullptr;
    s->symbology = compacto_ ? BARCODE_PDF417COMP : BARCODE_PDF417;
    s->option_1 = kNivelCorreccion;
    s->option_2 = columnas_;
    s->option_3 = filas_;
    s->input_mode = DATA_MODE;
    s->show_hrt = 0;
    s->output_options = BARCODE_QUIET_ZONES;
    if (total > 1) {
      s->structapp.index = indice;
      s->structapp.count = total;
    }
    return s;
  }

  // True when `datos` fits one symbol of the fixed size (zint neither refuses nor enlarges it).
  bool Cabe(std::string_view datos, int indice, int total) const {
    Simbolo s = Preparar(indice, total);
    if (!s) return false;
    int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size()));
    return r == 0 && s->rows == filas_;
  }

  // True when the start of `datos` of `n` bytes fits a symbol of a sequence, with the room that the
  // largest sequence needs for its control data.
  bool CabeEnSecuencia(std::string_view datos, size_t n) const {
    return Cabe(datos.substr(0, n), static_cast<int>(kMaximoSecuencia), static_cast<int>(kMaximoSecuencia));
  }

  // The same question, asked more cheaply where the size allows: the data fits when its codewords
  // leave room, among the symbol's columns x rows, for the 2^(level+1) correction codewords; a
  // symbol of the lowest level (2 of them) whose columns x rows hold exactly that room plus 2 fits
  // the same data, and zint works out 2 correction codewords instead of 64, most of a question's
  // cost. Where no such symbol exists the question is asked as it is.
  bool CabeEnSecuenciaRapido(std::string_view datos, size_t n) const {
    if (columnas_rapido_ == 0) return CabeEnSecuencia(datos, n);
    Simbolo s = Preparar(static_cast<int>(kMaximoSecuencia), static_cast<int>(kMaximoSecuencia));
    if (!s) return false;
    s->option_1 = 0;
    s->option_2 = columnas_rapido_;
    s->option_3 = filas_rapido_;
    int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(n));
    return r == 0 && s->rows == filas_rapido_;
  }
  bool HayRapido() const { return columnas_rapido_ != 0; }

  // The data codewords (as PalabrasPDF417 counts them) that a symbol of a sequence holds, with the
  // room the largest sequence needs for its control data: found by asking zint about text of which
  // every pair of letters is one codeword; once for each size in a run, as every declaration of
  // several symbols asks it. -1 when not even one codeword fits.
  int SitioDeDatos() const {
    static std::mutex cerrojo;
    static std::vector<std::pair<std::array<int, 3>, int>> sabidos;
    const std::array<int, 3> tamano{compacto_ ? 1 : 0, columnas_, filas_};
    {
      std::lock_guard<std::mutex> l(cerrojo);
      for (const auto& [t, sitio] : sabidos)
        if (t == tamano) return sitio;
    }
    const int sitio = AveriguarSitio();
    std::lock_guard<std::mutex> l(cerrojo);
    sabidos.push_back({tamano, sitio});
    return sitio;
  }

 private:
  int AveriguarSitio() const {
    const std::string letras(static_cast<size_t>(2 * columnas_ * filas_ + 2), 'A');
    auto cabe = [&](int k) { return CabeEnSecuencia(letras, static_cast<size_t>(2 * k)); };
    if (!cabe(1)) return -1;
    int bajo = 1, alto = columnas_ * filas_;  // bajo fits, nothing beyond alto does
    while (bajo < alto) {
      const int medio = (bajo + alto + 1) / 2;
      if (cabe(medio)) bajo = medio;
      else alto = medio - 1;
    }
    return bajo;
  }

  // The cheaper symbol of CabeEnSecuenciaRapido, if the size has one (0 columns: none).
  void ElegirRapido() {
    const int sitio = columnas_ * filas_ - (2 << kNivelCorreccion) + 2;
    for (int c = 30; c >= 1; --c)
      if (sitio > 0 && sitio % c == 0 && sitio / c >= 3 && sitio / c <= 90) {
        columnas_rapido_ = c;
        filas_rapido_ = sitio / c;
        return;
      }
  }

  bool compacto_;
  int columnas_, filas_;
  int columnas_rapido_ = 0, filas_rapido_ = 0;
};

// The longest start of data of `limite` bytes that fits a symbol, as `cabe(n)` tells for the start
// of n bytes. A longer start never fits where a shorter one does not, so the search starts at
// `estimado` (the length of the symbol before, which data of one kind keeps close) and widens from
// there, instead of halving the whole range. Which lengths it asks about depends only on the answers.
template <typename Cabe>
size_t Buscar(size_t limite, size_t estimado, Cabe&& cabe) {
  // Invariant: `bajo` fits (or is 0) and nothing longer than `alto` fits.
  size_t bajo = 0, alto = limite;
  const size_t e = std::clamp<size_t>(estimado, 1, std::max<size_t>(limite, 1));
  if (limite == 0) return 0;
  if (cabe(e)) {
    bajo = e;
    for (size_t paso = 1; bajo < alto; paso *= 2) {
      const size_t p = std::min(alto, bajo + paso);
      if (!cabe(p)) {
        alto = p - 1;
        break;
      }
      bajo = p;
    }
  } else {
    alto = e - 1;
    for (size_t paso = 1; alto > 0; paso *= 2) {
      const size_t p = alto > paso ? alto - paso + 1 : 1;
      if (cabe(p)) {
        bajo = p;
        break;
      }
      alto = p - 1;
    }
  }
  while (bajo < alto) {
    const size_t medio = (bajo + alto + 1) / 2;
    if (cabe(medio)) bajo = medio;
    else alto = medio - 1;
  }
  return bajo;
}

// Splits a file into symbols the way a search of one symbol after the other does (Buscar from the
// length of the symbol before), but asks zint the questions of each search side by side: it guesses
// the symbol's length from the two lengths before it (data of one kind repeats its pattern of
// lengths), works out which lengths the search would ask about if the guess were right, and has
// them all encoded at once on the team's threads. The search then runs on those answers and asks
// zint itself only what the guess missed, so the split is the search's whatever the guess.
class Particion {
 public:
  // `rapida`: the search asks the cheaper question (CabeEnSecuenciaRapido), whose answers the caller
  // then confirms.
  // `sitio` (when not -1): the data codewords a symbol holds; the search then counts the codewords
  // itself (PalabrasPDF417) and asks zint only about the rare data whose count it does not know.
  // `cuenta` (when set): the count the search goes by, made from the counted one.
  Particion(const Codificador& codificador, Equipo& equipo, bool rapida, int sitio, const std::function<int(int)>& cuenta)
      : codificador_(codificador), equipo_(equipo), rapida_(rapida), sitio_(sitio), cuenta_(cuenta) {}

  size_t MasLargo(std::string_view datos, size_t estimado) {
    const size_t limite = std::min(datos.size(), kMaximoDatos);
    if (sitio_ >= 0) {
      ContadorPDF417 contador(datos);
      return Buscar(limite, estimado, [&](size_t n) {
        const int palabras = cuenta_ ? cuenta_(contador.Palabras(n)) : contador.Palabras(n);
        return palabras >= 0 ? palabras <= sitio_ : Contestar(datos, n);
      });
    }
    Prevision& prevista = previstas_[Casilla()];
    const size_t supuesta = prevista.anterior == anterior_ && prevista.antes == antes_ && prevista.longitud ? prevista.longitud : estimado;
    preguntas_.clear();
    Buscar(limite, estimado, [&](size_t n) {
      preguntas_.push_back({n});
      return n <= supuesta;
    });
    respuestas_.assign(preguntas_.size(), 0);
    equipo_.Repartir(preguntas_.size(), [&](size_t i) { respuestas_[i] = Contestar(datos, preguntas_[i]) ? 1 : 0; });
    const size_t n = Buscar(limite, estimado, [&](size_t k) {
      for (size_t i = 0; i < preguntas_.size(); ++i)
        if (preguntas_[i] == k) return respuestas_[i] != 0;
      return Contestar(datos, k);
    });
    previstas_[Casilla()] = {anterior_, antes_, n};
    antes_ = anterior_;
    anterior_ = n;
    return n;
  }

 private:
  struct Prevision {
    size_t anterior = 0, antes = 0, longitud = 0;  // the two lengths before, and the one that followed
  };
  size_t Casilla() const { return (anterior_ * 31 + antes_) % kPrevisiones; }
  static constexpr size_t kPrevisiones = 4096;  // lengths remembered: a small, bounded table

  bool Contestar(std::string_view datos, size_t n) const {
    return rapida_ ? codificador_.CabeEnSecuenciaRapido(datos, n) : codificador_.CabeEnSecuencia(datos, n);
  }

  const Codificador& codificador_;
  Equipo& equipo_;
  const bool rapida_;
  const int sitio_;
  const std::function<int(int)>& cuenta_;
  std::vector<Prevision> previstas_ = std::vector<Prevision>(kPrevisiones);
  size_t anterior_ = 0, antes_ = 0;
  std::vector<size_t> preguntas_;
  std::vector<char> respuestas_;
};


// Confirms the symbols of a split with zint's own question: every symbol found is handed over (where
// its data begins and ends), and those waiting are confirmed a batch at a time on the team's threads,
// by a thread of its own while the split goes on (`aparte`) or all at the end. The team is then the
// confirmation's alone.
class Confirmacion {
 public:
  using Confirmar = std::function<bool(int64_t inicio, int64_t fin)>;  // must not throw
  Confirmacion(Confirmar confirmar, Equipo& equipo, bool aparte) : confirmar_(std::move(confirmar)), equipo_(equipo) {
    if (!aparte) return;
    try {
      plat::WorkerSignalMask mascara;  // cancels stay with the caller's thread
      hilo_ = std::thread([this] { Trabajar(); });
    } catch (const std::system_error&) {
      // no thread to spare: everything is confirmed at the end
    }
  }
  // A split left unfinished (a cancel, a failure): what is still waiting is not confirmed.
  ~Confirmacion() {
    {
      std::lock_guard<std::mutex> l(m_);
      parar_ = true;
    }
    hay_.notify_all();
    if (hilo_.joinable()) hilo_.join();
  }
  Confirmacion(const Confirmacion&) = delete;
  Confirmacion& operator=(const Confirmacion&) = delete;

  void Anadir(int64_t inicio, int64_t fin) {
    bool lote;
    {
      std::lock_guard<std::mutex> l(m_);
      esperando_.push_back({inicio, fin});
      lote = esperando_.size() >= kLote;
    }
    if (lote) hay_.notify_one();
  }

  // Waits for every symbol handed over to be confirmed; how many are, from the first up to the
  // first that is not (SIZE_MAX: all of them).
  size_t Terminar() {
    {
      std::lock_guard<std::mutex> l(m_);
      fin_ = true;
    }
    hay_.notify_all();
    if (hilo_.joinable()) hilo_.join();
    else Trabajar();
    return primero_malo_;
  }

 private:
  static constexpr size_t kLote = 24;  // symbols worth waking the team for while the split goes on

  void Trabajar() {
    std::vector<std::pair<int64_t, int64_t>> lote;
    std::vector<char> hecho;
    for (;;) {
      {
        std::unique_lock<std::mutex> l(m_);
        hay_.wait(l, [&] { return parar_ || fin_ || esperando_.size() >= kLote; });
        if (parar_ || esperando_.empty()) return;  // abandoned, or everything confirmed at the end
        lote.swap(esperando_);
        esperando_.clear();
      }
      hecho.assign(lote.size(), 0);
      equipo_.Repartir(lote.size(), [&](size_t i) { hecho[i] = confirmar_(lote[i].first, lote[i].second) ? 1 : 0; });
      const size_t malo = static_cast<size_t>(std::find(hecho.begin(), hecho.end(), 0) - hecho.begin());
      std::lock_guard<std::mutex> l(m_);
      if (malo < lote.size() && primero_malo_ == kNinguno) primero_malo_ = hechos_ + malo;
      hechos_ += lote.size();
    }
  }

  const Confirmar confirmar_;
  Equipo& equipo_;
  std::mutex m_;
  std::condition_variable hay_;
  std::vector<std::pair<int64_t, int64_t>> esperando_;  // symbols handed over, not yet confirmed
  static constexpr size_t kNinguno = SIZE_MAX;
  size_t hechos_ = 0;                // symbols confirmed or not, from the first
  size_t primero_malo_ = kNinguno;   // the first not confirmed
  bool fin_ = false, parar_ = false;
  std::thread hilo_;
};

// Writes `datos` as the whole content of `fd`, from its start: a file of an earlier image is
// overwritten. Empty on success, otherwise the system's reason.
std::string EscribirTodo(int fd, const std::string& datos) {
  for (size_t hecho = 0; hecho < datos.size();) {
    ssize_t w = ::pwrite(fd, datos.data() + hecho, datos.size() - hecho, static_cast<off_t>(hecho));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return plat::SystemErrorText(w < 0 ? errno : EIO);
    hecho += static_cast<size_t>(w);
  }
  if (::ftruncate(fd, static_cast<off_t>(datos.size())) != 0) return plat::SystemErrorText(errno);
  return "";
}

}  // namespace

clsGeneradorBMP::clsGeneradorBMP() = default;

clsGeneradorBMP::~clsGeneradorBMP() {
  DescartarAnticipada();
  BorrarImagenes();
  CerrarDatos();
}

clsGeneradorBMP::clsGeneradorBMP(clsGeneradorBMP&& o) noexcept
    : cancelada_((o.DescartarAnticipada(), std::move(o.cancelada_))), al_escribir_(std::move(o.al_escribir_)), cuenta_(std::move(o.cuenta_)), cancelado_(o.cancelado_), compacto_(o.compacto_), columnas_(o.columnas_), filas_(o.filas_), fichero_(std::move(o.fichero_)),
      carpeta_(std::move(o.carpeta_)), error_(std::move(o.error_)), datos_(std::move(o.datos_)), desde_(o.desde_), longitud_(o.longitud_), tamano_(o.tamano_),
      inicios_(std::move(o.inicios_)), imagenes_(std::move(o.imagenes_)), rutas_(std::move(o.rutas_)),
      libres_(std::move(o.libres_)), codificadores_(std::move(o.codificadores_)), trama_(o.trama_) {
  o.imagenes_.clear();
  o.libres_.clear();
}

// The data file is only read: its close cannot lose anything.
void clsGeneradorBMP::CerrarDatos() { datos_.Reset(); }

void clsGeneradorBMP::Quitar(std::vector<Imagen>& imagenes) {
  for (Imagen& i : imagenes) {
    if (plat::NameHoldsOpenFile(i.ruta, i.fd.get(), *i.fs)) i.fs->Unlink(i.ruta);
    plat::DropTempFile(i.ruta);
    i.fd.Reset();  // the image is gone or not ours: nothing written to it matters any more
  }
  imagenes.clear();
}

void clsGeneradorBMP::BorrarImagenes() {
  Quitar(imagenes_);
  Quitar(libres_);
  rutas_.clear();
}

void clsGeneradorBMP::SoltarImagenes() {
  for (Imagen& i : imagenes_) libres_.push_back(std::move(i));
  imagenes_.clear();
  rutas_.clear();
}

bool clsGeneradorBMP::Cancelar() {
  if (!cancelada_ || !cancelada_()) return false;
  cancelado_ = true;
  DescartarAnticipada();
  BorrarImagenes();
  error_ = "barcode images of " + fichero_ + ": cancelled";
  return true;
}

bool clsGeneradorBMP::Fallar(const std::string& problema) {
  DescartarAnticipada();
  BorrarImagenes();
  error_ = "barcode images of " + fichero_ + ": " + problema;
  plat::Port().Tell(error_);
  return false;
}

std::string clsGeneradorBMP::LeerTramo(int64_t inicio, size_t longitud) const {
  std::string tramo(longitud, '\0');
  const ssize_t r = plat::ReadAllAt(datos_.get(), tramo.data(), longitud, static_cast<off_t>(desde_) + static_cast<off_t>(inicio));
  if (r < 0) plat::Raise(plat::kErrIo, "cannot read " + fichero_ + ": " + plat::SystemErrorText(errno));
  if (static_cast<size_t>(r) < longitud) plat::Raise(plat::kErrIo, "cannot read " + fichero_ + ": it became shorter while read");
  return tramo;
}

bool clsGeneradorBMP::booPreparar() {
  DescartarAnticipada();
  BorrarImagenes();
  CerrarDatos();
  inicios_.clear();
  tamano_ = 0;
  trama_ = Trama();  // the size may have changed
  error_.clear();
  cancelado_ = false;
  if (columnas_ < 1 || columnas_ > 30) return Fallar("the number of columns must be from 1 to 30");
  if (filas_ < 3 || filas_ > 90) return Fallar("the number of rows must be from 3 to 90");
  try {
    plat::FileSystem& fs = plat::CurrentFileSystem();
    datos_ = plat::Fd(fs, fs.Open(fichero_, O_RDONLY | O_CLOEXEC));
    if (!datos_.IsOpen()) plat::Raise(plat::kErrFileNotFound, "cannot open " + fichero_ + ": " + plat::SystemErrorText(errno));
    struct stat st {};
    if (fs.Fstat(datos_.get(), &st) != 0 || !S_ISREG(st.st_mode))
      plat::Raise(plat::kErrPathFileAccess, fichero_ + " is not a regular file");
    tamano_ = st.st_size;
    if (longitud_ >= 0) {
      if (desde_ < 0 || desde_ > tamano_ || longitud_ > tamano_ - desde_)
        plat::Raise(plat::kErrIo, "cannot read " + fichero_ + ": its data lie beyond its end");
      tamano_ = longitud_;
    }
    if (tamano_ == 0) {
      CerrarDatos();
      return Fallar("the data file is empty");
    }
    Codificador codificador(compacto_, columnas_, filas_);
    // A file that fits one symbol is a lone symbol, without sequence data.
    if (static_cast<uint64_t>(tamano_) <= kMaximoDatos &&
        codificador.Cabe(LeerTramo(0, static_cast<size_t>(tamano_)), 1, 1)) {
      (void)inicios_.push_back(0);  // the first symbol: always taken
      return true;
    }
    Equipo equipo(kHilosParticion);
    int64_t fin = 0;  // where the last symbol found ends
    // Splits on from the end of the symbols found so far, `rapida` with the cheaper questions; a
    // cheaper search that finds nothing to hold stops where it is, for the search itself to go on.
    // False when a cancel stopped the split. The cheaper search counts codewords itself where the
    // symbol's room for them is known.
    const int sitio = codificador.HayRapido() ? codificador.SitioDeDatos() : -1;
    std::function<void(int64_t, int64_t)> al_hallar;  // told of every symbol found
    auto partir = [&](bool rapida) {
      Particion particion(codificador, equipo, rapida, rapida ? sitio : -1, cuenta_);
      const size_t k = inicios_.size();
      size_t estimado = k == 0 ? kMaximoDatos / 2 : static_cast<size_t>(fin - inicios_[k - 1]);
      for (int64_t inicio = fin; inicio < tamano_;) {
        if (Cancelar()) return false;
        const std::string tramo = LeerTramo(inicio, static_cast<size_t>(std::min<int64_t>(tamano_ - inicio, kMaximoDatos)));
        const size_t n = particion.MasLargo(tramo, estimado);
        if (n == 0) {
          if (rapida) return true;
          plat::Raise(plat::kErrApplication, "a symbol of this size cannot hold any data");
        }
        if (!inicios_.push_back(inicio)) plat::Raise(plat::kErrApplication, "the symbols' starts are out of order");
        fin = inicio + static_cast<int64_t>(n);
        if (al_hallar) al_hallar(inicio, fin);
        inicio = fin;
        estimado = n;
      }
      return true;
    };
    const bool rapida = codificador.HayRapido();
    // The cheaper answers confirmed with the question itself, for every symbol: its data fits, and
    // one byte more does not (where the search would have asked). While the search counts
    // codewords it leaves the team alone, so the symbols are confirmed as they are found.
    Confirmacion confirmacion(
        [&](int64_t inicio, int64_t final) {
          try {
            const size_t n = static_cast<size_t>(final - inicio);
            const bool hay_mas = final < tamano_ && n < kMaximoDatos;  // where the search asked about one byte more
            const std::string tramo = LeerTramo(inicio, n + (hay_mas ? 1 : 0));
            return codificador.CabeEnSecuencia(tramo, n) && !(hay_mas && codificador.CabeEnSecuencia(tramo, n + 1));
          } catch (const std::exception&) {
            return false;  // not confirmed: the search itself reads it again, and tells the failure
          }
        },
        equipo, rapida && sitio >= 0);
    if (rapida) al_hallar = [&](int64_t inicio, int64_t final) { confirmacion.Anadir(inicio, final); };
    bool seguir = partir(rapida);
    al_hallar = nullptr;
    if (seguir && rapida) {
      // From the first symbol that fails, if any, the data is split again with the questions
      // themselves.
      const size_t malo = confirmacion.Terminar();
      if (malo < inicios_.size()) {
        fin = inicios_[malo];
        inicios_.resize(malo);
      }
      if (fin < tamano_) seguir = partir(false);
    }
    if (!seguir) {
      inicios_.clear();
      CerrarDatos();
      return false;
    }
  } catch (const std::exception& e) {
    inicios_.clear();
    CerrarDatos();
    return Fallar(e.what());
  }
  return true;
}

// The background run: its images (files made by the caller) and each image's failure, if any.
struct clsGeneradorBMP::Tanda {
  int64_t primero = 0, cuantos = 0;
  std::vector<Imagen> imagenes;
  std::vector<std::string> errores;
  std::thread hilo;    // the run's own thread, which encodes with the kept ones
  bool lanzada = false;  // or the kept threads alone encode it (Equipo::Lanzar)
};

bool clsGeneradorBMP::CrearFicheros(int64_t primero, int64_t cuantos, std::vector<Imagen>& imagenes, std::string& error) {
  const int64_t total = lngNumeroSimbolos();
  if (primero < 1 || primero > total || cuantos < 1) {
    error = "there is no symbol " + std::to_string(primero) + " (the data makes " + std::to_string(total) + ")";
    return false;
  }
  const size_t n = static_cast<size_t>(std::min(total, primero + cuantos - 1) - primero + 1);
  for (size_t i = 0; i < n; ++i) {
    if (!libres_.empty()) {  // the file of an image done with, overwritten
      imagenes.push_back(std::move(libres_.back()));
      libres_.pop_back();
      continue;
    }
    Imagen imagen;
    imagen.fs = &plat::CurrentFileSystem();
    try {
      imagen.fd = plat::Fd(*imagen.fs, plat::CreateOpenTempFile(imagen.ruta, "ZQB", ".bmp", carpeta_, *imagen.fs));
    } catch (const std::exception& e) {
      Quitar(imagenes);
      error = e.what();
      return false;
    }
    imagenes.push_back(std::move(imagen));
  }
  Quitar(libres_);  // files left over (a shorter run) are not kept: two runs of files at most
  return true;
}

Equipo& clsGeneradorBMP::Codificadores() {
  // No more threads than the declaration has symbols besides the first: a declaration of a few
  // symbols starts a few (or none).
  const int64_t hilos = std::min<int64_t>(kHilosCodificacion, std::max<int64_t>(lngNumeroSimbolos() - 1, 0));
  if (!codificadores_) codificadores_ = std::make_unique<Equipo>(static_cast<unsigned>(hilos) + 1);
  return *codificadores_;
}

std::function<void(size_t)> clsGeneradorBMP::Hacedor(int64_t primero, const std::vector<Imagen>& imagenes,
                                                     std::vector<std::string>& errores, bool buscar) {
  // Each image is drawn from its symbol's modules, on the geometry of zint's raster; the first one
  // of the generator's size is drawn by zint itself, and gives that geometry.
  return [this, codificador = Codificador(compacto_, columnas_, filas_), primero, &imagenes, &errores, buscar](size_t i) {
    const int64_t total = lngNumeroSimbolos();
    const int64_t k = primero + static_cast<int64_t>(i);  // symbol number, from 1
    const int64_t inicio = inicios_[static_cast<size_t>(k - 1)];
    const int64_t fin = k < total ? inicios_[static_cast<size_t>(k)] : tamano_;
    // Past 99,999 symbols the data goes on in a further sequence.
    const int64_t secuencia = (k - 1) / kMaximoSecuencia;
    const int indice = static_cast<int>((k - 1) % kMaximoSecuencia + 1);
    const int de = total == 1 ? 1 : static_cast<int>(std::min(kMaximoSecuencia, total - secuencia * kMaximoSecuencia));
    try {
      const std::string datos = LeerTramo(inicio, static_cast<size_t>(fin - inicio));
      Simbolo s = codificador.Preparar(indice, de);
      if (!s) {
        errores[i] = "out of memory";
        return;
      }
      int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size()));
      const bool de_modulos = trama_.estado == Trama::kHallada && EncajaEnTrama(*s, trama_.trama);
      if (r == 0 && !de_modulos) r = ZBarcode_Buffer(s.get(), 0);
      if (r != 0) {
        errores[i] = "symbol " + std::to_string(k) + ": " + s->errtxt;
        return;
      }
      if (buscar && i == 0) {  // the first image of a run, drawn alone before the others start
        const std::optional<TramaSimbolo> t = TramaDe(*s);
        trama_.estado = t ? Trama::kHallada : Trama::kNinguna;
        if (t) trama_.trama = *t;
      }
      const std::string bmp = de_modulos ? ImagenBMPDeModulos(*s, trama_.trama) : ImagenBMP(*s);
      s.reset();
      std::string fallo = EscribirTodo(imagenes[i].fd.get(), bmp);
      if (!fallo.empty()) errores[i] = "cannot write " + imagenes[i].ruta + ": " + fallo;
      else if (al_escribir_) al_escribir_(imagenes[i].ruta, bmp);
    } catch (const std::exception& e) {
      errores[i] = e.what();
    }
  };
}

void clsGeneradorBMP::Codificar(int64_t primero, const std::vector<Imagen>& imagenes, std::vector<std::string>& errores) {
  const size_t n = imagenes.size();
  errores.assign(n, std::string());
  // Only the first image, drawn alone, looks for the geometry: when it fails, the others of the run
  // are drawn by zint and the next run looks again, so no two threads ever write it.
  const bool buscar = trama_.estado == Trama::kSinBuscar && n > 0;
  const std::function<void(size_t)> hacer = Hacedor(primero, imagenes, errores, buscar);
  size_t primera = 0;
  if (buscar) hacer(primera++);
  if (n - primera < 2) {  // nothing to share
    for (size_t i = primera; i < n; ++i) hacer(i);
    return;
  }
  Codificadores().Repartir(n - primera, [&](size_t i) { hacer(primera + i); });
}

void clsGeneradorBMP::Anticipar(int64_t primero, int64_t cuantos) {
  DescartarAnticipada();
  auto tanda = std::make_unique<Tanda>();
  tanda->primero = primero;
  tanda->cuantos = cuantos;
  std::string error;
  // Nothing is anticipated when the files cannot be made: the run itself then tells why.
  if (!CrearFicheros(primero, cuantos, tanda->imagenes, error)) return;
  Tanda* t = tanda.get();
  Equipo& equipo = Codificadores();
  // The caller's thread goes on drawing meanwhile. Once the geometry is known the kept threads
  // encode the run alone; the first run, which looks for it, has a thread of its own besides.
  if (trama_.estado != Trama::kSinBuscar) {
    t->errores.assign(t->imagenes.size(), std::string());
    equipo.Lanzar(t->imagenes.size(), Hacedor(t->primero, t->imagenes, t->errores, false));
    t->lanzada = true;
    siguiente_ = std::move(tanda);
    return;
  }
  try {
    plat::WorkerSignalMask mascara;  // cancels stay with the caller's thread
    t->hilo = std::thread([this, t] { Codificar(t->primero, t->imagenes, t->errores); });
  } catch (const std::system_error&) {
    Quitar(t->imagenes);  // no thread to spare: the run is made when it is asked for
    return;
  }
  siguiente_ = std::move(tanda);
}

void clsGeneradorBMP::EsperarAnticipada() {
  if (!siguiente_) return;
  if (siguiente_->hilo.joinable()) siguiente_->hilo.join();
  if (siguiente_->lanzada) Codificadores().Esperar();
  siguiente_->lanzada = false;
}

void clsGeneradorBMP::AlEscribirImagen(AlEscribir avisar) {
  EsperarAnticipada();  // no thread of a run made ahead reads it while it changes
  al_escribir_ = std::move(avisar);
}

void clsGeneradorBMP::DescartarAnticipada() {
  if (!siguiente_) return;
  EsperarAnticipada();
  Quitar(siguiente_->imagenes);
  siguiente_.reset();
}

bool clsGeneradorBMP::booGenerarImagenes(int64_t primero, int64_t cuantos) {
  SoltarImagenes();
  error_.clear();
  cancelado_ = false;
  if (Cancelar()) return false;
  std::vector<std::string> errores;
  if (siguiente_ && siguiente_->primero == primero && siguiente_->cuantos == cuantos) {
    EsperarAnticipada();
    imagenes_ = std::move(siguiente_->imagenes);
    errores = std::move(siguiente_->errores);
    siguiente_.reset();
  } else {
    DescartarAnticipada();
    std::string error;
    // Every image file is made first, so that a failure leaves nothing half done to find.
    if (!CrearFicheros(primero, cuantos, imagenes_, error)) return Fallar(error);
    Codificar(primero, imagenes_, errores);
  }
  for (const std::string& e : errores)
    if (!e.empty()) return Fallar(e);
  for (const Imagen& i : imagenes_) rutas_.push_back(i.ruta);
  return true;
}

}  // namespace outside
