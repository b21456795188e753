#pragma once

#include <string_view>

namespace werkmolch_openproject {

// OpenProject's filter operators, one enumeration per kind of filtered value; each member is
// written as the operator's text (shown after it), unchanged.

enum class IdOperator {
  Equal,     // =
  AllEqual,  // &=
  NotEqual,  // !
  Any,       // *
  None,      // !*
};

enum class DateOperator {
  LessThanDaysAgo,  // t-
  MoreThanDaysAgo,  // >t-
  DaysAgo,          // <t-
  InLessThanDays,   // t+
  InMoreThanDays,   // >t+
  InDays,           // <t+
  OnDate,           // =d
  BetweenDates,     // <>d
  Today,            // t
  ThisWeek,         // w
};

enum class NumberOperator {
  Equal,           // =
  NotEqual,        // !
  GreaterOrEqual,  // >=
  LessOrEqual,     // <=
  Any,             // *
  None,            // !*
};

enum class StatusOperator {
  Equal,     // =
  NotEqual,  // !
  Open,      // o
  Closed,    // c
};

enum class TextOperator {
  Contains,        // ~
  DoesNotContain,  // !~
};

enum class GenericOperator {
  True,             // t
  False,            // f
  Equal,            // =
  AllEqual,         // &=
  NotEqual,         // !
  Any,              // *
  None,             // !*
  GreaterOrEqual,   // >=
  LessOrEqual,      // <=
  Contains,         // ~
  DoesNotContain,   // !~
  LessThanDaysAgo,  // t-
  MoreThanDaysAgo,  // >t-
  DaysAgo,          // <t-
  InLessThanDays,   // t+
  InMoreThanDays,   // >t+
  InDays,           // <t+
  OnDate,           // =d
  BetweenDates,     // <>d
  ThisWeek,         // w
};

std::string_view operator_text(IdOperator op);
std::string_view operator_text(DateOperator op);
std::string_view operator_text(NumberOperator op);
std::string_view operator_text(StatusOperator op);
std::string_view operator_text(TextOperator op);
std::string_view operator_text(GenericOperator op);

}  // namespace werkmolch_openproject
