// The official XRechnung 3.0 rules on rendered invoices, written to a file as fetch-work-costs
// writes them. Every invoice raises the warning BR-DE-17 (type 751 is meant for internal
// accounting), one without a buyer reference BR-DE-15. An invoice without lines breaks the UBL
// schema and the rules BR-16 and BR-O-08, which all ask for at least one line, and nothing else.
#include <werkkosten/invoice_documents.hpp>

#include "invoice_values.hpp"

#include <support/xrechnung_validator.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

using namespace werkkosten;

// A file holding `text` for the length of one test.
class DocumentFile {
 public:
  explicit DocumentFile(const std::string& text) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "werkmolch-invoice-XXXXXX.xml").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) {
      throw std::runtime_error("mkstemps failed");
    }
    close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~DocumentFile() { std::filesystem::remove(path_); }
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ValidationCase {
  std::string name;
  invoice_values::Invoice (*invoice)();
  std::vector<std::string> allowed;
  std::vector<std::string> findings;
};

void PrintTo(const ValidationCase& c, std::ostream* out) {
  *out << c.name;
}

class XrechnungValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(XrechnungValidationTest, OfficialRulesAcceptTheInvoice) {
  const auto validator = e2e::xrechnung_validator();
  if (!validator) {
    GTEST_SKIP() << e2e::kXrechnungValidatorVariable << " is not set";
  }
  const auto& c = GetParam();
  // The writer adds a line break after the rendered text.
  const auto invoice = c.invoice();
  const DocumentFile file(
      render_xrechnung(invoice.filter, invoice.data(), invoice.total(), invoice.items) + "\n");
  const auto result = e2e::validate_xrechnung(*validator, file.path(), c.allowed);
  EXPECT_TRUE(result.accepted) << result.report;
  EXPECT_EQ(result.flags_and_rule_ids(), c.findings) << result.report;
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, XrechnungValidationTest,
    ::testing::Values(
        ValidationCase{"AllMembers", &invoice_values::all_members, {}, {"warning BR-DE-17"}},
        ValidationCase{"WithoutBuyerReference",
                       &invoice_values::typical,
                       {"BR-DE-15"},
                       {"fatal BR-DE-15", "warning BR-DE-17"}},
        ValidationCase{"TitleBeginningWithABlank",
                       &invoice_values::title_beginning_with_a_blank,
                       {"BR-DE-15"},
                       {"fatal BR-DE-15", "warning BR-DE-17"}},
        ValidationCase{"GroupWithEmptyKey",
                       &invoice_values::group_with_empty_key,
                       {"BR-DE-15"},
                       {"fatal BR-DE-15", "warning BR-DE-17"}},
        ValidationCase{"WithoutLines",
                       &invoice_values::without_lines,
                       {"XSD", "BR-16", "BR-O-08"},
                       {"fatal XSD", "fatal BR-16", "fatal BR-O-08", "warning BR-DE-17"}}),
    [](const ::testing::TestParamInfo<ValidationCase>& param) { return param.param.name; });

}  // namespace
