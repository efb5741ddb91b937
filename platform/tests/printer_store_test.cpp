/*
 * Lists, loads and stores printers that are folders below printers/ in a temporary prefix. Each
 * test starts from the two printers that SetUp writes, one with a full devmode text and one with a
 * single setting. Loading turns that text into a DEVMODEW plus an optional private part, which the
 * store call writes beside it. Before an expected failure the last error is set to kPrimed, so a
 * code left over from an earlier call is not taken for the new one.
 */
#include "platform/printer_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/error.h"
#include "platform_testing/temp_prefix.h"

class PrinterStoreTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    // At 43 characters the name is too long for dmDeviceName, so the load test can see it cut
    // there and kept whole in printer.name.
    WriteText("printers/Lorquen LQ-6040 with a very long queue name/devmode",
              "PaperWidth=4000\nPaperLength=6000\nPrintQuality=1000\nColor=2\nOrientation=1\n");
    WriteText("printers/Another/devmode", "# partial\nColor = 1\n");
  }
};

TEST_F(PrinterStoreTest, ListsPrinterFoldersSorted) {
  // Neither a folder with a leading dot nor a plain file counts as a printer.
  std::filesystem::create_directories(PrefixFile("printers/.hidden"));
  WriteText("printers/not-a-folder", "");
  EXPECT_EQ(LqListPrinters(), (std::vector<std::u16string>{
                                  u"Another", u"Lorquen LQ-6040 with a very long queue name"}));
}

TEST_F(PrinterStoreTest, LoadsThePublicDefaults) {
  LqPrinterDefaults printer{};
  ASSERT_TRUE(LqLoadPrinter(u"lorquen lq-6040 WITH A VERY LONG QUEUE NAME", printer));
  EXPECT_EQ(printer.name, u"Lorquen LQ-6040 with a very long queue name");
  const DEVMODEW& dm = printer.devmode;
  EXPECT_EQ(std::u16string(dm.dmDeviceName), u"Lorquen LQ-6040 with a very lon");  // 31 + zero
  EXPECT_EQ(dm.dmSize, sizeof(DEVMODEW));
  EXPECT_EQ(dm.dmDriverExtra, 0);
  EXPECT_EQ(dm.dmSpecVersion, 0x0401);
  // Five lines give six flags, because PrintQuality sets the vertical resolution as well.
  EXPECT_EQ(dm.dmFields, DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PRINTQUALITY | DM_YRESOLUTION |
                             DM_COLOR | DM_ORIENTATION);
  EXPECT_EQ(dm.dmPaperWidth, 4000);
  EXPECT_EQ(dm.dmPaperLength, 6000);
  EXPECT_EQ(dm.dmPrintQuality, 1000);
  EXPECT_EQ(dm.dmYResolution, 1000);
  EXPECT_EQ(dm.dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  // Scale and copies get values without a flag in dmFields, as no line of the text sets them.
  EXPECT_EQ(dm.dmScale, 100);
  EXPECT_EQ(dm.dmCopies, 1);
  EXPECT_FALSE(printer.privatePart.has_value());

  // Reusing the filled structure shows that nothing of the first printer survives a second load.
  ASSERT_TRUE(LqLoadPrinter(u"Another", printer));
  EXPECT_EQ(printer.devmode.dmFields, DM_COLOR);
  EXPECT_EQ(printer.devmode.dmColor, DMCOLOR_MONOCHROME);
}

TEST_F(PrinterStoreTest, RefusesUnknownPrintersAndUnreadableDefaults) {
  LqPrinterDefaults printer{};
  SetLastError(kPrimed);
  EXPECT_FALSE(LqLoadPrinter(u"Nobody", printer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // In order: no number, a number above the 32767 that a signed 16-bit field holds, a colour other
  // than 1 or 2, a key that is not accepted, a key given twice, and a line without an equals sign.
  for (const char* devmode : {"PaperWidth=wide\n", "PaperWidth=40000\n", "Color=3\n", "Copies=2\n",
                              "Color=1\nColor=2\n", "PaperWidth\n"}) {
    WriteText("printers/Another/devmode", devmode);
    SetLastError(kPrimed);
    EXPECT_FALSE(LqLoadPrinter(u"Another", printer)) << devmode;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << devmode;
  }
  // A folder without its devmode is still a known printer, so the error concerns the data and not
  // the name.
  std::filesystem::remove(PrefixFile("printers/Another/devmode"));
  SetLastError(kPrimed);
  EXPECT_FALSE(LqLoadPrinter(u"Another", printer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

TEST_F(PrinterStoreTest, ThePrivatePartIsStoredAndLoadedAsRawBytes) {
  // Zero bytes in the middle and at the end show that the length is kept and no byte acts as a
  // terminator.
  const std::vector<BYTE> bytes = {0xFC, 0x05, 0, 0, 0x44, 0x50, 0x51, 0x4C, 0, 0, 1, 0};
  ASSERT_TRUE(LqStorePrivatePart(u"ANOTHER", bytes));
  LqPrinterDefaults printer{};
  ASSERT_TRUE(LqLoadPrinter(u"Another", printer));
  ASSERT_TRUE(printer.privatePart.has_value());
  EXPECT_EQ(*printer.privatePart, bytes);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PrefixFile("printers/Another"))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);  // devmode and private, no temporary file

  SetLastError(kPrimed);
  EXPECT_FALSE(LqStorePrivatePart(u"Nobody", bytes));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}
