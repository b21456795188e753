#pragma once

// The offline XRechnung 3.0 validator (shared/xrechnung/validate: UBL 2.1 schema, EN 16931 and
// XRechnung rules) run on one document. Tests find it through the environment variable
// WERKMOLCH_XRECHNUNG_VALIDATOR, which CI always sets: there a missing validator fails the test.
// Outside CI a test without the variable may skip. One run takes about 1.5 s.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

inline constexpr std::string_view kXrechnungValidatorVariable = "WERKMOLCH_XRECHNUNG_VALIDATOR";

// One line of the validator's report.
struct XrechnungFinding {
  std::string flag;     // fatal, error, warning or information
  std::string rule_id;  // BR-DE-17, ...; XML, XSD or SCENARIO for the validator's own steps
  std::string text;
};

struct XrechnungValidation {
  // No fatal or error finding outside the allowed rule ids.
  bool accepted = false;
  std::vector<XrechnungFinding> findings;
  // What the validator printed, for failure messages.
  std::string report;

  // Each finding as "<flag> <rule id>" ("warning BR-DE-17"), in the validator's order: what a
  // test compares, since the texts carry line numbers and change between rule releases.
  std::vector<std::string> flags_and_rule_ids() const;
};

// The validator named by WERKMOLCH_XRECHNUNG_VALIDATOR, or nullopt when the variable is unset or
// empty. Throws std::runtime_error when it names no file.
std::optional<std::filesystem::path> xrechnung_validator();

// Runs `validator` on the file `document`; fatal and error findings whose rule id is in
// `allowed` do not count against acceptance. Throws std::runtime_error when the validator could
// not judge the document (its tools missing, a crash, a time-out).
XrechnungValidation validate_xrechnung(const std::filesystem::path& validator,
                                       const std::filesystem::path& document,
                                       const std::vector<std::string>& allowed = {});

}  // namespace e2e
