#include "volumenes_anticipados.h"

#include <system_error>
#include <utility>

#include "platform/cancel_signals.h"
#include "platform/failure.h"

namespace delvasto {

clsVolumenesAnticipados::clsVolumenesAnticipados(Llenar llenar, int64_t desde, int64_t hasta)
    : llenar_(std::move(llenar)), siguiente_(desde), hasta_(hasta), turno_(desde) {
  Lanzar();
}

clsVolumenesAnticipados::~clsVolumenesAnticipados() {
  {
    std::lock_guard<std::mutex> l(m_);
    parar_ = true;
  }
  turno_cambia_.notify_all();
  for (Tarea& t : tareas_) {
    try {
      t.volumen.get();  // dropped at once: its temporary file is removed
    } catch (...) {
      // it failed: it left nothing
    }
  }
}

void clsVolumenesAnticipados::Lanzar() {
  while (static_cast<int64_t>(tareas_.size()) < kEnCurso && siguiente_ <= hasta_) {
    const int64_t i = siguiente_;
    try {
      plat::WorkerSignalMask mascara;
      tareas_.push_back({i, std::async(std::launch::async, [this, i] { return Escribir(i); })});
    } catch (const std::system_error&) {
      return;  // no thread now: the volume is written when it is taken
    }
    ++siguiente_;
  }
}

std::unique_ptr<_clsVolumen> clsVolumenesAnticipados::Escribir(int64_t i) {
  {
    std::unique_lock<std::mutex> l(m_);
    turno_cambia_.wait(l, [&] { return turno_ == i || parar_; });
    if (parar_) return nullptr;
  }
  auto fallido = [&] {
    {
      std::lock_guard<std::mutex> l(m_);
      parar_ = true;
    }
    turno_cambia_.notify_all();
  };
  std::unique_ptr<_clsVolumen> volumen;
  try {
    volumen = llenar_(i);
  } catch (...) {
    fallido();
    throw;
  }
  {
    std::lock_guard<std::mutex> l(m_);
    turno_ = i + 1;
  }
  turno_cambia_.notify_all();
  try {
    volumen->Asegurar();
  } catch (...) {
    fallido();
    throw;
  }
  return volumen;
}

std::unique_ptr<_clsVolumen> clsVolumenesAnticipados::Tomar(int64_t i) {
  if (tareas_.empty() && siguiente_ == i && i <= hasta_) {
    // Its thread could not be started: written here, in its turn.
    ++siguiente_;
    return Escribir(i);
  }
  if (tareas_.empty() || tareas_.front().i != i)
    plat::Raise(plat::kErrInvalidCall, "Volume " + std::to_string(i) + " is not the next one written ahead");
  std::future<std::unique_ptr<_clsVolumen>> volumen = std::move(tareas_.front().volumen);
  tareas_.pop_front();
  Lanzar();
  std::unique_ptr<_clsVolumen> v = volumen.get();
  if (!v) plat::Raise(plat::kErrInvalidCall, "Volume " + std::to_string(i) + " was not written ahead");
  return v;
}

}  // namespace delvasto
