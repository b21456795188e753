#include "support/xrechnung_validator.hpp"

#include "support/process.hpp"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

// The validator's exit statuses.
constexpr int kAccepted = 0;
constexpr int kRejected = 1;

// "<flag> <rule id> <text>"
XrechnungFinding parse_finding(std::string_view line) {
  const auto flag_end = line.find(' ');
  if (flag_end == std::string_view::npos) {
    throw std::runtime_error("unexpected line from the XRechnung validator: " + std::string(line));
  }
  const auto id_end = line.find(' ', flag_end + 1);
  XrechnungFinding finding;
  finding.flag = line.substr(0, flag_end);
  finding.rule_id = line.substr(flag_end + 1, id_end - flag_end - 1);
  if (id_end != std::string_view::npos) {
    finding.text = line.substr(id_end + 1);
  }
  return finding;
}

std::vector<XrechnungFinding> parse_findings(const std::string& out) {
  std::vector<XrechnungFinding> findings;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      findings.push_back(parse_finding(line));
    }
  }
  return findings;
}

std::string joined(const std::vector<std::string>& ids) {
  std::string text;
  for (const auto& id : ids) {
    text += text.empty() ? "" : " ";
    text += id;
  }
  return text;
}

ProcessOptions validator_options(const std::vector<std::string>& allowed) {
  ProcessOptions options;
  options.env["ALLOW"] = joined(allowed);
  if (const char* tmpdir = std::getenv("TMPDIR")) {
    options.env["TMPDIR"] = tmpdir;
  }
  // The JVM start and the compilation of the rules dominate; allow for a busy machine.
  options.timeout = std::chrono::seconds(180);
  return options;
}

}  // namespace

std::vector<std::string> XrechnungValidation::flags_and_rule_ids() const {
  std::vector<std::string> result;
  for (const auto& finding : findings) {
    result.push_back(finding.flag + " " + finding.rule_id);
  }
  return result;
}

std::optional<std::filesystem::path> xrechnung_validator() {
  const char* value = std::getenv(std::string(kXrechnungValidatorVariable).c_str());
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  std::filesystem::path validator(value);
  if (!std::filesystem::is_regular_file(validator)) {
    throw std::runtime_error(std::string(kXrechnungValidatorVariable) + " names " + value +
                             ", which is not a file: the XRechnung validator is missing");
  }
  return validator;
}

XrechnungValidation validate_xrechnung(const std::filesystem::path& validator,
                                       const std::filesystem::path& document,
                                       const std::vector<std::string>& allowed) {
  // Through bash, so that a copy without its executable bit runs as well.
  const auto result =
      run_process("/bin/bash", {validator.string(), document.string()}, validator_options(allowed));
  if (result.exit_status != kAccepted && result.exit_status != kRejected) {
    throw std::runtime_error("the XRechnung validator failed (exit status " +
                             std::to_string(result.exit_status) + ", signal " +
                             std::to_string(result.signal) + "): " + result.err);
  }
  return {.accepted = result.exit_status == kAccepted,
          .findings = parse_findings(result.out),
          .report = result.out + result.err};
}

}  // namespace e2e
