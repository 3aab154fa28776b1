// The declaration's reference and the declarant's identifier as its perceptor records take them:
// kept from record to record, read again once the declarant's values may have changed, never kept
// after a failed read.
#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "prueba_reglas.h"

namespace {

TEST_F(PruebaReglas, PerceptorRecordsKeepTheDeclarantsTextsUntilTheDeclarantChanges) {
  const struct {
    const char* objeto;
    const char* propiedad;
    const std::string& (clsDeclaracion::*kept)();
    std::string (clsDeclaracion::*read)();
  } casos[] = {
      {"DEC_193", "REF_1", &clsDeclaracion::ReferenciaPerceptores, &clsDeclaracion::strReferencia},
      {"RETENEDOR", "NIF_RET_1", &clsDeclaracion::NIFDeclarantePerceptores, &clsDeclaracion::strNIFDeclarante},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.propiedad);
    clsDeclaracion d;
    d.objPresentacion = &presentacion_;
    // Without the object's values the read fails: "" and nothing kept.
    EXPECT_EQ((d.*c.kept)(), "");
    plat::ValoresObjeto valores;
    ASSERT_TRUE(objetos_.booCrearObjeto(c.objeto, valores));
    objetos_.booAsignarPropiedad(c.objeto, c.propiedad, plat::Value(std::string("TEXTO A")), valores);
    d.objDeclarante->colValores.Add(std::move(valores), c.objeto);
    EXPECT_EQ((d.*c.kept)(), "TEXTO A");
    EXPECT_EQ((d.*c.kept)(), "TEXTO A");

    // Values opened (and changed) for an output: read again.
    objetos_.booAsignarPropiedad(c.objeto, c.propiedad, plat::Value(std::string("TEXTO B")),
                                 d.objDeclarante->Valores().Item(c.objeto));
    EXPECT_EQ((d.*c.kept)(), "TEXTO B");
    // Held packed: the same text, read from the packed values.
    d.objDeclarante->Retener();
    EXPECT_EQ((d.*c.kept)(), "TEXTO B");
    EXPECT_EQ((d.*c.kept)(), (d.*c.read)());
  }
}

}  // namespace
