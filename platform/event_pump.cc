#include "platform/event_pump.h"

#include <map>

#include "platform/user_port.h"

namespace plat {
namespace {

std::map<int, std::function<void()>>& Handlers() {
  static std::map<int, std::function<void()>> handlers;
  return handlers;
}
int g_next_id = 1;

}  // namespace

void DoEvents() {
  Port().PumpEvents();
  // Copy first: a handler may register or drop handlers.
  auto handlers = Handlers();
  for (auto& [id, h] : handlers)
    if (Handlers().count(id)) h();
}

EventHandlerRegistration::EventHandlerRegistration(std::function<void()> handler) : id_(g_next_id++) {
  Handlers().emplace(id_, std::move(handler));
}

EventHandlerRegistration::~EventHandlerRegistration() { Handlers().erase(id_); }

}  // namespace plat
