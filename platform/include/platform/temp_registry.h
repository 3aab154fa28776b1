// The run's temporary files, listed so that an ending which cannot run their owners' clean-up (a
// second Ctrl-C) still removes them. A file is listed when it is made and dropped from the list when
// it is removed or renamed onto a final name; whoever owns it still deletes it as before.
//
// Files may be listed and dropped from several threads. RemoveListedTempFiles only reads atomic
// pointers and counts and calls unlink(2), so a signal handler may call it at any moment, also while
// a path is being listed or dropped on this or another thread.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Lists a temporary file (a path listed twice stays listed once).
void ListTempFile(const std::string& path);
// Drops a path from the list; a path that is not listed is ignored.
void DropTempFile(const std::string& path);
// Unlinks every listed path. Async-signal-safe; the list itself is left as it is.
void RemoveListedTempFiles() noexcept;
// The number of listed paths (tests).
size_t ListedTempFiles();

}  // namespace plat
