/*
 * Declares the JSON field tables for address, contact and party records. Each table binds a member
 * to its key and marks whether that key must be present. Only line_2 and line_3 of an address are
 * optional, and a party holds its address and contact as nested members.
 */
#include <werkkosten/party_data.hpp>

namespace werkkosten {

namespace json = platform::json;

json::Record<AddressData> json_record(json::Tag<AddressData>) {
  using C = AddressData;
  // The table is static constexpr, so it is built once and lists the fields in the file's order.
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::line_1>("line_1"), json::optional<&C::line_2>("line_2"),
      json::optional<&C::line_3>("line_3"), json::required<&C::city>("city"),
      json::required<&C::post_code>("post_code"), json::required<&C::country_code>("country_code"));
  return {"AddressData", kFields};
}

json::Record<ContactData> json_record(json::Tag<ContactData>) {
  using C = ContactData;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::name>("name"), json::required<&C::telephone_number>("telephone_number"),
      json::required<&C::email>("email"));
  return {"ContactData", kFields};
}

json::Record<PartyData> json_record(json::Tag<PartyData>) {
  using C = PartyData;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::legal_name>("legal_name"), json::required<&C::leitweg_id>("leitweg_id"),
      json::required<&C::address>("address"), json::required<&C::contact>("contact"));
  return {"PartyData", kFields};
}

}  // namespace werkkosten
