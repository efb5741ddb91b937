/*
 * Checks the decoder on jobs built in memory from plain text, scrambled text and binary raster
 * data, joined with operator+. Words flattens the decoded items into one string, so a test can
 * compare a whole job in one line, while offsets, kinds and stored bytes are checked on single
 * items. Malformed input is a table of cases run through one parameterised test. The closing tests
 * cover the listing text and a file that cannot be opened.
 */
#include "machine/job_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/scramble.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Plain(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Scrambled(const std::string& text) {
  Bytes bytes;
  for (char c : text) bytes.push_back(ScrambleCommandByte(static_cast<std::uint8_t>(c)));
  return bytes;
}

// The left side is taken by value: a named vector such as body stays unchanged, while the
// temporaries in a chain are moved along and extended.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Low byte first: 0x1234 becomes 0x34, 0x12, and the decoder must give it back as 4660.
Bytes U16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

// X 0x1234, Y 0x0042, 0, top to bottom, step 2, speed 60, eight zero bytes.
Bytes RasterHeader() {
  // Six two-byte fields and eight zeros make 20 bytes, a length the offsets expected in the tests
  // build on.
  return U16(0x1234) + U16(0x42) + U16(0) + U16(1) + U16(2) + U16(60) + Bytes(8, 0);
}

// A leading "~" marks a scrambled item, and arguments follow the mnemonic after a blank, joined by
// commas: "~CA 1250 PU 0,0". Row data is left out, so tests compare it separately.
std::string Words(const DecodedJob& job) {
  std::string words;
  for (const JobItem& item : job.items) {
    if (!words.empty()) words += ' ';
    if (item.scrambled) words += '~';
    words += item.mnemonic;
    for (std::size_t i = 0; i < item.args.size(); ++i) {
      words += i == 0 ? ' ' : ',';
      words += std::to_string(item.args[i]);
    }
  }
  return words;
}

TEST(JobDecoder, TellsPlainFromScrambledCommandByCommand) {
  const DecodedJob job = DecodeJob(Scrambled("POS10,-20,300,4000,5;CUT;LQR1;") +
                                   Plain("PU0,0;DD-15000,15000;") + Scrambled("OV;"));
  ASSERT_TRUE(job.ok()) << job.error->message;
  EXPECT_EQ(Words(job), "~POS 10,-20,300,4000,5 ~CUT ~LQR 1 PU 0,0 DD -15000,15000 ~OV");
  // The three scrambled commands take 21 + 4 + 5 = 30 bytes, so PU, the first plain one, starts at
  // 30.
  EXPECT_EQ(job.items[3].offset, 30u);
}

// A sent job's last block is padded with "*" and a stored job ends in 100 of them; row data
// ending in "*" bytes is still row data.
TEST(JobDecoder, AClosingRunOfStarsIsPaddingNotCommands) {
  const Bytes stars(100, '*');
  const Bytes rowData = Plain("**");
  const Bytes body = Scrambled("CUT;") + Plain("BMN") + RasterHeader() + Plain("BML") +
                     U16(static_cast<std::uint16_t>(rowData.size())) + rowData;
  const DecodedJob job = DecodeJob(body + stars);
  ASSERT_TRUE(job.ok()) << job.error->message;
  EXPECT_EQ(Words(job), "~CUT BMN 4660,66,0,1,2,60 BML 2");
  EXPECT_EQ(job.items.back().data, rowData);
  // The body is 4 + 3 + 20 + 3 + 2 + 2 = 34 bytes and its last two are stars of row data. Counting
  // stars back from the end of the file would give offset 32 and 102 bytes of padding instead.
  EXPECT_EQ(job.paddingOffset, body.size());
  EXPECT_EQ(job.paddingBytes, 100u);

  const DecodedJob unpadded = DecodeJob(Scrambled("CUT;"));
  EXPECT_EQ(unpadded.paddingBytes, 0u);
  // Padding alone decodes without an error and without items, so ok() does not promise that there
  // is a first item.
  const DecodedJob onlyStars = DecodeJob(stars);
  EXPECT_TRUE(onlyStars.ok());
  EXPECT_TRUE(onlyStars.items.empty());
  EXPECT_EQ(onlyStars.paddingBytes, 100u);

  // Stars with a command behind them are no padding.
  const DecodedJob inside = DecodeJob(Scrambled("CUT;") + Plain("**") + Scrambled("OV;"));
  ASSERT_FALSE(inside.ok());
  // The fault is placed at the first star, right behind the four bytes of "CUT;".
  EXPECT_EQ(inside.error->offset, 4u);
}

