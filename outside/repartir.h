// Work shared over a few threads: the pieces of one step (a page's images) done side by side.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cancel_signals.h"

namespace outside {

// Calls `hacer(0)` to `hacer(n - 1)` on at most `hilos` threads, the caller's included, and returns
// once every call returned; each thread takes the next piece left, so a thread that cannot be
// started leaves its share to the others. `hacer` must not throw.
template <typename Hacer>
void Repartir(size_t n, unsigned hilos, Hacer&& hacer) {
  const size_t total = std::min<size_t>({n, hilos, std::max(1u, std::thread::hardware_concurrency())});
  std::atomic<size_t> siguiente{0};
  auto tomar = [&] {
    for (size_t i; (i = siguiente.fetch_add(1)) < n;) hacer(i);
  };
  std::vector<std::thread> ayudantes;
  if (total > 1) plat::StartWorkers(ayudantes, total - 1, tomar);
  tomar();
  for (std::thread& t : ayudantes) t.join();
}

// A few threads kept for many small steps (each too short to start threads for): Repartir shares a
// step's pieces as the function above does, each thread taking the next piece left, and returns once
// every piece is done; Lanzar hands a step to the kept threads alone, for the caller to wait for
// later. Threads that cannot be started leave their share to the others. Between steps that follow
// closely, the threads wait a few microseconds awake before they sleep: waking a sleeping thread
// costs more than a short step.
class Equipo {
 public:
  explicit Equipo(unsigned hilos) {
    const unsigned total = std::min(hilos, std::max(1u, std::thread::hardware_concurrency()));
    if (total > 1) plat::StartWorkers(ayudantes_, total - 1, [this] { Trabajar(); });
  }
  ~Equipo() {
    Esperar();
    {
      std::lock_guard<std::mutex> l(m_);
      fin_ = true;
    }
    hay_tarea_.notify_all();
    for (std::thread& t : ayudantes_) t.join();
  }
  Equipo(const Equipo&) = delete;
  Equipo& operator=(const Equipo&) = delete;

  // Calls `hacer(0)` to `hacer(n - 1)`, the caller's thread included; `hacer` must not throw.
  void Repartir(size_t n, const std::function<void(size_t)>& hacer) {
    Empezar(hacer, n);
    Tomar(hacer, n);
    EsperarAyudantes();
  }

  // Starts the calls of a step on the kept threads alone and returns at once, so that the caller
  // goes on meanwhile; Esperar returns once every call returned, and no other step begins before.
  // Without a kept thread (none could be started) the calls are made here before returning.
  void Lanzar(size_t n, std::function<void(size_t)> hacer) {
    lanzada_ = std::move(hacer);
    if (ayudantes_.empty()) {
      for (size_t i = 0; i < n; ++i) lanzada_(i);
      lanzada_ = nullptr;
      return;
    }
    Empezar(lanzada_, n);
  }
  void Esperar() {
    if (!lanzada_) return;
    EsperarAyudantes();
    lanzada_ = nullptr;
  }

 private:
  static constexpr int kVueltasDespierto = 200;  // looks at the next step before sleeping

  void Empezar(const std::function<void(size_t)>& hacer, size_t n) {
    {
      std::lock_guard<std::mutex> l(m_);
      tarea_ = &hacer;
      piezas_ = n;
      siguiente_.store(0);
      dentro_.store(ayudantes_.size());
      ronda_.fetch_add(1, std::memory_order_release);
    }
    hay_tarea_.notify_all();
  }
  // Every helper has left the step before its function goes out of scope.
  void EsperarAyudantes() {
    for (int i = 0; i < kVueltasDespierto && dentro_.load(std::memory_order_acquire) != 0; ++i) std::this_thread::yield();
    if (dentro_.load(std::memory_order_acquire) != 0) {
      std::unique_lock<std::mutex> l(m_);
      terminada_.wait(l, [&] { return dentro_.load() == 0; });
    }
  }
  void Tomar(const std::function<void(size_t)>& hacer, size_t n) {
    for (size_t i; (i = siguiente_.fetch_add(1)) < n;) hacer(i);
  }
  void Trabajar() {
    uint64_t vista = 0;
    for (;;) {
      for (int i = 0; i < kVueltasDespierto && ronda_.load(std::memory_order_acquire) == vista; ++i) std::this_thread::yield();
      const std::function<void(size_t)>* hacer = nullptr;
      size_t n = 0;
      {
        std::unique_lock<std::mutex> l(m_);
        hay_tarea_.wait(l, [&] { return fin_ || ronda_.load() != vista; });
        if (fin_) return;
        vista = ronda_.load();
        hacer = tarea_;
        n = piezas_;
      }
      Tomar(*hacer, n);
      if (dentro_.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> l(m_);
        terminada_.notify_one();
      }
    }
  }

  std::vector<std::thread> ayudantes_;
  std::mutex m_;
  std::condition_variable hay_tarea_, terminada_;
  const std::function<void(size_t)>* tarea_ = nullptr;
  std::function<void(size_t)> lanzada_;  // the step Lanzar started, until Esperar
  size_t piezas_ = 0;
  std::atomic<size_t> dentro_{0};
  std::atomic<uint64_t> ronda_{0};
  bool fin_ = false;
  std::atomic<size_t> siguiente_{0};
};

}  // namespace outside
