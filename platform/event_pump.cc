/*
 * Has the current context's port pump events, then runs the handlers registered in that context; a
 * registration lasts as long as its object.
 */
#include "platform/event_pump.h"

#include "platform/context.h"
#include "platform/user_port.h"

namespace plat {

void DoEvents() {
  Context& context = CurrentContext();
  context.port().PumpEvents();
  context.RunEventHandlers();
}

EventHandlerRegistration::EventHandlerRegistration(std::function<void()> handler)
    : context_(CurrentContext()), id_(context_.AddEventHandler(std::move(handler))) {}

EventHandlerRegistration::~EventHandlerRegistration() { context_.RemoveEventHandler(id_); }

}  // namespace plat
