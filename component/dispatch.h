// The selector table every component's entry looks requests up in, and the
// lookup shared by the entry and CanDo.
#pragma once

#include <array>
#include <cstdint>

#include "component/instance.h"
#include "platform/component_services.h"

namespace varno::component {

using platform::ComponentParameters;
using platform::ComponentRoutine;
using platform::ProcInfoType;

// What an entry does with a request. Zero-filled entries delegate.
enum class DispatchMark : uint8_t {
  Delegate,       // pass the request to the delegate
  NoErr,          // answer 0
  Unimplemented,  // answer badComponentSelector
  Handler,        // call the routine
};

struct DispatchEntry {
  DispatchMark mark;
  ComponentRoutine routine;
  ProcInfoType procInfo;
};

struct DispatchRange {
  int16_t count;
  const DispatchEntry* entries;
};

struct ComponentDispatchTable {
  int32_t negativeCount;
  const DispatchEntry* negativeEntries;  // selectors -8 to -1
  std::array<DispatchRange, 3> ranges;   // high byte 0, 1, 2
};

// The entry of a selector, or null when the table has none.
const DispatchEntry* lookupSelector(const ComponentDispatchTable& table, int16_t selector);

// A component entry's whole work: handler, answer, or delegate.
ComponentResult dispatchRequest(const ComponentDispatchTable& table, ComponentParameters* params,
                                Handle storage);

// CanDo: 1 for what the table answers itself, else the delegate's answer
// (0 without a delegate or without storage).
ComponentResult canDoSelector(const ComponentDispatchTable& table, const CodecInstance* storage,
                              int16_t selector);

// The handlers of one component, as routine descriptors.
struct ComponentHandlers {
  ComponentRoutine open, close, canDo, version, target, getMPWorkFunction;
  ComponentRoutine getCodecInfo, getCompressedImageSize, requestGammaLevel, getSourceDataGammaLevel;
  ComponentRoutine preflight, initialize, beginBand, drawBand, endBand;
};

// Selectors of the image-decompressor requests the components answer.
inline constexpr int16_t kGetCodecInfoSelect = 0x000;
inline constexpr int16_t kGetCompressedImageSizeSelect = 0x008;
inline constexpr int16_t kRequestGammaLevelSelect = 0x028;
inline constexpr int16_t kGetSourceDataGammaLevelSelect = 0x029;
inline constexpr int16_t kPreflightSelect = 0x200;
inline constexpr int16_t kInitializeSelect = 0x201;
inline constexpr int16_t kBeginBandSelect = 0x202;
inline constexpr int16_t kDrawBandSelect = 0x203;
inline constexpr int16_t kEndBandSelect = 0x204;
inline constexpr int16_t kQueueStartingSelect = 0x205;
inline constexpr int16_t kQueueStoppingSelect = 0x206;

// The one table layout all components share: 8 negative selectors, 61
// entries in range 0, none in range 1, 16 in range 2; every entry not named
// delegates. Each handler's ProcInfo word is checked against the one its
// selector carries.
template <const ComponentHandlers& H>
struct DispatchTableOf {
  static constexpr DispatchEntry handler(ComponentRoutine r, ProcInfoType procInfo) {
    if (r->procInfo != procInfo) throw "a handler's signature does not match its selector";
    return {DispatchMark::Handler, r, procInfo};
  }
  static constexpr DispatchEntry kNoErr = {DispatchMark::NoErr, nullptr, 0};
  static constexpr DispatchEntry kUnimplemented = {DispatchMark::Unimplemented, nullptr, 0};

  static constexpr std::array<DispatchEntry, 8> kNegative = {
      handler(H.getMPWorkFunction, 0xFF0),  // -8
      kUnimplemented,                       // -7 Unregister
      handler(H.target, 0x3F0),             // -6
      kUnimplemented,                       // -5 Register
      handler(H.version, 0xF0),             // -4
      handler(H.canDo, 0x2F0),              // -3
      handler(H.close, 0x3F0),              // -2
      handler(H.open, 0x3F0),               // -1
  };
  static constexpr std::array<DispatchEntry, 61> kRange0 = [] {
    std::array<DispatchEntry, 61> r{};
    r[kGetCodecInfoSelect] = handler(H.getCodecInfo, 0x3F0);
    r[kGetCompressedImageSizeSelect] = handler(H.getCompressedImageSize, 0x3FFF0);
    r[kRequestGammaLevelSelect] = handler(H.requestGammaLevel, 0x3FF0);
    r[kGetSourceDataGammaLevelSelect] = handler(H.getSourceDataGammaLevel, 0x3F0);
    return r;
  }();
  static constexpr std::array<DispatchEntry, 16> kRange2 = [] {
    std::array<DispatchEntry, 16> r{};
    r[kPreflightSelect & 0xFF] = handler(H.preflight, 0x3F0);
    r[kInitializeSelect & 0xFF] = handler(H.initialize, 0x3F0);
    r[kBeginBandSelect & 0xFF] = handler(H.beginBand, 0x3FF0);
    r[kDrawBandSelect & 0xFF] = handler(H.drawBand, 0x3F0);
    r[kEndBandSelect & 0xFF] = handler(H.endBand, 0x3BF0);
    r[kQueueStartingSelect & 0xFF] = kNoErr;
    r[kQueueStoppingSelect & 0xFF] = kNoErr;
    return r;
  }();
  static constexpr ComponentDispatchTable kTable = {
      8, kNegative.data(), {{{61, kRange0.data()}, {0, nullptr}, {16, kRange2.data()}}}};
};

}  // namespace varno::component
