/*
 * Loads a field layout from a definition file, builds error entries in the caller's collection,
 * and writes entries as formatted lines to an error file. A layout must be loaded before any entry
 * can be formatted or written. Adding an entry writes nothing: the caller hands each one to
 * booGrabarError, and booCerrarErrores commits the lines under the final name. A failed write is
 * remembered in escritura_fallida_, so that the close raises instead of committing a partial file.
 */
#include "outside/gestor_errores.h"

#include <algorithm>

#include "outside/lector_definiciones.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"

namespace outside {
namespace {

bool EsTipoMensaje(const std::string& tipo) { return tipo == "GRV" || tipo == "AVI" || tipo == "MEN"; }

// An entry is one line of the error file: a line break inside a value becomes a blank.
std::string EnUnaLinea(std::string texto) {
  // Each character is replaced one for one, so CR LF becomes two blanks and the length stays the
  // same.
  for (char& ch : texto)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return texto;
}

}  // namespace

// Parses into locals and moves them to the members only at the end. As cargado_ is cleared first,
// a failed reload leaves no usable layout, not even the earlier one.
bool clsGestorErrores::booCargarFormatoErrores(const std::string& ruta) {
  cargado_ = false;
  LectorDefiniciones lector(ruta);
  if (!lector.Abrir()) return false;
  std::string separador;
  bool separador_visto = false;
  std::vector<Campo> campos;
  std::vector<std::string> c;
  while (lector.Siguiente(c)) {
    if (c[0] == "SEPARADOR") {
      if (c.size() != 2) return lector.Fallo("SEPARADOR takes 1 field");
      if (separador_visto) return lector.Fallo("SEPARADOR given twice");
      separador_visto = true;
      separador = c[1];
    } else if (c[0] == "CAMPO") {
      if (c.size() != 4) return lector.Fallo("CAMPO takes 3 fields: value|width|alignment");
      Campo campo;
      campo.valor = c[1];
      if (campo.valor != "NUMERO" && campo.valor != "CODIGO" && campo.valor != "TIPO" &&
          campo.valor != "REFERENCIA" && campo.valor != "TEXTO")
        return lector.Fallo("unknown value '" + c[1] + "'");
      // Width 0 means no padding. Refusing negatives also keeps the later cast to size_t from
      // giving a huge width.
      auto ancho = plat::ParseLong(c[2]);
      if (!ancho || *ancho < 0 || *ancho > 10000) return lector.Fallo("bad width '" + c[2] + "'");
      campo.ancho = *ancho;
      if (c[3] != "I" && c[3] != "D") return lector.Fallo("alignment must be I or D");
      campo.alineacion = c[3][0];
      // TEXTO itself is accepted at any point; it is the next CAMPO that fails here, because TEXTO
      // is already in the list.
      for (const Campo& otro : campos) {
        if (otro.valor == campo.valor) return lector.Fallo("value " + campo.valor + " given twice");
        if (otro.valor == "TEXTO") return lector.Fallo("TEXTO must be the last field");
      }
      campos.push_back(campo);
    } else {
      return lector.Fallo("unknown line kind '" + c[0] + "'");
    }
  }
  // The loop also ends when the reader stops on an error, and the fields read so far must not pass
  // for a whole layout.
  if (lector.error()) return false;
  if (campos.empty()) {
    InformarErrorCarga(ruta, 0, "no CAMPO line");
    return false;
  }
  separador_ = std::move(separador);
  campos_ = std::move(campos);
  cargado_ = true;
  return true;
}

bool clsGestorErrores::booAgregarError(int64_t declaracion, const std::string& codigo, const std::string& tipo,
                                       const std::string& texto, const std::string& referencia,
                                       ColeccionErrores& errores) {
  if (plat::IsBlank(codigo)) plat::Raise(plat::kErrInvalidCall, "Error entry without a message code");
  if (!EsTipoMensaje(tipo)) plat::Raise(plat::kErrInvalidCall, "Error entry " + codigo + " has a bad kind '" + tipo + "'");
  EntradaError entrada;
  // Clamped because the entry holds 16 bits: 40000 is stored as 32767 instead of wrapping to a
  // negative number.
  entrada.intDeclaracion = static_cast<int16_t>(std::clamp<int64_t>(declaracion, INT16_MIN, INT16_MAX));
  entrada.strCodigo = codigo;
  entrada.strTipo = tipo;
  entrada.strTexto = texto;
  entrada.strReferencia = referencia;
  errores.Add(std::move(entrada));
  return true;
}

std::string clsGestorErrores::strFormatearError(const EntradaError& entrada) const {
  if (!cargado_) plat::Raise(plat::kErrApplication, "The error-file layout is not loaded");
  std::string linea;
  bool primero = true;
  for (const Campo& campo : campos_) {
    if (!primero) linea += separador_;
    primero = false;
    std::string valor;
    if (campo.valor == "NUMERO") valor = std::to_string(entrada.intDeclaracion);
    else if (campo.valor == "CODIGO") valor = entrada.strCodigo;
    else if (campo.valor == "TIPO") valor = entrada.strTipo;
    else if (campo.valor == "REFERENCIA") valor = entrada.strReferencia;
    else valor = entrada.strTexto;
    valor = EnUnaLinea(std::move(valor));
    const size_t ancho = static_cast<size_t>(campo.ancho);
    // A value longer than its width is kept whole: an entry never loses text.
    if (ancho == 0 || valor.size() >= ancho) {
      linea += valor;
    } else if (campo.alineacion == 'I') {
      linea += plat::PadRight(valor, ancho);
    } else if (campo.valor == "NUMERO" && entrada.intDeclaracion < 0) {
      // Zeros go after the sign: -3 in width 4 gives "-003", where padding the whole value would
      // give "00-3".
      linea += "-" + plat::PadLeft(valor.substr(1), ancho - 1, '0');
    } else {
      linea += plat::PadLeft(valor, ancho, campo.valor == "NUMERO" ? '0' : ' ');
    }
  }
  return linea;
}

void clsGestorErrores::PrepararFicheroErrores() {
  if (fichero_.empty()) plat::Raise(plat::kErrInvalidCall, "No error file named");
  escritura_.reset();
  // Kept in a local until ProveWritable returns, so a failure there leaves escritura_ empty.
  auto f = std::make_unique<plat::AtomicFile>(fichero_);
  f->ProveWritable();
  escritura_ = std::move(f);
}

bool clsGestorErrores::booGrabarError(const EntradaError& entrada) {
  if (fichero_.empty()) plat::Raise(plat::kErrInvalidCall, "No error file named");
  // Formatted outside the try: a missing layout raises without marking the file as failed.
  const std::string linea = strFormatearError(entrada) + "\r\n";
  try {
    if (!escritura_) escritura_ = std::make_unique<plat::AtomicFile>(fichero_, *fs_);
    escritura_->Write(linea);
  } catch (...) {
    escritura_fallida_ = true;
    throw;
  }
  return true;
}

void clsGestorErrores::booCerrarErrores() {
  // Raises even when no file could be opened. The flag is cleared first, so the object can then
  // write another file.
  if (escritura_fallida_) {
    escritura_.reset();  // removes the temporary file
    escritura_fallida_ = false;
    plat::Raise(plat::kErrIo, "The error file '" + fichero_ + "' could not be written completely");
  }
  if (!escritura_) {
    if (fichero_.empty()) plat::Raise(plat::kErrInvalidCall, "No error file named");
    escritura_ = std::make_unique<plat::AtomicFile>(fichero_, *fs_);  // a run without entries: an empty file
  }
  // Taken out of the member before the commit, so that if Commit raises, the next entry starts a
  // new file.
  std::unique_ptr<plat::AtomicFile> f = std::move(escritura_);
  f->Commit();
}

}  // namespace outside
