// The eight decompressor components side by side: the generic one and the
// seven family components, each the shared machinery driven by its
// descriptor. One table of what sets each apart (kinds, signature forms,
// 'cdci' id, destinations, pool and line-buffer sizes, decode entry), and
// every behaviour checked against it for all eight.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>

#include "component/any_codec.h"
#include "component/band.h"
#include "component/family_codecs.h"
#include "component/ycbcr8bw422_codec.h"
#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "platform/host_driver.h"
#include "support/component_fixture.h"
#include "support/component_table.h"
#include "support/frame_encoder.h"

namespace {

namespace vp = varno::platform;
namespace vc = varno::component;
using varno::Kind;
using varno::Scan;
using vc::HostMode;
using vp::Call;
using namespace varno::test::components;

// Destinations BeginBand accepts: 26 for RGB frames, the same less 16 and
// 'b48r' for Y'CbCr frames, 'yuvu' ('yuv2') alone for 'w' frames.
const std::set<OSType> kRGBDestinations = {
    16,             fourcc("b48r"), 32,             fourcc("VRGB"), fourcc("b64a"), fourcc("L64A"),
    fourcc("A46L"), fourcc("F10k"), fourcc("S10k"), fourcc("F210"), fourcc("S210"), fourcc("2vuy"),
    fourcc("yuvs"), fourcc("UYVY"), fourcc("v210"), fourcc("v216"), fourcc("Y216"), fourcc("v410"),
    fourcc("v408"), fourcc("VUYA"), fourcc("r408"), fourcc("r4fl"), fourcc("V416"), fourcc("V210"),
    fourcc("uyvy"), fourcc("224V")};
const std::set<OSType> kAlphaSlotDestinations = {32,             fourcc("A46L"), fourcc("L64A"), fourcc("V416"),
                                                 fourcc("VRGB"), fourcc("VUYA"), fourcc("b64a"), fourcc("r408"),
                                                 fourcc("r4fl"), fourcc("v408")};

std::set<OSType> acceptedDestinations(const Component& c, Kind k) {
  if (c.reduced || k == Kind::YCbCr8bw422) return {kYuvu, kYuv2};
  std::set<OSType> s = kRGBDestinations;
  if (varno::kindInfo(k).model != varno::Model::RGB) {
    s.erase(16);
    s.erase(fourcc("b48r"));
  }
  return s;
}

// The layout a destination is written in: what BeginBand makes of the code.
OSType written(OSType dest) { return dest == kYuv2 ? kYuvu : dest; }

// A random frame whose samples differ with its kind and size.
std::vector<uint8_t> frameOf(Kind k, Scan scan, int width, int height, varno::test::HeaderForm form = {}) {
  return randomFrame(k, scan, width, height, uint32_t(width * 31 + height) ^ uint32_t(k), form);
}

using ComponentSuite = ComponentTest;

// ---- Entry, Open and the information requests -----------------------------------

enum class Outcome { Handler, NoErr, Unimplemented, Delegated };

struct SelectorCase {
  int16_t what;
  Outcome outcome;
  std::optional<int32_t> answer;  // the handler's, with null arguments
  vp::ProcInfoType procInfo = 0;  // the handler's: the slots the request carries
  int32_t canDoWithoutDelegate = 0;
};

constexpr int32_t kDelegateAnswer = int32_t(0x8000BEEF);  // bit for bit through the entry

const SelectorCase kSelectorCases[] = {
    {-32768, Outcome::Delegated, {}},
    {-9, Outcome::Delegated, {}},
    {-8, Outcome::Handler, {}, 0xFF0, 1},  // GetMPWorkFunction
    {-7, Outcome::Unimplemented, {}},
    {-6, Outcome::Handler, 0, 0x3F0, 1},  // Target
    {-5, Outcome::Unimplemented, {}},
    {-4, Outcome::Handler, 0x280, 0xF0, 1},
    {-3, Outcome::Handler, 1, 0x2F0, 1},  // CanDo of selector 0
    {-2, Outcome::Handler, {}, 0, 1},     // Close: asked of CanDo only
    {-1, Outcome::Handler, {}, 0, 1},     // Open: asked of CanDo only
    {0x000, Outcome::Handler, paramErr, 0x3F0, 1},
    {0x001, Outcome::Delegated, {}},
    {0x007, Outcome::Delegated, {}},
    {0x008, Outcome::Handler, paramErr, 0x3FFF0, 1},
    {0x009, Outcome::Delegated, {}},
    {0x027, Outcome::Delegated, {}},
    {0x028, Outcome::Handler, paramErr, 0x3FF0, 1},
    {0x029, Outcome::Handler, paramErr, 0x3F0, 1},
    {0x02A, Outcome::Delegated, {}},
    {0x03C, Outcome::Delegated, {}},
    {0x03D, Outcome::Delegated, {}},
    {0x0FF, Outcome::Delegated, {}},
    {0x100, Outcome::Delegated, {}},
    {0x1FF, Outcome::Delegated, {}},
    {0x200, Outcome::Handler, paramErr, 0x3F0, 1},
    {0x201, Outcome::Handler, {}, 0x3F0, 1},
    {0x202, Outcome::Handler, {}, 0x3FF0, 1},
    {0x203, Outcome::Handler, {}, 0x3F0, 1},
    {0x204, Outcome::Handler, {}, 0x3BF0, 1},
    {0x205, Outcome::NoErr, {}, 0, 1},
    {0x206, Outcome::NoErr, {}, 0, 1},
    {0x207, Outcome::Delegated, {}},
    {0x20F, Outcome::Delegated, {}},
    {0x210, Outcome::Delegated, {}},
    {0x2FF, Outcome::Delegated, {}},
    {0x300, Outcome::Delegated, {}},
    {0x7FFF, Outcome::Delegated, {}},
};

// Every component answers the same selectors itself, refuses Register and
// Unregister and hands every other selector to its delegate; CanDo says 1
// for its own and asks the delegate (when there is one) for the rest.
TEST_F(ComponentSuite, SelectorAndCanDoTable) {
  for (const Component& comp : kComponents) {
    SCOPED_TRACE(comp.name);
    vp::reset();
    vp::ComponentInstance ci = open(comp.entry);
    ASSERT_NE(ci, nullptr);
    for (const SelectorCase& c : kSelectorCases) vp::setBaseAnswer(c.what, kDelegateAnswer);
    // The delegate can do one refused and one delegated selector.
    vp::setBaseCanDo({-5, 0x001});
    for (const SelectorCase& c : kSelectorCases) {
      SCOPED_TRACE(testing::Message() << "selector " << c.what);
      // CanDo: 1 for its own selectors, else the delegate's answer.
      const int32_t canDo = c.canDoWithoutDelegate == 1 || c.what == -5 || c.what == 0x001 ? 1 : 0;
      EXPECT_EQ(vp::callComponent(ci, vp::kComponentCanDoSelect, c.what), canDo);
      vc::CodecInstance withoutDelegate{};
      EXPECT_EQ(vc::canDoSelector(*comp.table, &withoutDelegate, c.what), c.canDoWithoutDelegate);
      EXPECT_EQ(vc::canDoSelector(*comp.table, nullptr, c.what), c.canDoWithoutDelegate);
      if (c.what == -1 || c.what == -2) continue;
      const size_t before = vp::baseRequests().size();
      const int32_t result = vp::callComponentSlots(
          ci, c.what, std::vector<uintptr_t>(size_t(vp::procInfoArgumentCount(c.procInfo)), 0));
      const auto requests = vp::baseRequests();
      switch (c.outcome) {
        case Outcome::Delegated:
          EXPECT_EQ(result, kDelegateAnswer);
          ASSERT_EQ(requests.size(), before + 1);
          EXPECT_EQ(requests.back().what, c.what);
          break;
        case Outcome::Handler:
          EXPECT_EQ(requests.size(), before);
          EXPECT_NE(result, kDelegateAnswer);
          EXPECT_NE(result, vp::badComponentSelector);
          if (c.answer) {
            EXPECT_EQ(result, *c.answer);
          }
          break;
        case Outcome::NoErr:
          EXPECT_EQ(requests.size(), before);
          EXPECT_EQ(result, 0);
          break;
        case Outcome::Unimplemented:
          EXPECT_EQ(requests.size(), before);
          EXPECT_EQ(result, vp::badComponentSelector);
          break;
      }
    }
    EXPECT_EQ(vp::misuseCount(), 0) << "a handler was called with slots its ProcInfo does not describe";
    CloseComponent(ci);
  }
}

TEST_F(ComponentSuite, WithoutStorageHandlersRunAndNothingIsDelegated) {
  struct Case {
    int16_t what;
    int32_t answer;
  } cases[] = {{-4, 0x280}, {0x000, paramErr}, {-6, paramErr}, {0x001, vp::badComponentSelector},
               {-9, vp::badComponentSelector}, {0x300, vp::badComponentSelector}, {0x205, 0}};
  for (const Component& comp : kComponents) {
    for (const Case& c : cases) {
      vp::ComponentParameters p = vp::makeParams(c.what, c.what == -4 ? std::vector<uintptr_t>{}
                                                                      : std::vector<uintptr_t>{0});
      EXPECT_EQ(comp.entry(&p, nullptr), c.answer)
          << comp.name << " " << c.what;
    }
  }
  EXPECT_EQ(vp::callCount(Call::DelegateComponentCall), 0);
}

struct OpenFailure {
  const char* name;
  Call call;
  int32_t injected;
  int32_t result;
  bool storageRegistered;
};

// Each failing step of Open answers its status and leaves nothing behind;
// the reduced component asks nothing of the process and describes no
// pixel format.
TEST_F(ComponentSuite, OpenFailureMatrix) {
  const OpenFailure failures[] = {
      {"record allocation", Call::Calloc, 0, memFullErr, false},
      {"list handle", Call::NewHandleClear, memFullErr, memFullErr, true},
      {"version query", Call::Gestalt, gestaltUndefSelectorErr, -2093, true},
      {"base decompressor", Call::OpenADefaultComponent, -1234, -1234, true},
      {"none", Call::Gestalt, 0, 0, true},
  };
  for (const Component& comp : kComponents) {
    for (const OpenFailure& f : failures) {
      SCOPED_TRACE(testing::Message() << comp.name << ": " << f.name);
      vp::reset();
      if (f.result != 0) vp::failCall(f.call, f.injected);
      vp::ComponentInstance ci = nullptr;
      EXPECT_EQ(vp::openComponent(comp.entry, &ci), f.result);
      EXPECT_EQ(vp::callCount(Call::SetComponentInstanceStorage), f.storageRegistered ? 1 : 0);
      const bool pastPolicy = f.call != Call::Calloc && f.call != Call::NewHandleClear;
      EXPECT_EQ(vp::callCount(Call::GetProcessInformation), pastPolicy && !comp.reduced ? 2 : 0);
      const bool pastVersion = f.result == 0 || f.call == Call::OpenADefaultComponent;
      EXPECT_EQ(vp::callCount(Call::ICMSetPixelFormatInfo) > 0, pastVersion && !comp.reduced);
      if (f.result != 0) {
        EXPECT_EQ(ci, nullptr);
        EXPECT_EQ(vp::callCount(Call::ComponentSetTarget), 0);
        EXPECT_EQ(vp::callCount(Call::CloseComponent), 0) << "no delegate to close";
        EXPECT_EQ(vp::callCount(Call::ICMGetPixelFormatInfo) > 0, pastVersion && !comp.reduced);
        if (f.call == Call::Calloc) {
          // Nothing else is asked of the platform, by Open or by the Close after it.
          std::vector<Call> made;
          for (const auto& r : vp::calls())
            if (r.call != Call::CallComponentFunctionWithStorageProcInfo) made.push_back(r.call);
          EXPECT_EQ(made, std::vector<Call>{Call::Calloc});
        }
      } else {
        const vc::CodecInstance* s = record(ci);
        EXPECT_EQ(GetHandleSize(s->wantedPixelTypes), comp.reduced ? 16 : 512);
        EXPECT_TRUE(vp::isBaseDecompressor(s->delegate));
        EXPECT_EQ(vp::callComponent(ci, vp::kComponentVersionSelect), 0x280);
        CloseComponent(ci);
      }
      EXPECT_EQ(vp::liveInstances(), 0);
      EXPECT_EQ(vp::liveBlocks(), 0);
      EXPECT_EQ(vp::liveHandles(), 0);
      EXPECT_EQ(vp::misuseCount(), 0);
    }
  }
}

// Whatever each component's own description says of the processor test,
// every Open takes hasSSE from the SSE2 bit, not from SSE or AMD's MMX
// extensions.
TEST_F(ComponentSuite, EveryOpenTakesSSEFromTheSSE2Test) {
  struct Case {
    uint32_t edx1, edxExtended;
    int32_t hasSSE;
  } cases[] = {{1u << 26, 0, 1}, {1u << 25, 0, 0}, {0, 1u << 22, 0}};
  for (const Component& comp : kComponents) {
    for (const Case& c : cases) {
      vp::setCpuidHook([c](uint32_t leaf) {
        if (leaf == 0x80000000) return vp::CpuidRegisters{0x80000001, 0, 0, 0};
        return vp::CpuidRegisters{0, 0, 0, leaf == 1 ? c.edx1 : leaf == 0x80000001 ? c.edxExtended : 0};
      });
      vp::ComponentInstance ci = open(comp.entry);
      ASSERT_NE(ci, nullptr);
      EXPECT_EQ(record(ci)->hasSSE, c.hasSSE) << comp.name << " " << std::hex << c.edx1 << " " << c.edxExtended;
      CloseComponent(ci);
    }
  }
}

TEST_F(ComponentSuite, GetCodecInfoCopiesTheComponentsOwnRecord) {
  for (const Component& comp : kComponents) {
    SCOPED_TRACE(comp.name);
    std::vector<uint8_t> own(72);
    for (size_t i = 0; i < own.size(); ++i) own[i] = uint8_t(comp.codecInfoId + int(i));
    vp::setComponentResource(vp::kCodecInfoResourceType, comp.codecInfoId, own);
    vp::ComponentInstance ci = open(comp.entry);
    vp::CodecInfo info;
    EXPECT_EQ(vp::callComponent(ci, 0x000, &info), 0);
    EXPECT_EQ(std::memcmp(&info, own.data(), 72), 0);
    CloseComponent(ci);
  }
}

// Initialize declares the component's own per-frame record, inline line
// buffer and alignment room included, whatever the pointer width.
TEST_F(ComponentSuite, InitializeDeclaresTheComponentsOwnRecord) {
  for (const Component& comp : kComponents) {
    vp::ComponentInstance ci = open(comp.entry);
    vp::ImageSubCodecDecompressCapabilities cap{};
    EXPECT_EQ(vp::callComponent(ci, vc::kInitializeSelect, &cap), 0);
    EXPECT_EQ(cap.decompressRecordSize,
              int32_t(sizeof(vc::FrameDecompressRecord)) + (comp.reduced ? 4108 : 16416) + 15)
        << comp.name;
    EXPECT_EQ(cap.canAsync, 1);
    CloseComponent(ci);
  }
}

// ---- Preflight --------------------------------------------------------------------

struct Preflighted {
  ComponentResult status;
  std::vector<uint32_t> list;
  int16_t preferredSize;
  vp::CodecCapabilities caps;
  int32_t videoStandard;
  uint32_t poolSlotSize;
};

// Opens a component and preflights a description of a stream format,
// optionally with a BT.709 'colr' extension.
Preflighted preflight(const Component& comp, uint32_t streamFormat, int width, int height,
                      bool bt709 = false) {
  vp::ComponentInstance ci = nullptr;
  EXPECT_EQ(vp::openComponent(comp.entry, &ci), 0);
  ImageDescriptionHandle desc = describeStream(streamFormat, int16_t(width), int16_t(height));
  if (bt709) addExtension(desc, fourcc("colr"), {'n', 'c', 'l', 'c', 0, 1, 0, 1, 0, 1});
  Preflighted out{};
  out.caps.flags = -1;
  vp::CodecDecompressParams p{};
  p.imageDescription = desc;
  p.capabilities = &out.caps;
  p.accuracy = vp::codecNormalQuality;
  out.status = vp::callComponent(ci, vc::kPreflightSelect, &p);
  const auto* s = reinterpret_cast<vc::CodecInstance*>(vp::instanceStorage(ci));
  out.list = listIn(s->wantedPixelTypes);
  EXPECT_EQ(p.wantedDestinationPixelTypes, s->wantedPixelTypes);
  out.preferredSize = p.preferredOffscreenPixelSize;
  out.videoStandard = s->videoStandard.load();
  out.poolSlotSize = s->poolSlotSize;
  DisposeHandle(reinterpret_cast<Handle>(desc));
  CloseComponent(ci);
  return out;
}

TEST_F(ComponentSuite, PreflightBasics) {
  for (const Component& comp : kComponents) {
    for (const KindCase& k : comp.kinds) {
      SCOPED_TRACE(testing::Message() << comp.name << " " << varno::kindInfo(k.kind).tag);
      const Preflighted r = preflight(comp, codeOf(k.kind, Scan::Interlaced), 16, 7, true);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.caps.flags, 0x12000);
      EXPECT_EQ(r.caps.bandMin, 7);
      EXPECT_EQ(r.caps.bandInc, 7);
      EXPECT_EQ(r.caps.wantedPixelSize, 0);
      ASSERT_FALSE(r.list.empty());
      EXPECT_EQ(r.preferredSize, vp::QTGetPixelSize(comp.reduced ? kYuvu : r.list.front()));
      EXPECT_EQ(r.videoStandard, comp.reduced ? 0 : 1) << "the 'w' component reads no colour description";
    }
    if (comp.foreign) {
      // Another family's stream: nothing offered, no failure.
      const Preflighted r = preflight(comp, codeOf(*comp.foreign), 16, 7);
      EXPECT_EQ(r.status, 0) << comp.name;
      EXPECT_TRUE(r.list.empty()) << comp.name;
      EXPECT_EQ(r.preferredSize, comp.reduced ? 16 : vp::QTGetPixelSize(0)) << comp.name;
    }
  }
}

