#pragma once

#include <werkmolch_openproject/duration.hpp>
#include <werkmolch_openproject/link.hpp>

#include <platform/date.hpp>
#include <platform/json_reader.hpp>
#include <platform/timestamp.hpp>

#include <cstdint>
#include <optional>

namespace werkmolch_openproject {

// The relations of a booked time entry; only the project is always there (newer servers book
// time on an `entity` instead of a work package).
struct OpenProjectTimeEntryLinks {
  OpenProjectLink project;
  std::optional<OpenProjectLink> workPackage;
  std::optional<OpenProjectLink> entity;
  std::optional<OpenProjectLink> user;
  std::optional<OpenProjectLink> activity;

  friend bool operator==(const OpenProjectTimeEntryLinks&,
                         const OpenProjectTimeEntryLinks&) = default;
};

// One booked time entry of the time-entries collection: the day, the time booked as an ISO 8601
// duration, and its relations. A running timer (`ongoing`) has no hours yet: OpenProject
// renders them as null until the timer is stopped.
struct OpenProjectTimeEntry {
  std::uint64_t id = 0;
  platform::CalendarDate spentOn;
  std::optional<Iso8601Duration> hours;
  std::optional<platform::Timestamp> startTime;
  std::optional<platform::Timestamp> endTime;
  platform::Timestamp createdAt;
  platform::Timestamp updatedAt;
  OpenProjectTimeEntryLinks _links;
  std::optional<bool> ongoing;

  friend bool operator==(const OpenProjectTimeEntry&, const OpenProjectTimeEntry&) = default;
};

platform::json::Record<OpenProjectTimeEntryLinks> json_record(
    platform::json::Tag<OpenProjectTimeEntryLinks>);
platform::json::Record<OpenProjectTimeEntry> json_record(platform::json::Tag<OpenProjectTimeEntry>);

}  // namespace werkmolch_openproject
