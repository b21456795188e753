#include <bauhof/projekt_handle_error.hpp>

#include <platform/overloaded.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace bauhof {

std::string ProjektHandleError::text() const {
  return std::visit(platform::Overloaded{
                        [](const OpenProjectError&) {
                          return std::string("Error while using the OpenProject API");
                        },
                        [](const DatabaseError&) {
                          return std::string("Error while interacting with OpenProject Database");
                        },
                        [](const MissingDatabase&) {
                          return std::string("A database is required, but none was configured");
                        },
                        [](const SubsystemError&) { return std::string("Problem in subsystem"); },
                    },
                    variant());
}

std::vector<std::string> ProjektHandleError::causes() const {
  return std::visit(platform::Overloaded{
                        [](const MissingDatabase&) { return std::vector<std::string>{}; },
                        [](const auto& e) { return e.source.chain(); },
                    },
                    variant());
}

std::string ProjektHandleError::debug_form() const {
  return std::visit(
      platform::Overloaded{
          [](const OpenProjectError& e) {
            return fmt::format("OpenProjectError {{ source: {} }}", e.source.diagnostic());
          },
          [](const DatabaseError& e) {
            return fmt::format("DatabaseError {{ source: {} }}", platform::quoted(e.source.text()));
          },
          [](const MissingDatabase&) { return std::string("MissingDatabase"); },
          [](const SubsystemError& e) {
            return fmt::format("SubsystemError {{ source: {} }}",
                               platform::quoted(e.source.text()));
          },
      },
      variant());
}

}  // namespace bauhof