TEST(JobDecoder, ReadsEveryArgumentAndTheThirtyTwoBitLimits) {
  const DecodedJob job = DecodeJob(Scrambled("CNP;CA1250;CMV10;PZ3;VS800;PW100,1;SP1;KOD0;KDL7;") +
                                   Plain("PU2147483647,-2147483648;"));
  ASSERT_TRUE(job.ok()) << job.error->message;
  EXPECT_EQ(Words(job),
            "~CNP ~CA 1250 ~CMV 10 ~PZ 3 ~VS 800 ~PW 100,1 ~SP 1 ~KOD 0 ~KDL 7 "
            "PU 2147483647,-2147483648");
}

TEST(JobDecoder, PassesOverRasterBlocksByTheirOwnLengths) {
  // Row data that looks like commands, separators and scrambled text must not be read as such.
  const Bytes rowData = Plain("PU;") + Scrambled("OV;") + Bytes{0x00, 0xFF};
  const Bytes job = Plain("PW100,1;SP1;") + Scrambled("BMN") + RasterHeader() + Plain("BMJ") +
                    U16(4) + Plain("BML") + U16(static_cast<std::uint16_t>(rowData.size())) +
                    rowData + Plain("BMU") + U16(3) + Plain("BMR") + U16(1) + Bytes{0x3B} +
                    Scrambled("END;OV;");
  const DecodedJob decoded = DecodeJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.error->offset << ": " << decoded.error->message;
  // The counts of BML and BMR are followed by that many bytes, 3 + 3 + 2 = 8 and 1; BMJ and BMU
  // carry a count and nothing else. The single BMR byte, 0x3B, is a ";" in ASCII and must not end
  // a command.
  EXPECT_EQ(Words(decoded), "PW 100,1 SP 1 ~BMN 4660,66,0,1,2,60 BMJ 4 BML 8 BMU 3 BMR 1 ~END ~OV");

  const JobItem& header = decoded.items[2];
  EXPECT_EQ(header.kind, JobItemKind::RasterHeader);
  // "PW100,1;" and "SP1;" take 8 + 4 = 12 bytes; the header data starts after the three letters of
  // BMN, at 15.
  EXPECT_EQ(header.offset, 12u);
  EXPECT_EQ(header.dataOffset, 15u);
  EXPECT_EQ(header.dataLength, kRasterHeaderBytes);
  const JobItem& line = decoded.items[4];
  EXPECT_EQ(line.kind, JobItemKind::RasterRecord);
  EXPECT_FALSE(line.scrambled);
  // Start of the header data, its 20 bytes, the five-byte BMJ record, then the letters and count
  // of BML: 45.
  EXPECT_EQ(line.dataOffset, 15u + 20u + 5u + 5u);
  EXPECT_EQ(line.dataLength, rowData.size());
}

TEST(JobDecoder, KeepsTheBytesOfHeadersAndLines) {
  const Bytes job = Scrambled("BMN") + RasterHeader() + Plain("BML") + U16(2) + Bytes{0x3F, 0xFF} +
                    Plain("BMR") + U16(3) + Bytes{0x01, 0x02, 0x03} + Plain("BMJ") + U16(9);
  const DecodedJob decoded = DecodeJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.error->message;
  ASSERT_EQ(decoded.items.size(), 4u);
  EXPECT_EQ(decoded.items[0].data, RasterHeader());
  EXPECT_EQ(decoded.items[0].args[kRasterTopToBottom], 1);
  EXPECT_EQ(decoded.items[0].args[kRasterStep], 2);
  EXPECT_EQ(decoded.items[1].data, (Bytes{0x3F, 0xFF}));
  // A backward line as written: its last byte first.
  EXPECT_EQ(decoded.items[2].data, (Bytes{0x01, 0x02, 0x03}));
  // The 9 of BMJ is a value and not a length. Read as a length, it would ask for nine bytes that
  // the job does not have.
  EXPECT_TRUE(decoded.items[3].data.empty());
  EXPECT_EQ(decoded.items[3].args, (std::vector<std::int32_t>{9}));
}

TEST(JobDecoder, KeepsTheItemsBeforeAFault) {
  const DecodedJob job = DecodeJob(Plain("PU1,2;OV;PD3"));
  ASSERT_FALSE(job.ok());
  EXPECT_EQ(Words(job), "PU 1,2 OV");
  // PD starts at 9, but the fault is at 12, the end of the input, where the ";" was still
  // expected.
  EXPECT_EQ(job.error->offset, 12u);
}

// One bad input with the byte offset, counted from the start of the job, at which the decoder must
// report it.
struct Malformed {
  const char* name;
  Bytes bytes;
  std::size_t offset;
  const char* message;  // part of the message
  // GoogleTest finds this by the argument's type and prints the case name instead of dumping the
  // raw bytes.
  friend void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }
};

