#include "platform/trap.h"

namespace plat {

void ReportFailure(const std::string& title, const std::exception& e, BoxIcon icon) {
  try {
    Port().Show(MessageBox{e.what(), title, icon, BoxButtons::OK, BoxAnswer::OK});
  } catch (...) {
    // A failing report must not hide the failure it reports: the caller marks its result anyway.
  }
}

}  // namespace plat
