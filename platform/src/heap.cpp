// Private heaps keep a record of their blocks, so HeapDestroy can free what callers left
// behind and a foreign pointer is refused instead of corrupting memory.
#include "platform/heap.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "aligned_block.h"
#include "handle_table.h"
#include "platform/error.h"
#include "platform/fault.h"

namespace {

// HeapSize reports the size; the capacity decides whether HeapReAlloc can leave the block where it
// is.
struct Block {
  SIZE_T size;      // as requested
  SIZE_T capacity;  // as allocated
};

struct Heap final : lq::HandleObject {
  std::mutex mutex;
  std::unordered_map<void*, Block> blocks;

  // Runs when the last reference goes, so no call can still be using the blocks and no lock is
  // taken.
  ~Heap() override {
    for (auto& [pointer, block] : blocks) lq::FreeBlock(pointer);
  }
};

std::shared_ptr<Heap> FindHeap(HANDLE heap) {
  auto found = lq::Find<Heap>(heap, lq::HandleKind::Heap);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

// Counts the allocation for fault injection and allocates; null with the last error set.
void* AllocateCounted(SIZE_T capacity, bool zeroed) {
  if (capacity == 0 || LqShouldFail(LqFault::Allocation)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* block = lq::AllocateBlock(capacity, zeroed);
  if (block == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

}  // namespace

// All three arguments are ignored, so the sizes neither reserve nor limit anything.
HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) {
  if (LqShouldFail(LqFault::HeapCreation)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return lq::InsertHandle(lq::HandleKind::Heap, std::make_shared<Heap>());
}

BOOL HeapDestroy(HANDLE heap) {
  if (!lq::RemoveHandle(heap, lq::HandleKind::Heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  auto found = FindHeap(heap);
  if (!found) return nullptr;
  const SIZE_T capacity = lq::BlockCapacity(bytes);
  void* block = AllocateCounted(capacity, (flags & HEAP_ZERO_MEMORY) != 0);
  if (block == nullptr) return nullptr;
  std::lock_guard lock(found->mutex);
  // The record is what makes HeapFree, HeapReAlloc and HeapSize accept the block, and what lets
  // ~Heap free it if the caller never does.
  found->blocks.emplace(block, Block{bytes, capacity});
  return block;
}

// Holds the heap's lock throughout, so no other call can free or move the block during the copy. A
// null block has no record and gives ERROR_INVALID_PARAMETER.
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
  auto found = FindHeap(heap);
  if (!found) return nullptr;
  std::unique_lock lock(found->mutex);
  const auto it = found->blocks.find(block);
  if (it == found->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A copy, because the entry is changed or erased below while the old size is still needed.
  const Block old = it->second;
  const bool zero = (flags & HEAP_ZERO_MEMORY) != 0;
  auto* bytesOf = static_cast<BYTE*>(block);
  if (bytes <= old.capacity) {
    // Fits where it is: only the size changes. Still an allocation call for the counter.
    if (LqShouldFail(LqFault::Allocation)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // With size 20 and capacity 32, a request for 30 bytes zeroes bytes 20 to 29. The capacity
    // stays 32, so a later request for up to 32 still fits.
    if (zero && bytes > old.size) std::memset(bytesOf + old.size, 0, bytes - old.size);
    it->second.size = bytes;
    return block;
  }
  if ((flags & HEAP_REALLOC_IN_PLACE_ONLY) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const SIZE_T capacity = lq::BlockCapacity(bytes);
  void* grown = AllocateCounted(capacity, false);
  if (grown == nullptr) return nullptr;  // the old block stays valid, as on the target
  // Only the bytes the caller had asked for are copied. With HEAP_ZERO_MEMORY everything behind
  // them is cleared, up to the new capacity and not just to the new size.
  std::memcpy(grown, block, old.size);
  if (zero) std::memset(static_cast<BYTE*>(grown) + old.size, 0, capacity - old.size);
  found->blocks.erase(it);
  lq::FreeBlock(block);
  found->blocks.emplace(grown, Block{bytes, capacity});
  return grown;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
  auto found = FindHeap(heap);
  if (!found) return FALSE;
  if (block == nullptr) return TRUE;
  std::lock_guard lock(found->mutex);
  const auto it = found->blocks.find(block);
  if (it == found->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The record has to go with the block, or ~Heap would free it a second time.
  found->blocks.erase(it);
  lq::FreeBlock(block);
  return TRUE;
}

SIZE_T HeapSize(HANDLE heap, DWORD, LPCVOID block) {
  auto found = FindHeap(heap);
  // Failure is -1 as a SIZE_T, the largest value, and not 0.
  if (!found) return static_cast<SIZE_T>(-1);
  std::lock_guard lock(found->mutex);
  const auto it = found->blocks.find(const_cast<void*>(block));
  if (it == found->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<SIZE_T>(-1);
  }
  return it->second.size;
}
