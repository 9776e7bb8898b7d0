// The fuzz target's modes over the exported functions that take no frame:
// line-buffer sizes and the read span at every width and height (32-bit
// wraps included), the argument checkers and Co, the pixel-format look-ups,
// and the image-description and pair-list functions on the platform stand-in
// with injected failures. Each checks the relations its functions promise
// one another; the sanitizers catch the rest.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "fuzz/modes.h"
#include "platform/control.h"
#include "support/route_run.h"
#include "varno/varno.h"

namespace varno {
namespace {

// Reports the broken relation with one number of detail on stderr and aborts, so the fuzzer
// records the input as a crash; detail is -1 when none is given.
[[noreturn]] void fail(const char* what, long long detail = -1) {
  std::fprintf(stderr, "varno_fuzz: %s (%lld)\n", what, detail);
  std::abort();
}

// The input as a stream of values; zeros once it runs out.
class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  // Past the end every read yields 0, so a short input still runs its mode to the end on zeros
  // instead of stopping.
  uint8_t u8() { return at_ < n_ ? d_[at_++] : 0; }
  // Little-endian: the first byte read is the lowest, so bytes 01 02 03 04 give 0x04030201.
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(u8()) << (8 * i);
    return v;
  }
  bool more() const { return at_ < n_; }
  // A 32-bit value, often one near an edge of the sizes: small, near 2^29,
  // 2^30, 2^31 or 2^32, or negative.
  int32_t size() {
    static constexpr uint32_t kEdges[] = {0, 1u << 29, 1u << 30, 0x55555555u, 0x2AAAAAAAu, 1u << 31, 0, 0xAAAAAAAAu};
    // Both the selector and the raw value are always read, so each call takes five bytes whichever
    // branch is chosen.
    const uint8_t sel = u8();
    const uint32_t raw = u32();
    // A selector below 0x40 keeps only the low 16 bits; 0x40 to 0x7F passes the whole raw value,
    // negative ones included.
    if (sel < 0x40) return int32_t(raw & 0xFFFF);
    if (sel < 0x80) return int32_t(raw);
    // The low raw byte, as a signed value taken % 64, shifts the chosen edge by -63 to 63:
    // selector 0x85 with low byte 0xFE picks 1u << 31 and adds -2, giving 0x7FFFFFFE, so
    // 2147483646.
    return int32_t(kEdges[sel & 7] + (int32_t(int8_t(raw)) % 64));
  }
  // A stream-format code: a stored or canonical one, or any value.
  uint32_t streamFormat() {
    const uint8_t sel = u8();
    const uint32_t raw = u32();
    // From 0xC0 up the raw value is returned; otherwise sel % kKindCount picks the kind and bit 4
    // picks its interlaced or progressive code.
    if (sel >= 0xC0) return raw;
    const KindInfo& k = kKinds[sel % kKindCount];
    return (sel >> 4) & 1 ? k.interlacedCode : k.progressiveCode;
  }
  // A pixel-format code: one of the destinations, or any value.
  uint32_t pixelFormat() {
    const uint8_t sel = u8();
    const uint32_t raw = u32();
    // Selectors below 0xA0 name one of the destinations in kDests; the rest pass any value.
    return sel < 0xA0 ? kDests[sel % kDestCount].code : raw;
  }

 private:
  // The input bytes are only read through this pointer and belong to the caller.
  const uint8_t* d_;
  size_t n_;
  size_t at_ = 0;
};

// ---- Sizes -------------------------------------------------------------------

