#pragma once

#include <werkmolch_openproject/duration.hpp>

#include <string>

namespace werkkosten {

// The ISO 8601 form of a booked duration in the log: "P0D" for zero, otherwise "PT", the whole
// seconds, the fraction when there is one (nine digits without trailing zeros) and "S":
// 5400 seconds give PT5400S, 1.5 seconds PT1.5S.
std::string iso8601_text(werkmolch_openproject::Duration duration);

// The duration as a number of hours without trailing zeros: 5400 seconds give 1.5, 1000 seconds
// 0.2777777777777777777777777778.
std::string hours_text(werkmolch_openproject::Duration duration);

}  // namespace werkkosten
