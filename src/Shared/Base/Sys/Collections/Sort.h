#pragma once
// Stable orderings in the runtime's terms. Comparisons return a three-way int (negative, zero,
// positive) as the runtime's comparison delegates do, so chained CompareTo logic ports as it is.
// Equal elements always keep their input order, also for descending orders: a descending sort is
// not an ascending sort reversed (that would flip the ties), so orders written as "ascending,
// then reversed" must be spelled that way.
// Text keys compare by std::string's operator< (ordinal); pass a comparison for culture order.

#include <algorithm>
#include <functional>
#include <ranges>

namespace Sys {

template <std::ranges::random_access_range R, class Comparison>
void StableSort(R&& range, Comparison compare)
{
    std::ranges::stable_sort(range,
                             [&compare](const auto& a, const auto& b) { return std::invoke(compare, a, b) < 0; });
}

// Ascending by key, as the runtime's OrderBy.
template <std::ranges::random_access_range R, class KeySelector>
void StableSortBy(R&& range, KeySelector key)
{
    std::ranges::stable_sort(range, std::ranges::less{}, key);
}

// Descending by key with ties in input order, as the runtime's OrderByDescending.
template <std::ranges::random_access_range R, class KeySelector>
void StableSortByDescending(R&& range, KeySelector key)
{
    std::ranges::stable_sort(range, std::ranges::greater{}, key);
}

} // namespace Sys
