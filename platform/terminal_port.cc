/*
 * Shows messages, questions, a destination prompt and a progress bar on a text terminal, and reads
 * the replies line by line. Output passes through ToUtf8 where it may hold Windows-1252 text, and
 * a typed destination comes back through FromUtf8. The progress bar stays on an unfinished line,
 * so whatever prints next first calls ClearProgressLine, which relies on the flag that
 * ShowProgress sets. When input is not a terminal nobody is asked: a box gives its sole or
 * unattended answer, and a destination gives none.
 */
#include "platform/terminal_port.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/cancel_signals.h"
#include "platform/text.h"

namespace plat {
namespace {

// The order counts: Show lists the choices in it, and a one-letter reply takes the first answer
// whose name begins with that letter.
std::vector<BoxAnswer> AnswersOf(BoxButtons b) {
  switch (b) {
    case BoxButtons::OK: return {BoxAnswer::OK};
    case BoxButtons::OKCancel: return {BoxAnswer::OK, BoxAnswer::Cancel};
    case BoxButtons::AbortRetryIgnore: return {BoxAnswer::Abort, BoxAnswer::Retry, BoxAnswer::Ignore};
    case BoxButtons::YesNoCancel: return {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel};
    case BoxButtons::YesNo: return {BoxAnswer::Yes, BoxAnswer::No};
    case BoxButtons::RetryCancel: return {BoxAnswer::Retry, BoxAnswer::Cancel};
  }
  // Reached by a value outside the enumerators; a lone OK makes Show return without asking.
  return {BoxAnswer::OK};
}

const char* IconTag(BoxIcon i) {
  switch (i) {
    case BoxIcon::Critical: return "[error] ";
    case BoxIcon::Exclamation: return "[warning] ";
    case BoxIcon::Question: return "[question] ";
    case BoxIcon::Information: return "[info] ";
    default: return "";
  }
}

// CR LF becomes two blanks, as each byte is replaced on its own and the length stays the same.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// A caption as shown: without the "&" that marks its access key ("&&" is one "&").
std::string Caption(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Stepping past the "&" copies the next character unexamined, so "A && B" gives "A & B"; a
    // lone "&" at the end is dropped.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    else if (text[i] == '&') continue;
    out += text[i];
  }
  return out;
}

// The key that gives a caption's answer, in capitals: the character after its "&", else its first.
char AccessKey(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return UCase(text.substr(i + 1, 1))[0];
    // Passes the pair whole, else its second "&" would mark a key: "A&&B&C" gives C, not B.
    ++i;
  }
  const std::string shown = Caption(text);
  return shown.empty() ? '\0' : UCase(shown.substr(0, 1))[0];
}

}  // namespace

std::string BoxLine(const MessageBox& box) {
  return ToUtf8(std::string(IconTag(box.icon)) + OneLine(box.title) + ": " + OneLine(box.text));
}

TerminalPort::TerminalPort() : TerminalPort(std::cin, stderr, ::isatty(0) == 1, ::isatty(2) == 1) {}

// The streams are borrowed, so they must outlive the port.
TerminalPort::TerminalPort(std::istream& input, std::FILE* output, bool interactive, bool output_terminal)
    : in_(input), err_(output), stdin_tty_(interactive), stderr_tty_(output_terminal) {}

// CR returns to the first column and ESC [K erases to the line's end. Nothing is sent unless a bar
// was drawn, which keeps the sequence out of redirected output.
void TerminalPort::ClearProgressLine() {
  if (progress_drawn_) {
    std::fputs("\r\033[K", err_);
    progress_drawn_ = false;
  }
}

void TerminalPort::Tell(const std::string& line) {
  ClearProgressLine();
  std::fprintf(err_, "%s\n", ToUtf8(line).c_str());
}

