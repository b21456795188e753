#include "cmd/fetch_work_costs_outputs.hpp"

#include <platform/error.hpp>
#include <platform/file_output.hpp>
#include <platform/log.hpp>
#include <platform/os_error.hpp>
#include <platform/output.hpp>
#include <platform/text.hpp>
#include <werkkosten/group_names.hpp>
#include <werkkosten/invoice_documents.hpp>
#include <werkkosten/invoice_groups.hpp>
#include <werkkosten/invoice_texts.hpp>

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace werkmolch_cli::cmd::fetch_work_costs {
namespace {

using werkkosten::FilterData;
using werkkosten::GroupDocuments;
using werkkosten::GroupNames;
using werkkosten::InvoiceData;
using werkkosten::TotalData;

constexpr const char* kTarget = "werkmolch_cli::cmd::fetch_work_costs";

// A document file ends with one more line break than the rendered text.
void write_document(const std::filesystem::path& path, const std::string& text,
                    std::string_view create_context, std::string_view write_context) {
  platform::write_text_file(path, text + "\n", create_context, write_context);
}

void write_xrechnung(const std::filesystem::path& path, const std::string& document) {
  write_document(path, document, "create file for XRechnung", "write XRechnung");
}

// The user name that the group directories carry; an empty one is accepted.
std::string user_name_or_stop() {
  const char* value = std::getenv("USER");
  if (value == nullptr || !platform::is_valid_utf8(value)) {
    const std::string reason =
        value == nullptr ? "environment variable not found"
                         : "environment variable was not valid unicode: " + platform::quoted(value);
    platform::explicit_stop(
        kTarget,
        "Writing in the xrdialog1-3 format requires the USER environment variable to contain the "
        "username: " +
            reason);
  }
  return value;
}

// Texts that become parts of the group directories' names or values of ".directory" lines must
// not cut a name short (a NUL) or add lines (a line break). Checked before any directory is made.
// A name drops the white space at its ends, so only what remains counts there; a value of
// ".directory" is written as it stands, so a line break anywhere in it counts.
enum class Use { NameOnly, DirectoryValue };

void check_name_part_or_stop(std::string_view what, std::string_view text,
                             Use use = Use::DirectoryValue) {
  if (use == Use::DirectoryValue ? !werkkosten::is_directory_text(text)
                                 : werkkosten::name_part_has_control_character(text)) {
    platform::explicit_stop(
        kTarget, fmt::format("{} {} contains a control character, which cannot be part of a "
                             "directory or file name or of a line of .directory",
                             what, platform::quoted(text)));
  }
}

// The texts of the command line and the party files were checked before the first request.
void check_name_parts_or_stop(const std::vector<std::string>& keys, const std::string& user) {
  check_name_part_or_stop("The USER environment variable", user, Use::NameOnly);
  for (const auto& key : keys) {
    check_name_part_or_stop("The group key (a group title's first word)", key);
  }
}

// The longest name that the file system of `directory` takes; NAME_MAX when it does not say.
std::size_t name_max(const std::filesystem::path& directory) {
  const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// Every group's names can be made below `output`, or no directory is made at all: a directory
// that exists (from an earlier run), one name for two keys, or a name too long for the file
// system would otherwise stop the run part way. A missing `output` is left to the first
// directory.
void require_group_names(const std::filesystem::path& output, std::span<const GroupNames> groups) {
  const auto problems =
      werkkosten::group_name_problems(groups, name_max(output), [&](const std::string& name) {
        struct stat status {};
        return ::lstat((output / name).c_str(), &status) == 0;
      });
  if (!problems.empty()) {
    throw platform::Error(
        fmt::format("No group invoice was written, as these names cannot be made below {}:\n{}",
                    output.string(), fmt::join(problems, "\n")));
  }
}

// Makes exactly this directory: its parent must exist and it must not.
void make_directory_or_stop(const std::filesystem::path& directory) {
  if (::mkdir(directory.c_str(), 0777) != 0) {
    platform::explicit_stop(kTarget,
                            fmt::format("Unable to create directory at {}: {}", directory.string(),
                                        platform::os_error_text(errno)));
  }
}

// Takes back a group directory that this run made but could not fill, so that every group
// directory left holds both files whole. The failure that got here is the one reported; a failed
// removal is only logged.
void remove_incomplete_group(const std::filesystem::path& directory, const std::string& file_name) {
  for (const auto& path : {directory / file_name, directory / ".directory"}) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      LOG_ERROR(kTarget, "Unable to remove {}: {}", path.string(), platform::os_error_text(errno));
    }
  }
  if (::rmdir(directory.c_str()) != 0) {
    LOG_ERROR(kTarget, "Unable to remove directory at {}: {}", directory.string(),
              platform::os_error_text(errno));
  }
}

void write_group(const std::filesystem::path& output, const GroupNames& names,
                 const GroupDocuments& documents) {
  LOG_INFO(kTarget, "Generating invoice for {}", names.key);
  const auto directory = output / names.directory;
  make_directory_or_stop(directory);
  try {
    LOG_INFO(kTarget, " `-> Total: {} EUR", documents.sum.to_string());
    write_xrechnung(directory / names.xrechnung_file, documents.xrechnung);
    write_document(directory / ".directory", documents.metadata, "create file for .directory",
                   "write .directory");
  } catch (...) {
    remove_incomplete_group(directory, names.xrechnung_file);
    throw;
  }
}

}  // namespace

void write_invoices(const Arguments& arguments, const InvoiceData& invoice,
                    const werkkosten::CollectedTime& collected,
                    const werkkosten::PricedLines& priced) {
  const FilterData filter{arguments.from, arguments.to};
  if (arguments.output_format == OutputFormat::OneBigInvoice) {
    write_xrechnung(
        arguments.output,
        werkkosten::render_xrechnung(filter, invoice, TotalData::of(priced.sum), priced.lines));
    return;
  }
  const std::string user = user_name_or_stop();
  const auto keys = werkkosten::selected_group_keys(collected.group_keys, arguments.group_filter);
  check_name_parts_or_stop(keys, user);
  const auto groups = werkkosten::group_names(invoice.issue_date, invoice.seller.legal_name,
                                              invoice.number, keys, user);
  // Every document is rendered and every name checked before the first directory is made.
  std::vector<GroupDocuments> documents;
  documents.reserve(groups.size());
  for (const auto& group : groups) {
    documents.push_back(werkkosten::render_group_documents(filter, invoice, priced.lines, group.key,
                                                           group.xrechnung_file));
  }
  require_group_names(arguments.output, groups);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    write_group(arguments.output, groups[i], documents[i]);
  }
}

}  // namespace werkmolch_cli::cmd::fetch_work_costs
