// The scripted implementation of the user port, for tests: it records every box, dialog and
// progress view, and answers from queues. Whole-program tests give the script in a file named by
// the environment variable VALDRUN_SCRIPT (see LoadScript) and may have every box logged to the
// file named by VALDRUN_SCRIPT_LOG. A script may also have the run stop itself (SIGSTOP) at a chosen
// point, so that the test that started it can send it a signal there and let it go on: the signal
// then reaches the run at that point and nowhere else.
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
  // The run stops itself when it passes one of these points for the n-th time (counted from 1).
  std::vector<std::pair<RunPoint, int>> stop_at;

  // What happened, in order.
  std::vector<MessageBox> boxes;
  std::vector<BoxAnswer> given;  // the answer given to each box
  std::vector<std::string> told;  // the log lines, in order
  std::vector<DestinationDialog> dialogs;
  std::vector<ProgressView> views;
  int hides = 0;
  int pumps = 0;
  std::string log_path;  // when set, one line per box is appended to this file

  BoxAnswer Show(const MessageBox& box) override;
  void Tell(const std::string& line) override;  // kept in `told` and written to standard error
  std::optional<std::string> ChooseDestination(const DestinationDialog& dialog) override;
  void ShowProgress(const ProgressView& view) override { views.push_back(view); }
  void HideProgress() override { ++hides; }
  void PumpEvents() override;
  CancelSignal TakeCancelSignal() override;
  bool Interactive() const override { return interactive; }
  void Reached(RunPoint point) override;

  // Script file lines (blank lines and "#" comments ignored):
  //   box <OK|CANCEL|ABORT|RETRY|IGNORE|YES|NO>   the answer to the next message box
  //   destination <folder>                         the answer to the next destination dialog
  //   destination-cancel                           Cancel for the next destination dialog
  //   cancel <n>                                   Ctrl-C just before the n-th event pump
  //   terminate <n>                                SIGTERM just before the n-th event pump
  //   stop-at records <n>                          stop after the n-th data record is read
  //   stop-at routes                               stop when the output routes begin
  //   stop-at copied <n>                           stop after the n-th record line is copied
  //                                                into an output
  //   stop-at barcode-pages <n>                    stop after the n-th barcode page is printed
  // (several stop-at lines stop the run at each of their points)
  // Raises plat::Failure on a malformed line.
  static std::unique_ptr<ScriptedPort> LoadScript(const std::string& path);

 private:
  bool pending_request_ = false;
  bool forced_ = false;
  int records_read_ = 0;
  int routes_begun_ = 0;
  int records_copied_ = 0;
  int barcode_pages_ = 0;
};

}  // namespace plat
