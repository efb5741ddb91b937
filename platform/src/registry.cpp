// The registry on the prefix. Nothing is cached: every call reads the root's file, since
// other processes change it. A change re-reads, applies and rewrites the file under an
// exclusive lock of registry/.lock, so concurrent writers never lose each other's values.
// A file that cannot be parsed makes every call on its root fail with ERROR_BADDB and is
// never rewritten, so a damaged registry is kept for repair instead of being replaced.
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "handle_table.h"
#include "host_file.h"
#include "platform/error.h"
#include "platform/prefix.h"
#include "platform/text.h"
#include "registry_file.h"

namespace {

enum class Root { Machine, User };

// A handle holds only root, path and access, no pointer into a hive, because each call loads its
// own copy. The key can therefore vanish while the handle is open, and the value calls look for it
// again.
struct OpenKey final : lq::HandleObject {
  Root root = Root::Machine;
  std::u16string path;
  REGSAM access = 0;
};

struct KeyRef {
  Root root;
  std::u16string path;
  REGSAM access;
};

std::string RegistryFolder() {
  return LqPrefixPath() + "/registry";
}

std::string HivePath(Root root) {
  return RegistryFolder() + (root == Root::Machine ? "/machine.reg" : "/user.reg");
}

LSTATUS ErrnoStatus(int err) {
  return static_cast<LSTATUS>(err == ENOENT ? ERROR_PATH_NOT_FOUND : LqErrorFromErrno(err));
}

// A missing file counts as an empty registry and succeeds, so reads find no keys and the first
// change can create the file. On ERROR_BADDB the hive may hold the part read before the error, so
// callers must drop it.
LSTATUS LoadHive(Root root, lq::RegistryHive& hive) {
  std::string text;
  int err = 0;
  if (!lq::ReadWholeFile(HivePath(root), text, err)) {
    if (err == ENOENT) {
      hive.keys.clear();
      return ERROR_SUCCESS;
    }
    return ErrnoStatus(err);
  }
  return lq::ParseRegistry(text, hive) ? ERROR_SUCCESS : static_cast<LSTATUS>(ERROR_BADDB);
}

// Whether this user may change the root: its file, or the folder that will hold it.
LSTATUS CheckWritable(Root root) {
  const std::string file = HivePath(root);
  if (::access(file.c_str(), F_OK) == 0) {
    if (::access(file.c_str(), W_OK) != 0) return ErrnoStatus(errno);
    return ERROR_SUCCESS;
  }
  std::string folder = RegistryFolder();
  // Climbs to the nearest folder that exists, since that is where the missing ones would be
  // created: with no registry folder yet, the prefix folder is tested. "/" and "." end the climb.
  while (::access(folder.c_str(), F_OK) != 0 && folder != "/" && folder != ".") {
    folder = lq::ParentFolder(folder);
  }
  if (::access(folder.c_str(), W_OK) != 0) return ErrnoStatus(errno);
  return ERROR_SUCCESS;
}

// Holds an exclusive flock on one file from Acquire until destruction. Both roots share that file,
// so a change to the user root also waits for a change to the machine root. Calls that only read
// do not take the lock.
class HiveLock {
 public:
  LSTATUS Acquire() {
    int err = 0;
    if (!lq::MakeFolders(RegistryFolder(), err)) return ErrnoStatus(err);
    // O_CLOEXEC keeps the descriptor out of programs started by exec; an inherited copy would hold
    // the flock even after the destructor closes this one.
    fd_ = ::open((RegistryFolder() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return ErrnoStatus(errno);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) return ErrnoStatus(errno);
    }
    return ERROR_SUCCESS;
  }
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }

 private:
  int fd_ = -1;
};

