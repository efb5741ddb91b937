/*
 * Checks how settings records are built, converted and merged, both through FillDefaultSettings
 * and ConvertSettings and through DevMode, which picks the operation by mode and takes its
 * pointers from an OEMDMPARAM. Defaults depend on the printer's model and the colour setting of
 * the public DEVMODE; a conversion lays the bytes of an incoming record over such defaults and
 * renews the header. The failure tests watch three things together: the result, the last error and
 * whether the output buffer was touched.
 */
#include "settings/settings_devmode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/fault.h"
#include "settings/model_table.h"
#include "settings/settings_record.h"
#include "settings_prefix.h"

namespace {

class SettingsDevModeTest : public SettingsPrefixTest {
 protected:
  // The base fixture is set up first because the printer is registered through it. Model 0 in
  // monochrome is the basis for tests that do not choose their own.
  void SetUp() override {
    SettingsPrefixTest::SetUp();
    AddPrinter(u"MODEL-00(USB)");
    printer_ = OpenPrinter(u"MODEL-00(USB)");
    ASSERT_NE(printer_, nullptr);
    devmode_.dmColor = DMCOLOR_MONOCHROME;
  }

  SettingsRecord Defaults() {
    SettingsRecord record;
    FillDefaultSettings(printer_, record.data(), &devmode_);
    return record;
  }

  // A record of the given size whose bytes all differ from the defaults' pattern.
  static std::vector<BYTE> Patterned(std::size_t size, DWORD signature) {
    std::vector<BYTE> bytes(size);
    // The top bit is set in each byte, so none is zero or ASCII: index 12 gives 87, or 0x57, which
    // becomes 0xD7.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(0x80 | (i * 7 + 3));
    // Only size and signature get real values. The version at offset 8 keeps its pattern, so a
    // correct version in the output must have been written by the conversion.
    StoreU32(bytes.data(), static_cast<DWORD>(size));
    StoreU32(bytes.data() + 4, signature);
    return bytes;
  }

