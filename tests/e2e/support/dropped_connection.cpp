#include "support/dropped_connection.hpp"

#include "support/process.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>
#include <atomic>
#include <stdexcept>
#include <utility>
#include <vector>

namespace e2e {
namespace {

constexpr const char* kNft = "/usr/sbin/nft";

void nft(const std::vector<std::string>& args) {
  const auto result = run_process(kNft, args);
  if (result.exit_status != 0) {
    throw std::runtime_error(fmt::format("nft {} failed (needs root and nftables): {}",
                                         fmt::join(args, " "), result.err));
  }
}

}  // namespace

DroppedConnection::DroppedConnection(std::uint16_t client_port, std::uint16_t server_port) {
  static std::atomic<int> counter{0};
  table_ = fmt::format("werkmolch_test_{}_{}", getpid(), counter++);
  nft({"add", "table", "inet", table_});
  try {
    nft({"add", "chain", "inet", table_, "input", "{", "type", "filter", "hook", "input",
         "priority", "0", ";", "}"});
    const std::pair<std::uint16_t, std::uint16_t> directions[] = {{client_port, server_port},
                                                                  {server_port, client_port}};
    for (const auto& [from, to] : directions) {
      nft({"add", "rule", "inet", table_, "input", "ip", "saddr", "127.0.0.1", "tcp", "sport",
           std::to_string(from), "tcp", "dport", std::to_string(to), "drop"});
    }
  } catch (...) {
    run_process(kNft, {"delete", "table", "inet", table_});
    throw;
  }
}

DroppedConnection::~DroppedConnection() {
  run_process(kNft, {"delete", "table", "inet", table_});
}

}  // namespace e2e
