#include "floor_loop.hpp"

#include <curl/curl.h>
#include <fmt/format.h>
#include <simdjson.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

namespace bench {
namespace {

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Sends the GET of every URL in `url_file` and hands each answer's URL and body to `on_body`.
int fetch_each(const std::string& api_key, const std::string& url_file,
               const std::function<void(const std::string&, std::string&)>& on_body) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 &curl_easy_cleanup);
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
  curl_easy_setopt(curl.get(), CURLOPT_USERNAME, "apikey");
  curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, api_key.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &append_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);

  std::ifstream urls(url_file);
  for (std::string url; std::getline(urls, url);) {
    body.clear();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200) {
      fmt::print(stderr, "floor loop: {} failed: {} (status {})\n", url, curl_easy_strerror(code),
                 status);
      return 1;
    }
    on_body(url, body);
  }
  return 0;
}

// "1.234,56 EUR" as cents: every digit before " EUR".
std::uint64_t cents_of(std::string_view money) {
  std::uint64_t cents = 0;
  for (char c : money.substr(0, money.size() - 4)) {
    if (c >= '0' && c <= '9') {
      cents = cents * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  return cents;
}

std::string money(std::uint64_t cents) {
  return fmt::format("{},{:02} EUR", cents / 100, cents % 100);
}

// Prints one work-packages page as list-work-packages does; returns false after the last page.
bool print_page(simdjson::ondemand::parser& parser, std::string& body, std::uint64_t& sum,
                std::string& out) {
  body.reserve(body.size() + simdjson::SIMDJSON_PADDING);
  simdjson::ondemand::document page = parser.iterate(body);
  const std::uint64_t total = page["total"].get_uint64();
  const std::uint64_t page_size = page["pageSize"].get_uint64();
  const std::uint64_t offset = page["offset"].get_uint64();
  for (auto element : page["_embedded"]["elements"].get_array()) {
    simdjson::ondemand::object work_package = element.get_object();
    // On-demand objects are read in the order their members come; find_field_unordered also
    // finds a member that came earlier.
    const std::uint64_t id = work_package.find_field_unordered("id").get_uint64();
    const std::string_view subject = work_package.find_field_unordered("subject").get_string();
    std::string subject_text(subject);
    const std::uint64_t cents =
        cents_of(work_package.find_field_unordered("overallCosts").get_string().value());
    out += fmt::format("#{}\t{}\t{}\n", id, money(cents), subject_text);
    sum += cents;
  }
  if (page_size * offset >= total) {
    return false;
  }
  out += fmt::format("--- {}/{}\n", offset + 1, total / page_size + 1);
  return true;
}

}  // namespace

int run_floor_loop(const std::string& api_key, const std::string& url_file) {
  return fetch_each(api_key, url_file, [](const std::string&, std::string&) {});
}

int run_parsing_floor(const std::string& api_key, const std::string& url_file) {
  simdjson::ondemand::parser parser;
  std::uint64_t sum = 0;
  std::string out;
  const int status = fetch_each(api_key, url_file, [&](const std::string& url, std::string& body) {
    if (url.find("/work_packages") == std::string::npos) {
      return;
    }
    out.clear();
    if (!print_page(parser, body, sum, out)) {
      out += fmt::format("Toal Costs: {}\n", money(sum));
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  });
  return status;
}

}  // namespace bench
