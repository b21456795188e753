#include "cmd/fetch_unified_auftraege.hpp"

#include "cmd/fetch_unified_auftraege_document.hpp"
#include "config.hpp"

#include <bauhof_basisdaten/handle.hpp>
#include <platform/error.hpp>
#include <platform/file_output.hpp>
#include <platform/output.hpp>

#include <utility>

namespace werkmolch_cli::cmd::fetch_unified_auftraege {
namespace {

// A Grist or template error ends the subcommand as it is (its text and causes, no context of
// ours): the main task turns any component error into the general error value.
std::string document_text(const bauhof_basisdaten::BauhofBasisdatenHandle& basisdaten) {
  auto haushaltsstellen = basisdaten.haushaltsstellen();
  auto dauerauftraege = basisdaten.dauerauftraege();
  auto items = bauhof::join_haushaltsstelle(
      std::move(haushaltsstellen),
      bauhof::dauerauftraege_by_haushaltsstelle(std::move(dauerauftraege)));
  bauhof::sort_beauftragbar_items(items);
  return render_beauftragbar(items) + "\n";
}

}  // namespace

void run(const Config& config, const Arguments& args) {
  if (!config.grist) {
    throw platform::Error("No grist section found in configuration.");
  }
  const bauhof_basisdaten::BauhofBasisdatenHandle basisdaten(*config.grist);
  // Everything is read and rendered before the output is touched, so a failed read leaves an
  // existing output file as it was.
  const std::string document = document_text(basisdaten);
  if (args.output) {
    platform::write_text_file(*args.output, document, "create file for XML", "write XML");
  } else {
    platform::print_stdout(document);
  }
}

}  // namespace werkmolch_cli::cmd::fetch_unified_auftraege
