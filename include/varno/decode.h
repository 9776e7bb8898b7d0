/* Decode entries, argument checkers, stream formats and decode results. */
#ifndef VARNO_DECODE_H
#define VARNO_DECODE_H

#include <stddef.h>
#include <stdint.h>
#include "varno/export.h"

VARNO_EXTERN_C_BEGIN

/* Decode results. 1 and 6 are never produced. */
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

/* DecodeFlags: no entry reads any other bit. */
enum {
  DecodeFlagVector = 1, /* the caller allows vector routines */
  DecodeFlagSSE = 2     /* the processor runs them (SSE2) */
};

/* VideoStandard of a picture: selects the RGB <-> Y'CbCr weights. */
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

/* Argument checkers: the first failing test, or 0. Pointers are tested as
   addresses and never read through. */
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

/* Decode entries. The frame header lies at frameData + 4 x *wordOffset; the
   caller makes readable the span the frame's read bound documents. A read
   position the cells cannot hold (a word index after the header, or one the
   decode could hand back, above 2^31 - 1; a bit index of 2^31 or more after
   the frame's alignment) is refused with DecodeErrUnsupported before anything
   past the header is read, the cells left as they were. */
#define VARNO_DECODE_ARGS                                                                 \
  uint32_t destPixelFormat, int32_t width, int32_t height, int32_t rowBytes,             \
      void *baseAddr, int32_t videoStandard, int32_t *wordOffset, uint32_t *bitOffset,   \
      const void *frameData, uint32_t flags, void *lineBuffer
VARNO_API int32_t VarnoAnyDecode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoRGBA8bfDecode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoRGBA10bfDecode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA8bv4444Decode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA10bv4444Decode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA8bv4224Decode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCrA10bv4224Decode(VARNO_DECODE_ARGS);
VARNO_API int32_t VarnoYCbCr8bw422Decode(uint32_t destPixelFormat, int32_t width, int32_t height,
                                         int32_t rowBytes, void *baseAddr, int32_t *wordOffset,
                                         uint32_t *bitOffset, const void *frameData,
                                         uint32_t flags, void *lineBuffer);
#undef VARNO_DECODE_ARGS

/* Line-buffer sizes: the bytes of lineBuffer the progressive routines of a
   family need for rows of `width` pixels (arithmetic modulo 2^32). Only bit 0
   of hasAlpha is read: set for the kind with alpha. */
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
