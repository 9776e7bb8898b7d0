/* Decodes one frame file into 32-bit ARGB pixels (4 bytes per pixel, top row
   first) and optionally writes them out.

     decode_file FRAME WIDTH HEIGHT [OUT]

   A frame does not store its picture size: the container it came from (or
   the caller) knows it. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <varno/varno.h>

/* A picture dimension: a whole decimal number from 1 to `max`. */
static int parseSize(const char *text, const char *what, long max, int32_t *size) {
  char *end;
  errno = 0;
  const long value = strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || value < 1 || value > max) {
    fprintf(stderr, "%s '%s' is not a whole number from 1 to %ld\n", what, text, max);
    return 0;
  }
  *size = (int32_t)value;
  return 1;
}

/* What a decode result means (varno/decode.h lists them all). */
static const char *meaning(int32_t result) {
  switch (result) {
    case kVarnoDecodeOK: return "decoded";
    case DecodeErrLineBufferOverrun: return "the line buffer is too small for this width";
    case DecodeErrInputOverrun: return "the frame ends before its last row (cut or damaged, or the height is wrong)";
    case DecodeErrUnsupported: return "not a frame, or a stream format this library does not decode into 32";
    case DecodeErrOutputRange:
    case DecodeErrVectorOutputRange: return "a destination row fell outside the address space";
    case DecodeErrBaseAddrAlign:
    case DecodeErrRowBytesAlign:
    case DecodeErrWordOffsetAlign:
    case DecodeErrBitOffsetAlign:
    case DecodeErrFrameAlign: return "decoded, but a pointer or the row size is misaligned";
    default: return "an argument was refused";
  }
}

int main(int argc, char **argv) {
  int32_t width, height;
  if (argc < 4) {
    fprintf(stderr, "usage: %s FRAME WIDTH HEIGHT [OUT]\n", argv[0]);
    return 2;
  }
  /* 4 bytes per pixel: a row's size must fit the 32-bit rowBytes. */
  if (!parseSize(argv[2], "width", INT32_MAX / 4, &width) ||
      !parseSize(argv[3], "height", INT32_MAX, &height))
    return 2;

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
  const int read = frame && size >= 20 && fread(frame, 1, (size_t)size, in) == (size_t)size;
  fclose(in);
  if (!read) {
    fprintf(stderr, "%s: not a frame\n", argv[1]);
    free(frame);
    return 1;
  }

  /* Size the buffers: the destination rows, and a line buffer for the
     stream format (bytes 16 to 19 of the header, little-endian; none for
     interlaced streams). */
  const uint32_t format = frame[16] | frame[17] << 8 | frame[18] << 16 | (uint32_t)frame[19] << 24;
  const int32_t rowBytes = 4 * width;
  unsigned char *pixels = (size_t)height <= SIZE_MAX / (size_t)rowBytes
                              ? malloc((size_t)rowBytes * (size_t)height) : NULL;
  const uint32_t lineBytes = VarnoAnyImageBufferSize(format, width);
  void *line = lineBytes ? malloc(lineBytes) : NULL;
  int status = 0;
  if (!pixels || (lineBytes && !line)) {
    fprintf(stderr, "%dx%d: not enough memory for the picture\n", (int)width, (int)height);
    status = 1;
    goto done;
  }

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
     else failed. The cells now name the bit after the frame's last row. */
  if (result != kVarnoDecodeOK && result < DecodeErrBaseAddrAlign) {
    fprintf(stderr, "%s: decode failed: %s (result %d)\n", argv[1], meaning(result), (int)result);
    status = 1;
    goto done;
  }
  if (result != kVarnoDecodeOK) fprintf(stderr, "%s: warning: %s\n", argv[1], meaning(result));
  const long long endBit = 32LL * word + bit, endByte = (endBit + 7) / 8;
  printf("%s: %dx%d decoded from %ld bytes, the last row ending at bit %lld\n", argv[1], (int)width,
         (int)height, size, endBit);
  /* A frame file holds the header and the rows (perhaps padded to whole
     words): much more left over suggests a wrong height or width. */
  if (endByte > size)
    fprintf(stderr, "%s: warning: the decode ran %lld bytes past the end of the file\n", argv[1],
            endByte - size);
  else if (size - endByte > 8)
    fprintf(stderr, "%s: warning: the decode ended %lld bytes before the end of the file (is the size right?)\n",
            argv[1], size - endByte);
  if (argc > 4) {
    FILE *out = fopen(argv[4], "wb");
    const int written = out && fwrite(pixels, (size_t)rowBytes, (size_t)height, out) == (size_t)height;
    if (!out || fclose(out) != 0 || !written) {
      perror(argv[4]);
      status = 1;
    }
  }
done:
  free(line);
  free(pixels);
  free(frame);
  return status;
}
