// The exported stream-format canonicaliser, over the library's own
// (decode/internal_calls.h), and the notice text.
#include "decode/internal_calls.h"
#include "varno/decode.h"

namespace {

constexpr char kNotice[] =
    "Varno lossless video decoder. Decodes Varno intra-frame streams (RGB and Y'CbCr, 8 and "
    "10 bits, 4:4:4 and 4:2:2) into many destination pixel formats.";
static_assert(sizeof(kNotice) >= 95, "components copy 95 bytes of the notice");

}  // namespace

extern "C" VARNO_API uint32_t Co(uint32_t code) { return varno::Co(code); }

extern "C" VARNO_API const char* GetNoticeString(void) { return kNotice; }
