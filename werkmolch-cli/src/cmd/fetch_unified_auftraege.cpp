#include "cmd/fetch_unified_auftraege.hpp"

#include "cmd/basisdaten.hpp"

#include <bauhof/beauftragbar.hpp>
#include <bauhof/beauftragbar_document.hpp>
#include <platform/file_output.hpp>
#include <platform/output.hpp>

namespace werkmolch_cli::cmd::fetch_unified_auftraege {

// A Grist or template error ends the subcommand as it is (its text and causes, no context of
// ours): `run_main` turns any component error into the general error value.
void run(const Config& config, const Arguments& args) {
  const auto basisdaten = basisdaten_handle(config);
  // Everything is read and rendered before the output is touched, so a failed read leaves an
  // existing output file as it was.
  const std::string document =
      bauhof::render_beauftragbar(bauhof::read_beauftragbar_items(basisdaten)) + "\n";
  if (args.output) {
    platform::write_text_file(*args.output, document, "create file for XML", "write XML");
  } else {
    platform::print_stdout(document);
  }
}

}  // namespace werkmolch_cli::cmd::fetch_unified_auftraege
