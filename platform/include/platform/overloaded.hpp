#pragma once

namespace platform {

// Several lambdas as one visitor for std::visit, one call operator per alternative:
// std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value).
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

// Compilers without deduction for aggregates (clang before 17) need it spelled out.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace platform
