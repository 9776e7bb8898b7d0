/* Image-description extensions: the stream format ('Zavi'), the video
   standard ('colr' with 'nclc' parameters) and the scan mode ('fiel'), and a
   list of (key, value) pairs kept in a handle. */
#ifndef VARNO_IMAGE_DESCRIPTION_H
#define VARNO_IMAGE_DESCRIPTION_H

#include <stdint.h>
#include "varno/export.h"

VARNO_EXTERN_C_BEGIN

/* The host framework's image description and memory handle (a pointer to a
   master pointer); only handles of that framework may be passed. */
struct ImageDescription;
typedef struct ImageDescription **VarnoImageDescriptionHandle;
typedef char **VarnoHandle;

/* Scan mode of a track. */
enum {
  ScanModeUnknown = 0,
  ScanModeProgressive = 1,
  ScanModeInterlaced = 2
};

/* Fetches a copy of the first 'Zavi' extension into *extension (always
   written: the copy, or null) and returns the framework's status, sign-
   extended. A zero status comes with a copy of at least 4 bytes, which the
   caller disposes of; an extension too short to hold a stream format is
   reported as a bad description (-50). */
VARNO_API int32_t sqL(VarnoImageDescriptionHandle desc, VarnoHandle *extension);
/* Appends a copy of the extension's bytes as a 'Zavi' extension; returns the
   framework's status. */
VARNO_API int32_t sqo(VarnoImageDescriptionHandle desc, VarnoHandle extension);

/* The VideoStandard (0 to 4) that the first 'colr' extension's 'nclc'
   parameters describe; 4 (unspecified) when there is none or it is not a
   full 'nclc' record. */
VARNO_API int32_t GetImageDescriptionVideoStandard(VarnoImageDescriptionHandle desc);
/* Appends a 'colr' extension with the 'nclc' parameters of videoStandard,
   rewritten from a copy of the first existing one. Returns 0 once it is
   stored, else a nonzero framework status (-50 for a missing description). */
VARNO_API int32_t SetImageDescriptionVideoStandard(VarnoImageDescriptionHandle desc,
                                                   uint32_t videoStandard);
/* The ScanMode of the first 'fiel' extension; ScanModeUnknown without one. */
VARNO_API int32_t GetImageDescriptionScan(VarnoImageDescriptionHandle desc);

/* Pair list: a handle holding count 8-byte entries (32-bit key, then 32-bit
   value, host order); the caller keeps count. Searches run from the last
   entry down. A null handle or a negative count is refused (the searches
   return -1, sqH a nonzero status), and so is a search count beyond the
   entries the handle holds. */
/* Index of the last entry with key, or -1. */
VARNO_API int32_t sqd(int32_t count, VarnoHandle list, uint32_t key);
/* Appends (key, value) and increments *count; returns 0 or the memory status. */
VARNO_API int32_t sqH(int32_t *count, VarnoHandle list, uint32_t key, uint32_t value);
/* Index of the last entry with key, its value stored at *value; failing
   that, of the last entry with key's bytes reversed, its value stored with
   its bytes reversed; else -1 with *value untouched. */
VARNO_API int32_t sqg(int32_t count, VarnoHandle list, uint32_t key, uint32_t *value);
/* Replaces the value of the last entry with key and returns its index; -1
   when there is none (it never appends). */
VARNO_API int32_t sqc(int32_t count, VarnoHandle list, uint32_t key, uint32_t value);

VARNO_EXTERN_C_END

#endif
