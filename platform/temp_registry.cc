#include "platform/temp_registry.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

// Slots in blocks that are allocated once and never freed, so that the signal handler walks memory
// that stays valid. A slot holds a heap copy of its path, or null when free.
constexpr size_t kSlotsPerBlock = 1024;
constexpr size_t kBlocks = 1024;  // room for over a million files at once
using Slot = std::atomic<char*>;
static_assert(Slot::is_always_lock_free, "the signal handler needs lock-free slots");

std::atomic<Slot*> g_blocks[kBlocks];
// Walks of the slots under way (RemoveListedTempFiles, usually from a signal handler). A walk may
// have read a slot's path just before another thread drops it: while one is under way a dropped
// path is not handed back, since its memory could be reused for another name the walk would unlink.
std::atomic<int> g_walks{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free count");

// The threads (kernel ids) in a TempFileStep, one a slot, 0 when free; and whether an abrupt end
// has begun. A step takes its slot before it reads the flag, the end sets the flag before it reads
// the slots: one of the two always sees the other.
constexpr size_t kSteps = 256;
std::atomic<pid_t> g_steps[kSteps];
std::atomic<bool> g_closed{false};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler needs lock-free steps");

void Nap() {
  const timespec t{0, 1000000};  // 1 ms
  ::nanosleep(&t, nullptr);
}

bool StepsElsewhere(pid_t here) {
  for (auto& s : g_steps) {
    const pid_t t = s.load();
    if (t != 0 && t != here) return true;
  }
  return false;
}

// The bookkeeping: where each listed path sits, and the free slots. Files are listed and dropped
// from more than one thread, so it is kept under a lock; the signal handler reads only the slots.
struct Indice {
  std::mutex m;
  std::unordered_map<std::string, size_t> posicion;
  std::vector<size_t> libres;
  std::vector<char*> retenidos;  // paths dropped while a walk was under way
  size_t usados = 0;
};
Indice& ElIndice() {
  static Indice* indice = new Indice;  // never destroyed: files may be dropped during exit
  return *indice;
}

Slot* SlotDe(size_t i) {
  Slot* bloque = g_blocks[i / kSlotsPerBlock].load(std::memory_order_acquire);
  return bloque ? &bloque[i % kSlotsPerBlock] : nullptr;
}

bool NuevoSlot(size_t& i) {
  Indice& indice = ElIndice();
  if (!indice.libres.empty()) {
    i = indice.libres.back();
    indice.libres.pop_back();
    return true;
  }
  if (indice.usados >= kSlotsPerBlock * kBlocks) return false;
  i = indice.usados++;
  if (i % kSlotsPerBlock == 0) {
    Slot* bloque = new Slot[kSlotsPerBlock];
    for (size_t k = 0; k < kSlotsPerBlock; ++k) bloque[k].store(nullptr, std::memory_order_relaxed);
    g_blocks[i / kSlotsPerBlock].store(bloque, std::memory_order_release);
  }
  return true;
}

}  // namespace

bool ListTempFile(const std::string& path) {
  Indice& indice = ElIndice();
  std::lock_guard<std::mutex> l(indice.m);
  if (path.empty()) return true;
  if (indice.posicion.count(path)) return false;
  std::unique_ptr<char[]> copia(new char[path.size() + 1]);
  std::memcpy(copia.get(), path.c_str(), path.size() + 1);
  size_t i = 0;
  if (!NuevoSlot(i)) return true;  // beyond the room: the owner still deletes it
  // Known to the index before the slot holds it: a slot never holds a path that no drop finds (a
  // failed emplace only loses the slot).
  indice.posicion.emplace(path, i);
  SlotDe(i)->store(copia.release(), std::memory_order_release);
  return true;
}

void DropTempFile(const std::string& path) {
  Indice& indice = ElIndice();
  std::lock_guard<std::mutex> l(indice.m);
  auto it = indice.posicion.find(path);
  if (it == indice.posicion.end()) return;
  const size_t i = it->second;
  indice.posicion.erase(it);
  char* copia = SlotDe(i)->exchange(nullptr);
  indice.libres.push_back(i);
  if (g_walks.load() != 0) {  // a walk may still read it: kept until none is under way
    try {
      indice.retenidos.push_back(copia);
    } catch (const std::bad_alloc&) {  // then never handed back
    }
    return;
  }
  // No walk can hold these: one that began later finds their slots empty.
  delete[] copia;
  for (char* r : indice.retenidos) delete[] r;
  indice.retenidos.clear();
}

void RemoveListedTempFiles() noexcept {
  g_walks.fetch_add(1);  // before any slot is read
  for (size_t b = 0; b < kBlocks; ++b) {
    Slot* bloque = g_blocks[b].load(std::memory_order_acquire);
    if (!bloque) break;
    for (size_t k = 0; k < kSlotsPerBlock; ++k)
      if (char* ruta = bloque[k].load()) ::unlink(ruta);
  }
  g_walks.fetch_sub(1);  // after the last path is read
}

TempFileStep::TempFileStep() {
  const pid_t here = ::gettid();
  for (size_t i = 0;; i = (i + 1) % kSteps) {
    pid_t libre = 0;
    if (g_steps[i].compare_exchange_strong(libre, here)) {
      slot_ = i;
      break;
    }
    if (i == kSteps - 1) Nap();  // every slot taken: one is given back soon
  }
  if (g_closed.load()) {
    g_steps[slot_].store(0);
    for (;;) Nap();  // the process is ending: nothing is made now
  }
}

TempFileStep::~TempFileStep() { g_steps[slot_].store(0); }

void CloseAndRemoveListedTempFiles() noexcept {
  g_closed.store(true);
  const pid_t here = ::gettid();
  for (int n = 0; n < kStepWaitMs && StepsElsewhere(here); ++n) Nap();
  RemoveListedTempFiles();
}

size_t ListedTempFiles() {
  Indice& indice = ElIndice();
  std::lock_guard<std::mutex> l(indice.m);
  return indice.posicion.size();
}

}  // namespace plat