// The host policy reaches every full component's lists; the reduced one
// never asks.
TEST_F(ComponentSuite, AnRGBOnlyHostGetsTheRGBOnlyListsOfEveryFullComponent) {
  vp::setProcess(fourcc("FXTC"), "host");
  for (const Component& comp : kComponents) {
    const Kind k = comp.kinds.front().kind;
    const Preflighted r = preflight(comp, codeOf(k), 16, 2);
    std::array<uint32_t, 128> block{};
    const uint32_t n = vc::writeDestinationList(comp.descriptor->lists, codeOf(k),
                                                comp.reduced ? HostMode::Default : HostMode::RGBOnly, false,
                                                false, block.data(), 128);
    EXPECT_EQ(r.list, std::vector<uint32_t>(block.begin(), block.begin() + n)) << comp.name;
  }
}

// The pool: none up to the widest image whose line buffers fit the inline
// area, one slot size of the component's own need from the next width on.
TEST_F(ComponentSuite, PoolThresholds) {
  for (const Component& comp : kComponents) {
    SCOPED_TRACE(comp.name);
    const Kind k = comp.kinds.back().kind;
    EXPECT_EQ(preflight(comp, codeOf(k), comp.poolWidth - 1, 1).poolSlotSize, 0u);
    EXPECT_EQ(preflight(comp, codeOf(k), comp.poolWidth, 1).poolSlotSize, comp.poolSlotSize);
  }
}

