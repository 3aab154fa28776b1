// Volumes written ahead of their turn. While the writer gives one volume its name, the next ones
// are written under their temporary names and flushed to the medium on threads of their own, so
// that the waits for the disk overlap. Their bytes are written in the order of the volumes (one
// volume's after the whole of the one before, as the writer alone writes them), so a medium fills
// at the same byte; once a volume fails, no later one begins. Only their flushes to the medium run
// side by side, at most kEnCurso volumes at a time. Nothing is shown, asked or named on those
// threads: the writer takes each volume in its turn and gives it its name itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "outmedia/sistema_ficheros.h"

namespace delvasto {

class clsVolumenesAnticipados {
 public:
  // Writes volume i whole under its temporary name (raises on a failure, leaving nothing).
  using Llenar = std::function<std::unique_ptr<_clsVolumen>(int64_t i)>;
  static constexpr int64_t kEnCurso = 3;

  // Starts on volumes desde..hasta.
  clsVolumenesAnticipados(Llenar llenar, int64_t desde, int64_t hasta);
  // Waits for the volumes under way; every volume not taken is removed.
  ~clsVolumenesAnticipados();
  clsVolumenesAnticipados(const clsVolumenesAnticipados&) = delete;
  clsVolumenesAnticipados& operator=(const clsVolumenesAnticipados&) = delete;

  // Volume i, written and its data on the medium; raises what writing it raised. The volumes are
  // taken in order, each once.
  std::unique_ptr<_clsVolumen> Tomar(int64_t i);

 private:
  struct Tarea {
    int64_t i;
    std::future<std::unique_ptr<_clsVolumen>> volumen;
  };
  void Lanzar();
  std::unique_ptr<_clsVolumen> Escribir(int64_t i);

  Llenar llenar_;
  int64_t siguiente_, hasta_;  // the next volume to start, the last one
  std::deque<Tarea> tareas_;   // the volumes started and not taken, in order
  std::mutex m_;
  std::condition_variable turno_cambia_;
  int64_t turno_;         // the volume whose bytes may be written now
  bool parar_ = false;    // a volume failed, or the writer stops: no more bytes are written
};

}  // namespace delvasto
