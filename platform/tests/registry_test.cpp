/*
 * Runs the registry calls against their store, one text file for each root below registry/ in a
 * temporary prefix: machine.reg for HKEY_LOCAL_MACHINE and user.reg for HKEY_CURRENT_USER. Tests
 * change values through key handles, then look at the file text or read back through a handle,
 * which pins both the format and the round trip. A handle keeps the access it was opened with but
 * works on the current content of the file, so damage, repair and the writes of others show
 * through it. These calls return their error code, so the last error plays no part.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr const char16_t* kDriverKey = u"Software\\Lorquen\\Printer Driver";
// Zero bytes lie between the characters, so a store that stopped at the first zero would lose the
// second half.
const BYTE kRotary[16] = {'0', '.', '0', '0', 0, 0, 0, 0, '1', '2', '.', '5', 0, 0, 0, 0};

}  // namespace

class RegistryTest : public TempPrefixTest {
 protected:
  // Failure is recorded without ending the test, and the caller closes the returned key.
  HKEY Create(HKEY root, const char16_t* path, REGSAM access, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                              &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  // Asks twice, as callers of this API do: a null buffer yields the size, then a buffer of just
  // that size takes the data.
  std::vector<BYTE> Query(HKEY key, const char16_t* name, DWORD* type = nullptr) {
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, type, nullptr, &size), ERROR_SUCCESS);
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
    return data;
  }
  // Sorted because a directory iterator promises no order. Names with a leading dot are included,
  // so the lock file shows up as well.
  std::vector<std::string> RegistryFolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PrefixFile("registry"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(RegistryTest, CreateReportsNewThenExistingKeysAndPersistsThemEmpty) {
  DWORD disposition = 0;
  // One call creates the whole path, including the two parents that do not exist yet.
  HKEY key = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_QUERY_VALUE | KEY_SET_VALUE, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Another spelling of the path leads to the same key and leaves the stored spelling alone, as
  // the file text below shows.
  key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\lorquen\\printer driver", KEY_READ, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Parents come before their children, a key without values is a bare header, and each backslash
  // of a path is doubled in the file.
  EXPECT_EQ(ReadText("registry/machine.reg"),
            "# Registry of this prefix: one [key] a section, one value a line.\n\n"
            "[Software]\n\n[Software\\\\Lorquen]\n\n[Software\\\\Lorquen\\\\Printer Driver]\n");
  EXPECT_FALSE(Exists("registry/user.reg"));  // the roots are apart

  HKEY opened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\LORQUEN", 0, KEY_READ, &opened),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Lorquen", 0, KEY_READ, &opened),
            ERROR_FILE_NOT_FOUND);
  // The handle was closed above and the open that followed failed, so the variable must not hold a
  // live key.
  EXPECT_EQ(RegCloseKey(opened), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFileWithTheirTypes) {
  HKEY key = Create(HKEY_CURRENT_USER,
                    u"Software\\Lorquen Duzi. Co., Ltd.\\output\\Border Settings", KEY_ALL_ACCESS);
  const DWORD power = 0x10;
  // Each special character is written in its own way: the tab as \x09, quote and backslash with a
  // backslash before them, and the Chinese character as plain UTF-8. The size passed below
  // includes the terminating zero.
  const char16_t text[] = u"Tab\there \"quoted\" \\ \u4e2d";
  const BYTE multi[] = {'a', 0, 0, 0, 0, 0};
  // Three bytes cannot form a number, so this value takes the hex(4) form, which keeps both the
  // bytes and the declared type.
  const BYTE odd[] = {1, 2, 3};
  ASSERT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, sizeof kRotary), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"BorderPower", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&power),
                           sizeof power),
            ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
      ERROR_SUCCESS);
  // Type 7 is written as raw bytes with the type number in brackets, so the data comes back
  // unchanged.
  ASSERT_EQ(RegSetValueExW(key, u"Multi", 0, 7, multi, sizeof multi), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Odd", 0, REG_DWORD, odd, sizeof odd), ERROR_SUCCESS);
  // A null name means the default value of the key, written as @ in the file and read back below
  // with an empty name. Four bytes are the x and its terminator.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  const std::string file = ReadText("registry/user.reg");
  EXPECT_NE(file.find("\"RP\"=hex:30,2e,30,30,00,00,00,00,31,32,2e,35,00,00,00,00\n"),
            std::string::npos);
  // A full DWORD is written as a number, most significant digit first, while the query below
  // returns its bytes in memory order, 10 00 00 00.
  EXPECT_NE(file.find("\"BorderPower\"=dword:00000010\n"), std::string::npos);
  EXPECT_NE(file.find("\"Name\"=sz:\"Tab\\x09here \\\"quoted\\\" \\\\ \xe4\xb8\xad\"\n"),
            std::string::npos);
  EXPECT_NE(file.find("\"Multi\"=hex(7):61,00,00,00,00,00\n"), std::string::npos);
  EXPECT_NE(file.find("\"Odd\"=hex(4):01,02,03\n"), std::string::npos);
  EXPECT_NE(file.find("@=sz:\"x\"\n"), std::string::npos);

  // A new handle reads the file again, as another process would.
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                          u"software\\lorquen duzi. co., ltd.\\OUTPUT\\border settings", 0,
                          KEY_QUERY_VALUE, &again),
            ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(Query(again, u"rp", &type), std::vector<BYTE>(kRotary, kRotary + 16));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(Query(again, u"BORDERPOWER", &type), (std::vector<BYTE>{0x10, 0, 0, 0}));
  EXPECT_EQ(type, REG_DWORD);
  const auto* textBytes = reinterpret_cast<const BYTE*>(text);
  // The terminator is not visible in the file, yet it has to be back in the data, so the full size
  // of the array is compared.
  EXPECT_EQ(Query(again, u"Name", &type), std::vector<BYTE>(textBytes, textBytes + sizeof text));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(again, u"Multi", &type), std::vector<BYTE>(multi, multi + sizeof multi));
  EXPECT_EQ(type, 7u);
  EXPECT_EQ(Query(again, u"Odd", &type), std::vector<BYTE>(odd, odd + sizeof odd));
  EXPECT_EQ(Query(again, u"", &type).size(), 4u);
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryReportsSizesMissingValuesAndShortBuffers) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
  ASSERT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, sizeof kRotary), ERROR_SUCCESS);

  DWORD size = 0;
  // A null buffer makes this a plain size query, which succeeds.
  EXPECT_EQ(RegQueryValueExW(key, u"RP", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);

  BYTE buffer[16] = {};
  // One byte short: the call reports the 16 bytes needed through the same variable and copies
  // nothing. The first stored byte is the character '0', not zero, so a partial copy would show in
  // buffer[0].
  size = 15;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"RP", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(buffer[0], 0);  // nothing copied
  size = 16;
  EXPECT_EQ(RegQueryValueExW(key, u"RP", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  // Index 9 lies behind the first run of zeros, so the copy did not stop there.
  EXPECT_EQ(buffer[9], '2');

  // The size is both input and output, so it is set again before each call that passes a buffer.
  size = 16;
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, buffer, &size),
            ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused, as the call could not know how much fits.
  EXPECT_EQ(RegQueryValueExW(key, u"RP", nullptr, nullptr, buffer, nullptr),
            ERROR_INVALID_PARAMETER);

  EXPECT_EQ(RegDeleteValueW(key, u"rp"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"rp"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, u"RP", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, NamesKeepTheirFirstSpelling) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_SET_VALUE);
  const DWORD one = 1;
  const auto* bytes = reinterpret_cast<const BYTE*>(&one);
  ASSERT_EQ(RegSetValueExW(key, u"BorderPower", 0, REG_DWORD, bytes, 4), ERROR_SUCCESS);
  // The second write replaces type and data but not the name, so the value ends up as hex under
  // BorderPower.
  ASSERT_EQ(RegSetValueExW(key, u"BORDERPOWER", 0, REG_BINARY, bytes, 4), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Only the last part of this path is new. The parents are found without regard to case and keep
  // the spelling they have in the file.
  key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\LORQUEN\\Extra", KEY_READ);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  const std::string file = ReadText("registry/machine.reg");
  EXPECT_NE(file.find("\"BorderPower\"=hex:01,00,00,00\n"), std::string::npos);
  EXPECT_EQ(file.find("BORDERPOWER"), std::string::npos);
  EXPECT_NE(file.find("[Software\\\\Lorquen\\\\Extra]"), std::string::npos);
}

TEST_F(RegistryTest, HandlesAllowOnlyTheAccessAskedFor) {
  // The access asked for counts even for the handle that created the key: it cannot write to it.
  HKEY reader = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_QUERY_VALUE);
  EXPECT_EQ(RegSetValueExW(reader, u"RP", 0, REG_BINARY, kRotary, 16), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(reader, u"RP"), ERROR_ACCESS_DENIED);
  HKEY writer = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_SET_VALUE);
  ASSERT_EQ(RegSetValueExW(writer, u"RP", 0, REG_BINARY, kRotary, 16), ERROR_SUCCESS);
  DWORD size = 0;
  // Asking for the size alone already needs query access.
  EXPECT_EQ(RegQueryValueExW(writer, u"RP", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  // The reader was opened before the value was written and still sees it.
  EXPECT_EQ(RegQueryValueExW(reader, u"RP", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  HKEY child = nullptr;
  // A new subkey needs its own right on the parent handle, which KEY_QUERY_VALUE does not include.
  EXPECT_EQ(RegCreateKeyExW(reader, u"Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(writer), ERROR_SUCCESS);
  // A closed handle is reported as invalid, whatever access it had before.
  EXPECT_EQ(RegSetValueExW(writer, u"RP", 0, REG_BINARY, kRotary, 16), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, EveryChangeReplacesTheFileAtomically) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_SET_VALUE);
  ASSERT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, 16), ERROR_SUCCESS);
  struct stat before {};
  ASSERT_EQ(::stat(PrefixFile("registry/machine.reg").c_str(), &before), 0);
  // Half the length makes this a real change of content, not a repeat of the value already stored.
  ASSERT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, 8), ERROR_SUCCESS);
  struct stat after {};
  ASSERT_EQ(::stat(PrefixFile("registry/machine.reg").c_str(), &after), 0);
  // Writing in place would keep the inode. The old file still exists while its replacement is
  // written, so the two numbers cannot be the same.
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed into place
  // A temporary file left behind would appear here as a third entry.
  EXPECT_EQ(RegistryFolderEntries(), (std::vector<std::string>{".lock", "machine.reg"}));
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndLeftAsItIs) {
  // The letters zz are not hexadecimal digits, so the value line cannot be parsed.
  const std::string damaged = "[Software]\n\"RP\"=hex:zz\n";
  WriteText("registry/machine.reg", damaged);
  HKEY key = nullptr;
  // The key's header is intact, but the whole file is refused, and the error differs from that of
  // a missing key.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_BADDB);
  // Had the refused create written the file anew, whatever could still be rescued from it would be
  // gone.
  EXPECT_EQ(ReadText("registry/machine.reg"), damaged);

  // A key opened before the damage stops working, then works again once repaired.
  WriteText("registry/user.reg", "[Software]\n");
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  WriteText("registry/user.reg", "[Software]\nnot a value\n");
  // The set has to read the file before it writes. Working from a remembered copy, it would
  // succeed and overwrite the damaged text.
  EXPECT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, 16), ERROR_BADDB);
  EXPECT_EQ(ReadText("registry/user.reg"), "[Software]\nnot a value\n");
  WriteText("registry/user.reg", "[Software]\n");
  EXPECT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, 16), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AnUnwritableRegistryRefusesChangesButStillReads) {
  // Root may write to a read-only file, so the refusals below would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  HKEY key = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_SET_VALUE);
  ASSERT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, 16), ERROR_SUCCESS);
  // Renaming a new file over this one needs write permission on the folder only, so a refusal
  // means that the mode of the file itself is respected.
  ASSERT_EQ(::chmod(PrefixFile("registry/machine.reg").c_str(), 0444), 0);
  EXPECT_EQ(RegSetValueExW(key, u"RP", 0, REG_BINARY, kRotary, 8), ERROR_ACCESS_DENIED);
  HKEY other = nullptr;
  // The key exists, yet asking for write access is refused at once and not only at the first
  // change.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &other, nullptr),
            ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_QUERY_VALUE, &other),
            ERROR_SUCCESS);
  // Sixteen bytes, not eight: the refused write left the old value whole.
  EXPECT_EQ(Query(other, u"RP").size(), 16u);
  EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  // The second character of a name runs from '0' to 'W' for 40 values. Past 49 values it would
  // reach 'a', which equals 'A' when case is ignored, and two names would fall together.
  constexpr int kValues = 40;
  // Reports by its result and not by expectations, because one copy runs in the forked child,
  // where a recorded failure would not reach the parent.
  const auto writeValues = [](char16_t tag) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return false;
    }
    for (int i = 0; i < kValues; ++i) {
      const char16_t name[] = {tag, static_cast<char16_t>(u'0' + i), 0};
      const DWORD data = static_cast<DWORD>(i);
      if (RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), 4) !=
          ERROR_SUCCESS) {
        return false;
      }
    }
    return RegCloseKey(key) == ERROR_SUCCESS;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Leaving through _exit skips the rest of the test and its teardown in the child, so the parent
  // alone cleans up the prefix.
  if (child == 0) ::_exit(writeValues(u'c') ? 0 : 1);
  // Both processes now rewrite the same file. If reading, changing and replacing it were not one
  // locked step, one of them would put back a file without the values the other had just added.
  EXPECT_TRUE(writeValues(u'p'));
  int status = 0;
  // The child must be finished before the values are counted.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  HKEY key = Create(HKEY_LOCAL_MACHINE, kDriverKey, KEY_QUERY_VALUE);
  for (const char16_t tag : {u'c', u'p'}) {
    for (int i = 0; i < kValues; ++i) {
      const char16_t name[] = {tag, static_cast<char16_t>(u'0' + i), 0};
      DWORD size = 0;
      EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    }
  }
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}
