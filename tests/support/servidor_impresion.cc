#include "tests/support/servidor_impresion.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

using Reloj = std::chrono::steady_clock;
constexpr auto kEsperaArranque = std::chrono::seconds(15);
constexpr auto kEsperaOrden = std::chrono::seconds(30);
constexpr auto kEsperaTrabajos = std::chrono::seconds(20);
constexpr auto kEsperaParada = std::chrono::seconds(5);
constexpr auto kPaso = std::chrono::milliseconds(20);

// The daemon and the administration tool live in sbin, which a developer's PATH often lacks.
std::string Buscar(const std::string& programa) {
  std::string camino = std::getenv("PATH") ? std::getenv("PATH") : "";
  camino += ":/usr/sbin:/usr/local/sbin:/sbin";
  size_t desde = 0;
  while (desde <= camino.size()) {
    size_t hasta = camino.find(':', desde);
    if (hasta == std::string::npos) hasta = camino.size();
    std::string carpeta = camino.substr(desde, hasta - desde);
    desde = hasta + 1;
    if (carpeta.empty()) continue;
    std::string ruta = carpeta + "/" + programa;
    if (::access(ruta.c_str(), X_OK) == 0) return ruta;
  }
  return "";
}

// The user and group the jobs run under. cupsd drops to its configured user for every job when it
// can; "lp" (or "nobody") is taken when this process can change to it (a child tries), else the
// current user, whom a daemon that cannot change user runs its jobs as.
struct Identidad {
  std::string usuario, grupo;
};

bool PuedeCambiarA(const passwd& pw) {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(pw.pw_gid) == 0 && ::setuid(pw.pw_uid) == 0;
    ::_exit(ok ? 0 : 1);
  }
  int estado = 0;
  if (::waitpid(pid, &estado, 0) != pid) return false;
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

Identidad IdentidadDeLosTrabajos() {
  for (const char* nombre : {"lp", "nobody"}) {
    const passwd* pw = ::getpwnam(nombre);
    if (!pw || pw->pw_uid == 0) continue;
    passwd copia = *pw;
    if (PuedeCambiarA(copia)) return {nombre, std::to_string(copia.pw_gid)};
  }
  return {std::to_string(::geteuid()), std::to_string(::getegid())};
}

// The group whose members administer the server: the current one (only names are accepted).
std::string GrupoAdministrador() {
  const group* g = ::getgrgid(::getegid());
  return g ? g->gr_name : "root";
}

// In a forked child: standard input from /dev/null, standard output and error into `salida`; a
// child that cannot have them ends at once with 126.
void RedirigirEnElHijo(const std::string& salida) {
  int fd = ::open(salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int nulo = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || nulo < 0) ::_exit(126);
  ::dup2(nulo, 0);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
}

// Runs a program with its standard output and error into `salida`; its exit status, or -1 when it
// did not end within the bound (it is then killed).
int EjecutarAcotado(const std::vector<std::string>& argumentos, const std::string& salida) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    RedirigirEnElHijo(salida);
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const auto limite = Reloj::now() + kEsperaOrden;
  int estado = 0;
  while (::waitpid(pid, &estado, WNOHANG) == 0) {
    if (Reloj::now() > limite) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &estado, 0);
      return -1;
    }
    std::this_thread::sleep_for(kPaso);
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

std::string LeerSiExiste(const std::string& ruta) {
  try {
    return plat::IsRegularFile(ruta) ? plat::ReadWholeFile(ruta) : "";
  } catch (...) {
    return "";
  }
}

}  // namespace

bool ServidorImpresion::Instalado() { return !Buscar("cupsd").empty() && !Buscar("lpadmin").empty(); }

ServidorImpresion::ServidorImpresion() {
  const char* antes = std::getenv("CUPS_SERVER");
  if (antes) cups_server_antes_ = antes;
  try {
    Configurar();
    Arrancar();
    EsperarSocket();
  } catch (...) {
    Parar();
    throw;
  }
}

ServidorImpresion::~ServidorImpresion() { Parar(); }

void ServidorImpresion::Configurar() {
  const std::string& base = carpeta_.ruta();
  // The job processes run under another user: they must reach the folder.
  ::chmod(base.c_str(), 0755);
  for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) fs::create_directories(carpeta_.Ruta(sub));
  socket_ = carpeta_.Ruta("cups.sock");
  if (socket_.size() >= sizeof(sockaddr_un{}.sun_path))
    throw std::runtime_error("the print server's socket path is too long: " + socket_);

  const Identidad id = IdentidadDeLosTrabajos();
  plat::WriteWholeFile(carpeta_.Ruta("cups-files.conf"),
                       "ServerRoot " + base + "\n"
                       "RequestRoot " + carpeta_.Ruta("spool") + "\n"
                       "CacheDir " + carpeta_.Ruta("cache") + "\n"
                       "StateDir " + carpeta_.Ruta("state") + "\n"
                       "TempDir " + carpeta_.Ruta("tmp") + "\n"
                       "ErrorLog " + carpeta_.Ruta("log/error_log") + "\n"
                       "AccessLog " + carpeta_.Ruta("log/access_log") + "\n"
                       "PageLog " + carpeta_.Ruta("log/page_log") + "\n"
                       "Printcap " + carpeta_.Ruta("state/printcap") + "\n"
                       "User " + id.usuario + "\n"
                       "Group " + id.grupo + "\n"
                       "SystemGroup " + GrupoAdministrador() + "\n"
                       "FileDevice Yes\n");
  // Everything local and open: the tests' runs submit, list and administer without authentication.
  // A job that fails is aborted at once (the queue is not stopped), so a fault shows without a wait.
  plat::WriteWholeFile(carpeta_.Ruta("cupsd.conf"),
                       "Listen " + socket_ + "\n"
                       "LogLevel info\n"
                       "Browsing No\n"
                       "WebInterface No\n"
                       "DefaultAuthType None\n"
                       "PreserveJobFiles Yes\n"
                       "PreserveJobHistory Yes\n"
                       "ErrorPolicy abort-job\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n"
                       "  JobPrivateAccess all\n  JobPrivateValues none\n"
                       "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                       "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                       "</Policy>\n");
}

