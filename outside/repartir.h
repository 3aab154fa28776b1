// Work shared over a few threads: the pieces of one step (a page's images) done side by side.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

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
  for (size_t h = 1; h < total; ++h) {
    try {
      ayudantes.emplace_back(tomar);
    } catch (const std::system_error&) {
      break;
    }
  }
  tomar();
  for (std::thread& t : ayudantes) t.join();
}

}  // namespace outside
