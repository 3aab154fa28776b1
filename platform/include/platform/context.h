// The run's context: what the program reaches of the machine (the user port, the clock, the file
// system, the program folder), the handlers of its event pump, the record of the outputs the run
// has made, and the step probe of the tests.
// The process has one default context, the real machine; a test makes its own context and puts it
// in place for a scope (ScopedContext) instead of swapping the pieces one by one.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_outputs.h"

namespace plat {

class UserPort;
class Clock;
class FileSystem;

class Context {
 public:
  // The terminal port, the system clock, the real file system and the running program's folder.
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  UserPort& port() const;
  void set_port(UserPort* port) { port_ = port; }  // nullptr: the terminal port
  Clock& clock() const;
  void set_clock(Clock* clock) { clock_ = clock; }  // nullptr: the system clock
  // Read by the workers that make barcode images as well: it is set before they start.
  FileSystem& files() const;
  void set_files(FileSystem* files) { files_.store(files); }  // nullptr: the real file system
  FileSystem* exchange_files(FileSystem* files) { return files_.exchange(files); }
  // The folder of the running program unless another was given.
  std::string program_folder() const;
  void set_program_folder(std::string folder) { program_folder_ = std::move(folder); }  // "": the real one

  // The event pump's handlers, run in the order they were added.
  int AddEventHandler(std::function<void()> handler);
  void RemoveEventHandler(int id);
  void RunEventHandlers();

  // The outputs the run has made and the print jobs it has sent.
  RunOutputs& run_outputs() { return run_outputs_; }

  // Test probe: when set, every guarded step of the validators calls it with its label before it
  // runs, and it may raise to simulate a failure inside that step. Never set by the program.
  using StepProbe = void (*)(std::string_view label);
  StepProbe step_probe() const { return step_probe_; }
  void set_step_probe(StepProbe probe) { step_probe_ = probe; }

 private:
  UserPort* port_ = nullptr;
  Clock* clock_ = nullptr;
  std::atomic<FileSystem*> files_{nullptr};
  std::string program_folder_;
  struct EventHandler {
    int id;  // 0 once removed while a round runs
    std::function<void()> run;
  };
  // In the order added; each in its own place, so that adding one while a round runs moves none.
  std::vector<std::unique_ptr<EventHandler>> handlers_;
  int next_handler_ = 1;
  int rounds_running_ = 0;      // rounds under way (a handler may pump events too)
  bool removed_in_round_ = false;  // entries marked removed wait for the last round to end
  RunOutputs run_outputs_;
  StepProbe step_probe_ = nullptr;
};

// The context in use: the process's default context unless a test put its own in place.
Context& CurrentContext();

// Puts a context in place of the one in use while it lives (tests).
class ScopedContext {
 public:
  explicit ScopedContext(Context& context);
  ~ScopedContext();
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;

 private:
  Context* earlier_;
};

}  // namespace plat
