// The declaration's reference as its perceptor records take it: kept from record to record, read
// again once the declarant's values may have changed, never kept after a failed read.
#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "prueba_reglas.h"

namespace {

TEST_F(PruebaReglas, PerceptorRecordsKeepTheReferenceUntilTheDeclarantChanges) {
  clsDeclaracion d;
  d.objPresentacion = &presentacion_;
  // Without the declaration's values the read fails: "" and nothing kept.
  EXPECT_EQ(d.ReferenciaPerceptores(), "");
  plat::ValoresObjeto dec;
  ASSERT_TRUE(objetos_.booCrearObjeto("DEC_193", dec));
  objetos_.booAsignarPropiedad("DEC_193", "REF_1", plat::Value(std::string("REF A")), dec);
  d.objDeclarante->colValores.Add(std::move(dec), "DEC_193");
  EXPECT_EQ(d.ReferenciaPerceptores(), "REF A");
  EXPECT_EQ(d.ReferenciaPerceptores(), "REF A");

  // Values opened (and changed) for an output: read again.
  objetos_.booAsignarPropiedad("DEC_193", "REF_1", plat::Value(std::string("REF B")),
                               d.objDeclarante->Valores().Item("DEC_193"));
  EXPECT_EQ(d.ReferenciaPerceptores(), "REF B");
  // Held packed: the same reference, read from the packed values.
  d.objDeclarante->Retener();
  EXPECT_EQ(d.ReferenciaPerceptores(), "REF B");
  EXPECT_EQ(d.ReferenciaPerceptores(), d.strReferencia());
}

}  // namespace
