#include "command_line.hpp"

#include "argument_definition.hpp"

#include <platform/output.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace werkmolch_cli {
namespace {

constexpr std::string_view kProgramName = "werkmolch-cli";
constexpr std::string_view kVersion = WERKMOLCH_CLI_VERSION;
constexpr std::string_view kHelpSubcommand = "help";

constexpr ArgumentDefinition kGlobalArguments[] = {
    {.field = "configuration_file",
     .names = "--config,-c",
     .value_name = "CONFIGURATION_FILE",
     .presence = Presence::Required,
     .kind = ValueKind::Path},
    {.field = "verbose", .names = "--verbose,-v", .kind = ValueKind::Flag},
};

// Reads a subcommand's record and wraps it in its variant of `Commands`.
template <typename Variant, auto Read>
Commands read_into(const CLI::App& sub) {
  return Variant{Read(sub)};
}

Commands read_list_projects(const CLI::App&) {
  return ListProjects{};
}

// The nine subcommands in the order of `Commands`: how each adds its arguments and how its
// record is read back into the matching variant.
struct Subcommand {
  std::string_view name;
  void (*define)(CLI::App&);  // nullptr: the subcommand takes no arguments
  Commands (*read)(const CLI::App&);
};

namespace lcfv = cmd::list_custom_field_values;
namespace lwp = cmd::list_work_packages;
namespace fwc = cmd::fetch_work_costs;
namespace fua = cmd::fetch_unified_auftraege;
namespace cda = cmd::create_dauerauftraege;

constexpr Subcommand kSubcommands[] = {
    {"list-custom-field-values", &lcfv::define_list_custom_field_values_arguments,
     &read_into<ListCustomFieldValues, &lcfv::read_list_custom_field_values_arguments>},
    {"list-work-packages", &lwp::define_list_work_packages_arguments,
     &read_into<ListWorkPackages, &lwp::read_list_work_packages_arguments>},
    {"list-projects", nullptr, &read_list_projects},
    {"fetch-work-costs", &fwc::define_fetch_work_costs_arguments,
     &read_into<FetchWorkCosts, &fwc::read_fetch_work_costs_arguments>},
    {"fetch-unified-auftraege", &fua::define_fetch_unified_auftraege_arguments,
     &read_into<FetchUnifiedAuftraege, &fua::read_fetch_unified_auftraege_arguments>},
    {"request", &cmd::request::define_request_arguments,
     &read_into<Request, &cmd::request::read_request_arguments>},
    {"sync-hhst", &cmd::sync::define_sync_arguments,
     &read_into<SyncHhst, &cmd::sync::read_sync_arguments>},
    {"sync-taetigkeiten", &cmd::sync::define_sync_arguments,
     &read_into<SyncTaetigkeiten, &cmd::sync::read_sync_arguments>},
    {"create-dauerauftraege", &cda::define_create_dauerauftraege_arguments,
     &read_into<CreateDauerauftraege, &cda::read_create_dauerauftraege_arguments>},
};

// Thrown from inside the parser by the "help" subcommand; carries the help text to print.
struct HelpRequest {
  std::string text;
};

// The parser's help layout pads every line to the description column, also where an argument
// has no description; the padding is dropped.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    const std::string text = CLI::Formatter::make_help(app, std::move(name), mode);
    std::string trimmed;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      const bool has_newline = end != std::string::npos;
      if (!has_newline) {
        end = text.size();
      }
      const std::string_view line(text.data() + start, end - start);
      trimmed += line.substr(0, line.find_last_not_of(' ') + 1);
      if (has_newline) {
        trimmed += '\n';
      }
      start = end + 1;
    }
    return trimmed;
  }
};

std::string failure_message(const CLI::App* app, const CLI::Error& error) {
  std::string help_call = fmt::format("{} --help", kProgramName);
  const auto selected = app->get_subcommands();
  if (!selected.empty() && selected.front()->get_name() != kHelpSubcommand) {
    help_call = fmt::format("{} {} --help", kProgramName, selected.front()->get_name());
  }
  return fmt::format("error: {}\n\nFor more information, try '{}'.\n", error.what(), help_call);
}

std::string help_text(const CLI::App& app) {
  std::string usage_name(kProgramName);
  if (app.get_parent() != nullptr) {
    usage_name += " " + app.get_name();
  }
  return app.get_formatter()->make_help(&app, usage_name, CLI::AppFormatMode::Normal);
}

