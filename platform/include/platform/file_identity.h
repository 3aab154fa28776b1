// Telling whether two names reach one file: by the resolved path (links and "..", also for a file
// that does not exist yet) and by identity (device and inode, through links and hard links).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plat {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path reaches, links followed; nothing when it does not exist.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether `path` names the very regular file that is open as `fd`, the name's own entry looked at
// (a link is not followed). A name that was removed, or that now names another file, a link or no
// regular file, does not: whoever holds a file removes its name only while this is so.
bool NameHoldsOpenFile(const std::string& path, int fd, FileSystem& fs = CurrentFileSystem());

// An absolute path with every link and "." or ".." resolved. For a name that does not exist the
// folder is resolved and the last part kept; where even the folder does not exist the path is only
// made absolute and lexically normal.
std::string ResolvedPath(const std::string& path);

// Both names reach the same file: the same resolved path, or the same identity.
bool NamesSameFile(const std::string& a, const std::string& b);

// The path lies in the folder (at any depth), once both are resolved.
bool IsInsideFolder(const std::string& path, const std::string& folder);

// Whether something stands under the name that is not a regular file (a link is not followed: a
// link, a folder, a FIFO or a device all count). A missing name is not.
bool IsNonRegularEntry(const std::string& path);

// The program's own code: the running program file and every shared library loaded into it.
std::vector<std::string> LoadedProgramFiles();

}  // namespace plat
