/*
 * Holds the text, flags, error code and tags of one validated value, and turns exceptions into
 * message boxes and codes. Assigning a new non-empty text clears the earlier verdict and raises
 * the changed flag; the owner then analyses the text, writes the format and value flags and lowers
 * the changed flag itself.
 */
#include "support/validacion.h"

#include "platform/failure.h"
#include "platform/user_port.h"

namespace brindolf {
namespace detail {

// Lets no exception out, so it can be called while another failure is being handled. Failure 6
// shows as "[6]:Overflow" under the label as title.
void Mostrar_Error(std::string_view label, const std::exception& e) {
  try {
    // The full number is shown, also when it lies outside the 16-bit range.
    std::string text(1, '[');
    text.append(std::to_string(plat::FailureNumberOf(e))).append("]:").append(e.what());
    // Style 10 names no button set and no icon: a plain box with OK.
    plat::MessageBox box;
    box.text = std::move(text);
    box.title = std::string(label);
    plat::DecodeBoxStyle(10, box.buttons, box.icon);
    plat::Port().Show(box);
  } catch (...) {
    // A failure while reporting is ignored; the caller records its code anyway.
  }
}

// Numbers up to max_own_code would be mistaken for the validator's own codes, so they become
// kCodigoFallo, as do those outside 1 to 32767. With a limit of 5, 13 stays 13 and 3 becomes 100.
int16_t CodigoDeFallo(const std::exception& e, int16_t max_own_code) {
  int32_t n = plat::FailureNumberOf(e);
  if (n < 1 || n > 32767 || n <= max_own_code) return kCodigoFallo;
  return static_cast<int16_t>(n);
}

}  // namespace detail

namespace {
void NadaQueAnotar(const std::exception&) {}
}  // namespace

// Leaves intError_ as it is.
void clsValidacion::Iniciar_Propiedades() {
  strValor_.clear();
  booValor_Iniciado_ = false;
  booValor_Cambiado_ = false;
  booFormato_Correcto_ = false;
  booValor_Correcto_ = false;
  intTag_ = 0;
  strTag_.clear();
}

int16_t clsValidacion::intError() const { return intError_; }
int16_t clsValidacion::intTag() const { return intTag_; }

std::string clsValidacion::strTag() const {
  return detail::Guardado<std::string>("Get_strTag", "", [&] { return strTag_; }, NadaQueAnotar);
}

void clsValidacion::intTag(int16_t v) { intTag_ = v; }

void clsValidacion::strTag(const std::string& v) {
  detail::Guardado<int>("Let_strTag", 0, [&] { strTag_ = v; return 0; }, NadaQueAnotar);
}

void clsValidacion::intError(int16_t v) { intError_ = v; }

void clsValidacion::strValor(const std::string& v) {
  detail::Guardado<int>(
      "Let_strValor", 0,
      [&] {
        // Skipped only if the text was already analysed; while the changed flag is up, the same
        // text is stored again and its flags and code are cleared.
        if (v == strValor_ && !booValor_Cambiado_ && booValor_Iniciado_) return 0;
        strValor_ = v;
        booFormato_Correcto(false);
        intError_ = 0;
        if (!v.empty()) {
          booValor_Iniciado(true);
          booValor_Cambiado_ = true;
        } else {
          // The changed flag keeps its old state here, so owners must test both flags before
          // analysing.
          booValor_Iniciado(false);
        }
        return 0;
      },
      NadaQueAnotar);
}

std::string clsValidacion::strValor() const {
  return detail::Guardado<std::string>(
      "Get_strValor", "", [&] { return booValor_Iniciado_ ? strValor_ : std::string(); }, NadaQueAnotar);
}

void clsValidacion::booValor_Iniciado(bool v) { booValor_Iniciado_ = v; }
void clsValidacion::booValor_Cambiado(bool v) { booValor_Cambiado_ = v; }

void clsValidacion::booFormato_Correcto(bool v) {
  booFormato_Correcto_ = v;
  // A value cannot be correct in a wrong format. Raising the format again does not bring the value
  // flag back.
  if (!v) booValor_Correcto(false);
}

void clsValidacion::booValor_Correcto(bool v) {
  booValor_Correcto_ = v;
  // Lowering the flag keeps the code, so the reason for a refusal survives.
  if (v) intError_ = 0;
}

bool clsValidacion::booValor_Correcto() const {
  return booValor_Iniciado_ && booFormato_Correcto() && booValor_Correcto_;
}

bool clsValidacion::booValor_Iniciado() const { return booValor_Iniciado_; }
bool clsValidacion::booValor_Cambiado() const { return booValor_Cambiado_; }

}  // namespace brindolf
