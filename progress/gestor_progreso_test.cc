/*
 * Checks the progress window's bar arithmetic, label, loading, repainting and cancellation without
 * a real screen. A scripted port stands in for the user: it records the views drawn, the boxes
 * shown and the number of hides, and supplies cancel signals by pump number and answers from a
 * queue. Tests drive the window through its public members and plat::DoEvents, then compare the
 * port's records with the state that Ventana() exposes.
 */
#include "progress/gestor_progreso.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/scripted_port.h"

namespace pirolan {
namespace {

using plat::BoxAnswer;
using plat::CancelSignal;
using plat::Currency;

// The text must parse, with a decimal point, as in "5.5": the result is dereferenced without a
// test.
Currency Pct(const char* text) { return *Currency::Parse(text); }

class GestorProgresoTest : public ::testing::Test {
 protected:
  plat::ScriptedPort port;
  // Declared after port because it refers to it, and so is destroyed first.
  plat::ScopedPort scope{port};
};

// The percentage is not stored but worked back from the bar width: 37 gives 1848.15 twips, and
// 1848.15 * 100 / 4995 rounds to 37 again. The single-precision error in the width is far too
// small to reach a neighbouring whole number.
TEST_F(GestorProgresoTest, EveryWholePercentageReadsBackExactly) {
  clsGestorProgreso g;
  g.strIdioma("C");
  for (int v = 0; v <= 100; ++v) {
    g.curProgreso(Currency::FromUnits(v));
    EXPECT_EQ(g.curProgreso(), Currency::FromUnits(v)) << v;
  }
  // Downwards as well, so that no reading depends on the previous width.
  for (int v = 100; v >= 0; --v) {
    g.curProgreso(Currency::FromUnits(v));
    EXPECT_EQ(g.curProgreso(), Currency::FromUnits(v)) << v;
  }
}

TEST_F(GestorProgresoTest, DrawsBarAndLabelByRange) {
  struct Case {
    const char* v;
    bool bar_visible;
    float width;
    bool label_visible;
    const char* label;
    bool menu_colour;
    // A value of -1 skips the read-back check.
    int64_t read_back;
  };
  const Case cases[] = {
      {"0", false, 0.0f, false, "", false, 0},
      {"5.5", true, 274.725f, true, "5,5%", true, -1},  // the single-precision width decides
      {"6", true, 299.7f, true, "6%", false, 6},
      {"42.25", true, 2110.3875f, true, "42,25%", false, 42},
      {"100", true, 4995.0f, true, "100%", false, 100},
      {"250", true, 4995.0f, true, "100%", false, 100},
      {"0.0001", true, 0.004995f, true, "0,0001%", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    clsGestorProgreso g;
    // Starting from a visible half-full bar makes each case prove its own changes; for "0", both
    // bar and label have to be hidden again.
    g.curProgreso(Currency::FromUnits(50));
    g.curProgreso(Pct(c.v));
    const frmProgreso& f = g.Ventana();
    EXPECT_EQ(f.lblProgresoVisible, c.bar_visible);
    EXPECT_FLOAT_EQ(f.lblProgresoAncho, c.width);
    EXPECT_EQ(f.lblPorcentajeVisible, c.label_visible);
    // The zero branch hides the label but leaves its text and colour from the 50 before, so they
    // are compared only when it shows.
    if (c.label_visible) {
      EXPECT_EQ(f.lblPorcentajeProgreso, c.label);
      EXPECT_EQ(f.lblPorcentajeFondoMenu, c.menu_colour);
    }
    if (c.read_back >= 0) {
      EXPECT_EQ(g.curProgreso(), Currency::FromUnits(c.read_back));
    }
  }
}

TEST_F(GestorProgresoTest, HalfPercentageReadsBackToTheEvenNeighbour) {
  clsGestorProgreso g;
  // 12.5 % of the bar is 624.375 twips, exactly representable: the reading 12.5 goes to 12.
  g.curProgreso(Pct("12.5"));
  EXPECT_EQ(g.curProgreso(), Currency::FromUnits(12));
  // 13.5 % is 674.325 twips, which single precision stores slightly too large, so the reading is
  // just over 13.5 and goes up to 14.
  g.curProgreso(Pct("13.5"));
  EXPECT_EQ(g.curProgreso(), Currency::FromUnits(14));
}

TEST_F(GestorProgresoTest, LabelPlacement) {
  clsGestorProgreso g;
  g.curProgreso(Pct("5.5"));
  EXPECT_FLOAT_EQ(g.Ventana().lblPorcentajeIzquierda, 60.0f);  // starts at the bar's left edge
  g.curProgreso(Currency::FromUnits(6));
  // Half of the 299.7 filled twips plus the offset of 60, less half of the 255 wide label "6%",
  // gives 82.35.
  float izq6 = g.Ventana().lblPorcentajeIzquierda;
  g.curProgreso(Currency::FromUnits(60));
  float izq60 = g.Ventana().lblPorcentajeIzquierda;
  // Centred on the middle of the filled part: the same label width moves by half the growth.
  EXPECT_NEAR(izq60 - izq6 - (60 - 6) * 4995.0f / 200, -105.0f / 2, 0.01f);  // "60%" is one digit wider
  g.curProgreso(Currency::FromUnits(100));
  float izq100 = g.Ventana().lblPorcentajeIzquierda;
  // The label "100%" is 465 wide, so its left is 2497.5 + 60 - 232.5 = 2325, between the two
  // bounds.
  EXPECT_LT(izq100, 4995.0f / 2 + 60);
  EXPECT_GT(izq100, 4995.0f / 2 + 60 - 300);
  g.curProgreso(Currency::FromUnits(0));
  EXPECT_FLOAT_EQ(g.Ventana().lblPorcentajeIzquierda, 60.0f);
}

// A negative value falls in the branch below 6. Its width of -149.85 raises inside the trapped
// step, so the 1998 twips of 40 % stay, while the label text is set afterwards regardless.
TEST_F(GestorProgresoTest, NegativePercentageLeavesTheBarButShowsTheValue) {
  clsGestorProgreso g;
  g.curProgreso(Currency::FromUnits(40));
  g.curProgreso(Currency::FromUnits(-3));
  EXPECT_FLOAT_EQ(g.Ventana().lblProgresoAncho, 1998.0f);
  EXPECT_EQ(g.Ventana().lblPorcentajeProgreso, "-3%");
  EXPECT_EQ(g.curProgreso(), Currency::FromUnits(40));
}

TEST_F(GestorProgresoTest, HugePercentageFailsQuietly) {
  clsGestorProgreso g;
  g.curProgreso(Currency::FromUnits(30));
  // v x W does not fit in currency for this v, but the full bar branch is taken first.
  g.curProgreso(Currency::FromRaw(INT64_MAX));
  EXPECT_EQ(g.curProgreso(), Currency::FromUnits(100));
  // Negative, so it skips the full bar branch and tries to compute a width; the trapped failure
  // leaves the full bar of the previous call.
  g.curProgreso(Currency::FromRaw(INT64_MIN + 1));
  EXPECT_EQ(g.curProgreso(), Currency::FromUnits(100));  // the width cannot be set
}

// The language is trimmed and upper-cased, then must equal "C" as a whole, so " c " matches and
// "CA" does not.
TEST_F(GestorProgresoTest, CancelCaptionChosenAtLoad) {
  const std::pair<const char*, const char*> cases[] = {
      {" c ", "&Cancelar"}, {"C", "&Cancelar"}, {"E", "&Ezeztatu"}, {"", "&Ezeztatu"}, {"CA", "&Ezeztatu"}, {"x", "&Ezeztatu"}};
  for (auto [idioma, caption] : cases) {
    clsGestorProgreso g;
    g.strIdioma(idioma);
    // Setting the title loads the window, which is when the caption is chosen; strIdioma alone
    // loads nothing.
    g.strTituloProceso("T");
    EXPECT_EQ(g.Ventana().vista.cancel_caption, caption) << "'" << idioma << "'";
  }
  clsGestorProgreso g;
  g.strIdioma("E");
  g.Mostrar();
  g.strIdioma("C");  // after the load: the caption stays
  g.strProcesoEnCurso("x");
  EXPECT_EQ(g.Ventana().vista.cancel_caption, "&Ezeztatu");
  ASSERT_FALSE(port.views.empty());
  EXPECT_EQ(port.views.back().cancel_caption, "&Ezeztatu");
}

// Both members touch only the window's variables and the port's signal, never Cargar, so the
// language can still be chosen after them.
TEST_F(GestorProgresoTest, MessageAndCancelledFlagDoNotLoadTheWindow) {
  clsGestorProgreso g;
  g.strMensajeCancelacion("Q");
  EXPECT_FALSE(g.booCancelado());
  EXPECT_FALSE(g.Ventana().cargado);
  g.strIdioma("C");  // still in time: the window was not loaded
  g.strProcesoGeneral("x");
  EXPECT_EQ(g.Ventana().vista.cancel_caption, "&Cancelar");
}

TEST_F(GestorProgresoTest, DrawsOnlyOnceShownAndRepaintsEachChange) {
  {
    clsGestorProgreso g;
    g.strIdioma("C");
    g.strTituloProceso("Zorvantia");
    g.curProgreso(Currency::FromUnits(0));
    EXPECT_TRUE(port.views.empty());  // loaded but never shown: invisible
    g.Mostrar();
    ASSERT_EQ(port.views.size(), 1u);
    g.strProcesoEnCurso("Leyendo");
    g.strProcesoGeneral("Linea 1");
    g.curProgreso(Currency::FromUnits(37));
    // One view comes from Mostrar and one from each of the three setters after it.
    ASSERT_EQ(port.views.size(), 4u);
    const plat::ProgressView& v = port.views.back();
    EXPECT_EQ(v.title, "Zorvantia");
    EXPECT_EQ(v.text1, "Leyendo");
    EXPECT_EQ(v.text2, "Linea 1");
    EXPECT_EQ(v.percentage, 37);
    EXPECT_EQ(v.cancel_caption, "&Cancelar");
    g.strMensajeCancelacion("otra");  // no repaint
    EXPECT_EQ(port.views.size(), 4u);
    EXPECT_EQ(port.hides, 0);
  }
  EXPECT_EQ(port.hides, 1);  // ending the object closes the window
}

TEST_F(GestorProgresoTest, IconOnlyFromAnIconFile) {
  std::string good = plat::CreateTempFile("ico"), bad = plat::CreateTempFile("ico");
  // The explicit length is needed because the text starts with a zero byte, where a plain literal
  // would end. Only the first four bytes are tested.
  plat::WriteWholeFile(good, std::string("\0\0\1\0\1\0", 6));
  plat::WriteWholeFile(bad, "not an icon");
  clsGestorProgreso g;
  g.strIconoAplicacion(good);
  EXPECT_EQ(g.Ventana().icono, good);
  // The text file fails the header test and the next path is no regular file; either way the
  // earlier icon is kept.
  g.strIconoAplicacion(bad);
  g.strIconoAplicacion("/nonexistent/kvr.ico");
  EXPECT_EQ(g.Ventana().icono, good);
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

// The Cancel button through Ctrl-C at the n-th event pump.
class CancelTest : public GestorProgresoTest {
 protected:
  // The language goes first because setting the title loads the window and fixes the caption. The
  // same title later heads the question box.
  void SetUp() override {
    g.strIdioma("C");
    g.strTituloProceso("Zorvantia");
    g.Mostrar();
  }
  // As a member of the derived class it is built after the port is in place and destroyed before
  // it, so its destructor can still hide the window there.
  clsGestorProgreso g;
};

TEST_F(CancelTest, RequestAsksAndYesCancels) {
  port.cancels = {{2, CancelSignal::Requested}};
  port.answers = {BoxAnswer::Yes};
  plat::DoEvents();
  EXPECT_TRUE(port.boxes.empty());
  EXPECT_FALSE(g.booCancelado());
  plat::DoEvents();
  ASSERT_EQ(port.boxes.size(), 1u);
  const plat::MessageBox& b = port.boxes[0];
  EXPECT_EQ(b.title, "Zorvantia");
  EXPECT_EQ(b.text, kMensajeCancelacionInicial);
  EXPECT_EQ(b.icon, plat::BoxIcon::Question);
  EXPECT_EQ(b.buttons, plat::BoxButtons::YesNo);
  EXPECT_EQ(b.unattended, BoxAnswer::Yes);
  EXPECT_TRUE(g.booCancelado());
  EXPECT_TRUE(g.Ventana().visible);  // the window stays open
  // The request was used up by the question, so another pump does not ask again.
  plat::DoEvents();
  EXPECT_TRUE(g.booCancelado());  // nothing sets it back
  EXPECT_EQ(port.boxes.size(), 1u);
}

TEST_F(CancelTest, NoKeepsRunning) {
  g.strMensajeCancelacion("Seguro?");
  port.cancels = {{1, CancelSignal::Requested}};
  port.answers = {BoxAnswer::No};
  plat::DoEvents();
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].text, "Seguro?");
  EXPECT_FALSE(g.booCancelado());
  // The handler clears the pending request before it asks, so after a No nothing is left to ask
  // about.
  plat::DoEvents();
  EXPECT_FALSE(g.booCancelado());
}

TEST_F(CancelTest, UnattendedAnswerIsYes) {
  port.cancels = {{1, CancelSignal::Requested}};
  plat::DoEvents();  // empty answer queue: the unattended default
  EXPECT_TRUE(g.booCancelado());
}

// A forced signal sets the flag and returns before the question is reached.
TEST_F(CancelTest, ForcedCancelsWithoutAsking) {
  port.cancels = {{1, CancelSignal::Forced}};
  plat::DoEvents();
  EXPECT_TRUE(g.booCancelado());
  EXPECT_TRUE(port.boxes.empty());
}

// booCancelado takes the signal from the port itself, so a forced cancel does not depend on the
// handler having run.
TEST_F(CancelTest, ForcedCountsBeforeTheNextPump) {
  port.cancels = {{1, CancelSignal::Forced}};
  port.PumpEvents();  // the signal is pending; no handler has run yet
  EXPECT_TRUE(g.booCancelado());
  EXPECT_TRUE(port.boxes.empty());
}

// The poll removes the request from the port, so it has to be remembered in solicitud_pendiente_;
// otherwise the next pump would find no signal and the user's request would be lost.
TEST_F(CancelTest, RequestSeenByThePollIsStillAskedAtTheNextPump) {
  port.cancels = {{1, CancelSignal::Requested}};
  port.answers = {BoxAnswer::Yes};
  port.PumpEvents();
  EXPECT_FALSE(g.booCancelado());  // takes the request, but only a pump asks
  EXPECT_TRUE(port.boxes.empty());
  plat::DoEvents();
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_TRUE(g.booCancelado());
}

// The No leaves the window as it was; the Yes sets the flag, hides the window and marks it as not
// loaded.
TEST_F(CancelTest, CloseBox) {
  port.answers = {BoxAnswer::No, BoxAnswer::Yes};
  g.CerrarPorUsuario();
  EXPECT_TRUE(g.Ventana().visible);
  EXPECT_FALSE(g.booCancelado());
  g.CerrarPorUsuario();
  EXPECT_FALSE(g.Ventana().cargado);
  EXPECT_TRUE(g.booCancelado());
  EXPECT_EQ(port.hides, 1);
  // A later member loads the window again, hidden, and the flag keeps its value.
  size_t drawn = port.views.size();
  // Loading starts from fresh control state, with visible false, but copies the cancelled flag
  // across. Repainting therefore draws nothing until Mostrar is called again.
  g.strProcesoEnCurso("x");
  EXPECT_TRUE(g.Ventana().cargado);
  EXPECT_FALSE(g.Ventana().visible);
  EXPECT_EQ(port.views.size(), drawn);
  EXPECT_TRUE(g.booCancelado());
  g.Mostrar();
  EXPECT_EQ(port.views.size(), drawn + 1);
}

// The destructor drops the event registration before the window state, so the later pump has no
// handler that could reach the ended object.
TEST_F(GestorProgresoTest, EndedWindowNoLongerHandlesEvents) {
  port.cancels = {{1, CancelSignal::Requested}};
  { clsGestorProgreso g; }
  plat::DoEvents();
  EXPECT_TRUE(port.boxes.empty());
}

TEST_F(GestorProgresoTest, CreationFunctionGivesAWorkingWindow) {
  std::unique_ptr<_clsGestorProgreso> g = CrearGestorProgreso();
  g->strIdioma("C");
  g->curProgreso(Currency::FromUnits(25));
  // The value reads back although the window was never shown, since the bar width is kept in the
  // window's state and not in the port.
  EXPECT_EQ(g->curProgreso(), Currency::FromUnits(25));
  EXPECT_FALSE(g->booCancelado());
}

}  // namespace
}  // namespace pirolan
