// The band cycle of the generic component: BeginBand, DrawBand, EndBand,
// Initialize and the work function, driven directly and through the
// stand-in's host driver (in place, through a data-loading procedure, on
// worker threads), against the decode entry called directly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "component/any_codec.h"
#include "component/band.h"
#include "decode/dispatch.h"
#include "platform/host_driver.h"
#include "support/component_fixture.h"
#include "support/component_table.h"

namespace {

namespace vp = varno::platform;
namespace vc = varno::component;
using varno::Kind;
using varno::Scan;
using namespace varno::test::components;

constexpr OSType k2vuy = fourcc("2vuy");
constexpr OSType kV210 = fourcc("v210");

// The stored row size the destination table gives for this width, plus pad bytes, so that strides
// longer than a picture row get tested too.
int32_t rowBytesFor(OSType dest, int width, int pad) {
  return int32_t(varno::storedRowBytes(varno::kDests[size_t(varno::destIndex(dest))], width)) + pad;
}

// Bit 26 of EDX from CPUID leaf 1 is SSE2. The reference decode gets flags 3 with it and 1
// without, to match the processor it runs on.
uint32_t processorFlags() {
  return (vp::Cpuid(1).edx >> 26 & 1) ? 3u : 1u;
}

class ComponentBand : public ComponentTest {};

// ---- Through the host driver ----------------------------------------------------

struct DriveCase {
  const char* name;
  Kind kind;
  Scan scan;
  OSType dest;
  int width, height, pad;
  bool bottomUp;
  // At 0 the frame is decoded in place. Above 0 it reaches the component through a data-loading
  // procedure, in chunks of this many bytes.
  int32_t bufferSize;
  // Whether the loader moves its data pointer between chunks.
  bool move;
  int threads;
};

TEST_F(ComponentBand, HostDecodesLikeTheEntry) {
  const DriveCase cases[] = {
      {"RGB8 32 in place", Kind::RGB8bf, Scan::Progressive, 32, 37, 9, 0, false, 0, false, 0},
      {"RGBA8 32 bottom-up padded", Kind::RGBA8bf, Scan::Progressive, 32, 64, 8, 12, true, 0, false, 0},
      {"RGB8 interlaced b64a", Kind::RGB8bf, Scan::Interlaced, fourcc("b64a"), 16, 6, 0, false, 0, false, 0},
      {"RGB8 16 wide padded", Kind::RGB8bf, Scan::Progressive, 16, 5000, 2, 6, false, 0, false, 0},
      {"2vuy chunks of 1", Kind::YCbCr8bv422, Scan::Progressive, k2vuy, 21, 5, 0, false, 1, false, 0},
      {"2vuy chunks of 7 moved", Kind::YCbCr8bv422, Scan::Progressive, k2vuy, 21, 5, 4, true, 7, true, 0},
      {"2vuy chunks of 4096", Kind::YCbCr8bv422, Scan::Interlaced, k2vuy, 300, 20, 0, false, 4096, false, 0},
      {"RGB8 32 on 3 threads", Kind::RGB8bf, Scan::Progressive, 32, 640, 12, 0, false, 0, false, 3},
      {"2vuy 4 threads loaded", Kind::YCbCr8bv422, Scan::Progressive, k2vuy, 1920, 4, 0, true, 4096, true, 4},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint8_t>> frames;
    // Three frames from different seeds, so any state a record carries from one frame into the
    // next shows as a wrong picture.
    for (uint32_t i = 0; i < 3; ++i) frames.push_back(randomFrame(c.kind, c.scan, c.width, c.height, 7 + i));
    vp::HostSettings settings;
    settings.entry = &Qd_;
    settings.width = int16_t(c.width);
    settings.height = int16_t(c.height);
    settings.streamFormat = codeOf(c.kind, c.scan);
    settings.destination = c.dest;
    settings.rowBytes = rowBytesFor(c.dest, c.width, c.pad);
    settings.bottomUp = c.bottomUp;
    settings.bufferSize = c.bufferSize;
    settings.movePointer = c.move;
    settings.threads = c.threads;
    // Two frames in flight at once, so their records overlap in time.
    settings.inFlight = 2;
    {
      // Scoped to each case, so each driver is torn down before the next case starts.
      vp::HostDriver host(settings);
      ASSERT_EQ(host.start(), 0);
      const auto results = host.decode(frames);
      for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(results[i].beginBand, 0);
        EXPECT_EQ(results[i].drawBand, 0);
        EXPECT_EQ(results[i].endBand, 0);
        // The reference decode uses the stride the driver reports, not the one asked for in
        // settings.
        EXPECT_EQ(results[i].picture, entryPicture(varno::Entry::Any, frames[i], c.dest, c.width, c.height,
                                                   host.rowBytes(), processorFlags()))
            << "frame " << i;
      }
      // The log holds one call with a null address and then one call per chunk. For example, a
      // 100-byte frame in chunks of 7 gives 1 + 15 calls, and the last one carries 100 % 7 = 2
      // bytes.
      if (c.bufferSize > 0) {
        const auto& log = host.lastLoader()->log();
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(log[0].nullAddress);
        const long size = long(frames.back().size());
        EXPECT_EQ(long(log.size()) - 1, (size + c.bufferSize - 1) / c.bufferSize);
        EXPECT_EQ(log.back().bytes, size % c.bufferSize == 0 ? c.bufferSize : size % c.bufferSize);
      }
    }
  }
}

