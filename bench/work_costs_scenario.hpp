#pragma once

#include <fake_openproject.hpp>

#include <cstdint>
#include <string>

namespace bench {

// The shape of the fetch-work-costs run: one project "bench" whose time entries (`entries`, in
// pages of 100) are booked on `work_packages` work packages in turn, each linked to one of 20
// values of the list field customField7. Every answer is made before anything is measured.
void serve_work_costs(fakes::FakeOpenProject& op, std::uint64_t entries,
                      std::uint64_t work_packages);

// A party file for the seller and the buyer.
std::string party_json(const std::string& legal_name);

}  // namespace bench
