#include "floor_loop.hpp"

#include <curl/curl.h>
#include <fmt/format.h>
#include <cstdio>
#include <fstream>
#include <memory>

namespace bench {
namespace {

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

int run_floor_loop(const std::string& api_key, const std::string& url_file) {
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
  }
  return 0;
}

}  // namespace bench
