#include "platform/context.h"

#include <unistd.h>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/terminal_port.h"

namespace plat {
namespace {

Context& DefaultContext() {
  static Context context;
  return context;
}

std::atomic<Context*> g_current{nullptr};

}  // namespace

UserPort& Context::port() const {
  if (port_) return *port_;
  static TerminalPort terminal;
  return terminal;
}

Clock& Context::clock() const {
  static SystemClock system;
  return clock_ ? *clock_ : system;
}

FileSystem& Context::files() const {
  FileSystem* fs = files_.load();
  return fs ? *fs : RealFileSystem();
}

std::string Context::program_folder() const {
  if (!program_folder_.empty()) return program_folder_;
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  return ParentFolder(std::string(buf, static_cast<size_t>(n)));
}

int Context::AddEventHandler(std::function<void()> handler) {
  const int id = next_handler_++;
  handlers_.emplace(id, std::move(handler));
  return id;
}

void Context::RunEventHandlers() {
  // A round runs the handlers there when it starts and still there when their turn comes, in the
  // order they were added: a handler may add or remove handlers (itself too), and one added waits
  // for the next round (numbers only grow). Each runs from a copy of its own, so that removing it
  // while it runs is safe; the list itself is not copied for every round.
  if (handlers_.empty()) return;
  const int ultimo = handlers_.rbegin()->first;
  for (auto it = handlers_.begin(); it != handlers_.end() && it->first <= ultimo;) {
    const int id = it->first;
    const std::function<void()> handler = it->second;
    handler();
    it = handlers_.upper_bound(id);
  }
}

Context& CurrentContext() {
  Context* c = g_current.load();
  return c ? *c : DefaultContext();
}

ScopedContext::ScopedContext(Context& context) : earlier_(g_current.exchange(&context)) {}

ScopedContext::~ScopedContext() { g_current.store(earlier_); }

}  // namespace plat