void ServidorImpresion::Arrancar() {
  const std::string cupsd = Buscar("cupsd");
  const std::string conf = carpeta_.Ruta("cupsd.conf"), files = carpeta_.Ruta("cups-files.conf");
  const std::string salida = carpeta_.Ruta("log/cupsd.out");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A group of its own, so that the job processes end with it; and it ends with the test.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    RedirigirEnElHijo(salida);
    ::execl(cupsd.c_str(), cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(pid_, pid_);
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
}

void ServidorImpresion::EsperarSocket() {
  const auto limite = Reloj::now() + kEsperaArranque;
  sockaddr_un direccion{};
  direccion.sun_family = AF_UNIX;
  std::strncpy(direccion.sun_path, socket_.c_str(), sizeof(direccion.sun_path) - 1);
  while (true) {
    int estado = 0;
    if (::waitpid(pid_, &estado, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("cupsd exited at start-up:\n" + Registro());
    }
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::runtime_error("no socket");
    bool conectado = ::connect(s, reinterpret_cast<sockaddr*>(&direccion), sizeof(direccion)) == 0;
    ::close(s);
    if (conectado) return;
    if (Reloj::now() > limite) throw std::runtime_error("cupsd does not answer on " + socket_ + ":\n" + Registro());
    std::this_thread::sleep_for(kPaso);
  }
}

void ServidorImpresion::Parar() {
  if (pid_ > 0) {
    // Asked to stop, then killed past the bound. The group is ended before the daemon is reaped,
    // while its id cannot have been reused.
    ::kill(-pid_, SIGTERM);
    const auto limite = Reloj::now() + kEsperaParada;
    siginfo_t info{};
    while (true) {
      info.si_pid = 0;
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid_) break;
      if (Reloj::now() > limite) break;
      std::this_thread::sleep_for(kPaso);
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (cups_server_antes_) ::setenv("CUPS_SERVER", cups_server_antes_->c_str(), 1);
  else ::unsetenv("CUPS_SERVER");
}

void ServidorImpresion::AnadirCola(const std::string& nombre) {
  const std::string salida = carpeta_.Ruta("log/lpadmin.out");
  int estado = EjecutarAcotado({Buscar("lpadmin"), "-p", nombre, "-E", "-v", "file:///dev/null"}, salida);
  if (estado != 0)
    throw std::runtime_error("lpadmin -p " + nombre + " failed (" + std::to_string(estado) + "): " + LeerSiExiste(salida) +
                             "\n" + Registro());
}

std::vector<ServidorImpresion::Trabajo> ServidorImpresion::TrabajosTerminados(const std::string& cola, size_t esperados) const {
  const auto limite = Reloj::now() + kEsperaTrabajos;
  std::vector<Trabajo> trabajos;
  while (true) {
    trabajos.clear();
    http_t* http = httpConnect2(socket_.c_str(), 631, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (http) {
      cups_job_t* lista = nullptr;
      int n = cupsGetJobs2(http, &lista, cola.c_str(), 0, CUPS_WHICHJOBS_ALL);
      for (int i = 0; i < n; ++i) {
        Trabajo t;
        t.id = lista[i].id;
        t.titulo = lista[i].title ? lista[i].title : "";
        t.formato = lista[i].format ? lista[i].format : "";
        t.estado = ippEnumString("job-state", lista[i].state);
        char fichero[32];
        std::snprintf(fichero, sizeof fichero, "d%05d-001", t.id);
        t.fichero = carpeta_.Ruta(std::string("spool/") + fichero);
        trabajos.push_back(std::move(t));
      }
      cupsFreeJobs(n, lista);
      httpClose(http);
    }
    std::sort(trabajos.begin(), trabajos.end(), [](const Trabajo& a, const Trabajo& b) { return a.id < b.id; });
    size_t terminados = static_cast<size_t>(
        std::count_if(trabajos.begin(), trabajos.end(), [](const Trabajo& t) { return t.estado == "completed"; }));
    if (terminados >= esperados || Reloj::now() > limite) return trabajos;
    std::this_thread::sleep_for(kPaso * 5);
  }
}

std::string ServidorImpresion::Registro() const {
  return LeerSiExiste(carpeta_.Ruta("log/error_log")) + LeerSiExiste(carpeta_.Ruta("log/cupsd.out"));
}
