/*
 * Picks the handler for the command word and supplies the helpers that handlers share. Results and
 * argument errors go to standard output as JSON, while SDK errors and the usage text go to
 * standard error, so the two never mix. Text passes through one JSON writer that escapes it and,
 * unless told to keep bytes, repairs broken UTF-8. Numbers are formatted in the C locale, because
 * a decimal comma would break the JSON. Preset and mode words become SDK numbers through
 * NULL-ended tables.
 */
#include "irbridge.h"

#include <locale.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

const word_entry palette_presets[] = {
    {"arctic", 0},     {"blackhot", 1},     {"bw", 2},          {"coldest", 3},
    {"colorwheel", 4}, {"colorwheel12", 5}, {"colorwheel6", 6}, {"doublerainbow", 7},
    {"hottest", 8},    {"iron", 9},         {"lava", 10},       {"rainbow", 11},
    {"rainhc", 12},    {"whitehot", 13},    {NULL, 0},
};

const word_entry colordist_modes[] = {
    {"linear", 0},  {"histogram", 1}, {"signal", 2}, {"plateau", 3}, {"dde", 4},
    {"entropy", 5}, {"ade", 6},       {"fsx", 7},    {"lce", 8},     {NULL, 0},
};

/* Linear search that ignores case, so "Iron" and "iron" both give 9. The fallback serves a NULL
   word and an unknown one alike, so a caller cannot tell either from a real match on the same
   number. */
static int lookup(const word_entry *table, const char *word, int fallback)
{
    if (!word)
        return fallback;
    for (const word_entry *e = table; e->word; ++e)
        if (strcasecmp(e->word, word) == 0)
            return e->number;
    return fallback;
}

int palette_by_name(const char *word)
{
    return lookup(palette_presets, word, 9);
}
int colordist_by_name(const char *word)
{
    return lookup(colordist_modes, word, 0);
}

/* Length of the valid UTF-8 character at s (at most n bytes), or 0 when the bytes are not one. */
static size_t utf8_char(const unsigned char *s, size_t n)
{
    /* The first byte is read before n is looked at, so n must be at least 1. */
    unsigned c = s[0];
    if (c < 0x80)
        return 1;
    size_t len;
    uint32_t cp;
    /* C0 and C1 are left out because they could only start an overlong form of an ASCII character,
       and F5 upwards because it would pass U+10FFFF. */
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    /* The text ends inside the character, so the following bytes must not be read. */
    if (len > n)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        /* Each following byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
           0x20AC, the euro sign. */
        cp = cp << 6 | (s[i] & 0x3F);
    }
    /* Well-formed bytes can still be invalid: E0 80 80 is an overlong zero, and ED A0 80 gives the
       surrogate D800. */
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

static void write_json_text(const char *text, int keep_bytes);

void json_string(const char *text)
{
    write_json_text(text, 0);
}

/* As json_string, but every byte from 0x80 up is written unchanged, UTF-8 or not: for the names,
 * refs and paths of camera files, which must come back to the tool exactly as they were. */
void json_bytes(const char *text)
{
    write_json_text(text, 1);
}

/* Writes text as a quoted JSON string; NULL gives an empty string, not null. With keep_bytes set,
   bytes from 0x80 up skip the UTF-8 check and go out one by one. */
static void write_json_text(const char *text, int keep_bytes)
{
    putchar('"');
    if (text) {
        const unsigned char *s = (const unsigned char *)text;
        size_t n = strlen(text);
        while (n > 0) {
            unsigned c = *s;
            if (c == '"' || c == '\\') {
                putchar('\\');
                putchar((int)c);
            } else if (c >= 0x01 && c <= 0x1F) {
                printf("\\u%04x", c);
            } else if (c >= 0x80 && !keep_bytes) {
                size_t len = utf8_char(s, n);
                if (len == 0) {
                    fputs("\xEF\xBF\xBD", stdout); /* U+FFFD for a byte that is no UTF-8 */
                    /* Only the bad byte is consumed, so a valid character right after it is still
                       recognised. */
                    len = 1;
                } else {
                    fwrite(s, 1, len, stdout);
                }
                s += len;
                n -= len;
                /* The whole character is already counted, so the one-byte step at the end of the
                   loop must be skipped. */
                continue;
            } else {
                putchar((int)c);
            }
            ++s;
            --n;
        }
    }
    putchar('"');
}

/* The terminator comes on top of max, so out needs max + 1 bytes. With max 4, "ab" followed by a
   three-byte character is cut to "ab", since 2 + 3 exceeds 4. NULL text gives an empty string. */
