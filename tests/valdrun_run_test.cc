// Whole-program runs of valdrun on small presentations: the error file entry by entry, the exit
// status, and no temporary file left behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/nombre_caso.h"
#include "tests/support/presentacion_prueba.h"

namespace {

// kRefP is not passed to Presentador, yet the expected entries of runs with a presenter carry it,
// so both must agree.
const std::string kNifA = "B12345674", kNifB = "A58818501";
const std::string kRefA = "1930000000001", kRefB = "1930000000002", kRefP = "0000000000009";

// The amounts matter to the expected counts: a_ lists three (two plus one) and b_ one, which is
// why a presenter of a_ and b_ is built with 2 and 4.
class ValdrunRun : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its line definitions.
  void SetUp() override { ASSERT_TRUE(l_.cargado()); }
  Lineas l_;
  Ejecucion run_;
  Declaracion a_{kNifA, kRefA, {100000, 50000}, {1234}};
  Declaracion b_{kNifB, kRefB, {20000}, {}};
};

// A clean presentation: without a destination for the diskette file (no terminal, no "UNIDAD") the
// diskette step is cancelled, so the run closes with "304" and "099" and prints nothing.
TEST_F(ValdrunRun, CleanPresentationsWithoutDestination) {
  {
    SCOPED_TRACE("collective with presenter");
    auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, a_) + Registros(l_, b_));
    Comparar(r, {{"094", "MEN", 0, ""}, {"304", "AVI", 0, ""}, {"099", "MEN", 2, kRefP}});
    // The status is 1 although no "GRV" entry was written, because the cancelled diskette step
    // also counts.
    EXPECT_EQ(r.estado, 1);
  }
  {
    SCOPED_TRACE("single declarant");
    auto r = run_.Ejecutar(Registros(l_, a_));
    // With no presenter the closing entry falls back to the declaration's own reference.
    Comparar(r, {{"094", "MEN", 0, ""}, {"304", "AVI", 0, ""}, {"099", "MEN", 1, kRefA}});
    EXPECT_EQ(r.estado, 1);
  }
}

// Record-order faults, each refused with its code; reading stops there.
struct Piezas {
  // The cases index these by position: in dec_a, 0 is the declarant record, 1 its additional
  // record and 2 the first perceptor; sin_adicional is the same declaration without record 1.
  std::vector<std::string> presentador, dec_a, sin_adicional, dec_b;
};

// The lines come from a function because the pieces need the fixture's l_, which does not exist
// yet when the table is initialised. The expected entries leave out the opening and closing ones,
// which the test adds.
struct CasoOrden {
  const char* nombre;
  std::function<std::vector<std::string>(const Piezas&)> lineas;
  std::vector<Esperada> esperadas;
};

using VS = std::vector<std::string>;
// The table reads kRefP during static initialisation, so that constant has to stay defined above
// it in this file.
const CasoOrden kCasosOrden[] = {
    {"additional presenter record first", [](const Piezas& p) { return VS{p.presentador[1]}; }, {{"805", "GRV", 0, ""}}},
    {"presenter record after a declaration", [](const Piezas& p) { return p.dec_a + VS{p.presentador[0]}; },
     {{"805", "GRV", 0, ""}}},
    {"presenter without its additional record", [](const Piezas& p) { return VS{p.presentador[0], p.dec_a[0]}; },
     {{"805", "GRV", 0, kRefP}}},
    {"perceptor right after the declarant record", [](const Piezas& p) { return p.sin_adicional; },
     {{"804", "GRV", 0, ""}}},
    {"declaration without its additional record before the next one",
     [](const Piezas& p) { return VS{p.dec_a[0]} + p.dec_b; }, {{"804", "GRV", 0, ""}}},
    {"declaration without its additional record at the end of the file", [](const Piezas& p) { return VS{p.dec_a[0]}; },
     {{"804", "GRV", 0, ""}}},
    {"additional record twice", [](const Piezas& p) { return VS{p.dec_a[0], p.dec_a[1], p.dec_a[1]}; },
     {{"803", "GRV", 0, ""}}},
    {"additional record first", [](const Piezas& p) { return VS{p.dec_a[1]}; }, {{"803", "GRV", 0, ""}}},
    {"perceptor record first", [](const Piezas& p) { return VS{p.dec_a[2]}; }, {{"803", "GRV", 0, ""}}},
    {"unknown record type", [](const Piezas& p) { return VS{p.dec_a[0], p.dec_a[1], "3" + p.dec_a[2].substr(1)}; },
     {{"809", "GRV", 0, ""}}},
    {"presenter records only", [](const Piezas& p) { return p.presentador; }, {{"803", "GRV", 0, ""}}},
};

