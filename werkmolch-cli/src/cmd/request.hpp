#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}
namespace werkmolch_openproject {
class OpenProjectHandle;
}

namespace werkmolch_cli::cmd::request {

// One raw API request as given on the command line.
struct Arguments {
  // An HTTP token, used exactly as written ("get" is an extension method, not GET).
  std::string method;
  std::string api_path;
  std::optional<std::string> json_payload;
  std::optional<std::uint64_t> offset;
  std::optional<std::string> filters;
};

void define_request_arguments(CLI::App& subcommand);
Arguments read_request_arguments(const CLI::App& subcommand);

// Sends one raw API request and prints the JSON answer with every object's members sorted.
// Stops with exit status 1 on an unparsable payload (before sending) and on a failed request.
void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments);

}  // namespace werkmolch_cli::cmd::request
