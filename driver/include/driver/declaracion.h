// One declaration of the presentation: its declarant (records "1" and "8"), its perceptor group
// (records "2" and "9"), and where its records lie in the presentation's two files of saved lines,
// written as they are read: the diskette lines (the records as they go onto the diskette) and the
// PDF-data lines (one derived line per record, for the barcode pages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "driver/lineas_contadas.h"
#include "driver/version.h"
#include "outside/gestor_errores.h"
#include "platform/temp_spool.h"

namespace outside {
class clsProcesadorFicheros;
struct CampoRegistro;
}  // namespace outside
namespace plat {
class Arena;
}  // namespace plat
class clsPresentacion;
class clsDeclarante;
class clsGrupoPerceptor;
class CopiaTipada;

class clsDeclaracion {
 public:
  // Creates the declarant and the perceptor group.
  clsDeclaracion();
  ~clsDeclaracion();
  clsDeclaracion(const clsDeclaracion&) = delete;
  clsDeclaracion& operator=(const clsDeclaracion&) = delete;
  // A declaration made in `p_Almacen`, the storage of the declarations a presentation holds until
  // the outputs: its release only ends it there, the storage going whole with the arena.
  static std::unique_ptr<clsDeclaracion> EnAlmacen(plat::Arena& p_Almacen);
  // Made by new, a declaration has storage of its own, given back when it ends; made EnAlmacen,
  // its end leaves the storage to the arena.
  static void* operator new(size_t p_Bytes);
  static void operator delete(clsDeclaracion* p_Declaracion, std::destroying_delete_t) noexcept;

  // The declarant and the perceptor group are made inside the declaration's own storage (one
  // allocation for the three, as every declaration of a presentation is held until the outputs):
  // releasing one only ends it there.
  struct Terminarla {
    template <typename T>
    void operator()(T* p_Parte) const noexcept {
      p_Parte->~T();
    }
  };
  clsPresentacion* objPresentacion = nullptr;  // the run context; not owned
  std::unique_ptr<clsDeclarante, Terminarla> objDeclarante;
  std::unique_ptr<clsGrupoPerceptor, Terminarla> objGrupoPerceptor;
  int64_t intNumeroDeclaracion = 0;  // 1 for the first declaration of the data file
  // Its lines in the presentation's ficheroLineasDisco and ficheroLineasPDF.
  plat::TempSpool::Range rangoDisco, rangoPDF;
  LineasContadas lineasDisco;  // the lines of rangoDisco, as saved

  // Drops the references, releases the group and the declarant, forgets its lines.
  void Terminar();
  // Forgets the reference and identifier kept for the perceptor records (the declaration is
  // complete and held: its values' changes count changed, so they would be read again anyway);
  // their storage goes on to the next declaration loaded on this thread.
  void SoltarLecturas();
  int32_t intEjercicio() const { return valdrun::kEjercicio; }
  std::string strReferencia();     // "REF_1" of "DEC_193"
  // The same read into p_strReferencia ("" when it fails); False when it failed (and was reported).
  bool booReferencia(std::string& p_strReferencia);
  // The reference as the perceptor records take it, read as booReferencia reads it and kept while
  // the declarant's values do not change (nothing the perceptor records run writes them). A read
  // that failed is not kept: the next one reads, and reports its failure, again.
  const std::string& ReferenciaPerceptores();
  // Whether the reference kept by ReferenciaPerceptores was read without a failure.
  bool booReferenciaLeida() const { return lecturas_ && lecturas_->referenciaLeida; }
  // The declarant's values changed in nothing the reference reads (the declarant rules write no
  // "REF_1"): a reference kept from a read that did not fail stays the one to give.
  void ConservarReferencia();
  // The same after the declarant's values changed only by the copy of a record line into them
  // since the declarant's changes stood at `p_Cambios`: the reference kept from a read then stays
  // when `p_CopiaDec193`, that line's copy of "DEC_193", writes no reference (an "8" line).
  void ConservarReferenciaTrasCopia(uint64_t p_Cambios, const CopiaTipada& p_CopiaDec193);
  std::string strNIFDeclarante();  // "NIF_RET_1" of "RETENEDOR"
  // The same read into p_strNIF ("" when it fails); False when it failed (and was reported).
  bool booNIFDeclarante(std::string& p_strNIF);
  // The declarant's identifier as the perceptor records compare theirs with it: kept as the
  // reference above is.
  const std::string& NIFDeclarantePerceptores();

  // The declared totals against the sums of the perceptor records: "801", "840" to "845".
  [[nodiscard]] bool booValidarDeclaracion(outside::ColeccionErrores& p_colErrores);
  // Saves a "1", "2" or expenses record (a line beginning with "9", which becomes "2" again in the
  // caller's variable) into the diskette file, and its derived line into the PDF-data file.
  // `p_booCifrasSencillas`: the line check found every number field of this line plain (see
  // clsProcesadorFicheros::booValidarRegistro's `cifras`).
  bool booGuardarRegistro(std::string& p_strRegistro, std::string& p_strTipo, bool p_booCifrasSencillas = false);
  // The declaration has received its last record. False when a write of its lines failed (the
  // presentation's booCerrarFicheros hands the last ones to the system once reading ends).
  bool booCerrarFicheros();

 private:
  // The storage objDeclarante and objGrupoPerceptor are made in (their sizes are checked where
  // they are made).
  static constexpr size_t kBytesDeclarante = 224, kBytesGrupo = 64;
  alignas(8) unsigned char declarante_[kBytesDeclarante];
  alignas(8) unsigned char grupo_[kBytesGrupo];
  // Appends the line and CR LF to the presentation's file, growing the range at the file's end.
  bool booAnexar(plat::TempSpool* fichero, plat::TempSpool::Range& rango, const std::string& linea);
  // What ReferenciaPerceptores and NIFDeclarantePerceptores keep: only while the declaration
  // loads (every declaration is held until the outputs; this is not held with it).
  struct Lecturas {
    std::string referencia;
    uint64_t referenciaCambios = 0;  // the declarant's Cambios() when referencia was read
    bool referenciaLeida = false;
    std::string nif;
    uint64_t nifCambios = 0;  // the declarant's Cambios() when nif was read
    bool nifLeido = false;
  };
  std::unique_ptr<Lecturas> lecturas_;
  bool en_almacen_ = false;  // made by EnAlmacen
  // lecturas_, made (or taken from the last declaration that let its own go) when there is none.
  Lecturas& Leidas() { return lecturas_ ? *lecturas_ : NuevasLecturas(); }
  Lecturas& NuevasLecturas();
  std::string strCalcularRegistroPDF(const std::string& p_strRegistro, const std::string& p_strTipo);
  // True when the direct composition settles that a declarant, perceptor or expenses line composes; False
  // when only strCalcularRegistroPDF can tell (and report why not).
  bool booRegistroPDFComponible(const std::string& p_strRegistro, const std::string& p_strTipo, bool p_booCifrasSencillas);
  // "ORIGEN_FIC", "SOPORTE" and "SELLO" of a declarant line in the layout (each nullptr when the
  // layout lacks it).
  const outside::CampoRegistro* const* CamposSello(const outside::clsProcesadorFicheros& p_Procesador);
  // "EJ_DEVENGO" of a perceptor line in the layout; nullptr when it must be read by name.
  const outside::CampoRegistro* CampoEjercicioDevengo(const outside::clsProcesadorFicheros& p_Procesador);
};
