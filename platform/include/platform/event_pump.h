// The event pump: "let pending window events run once". The user port pumps its own events, then
// every registered handler runs (the progress window handles its Cancel request there).
#pragma once

#include <functional>

namespace plat {

class Context;

void DoEvents();

// Registers a handler with the context in use for as long as the registration lives.
class EventHandlerRegistration {
 public:
  explicit EventHandlerRegistration(std::function<void()> handler);
  ~EventHandlerRegistration();
  EventHandlerRegistration(const EventHandlerRegistration&) = delete;
  EventHandlerRegistration& operator=(const EventHandlerRegistration&) = delete;

 private:
  Context& context_;
  int id_;
};

}  // namespace plat
