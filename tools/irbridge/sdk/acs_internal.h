/* Shared inside the stand-in library only. */
#ifndef ACS_INTERNAL_H
#define ACS_INTERNAL_H

#include "atlas_c_sdk.h"

void acs_ok(void);
void acs_fail(int32_t code, int32_t category, const char *format, ...) __attribute__((format(printf, 3, 4)));
ACS_String *acs_string_new(const char *text);

struct ACS_ImageBuffer_
{
    int32_t width, height, stride, bpp, colorspace;
    uint8_t *data;
};

#endif
