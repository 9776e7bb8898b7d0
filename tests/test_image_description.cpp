// Image-description extensions ('Zavi', 'colr'/'nclc', 'fiel') and the pair
// list, against the platform stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "colour/description_extensions.h"
#include "platform/control.h"
#include "support/platform_fixture.h"
#include "varno/varno.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kColr = fourcc("colr");
constexpr uint32_t kFiel = fourcc("fiel");
constexpr uint32_t kZavi = varno::kStreamFormatExtension;

// Builds a ten-byte 'colr' payload: the four tag bytes, then primaries, transfer and matrix as
// 16-bit fields. Each field is high byte first when bigEndian is set and low byte first otherwise,
// so 256 (0x0100) becomes 01 00 or 00 01.
Bytes nclc(const char* tag, uint16_t primaries, uint16_t transfer, uint16_t matrix, bool bigEndian) {
  Bytes b(tag, tag + 4);
  for (uint16_t v : {primaries, transfer, matrix}) {
    const uint8_t hi = uint8_t(v >> 8), lo = uint8_t(v);
    b.push_back(bigEndian ? hi : lo);
    b.push_back(bigEndian ? lo : hi);
  }
  return b;
}

// The string's bytes without a terminator, so text(" RG") is three bytes long.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ImageDescriptionTest : public PlatformTest {
 protected:
  // Each test gets a fresh, extension-free description in desc. It is created after the base SetUp
  // and disposed before the base TearDown, so its whole lifetime falls inside the base fixture's.
  void SetUp() override {
    PlatformTest::SetUp();
    desc = varno::platform::newImageDescription();
  }
  void TearDown() override {
    DisposeHandle(reinterpret_cast<Handle>(desc));
    PlatformTest::TearDown();
  }
  static void add(ImageDescriptionHandle d, uint32_t type, const Bytes& bytes) {
    // The bytes go into a new handle that is disposed right after the add, so every later read in
    // these tests depends on the description keeping its own copy. ASSERT_EQ in this helper only
    // returns from add, not from the calling test.
    Handle h = varno::platform::newHandleWithBytes(bytes.data(), Size(bytes.size()));
    ASSERT_EQ(AddImageDescriptionExtension(d, h, long(type)), noErr);
    DisposeHandle(h);
  }
  void add(uint32_t type, const Bytes& bytes) { add(desc, type, bytes); }
  // Returns the payloads of one type in stored order, so tests can check both what was appended
  // and where it went.
  std::vector<Bytes> extensionsOf(uint32_t type) const {
    std::vector<Bytes> out;
    for (const varno::platform::Extension& e : varno::platform::extensions(desc))
      if (e.type == type) out.push_back(e.bytes);
    return out;
  }

  ImageDescriptionHandle desc = nullptr;
};

// ---- 'colr' / 'nclc' --------------------------------------------------------

TEST_F(ImageDescriptionTest, VideoStandardFromNclcInBothByteOrders) {
  struct Case {
    uint16_t primaries, transfer, matrix;
    int32_t expected;
  };
  const Case cases[] = {
      {6, 1, 6, VideoStandardNTSC},      {5, 1, 6, VideoStandardPAL},
      {1, 1, 1, VideoStandardBT709},     {6, 7, 7, VideoStandardSMPTE240M},
      {6, 1, 1, VideoStandardBT709},     {6, 9, 9, VideoStandardNTSC},
      {2, 2, 2, VideoStandardPAL},
  };
  for (const Case& c : cases) {
    // Each triple is written twice: under "nclc" with big-endian fields, and under the reversed
    // tag "clcn" with little-endian fields. Both spellings must give the same standard.
    for (bool bigEndian : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.primaries << "," << c.transfer << "," << c.matrix
                                      << (bigEndian ? " nclc" : " clcn"));
      // Each case uses its own description, because only the first 'colr' is read and an earlier
      // case would hide a later one.
      ImageDescriptionHandle d = varno::platform::newImageDescription();
      add(d, kColr, nclc(bigEndian ? "nclc" : "clcn", c.primaries, c.transfer, c.matrix, bigEndian));
      EXPECT_EQ(GetImageDescriptionVideoStandard(d), c.expected);
      DisposeHandle(reinterpret_cast<Handle>(d));
    }
  }
}