  HANDLE printer_ = nullptr;
  DEVMODEW devmode_{};
};

struct FamilyCase {
  const char16_t* printer;
  std::int32_t model;
  LayerMode layer0Monochrome;
};

constexpr FamilyCase kFamilies[] = {
    {u"MODEL-00(USB)", 0, LayerMode::AUTO},  {u"MODEL-04(USB)", 4, LayerMode::VECT},
    {u"MODEL-05B(USB)", 5, LayerMode::VECT}, {u"MODEL-14(USB)", 14, LayerMode::VECT},
    {u"MODEL-30(USB)", 30, LayerMode::VECT}, {u"MODEL-31(USB)", 31, LayerMode::AUTO},
};

TEST_F(SettingsDevModeTest, DefaultsFollowModelFamilyAndColour) {
  for (const FamilyCase& c : kFamilies) AddPrinter(c.printer);
  for (const FamilyCase& c : kFamilies) {
    for (SHORT color : {DMCOLOR_MONOCHROME, DMCOLOR_COLOR}) {
      SCOPED_TRACE(testing::Message() << "model " << c.model << " dmColor " << color);
      DEVMODEW devmode{};
      devmode.dmColor = color;
      SettingsRecord record;
      EXPECT_EQ(FillDefaultSettings(OpenPrinter(c.printer), record.data(), &devmode), 1532u);
      ConstSettingsView view = record.view();
      EXPECT_EQ(view.ModelIndex(), c.model);
      EXPECT_EQ(view.ColorMode(), color);
      // The model family matters only in monochrome. In colour, layer 0 is VECT for all the listed
      // models, as are the layers above it in either setting.
      LayerMode layer0 = color == DMCOLOR_MONOCHROME ? c.layer0Monochrome : LayerMode::VECT;
      EXPECT_EQ(view.Layer(0).Mode(), layer0);
      for (std::size_t k = 1; k < kPenLayerCount; ++k) {
        EXPECT_EQ(view.Layer(k).Mode(), LayerMode::VECT) << "layer " << k;
      }
    }
  }
}

TEST_F(SettingsDevModeTest, DefaultsLeaveReservedBytesAndTextTailsAlone) {
  SettingsRecord record;
  // Filled first so that a byte the defaults do not write can be recognised.
  std::memset(record.data(), 0xEE, kSettingsRecordSize);
  FillDefaultSettings(printer_, record.data(), &devmode_);
  const BYTE* p = record.data();
  // The sums point just behind a text and its terminator: "0" in UTF-16 takes 4 bytes and an empty
  // text takes 2. Code that compares or stores whole records has to expect old bytes in such
  // places.
  for (std::size_t offset : {926u, 927u, 966u, 967u, 388u + 4, 952u + 5, 1000u + 2}) {
    EXPECT_EQ(p[offset], 0xEE) << "offset " << offset;
  }
  EXPECT_EQ(record.view().SuperpositionLength(), u"0");
  EXPECT_EQ(record.view().AutoOutputName(), u"");
  EXPECT_EQ(record.view().OsMajorVersion(), 5u);
}

// Without a public DEVMODE the defaults are those of a monochrome one.
TEST_F(SettingsDevModeTest, DefaultsWithoutPublicDevModeAreMonochrome) {
  SettingsRecord record;
  // Zeroed, so pPublicDMIn stays null; a missing public DEVMODE is no error in this mode.
  OEMDMPARAM param{};
  param.hPrinter = printer_;
  param.pOEMDMOut = record.data();
  param.cbBufSize = kSettingsRecordSize;
  EXPECT_EQ(DevMode(OEMDM_DEFAULT, &param), S_OK);
  EXPECT_EQ(record.view().ColorMode(), 1);
  EXPECT_EQ(record.view().Layer(0).Mode(), LayerMode::AUTO);
  // The whole record must match the one built from an explicit monochrome DEVMODE, not just the
  // two fields above.
  EXPECT_EQ(record, Defaults());
}

// bytesFromInput is the end of the part taken from the input; from there on the defaults are
// expected. expectedResult is the function's return value, which for a shorter record is the
// input's 1000 and not the size of the finished record.
struct ConvertCase {
  const char* name;
  std::size_t inputSize;
  bool ownSignature;
  DWORD expectedResult;
  std::size_t bytesFromInput;
};

constexpr ConvertCase kConverts[] = {
    {"shorter record", 1000, true, 1000, 1000},
    {"longer record", 2000, true, 1532, 1532},
    {"foreign signature", 1532, false, 1532, 0},
};

TEST_F(SettingsDevModeTest, ConvertCompletesOrCutsOrReplaces) {
  SettingsRecord defaults = Defaults();
  for (const ConvertCase& c : kConverts) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> in = Patterned(c.inputSize, c.ownSignature ? kSettingsSignature : 0x12345678);
    SettingsRecord out = defaults;
    EXPECT_EQ(ConvertSettings(out.data(), printer_, in.data(), &devmode_), c.expectedResult);
    // The header describes the finished record, whatever size the input gave: 1000 and 2000 both
    // become 1532.
    EXPECT_EQ(out.view().Size(), 1532u);
    EXPECT_EQ(out.view().Signature(), kSettingsSignature);
    EXPECT_EQ(out.view().Version(), kSettingsVersion);
    // Starts behind the three header values checked above. For the shorter record byte 999 comes
    // from the input and byte 1000 from the defaults.
    for (std::size_t i = 12; i < kSettingsRecordSize; ++i) {
      BYTE expected = i < c.bytesFromInput ? in[i] : defaults.data()[i];
      // Fatal, to stop at the first wrong byte instead of reporting up to 1520 of them.
      ASSERT_EQ(out.data()[i], expected) << "byte " << i;
    }
  }
}

