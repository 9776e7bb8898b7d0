// Writes a frame file of generated content with the test encoder, for the
// example program and the consumer checks:
//   varno_make_frame STREAMTAG p|i WIDTH HEIGHT OUT      (e.g. RGB8bf p 64 48 f.vrn)
// The file holds the header and the rows, and ends with the last row's byte.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/frame_encoder.h"

int main(int argc, char** argv) {
  using namespace varno;
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s STREAMTAG p|i WIDTH HEIGHT OUT\n", argv[0]);
    return 2;
  }
  int kind = -1;
  for (int k = 0; k < kKindCount; ++k)
    if (kindInfo(Kind(k)).tag == std::string_view(argv[1])) kind = k;
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  if (kind < 0 || width < 1 || height < 1) {
    std::fprintf(stderr, "%s: unknown stream tag or size\n", argv[0]);
    return 2;
  }
  test::FrameLayout layout;
  layout.scan = argv[2][0] == 'i' ? Scan::Interlaced : Scan::Progressive;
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
