// The endpoint of a simulated volume: a Unix stream socket at dosdevices/<letter>:: that
// the machine simulator serves and the volume handles of CreateFileW("\\.\X:") talk to.
// One connection per open volume handle; requests are answered one at a time, in the
// order sent, so the simulator sees every sector write as it happens.
//
// Request (little-endian): u8 op, u64 offset, u32 length (13 bytes), then for 'W' and 'I'
// `length` bytes of data.
//   'R' read `length` bytes at `offset`;
//   'W' write the data at `offset`;
//   'I' control request: `offset` holds the request code (volume.h), the data is its input.
// Response: u32 status (a last-error code, 0 success), u32 count (8 bytes), then for 'R'
// and 'I' `count` bytes of data (what was read, the request's output). For 'W' count is
// the number of bytes written, and no data follows.
// A request whose op is unknown or whose length exceeds LQ_VOLUME_MAX_TRANSFER is answered
// with ERROR_INVALID_PARAMETER and the connection is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

inline constexpr std::size_t LQ_VOLUME_REQUEST_SIZE = 13;
inline constexpr std::size_t LQ_VOLUME_RESPONSE_SIZE = 8;
inline constexpr std::uint32_t LQ_VOLUME_MAX_TRANSFER = 1u << 20;

inline constexpr char LQ_VOLUME_READ = 'R';
inline constexpr char LQ_VOLUME_WRITE = 'W';
inline constexpr char LQ_VOLUME_CONTROL = 'I';

struct LqVolumeRequest {
  char op;
  std::uint64_t offset;
  std::uint32_t length;
};

struct LqVolumeResponse {
  DWORD status;
  std::uint32_t count;
};

LQ_PLATFORM_API void LqEncodeVolumeRequest(const LqVolumeRequest& request,
                                           std::uint8_t (&bytes)[LQ_VOLUME_REQUEST_SIZE]);
LQ_PLATFORM_API LqVolumeRequest
LqDecodeVolumeRequest(const std::uint8_t (&bytes)[LQ_VOLUME_REQUEST_SIZE]);
LQ_PLATFORM_API void LqEncodeVolumeResponse(const LqVolumeResponse& response,
                                            std::uint8_t (&bytes)[LQ_VOLUME_RESPONSE_SIZE]);
LQ_PLATFORM_API LqVolumeResponse
LqDecodeVolumeResponse(const std::uint8_t (&bytes)[LQ_VOLUME_RESPONSE_SIZE]);

// What serves the volume. The server calls it from its own threads, but never two calls
// at once (one lock across all connections), in the order the requests arrived.
class LQ_PLATFORM_API LqVolumeHandler {
 public:
  virtual ~LqVolumeHandler();
  // Fills `bytes` with what lies at `offset` (fewer than `length` at the volume's end);
  // returns 0 or a last-error code.
  virtual DWORD Read(std::uint64_t offset, std::uint32_t length,
                     std::vector<std::uint8_t>& bytes) = 0;
  virtual DWORD Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // A control request that passed the server's lock rules; 0 grants it. A granted lock or
  // unlock changes the server's lock state.
  virtual DWORD Control(DWORD code, std::span<const std::uint8_t> input) = 0;
  // A connection ended (its handle was closed or its process died). Its lock, if any, is
  // already released.
  virtual void Disconnected() {}
};

// Serves a handler on a socket path. Lock rules kept here, for all connections: a lock
// while another connection holds it fails with ERROR_ACCESS_DENIED, an unlock by a
// connection that holds no lock with ERROR_NOT_LOCKED; neither reaches the handler.
// Whether a server answers on `socketPath` now.
LQ_PLATFORM_API bool LqVolumeServed(const std::string& socketPath);

// Connections a server serves at once; one more is closed as soon as it is accepted.
inline constexpr unsigned kLqVolumeMaxConnections = 16;

class LQ_PLATFORM_API LqVolumeServer {
 public:
  explicit LqVolumeServer(LqVolumeHandler& handler);
  ~LqVolumeServer();  // stops

  LqVolumeServer(const LqVolumeServer&) = delete;
  LqVolumeServer& operator=(const LqVolumeServer&) = delete;

  // Binds `socketPath` (a socket left there by a server that has gone is replaced; one that
  // another server still answers on is refused with ERROR_BUSY, any other file with
  // ERROR_FILE_EXISTS), listens and serves from threads of its own. False with the last
  // error when it cannot.
  bool Start(const std::string& socketPath);
  // Stops accepting, closes every connection, waits for the serving threads and removes
  // the socket file if it is still there. Safe to call twice.
  void Stop();
  // Closes every connection but goes on listening, as a machine that vanishes and comes
  // back: open handles then fail with ERROR_DEVICE_NOT_CONNECTED.
  void DropConnections();
  // Connections open now.
  unsigned ConnectionCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
