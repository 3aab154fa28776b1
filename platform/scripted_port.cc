/*
 * Stands in for a user by answering from queues and recording what it was asked. LoadScript fills
 * the queues from a text file; Show and ChooseDestination take from the front, and fall back to
 * the unattended answer or to none when empty. PumpEvents counts pumps and turns due cancels into
 * flags, which TakeCancelSignal then reports, so a scripted cancel is seen only after its pump.
 */
#include "platform/scripted_port.h"

#include <signal.h>

#include <cstdio>

#include "platform/cancel_signals.h"

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/terminal_port.h"
#include "platform/text.h"

namespace plat {

void ScriptedPort::Tell(const std::string& line) {
  told.push_back(line);
  std::fprintf(stderr, "%s\n", ToUtf8(line).c_str());
}

BoxAnswer ScriptedPort::Show(const MessageBox& box) {
  boxes.push_back(box);
  BoxAnswer a = box.unattended;
  // An OK-only box takes nothing from the queue, so a script lists answers just for boxes with a
  // choice.
  if (box.buttons == BoxButtons::OK) {
    a = BoxAnswer::OK;
  } else if (!answers.empty()) {
    a = answers.front();
    answers.pop_front();
  }
  given.push_back(a);
  std::fprintf(stderr, "%s\n", BoxLine(box).c_str());
  if (!log_path.empty()) {
    std::string line = "BOX|" + box.title + "|" + box.text + "|" + AnswerName(a) + "\n";
    // Stops before the last character to keep the closing newline: each box stays one line in the
    // log.
    for (size_t i = 0; i + 1 < line.size(); ++i)
      if (line[i] == '\r' || line[i] == '\n') line[i] = ' ';
    AppendToFile(log_path, line);
  }
  return a;
}

std::optional<std::string> ScriptedPort::ChooseDestination(const DestinationDialog& dialog) {
  dialogs.push_back(dialog);
  if (destinations.empty()) return std::nullopt;
  auto d = destinations.front();
  destinations.pop_front();
  return d;
}

void ScriptedPort::PumpEvents() {
  ++pumps;
  for (auto& [n, s] : cancels) {
    if (n != pumps) continue;
    if (s == CancelSignal::Requested) pending_request_ = true;
    if (s == CancelSignal::Forced) forced_ = true;
  }
}

void ScriptedPort::Reached(RunPoint point) {
  // Each kind of point has its own count, raised before the compare, so "stop-at copied 3" stops
  // the process at the third copied record.
  const int n = point == RunPoint::RecordRead     ? ++records_read_
                : point == RunPoint::OutputRoutes ? ++routes_begun_
                : point == RunPoint::RecordCopied ? ++records_copied_
                                                  : ++barcode_pages_;
  for (const auto& [punto, vez] : stop_at)
    if (punto == point && vez == n) ::raise(SIGSTOP);
}

CancelSignal ScriptedPort::TakeCancelSignal() {
  // A signal that really reached the run counts as it does on the terminal.
  const CancelSignal signalled = TakeSignalledCancel();
  if (signalled == CancelSignal::Requested) pending_request_ = true;
  if (signalled == CancelSignal::Forced) forced_ = true;
  if (forced_) return CancelSignal::Forced;
  if (pending_request_) {
    // A request is reported once, whereas a forced cancel is never cleared and is checked first.
    pending_request_ = false;
    return CancelSignal::Requested;
  }
  return CancelSignal::None;
}

std::unique_ptr<ScriptedPort> ScriptedPort::LoadScript(const std::string& path) {
  auto port = std::make_unique<ScriptedPort>();
  LineReader r(path);
  std::string line;
  while (r.Next(line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t sp = t.find(' ');
    // Without the npos test, npos + 1 would wrap to 0 and a lone word would become its own
    // argument.
    std::string word = t.substr(0, sp), arg = sp == std::string::npos ? "" : Trim(t.substr(sp + 1));
    // Raise throws, so the values used after each check are present.
    auto bad = [&] { Raise(kErrApplication, path + ":" + std::to_string(r.LineNumber()) + ": bad script line '" + t + "'"); };
    if (word == "box") {
      auto a = AnswerFromName(arg);
      if (!a) bad();
      port->answers.push_back(*a);
    } else if (word == "destination") {
      if (arg.empty()) bad();
      port->destinations.push_back(arg);
    } else if (word == "destination-cancel") {
      port->destinations.push_back(std::nullopt);
    } else if (word == "cancel" || word == "terminate") {
      auto n = ParseLong(arg);
      if (!n || *n < 1) bad();
      port->cancels.push_back({*n, word == "cancel" ? CancelSignal::Requested : CancelSignal::Forced});
    } else if (word == "stop-at") {
      if (arg == "routes") {
        port->stop_at.push_back({RunPoint::OutputRoutes, 1});
      } else {
        const bool copiadas = arg.rfind("copied ", 0) == 0, paginas = arg.rfind("barcode-pages ", 0) == 0;
        // The offsets are the prefix lengths, space included: "copied 3" gives 3. Trimming has
        // removed a trailing space, so "records" alone matches no prefix and is refused.
        auto n = arg.rfind("records ", 0) == 0 ? ParseLong(Trim(arg.substr(8)))
                 : copiadas                    ? ParseLong(Trim(arg.substr(7)))
                 : paginas                     ? ParseLong(Trim(arg.substr(14)))
                                               : std::nullopt;
        if (!n || *n < 1) bad();
        const RunPoint punto = copiadas ? RunPoint::RecordCopied : paginas ? RunPoint::BarcodePage : RunPoint::RecordRead;
        port->stop_at.push_back({punto, static_cast<int>(*n)});
      }
    } else {
      bad();
    }
  }
  return port;
}

}  // namespace plat