// Runs `change` on the current contents of the root and stores the result when it says so.
LSTATUS ModifyHive(Root root, const std::function<LSTATUS(lq::RegistryHive&, bool&)>& change) {
  // Taken before loading, so the contents given to `change` are still current when they are
  // written back. The destructor releases it on every return path.
  HiveLock lock;
  if (const LSTATUS status = lock.Acquire(); status != ERROR_SUCCESS) return status;
  lq::RegistryHive hive;
  if (const LSTATUS status = LoadHive(root, hive); status != ERROR_SUCCESS) return status;
  bool changed = false;
  // A failed change, or one that leaves `changed` false, writes nothing: the edited hive is a
  // local copy and is dropped.
  if (const LSTATUS status = change(hive, changed); status != ERROR_SUCCESS || !changed) {
    return status;
  }
  if (const LSTATUS status = CheckWritable(root); status != ERROR_SUCCESS) return status;
  int err = 0;
  if (!lq::ReplaceFile(HivePath(root), lq::FormatRegistry(hive), false, 0644, err)) {
    return ErrnoStatus(err);
  }
  return ERROR_SUCCESS;
}

bool IsPrefixOf(std::u16string_view prefix, std::u16string_view path) {
  // The separator test keeps siblings apart: "Soft" is a prefix of "Soft\App" but not of
  // "Software", and a path is not a prefix of itself.
  return path.size() > prefix.size() && path[prefix.size()] == u'\\' &&
         LqEqualNoCase(prefix, path.substr(0, prefix.size()));
}

// The pointer goes into hive.keys, so a later push_back on that vector may make it invalid.
lq::RegistryKey* FindKey(lq::RegistryHive& hive, std::u16string_view path) {
  for (lq::RegistryKey& key : hive.keys) {
    if (LqEqualNoCase(key.path, path)) return &key;
  }
  return nullptr;
}

// A key exists when it has a section, or implicitly as the parent of one; the root always.
bool KeyExists(lq::RegistryHive& hive, std::u16string_view path) {
  if (path.empty() || FindKey(hive, path) != nullptr) return true;
  for (const lq::RegistryKey& key : hive.keys) {
    if (IsPrefixOf(path, key.path)) return true;
  }
  return false;
}

// The stored spelling of an existing key's path, taken from its section or a child's.
std::u16string StoredSpelling(lq::RegistryHive& hive, std::u16string_view path) {
  if (const lq::RegistryKey* key = FindKey(hive, path)) return key->path;
  for (const lq::RegistryKey& key : hive.keys) {
    if (IsPrefixOf(path, key.path)) return key.path.substr(0, path.size());
  }
  return std::u16string(path);
}

lq::RegistryValue* FindValue(lq::RegistryKey& key, std::u16string_view name) {
  for (lq::RegistryValue& value : key.values) {
    if (LqEqualNoCase(value.name, name)) return &value;
  }
  return nullptr;
}

