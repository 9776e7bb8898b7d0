// How a family turns its routine templates into the arrays the dispatch reads,
// and spreads their instantiation over many translation units.
//
// A family describes its routines with a class template R<P> over pair
// indices (into kRoutes):
//   static constexpr bool built;              the family provides this routine
//   static int32_t run(const RoutineArgs&);   declared in the family header,
//                                             defined in a header only its shard
//                                             files include
// routineTable<R, F>() gives the FamilyRoutines array of family F (null where
// not built); a shard file instantiates a subset of the routines with
//   template struct RoutineShard<R, F, &select>;
// so the table file itself never compiles a routine body.
#pragma once

#include <array>
#include <utility>

#include "decode/formats.h"
#include "decode/routine.h"

namespace varno {

template <template <int> class R, int P>
constexpr RoutineFn routineOrNull() {
  if constexpr (R<P>::built) return &R<P>::run;
  else return nullptr;
}

template <template <int> class R, Family F>
constexpr auto routineTable() {
  return []<int... I>(std::integer_sequence<int, I...>) {
    return std::array<RoutineFn, sizeof...(I)>{routineOrNull<R, familyRange(F).first + I>()...};
  }(std::make_integer_sequence<int, familyRange(F).count>{});
}

// The pairs of family F that `select` picks.
template <Family F, bool (*Select)(const Route&)>
struct ShardPairs {
  static constexpr FamilyRange range = familyRange(F);
  static constexpr int count = [] {
    int n = 0;
    for (int i = range.first; i < range.first + range.count; ++i) n += Select(kRoutes[i]);
    return n;
  }();
  static constexpr std::array<int, count> index = [] {
    std::array<int, count> out{};
    int n = 0;
    for (int i = range.first; i < range.first + range.count; ++i)
      if (Select(kRoutes[i])) out[n++] = i;
    return out;
  }();
};

// Explicitly instantiating this class compiles R<P>::run for the selected,
// built pairs in the current translation unit.
template <template <int> class R, Family F, bool (*Select)(const Route&)>
struct RoutineShard {
  using Pairs = ShardPairs<F, Select>;
  static constexpr auto routines = []<int... I>(std::integer_sequence<int, I...>) {
    return std::array<RoutineFn, sizeof...(I)>{routineOrNull<R, Pairs::index[I]>()...};
  }(std::make_integer_sequence<int, Pairs::count>{});
};

}  // namespace varno
