// The replaced global operator new behind AllocationWatch.h. It lives in a file of its own so
// that no caller sees it inline.
#include "AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> Largest{0};
}  // namespace

void ResetLargestAllocation() {
  Largest = 0;
}
std::size_t LargestAllocation() {
  return Largest.load();
}

void* operator new(std::size_t size) {
  std::size_t seen = Largest.load(std::memory_order_relaxed);
  while (size > seen && !Largest.compare_exchange_weak(seen, size)) {
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