LSTATUS ResolveKey(HKEY key, KeyRef& ref) {
  // The two predefined keys are constants, not table entries, so they are recognised before the
  // lookup. They get full access here; file permissions still limit changes through CheckWritable.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
    ref = {key == HKEY_LOCAL_MACHINE ? Root::Machine : Root::User, u"", KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  auto open = lq::Find<OpenKey>(reinterpret_cast<HANDLE>(key), lq::HandleKind::RegistryKey);
  if (!open) return ERROR_INVALID_HANDLE;
  ref = {open->root, open->path, open->access};
  return ERROR_SUCCESS;
}

// Joins a sub-key to a key's path. Empty components ("a\\b", a trailing '\') are dropped.
std::u16string JoinPath(const std::u16string& base, LPCWSTR subKey) {
  std::u16string path = base;
  if (subKey == nullptr) return path;
  const std::u16string_view sub(subKey, LqWideLength(subKey));
  std::size_t start = 0;
  while (start <= sub.size()) {
    auto end = sub.find(u'\\', start);
    if (end == std::u16string_view::npos) end = sub.size();
    // Base "Soft" with "\App\\One\" gives "Soft\App\One": an empty piece has `end` equal to
    // `start` and adds nothing.
    if (end > start) {
      if (!path.empty()) path.push_back(u'\\');
      path.append(sub.substr(start, end - start));
    }
    start = end + 1;
  }
  return path;
}

// Adds a section for every missing level of `path`, keeping the spelling of the levels
// that exist; returns the key's stored path.
std::u16string CreateLevels(lq::RegistryHive& hive, const std::u16string& path) {
  std::u16string done;
  std::size_t start = 0;
  // For "A\B\C" with only a section "a\B": "A" exists through its child, is respelled "a" and gets
  // its own section, "a\B" is kept, and "a\B\C" is added and returned.
  while (start < path.size()) {
    auto end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    std::u16string next = done;
    if (!next.empty()) next.push_back(u'\\');
    next.append(path, start, end - start);
    if (KeyExists(hive, next)) {
      next = StoredSpelling(hive, next);
      if (FindKey(hive, next) == nullptr) hive.keys.push_back({next, {}});
    } else {
      hive.keys.push_back({next, {}});
    }
    done = std::move(next);
    start = end + 1;
  }
  return done;
}

HKEY NewKeyHandle(Root root, std::u16string path, REGSAM access) {
  auto open = std::make_shared<OpenKey>();
  open->root = root;
  open->path = std::move(path);
  open->access = access;
  return reinterpret_cast<HKEY>(lq::InsertHandle(lq::HandleKind::RegistryKey, std::move(open)));
}

constexpr REGSAM kChangingAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// A null name means the same as an empty one: the key's default value, written as @ in the file.
std::u16string_view ValueName(LPCWSTR name) {
  return name == nullptr ? std::u16string_view() : std::u16string_view(name, LqWideLength(name));
}

}  // namespace

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM desired,
                        LPSECURITY_ATTRIBUTES, HKEY* result, LPDWORD disposition) {
  if (result == nullptr || options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  KeyRef base{};
  if (const LSTATUS status = ResolveKey(key, base); status != ERROR_SUCCESS) return status;
  // Checked before the lookup, so asking for set or create rights on a root this user cannot write
  // fails whether or not the key exists.
  if ((desired & kChangingAccess) != 0) {
    if (const LSTATUS status = CheckWritable(base.root); status != ERROR_SUCCESS) return status;
  }
  const std::u16string wanted = JoinPath(base.path, subKey);
  // Opening an existing key needs neither the lock nor a writable registry.
  lq::RegistryHive current;
  if (const LSTATUS status = LoadHive(base.root, current); status != ERROR_SUCCESS) return status;
  std::u16string stored;
  bool created = false;
  LSTATUS status = ERROR_SUCCESS;
  if (KeyExists(current, wanted)) {
    stored = StoredSpelling(current, wanted);
  } else {
    status = ModifyHive(base.root, [&](lq::RegistryHive& hive, bool& changed) -> LSTATUS {
      // The first look was made without the lock, so the answer may be out of date. Testing again
      // under the lock keeps `created` false for a key that has appeared since, and skips the
      // rewrite.
      if (KeyExists(hive, wanted)) {  // another process was quicker
        stored = StoredSpelling(hive, wanted);
        return ERROR_SUCCESS;
      }
      // The parent handle needs create rights only when a key is really added; opening an existing
      // one passes without them.
      if ((base.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
      stored = CreateLevels(hive, wanted);
      created = true;
      changed = true;
      return ERROR_SUCCESS;
    });
  }
  if (status != ERROR_SUCCESS) return status;
  *result = NewKeyHandle(base.root, stored, desired);
  if (disposition != nullptr)
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result) {
  if (result == nullptr || options != 0) return ERROR_INVALID_PARAMETER;
  KeyRef base{};
  if (const LSTATUS status = ResolveKey(key, base); status != ERROR_SUCCESS) return status;
  lq::RegistryHive hive;
  if (const LSTATUS status = LoadHive(base.root, hive); status != ERROR_SUCCESS) return status;
  // A null or empty sub-key leaves the base path, so the call opens the same key again with the
  // newly requested access.
  const std::u16string wanted = JoinPath(base.path, subKey);
  // A missing key is reported before the write check, unlike in RegCreateKeyExW, so probing for a
  // key on a read-only root still gives ERROR_FILE_NOT_FOUND.
  if (!KeyExists(hive, wanted)) return ERROR_FILE_NOT_FOUND;
  if ((desired & kChangingAccess) != 0) {
    if (const LSTATUS status = CheckWritable(base.root); status != ERROR_SUCCESS) return status;
  }
  *result = NewKeyHandle(base.root, StoredSpelling(hive, wanted), desired);
  return ERROR_SUCCESS;
}

// Null data with a size pointer succeeds and returns the needed size in bytes, so callers can
// measure first. With a buffer that is too small the type and size are still filled in, but no
// bytes are copied.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
  if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  KeyRef ref{};
  if (const LSTATUS status = ResolveKey(key, ref); status != ERROR_SUCCESS) return status;
  if ((ref.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  lq::RegistryHive hive;
  if (const LSTATUS status = LoadHive(ref.root, hive); status != ERROR_SUCCESS) return status;
  // A key that vanished after the handle was opened is told apart from a missing value. A key that
  // exists only as a parent has no section and so no values: it ends in ERROR_FILE_NOT_FOUND.
  if (!KeyExists(hive, ref.path)) return ERROR_KEY_DELETED;
  lq::RegistryKey* found = FindKey(hive, ref.path);
  lq::RegistryValue* value = found != nullptr ? FindValue(*found, ValueName(valueName)) : nullptr;
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  const auto size = static_cast<DWORD>(value->data.size());
  if (type != nullptr) *type = value->type;
  if (data != nullptr && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr && size > 0) std::memcpy(data, value->data.data(), size);
  if (dataSize != nullptr) *dataSize = size;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                       DWORD dataSize) {
  if (data == nullptr && dataSize > 0) return ERROR_INVALID_PARAMETER;
  KeyRef ref{};
  if (const LSTATUS status = ResolveKey(key, ref); status != ERROR_SUCCESS) return status;
  if ((ref.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const std::u16string_view name = ValueName(valueName);
  return ModifyHive(ref.root, [&](lq::RegistryHive& hive, bool& changed) -> LSTATUS {
    if (!KeyExists(hive, ref.path)) return ERROR_KEY_DELETED;
    lq::RegistryKey* found = FindKey(hive, ref.path);
    // A key known only through its children gets a section now, since values are stored in one.
    // `found` is taken after push_back, which may move the elements.
    if (found == nullptr) {
      hive.keys.push_back({StoredSpelling(hive, ref.path), {}});
      found = &hive.keys.back();
    }
    lq::RegistryValue* value = FindValue(*found, name);
    if (value == nullptr) {
      found->values.push_back({std::u16string(name), 0, {}});
      value = &found->values.back();
    }
    value->type = type;
    // The bytes are stored as given whatever the type, with no terminator added; null data with
    // size 0 stores an empty value.
    value->data.assign(data, data + dataSize);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  KeyRef ref{};
  if (const LSTATUS status = ResolveKey(key, ref); status != ERROR_SUCCESS) return status;
  if ((ref.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const std::u16string_view name = ValueName(valueName);
  return ModifyHive(ref.root, [&](lq::RegistryHive& hive, bool& changed) -> LSTATUS {
    if (!KeyExists(hive, ref.path)) return ERROR_KEY_DELETED;
    lq::RegistryKey* found = FindKey(hive, ref.path);
    if (found == nullptr || FindValue(*found, name) == nullptr) return ERROR_FILE_NOT_FOUND;
    // The section stays when its last value goes, so the key itself still exists.
    std::erase_if(found->values,
                  [&](const lq::RegistryValue& value) { return LqEqualNoCase(value.name, name); });
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegCloseKey(HKEY key) {
  // Predefined keys were never inserted as handles, so closing them succeeds without touching the
  // table.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  if (!lq::RemoveHandle(reinterpret_cast<HANDLE>(key), lq::HandleKind::RegistryKey)) {
    return ERROR_INVALID_HANDLE;
  }
  return ERROR_SUCCESS;
}
