// The failure trap: runs one step of an algorithm and, when it raises, reports the failure in a
// message box through the user port (the failure's description as text, the procedure's title)
// and tells the caller, which marks its result and goes on with its next step.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/failure.h"
#include "platform/user_port.h"

namespace plat {

void ReportFailure(const std::string& title, const std::exception& e, BoxIcon icon = BoxIcon::Information);

// True when the step ran to its end; false when it raised (and the failure was reported). The
// title is only copied when there is a failure to report: steps run for every record.
template <typename Step>
bool Trap(std::string_view title, Step&& step, BoxIcon icon = BoxIcon::Information) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception& e) {
    ReportFailure(std::string(title), e, icon);
    return false;
  }
}

// Runs a step and swallows any failure without a message (the "ignore failures silently" rule).
template <typename Step>
bool Quietly(Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace plat