TEST_F(SettingsDevModeTest, ConvertWithMissingPartsWritesNothing) {
  SettingsRecord defaults = Defaults();
  SettingsRecord out = defaults;
  // Makes the output differ from the defaults, so that writing defaults or copying the input into
  // it would be noticed.
  out.view().SetStampStrength(9);
  SettingsRecord before = out;
  EXPECT_EQ(ConvertSettings(out.data(), printer_, defaults.data(), nullptr), 0u);
  EXPECT_EQ(ConvertSettings(out.data(), printer_, nullptr, &devmode_), 0u);
  EXPECT_EQ(ConvertSettings(nullptr, printer_, defaults.data(), &devmode_), 0u);
  EXPECT_EQ(out, before);
}

// The driver core may hand the same buffer in and out; the record must survive that.
TEST_F(SettingsDevModeTest, ConvertInPlaceKeepsTheRecord) {
  SettingsRecord record = Defaults();
  record.view().SetStampStrength(9);
  // Any value other than kSettingsVersion will do. The version is the only field that may change;
  // the strength of 9 would be lost if defaults were written over the buffer before the input was
  // saved.
  record.view().SetVersion(0x0F000);
  SettingsRecord expected = record;
  expected.view().SetVersion(kSettingsVersion);
  EXPECT_EQ(ConvertSettings(record.data(), printer_, record.data(), &devmode_), 1532u);
  EXPECT_EQ(record, expected);
}

TEST_F(SettingsDevModeTest, SizeQueryAnswers1532) {
  OEMDMPARAM param{};
  // A value no record could have, to show that the size query ignores what comes in and replaces
  // it.
  param.cbBufSize = 7;
  EXPECT_EQ(DevMode(OEMDM_SIZE, &param), S_OK);
  EXPECT_EQ(param.cbBufSize, 1532u);
}

TEST_F(SettingsDevModeTest, ConvertSetsBufferSizeToItsResult) {
  std::vector<BYTE> in = Patterned(1000, kSettingsSignature);
  SettingsRecord out = Defaults();
  OEMDMPARAM param{};
  param.hPrinter = printer_;
  param.pPublicDMIn = &devmode_;
  param.pOEMDMIn = in.data();
  param.pOEMDMOut = out.data();
  // Larger than a record and different from the result, so 1000 afterwards can only be the
  // conversion's answer.
  param.cbBufSize = 1600;
  EXPECT_EQ(DevMode(OEMDM_CONVERT, &param), S_OK);
  EXPECT_EQ(param.cbBufSize, 1000u);
}

// Unlike a conversion, a merge leaves cbBufSize as the caller set it. The header must be valid
// afterwards even if the input had a foreign signature or another version.
TEST_F(SettingsDevModeTest, MergeKeepsBufferSizeAndEndsWithValidHeader) {
  for (DWORD signature : {kSettingsSignature, DWORD{0x0BADF00D}}) {
    SCOPED_TRACE(signature);
    std::vector<BYTE> in = Patterned(1000, signature);
    StoreU32(in.data() + 8, 0x00020000);  // a newer version
    std::vector<BYTE> out(1600, 0);
    // The output already holds a complete record before the merge.
    FillDefaultSettings(printer_, out.data(), &devmode_);
    OEMDMPARAM param{};
    param.hPrinter = printer_;
    param.pPublicDMIn = &devmode_;
    param.pOEMDMIn = in.data();
    param.pOEMDMOut = out.data();
    param.cbBufSize = 1600;
    EXPECT_EQ(DevMode(OEMDM_MERGE, &param), S_OK);
    EXPECT_EQ(param.cbBufSize, 1600u);
    ConstSettingsView view(out.data());
    EXPECT_EQ(view.Size(), 1532u);
    EXPECT_EQ(view.Signature(), kSettingsSignature);
    EXPECT_EQ(view.Version(), kSettingsVersion);
  }
}