// ---- The band cycle ---------------------------------------------------------------

// BeginBand called directly on a header-only frame (BeginBand reads the
// header alone): its status, the line buffer it claims and cmpCount.
struct Begun {
  int32_t status;
  int32_t poolSlot;
  int16_t cmpCount;
};

Begun beginBand(const Component& comp, Kind k, Scan scan, OSType dest, int width,
                varno::test::HeaderForm form = {}, int32_t dataSize = -1) {
  vp::ComponentInstance ci = nullptr;
  EXPECT_EQ(vp::openComponent(comp.entry, &ci), 0);
  ImageDescriptionHandle desc = describeStream(codeOf(k, scan), int16_t(width), 1);
  std::vector<uint8_t> frame = varno::test::frameHeader(k, scan, form);
  frame.resize(64);
  (*desc)->dataSize = dataSize >= 0 ? dataSize : int32_t(frame.size());
  vp::CodecCapabilities caps{};
  vp::CodecDecompressParams p{};
  p.imageDescription = desc;
  p.capabilities = &caps;
  p.accuracy = vp::codecNormalQuality;
  EXPECT_EQ(vp::callComponent(ci, vc::kPreflightSelect, &p), 0);
  p.conditionFlags = vp::codecConditionFirstBand;
  p.dstPixMap.pixelFormat = dest;
  p.dstPixMap.pixelSize = vp::QTGetPixelSize(dest);
  p.dstPixMap.cmpCount = 3;
  std::vector<uint8_t> bytes(size_t(vc::frameRecordBytes(*comp.descriptor)));
  vp::ImageSubCodecDecompressRecord drp{};
  drp.codecData = reinterpret_cast<vp::Ptr>(frame.data());
  drp.userDecompressRecord = bytes.data();
  Begun out{};
  out.status = vp::callComponent(ci, vc::kBeginBandSelect, &p, &drp, 0);
  const auto* f = reinterpret_cast<vc::FrameDecompressRecord*>(bytes.data());
  out.poolSlot = f->poolSlot;
  out.cmpCount = p.dstPixMap.cmpCount;
  if (out.status == 0) {
    EXPECT_NE(f->lineBuffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f->lineBuffer) % 16, 0u);
  }
  EXPECT_EQ(vp::callComponent(ci, vc::kEndBandSelect, &drp, 0, 0), 0);
  DisposeHandle(reinterpret_cast<Handle>(desc));
  CloseComponent(ci);
  return out;
}

