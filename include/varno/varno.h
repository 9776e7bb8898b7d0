/* The whole public interface of the Varno decoder. */
#ifndef VARNO_VARNO_H
#define VARNO_VARNO_H

#include "varno/components.h"
#include "varno/decode.h"
#include "varno/image_description.h"
#include "varno/pixel_format_registration.h"
#include "varno/pixel_formats.h"

#endif
