#pragma once

#include <platform/json_reader.hpp>

#include <optional>
#include <string>

namespace werkkosten {

// A postal address of a party file; `line_2` is an additional street name, `line_3` a further
// address line. Texts stay exactly as read.
struct AddressData {
  std::string line_1;
  std::optional<std::string> line_2;
  std::optional<std::string> line_3;
  std::string city;
  std::string post_code;
  std::string country_code;

  friend bool operator==(const AddressData&, const AddressData&) = default;
};

// The contact person of a party; the e-mail address is also the party's electronic address.
struct ContactData {
  std::string name;
  std::string telephone_number;
  std::string email;

  friend bool operator==(const ContactData&, const ContactData&) = default;
};

// The seller or buyer of an invoice, read from a party file (JSON, object or array form).
struct PartyData {
  std::string legal_name;
  std::string leitweg_id;
  AddressData address;
  ContactData contact;

  // A full copy, for the per-group invoices.
  PartyData clone() const { return *this; }

  friend bool operator==(const PartyData&, const PartyData&) = default;
};

platform::json::Record<AddressData> json_record(platform::json::Tag<AddressData>);
platform::json::Record<ContactData> json_record(platform::json::Tag<ContactData>);
platform::json::Record<PartyData> json_record(platform::json::Tag<PartyData>);

}  // namespace werkkosten