// Every destination code against every kind of every component: accepted
// exactly when it is one of the kind's destinations; cmpCount 4 exactly for
// an alpha kind into a format with an alpha slot.
TEST_F(ComponentSuite, DestinationsAndCmpCount) {
  std::set<OSType> candidates = kRGBDestinations;
  for (OSType extra : {24u, fourcc("24BG"), fourcc("ABGR"), fourcc("BGRA"), fourcc("RGBA"), fourcc("L555"),
                       fourcc("L565"), kYuvu, kYuv2, fourcc("2Vuy"), 0x12345678u})
    candidates.insert(extra);
  for (const Component& comp : kComponents) {
    for (const KindCase& k : comp.kinds) {
      const std::set<OSType> accepted = acceptedDestinations(comp, k.kind);
      for (OSType dest : candidates) {
        SCOPED_TRACE(testing::Message() << comp.name << " " << varno::kindInfo(k.kind).tag << " " << text({dest}));
        const bool ok = accepted.count(dest) != 0 || (dest == fourcc("2Vuy") && accepted.count(fourcc("2vuy")));
        const Begun r = beginBand(comp, k.kind, Scan::Interlaced, dest, 8);
        EXPECT_EQ(r.status, ok ? 0 : -8972);
        const bool alphaKept = ok && varno::kindInfo(k.kind).alpha && kAlphaSlotDestinations.count(dest);
        EXPECT_EQ(r.cmpCount, alphaKept ? 4 : 3);
      }
    }
  }
}