// The loader's status at call k: failures end the gathering, -39 only on the
// last chunk counts as success.
TEST_F(ComponentBand, LoaderStatusAtCallK) {
  const auto frame = randomFrame(Kind::RGB8bf, Scan::Progressive, 8, 2, 3);
  // Number of chunk calls for a 16-byte bufferSize, rounded up.
  const int chunks = int((frame.size() + 15) / 16);
  struct Case {
    int k;
    OSErr status;
    int32_t begin;
    int calls;
  } cases[] = {
      {0, -36, -36, 1},           {2, -36, -36, 3},
      {chunks, -39, 0, chunks + 1},  // -39 with the last chunk
      {chunks - 1, -39, -39, chunks}, {0, -39, -39, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "k " << c.k << " status " << c.status);
    vp::ComponentInstance ci = open();
    vp::FrameLoader loader(frame);
    loader.failAt(c.k, c.status);
    ImageDescriptionHandle desc = describeStream(codeOf(Kind::RGB8bf), 8, 2);
    (*desc)->dataSize = int32_t(frame.size());
    vp::CodecCapabilities caps{};
    vp::CodecDecompressParams p{};
    p.imageDescription = desc;
    p.capabilities = &caps;
    p.bufferSize = 16;
    p.conditionFlags = vp::codecConditionFirstBand;
    p.dstPixMap.pixelFormat = 32;
    p.dstPixMap.pixelSize = 32;
    auto record = std::make_unique<uint8_t[]>(size_t(vc::frameRecordBytes(vc::kAnyCodec)));
    vp::ImageSubCodecDecompressRecord drp{};
    drp.codecData = loader.data();
    drp.dataProcRecord = loader.record();
    drp.userDecompressRecord = record.get();
    EXPECT_EQ(vp::callComponent(ci, vc::kBeginBandSelect, &p, &drp, 0), c.begin);
    EXPECT_EQ(int(loader.log().size()), c.calls);
    // A failing call keeps no copy.
    if (c.begin != 0) {
      EXPECT_EQ(reinterpret_cast<vc::FrameDecompressRecord*>(record.get())->frameCopy, nullptr);
    }
    // EndBand answers 0 even after BeginBand refused the record.
    EXPECT_EQ(vp::callComponent(ci, vc::kEndBandSelect, &drp, 0, 0), 0);
    DisposeHandle(reinterpret_cast<Handle>(desc));
    CloseComponent(ci);
  }
}

