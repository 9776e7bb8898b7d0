/* Describes the custom pixel formats the decoder writes to the host
   framework. */
#ifndef VARNO_PIXEL_FORMAT_REGISTRATION_H
#define VARNO_PIXEL_FORMAT_REGISTRATION_H

#include "varno/export.h"

VARNO_EXTERN_C_BEGIN

/* Registers each custom pixel format the framework does not know yet; safe
   to call again. Reports nothing. */
VARNO_API void sqk(void);

VARNO_EXTERN_C_END

#endif