// The "help" subcommand: "help" alone shows the command's help, "help <subcommand>" that
// subcommand's. It answers as soon as its own words are read, so the global arguments that a
// run needs are not demanded.
void add_help_subcommand(CLI::App& app) {
  CLI::App* help = app.add_subcommand(std::string(kHelpSubcommand),
                                      "Print this message or the help of the given subcommand");
  help->add_option("SUBCOMMAND")
      ->description("The subcommand whose help to print")
      ->expected(1)
      ->allow_extra_args(false)
      ->type_name("");
  help->parse_complete_callback([&app, help] {
    if (help->remaining_size() > 0) {
      throw CLI::ExtrasError(help->remaining());
    }
    const auto& names = help->get_option("SUBCOMMAND")->results();
    if (names.empty()) {
      throw HelpRequest{help_text(app)};
    }
    const auto targets = std::as_const(app).get_subcommands(
        [&](const CLI::App* sub) { return sub->get_name() == names.front(); });
    if (targets.empty()) {
      throw CLI::ExtrasError(
          fmt::format("unrecognized subcommand {}", platform::quoted(names.front())),
          CLI::ExitCodes::ExtrasError);
    }
    throw HelpRequest{help_text(*targets.front())};
  });
}

// Global arguments belong before the subcommand's name. A subcommand hands the rest of the
// command line back to the top command after "--" or "++", so each subcommand notes how often
// the global arguments had been given when it started, and the top command refuses any that came
// later.
void refuse_global_arguments_after_subcommand(CLI::App& app) {
  auto counts_at_start = std::make_shared<std::vector<std::size_t>>();
  const auto counts = [&app] {
    std::vector<std::size_t> result;
    for (const CLI::Option* option : std::as_const(app).get_options()) {
      result.push_back(option->count());
    }
    return result;
  };
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
    sub->preparse_callback([counts_at_start, counts](std::size_t) { *counts_at_start = counts(); });
  }
  app.parse_complete_callback([&app, counts_at_start, counts] {
    const auto now = counts();
    const auto options = std::as_const(app).get_options();
    for (std::size_t i = 0; i < counts_at_start->size() && i < now.size(); ++i) {
      if (now[i] > (*counts_at_start)[i]) {
        throw CLI::ExtrasError(
            fmt::format("the argument '{}' must come before the subcommand's name",
                        options[i]->get_name()),
            CLI::ExitCodes::ExtrasError);
      }
    }
  });
}

// Reading a successful parse; the parser's own checks make these failures unreachable, but the
// reading does not rely on them.
Args read_args(const CLI::App& app) {
  const ArgumentReader reader(app, kGlobalArguments);
  auto configuration_file = reader.required_path("configuration_file");
  const bool verbose = reader.flag("verbose");
  const auto selected = app.get_subcommands();
  if (selected.empty()) {
    throw CLI::RequiredError("a subcommand is required but one was not provided",
                             CLI::ExitCodes::RequiredError);
  }
  const CLI::App& sub = *selected.front();
  for (const Subcommand& entry : kSubcommands) {
    if (entry.name == sub.get_name()) {
      return Args{.configuration_file = std::move(configuration_file),
                  .verbose = verbose,
                  .command = entry.read(sub)};
    }
  }
  throw CLI::ExtrasError(fmt::format("the subcommand '{}' wasn't recognized", sub.get_name()),
                         CLI::ExitCodes::ExtrasError);
}

// The parser checks for a missing subcommand before it looks at words it does not know, so
// "werkmolch-cli -c f.json bogus" would only hear that a subcommand is missing. Words left over
// while no subcommand was chosen are the better report.
std::optional<CLI::ExtrasError> unknown_words_error(const CLI::App& app) {
  if (!app.get_subcommands().empty() || app.remaining_size() == 0) {
    return std::nullopt;
  }
  const auto words = app.remaining();
  const auto word = std::find_if(words.begin(), words.end(),
                                 [](const std::string& w) { return !w.starts_with('-'); });
  if (word != words.end()) {
    return CLI::ExtrasError(fmt::format("unrecognized subcommand {}", platform::quoted(*word)),
                            CLI::ExitCodes::ExtrasError);
  }
  return CLI::ExtrasError(words);
}

// The parser's own report of an argument given twice reads "At Most 1 required but received 2";
// name the argument instead. Only once-only arguments refuse a repetition.
std::optional<CLI::ArgumentMismatch> repeated_argument_error(const CLI::App& app) {
  std::vector<const CLI::App*> apps{&app};
  for (const CLI::App* sub : app.get_subcommands()) {
    apps.push_back(sub);
  }
  for (const CLI::App* scope : apps) {
    for (const CLI::Option* option : scope->get_options()) {
      if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw &&
          option->count() > 1) {
        return CLI::ArgumentMismatch(
            fmt::format("the argument '{}' cannot be used multiple times", option->get_name()),
            CLI::ExitCodes::ArgumentMismatch);
      }
    }
  }
  return std::nullopt;
}

// Whether `name` is the long name of a flag of the command or of one of its subcommands.
bool is_flag_name(const CLI::App& app, std::string_view name) {
  std::vector<const CLI::App*> scopes = app.get_subcommands([](const CLI::App*) { return true; });
  scopes.push_back(&app);
  return std::ranges::any_of(scopes, [&](const CLI::App* scope) {
    return std::ranges::any_of(scope->get_options(), [&](const CLI::Option* option) {
      return option->get_items_expected_max() == 0 && option->check_lname(std::string(name));
    });
  });
}

