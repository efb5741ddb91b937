/*
 * Opens printers by the name of their folder and reads their level 4 description. A handle from
 * OpenPrinterW serves the queries until ClosePrinter, after which both calls refuse it.
 */
#include "platform/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform_testing/temp_prefix.h"

class SpoolerTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    // The bare folder is enough to open a printer; no devmode is written.
    std::filesystem::create_directories(PrefixFile("printers/Lorquen LQ-6040"));
  }
};

TEST_F(SpoolerTest, OpensPrintersByNameWithoutCase) {
  HANDLE printer = nullptr;
  // Held in a string of its own because OpenPrinterW takes a writable pointer.
  std::u16string name = u"lorquen lq-6040";
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  EXPECT_NE(printer, nullptr);
  EXPECT_TRUE(ClosePrinter(printer));
  SetLastError(kPrimed);
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Two of these would reach real folders if they were simply appended to the path, so they must
  // match no printer. The first shows that the beginning of a name is not enough.
  for (std::u16string unknown : {u"Lorquen", u"..", u"Lorquen LQ-6040/..", u""}) {
    SetLastError(kPrimed);
    EXPECT_FALSE(OpenPrinterW(unknown.data(), &printer, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  }
}

TEST_F(SpoolerTest, LevelFourPacksTheStoredNameBehindTheStructure) {
  HANDLE printer = nullptr;
  std::u16string name = u"LORQUEN LQ-6040";
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));

  DWORD needed = 0;
  SetLastError(kPrimed);
  EXPECT_FALSE(GetPrinterW(printer, 4, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The literal's size covers 15 characters and the zero, 32 bytes in all.
  const DWORD expected = sizeof(PRINTER_INFO_4W) + sizeof(u"Lorquen LQ-6040");
  EXPECT_EQ(needed, expected);

  // Unaligned on purpose: the buffer comes from the caller with no promise.
  std::vector<BYTE> storage(needed + 1, 0xCC);
  BYTE* buffer = storage.data() + 1;
  SetLastError(kPrimed);
  // One byte too few fails without touching the 0xCC filling. The call also writes the full size
  // back to needed, which the next call relies on.
  EXPECT_FALSE(GetPrinterW(printer, 4, buffer, needed - 1, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buffer[0], 0xCC);
  ASSERT_TRUE(GetPrinterW(printer, 4, buffer, needed, &needed));
  PRINTER_INFO_4W info;
  // Copied out because the misaligned buffer must not be read through a structure pointer; the
  // name below is copied for the same reason.
  std::memcpy(&info, buffer, sizeof info);
  // The name pointer leads into the caller's own buffer, so it is valid only as long as that
  // buffer.
  EXPECT_EQ(reinterpret_cast<BYTE*>(info.pPrinterName), buffer + sizeof info);
  EXPECT_EQ(info.pServerName, nullptr);
  EXPECT_EQ(info.Attributes, PRINTER_ATTRIBUTE_LOCAL);
  std::u16string stored(sizeof(u"Lorquen LQ-6040") / 2 - 1, u'\0');
  std::memcpy(stored.data(), buffer + sizeof info, stored.size() * 2);
  EXPECT_EQ(stored, u"Lorquen LQ-6040");

  for (const DWORD level : {1u, 2u, 5u}) {
    SetLastError(kPrimed);
    EXPECT_FALSE(GetPrinterW(printer, level, buffer, needed, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  }
  EXPECT_TRUE(ClosePrinter(printer));
  SetLastError(kPrimed);
  EXPECT_FALSE(GetPrinterW(printer, 4, buffer, needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
