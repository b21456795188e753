// The runner of the XRechnung validator, against stand-in scripts that answer as the validator
// does: how findings and the verdict are read, and that a validator which cannot judge (or is
// named but missing) fails the test instead of passing or skipping it.
#include "support/xrechnung_validator.hpp"
#include "support/cli.hpp"

#include <scoped_env.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class XrechnungValidatorTest : public ::testing::Test {
 protected:
  // A stand-in validator: prints `out`, then the summary line, and ends with `status`. It also
  // prints the ALLOW list it was given and the file it was asked about.
  std::filesystem::path stand_in(std::string_view out, int status) const {
    return dir_.write("validate", "printf '%s' '" + std::string(out) +
                                      "'\necho \"validate: $1 allow=$ALLOW\" >&2\nexit " +
                                      std::to_string(status) + "\n");
  }

  TempDir dir_;
  std::filesystem::path document_ = dir_.write("invoice.xml", "<ubl:Invoice/>\n");
};

TEST_F(XrechnungValidatorTest, ReadsFindingsAndVerdict) {
  const auto validator = stand_in(
      "fatal BR-DE-15 [BR-DE-15] Das Element \"Buyer reference\" (BT-10) muss übermittelt "
      "werden.\nwarning BR-DE-17 [BR-DE-17] Mit dem Element \"Invoice type code\" ...\n",
      0);
  const auto result = validate_xrechnung(validator, document_, {"BR-DE-15", "BR-16"});
  EXPECT_TRUE(result.accepted);
  EXPECT_THAT(result.flags_and_rule_ids(), ElementsAre("fatal BR-DE-15", "warning BR-DE-17"));
  EXPECT_EQ(result.findings[0].text,
            "[BR-DE-15] Das Element \"Buyer reference\" (BT-10) muss übermittelt werden.");
  EXPECT_THAT(result.report,
              HasSubstr("validate: " + document_.string() + " allow=BR-DE-15 BR-16\n"));
}

TEST_F(XrechnungValidatorTest, RejectedDocumentIsNotAccepted) {
  const auto result =
      validate_xrechnung(stand_in("fatal XSD line 3: Missing child element(s).\n", 1), document_);
  EXPECT_FALSE(result.accepted);
  EXPECT_THAT(result.flags_and_rule_ids(), ElementsAre("fatal XSD"));
}

TEST_F(XrechnungValidatorTest, ValidatorThatCannotJudgeFails) {
  EXPECT_THROW(validate_xrechnung(stand_in("", 2), document_), std::runtime_error);
}

TEST_F(XrechnungValidatorTest, VariableNamingNoFileFailsInsteadOfSkipping) {
  fakes::ScopedEnv env;
  env.set(std::string(kXrechnungValidatorVariable), (dir_.path() / "missing").string());
  EXPECT_THROW(xrechnung_validator(), std::runtime_error);
  env.set(std::string(kXrechnungValidatorVariable), "");
  EXPECT_EQ(xrechnung_validator(), std::nullopt);
}

}  // namespace
}  // namespace e2e