// The parser reads "--name=" as "--name" alone and takes the next word as its value, and it
// takes "--flag=false" as the flag given. Both are settled before it sees the words: "--name="
// gives the empty value, handed over as a word of its own, and a flag refuses any value. The
// words after "--" are values and stay as they are.
std::vector<std::string> with_attached_values_settled(const CLI::App& app,
                                                      std::span<const std::string> words) {
  std::vector<std::string> settled;
  bool values_only = false;
  for (const std::string& word : words) {
    values_only = values_only || word == "--";
    const std::size_t equals = word.find('=');
    if (values_only || !word.starts_with("--") || equals == std::string::npos || equals == 2) {
      settled.push_back(word);
      continue;
    }
    const std::string name = word.substr(2, equals - 2);
    if (is_flag_name(app, name)) {
      throw CLI::ArgumentMismatch(fmt::format("the argument '--{}' takes no value", name),
                                  CLI::ExitCodes::ArgumentMismatch);
    }
    if (equals + 1 == word.size()) {
      settled.push_back("--" + name);
      settled.emplace_back();
    } else {
      settled.push_back(word);
    }
  }
  return settled;
}

// The parser's exit status is 0 for help and version and 2 for every error.
CommandLineExit exit_outcome(const CLI::App& app, const CLI::Error& error) {
  std::ostringstream out;
  std::ostringstream err;
  if (app.exit(error, out, err) == 0) {
    return CommandLineExit{
        .status = 0, .stream = CommandLineExit::Stream::Stdout, .text = out.str()};
  }
  return CommandLineExit{.status = 2, .stream = CommandLineExit::Stream::Stderr, .text = err.str()};
}

}  // namespace

std::unique_ptr<CLI::App> build_command() {
  auto app = std::make_unique<CLI::App>("", std::string(kProgramName));
  app->failure_message(&failure_message);
  // Set before the subcommands are added, which take it over.
  app->formatter(std::make_shared<HelpFormatter>());
  define_arguments(*app, kGlobalArguments);
  app->set_version_flag("-V,--version", fmt::format("{} {}", kProgramName, kVersion),
                        "Print version information and exit");
  for (const Subcommand& entry : kSubcommands) {
    CLI::App* sub = app->add_subcommand(std::string(entry.name), "");
    if (entry.define != nullptr) {
      entry.define(*sub);
    }
  }
  add_help_subcommand(*app);
  refuse_global_arguments_after_subcommand(*app);
  // Set last: a subcommand copies this setting from its parent when it is added.
  app->require_subcommand(1);
  return app;
}

std::expected<Args, CommandLineExit> parse_arguments(std::span<const std::string> argv) {
  auto app = build_command();
  if (argv.size() <= 1) {
    return std::unexpected(CommandLineExit{
        .status = 2, .stream = CommandLineExit::Stream::Stderr, .text = help_text(*app)});
  }
  try {
    auto words = with_attached_values_settled(*app, argv.subspan(1));
    // The parser takes the arguments in reverse order.
    std::ranges::reverse(words);
    app->parse(std::move(words));
  } catch (const HelpRequest& help) {
    return std::unexpected(
        CommandLineExit{.status = 0, .stream = CommandLineExit::Stream::Stdout, .text = help.text});
  } catch (const CLI::RequiredError& error) {
    if (const auto unknown = unknown_words_error(*app)) {
      return std::unexpected(exit_outcome(*app, *unknown));
    }
    return std::unexpected(exit_outcome(*app, error));
  } catch (const CLI::ArgumentMismatch& error) {
    if (const auto repeated = repeated_argument_error(*app)) {
      return std::unexpected(exit_outcome(*app, *repeated));
    }
    return std::unexpected(exit_outcome(*app, error));
  } catch (const CLI::ParseError& error) {
    return std::unexpected(exit_outcome(*app, error));
  }
  try {
    return read_args(*app);
  } catch (const CLI::ParseError& error) {
    return std::unexpected(exit_outcome(*build_command(), error));
  }
}

std::expected<Args, int> parse_command_line(int argc, const char* const* argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  auto parsed = parse_arguments(arguments);
  if (parsed) {
    return std::move(*parsed);
  }
  const CommandLineExit& exit = parsed.error();
  if (exit.stream == CommandLineExit::Stream::Stdout) {
    // Help and version are the run's output: a failed print fails the run, as any other does.
    platform::print_stdout(exit.text);
  } else {
    // The status is 2 already, whether or not the usage error reaches standard error.
    std::fwrite(exit.text.data(), 1, exit.text.size(), stderr);
    std::fflush(stderr);
  }
  return std::unexpected(exit.status);
}

}  // namespace werkmolch_cli
