/*
 * Checks the scripted port by loading small script files and comparing its answers, records and
 * log with what they ask for. ScopedPort puts a port in place for the length of a test, so
 * ShowMessage, DoEvents and Trap, which are given no port, reach it. The last two tests use the
 * port only as a recorder, to check failure reporting and event handlers.
 */
#include "platform/scripted_port.h"

#include <gtest/gtest.h>

#include "platform/event_pump.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/trap.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

TEST(ScriptedPort, AnswersFromItsScriptAndRecords) {
  CarpetaTemporal dir;
  const std::string script = dir.Ruta("script.txt");
  WriteWholeFile(script, "# answers\nbox NO\ndestination /media/usb\ndestination-cancel\ncancel 2\nterminate 3\n");
  auto port = ScriptedPort::LoadScript(script);
  port->log_path = dir.Ruta("log.txt");
  ScopedPort scope(*port);
  EXPECT_EQ(ShowMessage("\xBFSeguro?", "T", BoxIcon::Question, BoxButtons::YesNo, BoxAnswer::Yes), BoxAnswer::No);
  // The one scripted answer is used up, so the unattended Yes is returned and logged.
  EXPECT_EQ(ShowMessage("again", "T", BoxIcon::Question, BoxButtons::YesNo, BoxAnswer::Yes), BoxAnswer::Yes);
  EXPECT_EQ(Port().ChooseDestination({}), std::optional<std::string>("/media/usb"));
  EXPECT_EQ(Port().ChooseDestination({}), std::nullopt);
  // The queue is empty by now: this Cancel is the default, where the one before came from the
  // script.
  EXPECT_EQ(Port().ChooseDestination({}), std::nullopt);
  DoEvents();
  EXPECT_EQ(Port().TakeCancelSignal(), CancelSignal::None);
  DoEvents();
  EXPECT_EQ(Port().TakeCancelSignal(), CancelSignal::Requested);
  // The call before used up the request; the forced cancel below stays.
  EXPECT_EQ(Port().TakeCancelSignal(), CancelSignal::None);
  DoEvents();
  EXPECT_EQ(Port().TakeCancelSignal(), CancelSignal::Forced);
  EXPECT_EQ(Port().TakeCancelSignal(), CancelSignal::Forced);
  EXPECT_EQ(ReadWholeFile(port->log_path), "BOX|T|\xBFSeguro?|NO\nBOX|T|again|YES\n");
}

TEST(ScriptedPort, RefusesAMalformedScript) {
  CarpetaTemporal dir;
  const std::string script = dir.Ruta("bad.txt");
  // Covers an unknown answer, a count below 1, a missing count and an unknown point.
  for (const char* linea : {"box MAYBE\n", "stop-at records 0\n", "stop-at records\n", "stop-at copied -1\n", "stop-at somewhere\n"}) {
    WriteWholeFile(script, linea);
    EXPECT_THROW(ScriptedPort::LoadScript(script), Failure) << linea;
  }
}

TEST(ScriptedPort, ReadsTheStopPoint) {
  CarpetaTemporal dir;
  const std::string script = dir.Ruta("stop.txt");
  WriteWholeFile(script, "stop-at records 12\nstop-at routes\nstop-at copied 3\nstop-at barcode-pages 2\n");
  auto port = ScriptedPort::LoadScript(script);
  using Parada = std::pair<RunPoint, int>;
  // The routes line takes no number and is stored with count 1.
  EXPECT_EQ(port->stop_at, (std::vector<Parada>{{RunPoint::RecordRead, 12},
                                                {RunPoint::OutputRoutes, 1},
                                                {RunPoint::RecordCopied, 3},
                                                {RunPoint::BarcodePage, 2}}));
}

TEST(Trap, ReportsTheFailureWithTheProcedureTitle) {
  ScriptedPort port;
  ScopedPort scope(port);
  EXPECT_TRUE(Trap("Paso", [] {}));
  EXPECT_FALSE(Trap("Leer Fichero de Datos", [] { Raise(kErrOverflow, "Overflow"); }));
  // The step that succeeded showed no box.
  ASSERT_EQ(port.boxes.size(), 1u);
  EXPECT_EQ(port.boxes[0].title, "Leer Fichero de Datos");
  EXPECT_EQ(port.boxes[0].text, "Overflow");
  EXPECT_EQ(port.boxes[0].icon, BoxIcon::Information);
}

TEST(EventPump, RunsRegisteredHandlersWhileTheyLive) {
  ScriptedPort port;
  ScopedPort scope(port);
  int calls = 0;
  {
    EventHandlerRegistration r([&] { ++calls; });
    DoEvents();
  }
  DoEvents();
  EXPECT_EQ(calls, 1);
  // Both pumps reach the port; the handler missed the second because its registration had ended.
  EXPECT_EQ(port.pumps, 2);
}

}  // namespace
}  // namespace plat