// A moving loader with nothing of the frame serves each chunk as zeros from
// a buffer of its own: BeginBand gathers them and finds no signature.
TEST_F(ComponentBand, EmptyFrameThroughAMovingLoader) {
  // A dataSize of 40 in chunks of 16 makes three chunk calls after the null-address one, hence 4
  // log entries. The zeros gathered fail the signature with -19.
  vp::HostDriver host({.entry = &Qd_,
                       .width = 8,
                       .height = 2,
                       .streamFormat = codeOf(Kind::RGB8bf),
                       .dataSize = 40,
                       .destination = 32,
                       .rowBytes = 32,
                       .bufferSize = 16,
                       .movePointer = true});
  ASSERT_EQ(host.start(), 0);
  const auto results = host.decode(std::vector<std::vector<uint8_t>>(1));
  EXPECT_EQ(results[0].beginBand, -19);
  EXPECT_EQ(results[0].endBand, 0);
  EXPECT_EQ(host.lastLoader()->log().size(), 4u);
}

// ---- Handlers called directly ---------------------------------------------------

class BandFixture : public ComponentBand {
 public:
  // Each test starts with an open instance, its record s, and an 8x4 progressive RGB8 frame set up
  // for destination 32.
  void SetUp() override {
    ComponentBand::SetUp();
    ci = open();
    s = record(ci);
    prepare(Kind::RGB8bf, Scan::Progressive, 32, 8, 4);
  }
  void TearDown() override {
    // Ends every record the test made, so slots claimed by BeginBand go back to the pool before
    // the instance closes.
    for (auto& r : records) vp::callComponent(ci, vc::kEndBandSelect, &r->drp, 0, 0);
    DisposeHandle(reinterpret_cast<Handle>(desc));
    CloseComponent(ci);
    ComponentBand::TearDown();
  }
  // A description and frame of a kind; Preflight sizes the pool for it.
  void prepare(Kind k, Scan scan, OSType dest, int width, int height) {
    // A new description replaces the old one, which is freed first.
    if (desc != nullptr) DisposeHandle(reinterpret_cast<Handle>(desc));
    desc = describeStream(codeOf(k, scan), int16_t(width), int16_t(height));
    frame = randomFrame(k, scan, width, height, 11);
    (*desc)->dataSize = int32_t(frame.size());
    p = {};
    p.imageDescription = desc;
    p.capabilities = &caps;
    p.accuracy = 0x200;
    ASSERT_EQ(vp::callComponent(ci, vc::kPreflightSelect, &p), 0);
    p.conditionFlags = vp::codecConditionFirstBand;
    p.dstPixMap.pixelFormat = dest;
    p.dstPixMap.pixelSize = vp::QTGetPixelSize(dest);
    // v210 and destinations outside the table get a generous 32 bytes per pixel. Every other
    // destination gets exactly its stored row size.
    rowBytes = dest == kV210 || varno::destIndex(dest) < 0 ? 4 * 8 * width : rowBytesFor(dest, width, 0);
    // The 16 spare bytes let a test shift baseAddr by one byte and still write inside the vector.
    picture.assign(size_t(rowBytes) * size_t(height) + 16, 0);
  }
  // The description without its stream-format extension.
  void dropStreamFormat() {
    DisposeHandle(reinterpret_cast<Handle>(desc));
    // Keeps the 32x8 size that BeginBandStatusesInOrder prepares, so only the missing extension
    // differs.
    desc = vp::newImageDescription(0, 32, 8);
    (*desc)->dataSize = int32_t(frame.size());
    p.imageDescription = desc;
  }
  struct Frame {
    std::vector<uint8_t> bytes;
    vp::ImageSubCodecDecompressRecord drp{};
    vc::FrameDecompressRecord* f() { return reinterpret_cast<vc::FrameDecompressRecord*>(bytes.data()); }
  };
  Frame& newFrame(int fill = 0) {
    // Records are held through unique_ptr, so the reference returned here stays valid while the
    // vector grows.
    auto& r = records.emplace_back(std::make_unique<Frame>());
    // fill seeds the record with stray bytes, which shows which fields BeginBand writes.
    r->bytes.assign(size_t(vc::frameRecordBytes(vc::kAnyCodec)), uint8_t(fill));
    r->drp.codecData = reinterpret_cast<vp::Ptr>(frame.data());
    r->drp.baseAddr = reinterpret_cast<vp::Ptr>(picture.data());
    r->drp.rowBytes = rowBytes;
    r->drp.userDecompressRecord = r->bytes.data();
    return *r;
  }
  int32_t begin(Frame& r) { return vp::callComponent(ci, vc::kBeginBandSelect, &p, &r.drp, 0); }
  int32_t draw(Frame& r) { return vp::callComponent(ci, vc::kDrawBandSelect, &r.drp); }
  int32_t end(Frame& r) { return vp::callComponent(ci, vc::kEndBandSelect, &r.drp, 0, 0); }

