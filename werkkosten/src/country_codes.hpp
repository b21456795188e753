#pragma once

#include <string_view>

namespace werkkosten {

// True when `text` is a country code that the official rules accept in an invoice, written
// exactly as their code list writes it ("DE"; neither "de" nor "DE " nor "UK").
bool is_invoice_country_code(std::string_view text);

}  // namespace werkkosten