void sizes(Input& in) {
  const uint32_t code = in.streamFormat();
  const int32_t width = in.size(), height = in.size();
  const int32_t alphaBits = int32_t(in.u32());
  // Mostly a bit offset from 0 to 63; one selector in sixteen passes any 32-bit value instead.
  const uint32_t bit = in.u8() < 0xF0 ? in.u8() % 64 : in.u32();
  const int32_t word = int32_t(in.u8() % 8);
  const uint32_t any = VarnoAnyImageBufferSize(code, width);
  // The index counts two entries per kind, so sf / 2 is the kind and sf % 2 its scan; a negative
  // index means the code is unknown.
  const int sf = streamFormatIndex(Co(code));
  // Only progressive formats have a line buffer; every other code must size to 0.
  if (sf < 0 || sf % 2 == int(Scan::Interlaced)) {
    if (any != 0) fail("line buffer for an interlaced or unknown format", any);
  } else {
    const KindInfo& k = kKinds[sf / 2];
    // The family's function at the kind's alpha, whatever the other bits say.
    const int32_t hasAlpha = (alphaBits & ~1) | int32_t(k.alpha);
    if (test::familyImageBufferSize(k.family, hasAlpha, width) != any)
      fail("family size differs from the generic one", sf);
  }
  // The read span of a header with that code, at every alignment.
  alignas(4) uint8_t frame[4 * 8 + 20 + 3] = {};
  // Each offset m from 0 to 3 moves the header off the 4-byte alignment; the 55 bytes hold the
  // furthest header, 3 + 4 * 7 + 20 = 51 bytes.
  for (int m = 0; m < 4; ++m) {
    uint8_t* f = frame + m;
    // The code is written low byte first into the last four bytes of the header, which ends 4 *
    // word + 20 bytes in.
    for (int i = 0; i < 4; ++i) f[4 * word + 16 + i] = uint8_t(code >> (8 * i));
    const uint64_t span = VarnoDecodeReadSpan(f, word, bit, width, height);
    const uint64_t headerEnd = 4 * uint64_t(word) + 20;
    if (span < headerEnd) fail("read span ends inside the header", int64_t(span));
    // With an unknown code or a width or height below 1 nothing past the header may be counted.
    if ((sf < 0 || width < 1 || height < 1) && span != headerEnd) fail("read span past a header read no further", sf);
  }
  // A null frame must give an empty span whatever the other arguments are.
  if (VarnoDecodeReadSpan(nullptr, word, bit, width, height) != 0) fail("read span of a null frame");
}

// ---- Checkers and Co ---------------------------------------------------------

// An address the checkers may only test, never read through.
const void* address(Input& in) {
  const uint8_t sel = in.u8();
  if (sel < 0x20) return nullptr;
  // Selectors 0x20 to 0x7F give a multiple of 0x10000 plus 0 to 31, so the alignment tests see
  // small offsets: 0x40 with next byte 0x23 gives 0x410003; higher selectors give a wide value
  // from five bytes.
  uintptr_t v = sel < 0x80 ? uintptr_t(0x10000) * (sel + 1) + (in.u8() & 31) : uintptr_t(in.u32()) << 8 | in.u8();
  // A computed zero becomes 1, so only a selector below 0x20 ever yields null.
  return reinterpret_cast<const void*>(v ? v : 1);
}

// The alignment codes from DecodeErrBaseAddrAlign to DecodeErrFrameAlign count as warnings that
// let S1 still test the line buffer.
bool warning(int32_t r) { return r >= DecodeErrBaseAddrAlign && r <= DecodeErrFrameAlign; }
bool checkerResult(int32_t r) { return r == 0 || (r >= DecodeErrBadWidth && r <= DecodeErrFrameAlign); }

