// A private print server for the whole-program tests: cupsd in the foreground as a child of the
// test, with its configuration, socket, spool, cache, state and log folders in a temporary folder of
// its own. While the object lives CUPS_SERVER names its socket, so that the runs the test starts
// submit their jobs there; the server is stopped (and its process group ended) when the object goes.
//
// Jobs run under an unprivileged user: "lp" when this process can change to it (cupsd then drops to
// it for every job), the current user otherwise (cupsd cannot change user and runs jobs as itself).
// The spooled documents and the history of finished jobs are kept, so that a test can read them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/carpeta_temporal.h"

class ServidorImpresion {
 public:
  // True when cupsd and lpadmin are installed.
  static bool Instalado();

  // Starts the server and waits (bounded) until its socket answers; raises std::runtime_error with
  // the server's log when it exits or does not answer in time.
  ServidorImpresion();
  ~ServidorImpresion();
  ServidorImpresion(const ServidorImpresion&) = delete;
  ServidorImpresion& operator=(const ServidorImpresion&) = delete;

  const std::string& socket() const { return socket_; }

  // Adds an enabled queue that takes documents as they come (no filter) and discards the printed
  // output; its jobs' documents stay in the spool folder. Raises with lpadmin's output on failure.
  void AnadirCola(const std::string& nombre);

  struct Trabajo {
    int id = 0;
    std::string titulo;    // job name (UTF-8)
    std::string formato;   // document format given at submission
    std::string estado;    // "completed", "aborted", ... (IPP job state)
    std::string fichero;   // the spooled document
  };
  // The jobs of the queue, oldest first, once `esperados` of them have completed; after the bound
  // (20 s) whatever the queue holds then.
  std::vector<Trabajo> TrabajosTerminados(const std::string& cola, size_t esperados) const;

  // The server's error log, for the messages of a failed check.
  std::string Registro() const;

 private:
  void Configurar();
  void Arrancar();
  void EsperarSocket();
  void Parar();

  CarpetaTemporal carpeta_;
  std::string socket_;
  pid_t pid_ = -1;
  std::optional<std::string> cups_server_antes_;
};
