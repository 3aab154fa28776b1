#include <sys/stat.h>

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "corte_volumenes.h"
#include "outmedia/ficheros_salida.h"
#include "platform/cancel_signals.h"

namespace delvasto {

struct CorteAnticipado::Estado {
  int fd = -1;
  std::string nombre;
  struct stat cortado {};  // the file as the cut began: its identity and size
  bool conocido = false;
  std::thread hilo;
  bool hecho = false;  // the cut ran (on the thread, or at Tomar without one)
  bool tomado = false;
  std::vector<TramoVolumen> tramos;
  std::exception_ptr fallo;

  void Cortar() {
    try {
      tramos = CortarVolumenes(fd, nombre, kMaxCaracteresVolumen);
    } catch (...) {
      fallo = std::current_exception();
    }
    hecho = true;
  }
};

CorteAnticipado::CorteAnticipado(int fd, std::string nombre) : estado_(std::make_unique<Estado>()) {
  estado_->fd = fd;
  estado_->nombre = std::move(nombre);
  estado_->conocido = ::fstat(fd, &estado_->cortado) == 0;
  try {
    plat::WorkerSignalMask mascara;  // cancels stay with the calling thread
    estado_->hilo = std::thread([e = estado_.get()] { e->Cortar(); });
  } catch (const std::system_error&) {
    // Without a thread the file is cut when the volumes are taken.
  }
}

CorteAnticipado::~CorteAnticipado() {
  if (estado_->hilo.joinable()) estado_->hilo.join();
}

bool CorteAnticipado::DelFichero(int fd) const {
  const struct stat& propio = estado_->cortado;
  struct stat otro;
  if (!estado_->conocido || ::fstat(fd, &otro) != 0) return false;
  return propio.st_dev == otro.st_dev && propio.st_ino == otro.st_ino && propio.st_size == otro.st_size;
}

std::vector<TramoVolumen> CorteAnticipado::Tomar() {
  if (estado_->hilo.joinable()) estado_->hilo.join();
  if (!estado_->hecho) estado_->Cortar();
  estado_->tomado = true;
  if (estado_->fallo) std::rethrow_exception(std::exchange(estado_->fallo, nullptr));
  return std::move(estado_->tramos);
}

bool CorteAnticipado::Tomado() const { return estado_->tomado; }

}  // namespace delvasto