// Which line buffer a frame gets: the inline area while the destination's
// need (whole bytes per pixel x (width + 4)) fits it, and a progressive
// frame also its own kind's line buffer; else a slot when Preflight's slots
// hold both; else the frame is refused.
TEST_F(ComponentSuite, ClaimThresholds) {
  enum Claim { Inline, Slot, Refused };
  struct Case {
    const char* component;
    Kind kind;
    Scan scan;
    OSType dest;
    int width;
    Claim claim;
  };
  std::vector<Case> cases;
  // 32, 64 and 128 bits per pixel; interlaced frames, which need no line
  // buffer of their own.
  const struct {
    const char* name;
    Claim at4101;
  } full[] = {{"Qd_", Slot},    {"Qd0", Slot}, {"Qd1", Refused}, {"Qd2", Slot},
              {"Qd3", Refused}, {"Qd4", Slot}, {"Qd5", Refused}};
  for (const auto& f : full) {
    const Kind k = component(f.name).kinds.front().kind;
    cases.push_back({f.name, k, Scan::Interlaced, 32, 4100, Inline});
    cases.push_back({f.name, k, Scan::Interlaced, 32, 4101, f.at4101});
    cases.push_back({f.name, k, Scan::Interlaced, fourcc("b64a"), 2048, Inline});
    cases.push_back({f.name, k, Scan::Interlaced, fourcc("b64a"), 2049, Refused});
    cases.push_back({f.name, k, Scan::Interlaced, fourcc("r4fl"), 1022, Inline});
    cases.push_back({f.name, k, Scan::Interlaced, fourcc("r4fl"), 1023, Refused});
  }
  const Case own[] = {
      {"Qd6", Kind::YCbCr8bw422, Scan::Interlaced, kYuvu, 2048, Inline},
      {"Qd6", Kind::YCbCr8bw422, Scan::Interlaced, kYuvu, 2049, Slot},
      {"Qd6", Kind::YCbCr8bw422, Scan::Progressive, kYuvu, 2048, Inline},
      {"Qd6", Kind::YCbCr8bw422, Scan::Progressive, kYuvu, 2049, Slot},
      // A progressive frame's own line buffer: 32 bits per pixel in the
      // 10-bit RGB component, 16 in the 8-bit one, take a slot where the
      // destination's need alone would fit the inline area.
      {"Qd0", Kind::RGB10bf, Scan::Progressive, 32, 2049, Inline},
      {"Qd0", Kind::RGB10bf, Scan::Progressive, 32, 2050, Slot},
      {"Qd0", Kind::RGBA10bf, Scan::Progressive, 32, 4100, Slot},
      {"Qd1", Kind::RGB8bf, Scan::Progressive, fourcc("2vuy"), 4101, Inline},
      {"Qd1", Kind::RGB8bf, Scan::Progressive, fourcc("2vuy"), 4102, Slot},
      {"Qd1", Kind::RGBA8bf, Scan::Progressive, 16, 8204, Slot},
      {"Qd1", Kind::RGBA8bf, Scan::Interlaced, 16, 8204, Inline},
      {"Qd4", Kind::YCbCrA10bv4224, Scan::Progressive, fourcc("2vuy"), 2731, Inline},
      {"Qd4", Kind::YCbCrA10bv4224, Scan::Progressive, fourcc("2vuy"), 2732, Slot},
      {"Qd5", Kind::YCbCrA8bv4224, Scan::Progressive, fourcc("2vuy"), 5467, Inline},
      {"Qd5", Kind::YCbCrA8bv4224, Scan::Progressive, fourcc("2vuy"), 5468, Slot},
  };
  cases.insert(cases.end(), std::begin(own), std::end(own));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.component << " " << varno::kindInfo(c.kind).tag << " "
                                    << (c.scan == Scan::Progressive ? "p " : "i ") << text({c.dest}) << " width "
                                    << c.width);
    const Begun r = beginBand(component(c.component), c.kind, c.scan, c.dest, c.width);
    EXPECT_EQ(r.status, c.claim == Refused ? -8972 : 0);
    if (c.claim != Refused) {
      EXPECT_EQ(r.poolSlot, c.claim == Inline ? -1 : 0);
    }
  }
}

