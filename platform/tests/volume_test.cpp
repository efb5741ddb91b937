/*
 * Exercises raw volume access, from the device handle a caller opens down to the bytes of the
 * request headers. Where a server is used, CreateFileW on the E: device connects to an
 * LqVolumeServer at dosdevices/e::, which hands requests to a RecordingVolume, and several tests
 * compare its log with the calls they made. A request turned down on the way leaves no entry, so
 * the log also proves what was held back. Such tests stop the server before taking the log, so
 * that the closing entries are in it. Other tests put an image file in the endpoint's place or
 * open a plain file.
 */
#include "platform/volume.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/volume_endpoint.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr DWORD kSector = LQ_VOLUME_SECTOR_SIZE;

// A volume of 64 sectors that records every request in arrival order.
class RecordingVolume : public LqVolumeHandler {
 public:
  RecordingVolume() : image_(64 * kSector, 0) {}

  // Logged before the range check, so a read past the end still appears, as R64 does for the first
  // sector beyond the image. Such a read succeeds and leaves bytes as it was; one that crosses the
  // end is cut to what the image holds.
  DWORD Read(std::uint64_t offset, std::uint32_t length,
             std::vector<std::uint8_t>& bytes) override {
    std::lock_guard lock(mutex_);
    log_.push_back("R" + std::to_string(offset / kSector));
    if (offset >= image_.size()) return ERROR_SUCCESS;
    const auto end = std::min<std::uint64_t>(image_.size(), offset + length);
    bytes.assign(image_.begin() + static_cast<std::ptrdiff_t>(offset),
                 image_.begin() + static_cast<std::ptrdiff_t>(end));
    return ERROR_SUCCESS;
  }
  // The first byte stands for the whole block in the log: a sector of a's written to sector 2
  // gives W2:a. Unlike a read, a write that would cross the end is refused whole and changes
  // nothing.
  DWORD Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    std::lock_guard lock(mutex_);
    log_.push_back("W" + std::to_string(offset / kSector) + ":" +
                   static_cast<char>(bytes.empty() ? '-' : bytes[0]));
    if (offset + bytes.size() > image_.size()) return ERROR_SECTOR_NOT_FOUND;
    std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(offset));
    return ERROR_SUCCESS;
  }
  // The entry is the code in hexadecimal and the input size, such as I90018/0 for a lock request
  // without input. It is made before the answer is chosen, so a refused code is logged too.
  DWORD Control(DWORD code, std::span<const std::uint8_t> input) override {
    std::lock_guard lock(mutex_);
    char text[32];
    std::snprintf(text, sizeof text, "I%X/%zu", code, input.size());
    log_.push_back(text);
    return code == refused_ ? ERROR_NOT_READY : ERROR_SUCCESS;
  }
  void Disconnected() override {
    std::lock_guard lock(mutex_);
    log_.push_back("closed");
  }

  // Empties the log as it hands it over, so a second call returns only what arrived in between.
  std::vector<std::string> TakeLog() {
    std::lock_guard lock(mutex_);
    return std::exchange(log_, {});
  }
  // Holds one code at a time; a later call replaces the earlier one.
  void Refuse(DWORD code) {
    std::lock_guard lock(mutex_);
    refused_ = code;
  }

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> image_;
  std::vector<std::string> log_;
  DWORD refused_ = 0;
};

}  // namespace

class VolumeTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    std::filesystem::create_directories(PrefixFile("drive_e"));
    // The single-colon name leads to the drive's files, while the double-colon name used by Serve
    // is the volume device itself.
    std::filesystem::create_directory_symlink(PrefixFile("drive_e"), PrefixFile("dosdevices/e:"));
  }
  void TearDown() override {
    // Also runs after tests that stopped the server themselves or never started it, so Stop has to
    // bear being called again.
    server_.Stop();
    TempPrefixTest::TearDown();
  }

  // A failed assertion here leaves only this function, not the test that called it, which is one
  // reason tests check the handle they open next.
  void Serve() { ASSERT_TRUE(server_.Start(PrefixFile("dosdevices/e::"))); }

  static HANDLE OpenVolume(const char16_t* name = u"\\\\.\\E:") {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  // Moves the handle's position to the sector first and past it afterwards. A short write counts
  // as a failure.
  static bool WriteSector(HANDLE volume, DWORD sector, char fill) {
    const std::string block(kSector, fill);
    if (SetFilePointer(volume, static_cast<LONG>(sector * kSector), nullptr, FILE_BEGIN) ==
        INVALID_SET_FILE_POINTER) {
      return false;
    }
    DWORD written = 0;
    return WriteFile(volume, block.data(), kSector, &written, nullptr) && written == kSector;
  }
  // Tells a failed read from one that succeeds with no bytes: the first gives <failed>, the second
  // an empty string, as at the end of the volume.
  static std::string ReadSector(HANDLE volume, DWORD sector) {
    std::string block(kSector, '\0');
    SetFilePointer(volume, static_cast<LONG>(sector * kSector), nullptr, FILE_BEGIN);
    DWORD got = 0;
    if (!ReadFile(volume, block.data(), kSector, &got, nullptr)) return "<failed>";
    block.resize(got);
    return block;
  }
  static BOOL Control(HANDLE volume, DWORD code) {
    PREVENT_MEDIA_REMOVAL removal{FALSE};
    DWORD returned = 1;
    // Only the media removal request carries a structure, which is why its log entry ends in /1
    // and the others in /0.
    const bool carriesInput = code == IOCTL_STORAGE_MEDIA_REMOVAL;
    return DeviceIoControl(volume, code, carriesInput ? &removal : nullptr,
                           carriesInput ? sizeof removal : 0, nullptr, 0, &returned, nullptr);
  }

  // Declared before server_, which refers to it, so that it is built first and destroyed last.
  RecordingVolume volume_;
  LqVolumeServer server_{volume_};
};

TEST_F(VolumeTest, TheServerSeesEveryTransferInOrder) {
  Serve();
  const HANDLE volume = OpenVolume();
  ASSERT_NE(volume, INVALID_HANDLE_VALUE);
  // Three writes to one sector must arrive as three requests; merging them or keeping just the
  // last would show in the log.
  for (char fill : {'a', 'b', 'c'}) EXPECT_TRUE(WriteSector(volume, 2, fill));
  EXPECT_TRUE(WriteSector(volume, 0, 'x'));
  EXPECT_EQ(ReadSector(volume, 2), std::string(kSector, 'c'));
  // Reading sector 2 leaves the position at the start of sector 3.
  EXPECT_EQ(SetFilePointer(volume, 0, nullptr, FILE_CURRENT), 3 * kSector);
  EXPECT_EQ(ReadSector(volume, 64), "");  // past the end: no bytes
  // Flushing and cancelling succeed but add nothing to the expected log.
  EXPECT_TRUE(FlushFileBuffers(volume));
  EXPECT_TRUE(CancelIo(volume));
  EXPECT_TRUE(CloseHandle(volume));
  server_.Stop();
  EXPECT_EQ(volume_.TakeLog(),
            (std::vector<std::string>{"W2:a", "W2:b", "W2:c", "W0:x", "R2", "R64", "closed"}));
  EXPECT_FALSE(std::filesystem::exists(PrefixFile("dosdevices/e::")));
}

