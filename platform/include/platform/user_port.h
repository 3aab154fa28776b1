// The one port for everything the program shows to or asks of a person: message boxes, the
// destination dialog, the progress view, the event pump and the Cancel request. The terminal port
// is the real one; the scripted port answers from a queue and records everything, for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class BoxIcon { None, Critical, Question, Exclamation, Information };
enum class BoxButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class BoxAnswer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

const char* AnswerName(BoxAnswer a);  // "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO"
std::optional<BoxAnswer> AnswerFromName(const std::string& name);  // any letter case

struct MessageBox {
  std::string text;   // Windows-1252
  std::string title;  // Windows-1252
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::OK;
  // The answer given when nobody can answer (no terminal): the default that the caller names.
  BoxAnswer unattended = BoxAnswer::OK;
};
// A message-box style value (buttons in the low nibble, icon in the next) into buttons and icon.
// Values that name no defined button set (10, ...) give OK.
void DecodeBoxStyle(int32_t style, BoxButtons& buttons, BoxIcon& icon);

struct DestinationDialog {
  std::string title, prompt;          // Windows-1252
  std::vector<std::string> choices;   // mounted removable media, offered first
  std::string initial;                // proposed folder
  std::string entry;                  // the line that asks for a folder or a choice's number
  std::string accept, cancel;         // the two answers; "&" marks the key that gives the answer
};

struct ProgressView {
  std::string title, text1, text2;  // Windows-1252
  int32_t percentage = 0;           // 0..100
  std::string cancel_caption;
};

// What reached the program from outside since it last asked.
enum class CancelSignal {
  None,
  Requested,  // the Cancel button (Ctrl-C): the caller asks for confirmation
  Forced,     // SIGTERM or SIGHUP: cancel without asking
};

// Points of a run that the port is told about as the run passes them: each data record read and
// validated, the start of the output routes, each record line of a declaration copied into an
// output (the diskette file, a block of the submission file), and each barcode page printed. Only a
// test port does anything with them.
enum class RunPoint { RecordRead, OutputRoutes, RecordCopied, BarcodePage };

class UserPort {
 public:
  virtual ~UserPort() = default;
  virtual BoxAnswer Show(const MessageBox& box) = 0;
  // One line for whoever reads the run's log, never asked nor answered: why a definition or
  // parameter file did not load (file, line, problem). Windows-1252.
  virtual void Tell(const std::string& line) = 0;
  // The typed or chosen folder, or nothing for Cancel.
  virtual std::optional<std::string> ChooseDestination(const DestinationDialog& dialog) = 0;
  virtual void ShowProgress(const ProgressView& view) = 0;
  virtual void HideProgress() = 0;
  // Processing pending window events once.
  virtual void PumpEvents() = 0;
  // Takes a pending Cancel request (it is cleared by the read); a forced cancel stays set.
  virtual CancelSignal TakeCancelSignal() = 0;
  // Whether a person can be asked (a terminal on standard input).
  virtual bool Interactive() const = 0;
  virtual void Reached(RunPoint) {}
};

// The port of the context in use (platform/context.h): the terminal port unless one was installed.
UserPort& Port();
void SetPort(UserPort* port);  // nullptr restores the terminal port
class ScopedPort {
 public:
  explicit ScopedPort(UserPort& p) { SetPort(&p); }
  ~ScopedPort() { SetPort(nullptr); }
};

// Shortcut: one message box through the current port.
BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxIcon icon = BoxIcon::None,
                      BoxButtons buttons = BoxButtons::OK, BoxAnswer unattended = BoxAnswer::OK);

}  // namespace plat
