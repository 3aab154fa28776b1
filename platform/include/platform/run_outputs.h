// The outputs this run has made under their final names (diskette volumes, printed documents, the
// Internet submission file and its copy) and the print jobs it has sent. A run that is cancelled, or
// whose output route fails, closes saying that no medium and no form was made: it takes back every
// file listed here first, so that the closing entry is true. A print job already sent cannot be
// taken back; it is named to the user instead.
//
// A file is listed with its identity when it takes its name; it is removed only while that name
// still names that very file, so a file that someone has since put there is never touched.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plat {

// The record of one run's outputs; the run's context holds it (platform/context.h).
class RunOutputs {
 public:
  void ListFile(const std::string& path);
  void ListPrintJob(const std::string& description) { jobs_.push_back(description); }
  std::vector<std::string> TakeBack();
  const std::vector<std::string>& PrintJobs() const { return jobs_; }
  void Forget();

 private:
  struct File {
    std::string path;
    dev_t device;
    ino_t inode;
  };
  std::vector<File> files_;
  std::vector<std::string> jobs_;
};

// The calls below work on the record of the context in use.
// Lists a file that has just taken its final name (nothing is listed when the path names nothing).
void ListRunOutput(const std::string& path);
// Lists a print job that has been handed to the print service ("<printer> job <number>").
void ListRunPrintJob(const std::string& description);
// Removes every listed file that is still the listed file, and forgets the list; the paths removed.
std::vector<std::string> TakeBackRunOutputs();
// The print jobs listed so far.
const std::vector<std::string>& RunPrintJobs();
// Forgets every listed file and job (a new run, tests).
void ForgetRunOutputs();

}  // namespace plat
