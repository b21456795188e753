#pragma once

#include <werkmolch_grist/grist_error.hpp>
#include <werkmolch_grist/records.hpp>

#include <platform/json_api_client.hpp>
#include <platform/url.hpp>

#include <string>
#include <string_view>

namespace werkmolch_grist {

// Read access to one Grist server's REST API: whole tables, one request per read, no paging,
// no retries and nothing cached. Built once per subcommand; it never changes afterwards and a
// failed read leaves it usable.
class GristHandle {
 public:
  // Resolves "api/" onto `base_url` as a relative reference, so a base URL without a final "/"
  // loses its last path segment (http://h/grist gives http://h/api/). Throws platform::Error
  // "joining a constant relative path (api/) onto an URI." when the URL cannot be a base. The
  // key is sent as a bearer token.
  GristHandle(platform::Url base_url, std::string api_key);

  // Every row of `table` in the document `document_id`, read into `Row` by its field table.
  // Throws GristError; a Content-Type with bytes other than visible ASCII and tabs throws
  // platform::Error.
  template <class Row>
  Records<Row> get_records(std::string_view document_id, std::string_view table) const {
    return api_.read<Records<Row>>(fetch_json(document_id, table));
  }

  // "…/api/", the base that every table path is resolved onto.
  const platform::Url& base_url() const { return api_.base_url(); }

 private:
  // Sends the request and checks status and Content-Type; returns the body undecoded.
  std::string fetch_json(std::string_view document_id, std::string_view table) const;

  platform::json_api::Client api_;
};

}  // namespace werkmolch_grist
