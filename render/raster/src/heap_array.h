// An array from the page's private heap, freed when it goes out of scope. Null when the
// heap cannot supply it (or the size cannot be expressed).
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/heap.h"

template <typename T>
class HeapArray {
 public:
  HeapArray(HANDLE heap, std::int64_t count, DWORD flags = 0) : heap_(heap) {
    if (count >= 0 && static_cast<std::uint64_t>(count) <= SIZE_MAX / 2 / sizeof(T)) {
      const SIZE_T bytes = std::max<SIZE_T>(static_cast<SIZE_T>(count) * sizeof(T), 1);
      data_ = static_cast<T*>(HeapAlloc(heap, flags, bytes));
    }
  }
  ~HeapArray() { Free(); }
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;

  T* get() const { return data_; }
  T& operator[](std::int64_t i) const { return data_[i]; }

  void Free() {
    if (data_ != nullptr) HeapFree(heap_, 0, data_);
    data_ = nullptr;
  }

 private:
  HANDLE heap_;
  T* data_ = nullptr;
};
