// A program for the fault tests: it makes four heap allocations and prints which failed,
// so a test can arm it from the environment as a sweep arms a whole program.
#include <cstdio>

#include "platform/heap.h"

int main() {
  HANDLE heap = HeapCreate(0, 0, 0);
  if (heap == nullptr) {
    std::puts("heap failed");
    return 1;
  }
  for (int i = 1; i <= 4; ++i) {
    if (HeapAlloc(heap, 0, 16) == nullptr) std::printf("alloc %d failed\n", i);
  }
  HeapDestroy(heap);
  return 0;
}