TEST_F(VolumeTest, TransfersMustBeWholeAlignedSectors) {
  Serve();
  const HANDLE volume = OpenVolume();
  ASSERT_NE(volume, INVALID_HANDLE_VALUE);
  std::string block(2 * kSector, 'z');
  DWORD done = 0;
  // The first two cases have a length that is no multiple of a sector, the third a whole sector at
  // an unaligned position.
  const struct {
    LONG position;
    DWORD length;
  } refused[] = {{0, 100}, {0, kSector + 1}, {100, kSector}};
  for (const auto& c : refused) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.length);
    SetFilePointer(volume, c.position, nullptr, FILE_BEGIN);
    SetLastError(kPrimed);
    EXPECT_FALSE(WriteFile(volume, block.data(), c.length, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(kPrimed);
    EXPECT_FALSE(ReadFile(volume, block.data(), c.length, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  SetFilePointer(volume, static_cast<LONG>(kSector), nullptr, FILE_BEGIN);
  EXPECT_TRUE(WriteFile(volume, block.data(), 2 * kSector, &done, nullptr));
  EXPECT_EQ(done, 2 * kSector);
  CloseHandle(volume);
  server_.Stop();
  // The two sectors travel as one request, and none of the refused transfers got as far as the
  // handler.
  EXPECT_EQ(volume_.TakeLog(), (std::vector<std::string>{"W1:z", "closed"}));
}

TEST_F(VolumeTest, ControlRequestsReachTheServerAndTheLockHasOneHolder) {
  Serve();
  const HANDLE first = OpenVolume();
  const HANDLE second = OpenVolume();
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Control(first, FSCTL_LOCK_VOLUME));
  SetLastError(kPrimed);
  EXPECT_FALSE(Control(second, FSCTL_LOCK_VOLUME));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  SetLastError(kPrimed);
  // Unlocking from a handle that doesn't hold the lock has its own error and leaves the first
  // handle's lock in place.
  EXPECT_FALSE(Control(second, FSCTL_UNLOCK_VOLUME));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_TRUE(Control(first, IOCTL_STORAGE_RESET_DEVICE));
  EXPECT_TRUE(Control(first, FSCTL_DISMOUNT_VOLUME));
  EXPECT_TRUE(Control(first, IOCTL_STORAGE_MEDIA_REMOVAL));
  volume_.Refuse(IOCTL_STORAGE_EJECT_MEDIA);
  SetLastError(kPrimed);
  EXPECT_FALSE(Control(first, IOCTL_STORAGE_EJECT_MEDIA));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  // Closing the holder releases the lock.
  EXPECT_TRUE(CloseHandle(first));
  // The server may notice the closed connection a little later, so the lock is tried for about a
  // second: 500 times with 2 ms between.
  bool locked = false;
  for (int i = 0; i < 500 && !locked; ++i) {
    locked = Control(second, FSCTL_LOCK_VOLUME) != FALSE;
    if (!locked) Sleep(2);
  }
  EXPECT_TRUE(locked);
  EXPECT_TRUE(Control(second, FSCTL_UNLOCK_VOLUME));
  CloseHandle(second);
  server_.Stop();
  std::vector<std::string> log = volume_.TakeLog();
  // Where the closing entries fall among the others is not what this test checks, so they are
  // taken out.
  std::erase(log, "closed");
  // Neither the refused lock and unlock nor the retries appear, so the number of retries can't
  // upset the comparison. The refused eject does appear, because the handler itself turned it
  // down.
  EXPECT_EQ(log, (std::vector<std::string>{"I90018/0", "I2D5004/0", "I90020/0", "I2D4804/1",
                                           "I2D4808/0", "I90018/0", "I9001C/0"}));
}

TEST_F(VolumeTest, RequestsOnAFileHandleFailAsInvalidFunctions) {
  WriteText("drive_e/LORQUEN", "a plain file");
  const HANDLE file = OpenVolume(u"\\\\.\\E:\\LORQUEN");  // a file on E:, not the volume
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  for (DWORD code : {FSCTL_LOCK_VOLUME, FSCTL_UNLOCK_VOLUME, FSCTL_DISMOUNT_VOLUME,
                     IOCTL_STORAGE_MEDIA_REMOVAL, IOCTL_STORAGE_RESET_DEVICE}) {
    SetLastError(kPrimed);
    EXPECT_FALSE(Control(file, code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  }
  CloseHandle(file);
  // Once closed, the bad handle is reported rather than the unsuitable request.
  SetLastError(kPrimed);
  EXPECT_FALSE(Control(file, FSCTL_LOCK_VOLUME));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(VolumeTest, AnInjectedFaultFailsOneRequestWithoutReachingTheVolume) {
  Serve();
  const HANDLE volume = OpenVolume();
  // Counting starts here: the lock is the first request and passes, the unlock is the second and
  // fails. The fault is then used up, so the same unlock succeeds, which also shows that the lock
  // was still held.
  LqFailNth(LqFault::VolumeRequest, 2);
  EXPECT_TRUE(Control(volume, FSCTL_LOCK_VOLUME));
  SetLastError(kPrimed);
  EXPECT_FALSE(Control(volume, FSCTL_UNLOCK_VOLUME));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_TRUE(Control(volume, FSCTL_UNLOCK_VOLUME));
  CloseHandle(volume);
  server_.Stop();
  EXPECT_EQ(volume_.TakeLog(), (std::vector<std::string>{"I90018/0", "I9001C/0", "closed"}));
}

TEST_F(VolumeTest, AVanishedServerFailsTheOpenHandles) {
  Serve();
  const HANDLE volume = OpenVolume();
  EXPECT_TRUE(WriteSector(volume, 1, 'a'));
  server_.DropConnections();
  // The old handle doesn't reconnect by itself; a new one has to be opened. The later read still
  // finds a's, so the failed write changed nothing.
  SetLastError(kPrimed);
  EXPECT_FALSE(WriteSector(volume, 1, 'b'));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  CloseHandle(volume);
  const HANDLE again = OpenVolume();  // the server still listens
  EXPECT_EQ(ReadSector(again, 1), std::string(kSector, 'a'));
  CloseHandle(again);
  server_.Stop();
  SetLastError(kPrimed);
  EXPECT_EQ(OpenVolume(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(VolumeTest, ConnectionsBeyondTheCapAreRefusedNotServed) {
  Serve();
  std::vector<HANDLE> open;
  for (unsigned i = 0; i < kLqVolumeMaxConnections; ++i) {
    open.push_back(OpenVolume());
    ASSERT_NE(open.back(), INVALID_HANDLE_VALUE);
    // A finished write proves that the server has taken up this connection, so the count below is
    // exact and needs no waiting.
    ASSERT_TRUE(WriteSector(open.back(), 1, 'a'));
  }
  EXPECT_EQ(server_.ConnectionCount(), kLqVolumeMaxConnections);
  const HANDLE refused = OpenVolume();
  // The refusal may show when opening or only at the first request; either is accepted.
  EXPECT_TRUE(refused == INVALID_HANDLE_VALUE || !WriteSector(refused, 1, 'b'));
  if (refused != INVALID_HANDLE_VALUE) CloseHandle(refused);
  EXPECT_EQ(server_.ConnectionCount(), kLqVolumeMaxConnections);

  // A connection that ends makes room for the next.
  CloseHandle(open.back());
  open.pop_back();
  // The count drops only when the server notices the closed handle, so this waits for it, at most
  // 2000 rounds of 1 ms.
  for (int i = 0; i < 2000 && server_.ConnectionCount() >= kLqVolumeMaxConnections; ++i) {
    Sleep(1);
  }
  const HANDLE next = OpenVolume();
  ASSERT_NE(next, INVALID_HANDLE_VALUE);
  // Still a's: the b's of the refused connection never reached the image.
  EXPECT_EQ(ReadSector(next, 1), std::string(kSector, 'a'));
  CloseHandle(next);
  for (HANDLE volume : open) CloseHandle(volume);
}

TEST_F(VolumeTest, OpeningNeedsAVolumeDeviceAndAnExistingOne) {
  SetLastError(kPrimed);
  EXPECT_EQ(OpenVolume(u"\\\\.\\Q:"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  Serve();
  SetLastError(kPrimed);
  // A volume can be opened but not created, so CREATE_ALWAYS fails even though the endpoint
  // exists.
  EXPECT_EQ(
      CreateFileW(u"\\\\.\\E:", GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr),
      INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Another file in the endpoint's place is not replaced by a server.
  LqVolumeServer other(volume_);
  WriteText("dosdevices/f::", "image");
  SetLastError(kPrimed);
  EXPECT_FALSE(other.Start(PrefixFile("dosdevices/f::")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}

TEST_F(VolumeTest, ASocketAnotherServerAnswersOnIsRefusedAndAStaleOneReplaced) {
  Serve();
  EXPECT_TRUE(LqVolumeServed(PrefixFile("dosdevices/e::")));
  LqVolumeServer second(volume_);
  SetLastError(kPrimed);
  EXPECT_FALSE(second.Start(PrefixFile("dosdevices/e::")));
  // A live endpoint answers ERROR_BUSY, unlike the plain file in the test above, which gives
  // ERROR_FILE_EXISTS.
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
  // The first server still answers.
  const HANDLE volume = OpenVolume();
  ASSERT_NE(volume, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteSector(volume, 1, 'a'));
  CloseHandle(volume);

  // A socket nobody listens on any more, as a killed server leaves it.
  const std::string stale = PrefixFile("dosdevices/f::");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because copy adds no terminator: the zeroed address supplies it and needs one
  // byte left over.
  ASSERT_LT(stale.size(), sizeof address.sun_path);
  stale.copy(address.sun_path, stale.size());
  // Binding creates the socket file, and closing the descriptor doesn't remove it, so the name
  // stays behind with nobody listening.
  const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(bound);
  EXPECT_FALSE(LqVolumeServed(stale));
  EXPECT_TRUE(second.Start(stale));
  EXPECT_TRUE(LqVolumeServed(stale));
  second.Stop();
}

TEST_F(VolumeTest, AnImageFileIsReadAndWrittenInPlace) {
  // An ordinary file under the device's name serves as the volume, here 8 sectors long, without
  // any server.
  WriteText("dosdevices/e::", std::string(8 * kSector, '.'));
  const HANDLE first = OpenVolume();
  const HANDLE second = OpenVolume();
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteSector(first, 3, 'q'));
  EXPECT_EQ(ReadSector(second, 3), std::string(kSector, 'q'));
  EXPECT_EQ(SetFilePointer(second, 0, nullptr, FILE_END), 8 * kSector);
  EXPECT_TRUE(Control(first, FSCTL_LOCK_VOLUME));
  SetLastError(kPrimed);
  EXPECT_FALSE(Control(second, FSCTL_LOCK_VOLUME));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Control(first, IOCTL_STORAGE_RESET_DEVICE));
  CloseHandle(first);
  // No retry is needed as with a server: the lock is free as soon as CloseHandle returns.
  EXPECT_TRUE(Control(second, FSCTL_LOCK_VOLUME));
  CloseHandle(second);
  // Looks at the file itself, where the first two bytes of sector 3 must be those written through
  // the handle.
  EXPECT_EQ(ReadText("dosdevices/e::").substr(3 * kSector, 2), "qq");
}

TEST_F(VolumeTest, AnEndpointBeyondTheSocketPathLimitIsStillReached) {
  // A prefix deep enough that its socket paths exceed what a socket address holds.
  const std::string deep = PrefixFile(std::string(60, 'd') + "/" + std::string(60, 'd'));
  // The two names and the slash between them take 121 characters, more than the 108 bytes of
  // sun_path on Linux. This also creates dosdevices, where the socket goes.
  std::filesystem::create_directories(deep + "/dosdevices/e:");
  ::setenv("LQ_PREFIX", deep.c_str(), 1);
  ASSERT_TRUE(server_.Start(deep + "/dosdevices/e::"));
  const HANDLE volume = OpenVolume();
  ASSERT_NE(volume, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteSector(volume, 0, 'L'));
  EXPECT_EQ(ReadSector(volume, 0), std::string(kSector, 'L'));
  CloseHandle(volume);
}

TEST(VolumeCodecTest, HeadersAreLittleEndianFieldByField) {
  std::uint8_t request[LQ_VOLUME_REQUEST_SIZE];
  LqEncodeVolumeRequest({'W', 0x0102030405060708ull, 0x0A0B0C0Du}, request);
  // The operation takes byte 0, the offset bytes 1 to 8 and the length bytes 9 to 12, with no
  // padding between, so copying the structure as it lies in memory would not give this layout.
  const std::uint8_t expected[] = {'W', 8, 7, 6, 5, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A};
  EXPECT_TRUE(std::equal(std::begin(request), std::end(request), std::begin(expected)));
  const LqVolumeRequest back = LqDecodeVolumeRequest(request);
  EXPECT_EQ(back.op, 'W');
  EXPECT_EQ(back.offset, 0x0102030405060708ull);
  EXPECT_EQ(back.length, 0x0A0B0C0Du);
  std::uint8_t response[LQ_VOLUME_RESPONSE_SIZE];
  LqEncodeVolumeResponse({5, 512}, response);
  // 512 is 0x200, so the count's second byte is 2 and its others are 0.
  const std::uint8_t expectedResponse[] = {5, 0, 0, 0, 0, 2, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(response), std::end(response), std::begin(expectedResponse)));
  EXPECT_EQ(LqDecodeVolumeResponse(response).count, 512u);
}
