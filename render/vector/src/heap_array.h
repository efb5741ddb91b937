// Scratch arrays on the page context's private heap: no exceptions, a failed allocation is
// a result the caller handles. Only for trivially copyable elements.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/heap.h"

template <typename T>
class HeapArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  explicit HeapArray(HANDLE heap) : heap_(heap) {}
  // `count` elements, uninitialised; check ok().
  HeapArray(HANDLE heap, std::size_t count) : heap_(heap) { Resize(count); }
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;
  ~HeapArray() {
    if (data_ != nullptr) HeapFree(heap_, 0, data_);
  }

  // False once any allocation failed; the array then holds what it held before.
  bool ok() const { return ok_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  // Sets the size within the capacity, growing it (doubling) when needed.
  bool Resize(std::size_t count) {
    if (!Reserve(count)) return false;
    size_ = count;
    return true;
  }
  bool Push(const T& value) {
    if (!Reserve(size_ + 1)) return false;
    data_[size_++] = value;
    return true;
  }
  void Clear() { size_ = 0; }

 private:
  bool Reserve(std::size_t count) {
    if (count <= capacity_) return true;
    std::size_t grown = capacity_ * 2;
    if (grown < count) grown = count;
    if (grown < 16) grown = 16;
    if (grown > static_cast<std::size_t>(-1) / sizeof(T)) {
      ok_ = false;
      return false;
    }
    void* block = data_ == nullptr ? HeapAlloc(heap_, 0, grown * sizeof(T))
                                   : HeapReAlloc(heap_, 0, data_, grown * sizeof(T));
    if (block == nullptr) {
      ok_ = false;
      return false;
    }
    data_ = static_cast<T*>(block);
    capacity_ = grown;
    return true;
  }

  HANDLE heap_;
  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool ok_ = true;
};