TEST_F(ImageDescriptionTest, VideoStandardUnspecifiedWithoutNclc) {
  EXPECT_EQ(GetImageDescriptionVideoStandard(desc), VideoStandardUnspecified);
  // A 'colr' whose tag is not "nclc" is not decoded, even when the fields that follow would match.
  for (const char* tag : {"nclx", "prof"}) {
    ImageDescriptionHandle d = varno::platform::newImageDescription();
    add(d, kColr, nclc(tag, 1, 1, 1, true));
    EXPECT_EQ(GetImageDescriptionVideoStandard(d), VideoStandardUnspecified) << tag;
    DisposeHandle(reinterpret_cast<Handle>(d));
  }
  // Only the first 'colr' counts.
  add(kColr, nclc("prof", 1, 1, 1, true));
  add(kColr, nclc("nclc", 1, 1, 1, true));
  // The "prof" record added first shadows the valid "nclc" record after it.
  EXPECT_EQ(GetImageDescriptionVideoStandard(desc), VideoStandardUnspecified);
}

TEST_F(ImageDescriptionTest, LittleEndianFieldsUnderTheForwardTagReadBigEndian) {
  // Under the forward tag the fields are read big-endian, so the bytes 01 00 give 256 for all
  // three fields, and this table maps that triple to PAL.
  add(kColr, nclc("nclc", 1, 1, 1, false));  // 256, 256, 256
  EXPECT_EQ(GetImageDescriptionVideoStandard(desc), VideoStandardPAL);
}

