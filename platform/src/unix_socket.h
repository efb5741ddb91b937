// Unix stream sockets for the volume endpoint. Paths longer than a socket address holds
// are reached through the folder's descriptor (/proc/self/fd/N/name).
#pragma once

#include <cstddef>
#include <string>

namespace lq {

// A connected socket, or -1 with errno in `err`.
int ConnectUnixSocket(const std::string& path, int& err);
// A listening socket bound at `path`, or -1 with errno in `err`.
int ListenUnixSocket(const std::string& path, int& err);

// Whole transfers; false on an error or when the peer has gone.
bool SendAll(int fd, const void* bytes, std::size_t size);
bool ReceiveAll(int fd, void* bytes, std::size_t size);

}  // namespace lq
