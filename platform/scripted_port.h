// The scripted implementation of the user port, for tests: it records every box, dialog and
// progress view, and answers from queues. Whole-program tests give the script in a file named by
// the environment variable VALDRUN_SCRIPT (see LoadScript) and may have every box logged to the
// file named by VALDRUN_SCRIPT_LOG.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_port.h"

namespace plat {

class ScriptedPort : public UserPort {
 public:
  // Queues. An empty answer queue gives each box its unattended default; an empty destination
  // queue answers Cancel.
  std::deque<BoxAnswer> answers;
  std::deque<std::optional<std::string>> destinations;
  // A Cancel request (Ctrl-C) or a forced cancel that arrives just before the n-th event pump
  // (counted from 1).
  std::vector<std::pair<int, CancelSignal>> cancels;
  bool interactive = false;

  // What happened, in order.
  std::vector<MessageBox> boxes;
  std::vector<BoxAnswer> given;  // the answer given to each box
  std::vector<DestinationDialog> dialogs;
  std::vector<ProgressView> views;
  int hides = 0;
  int pumps = 0;
  std::string log_path;  // when set, one line per box is appended to this file

  BoxAnswer Show(const MessageBox& box) override;
  std::optional<std::string> ChooseDestination(const DestinationDialog& dialog) override;
  void ShowProgress(const ProgressView& view) override { views.push_back(view); }
  void HideProgress() override { ++hides; }
  void PumpEvents() override;
  CancelSignal TakeCancelSignal() override;
  bool Interactive() const override { return interactive; }

  // Script file lines (blank lines and "#" comments ignored):
  //   box <OK|CANCEL|ABORT|RETRY|IGNORE|YES|NO>   the answer to the next message box
  //   destination <folder>                         the answer to the next destination dialog
  //   destination-cancel                           Cancel for the next destination dialog
  //   cancel <n>                                   Ctrl-C just before the n-th event pump
  //   terminate <n>                                SIGTERM just before the n-th event pump
  // Raises plat::Failure on a malformed line.
  static std::unique_ptr<ScriptedPort> LoadScript(const std::string& path);

 private:
  bool pending_request_ = false;
  bool forced_ = false;
};

}  // namespace plat
