// Fixed tables of the catalogue: one row per member of an enumeration, in member order, so
// that a member's value is its row's index. The checks are for static_assert, beside each
// table, so that a missing or misplaced row fails the build.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace kodra {

// Whether row i describes member i, for every row; each row names its member in `id`.
template <typename Row, std::size_t N>
constexpr bool one_row_per_member(const Row (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(rows[i].id) != i) return false;
  }
  return true;
}

// Every member the rows describe, as `Member` values in row order.
template <typename Member, typename Row, std::size_t N>
constexpr std::array<Member, N> members_of(const Row (&rows)[N]) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Member, N>{Member(rows[I].id)...};
  }
  (std::make_index_sequence<N>());
}

}  // namespace kodra