// The band cycle of each component through the host driver: its kinds
// decoded (both scans, the signature forms it takes, on worker threads too)
// bit-identical to its family's decode entry; the refusals in its table.
TEST_F(ComponentSuite, BandCycleStatusTable) {
  constexpr int kWidth = 33, kHeight = 3;
  const varno::test::HeaderForm kZavi{true, false, 0}, kAD{false, true, 0}, kBoth{true, true, 0};
  for (const Component& comp : kComponents) {
    struct Case {
      std::string name;
      Kind kind;
      Scan scan;
      OSType dest;
      varno::test::HeaderForm form;
      int threads;
      int32_t dataSize;
      int32_t begin;
      bool firstFrameOnly = false;  // the second frame has the first form
      int32_t bufferSize = 0;       // frames through a data-loading procedure, in chunks of this
      bool shortRows = false;       // rowBytes one less than a row
      int32_t draw = 0;
    };
    std::vector<Case> cases;
    for (const KindCase& k : comp.kinds) {
      const std::string tag(varno::kindInfo(k.kind).tag);
      cases.push_back({tag + " p", k.kind, Scan::Progressive, k.dest, {}, 0, -1, 0});
      cases.push_back({tag + " i, threads", k.kind, Scan::Interlaced, k.dest, {}, 3, -1, 0});
      const int32_t alt = comp.alternativeSignature ? 0 : -19;
      cases.push_back({tag + " Zavi", k.kind, Scan::Progressive, k.dest, kZavi, 0, -1, alt, true});
      cases.push_back({tag + " AD", k.kind, Scan::Progressive, k.dest, kAD, 0, -1, alt, true});
      cases.push_back({tag + " Zavi and AD, threads", k.kind, Scan::Progressive, k.dest, kBoth, 2, -1, alt, true});
      cases.push_back({tag + " 19 bytes", k.kind, Scan::Progressive, k.dest, {}, 0, 19, -19});
      Case loaded{tag + " loaded", k.kind, Scan::Progressive, k.dest, {}, 2, -1, 0};
      loaded.bufferSize = 7;
      cases.push_back(loaded);
    }
    const Kind own = comp.kinds.front().kind;
    if (comp.foreign) cases.push_back({"another family's stream", *comp.foreign, Scan::Progressive,
                                       comp.kinds.front().dest, {}, 0, -1, -8972});
    const OSType refused = comp.reduced ? fourcc("2vuy") : varno::kindInfo(own).model == varno::Model::RGB
                                                               ? kYuvu
                                                               : fourcc("b48r");
    cases.push_back({"refused destination", own, Scan::Progressive, refused, {}, 0, -1, -8972});
    if (!comp.reduced) {
      Case v210{"'v210' rows too short", own, Scan::Progressive, fourcc("v210"), {}, 0, -1, 0};
      v210.shortRows = true;
      v210.draw = -2034;
      cases.push_back(v210);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << comp.name << ": " << c.name);
      vp::HostSettings s;
      s.entry = comp.entry;
      s.width = kWidth;
      s.height = kHeight;
      s.streamFormat = codeOf(c.kind, c.scan);
      s.destination = c.dest;
      const int di = varno::destIndex(written(c.dest));
      const int32_t row = di >= 0 ? int32_t(varno::storedRowBytes(varno::kDests[size_t(di)], kWidth)) : 1024;
      s.rowBytes = c.shortRows ? row - 1 : row + 16;
      s.bufferSize = c.bufferSize;
      s.threads = c.threads;
      s.inFlight = c.threads > 0 ? 2 : 1;
      s.dataSize = c.dataSize;
      vp::HostDriver host(s);
      ASSERT_EQ(host.start(), 0);
      const std::vector<std::vector<uint8_t>> frames = {frameOf(c.kind, c.scan, kWidth, kHeight, c.form),
                                                        frameOf(c.kind, c.scan, kWidth, kHeight + 1)};
      const auto results = host.decode(frames);
      ASSERT_EQ(results.size(), frames.size());
      for (size_t i = 0; i < frames.size(); ++i) {
        const vp::HostFrameResult& r = results[i];
        EXPECT_EQ(r.endBand, 0);
        EXPECT_EQ(r.beginBand, i > 0 && c.firstFrameOnly ? 0 : c.begin) << "frame " << i;
        if (r.beginBand != 0) continue;
        EXPECT_EQ(r.drawBand, c.draw) << "frame " << i;
        if (c.draw != 0) continue;
        // The family's own entry, called directly, writes the same bytes.
        EXPECT_EQ(r.picture,
                  entryPicture(comp.decodeEntry, frames[i], written(c.dest), kWidth, kHeight, host.rowBytes()))
            << "frame " << i;
      }
    }
  }
}

