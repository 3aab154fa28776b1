#include "platform/arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/cancel_signals.h"

namespace plat {
namespace {

constexpr size_t kHuge = size_t{2} << 20;  // a huge page of this machine's kind

size_t Page() {
  static const size_t page = [] {
    const long p = ::sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : size_t{4096};
  }();
  return page;
}

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Every page of a block not yet handed out faulted in: by the kernel where it can do so without a
// write (the block's bytes are unchanged either way), else by writing a zero into each.
void FaultIn(char* base, size_t size) {
#ifdef MADV_POPULATE_WRITE
  if (::madvise(base, size, MADV_POPULATE_WRITE) == 0) return;
#endif
  for (size_t i = 0; i < size; i += Page()) *static_cast<volatile char*>(base + i) = 0;
}

// A block of `size` bytes (a whole number of pages); with `ready`, faulted in. A block of whole
// huge pages is mapped on their boundary and marked for them (a mark the kernel may refuse: the
// block is then made of ordinary pages).
Arena::Block MakeBlock(size_t size, bool mapped, bool ready) {
  if (mapped) {
    const bool huge = size % kHuge == 0;
    const size_t span = huge ? size + kHuge : size;
    void* m = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED) {
      char* base = static_cast<char*>(m);
      if (huge) {
        char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(base), kHuge));
        if (aligned != base) ::munmap(base, static_cast<size_t>(aligned - base));
        if (char* tail = aligned + size; tail != base + span) ::munmap(tail, static_cast<size_t>(base + span - tail));
        base = aligned;
#ifdef MADV_HUGEPAGE
        (void)::madvise(base, size, MADV_HUGEPAGE);
#endif
      }
      if (ready) FaultIn(base, size);
      return {base, size, true};
    }
  }
  auto* p = static_cast<char*>(::operator new(size, std::align_val_t{Page()}, std::nothrow));
  if (p == nullptr) throw std::bad_alloc();
  if (ready) FaultIn(p, size);
  return {p, size, false};
}

void Free(const Arena::Block& block) noexcept {
  if (block.mapped) ::munmap(block.base, block.size);
  else ::operator delete(block.base, std::align_val_t{Page()});
}

}  // namespace

// The arena's thread and the one block it makes ready at a time.
struct Arena::Ahead {
  std::mutex mutex;
  std::condition_variable changed;
  bool asked = false;    // a block is being made, or is ready and not yet taken
  bool done = false;     // the block asked for is made (or could not be: ready.base null)
  bool stop = false;
  Block ready;
  std::thread thread;

  explicit Ahead(const Sizes& sizes) {
    const WorkerSignalMask mask;  // the cancel signals stay with the threads that check for them
    thread = std::thread([this, sizes] { Run(sizes); });
  }
  ~Ahead() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    changed.notify_all();
    thread.join();
    if (ready.base != nullptr) Free(ready);
  }
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;

  void Run(const Sizes& sizes) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || (asked && !done); });
      if (stop) return;
      lock.unlock();
      Block made;
      try {
        made = MakeBlock(sizes.block, sizes.mapped, true);
      } catch (const std::bad_alloc&) {
        // (Left to the taking thread, which tries again and fails as any allocation does.)
      }
      lock.lock();
      ready = made;
      done = true;
      changed.notify_all();
    }
  }
  // The block asked for when it is made (the next one may then be asked for); none (a null base)
  // while it is being made, which is then the one after: the taking thread does not wait for it.
  Block Take() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!done) return Block{};
    const Block made = ready;
    ready = Block{};
    asked = done = false;
    return made;
  }
};

Arena::Arena(const Sizes& sizes) : sizes_(sizes) {
  sizes_.first = RoundUp(std::max<size_t>(sizes_.first, 1), Page());
  sizes_.block = RoundUp(std::max<size_t>(sizes_.block, 1), Page());
}

Arena::~Arena() { Release(); }

void Arena::Release() noexcept {
  ahead_.reset();
  for (const Block& block : blocks_) Free(block);
  blocks_.clear();
  blocks_.shrink_to_fit();
  next_ = nullptr;
  mark_ = end_ = 0;
}

size_t Arena::Reserved() const {
  size_t bytes = 0;
  for (const Block& block : blocks_) bytes += block.size;
  return bytes;
}

bool Arena::ReadyAhead() {
  if (!ahead_) return false;
  std::unique_lock<std::mutex> lock(ahead_->mutex);
  ahead_->changed.wait(lock, [&] { return !ahead_->asked || ahead_->done; });
  return ahead_->asked && ahead_->ready.base != nullptr;
}

void* Arena::TakeSlow(size_t bytes, size_t align) {
  if (align == 0 || (align & (align - 1)) != 0 || align > Page()) throw std::bad_alloc();
  // A large piece has a block of its own; the current one goes on. (One whose size in whole pages
  // cannot be counted can be had nowhere: rounded up, it would count as none.)
  if (bytes > sizes_.block / 8) {
    if (bytes > SIZE_MAX - Page()) throw std::bad_alloc();
    blocks_.reserve(blocks_.size() + 1);
    const Block own = MakeBlock(RoundUp(bytes, Page()), sizes_.mapped, false);
    blocks_.push_back(own);
    return own.base;
  }
  for (;;) {
    const uintptr_t p = (reinterpret_cast<uintptr_t>(next_) + (align - 1)) & ~uintptr_t{align - 1};
    if (next_ != nullptr && p <= end_ && bytes <= end_ - p) {
      // Past the mark: the next block is asked for, and pieces are taken up to the end.
      if (p + bytes > mark_ && mark_ != end_) {
        mark_ = end_;
        if (sizes_.ahead) AskAhead();
      }
      next_ = reinterpret_cast<char*>(p + bytes);
      return reinterpret_cast<void*>(p);
    }
    NextBlock();
  }
}

void Arena::NextBlock() {
  blocks_.reserve(blocks_.size() + 1);
  Block block;
  if (ahead_ && ahead_->asked) block = ahead_->Take();
  if (block.base == nullptr) block = MakeBlock(next_ == nullptr ? sizes_.first : sizes_.block, sizes_.mapped, false);
  blocks_.push_back(block);
  Use(block);
}

void Arena::Use(const Block& block) {
  next_ = block.base;
  end_ = reinterpret_cast<uintptr_t>(block.base) + block.size;
  mark_ = reinterpret_cast<uintptr_t>(block.base) + block.size / 2;
}

void Arena::AskAhead() {
  if (!ahead_) {
    try {
      ahead_ = std::make_unique<Ahead>(sizes_);
    } catch (const std::system_error&) {
      // No thread to be had: every block is made when it is needed.
      sizes_.ahead = false;
      return;
    }
  }
  {
    const std::lock_guard<std::mutex> lock(ahead_->mutex);
    if (ahead_->asked) return;
    ahead_->asked = true;
  }
  ahead_->changed.notify_all();
}

}  // namespace plat
