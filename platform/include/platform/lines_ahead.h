// The lines of a file read ahead on a thread of their own. The reader thread reads each line, hands
// it with its item to `prepare` (work that touches nothing but the line and the item: no output, no
// shared state written) and passes the lines on in blocks through a bounded ring, so that at most
// `blocks` blocks of `per_block` lines are ever held, whatever the size of the file. The taker
// (one thread) gets the lines in file order.
//
// A failure of the reading, or of `prepare`, is raised by Next in place of the line it happened at,
// after every line before it; the file is read no further. Stop (or the destructor) ends the reader
// promptly, also while it waits for room, and waits for it: no thread is left running. The reader
// keeps the cancel signals blocked (they are the taker's to see).
#pragma once

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/cancel_signals.h"
#include "platform/files.h"

namespace plat {

template <typename Item>
class LinesAhead {
 public:
  struct Line {
    std::string text;
    bool cut = false;  // LineReader::Cut() of the line
    Item item;
  };

  static constexpr const char* kThreadName = "lines ahead";

  // Starts the reader thread at once. `prepare(Line&)` is called on it for every line read. Where
  // no thread can be started (or `own_thread` is false), the lines are read and prepared in the
  // same blocks on the taker's thread, in Next: the lines, their items and a failure come the same.
  template <typename Prepare>
  LinesAhead(std::unique_ptr<LineReader> reader, Prepare prepare, size_t per_block = 512, size_t blocks = 4,
             bool own_thread = true)
      : reader_(std::move(reader)), prepare_(std::move(prepare)), blocks_(std::max<size_t>(blocks, 2)) {
    for (Block& b : blocks_) b.lines.resize(std::max<size_t>(per_block, 1));
    for (size_t i = 0; i < blocks_.size(); ++i) free_.push_back(&blocks_[i]);
    if (!own_thread) return;
    WorkerSignalMask mask;  // cancels stay with the taker's thread
    try {
      thread_ = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
      // read on the taker's thread
    }
  }
  ~LinesAhead() { Stop(); }
  LinesAhead(const LinesAhead&) = delete;
  LinesAhead& operator=(const LinesAhead&) = delete;

  // The next line, the taker's until the next call; nullptr after the last one (and after a
  // failure was raised). Not asked after Stop.
  Line* Next() {
    while (true) {
      if (current_ != nullptr) {
        if (pos_ < current_->count) return &current_->lines[pos_++];
        if (current_->last) {
          if (std::exception_ptr failure = std::exchange(current_->failure, nullptr)) std::rethrow_exception(failure);
          return nullptr;
        }
        if (!thread_.joinable()) {
          // Read here: the block is filled again.
          if (!Fill(*current_)) return nullptr;
          pos_ = 0;
          continue;
        }
        Give(current_);
        current_ = nullptr;
      }
      if (!thread_.joinable()) {
        current_ = &blocks_.front();
        if (!Fill(*current_)) return nullptr;
        pos_ = 0;
        continue;
      }
      std::unique_lock<std::mutex> lock(m_);
      if (ready_.empty()) {
        waiting_.store(true, std::memory_order_relaxed);
        ready_changed_.wait(lock, [&] { return !ready_.empty(); });
        waiting_.store(false, std::memory_order_relaxed);
      }
      current_ = ready_.front();
      ready_.erase(ready_.begin());
      pos_ = 0;
    }
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_.store(true, std::memory_order_relaxed);
    }
    free_changed_.notify_one();
    if (thread_.joinable()) thread_.join();
    reader_.reset();  // the file is closed with the reading
  }

 private:
  struct Block {
    std::vector<Line> lines;
    size_t count = 0;
    bool last = false;             // the reading ended in this block
    std::exception_ptr failure;    // and why, when it failed
  };

  // The reader thread: blocks filled while there is room, until the last or a stop.
  void Read() {
    pthread_setname_np(pthread_self(), kThreadName);  // told apart in the process's threads
    while (true) {
      Block* b = nullptr;
      {
        std::unique_lock<std::mutex> lock(m_);
        free_changed_.wait(lock, [&] { return !free_.empty() || stop_.load(std::memory_order_relaxed); });
        if (stop_.load(std::memory_order_relaxed)) return;
        b = free_.back();
        free_.pop_back();
      }
      if (!Fill(*b)) return;  // stopped
      {
        std::lock_guard<std::mutex> lock(m_);
        ready_.push_back(b);
      }
      ready_changed_.notify_one();
      if (b->last) return;
    }
  }

  // Reads and prepares the next lines into the block; false when a stop came first.
  bool Fill(Block& b) {
    b.count = 0;
    try {
      while (b.count < b.lines.size()) {
        if (stop_.load(std::memory_order_relaxed)) return false;
        Line& line = b.lines[b.count];
        if (!reader_->Next(line.text)) {
          b.last = true;
          break;
        }
        line.cut = reader_->Cut();
        prepare_(line);
        // A taker that waits (at the start, or behind a slow file) gets the lines there are.
        if (++b.count >= kSoonest && waiting_.load(std::memory_order_relaxed)) break;
      }
    } catch (...) {
      b.failure = std::current_exception();
      b.last = true;
    }
    return true;
  }

  void Give(Block* b) {
    {
      std::lock_guard<std::mutex> lock(m_);
      free_.push_back(b);
    }
    free_changed_.notify_one();
  }

  std::unique_ptr<LineReader> reader_;  // the reader thread's alone while it runs
  std::function<void(Line&)> prepare_;
  std::vector<Block> blocks_;
  std::mutex m_;  // over the two lists and the stop
  std::condition_variable free_changed_, ready_changed_;
  std::vector<Block*> free_, ready_;  // blocks to fill; blocks filled, in file order
  std::atomic<bool> stop_{false};
  std::atomic<bool> waiting_{false};  // the taker waits for a block
  static constexpr size_t kSoonest = 32;  // the lines a block is handed over with at the soonest
  Block* current_ = nullptr;  // the taker's block
  size_t pos_ = 0;
  std::thread thread_;
};

}  // namespace plat
