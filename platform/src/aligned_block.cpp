/*
 * Rounds sizes up to 16-byte multiples, as aligned_alloc expects, and allocates and frees such
 * blocks.
 */
#include "aligned_block.h"

#include <cstdlib>
#include <cstring>

namespace lq {

std::size_t BlockCapacity(std::size_t bytes) {
  if (bytes == 0) return kBlockAlignment;
  // Without this, the sum below could wrap to a tiny capacity.
  if (bytes > static_cast<std::size_t>(-1) - kBlockAlignment) return 0;
  // 17 becomes 32; 16 stays 16.
  return (bytes + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
}

void* AllocateBlock(std::size_t capacity, bool zeroed) {
  if (capacity == 0) return nullptr;
  void* block = std::aligned_alloc(kBlockAlignment, capacity);
  if (block != nullptr && zeroed) std::memset(block, 0, capacity);
  return block;
}

void FreeBlock(void* block) {
  std::free(block);
}

}  // namespace lq
