// Volumes written ahead of their turn. While the writer gives one volume its name, the next ones
// are written under their temporary names and flushed to the medium by a few worker threads, so
// that the waits for the disk overlap. Their bytes are written in the order of the volumes (one
// volume's after the whole of the one before, as the writer alone writes them), so a medium fills
// at the same byte; once a volume fails, no later one begins. Only their flushes to the medium run
// side by side, and at most kEnCurso volumes are written past the last one taken. Nothing is
// shown, asked or named on those threads: the writer takes each volume in its turn and gives it
// its name itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
  // A volume done: written and flushed, or its failure; neither when it was not written (stopped).
  struct Hecho {
    std::unique_ptr<_clsVolumen> volumen;
    std::exception_ptr fallo;
  };
  void Trabajar();  // a worker: takes up the next volume, in order, while any is left
  Hecho Escribir(int64_t i, std::unique_lock<std::mutex>& l);

  Llenar llenar_;
  const int64_t hasta_;
  std::mutex m_;
  std::condition_variable cambio_;
  int64_t siguiente_;  // the next volume a worker takes up
  int64_t turno_;      // the volume whose bytes may be written now
  int64_t tomado_;     // the last volume the writer took
  bool parar_ = false;  // a volume failed, or the writer stops: nothing more is begun
  std::map<int64_t, Hecho> hechos_;  // volumes done and not taken
  std::vector<std::thread> hilos_;
};

}  // namespace delvasto
