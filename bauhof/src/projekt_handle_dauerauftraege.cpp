// The standing-order operations of the project handle.
#include <bauhof/projekt_handle.hpp>

#include "error_wrapping.hpp"

#include <werkmolch_openproject/paging.hpp>

namespace bauhof {

using detail::api;

std::vector<ParsedDauerauftrag> ProjektHandle::existing_dauerauftraege(
    std::uint64_t project_id, std::optional<std::int32_t> year) const {
  std::vector<ParsedDauerauftrag> found;
  werkmolch_openproject::walk_pages(
      [&](std::uint64_t page) {
        return api([&] { return openproject_.work_packages_of_every_status(project_id, page); });
      },
      [&](auto& answer, std::uint64_t) {
        for (auto& work_package : answer._embedded.elements) {
          auto parsed = ParsedDauerauftrag::from_work_package(std::move(work_package));
          if (parsed && (!year || static_cast<std::int64_t>(parsed->year) == *year)) {
            found.push_back(std::move(*parsed));
          }
        }
      });
  return found;
}

void ProjektHandle::create_dauerauftrag(std::uint64_t project_id,
                                        bauhof_basisdaten::GristDauerauftrag dauerauftrag,
                                        std::int32_t year) const {
  const auto field = haushaltsstelle_field(project_id);
  auto body = new_work_package(dauerauftrag, year);
  const auto option =
      ensure_haushaltsstelle_option({dauerauftrag.haushaltsstelle_kostenstelle}, project_id);
  body._links.extra[werkmolch_openproject::format_custom_field_key(field)] =
      werkmolch_openproject::OpenProjectLinkOrLinks{
          werkmolch_openproject::OpenProjectLink::from_href(option)};
  body._links.type = bauhof_.dauerauftrag_work_package_type();
  body._links.status = bauhof_.dauerauftrag_work_package_status();
  api([&] { return openproject_.create_work_package(project_id, body); });
}

}  // namespace bauhof
