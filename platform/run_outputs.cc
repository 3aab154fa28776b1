/*
 * Remembers what a run has produced so that its files can be taken back. Listing a file notes its
 * device and inode, and taking back deletes a path only if both still match. The free functions
 * act on the lists of the current context.
 */
#include "platform/run_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/context.h"

namespace plat {

void RunOutputs::ListFile(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link is never listed.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  files_.push_back({path, st.st_dev, st.st_ino});
}

std::vector<std::string> RunOutputs::TakeBack() {
  std::vector<std::string> quitados;
  for (const File& f : files_) {
    struct stat st;
    if (::lstat(f.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == f.device && st.st_ino == f.inode &&
        ::unlink(f.path.c_str()) == 0)
      quitados.push_back(f.path);
  }
  // The print jobs stay listed; Forget clears both.
  files_.clear();
  return quitados;
}

void RunOutputs::Forget() {
  files_.clear();
  jobs_.clear();
}

void ListRunOutput(const std::string& path) { CurrentContext().run_outputs().ListFile(path); }

void ListRunPrintJob(const std::string& description) { CurrentContext().run_outputs().ListPrintJob(description); }

std::vector<std::string> TakeBackRunOutputs() { return CurrentContext().run_outputs().TakeBack(); }

const std::vector<std::string>& RunPrintJobs() { return CurrentContext().run_outputs().PrintJobs(); }

void ForgetRunOutputs() { CurrentContext().run_outputs().Forget(); }

}  // namespace plat
