/* Decode entries, argument checkers, stream formats and decode results. */
#ifndef VARNO_DECODE_H
#define VARNO_DECODE_H

#include <stddef.h>
#include <stdint.h>
#include "varno/export.h"

VARNO_EXTERN_C_BEGIN

/* Decode results, returned by the decode entries and the argument checkers.

   Errors that end the call before anything is written (the destination, the
   line buffer and both position cells are left as they were, except that
   the entry has already moved the cells past the header for 8 to 11 and 15):
     8  DecodeErrBadWidth          width < 1
     9  DecodeErrBadHeight         height < 1
     10 DecodeErrRowBytesTooSmall  |rowBytes| is less than one destination row
                                   (see "Destination size" below)
     11 DecodeErrNullBaseAddr      baseAddr is NULL
     12 DecodeErrNullWordOffset    wordOffset is NULL (nothing read or written)
     13 DecodeErrNullBitOffset     bitOffset is NULL (nothing read or written)
     14 DecodeErrNullFrame         frameData is NULL (nothing read or written)
     15 DecodeErrNullLineBuffer    a progressive stream got no lineBuffer
     7  DecodeErrUnsupported       no frame signature at the header, a stream
                                   format the entry does not decode, no
                                   routine for the (destination, stream
                                   format) pair, a vector routine due while
                                   DecodeFlagSSE is clear, or (bounded call)
                                   a header outside the frame's length.
                                   Nothing is written; the cells may have been
                                   moved past the header.
     3  DecodeErrLineBufferOverrun a row needs more line buffer than the
                                   family's size (only for widths whose size
                                   wraps 32 bits)
   Failures after a row (the rows before it, and the failing row itself, are
   written; the cells hold the read position after the failing row):
     2  DecodeErrOutputRange       the next destination row fell outside the
                                   destination (only when the destination
                                   wraps the address space)
     4  DecodeErrInputOverrun      the read position passed the frame's read
                                   bound (a corrupt or truncated frame), or,
                                   in the bounded call, the frame's length
     5  DecodeErrVectorOutputRange result 2 as some vector routines report it
   Warnings: the whole frame is decoded and written, then the warning is
   returned (unless 2 to 5 ends the decode first). The misaligned pointer is
   used where it lies:
     16 DecodeErrBaseAddrAlign     baseAddr not aligned for the destination
     17 DecodeErrRowBytesAlign     |rowBytes| not aligned for the destination
                                   (or, for a progressive vector routine, not
                                   a multiple of 16)
     18 DecodeErrWordOffsetAlign   the wordOffset cell is not 4-byte aligned
     19 DecodeErrBitOffsetAlign    the bitOffset cell is not 4-byte aligned
     20 DecodeErrFrameAlign        the frame is not 4-byte aligned (checkers
                                   only; the entries align the frame)
   0 means every row was decoded and written. 1 and 6 are never produced. */
enum {
  kVarnoDecodeOK = 0,
  DecodeErrOutputRange = 2,
  DecodeErrLineBufferOverrun = 3,
  DecodeErrInputOverrun = 4,
  DecodeErrVectorOutputRange = 5,
  DecodeErrUnsupported = 7,
  DecodeErrBadWidth = 8,
  DecodeErrBadHeight = 9,
  DecodeErrRowBytesTooSmall = 10,
  DecodeErrNullBaseAddr = 11,
  DecodeErrNullWordOffset = 12,
  DecodeErrNullBitOffset = 13,
  DecodeErrNullFrame = 14,
  DecodeErrNullLineBuffer = 15,
  DecodeErrBaseAddrAlign = 16,
  DecodeErrRowBytesAlign = 17,
  DecodeErrWordOffsetAlign = 18,
  DecodeErrBitOffsetAlign = 19,
  DecodeErrFrameAlign = 20
};

/* DecodeFlags: no entry reads any other bit. With DecodeFlagVector set, a
   pair that has a vector routine uses it (for progressive streams only when
   |rowBytes| is a multiple of 16); it then runs only with DecodeFlagSSE set,
   else the result is 7. Pass DecodeFlagVector | DecodeFlagSSE on a processor
   with SSE2, 0 to always use the scalar routines; the output is the same. */
enum {
  DecodeFlagVector = 1, /* the caller allows vector routines */
  DecodeFlagSSE = 2     /* the processor runs them (SSE2) */
};

/* VideoStandard of a picture: selects the RGB <-> Y'CbCr weights (BT.709 for
   1, SMPTE 240M for 2, BT.601 for any other value). */
enum {
  VideoStandardNTSC = 0,
  VideoStandardBT709 = 1,
  VideoStandardSMPTE240M = 2,
  VideoStandardPAL = 3,
  VideoStandardUnspecified = 4
};