void checkers(Input& in) {
  const char* name = in.u8() & 1 ? "fuzz" : nullptr;
  // Mostly a depth from 0 to 128 and a mask of 0, 1, 3, 7 or 15 bits; one selector in sixteen
  // passes any 32-bit value for either.
  const int32_t depth = in.u8() < 0xF0 ? int32_t(in.u8() % 129) : int32_t(in.u32());
  const uint32_t mask = in.u8() < 0xF0 ? (1u << (in.u8() % 5)) - 1 : in.u32();
  const int32_t width = in.size(), height = in.size();
  // Negated through unsigned arithmetic, so a size of INT32_MIN wraps to itself instead of
  // overflowing.
  const int32_t rowBytes = in.u8() & 1 ? int32_t(0u - uint32_t(in.size())) : in.size();
  void* base = const_cast<void*>(address(in));
  const auto* wordCell = static_cast<const int32_t*>(address(in));
  const auto* bitCell = static_cast<const uint32_t*>(address(in));
  const void* frame = address(in);
  const void* line = address(in);

  // All four checkers get the same arguments, so each can be compared with RY on everything but
  // its own extra test.
  const int32_t ry = RY(name, depth, mask, width, height, rowBytes, base, wordCell, bitCell, frame);
  const int32_t s1 = S1(name, depth, mask, width, height, rowBytes, base, wordCell, bitCell, frame, line);
  const int32_t yx = Yx(name, depth, mask, width, height, rowBytes, base, wordCell, bitCell, frame, line);
  const int32_t adc = AdC(name, depth, mask, width, height, rowBytes, base, wordCell, bitCell, frame);
  for (int32_t r : {ry, s1, yx, adc})
    if (!checkerResult(r)) fail("checker result outside its codes", r);
  if (width < 1 && ry != DecodeErrBadWidth) fail("width below 1 not refused first", ry);
  if (width >= 1 && height < 1 && ry != DecodeErrBadHeight) fail("height below 1 not refused second", ry);
  // S1 is RY with the line buffer's test ahead of the warnings.
  const int32_t s1Expected = (ry == 0 || warning(ry)) && !line ? DecodeErrNullLineBuffer : ry;
  if (s1 != s1Expected) fail("S1 differs from RY beyond the line buffer", s1 * 100 + ry);
  // Yx and AdC add the 16-byte row test once everything else passed.
  const uint32_t absRow = rowBytes < 0 ? 0u - uint32_t(rowBytes) : uint32_t(rowBytes);
  // The row test comes only after S1 returned 0: a warning from S1 is passed on unchanged even
  // when the row is misaligned. The detail packs both codes into one number.
  if (yx != (s1 == 0 && (absRow & 15) ? DecodeErrRowBytesAlign : s1)) fail("Yx differs from S1", yx * 100 + s1);
  if (adc != (ry == 0 && (absRow & 15) ? DecodeErrRowBytesAlign : ry)) fail("AdC differs from RY", adc * 100 + ry);
  // Ha must hand back whatever code RY returned.
  if (Ha(name, ry) != ry) fail("Ha changed its code", ry);

  // Co: idempotent, and a canonical code stays itself.
  const uint32_t code = in.streamFormat();
  const uint32_t co = Co(code);
  if (Co(co) != co) fail("Co of a canonical code moved", co);
  const int sf = streamFormatIndex(code);
  // The index is taken from the raw code here, so a code with an index is already canonical and Co
  // must return it as it is.
  if (sf >= 0 && co != code) fail("Co moved a canonical code", sf);
}

// ---- Pixel-format look-ups ---------------------------------------------------

void pixelFormats(Input& in) {
  const uint32_t stream = in.streamFormat();
  const uint32_t type = sfh(stream);
  if (type != 0) {
    // The codec type must be zero for every code that is not canonical, and zero for none that is.
    if (streamFormatIndex(stream) < 0) fail("codec type of a code that is no canonical stream format", stream);
    if (type < 0x56726E31u || type > 0x56726E37u) fail("codec type outside Vrn1 to Vrn7", type);
  } else if (streamFormatIndex(stream) >= 0) {
    fail("no codec type for a canonical stream format", stream);
  }

  const uint32_t pf = in.pixelFormat();
  // The answer of sfx may be only 0 or 1, whatever the second argument.
  if (sfx(pf, int32_t(in.u32())) > 1) fail("sfx beyond 1");
  const uint32_t masks[3] = {in.u32(), in.u32(), in.u32()};
  const uint8_t sel = in.u8();
  // Mostly a depth from 0 to 64; an odd selector passes any 32-bit value.
  const uint32_t depth = sel & 1 ? in.u32() : uint32_t(in.u8() % 65);
  const uint32_t variant = in.u32();
  const uint32_t bitmapCodes[] = {0, 3, 0x44494220, 0x42475220, 0x41424752};
  // Bit 1 of the selector replaces the pixel-format code with one of the table's codes; bit 7
  // passes null masks.
  const uint32_t described = sel & 2 ? bitmapCodes[(sel >> 2) % 5] : pf;
  const uint32_t dest = sf9(depth, described, sel & 0x80 ? nullptr : masks, variant);
  if (described == 3 && (sel & 0x80) && dest != 0) fail("bit-field description without masks named a destination", dest);
  (void)dest;

  if (sf6(pf) > 1) fail("sf6 beyond 1", sf6(pf));
  if (sfs(pf) == 0) fail("no samples per pixel", pf);
  // These answers are not checked; the calls run only so the sanitizers see every look-up on any
  // code.
  const uint32_t traits[] = {sfg(pf), sfA(pf), sfb(pf), sfR(pf), PixelFormatSize(pf)};
  (void)traits;
}

// ---- Image descriptions and pair lists --------------------------------------

namespace pf = platform;

// Calls whose failure the harness itself could not survive (it disposes of
// what it made through them).
bool injectable(pf::Call c) { return c != pf::Call::DisposeHandle && c != pf::Call::Free; }

