// Ordered lists of named rules: the first rule that names a slot decides.
#pragma once

#include <span>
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

inline Choice RunRules(std::span<const Rule> rules, const SeatView& v) {
  for (const Rule& r : rules)
    if (const int slot = r.pick(v)) return {slot, r.name};
  return {0, "no rule"};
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
