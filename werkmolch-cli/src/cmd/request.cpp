#include "cmd/request.hpp"

#include <platform/error.hpp>
#include <platform/json_distinct_members.hpp>
#include <platform/json_output.hpp>
#include <platform/json_reader.hpp>
#include <platform/json_value_text.hpp>
#include <platform/output.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/url_parameters.hpp>

#include <fmt/format.h>

namespace werkmolch_cli::cmd::request {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::request";

// The payload's compact text ("null" without one): kept as its checked text rather than as a
// held value, so that integers of any length go out with the digits the user wrote. A member
// given twice is refused like a syntax error: sent, only its later value would go out.
std::string payload_text_or_stop(const std::optional<std::string>& text) {
  if (!text) {
    return "null";
  }
  try {
    return platform::json::to_text(
        platform::json::from_str<platform::json::DistinctMembersText>(*text).value());
  } catch (const platform::json::ReadError& error) {
    platform::explicit_stop(kTarget,
                            fmt::format("Problem parsing the json payload: {}", error.text()));
  }
}

}  // namespace

void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments) {
  std::string payload = payload_text_or_stop(arguments.json_payload);
  werkmolch_openproject::UrlParameters parameters{arguments.offset, arguments.filters};

  // Kept as its checked text, not as a held value: printing it sorted needs no more.
  platform::json::ValueText answer;
  try {
    answer = handle.request_json_text<platform::json::ValueText>(
        arguments.method, arguments.api_path, std::move(parameters), std::move(payload));
  } catch (const platform::ComponentError& error) {
    // The stop shows what the final report of any other subcommand shows: the text and, under
    // "Caused by:", the URL and the reason (the HTTP client's, the body limit's, the reader's).
    platform::explicit_stop(kTarget, platform::Error::from(error).long_form());
  }
  platform::print_json_stdout(answer);
}

}  // namespace werkmolch_cli::cmd::request
