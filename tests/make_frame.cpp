// Writes a frame file of generated content with the test encoder, for the
// example program, the consumer checks and a user trying the library:
//   varno_make_frame STREAMTAG p|i WIDTH HEIGHT OUT      (e.g. RGB8bf p 64 48 f.vrn)
// The file holds the header and the rows, and ends with the last row's byte.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/frame_encoder.h"

int main(int argc, char** argv) {
  using namespace varno;
  // A size the encoder can hold in memory: a whole number, 1 to 16384.
  auto size = [](const char* text) {
    char* end;
    const long v = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && v >= 1 && v <= 16384 ? int(v) : 0;
  };
  int kind = -1;
  for (int k = 0; argc == 6 && k < kKindCount; ++k)
    if (kindInfo(Kind(k)).tag == std::string_view(argv[1])) kind = k;
  const std::string_view scan = argc == 6 ? argv[2] : "";
  const int width = argc == 6 ? size(argv[3]) : 0, height = argc == 6 ? size(argv[4]) : 0;
  if (kind < 0 || (scan != "p" && scan != "i") || !width || !height) {
    std::fprintf(stderr, "usage: %s STREAMTAG p|i WIDTH HEIGHT OUT\n"
                 "  writes a frame of generated content, progressive (p) or interlaced (i),\n"
                 "  WIDTH and HEIGHT from 1 to 16384; STREAMTAG is one of:\n ", argv[0]);
    for (int k = 0; k < kKindCount; ++k)
      std::fprintf(stderr, " %.*s", int(kindInfo(Kind(k)).tag.size()), kindInfo(Kind(k)).tag.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  test::FrameLayout layout;
  layout.scan = scan == "i" ? Scan::Interlaced : Scan::Progressive;
  layout.rows.assign(size_t(height), test::RowCoding::Coded);
  layout.rows[0] = test::RowCoding::Raw;  // one raw row among the coded ones
  const test::EncodedFrame f =
      test::encodeFrame(test::naturalSamples(Kind(kind), width, height, 1), layout);
  const size_t bytes = size_t((f.bitsEnd + 7) / 8);
  std::FILE* out = std::fopen(argv[5], "wb");
  if (!out || std::fwrite(f.bytes.data(), 1, bytes, out) != bytes || std::fclose(out) != 0) {
    std::perror(argv[5]);
    return 1;
  }
  return 0;
}
