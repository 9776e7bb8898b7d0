/* Visibility and linkage of the public C interface. */
#ifndef VARNO_EXPORT_H
#define VARNO_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define VARNO_API __attribute__((visibility("default")))
#else
#define VARNO_API
#endif

#ifdef __cplusplus
#define VARNO_EXTERN_C_BEGIN extern "C" {
#define VARNO_EXTERN_C_END }
#else
#define VARNO_EXTERN_C_BEGIN
#define VARNO_EXTERN_C_END
#endif

/* Four-character codes, as the big-endian reading of the 32-bit value. */
#define VARNO_FOURCC(a, b, c, d) \
  ((((unsigned int)(unsigned char)(a)) << 24) | (((unsigned int)(unsigned char)(b)) << 16) | \
   (((unsigned int)(unsigned char)(c)) << 8) | ((unsigned int)(unsigned char)(d)))

#endif
