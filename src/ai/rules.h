// Ordered lists of named rules: the first rule that names a slot decides.
#pragma once

#include <iterator>
#include <string_view>

#include "ai/seat_view.h"

namespace belvane {

// A decision: the hand slot and the name of the rule that chose it (for debugging and traces).
struct Choice {
  int slot = 0;
  std::string_view rule;
};

// A rule returns the slot it names, or 0 when it does not apply.
struct Rule {
  std::string_view name;
  int (*pick)(const SeatView&);
};

// Unrolled over a constant list: each pick is then a known function that the compiler can
// inline into the decision, sharing what the rules compute alike.
template <const auto& kRules, std::size_t I = 0>
inline Choice RunRules(const SeatView& v) {
  if constexpr (I == std::size(kRules)) {
    return {0, "no rule"};
  } else {
    if (const int slot = kRules[I].pick(v)) return {slot, kRules[I].name};
    return RunRules<kRules, I + 1>(v);
  }
}

// The four decision procedures, by trick position.
Choice DecideLead(const SeatView& v);
Choice DecideSecond(const SeatView& v);
Choice DecideThird(const SeatView& v);
Choice DecideFourth(const SeatView& v);

// The same for SeatToPlay, slot only.
inline int ChooseLead(const TTableState& st) { return DecideLead(SeatView(st)).slot; }
inline int ChooseSecond(const TTableState& st) { return DecideSecond(SeatView(st)).slot; }
inline int ChooseThird(const TTableState& st) { return DecideThird(SeatView(st)).slot; }
inline int ChooseFourth(const TTableState& st) { return DecideFourth(SeatView(st)).slot; }

}  // namespace belvane
