// Procedures that several classes of the program share: file copies and appends, recording a grave
// finding, and fitting a text to a length.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "outside/gestor_errores.h"
#include "platform/collection.h"
#include "platform/temp_spool.h"

namespace plat {
class AppendFile;
}

class clsPresentacion;

// Copies the source over the destination (replacing it). False on any failure, without a message.
// A copy onto the same file is skipped and counts as done.
bool booDuplicarFichero(const std::string& origen, const std::string& destino);
// Appends the lines of a range of a spool (saved lines, each ended by CR LF) to the destination,
// copied as they are, in large pieces. The destination is opened into `salida` when the first line
// comes and stays open for further ranges: the caller closes it. `cancelado` (when given) is asked
// before each line with its number, from 1: true stops the copy there, which then answers false.
bool booAgregarFichero(plat::TempSpool& origen, plat::TempSpool::Range tramo, std::unique_ptr<plat::AppendFile>& salida,
                       const std::string& destino, const std::function<bool(int64_t)>& cancelado = nullptr);
// Walks the lines of a range as booAgregarFichero copies them (the same cancel questions and
// RecordCopied points, false on a cancel or a failed read) without writing them anywhere: for lines
// that already lie where they belong.
// With `lineas` (the range's line count, each ending with LF, as counted when they were saved) the
// same questions and points are made without reading the range.
bool booRecorrerFichero(plat::TempSpool& origen, plat::TempSpool::Range tramo,
                        const std::function<bool(int64_t)>& cancelado = nullptr, int64_t lineas = -1);
// Appends one line (the text and CR LF) to the file, creating it when missing.
bool booAgregarRegistro(const std::string& fichero, const std::string& texto);
// The presenter's first record line as the diskette file begins with it: the file origin
// ("ORIGEN_FICHERO" of "OTROS"), medium "D" and the run's stamp set in their fields. Each step runs
// through `paso` (which traps and tells, or not, a step that raises); a failed step does not stop
// the next ones.
std::string strLineaPresentadorDisco(clsPresentacion& presentacion,
                                     const std::function<bool(const std::function<void()>&)>& paso);
// Begins the still empty diskette lines' spool with the presenter's line (and CR LF) as the
// diskette file begins; nothing without a presenter or when the line does not form. The spool
// itself can then become the diskette file when every declaration's lines follow it in order.
// Quiet: the diskette file's join forms the line again and tells its failures.
void EmpezarLineasDisco(clsPresentacion& presentacion);
// Records a grave entry: the message text of the code in the run's language (": " and the detail when
// the detail is not empty), with the number of declarations now in the presentation and the
// presenter's reference.
void ColeccionarErrorGrave(clsPresentacion& presentacion, const std::string& codigo,
                           outside::ColeccionErrores& errores, const std::string& detalle);
// The two steps that every record load shares, under the loading procedure's title:
// a record refused for its place in the file, as a grave entry numbered 0 with the code's text in
// `idioma` and the presenter's reference;
void RechazarRegistro(clsPresentacion& presentacion, const std::string& titulo, const std::string& codigo,
                      const std::string& idioma, outside::ColeccionErrores& errores);
// and the record line split into its objects; false when it could not be read.
bool booPartirRegistro(clsPresentacion& presentacion, const std::string& titulo, const std::string& registro,
                       plat::ColeccionObjetos& partido);
// The same into a split kept for the records of one type: its storage is filled again.
bool booPartirRegistroDeNuevo(clsPresentacion& presentacion, const std::string& titulo, const std::string& registro,
                              plat::ColeccionObjetos& partido);
// The first `longitud` characters, or the text padded with blanks to that length.
std::string strAjustarLongitud(const std::string& texto, int16_t longitud);