/* Canonical stream-format codes (the little-endian value of header bytes
   16 to 19), progressive (P) and interlaced (I). */
enum {
  kVarnoStreamRGB8bfP = 0x42475220,
  kVarnoStreamRGB8bfI = 0x42477220,
  kVarnoStreamRGBA8bfP = 0x42475241,
  kVarnoStreamRGBA8bfI = 0x42477241,
  kVarnoStreamRGB10bfP = 0x58424752,
  kVarnoStreamRGB10bfI = 0x58424772,
  kVarnoStreamRGBA10bfP = 0x58475241,
  kVarnoStreamRGBA10bfI = 0x58477241,
  kVarnoStreamYCbCr8bv444P = 0x52425920,
  kVarnoStreamYCbCr8bv444I = 0x52427920,
  kVarnoStreamYCbCrA8bv4444P = 0x52425941,
  kVarnoStreamYCbCrA8bv4444I = 0x52427941,
  kVarnoStreamYCbCr8bu444P = 0x52625920,
  kVarnoStreamYCbCr8bu444I = 0x52627920,
  kVarnoStreamYCbCrA8bu4444P = 0x52625941,
  kVarnoStreamYCbCrA8bu4444I = 0x52627941,
  kVarnoStreamYCbCr10bv444P = 0x0A524259,
  kVarnoStreamYCbCr10bv444I = 0x0A524279,
  kVarnoStreamYCbCrA10bv4444P = 0x70344143,
  kVarnoStreamYCbCrA10bv4444I = 0x69344143,
  kVarnoStreamYCbCr8bv422P = 0x59525942,
  kVarnoStreamYCbCr8bv422I = 0x79525942,
  kVarnoStreamYCbCrA8bv4224P = 0x70323843,
  kVarnoStreamYCbCrA8bv4224I = 0x69323843,
  kVarnoStreamYCbCr8bw422P = 0x72596259,
  kVarnoStreamYCbCr8bw422I = 0x72796259,
  kVarnoStreamYCbCr10bv422P = 0x595259A2,
  kVarnoStreamYCbCr10bv422I = 0x795259A2,
  kVarnoStreamYCbCrA10bv4224P = 0x70324143,
  kVarnoStreamYCbCrA10bv4224I = 0x69324143
};

/* Canonical stream format of a stored code: maps the alternative forms onto
   their canonical value and returns any other value unchanged. */
VARNO_API uint32_t Co(uint32_t code);

/* A constant notice text of at least 94 characters. */
VARNO_API const char *GetNoticeString(void);

/* Argument checkers, as the decode routines run them: the first failing
   test, or 0. name serves diagnostics only; checkDepth is the destination's
   bits per pixel (a row is too small, 10, when 8 * |rowBytes| <
   width * checkDepth); alignMask is tested against baseAddr (16) and
   |rowBytes| (17). Pointers are tested as addresses and never read through.
   RY tests, in order: 8, 9, 10, 11, 12, 13, 14, then the warnings 16 to 20.
   S1 adds lineBuffer (15, which outranks the warnings); Yx and AdC add, after
   every other test has passed, 17 for |rowBytes| not a multiple of 16. */
VARNO_API int32_t RY(const char *name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                     int32_t height, int32_t rowBytes, const void *baseAddr,
                     const int32_t *wordOffset, const uint32_t *bitOffset, const void *frame);
VARNO_API int32_t S1(const char *name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                     int32_t height, int32_t rowBytes, const void *baseAddr,
                     const int32_t *wordOffset, const uint32_t *bitOffset, const void *frame,
                     const void *lineBuffer);
VARNO_API int32_t Yx(const char *name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                     int32_t height, int32_t rowBytes, const void *baseAddr,
                     const int32_t *wordOffset, const uint32_t *bitOffset, const void *frame,
                     const void *lineBuffer);
VARNO_API int32_t AdC(const char *name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                      int32_t height, int32_t rowBytes, const void *baseAddr,
                      const int32_t *wordOffset, const uint32_t *bitOffset, const void *frame);
/* Error hook: returns code unchanged. */
VARNO_API int32_t Ha(const char *name, int32_t code);

