// Global memory. A movable block is reached through its handle and pinned by GlobalLock;
// it never actually moves here, but the lock count behaves as on the target. A fixed
// block's handle is its address.
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "aligned_block.h"
#include "handle_table.h"
#include "platform/error.h"
#include "platform/fault.h"
#include "platform/heap.h"

namespace {

// A movable block. The handle table holds the lasting reference, and dropping the last one frees
// the memory, whatever the lock count is.
struct GlobalBlock final : lq::HandleObject {
  std::mutex mutex;
  void* data = nullptr;
  SIZE_T size = 0;
  unsigned locks = 0;

  ~GlobalBlock() override { lq::FreeBlock(data); }
};

// Fixed blocks, found by address.
struct FixedBlocks {
  std::mutex mutex;
  // Sizes as requested, keyed by the address that serves as the handle.
  std::unordered_map<void*, SIZE_T> sizes;
};

FixedBlocks& Fixed() {
  static FixedBlocks* blocks = new FixedBlocks;
  return *blocks;
}

bool FixedSize(HGLOBAL memory, SIZE_T& size) {
  FixedBlocks& fixed = Fixed();
  std::lock_guard lock(fixed.mutex);
  const auto it = fixed.sizes.find(memory);
  if (it == fixed.sizes.end()) return false;
  size = it->second;
  return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const SIZE_T capacity = lq::BlockCapacity(bytes);
  // LqShouldFail is not asked when the capacity is 0.
  if (capacity == 0 || LqShouldFail(LqFault::Allocation)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = lq::AllocateBlock(capacity, (flags & GMEM_ZEROINIT) != 0);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_MOVEABLE) == 0) {
    FixedBlocks& fixed = Fixed();
    std::lock_guard lock(fixed.mutex);
    fixed.sizes.emplace(data, bytes);
    return data;
  }
  auto block = std::make_shared<GlobalBlock>();
  block->data = data;
  block->size = bytes;
  return lq::InsertHandle(lq::HandleKind::GlobalMemory, std::move(block));
}

// Tries the handle table first and the fixed blocks second, as GlobalUnlock, GlobalFree and
// GlobalSize do. A movable block needs one GlobalUnlock for each GlobalLock; a fixed block's
// address comes back with nothing counted.
LPVOID GlobalLock(HGLOBAL memory) {
  if (auto block = lq::Find<GlobalBlock>(memory, lq::HandleKind::GlobalMemory)) {
    std::lock_guard lock(block->mutex);
    ++block->locks;
    return block->data;
  }
  SIZE_T size = 0;
  if (FixedSize(memory, size)) return memory;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  if (auto block = lq::Find<GlobalBlock>(memory, lq::HandleKind::GlobalMemory)) {
    std::lock_guard lock(block->mutex);
    if (block->locks == 0) {
      SetLastError(ERROR_NOT_LOCKED);
      return FALSE;
    }
    --block->locks;
    // FALSE with ERROR_SUCCESS means the last lock is gone, not a failure. After two locks the
    // first unlock returns TRUE, the second FALSE with ERROR_SUCCESS, and a third FALSE with
    // ERROR_NOT_LOCKED.
    if (block->locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  SIZE_T size = 0;
  if (FixedSize(memory, size)) {
    SetLastError(ERROR_NOT_LOCKED);  // fixed memory has no lock count
    return FALSE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// Returns null on success and the handle itself on failure. Null input counts as success, and the
// lock count is not consulted.
HGLOBAL GlobalFree(HGLOBAL memory) {
  if (memory == nullptr) return nullptr;
  if (lq::RemoveHandle(memory, lq::HandleKind::GlobalMemory)) return nullptr;
  {
    FixedBlocks& fixed = Fixed();
    std::lock_guard lock(fixed.mutex);
    // Erased and freed under one lock: a freed address can be handed out again, and GlobalAlloc
    // must not meet the old record then, because emplace keeps an existing entry.
    if (fixed.sizes.erase(memory) == 1) {
      lq::FreeBlock(memory);
      return nullptr;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return memory;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  if (auto block = lq::Find<GlobalBlock>(memory, lq::HandleKind::GlobalMemory)) {
    std::lock_guard lock(block->mutex);
    // The size asked for, not the capacity allocated.
    return block->size;
  }
  SIZE_T size = 0;
  if (FixedSize(memory, size)) return size;
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}
