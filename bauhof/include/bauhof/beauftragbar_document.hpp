#pragma once

// The beauftragbar document: the depot's orderable entries (beauftragbar.hpp) rendered with the
// template compiled into this library (templates/beauftragbar.xml.mustache).

#include <bauhof/beauftragbar.hpp>
#include <platform/template.hpp>

#include <string>
#include <vector>

namespace bauhof {

// Every text the document would show from Grist may stand in XML 1.0; otherwise throws the
// general error value naming the Grist table, column and row and showing the text escaped.
void require_xml_items(const std::vector<BeauftragbarItem>& items);

// The template context: `items`, each with its rows' template values and the values the
// document derives from them.
platform::TemplateValue::Map beauftragbar_context(const std::vector<BeauftragbarItem>& items);

// The document text, ending with a line break after the root element's end tag. Throws the
// refusal of require_xml_items, and platform::TemplateError.
std::string render_beauftragbar(const std::vector<BeauftragbarItem>& items);

}  // namespace bauhof
