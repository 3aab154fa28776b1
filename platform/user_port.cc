/*
 * Names message-box answers and reads them back, splits a numeric box style into buttons and icon,
 * and shows messages through the port of the current context, so a port set here serves the
 * messages that context shows later.
 */
#include "platform/user_port.h"

#include "platform/context.h"
#include "platform/text.h"

namespace plat {

const char* AnswerName(BoxAnswer a) {
  switch (a) {
    case BoxAnswer::OK: return "OK";
    case BoxAnswer::Cancel: return "CANCEL";
    case BoxAnswer::Abort: return "ABORT";
    case BoxAnswer::Retry: return "RETRY";
    case BoxAnswer::Ignore: return "IGNORE";
    case BoxAnswer::Yes: return "YES";
    case BoxAnswer::No: return "NO";
  }
  return "OK";
}

// Outer blanks and letter case do not count: " yes " gives Yes.
std::optional<BoxAnswer> AnswerFromName(const std::string& name) {
  std::string n = UCase(Trim(name));
  // The range must match the enumerators: AnswerName calls an unlisted number "OK".
  for (int i = 1; i <= 7; ++i)
    if (n == AnswerName(static_cast<BoxAnswer>(i))) return static_cast<BoxAnswer>(i);
  return std::nullopt;
}

// 0x24 gives button set 4 and Question; a button number above 5 becomes OK.
void DecodeBoxStyle(int32_t style, BoxButtons& buttons, BoxIcon& icon) {
  int b = style & 0x0F;
  buttons = b <= 5 ? static_cast<BoxButtons>(b) : BoxButtons::OK;
  switch (style & 0xF0) {
    case 0x10: icon = BoxIcon::Critical; break;
    case 0x20: icon = BoxIcon::Question; break;
    case 0x30: icon = BoxIcon::Exclamation; break;
    case 0x40: icon = BoxIcon::Information; break;
    default: icon = BoxIcon::None; break;
  }
}

UserPort& Port() { return CurrentContext().port(); }

void SetPort(UserPort* port) { CurrentContext().set_port(port); }

BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons,
                      BoxAnswer unattended) {
  return Port().Show(MessageBox{text, title, icon, buttons, unattended});
}

}  // namespace plat