BoxAnswer TerminalPort::Show(const MessageBox& box) {
  ClearProgressLine();
  std::fprintf(err_, "%s\n", BoxLine(box).c_str());
  auto answers = AnswersOf(box.buttons);
  // A sole answer wins even over the box's unattended one, and comes back without waiting for a
  // key.
  if (answers.size() == 1 || !stdin_tty_) return answers.size() == 1 ? answers[0] : box.unattended;
  while (true) {
    std::string choices;
    for (auto a : answers) choices += std::string(choices.empty() ? "" : "/") + AnswerName(a);
    std::fprintf(err_, "  [%s] (default %s): ", choices.c_str(), AnswerName(box.unattended));
    // The prompt has no line end, so a buffered stream could hold it back while the read waits.
    std::fflush(err_);
    std::string reply;
    // End of input must leave the loop, since every later read would fail too.
    if (!std::getline(in_, reply)) return box.unattended;
    reply = Trim(reply);
    if (reply.empty()) return box.unattended;
    std::string u = UCase(reply);
    for (auto a : answers) {
      std::string n = AnswerName(a);
      // Full names and first letters match in either case; S, SI and BAI also mean Yes. Any other
      // reply asks again.
      if (u == n || (u.size() == 1 && n[0] == u[0]) || ((u == "S" || u == "SI" || u == "BAI") && a == BoxAnswer::Yes))
        return a;
    }
  }
}

std::optional<std::string> TerminalPort::ChooseDestination(const DestinationDialog& d) {
  ClearProgressLine();
  std::fprintf(err_, "%s\n", ToUtf8(OneLine(d.title) + ": " + OneLine(d.prompt)).c_str());
  if (!stdin_tty_) return std::nullopt;
  for (size_t i = 0; i < d.choices.size(); ++i)
    std::fprintf(err_, "  %zu) %s\n", i + 1, ToUtf8(d.choices[i]).c_str());
  std::fprintf(err_, "  %s%s%s%s: ", ToUtf8(OneLine(d.entry)).c_str(), d.initial.empty() ? "" : " [",
               ToUtf8(d.initial).c_str(), d.initial.empty() ? "" : "]");
  std::fflush(err_);
  std::string reply;
  if (!std::getline(in_, reply)) return std::nullopt;
  reply = FromUtf8(Trim(reply));
  std::string destination = reply.empty() ? d.initial : reply;
  // With three choices, "2" takes the second, while "7" stays as a destination typed by hand. An
  // empty reply cannot pick one, since numbers start at 1.
  if (auto n = ParseInteger(reply); n && *n >= 1 && static_cast<size_t>(*n) <= d.choices.size())
    destination = d.choices[static_cast<size_t>(*n - 1)];
  // Nothing typed and nothing proposed: there is nothing to accept.
  if (destination.empty()) return std::nullopt;
  // Without both captions there is no second question: the destination stands as entered.
  if (d.accept.empty() || d.cancel.empty()) return destination;
  // The dialog's two answers; the first one is the default.
  const std::string accept = Caption(d.accept), cancel = Caption(d.cancel);
  while (true) {
    std::fprintf(err_, "  [%s/%s] (%s): ", ToUtf8(accept).c_str(), ToUtf8(cancel).c_str(), ToUtf8(accept).c_str());
    std::fflush(err_);
    if (!std::getline(in_, reply)) return std::nullopt;
    const std::string u = UCase(FromUtf8(Trim(reply)));
    // An empty line accepts, whereas end of input above cancels. Accept is tested first, so it
    // wins an access key both captions share.
    if (u.empty() || u == UCase(accept) || u == std::string(1, AccessKey(d.accept))) return destination;
    if (u == UCase(cancel) || u == std::string(1, AccessKey(d.cancel))) return std::nullopt;
  }
}

void TerminalPort::ShowProgress(const ProgressView& v) {
  if (!stderr_tty_) return;
  // The clamp also keeps both string lengths below from going negative.
  int pct = v.percentage < 0 ? 0 : v.percentage > 100 ? 100 : v.percentage;
  // Twenty cells of 5% each, rounded down: 47 fills 9 and 99 fills 19, so the bar is full only at
  // 100.
  int filled = pct / 5;
  std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(20 - filled), ' ') + "]";
  std::string text = OneLine(v.title) + "  " + OneLine(v.text1);
  if (!v.text2.empty()) text += " - " + OneLine(v.text2);
  std::fprintf(err_, "\r\033[K%s %3d%% %s", bar.c_str(), pct, ToUtf8(text).c_str());
  std::fflush(err_);
  progress_drawn_ = true;
}

void TerminalPort::HideProgress() { ClearProgressLine(); }

CancelSignal TerminalPort::TakeCancelSignal() { return TakeSignalledCancel(); }

}  // namespace plat