  vp::ComponentInstance ci = nullptr;
  vc::CodecInstance* s = nullptr;
  ImageDescriptionHandle desc = nullptr;
  std::vector<uint8_t> frame, picture;
  int32_t rowBytes = 0;
  vp::CodecCapabilities caps{};
  vp::CodecDecompressParams p{};
  std::vector<std::unique_ptr<Frame>> records;
};

constexpr int32_t kSqLStatus = 1;  // stands for what sqL answers without the extension

// BeginBand's refusals in their order: each spoils one thing more than the
// next case needs.
TEST_F(BandFixture, BeginBandStatusesInOrder) {
  struct Case {
    const char* name;
    void (*spoil)(BandFixture&, Frame&);
    int32_t status;
    bool recordUntouched = false;  // refused before the record may be written
  } cases[] = {
      {"null description", [](BandFixture& t, Frame&) { t.p.imageDescription = nullptr; }, -50, true},
      {"null user record", [](BandFixture&, Frame& r) { r.drp.userDecompressRecord = nullptr; }, -50, true},
      {"null codecData", [](BandFixture&, Frame& r) { r.drp.codecData = nullptr; }, -50},
      {"copy not allocated",
       [](BandFixture& t, Frame& r) {
         // Static, so the loader outlives the lambda while drp still points into it.
         static vp::FrameLoader loader({});
         r.drp.dataProcRecord = loader.record();
         t.p.bufferSize = 16;
         // Malloc is set to fail, so BeginBand cannot allocate its copy of the frame.
         vp::failCall(vp::Call::Malloc, 0);
       },
       -108},
      {"procedure with bufferSize 0",
       [](BandFixture& t, Frame& r) {
         static vp::FrameLoader loader({});
         r.drp.dataProcRecord = loader.record();
         // A data-loading procedure with no chunk size is refused.
         t.p.bufferSize = 0;
       },
       -50},
      {"no stream-format extension, bad bytes 4-15",
       [](BandFixture& t, Frame&) {
         t.dropStreamFormat();
         // Without the extension, a change anywhere in bytes 4 to 15 is refused with -19.
         t.frame[5] ^= 1;
       },
       -19},
      {"no stream-format extension",
       [](BandFixture& t, Frame&) {
         t.dropStreamFormat();
         t.frame[0] = 'X';
       },
       kSqLStatus},
      {"first word", [](BandFixture& t, Frame&) { t.frame[0] = 'X'; }, -19},
      {"frame under 20 bytes", [](BandFixture& t, Frame&) { (*t.desc)->dataSize = 19; }, -19},
      {"pair", [](BandFixture& t, Frame&) { t.p.dstPixMap.pixelFormat = 24; }, -8972},
      {"stream code of no kind", [](BandFixture& t, Frame&) { t.frame[16] = 0x55; }, -8972},
      {"need above the pool",
       [](BandFixture& t, Frame&) { t.p.dstPixMap.pixelSize = 32767; }, -8972},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh 32x8 description and frame, so one spoiled case does not carry
    // over into the next.
    prepare(Kind::RGB8bf, Scan::Progressive, 32, 32, 8);
    // A record of stray bytes, but where BeginBand must not touch it.
    Frame& r = newFrame(c.recordUntouched ? 0 : 0xAB);
    c.spoil(*this, r);
    int32_t expected = c.status;
    // For this case the expected status comes from sqL on the same description at run time, and
    // that status must be nonzero.
    if (expected == kSqLStatus) {
      Handle h = nullptr;
      expected = sqL(desc, &h);
      ASSERT_NE(expected, 0);
    }
    EXPECT_EQ(begin(r), expected);
    // Clears any failure still pending, so it cannot reach the calls that follow or the next case.
    vp::clearFailures();
    if (!c.recordUntouched) {
      // When a refusal may touch the record, BeginBand leaves it with no line buffer and slot -1,
      // so the 0xAB bytes cannot pass for a buffer or a slot.
      EXPECT_EQ(r.f()->lineBuffer, nullptr);
      EXPECT_EQ(r.f()->poolSlot, -1);
    }
    // No refusal leaves a pool slot claimed.
    EXPECT_EQ(s->poolInUseMask.load(), 0u);
    // DrawBand refuses any record that BeginBand refused.
    EXPECT_EQ(draw(r), -8972);
  }
}

