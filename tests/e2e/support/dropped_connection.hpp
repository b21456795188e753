#pragma once

#include <cstdint>
#include <string>

namespace e2e {

// Drops every packet of one TCP connection on this machine, both ways, as a cut network path
// does: neither end hears from the other any more, not even that it closed. The connection is
// named by its client's local port and its server's port on 127.0.0.1; an nftables table of its
// own drops what the input hook sees of it (loopback traffic passes it both ways). The table is
// removed at the end, also when the test fails. Needs root and nft (scripts/install-deps
// installs nftables), as the tests run in CI and on the development machines; without them the
// constructor throws std::runtime_error and the test fails.
class DroppedConnection {
 public:
  DroppedConnection(std::uint16_t client_port, std::uint16_t server_port);
  ~DroppedConnection();
  DroppedConnection(const DroppedConnection&) = delete;
  DroppedConnection& operator=(const DroppedConnection&) = delete;

 private:
  std::string table_;
};

}  // namespace e2e
