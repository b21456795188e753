#pragma once

#include <string_view>

// The fixed statements of OpenProjectDbHandle, exactly as they are sent: OpenProject's
// administrators know them in this layout from the server's statement log. The multi-line texts
// begin with a line feed, are indented with tabs and end with a line of two tabs. Every value
// is a parameter, cast to the type it is bound as.
namespace werkmolch_openproject_db::statements {

inline constexpr std::string_view kFetchEnumValues =
    "SELECT name, active FROM enumerations WHERE type = $1::TEXT";

inline constexpr std::string_view kAddEnumValue =
    "\n"
    "\t\t\tINSERT INTO enumerations(\n"
    "\t\t\t\tname,\n"
    "\t\t\t\tposition,\n"
    "\t\t\t\tis_default,\n"
    "\t\t\t\ttype,\n"
    "\t\t\t\tactive,\n"
    "\t\t\t\tcreated_at,\n"
    "\t\t\t\tupdated_at\n"
    "\t\t\t) values (\n"
    "\t\t\t\t$1::TEXT,\n"
    "\t\t\t\t(select coalesce(MAX(position)+1,0) from enumerations where type = $2::TEXT),\n"
    "\t\t\t\tfalse,\n"
    "\t\t\t\t$2::TEXT,\n"
    "\t\t\t\t$3::BOOLEAN,\n"
    "\t\t\t\tnow(),\n"
    "\t\t\t\tnow()\n"
    "\t\t\t) RETURNING id\n"
    "\t\t";

inline constexpr std::string_view kUpdateEnum =
    "\n"
    "\t\t\tUPDATE enumerations\n"
    "\t\t\tSET\n"
    "\t\t\t\tactive = $1::BOOLEAN,\n"
    "\t\t\t\tname = $2::TEXT,\n"
    "\t\t\t\tupdated_at = now()\n"
    "\t\t\tWHERE\n"
    "\t\t\t\tname = $3::TEXT AND\n"
    "\t\t\t\ttype = $4::TEXT\n"
    "\t\t";

inline constexpr std::string_view kRenameCustomOption =
    "\n"
    "\t\t\tUPDATE custom_options\n"
    "\t\t\tSET value = $1::TEXT,\n"
    "\t\t\t\tupdated_at = now()\n"
    "\t\t\tWHERE\n"
    "\t\t\t\tcustom_field_id = $2::BIGINT AND\n"
    "\t\t\t\tvalue = $3::TEXT\n"
    "\t\t";

inline constexpr std::string_view kAddCustomOptionForField =
    "\n"
    "\t\t\tINSERT INTO custom_options(\n"
    "\t\t\t\tcustom_field_id,\n"
    "\t\t\t\tposition,\n"
    "\t\t\t\tdefault_value,\n"
    "\t\t\t\tvalue,\n"
    "\t\t\t\tcreated_at,\n"
    "\t\t\t\tupdated_at\n"
    "\t\t\t) values (\n"
    "\t\t\t\t$1::BIGINT,\n"
    "\t\t\t\t(select coalesce(MAX(position)+1,0) from custom_options),\n"
    "\t\t\t\tfalse,\n"
    "\t\t\t\t$2::TEXT,\n"
    "\t\t\t\tnow(),\n"
    "\t\t\t\tnow()\n"
    "\t\t\t) RETURNING id\n"
    "\t\t";

inline constexpr std::string_view kGetCustomOptionIdByPrefix =
    "\n"
    "\t\t\tSELECT id\n"
    "\t\t\tFROM custom_options\n"
    "\t\t\tWHERE\n"
    "\t\t\t\tcustom_field_id = $1::BIGINT AND\n"
    "\t\t\t\tvalue LIKE $2::TEXT\n"
    "\t\t\tLIMIT 1\n"
    "\t\t";

inline constexpr std::string_view kTryAdvisoryLock = "SELECT pg_try_advisory_lock($1::BIGINT)";

}  // namespace werkmolch_openproject_db::statements
