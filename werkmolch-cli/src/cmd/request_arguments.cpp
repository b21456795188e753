#include "cmd/request.hpp"

#include "argument_definition.hpp"
#include "value_parsers.hpp"

namespace werkmolch_cli::cmd::request {
namespace {

constexpr ArgumentDefinition kArguments[] = {
    {.field = "method",
     .names = "",
     .value_name = "METHOD",
     .presence = Presence::Required,
     .check = &check_with<&parse_http_method>},
    {.field = "api_path", .names = "", .value_name = "API_PATH", .presence = Presence::Required},
    {.field = "json_payload", .names = "", .value_name = "JSON_PAYLOAD"},
    {.field = "offset",
     .names = "--offset",
     .value_name = "OFFSET",
     .check = &check_with<&parse_u64>},
    {.field = "filters", .names = "--filters", .value_name = "FILTERS"},
};

}  // namespace

void define_request_arguments(CLI::App& subcommand) {
  define_arguments(subcommand, kArguments);
}

Arguments read_request_arguments(const CLI::App& subcommand) {
  const ArgumentReader reader(subcommand, kArguments);
  Arguments arguments;
  arguments.method = reader.required("method", &parse_http_method);
  arguments.api_path = reader.required("api_path");
  arguments.json_payload = reader.optional("json_payload");
  arguments.offset = reader.optional("offset", &parse_u64);
  arguments.filters = reader.optional("filters");
  return arguments;
}

}  // namespace werkmolch_cli::cmd::request
