// Raw memory for heaps and global memory: 16-byte aligned, never throws.
#pragma once

#include <cstddef>

namespace lq {

inline constexpr std::size_t kBlockAlignment = 16;

// The capacity a request of `bytes` gets (at least one alignment unit); 0 on overflow.
std::size_t BlockCapacity(std::size_t bytes);
// Null when memory is short or the size overflows.
void* AllocateBlock(std::size_t capacity, bool zeroed);
void FreeBlock(void* block);

}  // namespace lq