class RecordOrderFaults : public ValdrunRun, public ::testing::WithParamInterface<CasoOrden> {};

TEST_P(RecordOrderFaults, RefusedWithTheirCode) {
  const CasoOrden& caso = GetParam();
  // The presenter's counts are those of the clean run, so only the order of the records is at
  // fault.
  const Piezas piezas{Presentador(l_, 2, 4), Registros(l_, a_), Registros(l_, a_, false), Registros(l_, b_)};
  const auto lineas = caso.lineas(piezas);
  auto r = run_.Ejecutar(lineas);
  std::vector<Esperada> esperadas{{"094", "MEN", 0, ""}};
  esperadas.insert(esperadas.end(), caso.esperadas.begin(), caso.esperadas.end());
  // The closing entry carries the declarations read and the last remembered reference.
  int declaraciones = 0;
  // A declarant record counts even when its arrival is the fault: dec_a[0] followed by dec_b gives
  // 2.
  for (const auto& linea : lineas) declaraciones += linea[0] == '1';
  // The reference is remembered from the additional record, so dec_a[0] alone closes with an empty
  // one, while dec_a[0] followed by dec_a[1] closes with kRefA. The size test protects the
  // one-line cases from reading a second line.
  const bool adicional_leido = lineas.size() > 1 && lineas[1][0] == '8' && lineas[0][0] == '1';
  esperadas.push_back({"099", "MEN", declaraciones, adicional_leido ? kRefA : ""});
  Comparar(r, esperadas);
  EXPECT_EQ(r.estado, 1);
}

// Each row of the table becomes a test of its own, so a new fault needs only a new row.
INSTANTIATE_TEST_SUITE_P(ValdrunRun, RecordOrderFaults, ::testing::ValuesIn(kCasosOrden), PorNombre());

// The declared totals are checked when the next declaration starts and at the end of the file.
TEST_F(ValdrunRun, TotalsMismatchAtNextDeclarationAndAtEndOfFile) {
  Declaracion mal = a_;
  // a_ lists three amounts, so 5 cannot match.
  mal.tot_per = 5;
  {
    SCOPED_TRACE("next declaration");
    auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, mal) + Registros(l_, b_));
    // The check fires as the second declaration starts: that one is already counted (2), but the
    // remembered reference is still the first one's.
    Comparar(r, {{"094", "MEN", 0, ""}, {"801", "GRV", 1, kRefP}, {"099", "MEN", 2, kRefA}});
  }
  {
    SCOPED_TRACE("end of file");
    Declaracion base = b_;
    // One less than the 20000 that b_ holds, so the smallest difference must be noticed.
    base.base_declarada = "19999";
    auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, a_) + Registros(l_, base));
    // No further declaration follows, so the end of the file triggers the check, and the closing
    // entry has the second reference.
    Comparar(r, {{"094", "MEN", 0, ""}, {"840", "GRV", 2, kRefP}, {"099", "MEN", 2, kRefB}});
  }
}