TEST_F(BandFixture, SignatureFormsAndAlpha) {
  struct Case {
    Kind kind;
    varno::test::HeaderForm form;
    OSType dest;
    int32_t status;
    int16_t cmpCount;
  } cases[] = {
      {Kind::RGB8bf, {true, false, 0}, 32, 0, 3},
      {Kind::RGB8bf, {false, true, 0}, 32, 0, 3},
      {Kind::RGBA8bf, {true, true, 0}, 32, 0, 4},
      {Kind::RGBA8bf, {}, k2vuy, 0, 3},
      {Kind::RGBA8bf, {}, fourcc("v408"), 0, 4},
      {Kind::YCbCr8bv422, {}, 16, -8972, 3},
      {Kind::YCbCr8bv422, {}, fourcc("b48r"), -8972, 3},
      {Kind::YCbCr8bw422, {}, fourcc("yuv2"), 0, 3},
      {Kind::YCbCr8bv422, {}, fourcc("yuv2"), -8972, 3},
      {Kind::RGB8bf, {}, fourcc("V210"), 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << varno::kindInfo(c.kind).tag << " " << std::hex << c.dest);
    prepare(c.kind, Scan::Progressive, c.dest, 16, 2);
    // The frame is regenerated with the case's header form.
    frame = randomFrame(c.kind, Scan::Progressive, 16, 2, 5, c.form);
    // cmpCount starts at 3. It becomes 4 only for RGBA8 into 32 and into v408; every other case
    // leaves it at 3.
    p.dstPixMap.cmpCount = 3;
    Frame& r = newFrame();
    EXPECT_EQ(begin(r), c.status);
    EXPECT_EQ(p.dstPixMap.cmpCount, c.cmpCount);
    // frameType is set to 1 in every case, refusals included.
    EXPECT_EQ(r.drp.frameType, 1);
    if (c.status == 0) {
      // On success the line buffer sits on a 16-byte boundary.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(r.f()->lineBuffer) % 16, 0u);
    }
    end(r);
  }
}

