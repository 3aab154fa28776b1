// The kept tax-identifier validator tells of a text what a new validator tells after analysing it,
// whatever it analysed before; under a step probe every analysis is a new one, with its failures.
#include "rules/nif_guardado.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/context.h"
#include "platform/failure.h"
#include "platform/scripted_port.h"

namespace {

// Everything a validator tells, as text.
std::string Respuestas(const brindolf::clsValNIF& n) {
  std::string r;
  for (bool b : {n.booPFNormal(), n.booPFMenorDeEdad(), n.booPFResidenteEnExtranjero(), n.booPFExtranjeroConNie(),
                 n.booPFExtranjeroConNieNoResidente(), n.booPFExtranjeroSinNie(), n.booPFProvisionalKvr(),
                 n.booPJSociedadAnonima(), n.booPJSociedadLimitada(), n.booPJSociedadColectiva(),
                 n.booPJSociedadComanditaria(), n.booPJComunidadDeBienes(), n.booPJSociedadCooperativa(),
                 n.booPJAsociacion(), n.booPJComunidadDePropietarios(), n.booPJEntidadNoResidente(),
                 n.booPJCorporacionLocal(), n.booPJOrganismoAutonomo(), n.booPJOrganoDeLaAdministracion(),
                 n.booPJOrganismoEstatalLocal(), n.booPJProvisionalKvr(), n.booDesconocido(), n.booVal_Correcto(),
                 n.booFmt_Correcto(), n.booPJ(), n.booPF()})
    r += b ? '1' : '0';
  return r + "|" + std::to_string(n.intError()) + "|" + n.strValor() + "|" + n.strLetra_Control() + "|" +
         n.strDigito_Control();
}

std::string Nuevo(const std::string& texto) {
  brindolf::clsValNIF n;
  n.strValor(texto);
  return Respuestas(n);
}

// Identifiers of every kind, right and wrong, spaced, in lower case, too short or long, blank.
const std::vector<std::string> kTextos = {
    "12345678Z", " 12345678z ", "12345678A", "X1234567L", "x1234567l", "K1234567L", "M1234567L", "T1234567L",
    "B12345674", "b12345674 ", "B12345670", "G12345674", "H12345674", "E12345674", "N1234567J", "P1234567J",
    "Q1234567J", "S1234567J", "A58818501", "W1234567J", "1234567", "1234567890", "ZZZZZZZZZ", "", "   ",
    "999999999", "00000001R", "Y1234567X"};

TEST(NIFGuardado, TellsOfEachTextWhatANewValidatorTells) {
  // Every text after every other (and after itself), and each text again at once.
  for (const std::string& antes : kTextos)
    for (const std::string& texto : kTextos) {
      reglas::NIFGuardado guardado;
      EXPECT_EQ(Respuestas(guardado.Analizar(antes)), Nuevo(antes)) << "'" << antes << "'";
      EXPECT_EQ(Respuestas(guardado.Analizar(texto)), Nuevo(texto)) << "'" << antes << "' then '" << texto << "'";
      EXPECT_EQ(Respuestas(guardado.Analizar(texto)), Nuevo(texto)) << "'" << texto << "' again";
    }
}

// The labels of the guarded steps run, and the one step that fails.
std::vector<std::string> pasos;
std::string que_falla;
void Sonda(std::string_view label) {
  pasos.emplace_back(label);
  if (label == que_falla) throw plat::Failure(7, "Fallo simulado");
}

TEST(NIFGuardado, UnderAStepProbeEveryAnalysisIsANewOneWithItsFailures) {
  plat::Context contexto;
  plat::ScopedContext en_uso(contexto);
  plat::ScriptedPort puerto;
  plat::ScopedPort con_puerto(puerto);
  contexto.set_step_probe(&Sonda);
  for (const char* falla : {"", "[ValNif] Analizar", "Let_strValor", "[ValNif] Asignar_Valor"}) {
    que_falla = falla;
    const std::vector<std::string> textos = {"12345678Z", "12345678Z", "B12345674", "B12345674", "12345678Z"};
    // What new validators do: steps run, boxes shown and answers.
    pasos.clear();
    puerto.boxes.clear();
    std::vector<std::string> nuevos;
    for (const std::string& t : textos) nuevos.push_back(Nuevo(t));
    const std::vector<std::string> pasos_nuevos = pasos;
    const size_t cajas_nuevas = puerto.boxes.size();
    // The same with the kept validator.
    pasos.clear();
    puerto.boxes.clear();
    reglas::NIFGuardado guardado;
    std::vector<std::string> guardados;
    for (const std::string& t : textos) guardados.push_back(Respuestas(guardado.Analizar(t)));
    EXPECT_EQ(guardados, nuevos) << falla;
    EXPECT_EQ(pasos, pasos_nuevos) << falla;
    EXPECT_EQ(puerto.boxes.size(), cajas_nuevas) << falla;
    EXPECT_EQ(cajas_nuevas > 0, *falla != '\0') << falla;
  }
  contexto.set_step_probe(nullptr);
}

}  // namespace
