/* The decompressor components' entries for the host framework's component
   manager, the host-application policy they keep and the processor tests. */
#ifndef VARNO_COMPONENTS_H
#define VARNO_COMPONENTS_H

#include <stdint.h>
#include "varno/export.h"
#include "varno/image_description.h"

VARNO_EXTERN_C_BEGIN

/* The component manager's request record: flags, argument bytes, the
   selector, the arguments. Only the framework's own records are passed. */
struct VarnoComponentParameters;
typedef struct VarnoComponentParameters VarnoComponentParameters;

/* The generic decompressor component, for frames of every stream kind:
   answers the request with the instance storage the component registered
   at Open (null before), or passes it to the framework's base image
   decompressor. Returns the request's 32-bit status. */
VARNO_API int32_t Qd_(VarnoComponentParameters *params, VarnoHandle storage);

/* The family decompressor components, as Qd_ for their own stream kinds,
   decoded through their family's decode entry: Qd0 RGB 10-bit, Qd1 RGB
   8-bit, Qd2 Y'CbCr 10-bit 4:4:4, Qd3 Y'CbCr 8-bit 4:4:4, Qd4 Y'CbCr 10-bit
   4:2:2, Qd5 Y'CbCr 8-bit 4:2:2 (kinds v and alpha). The 10-bit components
   accept the first frame-signature form only. */
VARNO_API int32_t Qd0(VarnoComponentParameters *params, VarnoHandle storage);
VARNO_API int32_t Qd1(VarnoComponentParameters *params, VarnoHandle storage);
VARNO_API int32_t Qd2(VarnoComponentParameters *params, VarnoHandle storage);
VARNO_API int32_t Qd3(VarnoComponentParameters *params, VarnoHandle storage);
VARNO_API int32_t Qd4(VarnoComponentParameters *params, VarnoHandle storage);
VARNO_API int32_t Qd5(VarnoComponentParameters *params, VarnoHandle storage);

/* The Y'CbCr 8-bit 4:2:2 'w' decompressor component: frames of that kind
   only, into 'yuvu' ('yuv2'); otherwise as Qd_. */
VARNO_API int32_t Qd6(VarnoComponentParameters *params, VarnoHandle storage);

/* Host-application policy, asked once per instance when it opens. */
VARNO_API int32_t suM(void);                   /* always 0 */
VARNO_API int32_t suX(void);                   /* 1 in a host that takes RGB destinations only */
VARNO_API int32_t ApplePixelFormatsOnly(void); /* 1 in a host that takes the system formats only */
VARNO_API long suB(void);                      /* the framework's processor-speed figure */

/* Processor tests: MMX is always reported; IsSSEAvailable reports SSE or
   AMD's MMX extensions, which does not imply SSE2. */
VARNO_API int32_t IsMMXAvailable(void);
VARNO_API int32_t IsSSEAvailable(void);

VARNO_EXTERN_C_END

#endif
