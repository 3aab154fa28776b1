// The failure trap: runs one step of an algorithm and, when it raises, reports the failure in a
// message box through the user port (the failure's description as text, the procedure's title)
// and tells the caller, which marks its result and goes on with its next step. Every trapped step
// of the program goes through TrapWith, the one place that catches; the others name its usual
// reports.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/failure.h"
#include "platform/user_port.h"

namespace plat {

void ReportFailure(const std::string& title, const std::exception& e, BoxIcon icon = BoxIcon::Information);

// Runs a step; when it raises, `on_failure(e)` reports it (a report that raises itself is passed
// over: it must not hide the failure it reports). True when the step ran to its end.
template <typename Step, typename OnFailure>
bool TrapWith(Step&& step, OnFailure&& on_failure) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception& e) {
    try {
      on_failure(e);
    } catch (...) {
    }
    return false;
  }
}

// The failure is reported with the procedure's title. The title is only copied when there is a
// failure to report: steps run for every record.
template <typename Step>
bool Trap(std::string_view title, Step&& step, BoxIcon icon = BoxIcon::Information) {
  return TrapWith(std::forward<Step>(step), [&](const std::exception& e) { ReportFailure(std::string(title), e, icon); });
}

// The failure is swallowed without a message (the "ignore failures silently" rule).
template <typename Step>
bool Quietly(Step&& step) {
  return TrapWith(std::forward<Step>(step), [](const std::exception&) {});
}

// One step of a procedure that keeps a result: a step that raises (reported with the title), or
// that answers False, clears `result`; the procedure goes on with its next step.
template <typename Step>
void TrapInto(std::string_view title, bool& result, Step&& step) {
  const bool ran = Trap(title, [&] {
    if constexpr (std::is_same_v<decltype(std::forward<Step>(step)()), bool>) {
      if (!std::forward<Step>(step)()) result = false;
    } else {
      std::forward<Step>(step)();
    }
  });
  if (!ran) result = false;
}

}  // namespace plat
