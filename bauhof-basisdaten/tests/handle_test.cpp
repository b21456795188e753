#include <bauhof_basisdaten/handle.hpp>

#include <fake_grist.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

using bauhof_basisdaten::BauhofBasisdatenConfig;
using bauhof_basisdaten::BauhofBasisdatenHandle;
using fakes::FakeGrist;
using werkmolch_grist::GristError;

class BauhofBasisdatenHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      unsetenv(name);
    }
  }

  BauhofBasisdatenHandle handle() const {
    return BauhofBasisdatenHandle(
        BauhofBasisdatenConfig{.base_url = platform::Url::parse(grist_.base_url()),
                               .api_key = std::string(FakeGrist::kApiKey),
                               .document_id = std::string(FakeGrist::kDocumentId)});
  }

  FakeGrist grist_;
};

TEST_F(BauhofBasisdatenHandleTest, EachReadIsOneRequestForItsTable) {
  const auto basisdaten = handle();
  const auto haushaltsstellen = basisdaten.haushaltsstellen();
  const auto taetigkeiten = basisdaten.taetigkeiten();
  const auto dauerauftraege = basisdaten.dauerauftraege();

  ASSERT_EQ(haushaltsstellen.records.size(), 5U);
  EXPECT_EQ(haushaltsstellen.records[2].id, 4U);
  EXPECT_EQ(haushaltsstellen.records[2].fields.Text, "Grünanlagen");
  EXPECT_EQ(haushaltsstellen.records[4].fields.Berechtigte_Sachgebiete,
            std::vector<std::string>{"L"});
  ASSERT_EQ(taetigkeiten.records.size(), 3U);
  EXPECT_EQ(taetigkeiten.records[2].fields.Taetigkeits_ID, 15U);
  ASSERT_EQ(dauerauftraege.records.size(), 3U);
  EXPECT_EQ(dauerauftraege.records[2].fields.sachgebiet, "");

  const auto requests = grist_.requests();
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_EQ(requests[0].target, FakeGrist::records_path("Haushaltstellen_Kostenstellen"));
  EXPECT_EQ(requests[1].target, FakeGrist::records_path("Taetigkeiten"));
  EXPECT_EQ(requests[2].target, FakeGrist::records_path("Dauerauftraege"));
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Authorization"), "Bearer grist-test-key");
  }
}

TEST_F(BauhofBasisdatenHandleTest, OneBadRowFailsTheWholeRead) {
  grist_.set_records("Dauerauftraege", R"({"records": [
      {"id": 1, "fields": {"Dauerauftrag_ID": 1, "Haushaltsstelle_id": "1", "Text": "a",
                           "Projektzuordnung": "p", "Von_Jahr": 2024, "Bis_Jahr": 2024}},
      {"id": 2, "fields": {"Dauerauftrag_ID": 2, "Haushaltsstelle_id": "1", "Text": "b",
                           "Projektzuordnung": "p", "Von_Jahr": 2024.0, "Bis_Jahr": 2024}}]})");
  try {
    handle().dauerauftraege();
    FAIL() << "read";
  } catch (const GristError& error) {
    EXPECT_EQ(error.text(), "Error parsing response");
    EXPECT_THAT(error.causes(),
                ::testing::ElementsAre("error decoding response body",
                                       ::testing::StartsWith("invalid type: floating point "
                                                             "`2024.0`, expected i32 at line 5")));
  }
}

TEST_F(BauhofBasisdatenHandleTest, MissingTableIsGristsNotFound) {
  grist_.remove_table("Taetigkeiten");
  try {
    handle().taetigkeiten();
    FAIL() << "read";
  } catch (const GristError& error) {
    EXPECT_EQ(error.text(),
              "Unexpected HTTP status 404 Not Found while interacting with Grist on URL " +
                  grist_.server().url(FakeGrist::records_path("Taetigkeiten")) +
                  R"(, got text: Some("{\"error\":\"Table not found \\\"Taetigkeiten\\\"\"}"))");
  }
}

}  // namespace