class JobDecoderFault : public ::testing::TestWithParam<Malformed> {};

TEST_P(JobDecoderFault, NamesTheOffsetAndTheFault) {
  const DecodedJob job = DecodeJob(GetParam().bytes);
  ASSERT_FALSE(job.ok());
  EXPECT_EQ(job.error->offset, GetParam().offset);
  EXPECT_NE(job.error->message.find(GetParam().message), std::string::npos) << job.error->message;
}

// Where the offset points depends on the fault. A missing digit is reported where it should stand,
// so "PU10,,20;" gives 5; a number that is badly written or too large is reported at its first
// character, so "PU010;" gives 2. In a raster block the letters BMN and the header take 23 bytes,
// so an unknown record is at 23, a short count behind its letters at 26 and short row data behind
// its count at 28. The case names become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobDecoderFault,
    ::testing::Values(
        Malformed{"Unterminated", Plain("PU10,20"), 7, "ends without ';'"},
        Malformed{"EmptyArgument", Plain("PU10,,20;"), 5, "expected a number"},
        Malformed{"TrailingComma", Plain("PU10,;"), 5, "expected a number"},
        Malformed{"LoneMinus", Plain("PU-;"), 3, "expected a number"},
        Malformed{"NegativeZero", Plain("PU-0;"), 2, "\"-0\""},
        Malformed{"LeadingZero", Plain("PU010;"), 2, "leading zero"},
        Malformed{"TooLarge", Plain("PU2147483648;"), 2, "32-bit range"},
        Malformed{"FarTooLarge", Plain("PU99999999999999999999;"), 2, "32-bit range"},
        Malformed{"OneLetter", Plain("P10;"), 0, "shorter than two letters"},
        Malformed{"FourLetters", Plain("ABCD1;"), 0, "longer than three letters"},
        Malformed{"StartsWithDigit", Plain("1PU;"), 0, "capital letter"},
        Malformed{"Blank", Plain("PU1 ;"), 3, "not command text"},
        Malformed{"LowerCase", Plain("pu1;"), 0, "neither plain nor scrambled"},
        Malformed{"MixedWithinCommand", Scrambled("PU1") + Plain(";"), 3, "mixed"},
        Malformed{"RecordOutsideBlock", Plain("BML") + U16(0), 0, "outside a raster block"},
        Malformed{"UnknownRecord", Scrambled("BMN") + RasterHeader() + Plain("BMX") + U16(0), 23,
                  "unknown raster record \"BMX\""},
        Malformed{"ShortHeader", Scrambled("BMN") + Bytes(10, 0), 3, "raster header cut short"},
        Malformed{"HeaderTailNotZero", Scrambled("BMN") + Bytes(19, 0) + Bytes{1}, 22,
                  "raster header byte 19 is not zero"},
        Malformed{"ShortCount", Scrambled("BMN") + RasterHeader() + Plain("BMJ") + Bytes{1}, 26,
                  "cut short"},
        Malformed{"ShortRowData",
                  Scrambled("BMN") + RasterHeader() + Plain("BML") + U16(10) + Bytes(3, 0xFF), 28,
                  "row data of \"BML\" cut short: 10 bytes needed, 3 left"}),
    [](const ::testing::TestParamInfo<Malformed>& param) { return std::string(param.param.name); });

TEST(JobDecoder, ListsAnItemPerLine) {
  const DecodedJob job =
      DecodeJob(Scrambled("PU1,-2;BMN") + RasterHeader() + Plain("BML") + U16(2) + Bytes{0, 0});
  ASSERT_TRUE(job.ok());
  ASSERT_EQ(job.items.size(), 3u);
  // The offset is right-aligned in eight columns and the word plain or scrambled is filled to
  // nine, which keeps the mnemonics in one column. The third item starts at 7 + 3 + 20 = 30.
  EXPECT_EQ(FormatJobItem(job.items[0]), "       0 scrambled PU 1,-2");
  EXPECT_EQ(FormatJobItem(job.items[1]), "       7 scrambled BMN 4660,66,0,1,2,60");
  EXPECT_EQ(FormatJobItem(job.items[2]), "      30 plain     BML 2 (2 bytes of row data)");
}

TEST(JobDecoder, AFileThatCannotBeOpenedIsAnErrorAtOffsetZero) {
  const DecodedJob job = DecodeJobFile("/nonexistent/lqdatatempfile");
  ASSERT_FALSE(job.ok());
  EXPECT_EQ(job.error->offset, 0u);
  EXPECT_NE(job.error->message.find("cannot open"), std::string::npos);
}

}  // namespace