TEST_F(BandFixture, DrawBandStatuses) {
  Frame& r = newFrame();
  // A null record is refused.
  EXPECT_EQ(vp::callComponent(ci, vc::kDrawBandSelect, static_cast<void*>(nullptr)), -8972);
  EXPECT_EQ(draw(r), -8972) << "no line buffer before BeginBand";
  ASSERT_EQ(begin(r), 0);
  // Each pointer field is nulled in turn and then restored, so one refusal cannot hide the other.
  for (auto spoil : {&vp::ImageSubCodecDecompressRecord::codecData, &vp::ImageSubCodecDecompressRecord::baseAddr}) {
    vp::Ptr keep = r.drp.*spoil;
    r.drp.*spoil = nullptr;
    EXPECT_EQ(draw(r), -8972);
    r.drp.*spoil = keep;
  }
  // A warning still writes the whole picture, but is no success.
  r.drp.baseAddr += 1;
  EXPECT_EQ(draw(r), -8972);
  // The shifted picture is compared from picture[1] against the entry decoded with flags 0.
  const std::vector<uint8_t> got(picture.begin() + 1, picture.begin() + 1 + size_t(rowBytes) * 4);
  EXPECT_EQ(got, entryPicture(varno::Entry::Any, frame, 32, 8, 4, rowBytes, 0));
  r.drp.baseAddr -= 1;
  EXPECT_EQ(draw(r), 0);
  EXPECT_EQ(draw(r), 0) << "a record draws again from the frame's start";
  EXPECT_EQ(end(r), 0);
  // A second EndBand is harmless, and after it DrawBand has no line buffer to draw with.
  EXPECT_EQ(end(r), 0);
  EXPECT_EQ(draw(r), -8972);
}

TEST_F(BandFixture, V210RowTest) {
  for (int width : {1, 6, 720, 1280, 1920, 2048}) {
    SCOPED_TRACE(width);
    const int32_t needed = int32_t(varno::storedRowBytes(varno::kDests[size_t(varno::destIndex(kV210))], width));
    prepare(Kind::RGB8bf, Scan::Progressive, kV210, width, 2);
    // A row one byte short and the negated needed stride are both refused with -2034. Only the
    // exact row size passes.
    for (int32_t rb : {needed - 1, -needed, needed}) {
      Frame& r = newFrame();
      r.drp.rowBytes = rb;
      ASSERT_EQ(begin(r), 0);
      EXPECT_EQ(draw(r), rb != needed ? -2034 : 0);
      end(r);
    }
  }
  // With the upper-case 'V210' destination at width 1280, a positive 3416 passes the row check and
  // DrawBand then returns -8972. The negated stride gets the same -2034 as the rows refused above.
  prepare(Kind::RGB8bf, Scan::Progressive, fourcc("V210"), 1280, 2);
  Frame& r = newFrame();
  r.drp.rowBytes = 3416;
  ASSERT_EQ(begin(r), 0);
  EXPECT_EQ(draw(r), -8972);
  r.drp.rowBytes = -3416;
  EXPECT_EQ(draw(r), -2034);
}

TEST_F(BandFixture, InitializeAndWorkFunction) {
  vp::ImageSubCodecDecompressCapabilities cap{};
  // Initialize refuses a null capabilities record.
  EXPECT_EQ(vp::callComponent(ci, vc::kInitializeSelect, static_cast<void*>(nullptr)), -50);
  struct Case {
    int32_t recordSize;
    uint32_t version;
    uint8_t byte19;
  } cases[] = {{0, 0x06FFFFFF, 7}, {48, 0x07000000, 1}};
  for (const Case& c : cases) {
    // Filling the record with 7 shows which fields Initialize leaves alone, such as pad0.
    std::memset(&cap, 7, sizeof cap);
    cap.recordSize = c.recordSize;
    s->quickTimeVersion = c.version;
    EXPECT_EQ(vp::callComponent(ci, vc::kInitializeSelect, &cap), 0);
    EXPECT_EQ(cap.recordSize, c.recordSize == 0 ? 32 : c.recordSize);
    EXPECT_EQ(cap.decompressRecordSize, vc::frameRecordBytes(vc::kAnyCodec));
    EXPECT_EQ(cap.canAsync, 1);
    EXPECT_EQ(cap.subCodecIsMultiBufferAware, c.byte19);
    EXPECT_EQ(cap.pad0, 7);
  }
  vp::ComponentMPWorkFunctionUPP work[2] = {};
  void* refCon[2] = {};
  // Asked twice, the instance hands back the same work function both times. The base function is
  // fetched once per request, hence the call count of 2.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(vp::callComponent(ci, vp::kComponentGetMPWorkFunctionSelect, &work[i], &refCon[i]), 0);
  EXPECT_EQ(s->mpDrawBandProc, &vc::AnyCodecMPDrawBand);
  EXPECT_EQ(work[0], work[1]);
  EXPECT_EQ(vp::callCount(vp::Call::ImageCodecGetBaseMPWorkFunction), 2);
  // The work function draws through DrawBand with the instance.
  Frame& r = newFrame();
  ASSERT_EQ(begin(r), 0);
  // The work function's result equals that of DrawBand on the same record.
  EXPECT_EQ(work[0]->proc(refCon[0], &r.drp), draw(r));
  // A failure fetching the base work function is passed back as it is.
  vp::failCall(vp::Call::ImageCodecGetBaseMPWorkFunction, -108);
  EXPECT_EQ(vp::callComponent(ci, vp::kComponentGetMPWorkFunctionSelect, &work[0], &refCon[0]), -108);
}

