/*
 * Worker threads claim volume numbers in sequence, fill the volumes one at a time, flush them side
 * by side and leave the results in a map, from which Tomar collects them. One mutex guards the
 * counters, the stop flag and the map; it is released during filling and flushing. If no thread
 * could be started, Tomar does the work itself.
 */
#include "volumenes_anticipados.h"

#include <string>
#include <algorithm>
#include <utility>

#include "platform/cancel_signals.h"
#include "platform/failure.h"

namespace delvasto {

// With tomado_ at desde - 1 the window is open from the start: for desde 1, volumes 1 to 3 may
// begin, and 4 waits until 1 is taken.
clsVolumenesAnticipados::clsVolumenesAnticipados(Llenar llenar, int64_t desde, int64_t hasta)
    : llenar_(std::move(llenar)), hasta_(hasta), siguiente_(desde), turno_(desde), tomado_(desde - 1) {
  // Few threads, kept for the whole output: each keeps its copy buffer from volume to volume.
  // Fewer threads where they cannot be started; none at all: each volume is written when it is taken.
  const int64_t volumenes = hasta - desde + 1;
  plat::StartWorkers(hilos_, static_cast<size_t>(std::clamp<int64_t>(volumenes, 0, kEnCurso)), [this] { Trabajar(); });
}

clsVolumenesAnticipados::~clsVolumenesAnticipados() {
  {
    std::lock_guard<std::mutex> l(m_);
    parar_ = true;
  }
  cambio_.notify_all();
  for (std::thread& t : hilos_) t.join();
  hechos_.clear();  // the volumes not taken remove their temporary files
}

void clsVolumenesAnticipados::Trabajar() {
  std::unique_lock<std::mutex> l(m_);
  while (true) {
    cambio_.wait(l, [&] { return parar_ || siguiente_ > hasta_ || siguiente_ <= tomado_ + kEnCurso; });
    if (parar_ || siguiente_ > hasta_) return;
    const int64_t i = siguiente_++;
    Hecho hecho = Escribir(i, l);
    hechos_[i] = std::move(hecho);
    cambio_.notify_all();
  }
}

clsVolumenesAnticipados::Hecho clsVolumenesAnticipados::Escribir(int64_t i, std::unique_lock<std::mutex>& l) {
  Hecho hecho;
  cambio_.wait(l, [&] { return parar_ || turno_ == i; });
  if (parar_) return hecho;
  l.unlock();
  try {
    hecho.volumen = llenar_(i);
  } catch (...) {
    hecho.fallo = std::current_exception();
  }
  l.lock();
  // The turn passes on before the flush, so the next volume fills meanwhile. After a failure
  // parar_ is set under the same lock, so the worker whose turn comes sees it and writes nothing.
  turno_ = i + 1;
  if (hecho.fallo) parar_ = true;
  cambio_.notify_all();
  if (hecho.fallo) return hecho;
  l.unlock();
  try {
    hecho.volumen->Asegurar();
  } catch (...) {
    hecho.fallo = std::current_exception();
    hecho.volumen.reset();  // nothing of it is left
  }
  l.lock();
  if (hecho.fallo) parar_ = true;
  return hecho;
}

std::unique_ptr<_clsVolumen> clsVolumenesAnticipados::Tomar(int64_t i) {
  if (hilos_.empty()) {
    std::unique_ptr<_clsVolumen> volumen = llenar_(i);
    volumen->Asegurar();
    return volumen;
  }
  Hecho hecho;
  {
    std::unique_lock<std::mutex> l(m_);
    // The second condition covers volumes that no worker will take up: stopped with siguiente_ at
    // 5, Tomar(5) wakes and raises kErrInvalidCall instead of waiting for ever.
    cambio_.wait(l, [&] { return hechos_.count(i) > 0 || (parar_ && i >= siguiente_); });
    auto it = hechos_.find(i);
    if (it != hechos_.end()) {
      hecho = std::move(it->second);
      hechos_.erase(it);
    }
    tomado_ = i;
  }
  cambio_.notify_all();
  if (hecho.fallo) std::rethrow_exception(hecho.fallo);
  if (!hecho.volumen) plat::Raise(plat::kErrInvalidCall, "Volume " + std::to_string(i) + " was not written ahead");
  return std::move(hecho.volumen);
}

}  // namespace delvasto