// Gives a handle of 0 to 32 bytes read from the input.
pf::Handle handleOf(Input& in) {
  uint8_t bytes[32];
  const size_t n = in.u8() % 33;
  for (size_t i = 0; i < n; ++i) bytes[i] = in.u8();
  return pf::newHandleWithBytes(bytes, pf::Size(n));
}

void descriptions(Input& in) {
  pf::reset();
  pf::ImageDescriptionHandle desc = pf::newImageDescription();
  // The pair list starts as an empty handle; count follows the pairs sqH reports as added.
  pf::Handle list = pf::NewHandleClear(0);
  int32_t count = 0;
  static constexpr int16_t kStatuses[] = {pf::memFullErr, pf::paramErr, pf::nilHandleErr, -1};
  static constexpr uint32_t kTypes[] = {0x5A77616B, 0x636F6C72, 0x6669656C, 0x5A617669};

  // At most 24 operations, ending early once the input runs out.
  for (int op = 0; op < 24 && in.more(); ++op) {
    const uint8_t sel = in.u8();
    // Remainders 8 to 11 all fall to the searches in the default branch.
    switch (sel % 12) {
      case 0: {  // an extension, made outside the library
        pf::Handle h = handleOf(in);
        pf::AddImageDescriptionExtension(desc, h, long(kTypes[in.u8() % 4]));
        pf::DisposeHandle(h);
        break;
      }
      case 1: {  // a failure armed
        const pf::Call c = pf::Call(in.u8() % uint8_t(pf::Call::kCallCount));
        const uint8_t how = in.u8();
        // Bits 0 and 1 pick the status, bits 2 and 3 the next argument, and bit 6 arms the failure
        // with kAlways, otherwise 1 + (how >> 4) % 3 times: how 0x25 gives paramErr, 1 and 3.
        if (injectable(c)) pf::failCall(c, kStatuses[how & 3], (how >> 2) & 3, how & 0x40 ? pf::kAlways : 1 + (how >> 4) % 3);
        break;
      }
      case 2: {
        // Preset to a non-null value, so a failing sqL that leaves the handle unset is caught
        // below.
        VarnoHandle ext = reinterpret_cast<VarnoHandle>(uintptr_t(1));
        const int32_t r = sqL(reinterpret_cast<VarnoImageDescriptionHandle>(desc), &ext);
        if (r == 0) {
          if (!ext || pf::handleBytes(ext).size() < 4) fail("sqL succeeded without a stream format");
          // Disposed here so the live-handle count can reach zero at the end.
          pf::DisposeHandle(ext);
        } else if (ext) {
          fail("sqL failed and left a handle", r);
        }
        break;
      }
      case 3: {
        pf::Handle h = handleOf(in);
        sqo(reinterpret_cast<VarnoImageDescriptionHandle>(desc), h);
        pf::DisposeHandle(h);
        break;
      }
      case 4: {
        const int32_t v = GetImageDescriptionVideoStandard(reinterpret_cast<VarnoImageDescriptionHandle>(desc));
        if (v < 0 || v > 4) fail("video standard outside 0 to 4", v);
        break;
      }
      case 5: SetImageDescriptionVideoStandard(reinterpret_cast<VarnoImageDescriptionHandle>(desc), in.u32()); break;
      case 6: {
        const int32_t s = GetImageDescriptionScan(reinterpret_cast<VarnoImageDescriptionHandle>(desc));
        if (s < 0 || s > 2) fail("scan mode outside 0 to 2", s);
        break;
      }
      case 7: {
        const int32_t before = count;
        // The key 0 to 3 matches the small keys the searches use, so they can find what was added;
        // count must rise by one on success only.
        const int32_t r = sqH(&count, list, in.u8() % 4, in.u32());
        if (r == 0 && count != before + 1) fail("sqH succeeded without counting", count);
        if (r != 0 && count != before) fail("sqH failed and counted", count);
        break;
      }
      default: {  // the searches, with the true count or a wrong one
        const uint8_t c = in.u8();
        // Below 0xC0 the true count is passed, up to 0xDF one 1 to 4 too many, above that a
        // negative count.
        const int32_t n = c < 0xC0 ? count : c < 0xE0 ? count + 1 + c % 4 : -1 - c % 4;
        // Only 0xFF passes a null list.
        VarnoHandle h = c == 0xFF ? nullptr : list;
        const uint32_t key = in.u8() & 0x80 ? in.u32() : in.u8() % 4;
        // A sentinel that sqg must leave untouched when it finds nothing.
        uint32_t value = 0xDEADBEEF;
        int32_t r = -1;
        if (sel % 12 == 8) r = sqd(n, h, key);
        else if (sel % 12 == 9) r = sqg(n, h, key, &value);
        else r = sqc(n, h, key, in.u32());
        // Any index must be -1 or lie inside a list of n pairs; a negative n leaves only -1.
        if (r < -1 || r >= std::max(n, 0)) fail("pair index outside the list", r);
        // A wrong count or a null list must be refused outright with -1.
        if ((n != count || !h) && r != -1) fail("a refused list answered an index", r);
        if (sel % 12 == 9 && r == -1 && value != 0xDEADBEEF) fail("sqg wrote a value it did not find");
      }
    }
  }
  // Failures are cleared first so the harness's own disposals below cannot be made to fail.
  pf::clearFailures();
  pf::DisposeHandle(list);
  pf::DisposeHandle(reinterpret_cast<pf::Handle>(desc));
  // Every handle and object made during the run must be gone, and no dead or foreign handle may
  // have reached the platform.
  if (pf::liveHandles() != 0) fail("handles left live", pf::liveHandles());
  if (pf::liveObjects() != 0) fail("objects left live", pf::liveObjects());
  if (pf::misuseCount() != 0) fail("dead or foreign handle passed to the platform", pf::misuseCount());
}

