// Storage for many small pieces that all go at the same moment (the declarations a run holds until
// its outputs): taken in order from large blocks and released only whole, never piece by piece. A
// piece is bare storage: whoever makes an object in it ends that object before the arena lets go.
//
// Every page of a block is touched for the first time once; a run holding thousands of pieces
// would take that fault on its busiest thread, page after page. So the arena makes the next block
// ready ahead, on a thread of its own, once half of the current one is taken: mapped on a huge-page
// boundary and marked for huge pages where the kernel offers them, every page faulted in. The first
// block is small and made at once, faulted in as it is used (a run of few pieces starts no thread
// and touches no more than it uses). A block needed before the one asked for is ready is made at
// once too (that one comes next): the taking thread never waits for the arena's. Where a mapping
// cannot be had, blocks come from the heap.
//
// Pieces are taken by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class Arena {
 public:
  struct Sizes {
    size_t first = size_t{256} << 10;  // the first block
    size_t block = size_t{2} << 20;    // every later one (a piece larger than an eighth of it gets its own)
    bool ahead = true;                 // later blocks made ready by the arena's thread
    bool mapped = true;                // false: blocks from the heap, as when mapping fails
  };
  Arena() : Arena(Sizes{}) {}
  explicit Arena(const Sizes& sizes);
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // `bytes` of storage aligned to `align` (a power of two, at most a page); std::bad_alloc when no
  // storage can be had.
  void* Take(size_t bytes, size_t align) {
    const uintptr_t p = (reinterpret_cast<uintptr_t>(next_) + (align - 1)) & ~uintptr_t{align - 1};
    if (next_ != nullptr && p <= mark_ && bytes <= mark_ - p) {
      next_ = reinterpret_cast<char*>(p + bytes);
      return reinterpret_cast<void*>(p);
    }
    return TakeSlow(bytes, align);
  }
  // Every block goes, with every piece taken; the arena can be taken from again.
  void Release() noexcept;

  // The blocks holding pieces and their bytes (a block made ready ahead is not among them).
  size_t Blocks() const { return blocks_.size(); }
  size_t Reserved() const;
  // Waits for the block being made ready ahead, if any; whether one is ready (for tests).
  bool ReadyAhead();

  struct Block {
    char* base = nullptr;
    size_t size = 0;
    bool mapped = false;
  };

 private:
  struct Ahead;
  void* TakeSlow(size_t bytes, size_t align);
  // Makes the next block current: the one made ready ahead, or one made here when none is ready yet.
  void NextBlock();
  void Use(const Block& block);
  // Asks the arena's thread for the next block (started at the first ask).
  void AskAhead();

  Sizes sizes_;
  std::vector<Block> blocks_;
  char* next_ = nullptr;   // the current block's first free byte
  uintptr_t mark_ = 0;     // up to where pieces are taken without a look at the blocks
  uintptr_t end_ = 0;      // the current block's end
  std::unique_ptr<Ahead> ahead_;
};

}  // namespace plat
