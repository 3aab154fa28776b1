#include "platform/run_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

struct Salida {
  std::string ruta;
  dev_t dispositivo;
  ino_t nodo;
};

struct Listas {
  std::vector<Salida> ficheros;
  std::vector<std::string> trabajos;
};
Listas& LasListas() {
  static Listas listas;
  return listas;
}

}  // namespace

void ListRunOutput(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  LasListas().ficheros.push_back({path, st.st_dev, st.st_ino});
}

void ListRunPrintJob(const std::string& description) { LasListas().trabajos.push_back(description); }

std::vector<std::string> TakeBackRunOutputs() {
  std::vector<std::string> quitados;
  for (const Salida& s : LasListas().ficheros) {
    struct stat st;
    if (::lstat(s.ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == s.dispositivo &&
        st.st_ino == s.nodo && ::unlink(s.ruta.c_str()) == 0)
      quitados.push_back(s.ruta);
  }
  LasListas().ficheros.clear();
  return quitados;
}

const std::vector<std::string>& RunPrintJobs() { return LasListas().trabajos; }

void ForgetRunOutputs() {
  LasListas().ficheros.clear();
  LasListas().trabajos.clear();
}

}  // namespace plat
