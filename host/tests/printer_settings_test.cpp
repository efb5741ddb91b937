/*
 * Checks how a printer's settings record is loaded and stored, working in a temporary prefix. Each
 * test starts with one added printer and no stored record, so its first load yields defaults. The
 * tests then store a record through StorePrinterSettings, or plant raw bytes in the printer's
 * private file, and load again. A short record has to be completed, a damaged one refused with its
 * file left alone.
 */
#include "printer_settings.h"

#include <gtest/gtest.h>

#include "platform_testing/temp_prefix.h"
#include "settings/byte_order.h"

namespace {

class PrinterSettingsTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    AddPrinter(u"MODEL-19C(USB)");
  }

  // Writes the printer's file directly, so a test chooses the exact bytes the loader meets.
  void StoreRaw(const std::string& bytes) { WriteText("printers/MODEL-19C(USB)/private", bytes); }

  // Gives "" on success and the loader's message otherwise, so comparing with "" also prints the
  // reason when a load fails.
  std::string Load(PrinterSettings& settings) {
    std::string error;
    return LoadPrinterSettings(u"MODEL-19C(USB)", settings, error) ? "" : error;
  }
};

TEST_F(PrinterSettingsTest, WithoutStoredRecordGivesThePrinterDefaults) {
  PrinterSettings settings;
  ASSERT_EQ(Load(settings), "");
  EXPECT_FALSE(settings.stored);
  EXPECT_EQ(settings.printer, u"MODEL-19C(USB)");
  const ConstSettingsView record = settings.record.view();
  EXPECT_EQ(record.Signature(), kSettingsSignature);
  EXPECT_EQ(record.ModelIndex(), 19);
  EXPECT_EQ(record.ColorMode(), 1);
  EXPECT_EQ(record.Layer(0).Mode(), LayerMode::VECT);
}

TEST_F(PrinterSettingsTest, StoredRecordRoundTripsAndKeepsItsModel) {
  PrinterSettings settings;
  ASSERT_EQ(Load(settings), "");
  settings.record.view().SetModelIndex(3);  // a record keeps its model once it exists
  settings.record.view().Layer(2).SetVPower(42);
  std::string error;
  ASSERT_TRUE(StorePrinterSettings(settings, error)) << error;

  PrinterSettings again;
  ASSERT_EQ(Load(again), "");
  EXPECT_TRUE(again.stored);
  // The whole record is compared, so model index 3 has to survive although a fresh record for this
  // printer holds 19.
  EXPECT_EQ(again.record, settings.record);
  EXPECT_EQ(ReadText("printers/MODEL-19C(USB)/private").size(), kSettingsRecordSize);
}

TEST_F(PrinterSettingsTest, OlderShorterRecordIsCompletedWithDefaults) {
  SettingsRecord full;
  PrinterSettings settings;
  ASSERT_EQ(Load(settings), "");
  full = settings.record;
  full.view().SetVectFirst(1);
  std::string bytes(reinterpret_cast<const char*>(full.data()), 400);
  // The size field at offset 0 is set to the 400 bytes kept; left at the full size it would claim
  // more than is stored, which the loader refuses.
  StoreU32(reinterpret_cast<BYTE*>(bytes.data()), 400);
  StoreRaw(bytes);

  PrinterSettings loaded;
  ASSERT_EQ(Load(loaded), "");
  EXPECT_EQ(loaded.record.view().Size(), kSettingsRecordSize);
  EXPECT_EQ(loaded.record.view().VectFirst(), 1);
  EXPECT_EQ(loaded.record.view().TopToBottom(), 1);  // behind byte 400: a default
}

TEST_F(PrinterSettingsTest, DamagedRecordsAreRefusedAndLeftAsTheyAre) {
  PrinterSettings good;
  ASSERT_EQ(Load(good), "");
  std::string record(reinterpret_cast<const char*>(good.record.data()), kSettingsRecordSize);

  std::string foreign = record;
  // Byte 4 lies just behind the four-byte size field, so only the signature is damaged here.
  foreign[4] = 'X';
  std::string oversized = record;
  StoreU32(reinterpret_cast<BYTE*>(oversized.data()), 5000);
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"too short", record.substr(0, 8), "holds only 8 bytes"},
      {"foreign signature", foreign, "signature"},
      {"size beyond the stored bytes", oversized, "size field says 5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoreRaw(c.bytes);
    PrinterSettings settings;
    const std::string error = Load(settings);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A refused load must not replace the stored bytes with defaults.
    EXPECT_EQ(ReadText("printers/MODEL-19C(USB)/private"), c.bytes);
  }
}

TEST_F(PrinterSettingsTest, UnknownPrinterIsNamedInTheError) {
  PrinterSettings settings;
  std::string error;
  EXPECT_FALSE(LoadPrinterSettings(u"MODEL-99(USB)", settings, error));
  EXPECT_EQ(error, "no printer named \"MODEL-99(USB)\"; lqoptions --printers lists them");
}

}  // namespace