// Flags follow the processor: without SSE2 a due vector routine is refused.
TEST_F(BandFixture, VectorFlagsFollowTheProcessor) {
  // The instance is reopened after the hook is set, so the new instance reads the hooked CPUID.
  CloseComponent(ci);
  vp::setCpuidHook([](uint32_t leaf) {
    vp::CpuidRegisters r{};
    if (leaf == 1) r.edx = 1u << 23 | 1u << 25;  // MMX and SSE, no SSE2
    return r;
  });
  ci = open();
  s = record(ci);
  EXPECT_EQ(s->hasSSE, 0);
  prepare(Kind::RGB8bf, Scan::Progressive, 32, 64, 4);
  const int route = varno::routeIndex(32, codeOf(Kind::RGB8bf));
  // Skipped when the processor lacks MMX or when no vector routine exists for this route.
  if (s->hasMMX == 0 || route < 0 || varno::vectorRoutine(route) == nullptr) GTEST_SKIP() << "no twin due";
  Frame& r = newFrame();
  ASSERT_EQ(begin(r), 0);
  EXPECT_EQ(draw(r), -8972);
}

// The pool: slots lowest first, 32 at most, a released slot taken again;
// a record that failed BeginBand releases nobody's slot.
TEST_F(BandFixture, PoolSlotsClaimedAndReleased) {
  // A single row 4101 wide, so each frame needs a slot from the pool.
  prepare(Kind::RGB8bf, Scan::Progressive, 32, 4101, 1);
  std::vector<Frame*> held;
  for (int i = 0; i < 32; ++i) {
    Frame& r = newFrame();
    ASSERT_EQ(begin(r), 0);
    EXPECT_EQ(r.f()->poolSlot, i);
    held.push_back(&r);
  }
  Frame& over = newFrame();
  // The 33rd record finds every slot taken. It is refused with -8977 and gets no line buffer.
  EXPECT_EQ(begin(over), -8977);
  EXPECT_EQ(over.f()->lineBuffer, nullptr);
  EXPECT_EQ(s->poolInUseMask.load(), ~0u);
  ASSERT_EQ(end(*held[5]), 0);
  // Ending a record clears exactly its own bit in the mask.
  EXPECT_EQ(s->poolInUseMask.load(), ~(1u << 5));
  ASSERT_EQ(end(*held[0]), 0);
  Frame& again = newFrame();
  ASSERT_EQ(begin(again), 0);
  // Slots 0 and 5 are both free, and the lowest one is taken.
  EXPECT_EQ(again.f()->poolSlot, 0);
  for (Frame* r : held) end(*r);
  end(again);

  // A zero-filled record failing its signature beside a frame on slot 0.
  Frame& onSlot0 = newFrame();
  ASSERT_EQ(begin(onSlot0), 0);
  ASSERT_EQ(onSlot0.f()->poolSlot, 0);
  // Zero fill makes the record's bytes look like slot 0.
  Frame& failing = newFrame(0);
  frame[0] = 'X';
  EXPECT_EQ(begin(failing), -19);
  EXPECT_EQ(end(failing), 0);
  // EndBand on the failed record must not release slot 0, which belongs to onSlot0.
  EXPECT_EQ(s->poolInUseMask.load(), 1u) << "slot 0 still belongs to its frame";
}

