// Benchmark of list_diff on budget lines: two lists shaped like the depot's (keys such as
// "11100.521100", texts with umlauts, a few inactive lines), the old one in no particular order
// as OpenProject's form gives it. Prints, for 10,000 and 100,000 lines a list, the time and the
// peak heap memory of list_diff beside those of the floor, a plain copy of the two lists.
#include <bauhof/haushaltsstelle.hpp>
#include <listdiff/list_diff.hpp>

#include <fmt/format.h>
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// Heap bytes in use and their peak, counted by the replaced operator new and delete below.
std::size_t g_current = 0;
std::size_t g_peak = 0;

void* counted_alloc(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  g_current += malloc_usable_size(p);
  g_peak = std::max(g_peak, g_current);
  return p;
}

void counted_free(void* p) noexcept {
  if (p != nullptr) {
    g_current -= malloc_usable_size(p);
    std::free(p);
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return counted_alloc(size);
}
void* operator new[](std::size_t size) {
  return counted_alloc(size);
}
void operator delete(void* p) noexcept {
  counted_free(p);
}
void operator delete[](void* p) noexcept {
  counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  counted_free(p);
}

namespace {

using bauhof::Haushaltsstelle;
using Lines = std::vector<Haushaltsstelle>;

const char* const kTexts[] = {"Unterhaltung Straßen", "Wege/Plätze",          "Grünanlagen",
                              "Friedhöfe Pflege",     "Winterdienst Räumung", "Spielplätze"};

struct Lists {
  Lines old_list;
  Lines new_list;
};

// `n` lines a list: of the old lines 1 % are inactive and 1 % are missing from the new list; of
// the new lines 1 % are renamed and 1 % are new keys.
Lists make_lists(std::size_t n) {
  std::mt19937 random(42);
  Lists lists;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string key = fmt::format("{:05}.{:06}", 10000 + i / 100, 521000 + i % 1000);
    const std::string text = fmt::format("{} {:05}", kTexts[i % std::size(kTexts)], i);
    Haushaltsstelle old_line{fmt::format("{} {}", key, text)};
    if (i % 100 == 1) {
      old_line.set_active(false);
    }
    if (i % 100 != 2) {
      lists.new_list.push_back(
          {i % 100 == 3 ? fmt::format("{} {} neu", key, text) : fmt::format("{} {}", key, text)});
    }
    lists.old_list.push_back(std::move(old_line));
  }
  for (std::size_t i = 0; i < n / 100; ++i) {
    lists.new_list.push_back({fmt::format("{:05}.{:06} Neue Stelle {}", 90000 + i, 1, i)});
  }
  std::shuffle(lists.old_list.begin(), lists.old_list.end(), random);
  return lists;
}

struct Measure {
  double seconds = 0;
  std::size_t peak_bytes = 0;
};

// Best time and largest peak (above what was in use before) of `runs` runs of `work`.
template <class F>
Measure measure(int runs, F work) {
  Measure best{1e300, 0};
  for (int r = 0; r < runs; ++r) {
    const std::size_t before = g_current;
    g_peak = g_current;
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best.seconds = std::min(best.seconds, elapsed.count());
    best.peak_bytes = std::max(best.peak_bytes, g_peak - before);
  }
  return best;
}

double mib(std::size_t bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  if (argc == 3 && std::string(argv[1]) == "--runs") {
    runs = std::max(1, std::atoi(argv[2]));
  }
  fmt::print(
      "| lines a list | additions / changes / deletions | list_diff ms | floor ms | time / floor | "
      "list_diff peak MiB | floor peak MiB | memory / floor | list_diff ns a line |\n"
      "|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const std::size_t n : {10'000UL, 100'000UL}) {
    const Lists lists = make_lists(n);
    listdiff::ListDiffOutput<Haushaltsstelle> output;
    const auto diff =
        measure(runs, [&] { output = listdiff::list_diff(lists.old_list, lists.new_list); });
    const auto floor = measure(runs, [&] {
      Lists copy{lists.old_list, lists.new_list};
      if (copy.old_list.size() != lists.old_list.size()) {
        std::abort();
      }
    });
    const double lines = static_cast<double>(lists.old_list.size() + lists.new_list.size());
    fmt::print(
        "| {} | {} / {} / {} | {:.2f} | {:.2f} | {:.2f} | {:.1f} | {:.1f} | {:.2f} | {:.0f} |\n", n,
        output.additions.size(), output.changes.size(), output.deletions.size(), diff.seconds * 1e3,
        floor.seconds * 1e3, diff.seconds / floor.seconds, mib(diff.peak_bytes),
        mib(floor.peak_bytes),
        static_cast<double>(diff.peak_bytes) / static_cast<double>(floor.peak_bytes),
        diff.seconds * 1e9 / lines);
  }
}
