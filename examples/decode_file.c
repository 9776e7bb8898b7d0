/* Decodes one frame file into 32-bit ARGB pixels (4 bytes per pixel, top row
   first) and optionally writes them out.

     decode_file FRAME WIDTH HEIGHT [OUT]

   A frame does not store its picture size: the container it came from (or
   the caller) knows it. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <varno/varno.h>

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s FRAME WIDTH HEIGHT [OUT]\n", argv[0]);
    return 2;
  }
  const int32_t width = atoi(argv[2]), height = atoi(argv[3]);

  /* Read the whole frame. */
  FILE *in = fopen(argv[1], "rb");
  if (!in) {
    perror(argv[1]);
    return 1;
  }
  fseek(in, 0, SEEK_END);
  const long size = ftell(in);
  rewind(in);
  unsigned char *frame = malloc(size > 0 ? (size_t)size : 1);
  if (!frame || size < 20 || fread(frame, 1, (size_t)size, in) != (size_t)size) {
    fprintf(stderr, "%s: not a frame\n", argv[1]);
    return 1;
  }
  fclose(in);

  /* Size the buffers: the destination rows, and a line buffer for the
     stream format (bytes 16 to 19 of the header, little-endian; none for
     interlaced streams). */
  const uint32_t format = frame[16] | frame[17] << 8 | frame[18] << 16 | (uint32_t)frame[19] << 24;
  const int32_t rowBytes = 4 * width;
  unsigned char *pixels = malloc((size_t)rowBytes * (size_t)height);
  const uint32_t lineBytes = VarnoAnyImageBufferSize(format, width);
  void *line = lineBytes ? malloc(lineBytes) : NULL;
  if (!pixels || (lineBytes && !line)) return 1;

  /* Decode. The bounded call reads nothing past the frame's `size` bytes. */
  int32_t word = 0; /* the header is at the start of `frame` */
  uint32_t bit = 0;
#ifdef __SSE2__
  const uint32_t flags = DecodeFlagVector | DecodeFlagSSE;
#else
  const uint32_t flags = 0;
#endif
  const int32_t result = VarnoAnyDecodeBounded(kVarnoPixel32, width, height, rowBytes, pixels,
                                               VideoStandardBT709, &word, &bit, frame,
                                               (size_t)size, flags, line);

  /* 0 is success; 16 to 20 are warnings (the picture is complete); anything
     else failed (see varno/decode.h). The cells now name the bit after the
     frame's last row. */
  if (result != 0 && result < DecodeErrBaseAddrAlign) {
    fprintf(stderr, "%s: decode failed with result %d\n", argv[1], (int)result);
    return 1;
  }
  printf("%s: %dx%d decoded from %ld bytes, the last row ending at bit %ld\n", argv[1], (int)width,
         (int)height, size, 32L * word + (long)bit);
  if (argc > 4) {
    FILE *out = fopen(argv[4], "wb");
    if (!out || fwrite(pixels, (size_t)rowBytes, (size_t)height, out) != (size_t)height) {
      perror(argv[4]);
      return 1;
    }
    fclose(out);
  }
  free(line);
  free(pixels);
  free(frame);
  return 0;
}
