#include "platform/terminal_port.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/cancel_signals.h"
#include "platform/text.h"

namespace plat {
namespace {

std::vector<BoxAnswer> AnswersOf(BoxButtons b) {
  switch (b) {
    case BoxButtons::OK: return {BoxAnswer::OK};
    case BoxButtons::OKCancel: return {BoxAnswer::OK, BoxAnswer::Cancel};
    case BoxButtons::AbortRetryIgnore: return {BoxAnswer::Abort, BoxAnswer::Retry, BoxAnswer::Ignore};
    case BoxButtons::YesNoCancel: return {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel};
    case BoxButtons::YesNo: return {BoxAnswer::Yes, BoxAnswer::No};
    case BoxButtons::RetryCancel: return {BoxAnswer::Retry, BoxAnswer::Cancel};
  }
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

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

std::string BoxLine(const MessageBox& box) {
  return ToUtf8(std::string(IconTag(box.icon)) + OneLine(box.title) + ": " + OneLine(box.text));
}

TerminalPort::TerminalPort() : stdin_tty_(::isatty(0) == 1), stderr_tty_(::isatty(2) == 1) {}

void TerminalPort::ClearProgressLine() {
  if (progress_drawn_) {
    std::fputs("\r\033[K", stderr);
    progress_drawn_ = false;
  }
}

BoxAnswer TerminalPort::Show(const MessageBox& box) {
  ClearProgressLine();
  std::fprintf(stderr, "%s\n", BoxLine(box).c_str());
  auto answers = AnswersOf(box.buttons);
  if (answers.size() == 1 || !stdin_tty_) return answers.size() == 1 ? answers[0] : box.unattended;
  while (true) {
    std::string choices;
    for (auto a : answers) choices += std::string(choices.empty() ? "" : "/") + AnswerName(a);
    std::fprintf(stderr, "  [%s] (default %s): ", choices.c_str(), AnswerName(box.unattended));
    std::fflush(stderr);
    std::string reply;
    if (!std::getline(std::cin, reply)) return box.unattended;
    reply = Trim(reply);
    if (reply.empty()) return box.unattended;
    std::string u = UCase(reply);
    for (auto a : answers) {
      std::string n = AnswerName(a);
      if (u == n || (u.size() == 1 && n[0] == u[0]) || ((u == "S" || u == "SI" || u == "BAI") && a == BoxAnswer::Yes))
        return a;
    }
  }
}

std::optional<std::string> TerminalPort::ChooseDestination(const DestinationDialog& d) {
  ClearProgressLine();
  std::fprintf(stderr, "%s\n", ToUtf8(OneLine(d.title) + ": " + OneLine(d.prompt)).c_str());
  if (!stdin_tty_) return std::nullopt;
  for (size_t i = 0; i < d.choices.size(); ++i)
    std::fprintf(stderr, "  %zu) %s\n", i + 1, ToUtf8(d.choices[i]).c_str());
  std::fprintf(stderr, "  folder or number%s%s%s, empty to cancel: ", d.initial.empty() ? "" : " [",
               ToUtf8(d.initial).c_str(), d.initial.empty() ? "" : "]");
  std::fflush(stderr);
  std::string reply;
  if (!std::getline(std::cin, reply)) return std::nullopt;
  reply = FromUtf8(Trim(reply));
  if (reply.empty()) return d.initial.empty() ? std::nullopt : std::optional<std::string>(d.initial);
  if (auto n = ParseInteger(reply); n && *n >= 1 && static_cast<size_t>(*n) <= d.choices.size())
    return d.choices[static_cast<size_t>(*n - 1)];
  return reply;
}

void TerminalPort::ShowProgress(const ProgressView& v) {
  if (!stderr_tty_) return;
  int pct = v.percentage < 0 ? 0 : v.percentage > 100 ? 100 : v.percentage;
  int filled = pct / 5;
  std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(20 - filled), ' ') + "]";
  std::string text = OneLine(v.title) + "  " + OneLine(v.text1);
  if (!v.text2.empty()) text += " - " + OneLine(v.text2);
  std::fprintf(stderr, "\r\033[K%s %3d%% %s", bar.c_str(), pct, ToUtf8(text).c_str());
  std::fflush(stderr);
  progress_drawn_ = true;
}

void TerminalPort::HideProgress() { ClearProgressLine(); }

CancelSignal TerminalPort::TakeCancelSignal() { return TakeSignalledCancel(); }

}  // namespace plat
