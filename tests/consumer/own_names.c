/* A host program's own functions that happen to share names with functions
   the library exports. Linked into the example program, they must change
   nothing the library decodes, with the shared or the static library. */
#include <stdint.h>

uint32_t Co(uint32_t code) { return ~code; }
int32_t Ha(const char *tag, int32_t level) { return tag ? level + 1 : 0; }
int32_t RY(void) { return -1; }