// Many frames at once on worker threads, as wide as the component's pool
// begins: into a 16-bit destination, whose need alone would fit the inline
// area, the frames' own line buffers take pool slots side by side, and
// every picture is still its family entry's.
TEST_F(ComponentSuite, WideFramesInFlightOnWorkerThreads) {
  constexpr int kHeight = 2, kFrames = 6;
  for (const Component& comp : kComponents) {
    const KindCase& k = comp.kinds.back();
    const OSType dest = k.kind == Kind::YCbCr8bw422 ? k.dest : fourcc("2vuy");
    SCOPED_TRACE(testing::Message() << comp.name << " " << varno::kindInfo(k.kind).tag);
    const int width = comp.poolWidth;
    vp::HostSettings s;
    s.entry = comp.entry;
    s.width = int16_t(width);
    s.height = kHeight;
    s.streamFormat = codeOf(k.kind);
    s.destination = dest;
    s.rowBytes = int32_t(varno::storedRowBytes(varno::kDests[size_t(varno::destIndex(written(dest)))], width));
    s.threads = 3;
    s.inFlight = 4;
    vp::HostDriver host(s);
    ASSERT_EQ(host.start(), 0);
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < kFrames; ++i) frames.push_back(frameOf(k.kind, Scan::Progressive, width, kHeight + i));
    const auto results = host.decode(frames);
    ASSERT_EQ(results.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      const vp::HostFrameResult& r = results[i];
      EXPECT_EQ(r.beginBand, 0);
      EXPECT_EQ(r.drawBand, 0);
      EXPECT_EQ(r.picture, entryPicture(comp.decodeEntry, frames[i], written(dest), width, kHeight, host.rowBytes()))
          << "frame " << i;
    }
    EXPECT_EQ(record(host.instance())->poolInUseMask.load(), 0u) << "every slot released";
  }
}

// Frames that take pool slots: a component's kind of the widest own line
// buffer into a 16-bit destination, two pixels wider than its pool begins
// (the 'w' component's inline area still holds its pool's narrowest frame).
struct SlotFrames {
  Kind kind;
  OSType dest;
  int width;
  int32_t rowBytes;
};

SlotFrames slotFrames(const Component& comp) {
  const int width = comp.poolWidth + 2;
  const auto own = [&](const KindCase& k) { return varno::lineBufferBytes(k.kind, uint32_t(width)); };
  const KindCase& k = *std::max_element(comp.kinds.begin(), comp.kinds.end(),
                                        [&](const KindCase& a, const KindCase& b) { return own(a) < own(b); });
  const OSType dest = k.kind == Kind::YCbCr8bw422 ? k.dest : fourcc("2vuy");
  const auto& layout = varno::kDests[size_t(varno::destIndex(written(dest)))];
  return {k.kind, dest, width, int32_t(varno::storedRowBytes(layout, width))};
}

// A frame in three bands, only the first marked first: the later bands keep
// the line buffer the first one claimed, EndBand gives it back, and 41 such
// frames (more than the pool has slots) all decode, in place and through a
// data-loading procedure on worker threads.
TEST_F(ComponentSuite, FramesInThreeBandsKeepTheirLineBuffer) {
  constexpr int kHeight = 2, kFrames = 41;
  const struct {
    const char* name;
    int32_t bufferSize;
    int threads, inFlight;
  } modes[] = {{"in place", 0, 0, 1}, {"loaded, on worker threads", 4096, 2, 3}};
  for (const Component& comp : kComponents) {
    const SlotFrames sf = slotFrames(comp);
    std::vector<std::vector<uint8_t>> distinct, pictures;
    for (int i = 0; i < 3; ++i) {
      distinct.push_back(frameOf(sf.kind, Scan::Progressive, sf.width, kHeight + i));
      pictures.push_back(
          entryPicture(comp.decodeEntry, distinct.back(), written(sf.dest), sf.width, kHeight, sf.rowBytes));
    }
    for (const auto& m : modes) {
      SCOPED_TRACE(testing::Message() << comp.name << " " << varno::kindInfo(sf.kind).tag << " " << m.name);
      vp::HostDriver host({.entry = comp.entry,
                           .width = int16_t(sf.width),
                           .height = kHeight,
                           .streamFormat = codeOf(sf.kind),
                           .destination = sf.dest,
                           .rowBytes = sf.rowBytes,
                           .bufferSize = m.bufferSize,
                           .threads = m.threads,
                           .inFlight = m.inFlight,
                           .bands = 3});
      ASSERT_EQ(host.start(), 0);
      std::vector<std::vector<uint8_t>> frames;
      for (int i = 0; i < kFrames; ++i) frames.push_back(distinct[size_t(i) % distinct.size()]);
      const auto results = host.decode(frames);
      ASSERT_EQ(results.size(), frames.size());
      // The first frame that fails tells it all.
      for (size_t i = 0; i < frames.size(); ++i) {
        const vp::HostFrameResult& r = results[i];
        const bool sameAsEntry = r.picture == pictures[i % distinct.size()];
        if (r.beginBand != 0 || r.drawBand != 0 || r.endBand != 0 || !sameAsEntry) {
          ADD_FAILURE() << "frame " << i << ": BeginBand " << r.beginBand << ", DrawBand " << r.drawBand
                        << ", EndBand " << r.endBand << (sameAsEntry ? "" : ", not the entry's picture");
          break;
        }
      }
      EXPECT_EQ(record(host.instance())->poolInUseMask.load(), 0u) << "every slot released";
    }
  }
}

