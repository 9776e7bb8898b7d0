/* Compiled as C99: the public header must be usable from C. */
#include "varno/varno.h"

#include <string.h>

/* Each failed check returns its own nonzero status, so the exit code tells which check failed. */
int main(void) {
  const char *notice = GetNoticeString();
  if (notice == NULL || strlen(notice) < 94) return 1;
  if (Co(0x20424752u) != (uint32_t)kVarnoStreamRGB8bfP) return 2;
  if (Ha("x", 42) != 42) return 3;
  if (sf9(0, 0x59565955u, NULL, 0) != (uint32_t)kVarnoPixel2vuy) return 4;
  if (PixelFormatSize(kVarnoPixelr4fl) != 16) return 5;
  if (sqd(1, NULL, 0) != -1 || GetImageDescriptionScan(NULL) != ScanModeUnknown) return 6;
  {
    /* Assigning to this pointer type makes the C compiler check how sqk is declared. */
    void (*reg)(void) = sqk;
    if (reg == NULL) return 7;
  }
  if (VarnoRGBA8bfImageBufferSize(2, 100) != 412) return 8;
  return 0;
}
