/*
 * Keeps the outcome of the latest call for each thread and supplies the small owned strings passed
 * to callers. acs_fail stores a code, a category and a formatted detail, acs_ok wipes them, and
 * the two last-error getters read the record without changing it. The string functions write to
 * that same record, so an error must be read before one of them is called on the same thread.
 * ACS_getErrorMessage turns a code into general text, while the detail stays in the thread's own
 * buffer.
 */
#include "acs_internal.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct ACS_String_
{
    char *text;
};

struct ACS_NativeString_
{
    char *text;
};

typedef struct last_error
{
    ACS_Error error;
    /* Longer messages are cut to 1023 characters by vsnprintf. */
    char detail[1024];
} last_error;

/* Static storage starts out zeroed, so a new thread begins with code 0 and no message. */
static _Thread_local last_error t_last;

void acs_ok(void)
{
    t_last.error.code = 0;
    t_last.error.category = 0;
    t_last.detail[0] = 0;
}

/* The arguments must not point into t_last.detail, because vsnprintf may not read from the buffer
   it writes. */
void acs_fail(int32_t code, int32_t category, const char *format, ...)
{
    t_last.error.code = code;
    t_last.error.category = category;
    va_list args;
    va_start(args, format);
    vsnprintf(t_last.detail, sizeof t_last.detail, format, args);
    va_end(args);
}

ACS_Error ACS_getLastError(void)
{
    return t_last.error;
}

const char *ACS_getLastErrorMessage(void)
{
    /* The result points into the thread's buffer, so the next acs_ok or acs_fail changes its text. */
    if (t_last.error.code == 0)
        return NULL;
    return t_last.detail;
}

static const char *message_of(int32_t code)
{
    switch (code) {
    case ACS_ERR_NONE:
        return "No error";
    case ACS_ERR_INVALID_ARGUMENT:
        return "Invalid argument";
    case ACS_ERR_FILE_NOT_FOUND:
        return "File not found";
    case ACS_ERR_FILE_READ:
        return "Cannot read file";
    case ACS_ERR_UNSUPPORTED_FORMAT:
        return "Unsupported file format";
    case ACS_ERR_CORRUPT_DATA:
        return "Corrupt image data";
    case ACS_ERR_FILE_WRITE:
        return "Cannot write file";
    case ACS_ERR_OUT_OF_MEMORY:
        return "Out of memory";
    case ACS_ERR_OUT_OF_RANGE:
        return "Value out of range";
    case ACS_ERR_NOT_FOUND:
        return "Not found";
    case ACS_ERR_TIMEOUT:
        return "Connection timed out";
    case ACS_ERR_CONNECTION_REFUSED:
        return "Connection refused";
    case ACS_ERR_NOT_SUPPORTED:
        return "Operation not supported";
    case ACS_ERR_NOT_CONNECTED:
        return "Camera not connected";
    case ACS_ERR_NO_DATA:
        return "No data";
    default:
        return NULL;
    }
}

/* Treats NULL as empty text and records no error itself; its callers call acs_fail when it returns
   NULL. */
ACS_String *acs_string_new(const char *text)
{
    ACS_String *s = malloc(sizeof *s);
    if (!s)
        return NULL;
    size_t n = strlen(text ? text : "");
    s->text = malloc(n + 1);
    if (!s->text) {
        free(s);
        return NULL;
    }
    memcpy(s->text, text ? text : "", n + 1);
    return s;
}

ACS_String *ACS_getErrorMessage(ACS_Error error)
{
    const char *text = message_of(error.code);
    char unknown[64];
    /* This local buffer is sufficient because acs_string_new copies the text before the function
       returns. */
    if (!text) {
        snprintf(unknown, sizeof unknown, "Unknown error %d", (int)error.code);
        text = unknown;
    }
    ACS_String *s = acs_string_new(text);
    if (!s) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a message");
        return NULL;
    }
    acs_ok();
    return s;
}

/* The text belongs to the string object and lasts until ACS_String_free. */
const char *ACS_String_get(const ACS_String *string)
{
    if (!string) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no string given");
        return NULL;
    }
    acs_ok();
    return string->text;
}

void ACS_String_free(ACS_String *string)
{
    if (!string)
        return;
    free(string->text);
    free(string);
}

ACS_NativeString *ACS_NativeString_createFrom(const char *text)
{
    if (!text) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no text given");
        return NULL;
    }
    ACS_NativeString *s = malloc(sizeof *s);
    size_t n = strlen(text);
    char *copy = malloc(n + 1);
    /* Both allocations are tried before one test; free accepts NULL, so either one failing is
       cleaned up the same way. */
    if (!s || !copy) {
        free(s);
        free(copy);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a path");
        return NULL;
    }
    memcpy(copy, text, n + 1);
    s->text = copy;
    acs_ok();
    return s;
}

const ACS_NativeChar *ACS_NativeString_get(const ACS_NativeString *string)
{
    if (!string) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no string given");
        return NULL;
    }
    acs_ok();
    return string->text;
}

void ACS_NativeString_free(ACS_NativeString *string)
{
    if (!string)
        return;
    free(string->text);
    free(string);
}

/* Marks the value valid without examining the number, so NaN passes through as well. */
ACS_ThermalValue ACS_ThermalValue_fromCelsius(double celsius)
{
    ACS_ThermalValue v = {celsius, ACS_TemperatureUnit_celsius, ACS_ValueState_valid};
    acs_ok();
    return v;
}