// Without memory to identify the model the defaults cannot be built: every mode that builds
// them reports it instead of handing back a record with model 0's geometry.
TEST_F(SettingsDevModeTest, DefaultsWithoutMemoryForTheModelFailWithOutOfMemory) {
  struct Case {
    DWORD mode;
    DWORD signature;  // of the record in; another one makes the conversion build defaults
  };
  // The driver's own signature does not avoid the defaults here, because the input has only 1000
  // bytes and the rest must be filled from them.
  for (const Case& c : {Case{OEMDM_DEFAULT, 0}, Case{OEMDM_CONVERT, 0x0BADF00D},
                        Case{OEMDM_CONVERT, kSettingsSignature}, Case{OEMDM_MERGE, 0x0BADF00D},
                        Case{OEMDM_MERGE, kSettingsSignature}}) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.signature);
    std::vector<BYTE> in = Patterned(1000, c.signature);
    // Built before the fault is armed, since building defaults needs the model too and would use
    // up the failure meant for DevMode.
    SettingsRecord out = Defaults();
    OEMDMPARAM param{};
    param.hPrinter = printer_;
    param.pPublicDMIn = &devmode_;
    param.pOEMDMIn = in.data();
    param.pOEMDMOut = out.data();
    param.cbBufSize = 1532;
    LqFailNth(LqFault::Allocation, 1);
    EXPECT_EQ(DevMode(c.mode, &param), E_OUTOFMEMORY);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    LqResetFaults();
    // Set again so that the second call starts with the same size, whatever the first one left
    // there.
    param.cbBufSize = 1532;
    // With the same parameters and memory available the call succeeds, so the failure above was
    // due to the allocation alone.
    EXPECT_EQ(DevMode(c.mode, &param), S_OK);
  }
}

TEST_F(SettingsDevModeTest, UnknownModeOrNoParameterBlockFailsWith87) {
  OEMDMPARAM param{};
  // The valid modes are 1 to 4; 0 and 5 lie directly beside them.
  for (DWORD mode : {0u, 5u, 0xFFFFFFFFu}) {
    // A value that DevMode does not use, so the error read afterwards must have been set by this
    // call and not left from an earlier one.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DevMode(mode, &param), E_FAIL) << mode;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  SetLastError(0xdeadbeef);
  EXPECT_EQ(DevMode(OEMDM_SIZE, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SettingsDevModeTest, DefaultsWithoutRecordOutFailWith87) {
  // pOEMDMOut stays null while the size is correct, so the missing pointer is the only reason to
  // fail.
  OEMDMPARAM param{};
  param.hPrinter = printer_;
  param.pPublicDMIn = &devmode_;
  param.cbBufSize = kSettingsRecordSize;
  SetLastError(0xdeadbeef);
  EXPECT_EQ(DevMode(OEMDM_DEFAULT, &param), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The driver core's buffer is never written past its size.
TEST_F(SettingsDevModeTest, SmallOutputBufferFailsWith122AndStaysUntouched) {
  SettingsRecord in = Defaults();
  for (DWORD mode : {OEMDM_DEFAULT, OEMDM_CONVERT, OEMDM_MERGE}) {
    SCOPED_TRACE(mode);
    std::vector<BYTE> out(kSettingsRecordSize, 0xEE);
    OEMDMPARAM param{};
    param.hPrinter = printer_;
    param.pPublicDMIn = &devmode_;
    param.pOEMDMIn = in.data();
    param.pOEMDMOut = out.data();
    // One byte short is enough to fail, even for a conversion whose input is complete.
    param.cbBufSize = kSettingsRecordSize - 1;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DevMode(mode, &param), E_FAIL);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The size needed is not reported here; a caller gets it from OEMDM_SIZE.
    EXPECT_EQ(param.cbBufSize, kSettingsRecordSize - 1);
    // The vector itself has the full record size, so a write beyond the stated size would land in
    // it and be seen by this comparison.
    EXPECT_EQ(out, std::vector<BYTE>(kSettingsRecordSize, 0xEE));
  }
}

}  // namespace