TEST_F(ImageDescriptionTest, SetThenGetOnADescriptionWithoutColr) {
  struct Case {
    uint32_t written;
    int32_t readBack;
    uint16_t primaries, transfer, matrix;
  };
  // Columns are the value written, the value read back, and the triple stored. The value 4 stores
  // 2,2,2, which reads back as 3. The value 5 and all-ones store the same 6,1,6 triple as 0 and
  // read back 0.
  const Case cases[] = {
      {0, 0, 6, 1, 6}, {1, 1, 1, 1, 1}, {2, 2, 6, 7, 7},          {3, 3, 5, 1, 6},
      {4, 3, 2, 2, 2}, {5, 0, 6, 1, 6}, {0xFFFFFFFFu, 0, 6, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    ImageDescriptionHandle d = varno::platform::newImageDescription();
    EXPECT_EQ(SetImageDescriptionVideoStandard(d, c.written), 0);
    EXPECT_EQ(GetImageDescriptionVideoStandard(d), c.readBack);
    const auto exts = varno::platform::extensions(d);
    // On a description without 'colr', the setter adds exactly one new record.
    ASSERT_EQ(exts.size(), 1u);
    EXPECT_EQ(exts[0].type, kColr);
    EXPECT_EQ(exts[0].bytes, nclc("nclc", c.primaries, c.transfer, c.matrix, true));
    DisposeHandle(reinterpret_cast<Handle>(d));
  }
}

TEST_F(ImageDescriptionTest, SetRewritesACopyOfTheFirstColrAndAppendsIt) {
  // Two trailing bytes make the record longer than ten bytes, to show that the setter keeps them
  // in its copy.
  Bytes first = nclc("nclc", 1, 1, 1, true);
  first.push_back('x');
  first.push_back('y');
  add(kColr, first);
  EXPECT_EQ(SetImageDescriptionVideoStandard(desc, VideoStandardPAL), 0);
  // The original record is left untouched, so the getter still reads 1,1,1.
  EXPECT_EQ(GetImageDescriptionVideoStandard(desc), VideoStandardBT709);  // the first still wins
  // The appended copy keeps the trailing "xy" and holds the PAL triple 5,1,6.
  Bytes second = nclc("nclc", 5, 1, 6, true);
  second.push_back('x');
  second.push_back('y');
  EXPECT_EQ(extensionsOf(kColr), (std::vector<Bytes>{first, second}));
}

TEST_F(ImageDescriptionTest, MissingDescriptionCallsNothing) {
  ImageDescription* nullMaster = nullptr;
  // Both a null handle and a handle to a null pointer count as missing.
  for (ImageDescriptionHandle d : {ImageDescriptionHandle(nullptr), &nullMaster}) {
    EXPECT_EQ(GetImageDescriptionVideoStandard(d), VideoStandardUnspecified);
    EXPECT_EQ(GetImageDescriptionScan(d), ScanModeUnknown);
    EXPECT_EQ(SetImageDescriptionVideoStandard(d, 1), paramErr);  // nothing stored
  }
  // The platform call log must stay empty, so none of these paths reaches the platform.
  EXPECT_TRUE(varno::platform::calls().empty());
}

// ---- 'fiel' -----------------------------------------------------------------

TEST_F(ImageDescriptionTest, ScanFromFieldCount) {
  EXPECT_EQ(GetImageDescriptionScan(desc), ScanModeUnknown);
  // The first byte is the field count: 1 reads as progressive, and 0, 2 and 3 read as interlaced.
  // The second byte is held at 6 throughout.
  const std::pair<uint8_t, int32_t> cases[] = {
      {1, ScanModeProgressive}, {0, ScanModeInterlaced}, {2, ScanModeInterlaced}, {3, ScanModeInterlaced}};
  for (const auto& [fields, expected] : cases) {
    ImageDescriptionHandle d = varno::platform::newImageDescription();
    add(d, kFiel, {fields, 6});
    EXPECT_EQ(GetImageDescriptionScan(d), expected) << int(fields);
    DisposeHandle(reinterpret_cast<Handle>(d));
  }
}

// ---- 'Zavi' -----------------------------------------------------------------

TEST_F(ImageDescriptionTest, StreamFormatExtensionRoundTrip) {
  const Bytes stored = text(" BGR--");  // an alternative form of " RGB"; bytes after 3 unread
  Handle ext = varno::platform::newHandleWithBytes(stored.data(), Size(stored.size()));
  // sqo stores the handle's bytes as one extension of the stream-format type. Disposing ext right
  // after shows that the description holds its own copy.
  EXPECT_EQ(sqo(desc, ext), 0);
  DisposeHandle(ext);
  ASSERT_EQ(varno::platform::extensions(desc).size(), 1u);
  EXPECT_EQ(varno::platform::extensions(desc)[0].type, 0x5A77616Bu);

  Handle copy = nullptr;
  // sqL hands back a new handle with the stored bytes unchanged, all six of them. The caller owns
  // it and disposes it.
  ASSERT_EQ(sqL(desc, &copy), 0);
  EXPECT_EQ(varno::platform::handleBytes(copy), stored);
  DisposeHandle(copy);

  uint32_t format = 0;
  EXPECT_EQ(varno::readStreamFormat(desc, &format), 0);
  EXPECT_EQ(format, uint32_t(kVarnoStreamRGB8bfP));
}

TEST_F(ImageDescriptionTest, StreamFormatStatusPassesThrough) {
  // Starts as a non-null value, so the test shows that sqL writes nullptr on failure rather than
  // leaving copy alone.
  Handle copy = reinterpret_cast<Handle>(&copy);  // garbage that sqL must overwrite
  EXPECT_EQ(sqL(desc, &copy), kStandInNoExtensionErr);
  EXPECT_EQ(copy, nullptr);

  add(kZavi, text(" RGB"));
  // Injects memFullErr into the next GetImageDescriptionExtension. sqL passes that status back
  // unchanged (-108) and still clears copy.
  varno::platform::failCall(varno::platform::Call::GetImageDescriptionExtension, memFullErr);
  EXPECT_EQ(sqL(desc, &copy), -108);
  EXPECT_EQ(copy, nullptr);

  // The same pass-through applies to sqo when the add fails.
  varno::platform::failCall(varno::platform::Call::AddImageDescriptionExtension, memFullErr);
  Handle ext = varno::platform::newHandleWithBytes(" RGB", 4);
  EXPECT_EQ(sqo(desc, ext), -108);
  DisposeHandle(ext);
}

// ---- Extensions too short, or a success without a copy ----------------------

TEST_F(ImageDescriptionTest, ShortExtensionsReadAsAbsent) {
  // A ten-byte record minus one byte is too short to read the matrix field, so it reads as no
  // 'colr' at all.
  Bytes nineBytes = nclc("nclc", 1, 1, 1, true);
  nineBytes.pop_back();
  add(kColr, nineBytes);
  EXPECT_EQ(GetImageDescriptionVideoStandard(desc), VideoStandardUnspecified);

  // An empty 'fiel' has no field-count byte and reads as unknown.
  add(kFiel, {});
  EXPECT_EQ(GetImageDescriptionScan(desc), ScanModeUnknown);

  // Three bytes are one short of a four-byte stream format such as " RGB", so both readers answer
  // paramErr.
  add(kZavi, text(" RG"));
  Handle copy = nullptr;
  EXPECT_EQ(sqL(desc, &copy), paramErr);
  EXPECT_EQ(copy, nullptr);
  // The seven is a sentinel: on failure readStreamFormat leaves the output untouched.
  uint32_t format = 7;
  EXPECT_EQ(varno::readStreamFormat(desc, &format), paramErr);
  EXPECT_EQ(format, 7u);
}

TEST_F(ImageDescriptionTest, SuccessWithoutCopyReadsAsAbsent) {
  add(kColr, nclc("nclc", 1, 1, 1, true));
  add(kFiel, {1, 0});
  add(kZavi, text(" RGB"));
  // From here on, every GetImageDescriptionExtension reports noErr without handing back a copy,
  // and each reader treats that as if the extension were absent.
  varno::platform::failCall(varno::platform::Call::GetImageDescriptionExtension, noErr, 0, varno::platform::kAlways);

  EXPECT_EQ(GetImageDescriptionVideoStandard(desc), VideoStandardUnspecified);
  EXPECT_EQ(GetImageDescriptionScan(desc), ScanModeUnknown);
  Handle copy = nullptr;
  EXPECT_EQ(sqL(desc, &copy), paramErr);
  EXPECT_EQ(copy, nullptr);
  // The writer starts from a new record instead.
  EXPECT_EQ(SetImageDescriptionVideoStandard(desc, VideoStandardSMPTE240M), 0);
  // The setter appends a fresh record carrying the SMPTE240M triple 6,7,7.
  EXPECT_EQ(extensionsOf(kColr).back(), nclc("nclc", 6, 7, 7, true));
}

TEST_F(ImageDescriptionTest, ColrWriterGrowsAShortCopyBeforeWriting) {
  add(kColr, text("ncl"));
  // The three-byte copy is grown to ten bytes before writing, and the result matches a fresh
  // record, tag included. The short original stays first.
  EXPECT_EQ(SetImageDescriptionVideoStandard(desc, VideoStandardBT709), 0);
  EXPECT_EQ(extensionsOf(kColr), (std::vector<Bytes>{text("ncl"), nclc("nclc", 1, 1, 1, true)}));
  EXPECT_EQ(GetImageDescriptionVideoStandard(desc), VideoStandardUnspecified);  // the first is short

  // If the growth fails, the status is returned and nothing is appended, so the count stays at
  // two.
  varno::platform::failCall(varno::platform::Call::SetHandleSize, memFullErr);
  EXPECT_EQ(SetImageDescriptionVideoStandard(desc, VideoStandardBT709), -108);
  EXPECT_EQ(extensionsOf(kColr).size(), 2u);
}

TEST_F(ImageDescriptionTest, SetReportsWhenNothingWasStored) {
  // A failure in allocating the new record and a failure in adding it both return -108, and
  // neither leaves an extension behind.
  varno::platform::failCall(varno::platform::Call::NewHandleClear, memFullErr);
  EXPECT_EQ(SetImageDescriptionVideoStandard(desc, VideoStandardPAL), -108);
  varno::platform::failCall(varno::platform::Call::AddImageDescriptionExtension, memFullErr);
  EXPECT_EQ(SetImageDescriptionVideoStandard(desc, VideoStandardPAL), -108);
  EXPECT_TRUE(varno::platform::extensions(desc).empty());
}

// ---- Pair list --------------------------------------------------------------

class PairListTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // An empty handle is an empty list. Each entry is eight bytes, a key followed by its value,
    // and count holds the number of entries that sqH reports.
    list = NewHandleClear(0);
  }
  void TearDown() override {
    DisposeHandle(list);
    PlatformTest::TearDown();
  }
  std::vector<std::pair<uint32_t, uint32_t>> entries() const {
    const Bytes b = varno::platform::handleBytes(list);
    // The size divided by eight drops any trailing partial entry. memcpy reads each four-byte word
    // in host order.
    std::vector<std::pair<uint32_t, uint32_t>> out(b.size() / 8);
    for (size_t i = 0; i < out.size(); ++i) {
      std::memcpy(&out[i].first, b.data() + 8 * i, 4);
      std::memcpy(&out[i].second, b.data() + 8 * i + 4, 4);
    }
    return out;
  }

  Handle list = nullptr;
  int32_t count = 0;
  static constexpr uint32_t A = fourcc("keyA"), B = fourcc("keyB");
};

