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
  handlers_.push_back(std::make_unique<EventHandler>(EventHandler{id, std::move(handler)}));
  return id;
}

void Context::RemoveEventHandler(int id) {
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if ((*it)->id != id) continue;
    // While a round runs the entry stays where it is (it may be the one running), marked as gone.
    if (rounds_running_ > 0) {
      (*it)->id = 0;
      removed_in_round_ = true;
    } else {
      handlers_.erase(it);
    }
    return;
  }
}

void Context::RunEventHandlers() {
  // A round runs the handlers there when it starts and still there when their turn comes, in the
  // order they were added: a handler may add or remove handlers (itself too), and one added waits
  // for the next round. No entry moves or goes while a round runs: removed ones are only marked,
  // and dropped when the last round under way ends.
  const size_t n = handlers_.size();
  if (n == 0) return;
  struct Round {
    Context& c;
    explicit Round(Context& context) : c(context) { ++c.rounds_running_; }
    ~Round() {
      if (--c.rounds_running_ > 0 || !c.removed_in_round_) return;
      c.removed_in_round_ = false;
      std::erase_if(c.handlers_, [](const std::unique_ptr<EventHandler>& h) { return h->id == 0; });
    }
  } round(*this);
  for (size_t i = 0; i < n; ++i) {
    EventHandler& h = *handlers_[i];
    if (h.id != 0) h.run();
  }
}

Context& CurrentContext() {
  Context* c = g_current.load();
  return c ? *c : DefaultContext();
}

ScopedContext::ScopedContext(Context& context) : earlier_(g_current.exchange(&context)) {}

ScopedContext::~ScopedContext() { g_current.store(earlier_); }

}  // namespace plat
