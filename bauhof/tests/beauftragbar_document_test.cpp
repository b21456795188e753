#include <bauhof/beauftragbar_document.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace {

using bauhof::BeauftragbarItem;
using bauhof::render_beauftragbar;
using bauhof_basisdaten::GristDauerauftrag;

GristDauerauftrag standing_order(std::uint64_t id, std::string budget_line, std::string text) {
  GristDauerauftrag row;
  row.dauerauftrag_id = id;
  row.haushaltsstelle_kostenstelle = std::move(budget_line);
  row.text = std::move(text);
  return row;
}

// An entry as the document gets it: its choice list already without Grist's type marker.
BeauftragbarItem item(std::string id, std::string text, std::string vvb,
                      std::vector<std::string> sachgebiete,
                      std::optional<GristDauerauftrag> dauerauftrag = std::nullopt) {
  return {{std::move(id), std::move(text), std::move(vvb), std::move(sachgebiete)},
          std::move(dauerauftrag)};
}

TEST(BeauftragbarDocumentTest, NoItems) {
  EXPECT_EQ(render_beauftragbar({}), "<?xml version=\"1.0\"?>\n<beauftragbar>\n</beauftragbar>\n");
}

TEST(BeauftragbarDocumentTest, EscapesEveryValue) {
  EXPECT_EQ(
      render_beauftragbar(
          {item("1.2345/01", "Wege/Plätze", "Müller & Söhne", {"Bau<hof>", "\"A'\""})}),
      "<?xml version=\"1.0\"?>\n"
      "<beauftragbar>\n"
      "\t<beauftragbar type=\"einzelauftrag\" name=\"Wege&#x2F;Plätze\" sg=\"Bau&lt;hof&gt;\" "
      "verwendbar_durch=\"[Bau&lt;hof&gt;][&quot;A&#x27;&quot;]\" >\n"
      "\t\tWege&#x2F;Plätze hhst1.2345&#x2F;01 vvbMüller &amp; Söhne Bau&lt;hof&gt; \n"
      "\t\t<haushaltsstelle name=\"Wege&#x2F;Plätze\" id=\"1.2345&#x2F;01\" "
      "verfuegungsberechtigt=\"Müller &amp; Söhne\"/>\n"
      "\t</beauftragbar>\n"
      "</beauftragbar>\n");
}

TEST(BeauftragbarDocumentTest, ItemsWithAndWithoutStandingOrders) {
  const std::string expected =
      "<?xml version=\"1.0\"?>\n"
      "<beauftragbar>\n"
      "\t<beauftragbar type=\"einzelauftrag\" name=\"Anlagen\" sg=\"\" verwendbar_durch=\"\" >\n"
      "\t\tAnlagen hhst4.4000 vvbGruen  \n"
      "\t\t<haushaltsstelle name=\"Anlagen\" id=\"4.4000\" verfuegungsberechtigt=\"Gruen\"/>\n"
      "\t</beauftragbar>\n"
      "\t<beauftragbar type=\"einzelauftrag\" name=\"Bauhof\" sg=\"SG3\" "
      "verwendbar_durch=\"[SG3]\" >\n"
      "\t\tBauhof hhst3.3000 vvbBauamt SG3 \n"
      "\t\t<haushaltsstelle name=\"Bauhof\" id=\"3.3000\" verfuegungsberechtigt=\"Bauamt\"/>\n"
      "\t</beauftragbar>\n"
      "\t<beauftragbar type=\"dauerauftrag\" name=\"\" sg=\"\" verwendbar_durch=\"\" "
      "daueruftrag_id=\"12\">\n"
      "\t\t hhst2.2000 vvbOrdnungsamt  d12\n"
      "\t\t<haushaltsstelle name=\"Friedhof\" id=\"2.2000\" "
      "verfuegungsberechtigt=\"Ordnungsamt\"/>\n"
      "\t</beauftragbar>\n"
      "\t<beauftragbar type=\"dauerauftrag\" name=\"Winterdienst Strassen\" sg=\"SG1\" "
      "verwendbar_durch=\"[SG1][SG2]\" daueruftrag_id=\"7\">\n"
      "\t\tWinterdienst Strassen hhst1.1000 vvbTiefbau SG1 d7\n"
      "\t\t<haushaltsstelle name=\"Strassen\" id=\"1.1000\" verfuegungsberechtigt=\"Tiefbau\"/>\n"
      "\t</beauftragbar>\n"
      "</beauftragbar>\n";
  EXPECT_EQ(render_beauftragbar({
                item("4.4000", "Anlagen", "Gruen", {}),
                item("3.3000", "Bauhof", "Bauamt", {"SG3"}),
                // An empty standing-order text still names the entry.
                item("2.2000", "Friedhof", "Ordnungsamt", {}, standing_order(12, "2.2000", "")),
                item("1.1000", "Strassen", "Tiefbau", {"SG1", "SG2"},
                     standing_order(7, "1.1000", "Winterdienst Strassen")),
            }),
            expected);
}

}  // namespace