// Beside a frame holding pool slot 0, a frame on a zero-filled record is
// refused and its EndBand follows: the refused record names no slot, its
// EndBand gives back nobody's, the next frame takes slot 1 and the first
// still decodes as its family's entry does.
TEST_F(ComponentSuite, RefusedBeginBandReleasesNoOtherFramesSlot) {
  using Params = vp::CodecDecompressParams;
  constexpr int kHeight = 2;
  const struct {
    const char* name;
    int32_t status;
    // What the refused frame's BeginBand is given, spoilt from the held frame's.
    Params* (*spoil)(Params& p, std::vector<uint8_t>& frame);
  } refusals[] = {
      {"no parameters", -50, [](Params&, std::vector<uint8_t>&) -> Params* { return nullptr; }},
      {"no image description", -50,
       [](Params& p, std::vector<uint8_t>&) {
         p.imageDescription = nullptr;
         return &p;
       }},
      {"signature", -19,
       [](Params& p, std::vector<uint8_t>& frame) {
         frame[9] ^= 1;
         return &p;
       }},
  };
  struct Frame {
    std::vector<uint8_t> bytes, record, picture;
    vp::ImageSubCodecDecompressRecord drp{};
    vc::FrameDecompressRecord* f() { return reinterpret_cast<vc::FrameDecompressRecord*>(record.data()); }
    uint8_t* base() {
      return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(picture.data()) + 15) & ~uintptr_t(15));
    }
  };
  for (const Component& comp : kComponents) {
    const SlotFrames sf = slotFrames(comp);
    const std::vector<uint8_t> bytes = frameOf(sf.kind, Scan::Progressive, sf.width, kHeight);
    const std::vector<uint8_t> expected =
        entryPicture(comp.decodeEntry, bytes, written(sf.dest), sf.width, kHeight, sf.rowBytes);
    for (const auto& refusal : refusals) {
      SCOPED_TRACE(testing::Message() << comp.name << ": " << refusal.name);
      vp::ComponentInstance ci = open(comp.entry);
      ImageDescriptionHandle desc = describeStream(codeOf(sf.kind), int16_t(sf.width), kHeight);
      (*desc)->dataSize = int32_t(bytes.size());
      vp::CodecCapabilities caps{};
      Params p{};
      p.imageDescription = desc;
      p.capabilities = &caps;
      p.accuracy = vp::codecNormalQuality;
      EXPECT_EQ(vp::callComponent(ci, vc::kPreflightSelect, &p), 0);
      p.conditionFlags = vp::codecConditionFirstBand;
      p.dstPixMap.pixelFormat = sf.dest;
      p.dstPixMap.pixelSize = vp::QTGetPixelSize(sf.dest);
      Frame frames[3];  // held, refused, next
      for (Frame& fr : frames) {
        fr.bytes = bytes;
        fr.record.assign(size_t(vc::frameRecordBytes(*comp.descriptor)), 0);
        fr.picture.assign(size_t(sf.rowBytes) * kHeight + 16, 0);
        fr.drp.codecData = reinterpret_cast<vp::Ptr>(fr.bytes.data());
        fr.drp.baseAddr = reinterpret_cast<vp::Ptr>(fr.base());
        fr.drp.rowBytes = sf.rowBytes;
        fr.drp.userDecompressRecord = fr.record.data();
      }
      Frame &held = frames[0], &refused = frames[1], &next = frames[2];
      const auto begin = [&](Frame& fr, Params* params) {
        return vp::callComponent(ci, vc::kBeginBandSelect, params, &fr.drp, 0);
      };
      const auto end = [&](Frame& fr) { return vp::callComponent(ci, vc::kEndBandSelect, &fr.drp, 0, 0); };
      EXPECT_EQ(begin(held, &p), 0);
      EXPECT_EQ(held.f()->poolSlot, 0);

      Params spoilt = p;
      EXPECT_EQ(begin(refused, refusal.spoil(spoilt, refused.bytes)), refusal.status);
      EXPECT_EQ(refused.f()->poolSlot, -1);
      EXPECT_EQ(refused.f()->lineBuffer, nullptr);
      EXPECT_EQ(end(refused), 0);
      EXPECT_EQ(record(ci)->poolInUseMask.load(), 1u) << "slot 0 still held";

      EXPECT_EQ(begin(next, &p), 0);
      EXPECT_EQ(next.f()->poolSlot, 1);
      EXPECT_EQ(vp::callComponent(ci, vc::kDrawBandSelect, &held.drp), 0);
      EXPECT_EQ(std::vector<uint8_t>(held.base(), held.base() + expected.size()), expected);
      EXPECT_EQ(end(held), 0);
      EXPECT_EQ(end(next), 0);
      EXPECT_EQ(record(ci)->poolInUseMask.load(), 0u);
      DisposeHandle(reinterpret_cast<Handle>(desc));
      CloseComponent(ci);
    }
  }
}

}  // namespace