void copy_text_cut(char *out, size_t max, const char *text)
{
    size_t n = 0;
    if (text) {
        const unsigned char *s = (const unsigned char *)text;
        size_t left = strlen(text);
        while (left > 0) {
            size_t len = s[n] < 0x80 ? 1 : utf8_char(s + n, left);
            if (len == 0)
                len = 1; /* an invalid byte stays alone; the writer replaces it */
            if (n + len > max)
                break;
            n += len;
            left -= len;
        }
        memcpy(out, text, n);
    }
    out[n] = 0;
}

void json_error(const char *error, const char *message)
{
    fputs("{ \"ok\": false, \"error\": ", stdout);
    json_string(error);
    fputs(", \"message\": ", stdout);
    json_string(message);
    fputs(" }\n", stdout);
}

/* Fixed-point text of a number with a point as decimal separator whatever the locale. */
int format_real(char *out, size_t size, double value, int decimals)
{
    /* Created on first use and kept for the rest of the process; if creation fails, the current
       locale is used and the next call tries again. */
    static locale_t c_locale = (locale_t)0;
    if (c_locale == (locale_t)0)
        c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    /* uselocale changes the calling thread only, and the previous locale is put back after the
       snprintf so that other code keeps its own. */
    locale_t previous = c_locale ? uselocale(c_locale) : (locale_t)0;
    int n = snprintf(out, size, "%.*f", decimals, value);
    if (c_locale)
        uselocale(previous);
    return n;
}

/* A number that is not finite has no JSON form: it is written as null. */
void json_real(double value, int decimals)
{
    if (!isfinite(value)) {
        fputs("null", stdout);
        return;
    }
    /* The largest double has 309 digits before the point, so with sign, point and terminator there
       is room for 200 decimals; snprintf cuts anything longer. */
    char text[512];
    format_real(text, sizeof text, value, decimals);
    fputs(text, stdout);
}

int check_error(void)
{
    ACS_Error error = ACS_getLastError();
    if (error.code == 0)
        return 0;
    char detail[1024];
    const char *text = ACS_getLastErrorMessage();
    /* One byte is held back for the terminator, and a long message is cut between characters. */
    copy_text_cut(detail, sizeof detail - 1, text ? text : "");
    ACS_String *message = ACS_getErrorMessage(error);
    const char *message_text = message ? ACS_String_get(message) : NULL;
    fprintf(stderr, "SDK error: %s (%s)\n", message_text ? message_text : "?", detail);
    /* Freed only after the fprintf above has used the text taken from it. */
    ACS_String_free(message);
    return 1;
}

static void usage(void)
{
    fputs("Usage: irbridge <command> [args...]\n"
          "Commands: info, render, set-palette, set-scale, set-colordist,\n"
          "          move-spot, remove-spot, add-spot, add-rect, add-ellipse, add-line,\n"
          "          add-isotherm, set-params, get-temp, get-max, save, photo,\n"
          "          camera-scan, camera-list, camera-get, camera-watch\n",
          stderr);
}

typedef struct command
{
    const char *word;
    /* Gets the full, unshifted argument vector, so a command's own arguments start at argv[2]. */
    int (*run)(int argc, char **argv);
} command;

/* The word info is absent because cmd_info takes a path and not argc and argv; irbridge_main
   handles it before searching here. */
static const command commands[] = {
    {"render", cmd_render},
    {"set-palette", cmd_set_palette},
    {"set-scale", cmd_set_scale},
    {"set-colordist", cmd_set_colordist},
    {"move-spot", cmd_move_spot},
    {"remove-spot", cmd_remove_spot},
    {"add-spot", cmd_add_spot},
    {"add-rect", cmd_add_rect},
    {"add-ellipse", cmd_add_ellipse},
    {"add-line", cmd_add_line},
    {"add-isotherm", cmd_add_isotherm},
    {"set-params", cmd_set_params},
    {"get-temp", cmd_get_temp},
    {"get-max", cmd_get_max},
    {"save", cmd_save},
    {"photo", cmd_photo},
    {"camera-scan", cmd_camera_scan},
    {"camera-list", cmd_camera_list},
    {"camera-get", cmd_camera_get},
    {"camera-watch", cmd_camera_watch},
    {NULL, NULL},
};

/* Returns the handler's result, or 1 when no handler was found. Command words must match in case,
   unlike preset and mode words. */
int irbridge_main(int argc, char **argv)
{
    if (argc < 2 || !argv || !argv[1]) {
        usage();
        return 1;
    }
    const char *word = argv[1];
    if (strcmp(word, "info") == 0 && argc >= 3)
        return cmd_info(argv[2]);
    for (const command *c = commands; c->word; ++c)
        if (strcmp(word, c->word) == 0)
            return c->run(argc, argv);
    /* A single word that is no command is taken as an image path, the same as info with that path.
       The table is searched first, so a file named "render" can only be reached through info. */
    if (argc == 2)
        return cmd_info(word);
    json_error("unknown_command", word);
    return 1;
}