// A frame whose own line buffer is larger than the need from the pixel size
// gets a slot: RGB 8-bit into 16 bits per pixel at width 5000.
TEST_F(BandFixture, LineBufferHoldsTheKindsOwnSize) {
  prepare(Kind::RGB8bf, Scan::Progressive, 16, 5000, 2);
  Frame& r = newFrame();
  ASSERT_EQ(begin(r), 0);
  // Width 5000 into 16 bits per pixel still claims a slot, because the kind's own line buffer is
  // large enough to need one.
  EXPECT_GE(r.f()->poolSlot, 0);
  EXPECT_EQ(draw(r), 0);
  // Interlaced frames use no line buffer: the need alone decides.
  prepare(Kind::RGB8bf, Scan::Interlaced, 16, 5000, 2);
  Frame& i = newFrame();
  ASSERT_EQ(begin(i), 0);
  EXPECT_EQ(i.f()->poolSlot, -1);
}

// Frames cut short: the decode reads no further than the frame's bytes.
TEST_F(BandFixture, FramesCutShortAreReadWithinThem) {
  for (size_t keep : {size_t(20), size_t(24), frame.size() / 2}) {
    SCOPED_TRACE(keep);
    prepare(Kind::RGB8bf, Scan::Progressive, 32, 32, 8);
    // A heap buffer of exactly keep bytes, so any read past it shows under AddressSanitizer.
    auto shortFrame = std::make_unique<uint8_t[]>(keep);
    std::memcpy(shortFrame.get(), frame.data(), keep);
    (*desc)->dataSize = int32_t(keep);
    Frame& r = newFrame();
    r.drp.codecData = reinterpret_cast<vp::Ptr>(shortFrame.get());
    ASSERT_EQ(begin(r), 0);
    // BeginBand accepts the cut frame, and DrawBand then reports -8972 instead of reading further.
    EXPECT_EQ(draw(r), -8972);
    end(r);
  }
}

// 32 wide frames in flight on 8 worker threads; a 33rd finds no slot.
TEST_F(ComponentBand, ManyFramesOnWorkerThreads) {
  const Kind k = Kind::RGB8bf;
  // Width 4200, so every frame needs a pool slot.
  const int width = 4200, height = 3;
  std::vector<std::vector<uint8_t>> frames;
  for (uint32_t i = 0; i < 33; ++i) frames.push_back(randomFrame(k, Scan::Progressive, width, height, i));
  vp::HostSettings settings;
  settings.entry = &Qd_;
  settings.width = width;
  settings.height = height;
  settings.streamFormat = codeOf(k);
  settings.destination = 32;
  settings.rowBytes = 4 * width;
  settings.threads = 8;
  // All 33 frames are in flight at once, one more than the pool's 32 slots.
  settings.inFlight = 33;
  vp::HostDriver host(settings);
  ASSERT_EQ(host.start(), 0);
  const auto results = host.decode(frames);
  for (size_t i = 0; i < 32; ++i) {
    EXPECT_EQ(results[i].beginBand, 0);
    EXPECT_EQ(results[i].drawBand, 0);
    EXPECT_EQ(results[i].picture,
              entryPicture(varno::Entry::Any, frames[i], 32, width, height, settings.rowBytes, processorFlags()));
  }
  // The 33rd frame finds no free slot.
  EXPECT_EQ(results[32].beginBand, -8977);
}

}  // namespace
