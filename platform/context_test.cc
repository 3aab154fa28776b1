#include "platform/context.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/scripted_port.h"
#include "platform/run_outputs.h"
#include "platform/user_port.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

// A test's own context is what the program reaches while it is in place; the earlier one comes back.
TEST(Context, ScopedContextIsWhatTheProgramReachesForItsScope) {
  Context& before = CurrentContext();
  UserPort* port_before = &Port();
  Clock* clock_before = &CurrentClock();
  FileSystem* files_before = &CurrentFileSystem();
  const std::string folder_before = ProgramFolder();

  ScriptedPort port;
  FixedClock clock(DateTime{Date{2004, 2, 29}, TimeOfDay{23, 59, 58}});
  FaultyFileSystem files;
  Context own;
  own.set_port(&port);
  own.set_clock(&clock);
  own.set_files(&files);
  own.set_program_folder("/programa");
  {
    ScopedContext in_use(own);
    EXPECT_EQ(&CurrentContext(), &own);
    EXPECT_EQ(&Port(), &port);
    EXPECT_EQ(&CurrentClock(), &clock);
    EXPECT_EQ(&CurrentFileSystem(), &files);
    EXPECT_EQ(ProgramFolder(), "/programa");
    ShowMessage("texto", "titulo");
    ASSERT_EQ(port.boxes.size(), 1u);
    EXPECT_EQ(port.boxes[0].title, "titulo");
    // A piece set for the scope changes this context only.
    SetProgramFolderForTests("/otra");
    EXPECT_EQ(own.program_folder(), "/otra");
  }
  EXPECT_EQ(&CurrentContext(), &before);
  EXPECT_EQ(&Port(), port_before);
  EXPECT_EQ(&CurrentClock(), clock_before);
  EXPECT_EQ(&CurrentFileSystem(), files_before);
  EXPECT_EQ(ProgramFolder(), folder_before);
  EXPECT_NE(ProgramFolder(), "/otra");
}

// The outputs a run lists are the record of its own context: another context takes back nothing.
TEST(Context, RunOutputsAreTheRecordOfTheirContext) {
  CarpetaTemporal dir;
  const std::string volumen = dir.Ruta("RC2003.001");
  WriteWholeFile(volumen, "x");
  Context own;
  {
    ScopedContext in_use(own);
    ListRunOutput(volumen);
    ListRunPrintJob("impresora job 7");
  }
  EXPECT_TRUE(TakeBackRunOutputs().empty());
  EXPECT_TRUE(RunPrintJobs().empty());
  EXPECT_TRUE(PathExists(volumen));
  EXPECT_EQ(own.run_outputs().PrintJobs(), (std::vector<std::string>{"impresora job 7"}));
  EXPECT_EQ(own.run_outputs().TakeBack(), (std::vector<std::string>{volumen}));
  EXPECT_FALSE(PathExists(volumen));
}

// The event pump runs the handlers of the context in use, in the order they were added; a
// registration leaves the context it was made in, whichever is in use when it ends.
TEST(Context, EventHandlersBelongToTheirContext) {
  std::vector<int> ran;
  Context own;
  ScriptedPort port;
  own.set_port(&port);
  EventHandlerRegistration outer([&] { ran.push_back(0); });
  {
    ScopedContext in_use(own);
    EventHandlerRegistration first([&] { ran.push_back(1); });
    auto second = std::make_unique<EventHandlerRegistration>([&] { ran.push_back(2); });
    DoEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    {
      Context other;
      ScopedContext again(other);
      second.reset();
    }
    ran.clear();
    DoEvents();
    EXPECT_EQ(ran, (std::vector<int>{1}));
  }
  ran.clear();
  own.RunEventHandlers();
  EXPECT_TRUE(ran.empty());
}

// A handler may remove handlers, itself among them, or add one while a round runs: a removed one
// does not run once removed, an added one waits for the next round.
TEST(Context, HandlersChangedWhileARoundRuns) {
  Context own;
  ScopedContext in_use(own);
  std::vector<std::string> ran;
  std::unique_ptr<EventHandlerRegistration> self, later, added;
  self = std::make_unique<EventHandlerRegistration>([&] {
    ran.push_back("self");
    self.reset();
  });
  EventHandlerRegistration remover([&] {
    ran.push_back("remover");
    if (!added) {
      later.reset();
      added = std::make_unique<EventHandlerRegistration>([&] { ran.push_back("added"); });
    }
  });
  later = std::make_unique<EventHandlerRegistration>([&] { ran.push_back("later"); });
  own.RunEventHandlers();
  EXPECT_EQ(ran, (std::vector<std::string>{"self", "remover"}));
  ran.clear();
  own.RunEventHandlers();
  EXPECT_EQ(ran, (std::vector<std::string>{"remover", "added"}));
}

// A handler may pump events itself, and a handler may fail: removals made in an inner round or
// before the failure hold for every later round, and the order stays the order added.
TEST(Context, HandlersChangedInAnInnerRoundOrBeforeAFailure) {
  Context own;
  ScopedContext in_use(own);
  std::vector<std::string> ran;
  std::unique_ptr<EventHandlerRegistration> first, pump, gone, failing, last;
  bool fail = false;
  first = std::make_unique<EventHandlerRegistration>([&] { ran.push_back("first"); });
  pump = std::make_unique<EventHandlerRegistration>([&] {
    ran.push_back("pump");
    if (gone) {
      gone.reset();
      first.reset();
      own.RunEventHandlers();  // inner round: first and gone are no longer there
    }
  });
  gone = std::make_unique<EventHandlerRegistration>([&] { ran.push_back("gone"); });
  failing = std::make_unique<EventHandlerRegistration>([&] {
    ran.push_back("failing");
    if (fail) {
      last.reset();
      throw std::runtime_error("handler failed");
    }
  });
  last = std::make_unique<EventHandlerRegistration>([&] { ran.push_back("last"); });
  own.RunEventHandlers();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "pump", "pump", "failing", "last", "failing", "last"}));
  ran.clear();
  fail = true;
  EXPECT_THROW(own.RunEventHandlers(), std::runtime_error);
  EXPECT_EQ(ran, (std::vector<std::string>{"pump", "failing"}));
  ran.clear();
  fail = false;
  auto added = std::make_unique<EventHandlerRegistration>([&] { ran.push_back("added"); });
  own.RunEventHandlers();
  EXPECT_EQ(ran, (std::vector<std::string>{"pump", "failing", "added"}));
}

}  // namespace
}  // namespace plat