std::vector<uint8_t> bytesOf(Mode m, std::initializer_list<uint8_t> rest) {
  // The first byte of every seed names its mode; the rest is what that mode reads.
  std::vector<uint8_t> v{uint8_t(m)};
  v.insert(v.end(), rest);
  return v;
}

}  // namespace

const char* modeName(Mode m) {
  // Indexed by the Mode value, so the names must stay in the order of the Mode enumerators.
  static constexpr const char* kNames[] = {"bounded", "exported", "sizes", "checkers", "pixel-formats", "descriptions"};
  return kNames[int(m)];
}

void runApiMode(Mode mode, const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (mode) {
    case Mode::Sizes: sizes(in); break;
    case Mode::Checkers: checkers(in); break;
    case Mode::PixelFormats: pixelFormats(in); break;
    case Mode::Descriptions: descriptions(in); break;
    // Modes without a case here do nothing.
    default: break;
  }
}

// Each seed is a name and its bytes, built by bytesOf with the mode in the first byte.
std::vector<std::pair<std::string, std::vector<uint8_t>>> apiSeeds() {
  return {
      {"sizes_rgb8_wrap", bytesOf(Mode::Sizes, {0x00, 0x82, 0xFE, 0, 0, 0, 0x00, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0})},
      {"sizes_10bit422", bytesOf(Mode::Sizes, {0x0E, 0x83, 0x05, 0, 0, 0, 0x85, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"checkers_valid", bytesOf(Mode::Checkers, {1, 0, 32, 0, 3, 0, 16, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 64, 0, 0, 0,
                                                  0x40, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44, 0, 0x20})},
      {"checkers_null", bytesOf(Mode::Checkers, {0, 0, 16, 0, 1, 0, 8, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 16, 0, 0, 0})},
      {"pixel_formats_dest", bytesOf(Mode::PixelFormats, {0x03, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"pixel_formats_bitfield", bytesOf(Mode::PixelFormats, {0x10, 0, 0, 0, 0, 0xA8, 0, 0, 0, 0, 0, 0x7C, 0, 0,
                                                              0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0, 0x06, 16})},
      {"descriptions_ops", bytesOf(Mode::Descriptions, {0, 10, 'n', 'c', 'l', 'c', 0, 1, 0, 1, 0, 1, 1, 4, 6, 2, 0, 4,
                                                        0, 0, 0, 0x72, 0, 3, 4, 0, 0, 0, 0x42, 7, 1, 5, 0, 0, 0,
                                                        8, 0, 1, 9, 0, 1, 10, 0, 1, 7, 0, 1, 0, 0, 0, 5})},
      {"descriptions_failures", bytesOf(Mode::Descriptions, {1, 0, 0x40, 7, 0, 1, 0, 0, 0, 1, 5, 0x02, 2, 5,
                                                             1, 0, 0, 0, 1, 6, 0x41, 5, 1, 0, 0, 0})},
  };
}

}  // namespace varno
