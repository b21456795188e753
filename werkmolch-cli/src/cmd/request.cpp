#include "cmd/request.hpp"

#include <platform/json_reader.hpp>
#include <platform/output.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/url_parameters.hpp>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace werkmolch_cli::cmd::request {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::request";

std::optional<nlohmann::json> parse_payload_or_stop(const std::optional<std::string>& text) {
  if (!text) {
    return std::nullopt;
  }
  try {
    return platform::json::from_str<nlohmann::json>(*text);
  } catch (const platform::json::ReadError& error) {
    platform::explicit_stop(kTarget,
                            fmt::format("Problem parsing the json payload: {}", error.text()));
  }
}

}  // namespace

void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments) {
  const auto payload = parse_payload_or_stop(arguments.json_payload);
  werkmolch_openproject::UrlParameters parameters{arguments.offset, arguments.filters};

  nlohmann::json answer;
  try {
    answer = handle.request<nlohmann::json>(arguments.method, arguments.api_path,
                                            std::move(parameters), payload);
  } catch (const platform::ComponentError& error) {
    platform::explicit_stop(kTarget, error.text());
  }
  platform::print_stdout(answer.dump(2) + "\n");
}

}  // namespace werkmolch_cli::cmd::request
