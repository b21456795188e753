#include <werkmolch_openproject/api_error.hpp>
#include <werkmolch_openproject/custom_field.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <string>

namespace werkmolch_openproject {
namespace {

TEST(CustomFieldTest, ParsesKeysInAnyLetterCase) {
  struct Case {
    std::string text;
    std::int64_t id;
  };
  const Case cases[] = {
      {"customField12", 12},
      {"CustomField12", 12},
      {"CUSTOMFIELD12", 12},
      {"cUsToMfIeLd0", 0},
      {"customField007", 7},
      {"customField9223372036854775807", 9223372036854775807},
      {"customField0000000000000000000000001", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_custom_field_key(c.text), CustomField{c.id}) << c.text;
  }
}

TEST(CustomFieldTest, RefusesOtherTexts) {
  const std::string cases[] = {
      "customField",     "customField12a",      "customField-1",       "customField 12",
      "customField12\n", " customField12",      "customFields12",      "",
      "subject",         "customField\xd9\xa1", "cu\xc5\xbftomField1",
  };
  for (const auto& text : cases) {
    try {
      parse_custom_field_key(text);
      ADD_FAILURE() << text << " was read";
    } catch (const OpenProjectApiError& error) {
      const auto* variant = error.get_if<OpenProjectApiError::NotACustomFieldKey>();
      ASSERT_NE(variant, nullptr) << text;
      EXPECT_EQ(variant->value, text);
    }
  }
}

TEST(CustomFieldTest, RefusesNumbersBeyondSigned64Bits) {
  for (const std::string text :
       {"customField9223372036854775808", "CUSTOMFIELD99999999999999999999"}) {
    try {
      parse_custom_field_key(text);
      ADD_FAILURE() << text << " was read";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), "only valid numbers match the regex");
    }
  }
}

TEST(CustomFieldTest, FormatsTheCanonicalKey) {
  EXPECT_EQ(format_custom_field_key(CustomField{12}), "customField12");
  EXPECT_EQ(format_custom_field_key(parse_custom_field_key("CUSTOMFIELD007")), "customField7");
  EXPECT_EQ(debug_form(CustomField{12}), "CustomField { id: 12 }");
}

}  // namespace
}  // namespace werkmolch_openproject
