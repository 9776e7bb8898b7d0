// The family components as descriptors of the shared machinery: what sets
// each apart from the generic component (kinds, signature forms, lists, pool
// and line-buffer sizes, its decode entry), through the host driver.
#include <gtest/gtest.h>

#include <random>

#include "component/band.h"
#include "component/ycbcr8bw422_codec.h"
#include "decode/dispatch.h"
#include "platform/host_driver.h"
#include "support/component_fixture.h"
#include "support/frame_encoder.h"

namespace {

namespace vp = varno::platform;
namespace vc = varno::component;
using varno::Kind;
using varno::Scan;

constexpr OSType kYuvu = fourcc("yuvu"), kYuv2 = fourcc("yuv2");

// A null descriptor marks the generic component, which is why the reduced-open expectation below
// needs a non-null descriptor.
struct Component {
  const char* name;
  vp::ComponentEntry entry;
  const vc::ComponentDescriptor* descriptor;
};
const Component kComponents[] = {
    {"Qd_", &Qd_, nullptr},
    {"Qd6", &Qd6, &vc::kYCbCr8bw422Codec},
};

// The generator is seeded from the dimensions alone, so two frames of the same kind and size carry
// identical samples and differ only in header form; width 33, height 3 seeds 1026.
std::vector<uint8_t> frameOf(Kind k, int width, int height, varno::test::HeaderForm form = {}) {
  std::mt19937 rng(width * 31 + height);
  varno::test::FrameLayout layout;
  layout.header = form;
  return varno::test::encodeFrame(varno::test::randomSamples(k, width, height, rng), layout).bytes;
}

// Row bytes are two bytes per pixel for one extra pixel plus 16 bytes of slack; for example, width
// 33 gives 2*34+16 = 84.
vp::HostSettings settingsFor(vp::ComponentEntry entry, Kind k, int width, int height, OSType dest) {
  vp::HostSettings s;
  s.entry = entry;
  s.width = int16_t(width);
  s.height = int16_t(height);
  s.streamFormat = varno::streamCode(k, Scan::Progressive);
  s.destination = dest;
  s.rowBytes = 2 * (width + 1) + 16;
  return s;
}

using ComponentFamilies = ComponentTest;

// Open must make the process query and the pixel-format descriptions only when the component
// follows host policy. The generic component (null descriptor) makes both, and a family descriptor
// with hostPolicy off makes neither.
TEST_F(ComponentFamilies, OpenAsksOnlyWhatTheComponentUses) {
  for (const Component& c : kComponents) {
    SCOPED_TRACE(c.name);
    vp::reset();
    vp::ComponentInstance ci = nullptr;
    ASSERT_EQ(vp::openComponent(c.entry, &ci), 0);
    const bool reduced = c.descriptor != nullptr && !c.descriptor->features.hostPolicy;
    EXPECT_EQ(vp::callCount(vp::Call::GetProcessInformation) == 0, reduced);
    EXPECT_EQ(vp::callCount(vp::Call::ICMSetPixelFormatInfo) == 0, reduced);
    EXPECT_EQ(vp::callComponent(ci, vp::kComponentVersionSelect), 0x280);
    CloseComponent(ci);
  }
}

// For the w component's kind, poolSlotSize turns non-zero between widths 2046 and 2047. An RGB8bf
// stream still starts but is offered no destination at all.
TEST_F(ComponentFamilies, ListsPoolsAndSignaturesOfTheWComponent) {
  struct Case {
    Kind kind;
    int width;
    std::vector<OSType> offered;
    int16_t preferredSize;
    bool pool;
  } cases[] = {
      {Kind::YCbCr8bw422, 2046, {kYuvu, kYuv2}, 16, false},
      {Kind::YCbCr8bw422, 2047, {kYuvu, kYuv2}, 16, true},
      {Kind::RGB8bf, 16, {}, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    vp::HostDriver host(settingsFor(&Qd6, c.kind, c.width, 2, kYuvu));
    ASSERT_EQ(host.start(), 0);
    EXPECT_EQ(host.offered(), c.offered);
    EXPECT_EQ(record(host.instance())->poolSlotSize != 0, c.pool);
  }
}

// The w component's line buffer: the inline area up to width 2048 (its own
// kind needs 4108 bytes there, the area's room), a pool slot from 2049.
TEST_F(ComponentFamilies, WComponentClaimsTheInlineAreaUpTo2048) {
  for (int width : {2048, 2049}) {
    SCOPED_TRACE(width);
    vp::HostDriver host(settingsFor(&Qd6, Kind::YCbCr8bw422, width, 1, kYuvu));
    ASSERT_EQ(host.start(), 0);
    std::vector<uint8_t> frame = frameOf(Kind::YCbCr8bw422, width, 1);
    ImageDescriptionHandle desc = describeStream(varno::streamCode(Kind::YCbCr8bw422, Scan::Progressive),
                                                 int16_t(width), 1);
    (*desc)->dataSize = int32_t(frame.size());
    vp::CodecDecompressParams p{};
    p.imageDescription = desc;
    // Marking the call as the first band makes BeginBand choose the frame's line buffer, which is
    // what poolSlot reports.
    p.conditionFlags = vp::codecConditionFirstBand;
    p.dstPixMap.pixelFormat = kYuvu;
    p.dstPixMap.pixelSize = 16;
    // The frame record is sized by the codec's own frameRecordBytes so that BeginBand can write
    // poolSlot into it: -1 for the inline area, 0 for the first pool slot.
    std::vector<uint8_t> bytes(size_t(vc::frameRecordBytes(vc::kYCbCr8bw422Codec)));
    vp::ImageSubCodecDecompressRecord drp{};
    drp.codecData = reinterpret_cast<vp::Ptr>(frame.data());
    drp.userDecompressRecord = bytes.data();
    ASSERT_EQ(vp::callComponent(host.instance(), vc::kBeginBandSelect, &p, &drp, 0), 0);
    EXPECT_EQ(reinterpret_cast<vc::FrameDecompressRecord*>(bytes.data())->poolSlot, width == 2048 ? -1 : 0);
    // EndBand must succeed with the same decompress record before the description handle is
    // disposed, and each width gets a fresh host.
    EXPECT_EQ(vp::callComponent(host.instance(), vc::kEndBandSelect, &drp, 0, 0), 0);
    DisposeHandle(reinterpret_cast<Handle>(desc));
  }
}

// BeginBand and DrawBand of the w component: its kind into 'yuvu' (asked
// for as 'yuv2' too), both signature forms; other kinds and destinations
// refused; a frame bit-identical to the family entry's, on threads too.
TEST_F(ComponentFamilies, WComponentFramesEndToEnd) {
  // If the scalar routine for this stream-to-yuvu route is absent, DrawBand is expected to fail
  // and the pixel comparison is skipped.
  const int route = varno::routeIndex(kYuvu, varno::streamCode(Kind::YCbCr8bw422, Scan::Progressive));
  const bool built = route >= 0 && varno::scalarRoutine(route) != nullptr;
  struct Case {
    const char* name;
    Kind kind;
    OSType dest;
    varno::test::HeaderForm form;
    int width;
    int threads;
    // Expected BeginBand status for every frame; a non-zero value means the destination or stream
    // kind is refused and DrawBand is not checked.
    int32_t begin;
  } cases[] = {
      {"yuvu", Kind::YCbCr8bw422, kYuvu, {}, 33, 0, 0},
      {"yuv2 as yuvu, Zavi and AD", Kind::YCbCr8bw422, kYuv2, {true, true, 0}, 33, 2, 0},
      {"wide: a slot", Kind::YCbCr8bw422, kYuvu, {}, 2049, 3, 0},
      {"2vuy refused", Kind::YCbCr8bw422, fourcc("2vuy"), {}, 33, 0, -8972},
      {"another family's stream", Kind::YCbCr8bv422, kYuvu, {}, 33, 0, -8972},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vp::HostSettings s = settingsFor(&Qd6, c.kind, c.width, 3, c.dest);
    s.threads = c.threads;
    s.inFlight = 2;
    vp::HostDriver host(s);
    ASSERT_EQ(host.start(), 0);
    // The first frame uses the case's header form and the second the default. Both carry the same
    // samples, so one reference picture serves both results.
    const std::vector<std::vector<uint8_t>> frames = {frameOf(c.kind, c.width, 3, c.form),
                                                      frameOf(c.kind, c.width, 3)};
    for (const vp::HostFrameResult& r : host.decode(frames)) {
      EXPECT_EQ(r.beginBand, c.begin);
      if (c.begin != 0) continue;
      EXPECT_EQ(r.drawBand, built ? 0 : -8972);
      if (!built) continue;
      // The reference decodes the first frame through the family entry directly, into yuvu with
      // the host's row bytes, using a 65536-byte line buffer. Every threaded or unthreaded result
      // must match it byte for byte, including for 'yuv2' requests.
      std::vector<uint8_t> want(r.picture.size()), line(size_t(1) << 16);
      int32_t word = 0;
      uint32_t bit = 0;
      const varno::EntryCall call{kYuvu, c.width, 3, host.rowBytes(), want.data(), 0, &word, &bit,
                                  frames[0].data(), frames[0].size(), 0, line.data()};
      EXPECT_EQ(varno::runEntry(varno::Entry::YCbCr8w422, call), 0);
      EXPECT_EQ(r.picture, want);
    }
  }
}

}  // namespace
