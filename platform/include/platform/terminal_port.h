// The terminal implementation of the user port: message boxes are one line on standard error
// (UTF-8) answered with their default, unless standard input is a terminal and the box asks a
// question; the progress view draws on standard error only when it is a terminal.
#pragma once

#include <cstdio>
#include <istream>

#include "platform/user_port.h"

namespace plat {

class TerminalPort : public UserPort {
 public:
  // Standard input and standard error.
  TerminalPort();
  // The given input and output; `interactive` tells whether a person answers on the input, and
  // `output_terminal` whether the output draws the progress line.
  TerminalPort(std::istream& input, std::FILE* output, bool interactive, bool output_terminal);
  BoxAnswer Show(const MessageBox& box) override;
  void Tell(const std::string& line) override;  // a line on standard error, UTF-8
  std::optional<std::string> ChooseDestination(const DestinationDialog& dialog) override;
  void ShowProgress(const ProgressView& view) override;
  void HideProgress() override;
  void PumpEvents() override {}
  CancelSignal TakeCancelSignal() override;
  bool Interactive() const override { return stdin_tty_; }

 private:
  void ClearProgressLine();
  std::istream& in_;
  std::FILE* err_;
  bool stdin_tty_, stderr_tty_;
  bool progress_drawn_ = false;
};

// One line of a message box as written on standard error (Windows-1252 in, UTF-8 out).
std::string BoxLine(const MessageBox& box);

}  // namespace plat
