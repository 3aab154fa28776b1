// The run's temporary files, listed so that an ending which cannot run their owners' clean-up (a
// second Ctrl-C) still removes them. A file is listed from just before it is made and dropped when
// it is removed or renamed onto a final name; whoever owns it still deletes it as before.
//
// Files may be listed and dropped from several threads. RemoveListedTempFiles only reads atomic
// pointers and counts and calls unlink(2), so a signal handler may call it at any moment, also while
// a path is being listed or dropped on this or another thread.
//
// A file is listed before it is made (an unlink of a name not made yet is harmless), and its making
// is a TempFileStep: the abrupt end waits for the steps under way on other threads, so that a file
// made there is listed when the list is walked, and no step begins once the end has begun.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Lists a temporary file. False when the path was already listed (it stays listed once).
bool ListTempFile(const std::string& path);
// Drops a path from the list; a path that is not listed is ignored.
void DropTempFile(const std::string& path);
// Unlinks every listed path. Async-signal-safe; the list itself is left as it is.
void RemoveListedTempFiles() noexcept;

// A step that an abrupt end must find either not begun or done: the making of a temporary file from
// its listing to its creation, or a change of a file's name made of more than one call. While one
// lives, CloseAndRemoveListedTempFiles on another thread waits for it. One that would begin after
// the end began never returns (the process is about to exit), so that it makes nothing.
class TempFileStep {
 public:
  TempFileStep();
  ~TempFileStep();
  TempFileStep(const TempFileStep&) = delete;
  TempFileStep& operator=(const TempFileStep&) = delete;

 private:
  size_t slot_ = 0;
};

// The removal of an abrupt end, for a process that then exits: the list is closed for good (no step
// begins after it), the steps under way on other threads are waited for (at most kStepWaitMs; one
// on this thread cannot go on, and its file is already listed), then every listed path is unlinked.
// Async-signal-safe.
void CloseAndRemoveListedTempFiles() noexcept;
inline constexpr int kStepWaitMs = 1000;
// The number of listed paths (tests).
size_t ListedTempFiles();

}  // namespace plat