TEST_F(PairListTest, NewestEntryWins) {
  // With a count of zero, no key is found, and all three readers answer -1.
  EXPECT_EQ(sqd(0, list, A), -1);
  uint32_t value = 77;
  EXPECT_EQ(sqg(0, list, A, &value), -1);
  EXPECT_EQ(sqc(0, list, A, 1), -1);

  ASSERT_EQ(sqH(&count, list, A, 1), 0);
  EXPECT_EQ(count, 1);
  // Each successful sqH grows the handle by one eight-byte entry and increments count.
  EXPECT_EQ(GetHandleSize(list), 8);
  ASSERT_EQ(sqH(&count, list, B, 2), 0);
  ASSERT_EQ(sqH(&count, list, A, 3), 0);
  EXPECT_EQ(count, 3);

  // The key A appears at entries 0 and 2, and the lookup answers 2, the newest one.
  EXPECT_EQ(sqd(count, list, A), 2);
  EXPECT_EQ(sqd(count, list, B), 1);
  EXPECT_EQ(sqd(count, list, fourcc("keyC")), -1);
  EXPECT_EQ(sqg(count, list, A, &value), 2);
  EXPECT_EQ(value, 3u);
  // sqc rewrites only that newest entry, so entry 0 keeps its value 1.
  EXPECT_EQ(sqc(count, list, A, 9), 2);
  EXPECT_EQ(entries(), (std::vector<std::pair<uint32_t, uint32_t>>{{A, 1}, {B, 2}, {A, 9}}));
}

