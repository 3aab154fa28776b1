// Bytes gathered on their way to a file, so that many small writes cost few system calls. A piece
// that would overflow the buffer first sends what was gathered; a piece as large as the buffer is
// then sent as it is. Gathered bytes whose sending raised are dropped, never sent a second time:
// what a failed write means for the file is its owner's to say.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace plat {

class WriteBuffer {
 public:
  explicit WriteBuffer(size_t capacity) : capacity_(capacity) {}

  // `send(std::string_view)` hands bytes to the system, and raises when it cannot.
  template <typename Send>
  void Write(std::string_view bytes, Send&& send) {
    if (size_ + bytes.size() > capacity_) Flush(send);
    if (bytes.size() >= capacity_) {
      send(bytes);
      return;
    }
    Put(bytes.data(), bytes.size());
  }
  // `line` and its CR LF end, gathered alike in one step when both fit.
  template <typename Send>
  void WriteLine(std::string_view line, Send&& send) {
    if (size_ + line.size() + 2 > capacity_) {
      Write(line, send);
      Write("\r\n", send);
      return;
    }
    Put(line.data(), line.size());
    Put("\r\n", 2);
  }
  template <typename Send>
  void Flush(Send&& send) {
    if (size_ == 0) return;
    const Emptier emptier{size_};  // also when `send` raises; the storage stays for the next writes
    send(std::string_view(bytes_.get(), size_));
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Keeps the first `n` gathered bytes (n <= size()) and drops the rest.
  void Keep(size_t n) { size_ = n; }
  void Clear() { size_ = 0; }

 private:
  struct Emptier {
    size_t& size;
    ~Emptier() { size = 0; }
  };
  // Copies bytes that fit behind the gathered ones; the storage is taken at the first write and
  // not cleared first, as only gathered bytes are ever read.
  void Put(const char* p, size_t n) {
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
    std::memcpy(bytes_.get() + size_, p, n);
    size_ += n;
  }
  size_t capacity_;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
};

}  // namespace plat