/* ---- Decoding a frame ------------------------------------------------------

   A frame is a 20-byte header (a 16-byte signature, then the stream-format
   code as a little-endian 32-bit value at bytes 16 to 19) followed by the
   coded rows. Decode calls keep no state, allocate nothing and may run on
   any number of threads at once, each with its own cells, destination and
   line buffer. The caller owns every buffer; the entries only read the frame
   and write the destination rows, the line buffer and the two cells.

   Arguments of every decode entry:
     destPixelFormat  the destination pixel format, one of kVarnoPixel* in
                      varno/pixel_formats.h.
     width, height    the picture in pixels and rows (at least 1), as the
                      frame was coded; the caller learns them with the frame
                      (the frame does not store them).
     rowBytes         bytes from the start of one destination row to the
                      next. Positive: the first (top) row is written at
                      baseAddr, each next row rowBytes higher. Negative
                      (bottom-up): baseAddr is still the LOWEST address of the
                      picture; the first (top) row is written at
                      baseAddr + (height - 1) * |rowBytes| and each next row
                      |rowBytes| lower. |rowBytes| must be at least one
                      destination row (below); any padding between rows is
                      left untouched.
     baseAddr         the destination: |rowBytes| * height bytes from
                      baseAddr, of which each row's first bytes are written.
     videoStandard    VideoStandard* for conversions between RGB and Y'CbCr
                      (absent from VarnoYCbCr8bw422Decode).
     wordOffset       in/out cell. In: the header lies at
                      frameData + 4 * *wordOffset (0 for a frame that starts
                      at frameData). Out: the 32-bit word holding the next
                      unread bit after the decode (after the header when no
                      row was decoded).
     bitOffset        in/out cell. In: bits of that word already consumed
                      (normally 0). Out: the bits of the word *wordOffset
                      names already consumed. The out values count from a
                      4-byte boundary within 3 bytes of frameData: frameData
                      itself when it is 4-byte aligned. Both cells may be
                      written whenever the result is not 12, 13 or 14.
     frameData        the frame, read only, any alignment.
     flags            DecodeFlags.
     lineBuffer       scratch memory of at least the line-buffer size below,
                      any alignment, for progressive streams (NULL gives 15);
                      not read for interlaced ones. Its contents on return are
                      unspecified.

   Destination size. One destination row of w pixels stores (bytes):
     2w   16, 'L555', 'L565'             3w   24, '24BG'
     4w   32, 'ABGR', 'BGRA', 'RGBA', 'VRGB', 'F10k', 'S10k', 'F210',
          'S210', 'v410', 'v408', 'VUYA', 'r408'
     6w   'b48r'                         8w   'b64a', 'L64A', 'A46L', 'V416'
     16w  'r4fl'
     4 * ceil(w / 2)   '2vuy', 'yuvs', 'UYVY', 'yuvu' (an odd width writes a
                       whole last pair)
     8 * ceil(w / 2)   'v216', 'Y216'
     4 * floor((4 * ceil(w / 2) + 2) / 3)   'v210' (whole 32-bit words)
   |rowBytes| below that gives 10. Alignment: baseAddr and |rowBytes| should
   be multiples of 2 for 16, 'L555', 'L565' and 'b48r', of 4 for the others
   (24 and '24BG': any; 8 for the vector routines of 'b64a' and 'v216');
   otherwise the frame still decodes and 16 or 17 is returned.

   Line-buffer sizes (bytes, for width w, computed modulo 2^32). Interlaced
   streams need none. Progressive streams, by family:
     RGB 8-bit, Y'CbCr 8-bit 4:4:4          4w + 12
     RGB 10-bit, Y'CbCr 10-bit 4:4:4        8w + 24
     YCbCr8bv422                            4 * (w / 2) + 12
     YCbCrA8bv4224                          6 * (w / 2) + 18
     YCbCr8bw422                            4 * ((w + 1) / 2) + 12
     YCbCr10bv422                           max(8 * (w / 2) + 24, V)
     YCbCrA10bv4224                         max(12 * (w / 2) + 36, V)
   with integer division and V = 4 * floor((4 * (w / 2) + 2) / 3) rounded up
   to a multiple of 128. VarnoAnyImageBufferSize gives the size for a stream
   format; the family functions (VarnoRGBA8bfImageBufferSize, ...) give the
   size for their family. At widths where a term passes 2^32 - 1 the size
   wraps: the functions return it modulo 2^32 (for the 10-bit 4:2:2 kinds,
   the larger of the two terms each taken modulo 2^32), which can be far
   less than a row needs. A progressive decode at such a width then refuses
   with DecodeErrLineBufferOverrun (3) before the first row, writing
   nothing.

   YCbCr8bw422 frames decode only into 'yuvu' (any other destination gives
   DecodeErrUnsupported); 'yuvu' is written from no other stream format.

   Frame bytes read. VarnoAnyDecodeBounded reads only the frameBytes bytes
   from frameData. The other entries take no length: they read the 20 header
   bytes and, after them, up to VarnoDecodeReadSpan bytes from frameData,
   whatever the frame's bits say (a valid frame usually ends well before
   that). A caller of those entries pads the frame with readable bytes up to
   that span, or calls VarnoAnyDecodeBounded.

   A read position the cells cannot hold (a word index after the header, or
   one the decode could hand back, above 2^31 - 1; a bit index of 2^31 or
   more once the frame's alignment has added 8 for each byte frameData lies
   past a 4-byte boundary) is refused with DecodeErrUnsupported
   before anything past the header is read, the cells left as they were. */

