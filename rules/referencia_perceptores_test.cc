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

// After the declarant rules (which write no reference) the reference read before them is kept;
// a read that failed is not, and is made again.
TEST_F(PruebaReglas, TheReferenceReadBeforeTheDeclarantRulesIsKeptOnlyWhenItRead) {
  clsDeclaracion d;
  d.objPresentacion = &presentacion_;
  EXPECT_EQ(d.ReferenciaPerceptores(), "");
  EXPECT_FALSE(d.booReferenciaLeida());
  plat::ValoresObjeto valores;
  ASSERT_TRUE(objetos_.booCrearObjeto("DEC_193", valores));
  objetos_.booAsignarPropiedad("DEC_193", "REF_1", plat::Value(std::string("TEXTO A")), valores);
  d.objDeclarante->colValores.Add(std::move(valores), "DEC_193");
  d.ConservarReferencia();  // nothing read to keep
  EXPECT_EQ(d.ReferenciaPerceptores(), "TEXTO A");
  EXPECT_TRUE(d.booReferenciaLeida());

  // The values change (as the rules change them) in what the caller tells is no reference: kept.
  plat::ValoresObjeto& abiertos = d.objDeclarante->Valores().Item("DEC_193");
  objetos_.booAsignarPropiedad("DEC_193", "REF_1", plat::Value(std::string("TEXTO B")), abiertos);
  d.ConservarReferencia();
  EXPECT_EQ(d.ReferenciaPerceptores(), "TEXTO A");
  // Any later change is read again.
  d.objDeclarante->Valores();
  EXPECT_EQ(d.ReferenciaPerceptores(), "TEXTO B");
}

}  // namespace