TEST_F(ValdrunRun, RepeatedDeclarantAndPresentationCounts) {
  Declaracion repetido = b_;
  // Only the NIF is repeated; the reference stays kRefB, so the NIF alone must be enough to detect
  // it.
  repetido.nif = kNifA;
  // The presenter announces 3 declarations but 2 follow, while 4 amounts are right (3 + 1). The
  // wrong count gives "800" and the repeated NIF "994".
  auto r = run_.Ejecutar(Presentador(l_, 3, 4) + Registros(l_, a_) + Registros(l_, repetido));
  Comparar(r, {{"094", "MEN", 0, ""}, {"800", "GRV", 0, kRefP}, {"994", "GRV", 0, kRefP}, {"099", "MEN", 2, kRefP}});
  // A declarant repeated after another one, with the counts right.
  r = run_.Ejecutar(Presentador(l_, 3, 7) + Registros(l_, a_) + Registros(l_, b_) + Registros(l_, a_));
  // Here 3 declarations and 7 amounts (3 + 1 + 3) are right, so "800" disappears and "994"
  // remains.
  Comparar(r, {{"094", "MEN", 0, ""}, {"994", "GRV", 0, kRefP}, {"099", "MEN", 3, kRefP}});
}

TEST_F(ValdrunRun, EmptyFileAndTwoDeclarationsWithoutPresenter) {
  auto r = run_.Ejecutar({});
  Comparar(r, {{"094", "MEN", 0, ""}, {"851", "GRV", 0, ""}, {"099", "MEN", 0, ""}});
  EXPECT_EQ(r.estado, 1);
  r = run_.Ejecutar(Registros(l_, a_) + Registros(l_, b_));
  // Both declarations are read before the missing presenter is reported, hence the count of 2 and
  // the last reference.
  Comparar(r, {{"094", "MEN", 0, ""}, {"1003", "GRV", 0, ""}, {"099", "MEN", 2, kRefB}});
}

// An amount that no currency value can hold fails its record; it never counts as 0.
TEST_F(ValdrunRun, AmountTooLargeIsGrave) {
  Declaracion enorme = a_;
  enorme.base_declarada = "999999999999999";
  auto r = run_.Ejecutar(Registros(l_, enorme));
  Comparar(r, {{"094", "MEN", 0, ""}, {"099", "MEN", 1, ""}});
  EXPECT_EQ(r.estado, 1);
}

TEST_F(ValdrunRun, InternetFileNeedsTheExtension193) {
  // Another extension, the digits without a dot, and the digits as the whole name. The closing
  // count of 0 shows that no declaration is read.
  for (const char* nombre : {"envio.txt", "envio193", "193"}) {
    SCOPED_TRACE(nombre);
    auto r = run_.Ejecutar(Registros(l_, a_), "\r\n", "", nombre);
    Comparar(r, {{"094", "MEN", 0, ""}, {"1001", "GRV", 0, ""}, {"099", "MEN", 0, ""}});
  }
}

TEST_F(ValdrunRun, CancelConfirmedThroughThePort) {
  // The script cancels and then answers the confirmation with YES. A cancelled run ends with "111"
  // in place of the "099" closing entry.
  auto r = run_.Ejecutar(Presentador(l_, 2, 4) + Registros(l_, a_) + Registros(l_, b_), "\r\n", "cancel 1\nbox YES\n");
  Comparar(r, {{"094", "MEN", 0, ""}, {"111", "MEN", 0, ""}});
  EXPECT_EQ(r.estado, 1);
}

TEST_F(ValdrunRun, LineEndsDoNotChangeTheErrorFile) {
  Declaracion mal = a_;
  // The wrong total puts a fault between the opening and closing entries, so there is more than a
  // clean run to compare.
  mal.tot_per = 5;
  const auto lineas = Presentador(l_, 2, 4) + Registros(l_, mal) + Registros(l_, b_);
  auto crlf = run_.Ejecutar(lineas, "\r\n");
  auto lf = run_.Ejecutar(lineas, "\n");
  // Fatal, because the loop below indexes both lists by the length of the first.
  ASSERT_EQ(crlf.entradas.size(), lf.entradas.size());
  ASSERT_GT(crlf.entradas.size(), 2u);
  for (size_t i = 1; i < crlf.entradas.size(); ++i) {  // the opening entry carries the time
    EXPECT_EQ(crlf.entradas[i].codigo, lf.entradas[i].codigo);
    EXPECT_EQ(crlf.entradas[i].texto, lf.entradas[i].texto);
    EXPECT_EQ(crlf.entradas[i].numero, lf.entradas[i].numero);
  }
  EXPECT_EQ(crlf.estado, lf.estado);
}

}  // namespace