#define VARNO_DECODE_ARGS                                                                 \
  uint32_t destPixelFormat, int32_t width, int32_t height, int32_t rowBytes,             \
      void *baseAddr, int32_t videoStandard, int32_t *wordOffset, uint32_t *bitOffset,   \
      const void *frameData, uint32_t flags, void *lineBuffer
/* Decodes a frame of any stream format. */
VARNO_API int32_t VarnoAnyDecode(VARNO_DECODE_ARGS);
/* Family entries: as VarnoAnyDecode, for their own stream formats only (7
   for any other). The 10-bit entries refuse the alternative signature
   forms. */
VARNO_API int32_t VarnoRGBA8bfDecode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoRGBA10bfDecode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA8bv4444Decode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA10bv4444Decode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA8bv4224Decode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA10bv4224Decode(VARNO_DECODE_ARGS);
/* The w kind: no videoStandard, and flags are not read. */
VARNO_API int32_t VarnoYCbCr8bw422Decode(uint32_t destPixelFormat, int32_t width, int32_t height,
                                         int32_t rowBytes, void *baseAddr, int32_t *wordOffset,
                                         uint32_t *bitOffset, const void *frameData,
                                         uint32_t flags, void *lineBuffer);
#undef VARNO_DECODE_ARGS

/* VarnoAnyDecode for a frame of known length: frameBytes readable bytes from
   frameData (the header included). Nothing outside them is read, whatever
   the frame holds. A header that does not fit gives 7. The first row that
   needs bits past the end (the row that runs out) is decoded to its end as
   if zero bytes followed the frame, and the decode then stops with 4:
     - the rows before it are written as the whole frame gives them;
     - that row is written too: its pixels whose bits lie before the end are
       the frame's, the others are what the zero bits decode to;
     - the rows after it are left as they were;
     - the cells hold the read position just after that row, counted
       through the zero bits, so past the frame's end (with a 4-byte aligned
       frameData, *wordOffset * 32 + *bitOffset > 8 * frameBytes).
   Otherwise the same arguments, results and output as VarnoAnyDecode. */
VARNO_API int32_t VarnoAnyDecodeBounded(uint32_t destPixelFormat, int32_t width, int32_t height,
                                        int32_t rowBytes, void *baseAddr, int32_t videoStandard,
                                        int32_t *wordOffset, uint32_t *bitOffset,
                                        const void *frameData, size_t frameBytes,
                                        uint32_t flags, void *lineBuffer);

/* The bytes from frameData that the length-free entries may read for a frame
   whose header (readable) lies at frameData + 4 * wordOffset, given the
   values the cells will hold at the call and the picture size: they read no
   byte before that header and none at or past frameData + the result. Reads
   the header's stream format only; an unknown one, or a width or height
   below 1, gives the header's end. 0 for a NULL frameData. */
VARNO_API uint64_t VarnoDecodeReadSpan(const void *frameData, int32_t wordOffset,
                                       uint32_t bitOffset, int32_t width, int32_t height);

/* Line-buffer bytes a decode of streamFormat (as stored or canonical) at
   `width` pixels needs: the family's size for a progressive format, 0 for an
   interlaced one (lineBuffer may then be NULL) and for an unknown code. */
VARNO_API uint32_t VarnoAnyImageBufferSize(uint32_t streamFormat, int32_t width);

/* Line-buffer sizes of each family (see above): only bit 0 of hasAlpha is
   read, set for the kind with alpha. */
VARNO_API uint32_t VarnoRGBA8bfImageBufferSize(int32_t hasAlpha, int32_t width);
VARNO_API uint32_t VarnoRGBA10bfImageBufferSize(int32_t hasAlpha, int32_t width);
VARNO_API uint32_t VarnoYCbCrA8bv4444ImageBufferSize(int32_t hasAlpha, int32_t width);
VARNO_API uint32_t VarnoYCbCrA10bv4444ImageBufferSize(int32_t hasAlpha, int32_t width);
VARNO_API uint32_t VarnoYCbCrA8bv4224ImageBufferSize(int32_t hasAlpha, int32_t width);
VARNO_API uint32_t VarnoYCbCrA10bv4224ImageBufferSize(int32_t hasAlpha, int32_t width);
/* Kind w has no alpha: the first argument is not read. */
VARNO_API uint32_t VarnoYCbCr8bw422ImageBufferSize(int32_t ignored, int32_t width);

VARNO_EXTERN_C_END

#endif