TEST_F(PairListTest, ByteReversedKeysOnlyThroughGet) {
  // Stores the key with its bytes reversed, and the value 0x01020304.
  ASSERT_EQ(sqH(&count, list, __builtin_bswap32(A), 0x01020304), 0);
  uint32_t value = 0;
  // Only sqg matches the reversed key. It answers index 0 and returns the value byte-reversed, as
  // 0x04030201.
  EXPECT_EQ(sqg(count, list, A, &value), 0);
  EXPECT_EQ(value, 0x04030201u);
  EXPECT_EQ(sqd(count, list, A), -1);
  EXPECT_EQ(sqc(count, list, A, 5), -1);
  value = 77;
  // A miss leaves the value output untouched.
  EXPECT_EQ(sqg(count, list, B, &value), -1);
  EXPECT_EQ(value, 77u);
}

TEST_F(PairListTest, FailedGrowthChangesNothing) {
  ASSERT_EQ(sqH(&count, list, A, 1), 0);
  varno::platform::failCall(varno::platform::Call::SetHandleSize, memFullErr);
  // If growing the handle fails, sqH returns that status with count and entries as they were.
  EXPECT_EQ(sqH(&count, list, B, 2), -108);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(entries(), (std::vector<std::pair<uint32_t, uint32_t>>{{A, 1}}));
}

TEST_F(PairListTest, RefusesArgumentsThatReachOutOfBounds) {
  ASSERT_EQ(sqH(&count, list, A, 1), 0);
  uint32_t value = 77;
  // No handle.
  EXPECT_EQ(sqd(1, nullptr, A), -1);
  EXPECT_EQ(sqg(1, nullptr, A, &value), -1);
  EXPECT_EQ(sqc(1, nullptr, A, 2), -1);
  int32_t other = 0;
  EXPECT_EQ(sqH(&other, nullptr, A, 2), nilHandleErr);
  EXPECT_EQ(other, 0);
  // A negative count.
  EXPECT_EQ(sqd(-1, list, A), -1);
  EXPECT_EQ(sqg(-1, list, A, &value), -1);
  EXPECT_EQ(sqc(-1, list, A, 2), -1);
  int32_t negative = -1;
  EXPECT_EQ(sqH(&negative, list, A, 2), paramErr);
  EXPECT_EQ(negative, -1);
  // More entries than the handle holds.
  EXPECT_EQ(sqd(5, list, B), -1);
  EXPECT_EQ(sqg(5, list, B, &value), -1);
  EXPECT_EQ(sqc(5, list, B, 2), -1);
  // No place for the value or the count.
  EXPECT_EQ(sqg(1, list, A, nullptr), -1);
  EXPECT_EQ(sqH(nullptr, list, A, 2), paramErr);

  // None of the refused calls changed the value, the count or the list.
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(entries(), (std::vector<std::pair<uint32_t, uint32_t>>{{A, 1}}));
}

}  // namespace
