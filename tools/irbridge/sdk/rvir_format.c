/*
 * Serialises a thermal image into a block of tagged, length-prefixed records, carries that block
 * inside a greyscale preview JPEG, and converts between raw counts and temperatures. Writing goes
 * from rv_encode_block to rv_encode_jpeg, which slices the block into numbered 0xE9 segments.
 * Reading goes the other way: rv_extract_block joins the segments and rv_decode_block parses the
 * result into an rv_image that rv_image_clear later frees. Writers share a buffer and readers a
 * cursor whose error flag sticks, so a run of calls needs one check at the end. The calibration
 * functions only read an image that is already filled.
 */
#include "rvir_format.h"
#include "atlas_c_sdk.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char block_magic[8] = {'R', 'V', 'I', 'R', 'D', 'A', 'T', 'A'};
/* The terminating zero is part of the identifier: all five bytes are written and compared. */
static const char segment_id[5] = {'R', 'V', 'I', 'R', 0};
/* Identifier (5), format byte (1), segment index (2) and segment count (2) precede the payload in
   each thermal segment. */
#define SEGMENT_HEADER 10u
/* A JPEG segment length is 16 bits and counts itself, so 2 + 10 + 65000 = 65012 stays below the
   65535 ceiling. Raising this value must keep that sum in range. */
#define SEGMENT_PAYLOAD 65000u

char *rv_strdup(const char *text)
{
    /* NULL in gives NULL out, which looks the same as an allocation failure; a caller that must
       tell them apart has to check its own argument. */
    if (!text)
        return NULL;
    size_t n = strlen(text);
    char *copy = malloc(n + 1);
    if (copy)
        memcpy(copy, text, n + 1);
    return copy;
}

/* The image must be zeroed or properly filled, because every pointer and both item counts are used
   as they stand. */
void rv_image_clear(rv_image *image)
{
    free(image->counts);
    free(image->states);
    free(image->model);
    free(image->serial);
    free(image->lens);
    free(image->filter);
    free(image->program);
    /* Labels are separate allocations, so they go before the array that holds their pointers. */
    for (uint32_t i = 0; i < image->spot_count; ++i)
        free(image->spots[i].label);
    free(image->spots);
    for (uint32_t i = 0; i < image->shape_count; ++i)
        free(image->shapes[i].label);
    free(image->shapes);
    free(image->isotherms);
    free(image->photo);
    /* Zeroing the pointers and counts makes a second clear harmless and leaves the image ready for
       reuse. */
    memset(image, 0, sizeof *image);
}

/* ---- growable byte buffer ---- */

typedef struct buf
{
    /* Zero-initialise before use. The owner frees data itself, also after a failure, since the
       bytes gathered so far stay allocated. */
    uint8_t *data;
    size_t len, cap;
    int failed;
} buf;

/* Once an allocation has failed, later calls do nothing, which lets encoders append without
   checking each step. The source must not lie inside the buffer, as growing may move it. */
static void put(buf *b, const void *bytes, size_t n)
{
    /* Nothing to add (an empty segment payload, say): the buffer may not exist yet. */
    if (b->failed || n == 0)
        return;
    if (b->len + n > b->cap) {
        size_t cap = b->cap ? b->cap : 4096;
        /* Doubling keeps the number of reallocations low: from 4096, a need for 10000 bytes goes
           through 8192 to 16384. */
        while (cap < b->len + n)
            cap *= 2;
        /* The result goes to a separate variable because a failed realloc leaves the old block
           allocated, and overwriting data would lose it. */
        uint8_t *grown = realloc(b->data, cap);
        if (!grown) {
            b->failed = 1;
            return;
        }
        b->data = grown;
        b->cap = cap;
    }
    memcpy(b->data + b->len, bytes, n);
    b->len += n;
}

static void put_u8(buf *b, uint8_t v)
{
    put(b, &v, 1);
}
/* JPEG segment fields are big-endian, unlike the record block, whose numbers go low byte first. */
static void put_u16be(buf *b, uint16_t v)
{
    uint8_t t[2] = {(uint8_t)(v >> 8), (uint8_t)v};
    put(b, t, 2);
}
static void put_u32(buf *b, uint32_t v)
{
    uint8_t t[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    put(b, t, 4);
}
static void put_i32(buf *b, int32_t v)
{
    put_u32(b, (uint32_t)v);
}
static void put_f64(buf *b, double v)
{
    /* Copying the bits through memcpy avoids an aliasing violation; the low word then goes first,
       matching get_f64. */
    uint64_t u;
    memcpy(&u, &v, 8);
    put_u32(b, (uint32_t)u);
    put_u32(b, (uint32_t)(u >> 32));
}
static void put_f32(buf *b, float v)
{
    uint32_t u;
    memcpy(&u, &v, 4);
    put_u32(b, u);
}
static void put_text(buf *b, const char *text)
{
    /* NULL is stored as length 0 and therefore reads back as an empty string, not as NULL. Longer
       text is clipped to the limit that get_text enforces. */
    size_t n = text ? strlen(text) : 0;
    if (n > RVIR_MAX_TEXT)
        n = RVIR_MAX_TEXT;
    put_u32(b, (uint32_t)n);
    put(b, text ? text : "", n);
}

/* Starts a record; returns the offset of its length field. */
static size_t begin_record(buf *b, const char tag[4])
{
    put(b, tag, 4);
    /* An offset is kept instead of a pointer because later puts may move the buffer. The zero
       written here is a placeholder for end_record. */
    size_t at = b->len;
    put_u32(b, 0);
    return at;
}

static void end_record(buf *b, size_t at)
{
    /* After a failed allocation the offset may lie outside the buffer, or there may be no buffer
       at all. */
    if (b->failed)
        return;
    /* The length covers only the contents, not the tag or the length field. For HEAD, the field
       sits at offset 16 and the buffer ends at 28, giving 28 - 16 - 4 = 8 bytes. */
    uint32_t n = (uint32_t)(b->len - at - 4);
    b->data[at] = (uint8_t)n;
    b->data[at + 1] = (uint8_t)(n >> 8);
    b->data[at + 2] = (uint8_t)(n >> 16);
    b->data[at + 3] = (uint8_t)(n >> 24);
}

/* Needs counts to hold width * height values. On success the caller owns *out and frees it; on
   failure the outputs are left untouched. Optional records are written only when their flag,
   pointer or count says so. */
int rv_encode_block(const rv_image *im, uint8_t **out, size_t *out_len)
{
    buf b = {0};
    size_t at;
    put(&b, block_magic, 8);
    put_u32(&b, 1);

    /* The size has to come before RAWC and STAT, since the decoder checks both against it as it
       meets them. */
    at = begin_record(&b, "HEAD");
    put_u32(&b, im->width);
    put_u32(&b, im->height);
    end_record(&b, at);

    at = begin_record(&b, "CALB");
    put_f64(&b, im->r1);
    put_f64(&b, im->r2);
    put_f64(&b, im->b);
    put_f64(&b, im->f);
    put_f64(&b, im->o);
    put_f64(&b, im->range_min);
    put_f64(&b, im->range_max);
    end_record(&b, at);

    at = begin_record(&b, "RAWC");
    for (size_t i = 0; i < (size_t)im->width * im->height; ++i) {
        /* Splitting each count by hand fixes the low byte first, whatever the byte order of the
           host. */
        uint8_t t[2] = {(uint8_t)im->counts[i], (uint8_t)(im->counts[i] >> 8)};
        put(&b, t, 2);
    }
    end_record(&b, at);

    if (im->states) {
        at = begin_record(&b, "STAT");
        put(&b, im->states, (size_t)im->width * im->height);
        end_record(&b, at);
    }
    if (im->has_camera) {
        at = begin_record(&b, "CAMI");
        put_text(&b, im->model);
        put_text(&b, im->serial);
        put_text(&b, im->lens);
        put_text(&b, im->filter);
        put_text(&b, im->program);
        put_f64(&b, im->cam_range_min);
        put_f64(&b, im->cam_range_max);
        put_i32(&b, im->hfov);
        put_f32(&b, im->focal);
        end_record(&b, at);
    }
    if (im->has_params) {
        at = begin_record(&b, "PARM");
        put_f64(&b, im->emissivity);
        put_f64(&b, im->distance);
        put_f64(&b, im->reflected);
        put_f64(&b, im->atmospheric);
        put_f64(&b, im->humidity);
        end_record(&b, at);
    }
    if (im->has_gps) {
        at = begin_record(&b, "GPSI");
        put_f64(&b, im->latitude);
        put_f64(&b, im->longitude);
        put_f32(&b, im->altitude);
        end_record(&b, at);
    }
    if (im->has_compass) {
        at = begin_record(&b, "CMPS");
        for (int i = 0; i < 4; ++i)
            put_i32(&b, im->compass[i]);
        end_record(&b, at);
    }
    if (im->has_scale) {
        at = begin_record(&b, "SCAL");
        put_f64(&b, im->scale_min);
        put_f64(&b, im->scale_max);
        end_record(&b, at);
    }
    at = begin_record(&b, "COLR");
    put_i32(&b, im->palette);
    put_i32(&b, im->distribution);
    end_record(&b, at);

    at = begin_record(&b, "MEAS");
    put_i32(&b, im->next_id);
    put_u32(&b, im->spot_count);
    for (uint32_t i = 0; i < im->spot_count; ++i) {
        put_i32(&b, im->spots[i].id);
        put_i32(&b, im->spots[i].x);
        put_i32(&b, im->spots[i].y);
        put_text(&b, im->spots[i].label);
    }
    put_u32(&b, im->shape_count);
    for (uint32_t i = 0; i < im->shape_count; ++i) {
        const rv_shape *s = &im->shapes[i];
        put_i32(&b, s->kind);
        put_i32(&b, s->id);
        put_i32(&b, s->a);
        put_i32(&b, s->b);
        put_i32(&b, s->c);
        put_i32(&b, s->d);
        put_text(&b, s->label);
    }
    end_record(&b, at);

    if (im->isotherm_count) {
        at = begin_record(&b, "ISOT");
        put_u32(&b, im->isotherm_count);
        for (uint32_t i = 0; i < im->isotherm_count; ++i) {
            put_i32(&b, im->isotherms[i].kind);
            put_f64(&b, im->isotherms[i].t1);
            put_f64(&b, im->isotherms[i].t2);
            put(&b, im->isotherms[i].rgb, 3);
        }
        end_record(&b, at);
    }
    if (im->has_fusion) {
        /* This record has no contents; its presence alone sets has_fusion when read back. */
        at = begin_record(&b, "FUSN");
        end_record(&b, at);
    }
    /* A photo without fusion is not stored, in line with the decoder, which drops has_photo when
       no FUSN record was seen. */
    if (im->has_fusion && im->has_photo) {
        at = begin_record(&b, "VISL");
        put_u32(&b, im->photo_width);
        put_u32(&b, im->photo_height);
        put_u32(&b, im->photo_stride);
        put_u32(&b, im->photo_bpp);
        put_i32(&b, im->photo_colorspace);
        put(&b, im->photo, (size_t)im->photo_stride * im->photo_height);
        end_record(&b, at);
    }
    /* The decoder reads until this empty record, so a block without it counts as corrupt. */
    at = begin_record(&b, "END.");
    end_record(&b, at);

    /* One check is enough here, because put ignores everything after the first failure. */
    if (b.failed) {
        free(b.data);
        return ACS_ERR_OUT_OF_MEMORY;
    }
    *out = b.data;
    *out_len = b.len;
    return 0;
}

/* ---- bounded reader ---- */

typedef struct rd
{
    /* Borrows the bytes it walks over and frees nothing. Once bad is set, every further read
       fails. */
    const uint8_t *p;
    size_t left;
    int bad;
} rd;

/* Reads n bytes, or skips them when dst is NULL. A short read consumes nothing and zeroes dst, so
   callers never see uninitialised values, and the error can be checked after several fields. */
static int take(rd *r, void *dst, size_t n)
{
    if (r->bad || n > r->left) {
        r->bad = 1;
        if (dst)
            memset(dst, 0, n);
        return 0;
    }
    if (dst)
        memcpy(dst, r->p, n);
    r->p += n;
    r->left -= n;
    return 1;
}

static uint32_t get_u32(rd *r)
{
    uint8_t t[4];
    if (!take(r, t, 4))
        return 0;
    /* The widening casts matter: a byte of 0x80 or more shifted left by 24 as a plain int would
       overflow its sign bit. */
    return (uint32_t)t[0] | (uint32_t)t[1] << 8 | (uint32_t)t[2] << 16 | (uint32_t)t[3] << 24;
}
static int32_t get_i32(rd *r)
{
    return (int32_t)get_u32(r);
}
static double get_f64(rd *r)
{
    /* The initialisers run left to right, so the low word is read first, as put_f64 wrote it. */
    uint64_t lo = get_u32(r), hi = get_u32(r);
    uint64_t u = lo | hi << 32;
    double v;
    memcpy(&v, &u, 8);
    return v;
}
static float get_f32(rd *r)
{
    uint32_t u = get_u32(r);
    float v;
    memcpy(&v, &u, 4);
    return v;
}
static char *get_text(rd *r)
{
    uint32_t n = get_u32(r);
    /* The length is compared with what remains before allocating, so a damaged value cannot
       request more memory than the record has bytes. */
    if (r->bad || n > RVIR_MAX_TEXT || n > r->left) {
        r->bad = 1;
        return NULL;
    }
    char *text = malloc((size_t)n + 1);
    if (!text) {
        r->bad = 1;
        return NULL;
    }
    take(r, text, n);
    text[n] = 0;
    return text;
}

/* The message is formatted before the image is cleared because its arguments may be image fields,
   such as the width and height in the size error. It relies on im, err and err_len being in scope. */
#define FAIL(code, ...)                                                                                      \
    do {                                                                                                     \
        snprintf(err, err_len, __VA_ARGS__);                                                                 \
        rv_image_clear(im);                                                                                  \
        return code;                                                                                         \
    } while (0)

/* A tag's position here is its bit number in the decoder's seen mask, so the list must not outgrow
   the bits of an unsigned. The end record is left out since the first one stops the loop. */
static const char *const known_tags[] = {"HEAD", "CALB", "RAWC", "STAT", "CAMI", "PARM", "GPSI", "CMPS",
                                         "SCAL", "COLR", "MEAS", "ISOT", "FUSN", "VISL", NULL};

/* Fills im from a block and returns 0, or writes a message to err, clears im and returns an error
   code. Records may come in any order except that HEAD must precede the pixel records; unknown
   tags are skipped by their length. */
int rv_decode_block(const uint8_t *data, size_t len, rv_image *im, char *err, size_t err_len)
{
    /* Old contents are overwritten without being freed, so an image that still owns memory must be
       cleared by the caller first. */
    memset(im, 0, sizeof *im);
    /* Twelve bytes are the 8-byte magic plus the 4-byte version, the least that can be examined. */
    if (len < 12 || memcmp(data, block_magic, 8) != 0)
        FAIL(ACS_ERR_UNSUPPORTED_FORMAT, "no thermal record block");
    rd all = {data + 8, len - 8, 0};
    uint32_t version = get_u32(&all);
    if (version != 1)
        FAIL(ACS_ERR_UNSUPPORTED_FORMAT, "record block version %u is not supported", version);
    int have_head = 0, have_calib = 0, have_counts = 0, ended = 0;
    unsigned seen = 0; /* the known records met so far, one bit each */
    while (!ended) {
        char tag[5] = {0};
        if (!take(&all, tag, 4))
            FAIL(ACS_ERR_CORRUPT_DATA, "thermal record block ends without its end record");
        uint32_t n = get_u32(&all);
        if (all.bad || n > all.left)
            FAIL(ACS_ERR_CORRUPT_DATA, "record %s is cut off", tag);
        /* Each known record comes at most once: a second one would replace what the first
         * allocated, or give the image a size its pixel data was not checked against. */
        for (unsigned k = 0; known_tags[k]; ++k) {
            if (strcmp(tag, known_tags[k]) != 0)
                continue;
            if (seen & (1u << k))
                FAIL(ACS_ERR_CORRUPT_DATA, "record %s appears twice", tag);
            seen |= 1u << k;
            break;
        }
        /* Each record gets its own reader limited to its n bytes, so short contents cannot run on
           into the next record. The outer reader moves past the whole record at once, which also
           skips trailing bytes a branch leaves unread. */
        rd r = {all.p, n, 0};
        take(&all, NULL, n);
        if (!strcmp(tag, "END.")) {
            ended = 1;
        } else if (!strcmp(tag, "HEAD")) {
            im->width = get_u32(&r);
            im->height = get_u32(&r);
            /* Both sides are bounded here, before anything is allocated from their product. */
            if (r.bad || im->width < 1 || im->height < 1 || im->width > RVIR_MAX_SIDE ||
                im->height > RVIR_MAX_SIDE)
                FAIL(ACS_ERR_CORRUPT_DATA, "image size %ux%u is not supported", im->width, im->height);
            have_head = 1;
        } else if (!strcmp(tag, "CALB")) {
            im->r1 = get_f64(&r);
            im->r2 = get_f64(&r);
            im->b = get_f64(&r);
            im->f = get_f64(&r);
            im->o = get_f64(&r);
            im->range_min = get_f64(&r);
            im->range_max = get_f64(&r);
            /* r1, r2 and b must be positive because the temperature formulas divide by r2 and rely
               on the signs of the ratio and of b. f and o may be any finite number. */
            if (r.bad || !isfinite(im->r1) || !isfinite(im->r2) || !isfinite(im->b) || !isfinite(im->f) ||
                !isfinite(im->o) || im->r1 <= 0 || im->r2 <= 0 || im->b <= 0)
                FAIL(ACS_ERR_CORRUPT_DATA, "calibration record is invalid");
            have_calib = 1;
        } else if (!strcmp(tag, "RAWC")) {
            size_t pixels = (size_t)im->width * im->height;
            /* An exact size match is what lets the loop below index r.p directly without going
               through take. */
            if (!have_head || n != pixels * 2)
                FAIL(ACS_ERR_CORRUPT_DATA, "raw counts do not match the image size");
            im->counts = malloc(pixels * 2);
            if (!im->counts)
                FAIL(ACS_ERR_OUT_OF_MEMORY, "no memory for %zu pixels", pixels);
            for (size_t i = 0; i < pixels; ++i)
                im->counts[i] = (uint16_t)(r.p[2 * i] | r.p[2 * i + 1] << 8);
            have_counts = 1;
        } else if (!strcmp(tag, "STAT")) {
            size_t pixels = (size_t)im->width * im->height;
            if (!have_head || n != pixels)
                FAIL(ACS_ERR_CORRUPT_DATA, "pixel states do not match the image size");
            im->states = malloc(pixels);
            if (!im->states)
                FAIL(ACS_ERR_OUT_OF_MEMORY, "no memory for %zu pixels", pixels);
            memcpy(im->states, r.p, pixels);
        } else if (!strcmp(tag, "CAMI")) {
            im->has_camera = 1;
            im->model = get_text(&r);
            im->serial = get_text(&r);
            im->lens = get_text(&r);
            im->filter = get_text(&r);
            im->program = get_text(&r);
            im->cam_range_min = get_f64(&r);
            im->cam_range_max = get_f64(&r);
            im->hfov = get_i32(&r);
            im->focal = get_f32(&r);
        } else if (!strcmp(tag, "PARM")) {
            im->has_params = 1;
            im->emissivity = get_f64(&r);
            im->distance = get_f64(&r);
            im->reflected = get_f64(&r);
            im->atmospheric = get_f64(&r);
            im->humidity = get_f64(&r);
        } else if (!strcmp(tag, "GPSI")) {
            im->has_gps = 1;
            im->latitude = get_f64(&r);
            im->longitude = get_f64(&r);
            im->altitude = get_f32(&r);
        } else if (!strcmp(tag, "CMPS")) {
            im->has_compass = 1;
            for (int i = 0; i < 4; ++i)
                im->compass[i] = get_i32(&r);
        } else if (!strcmp(tag, "SCAL")) {
            im->has_scale = 1;
            im->scale_min = get_f64(&r);
            im->scale_max = get_f64(&r);
        } else if (!strcmp(tag, "COLR")) {
            im->palette = get_i32(&r);
            im->distribution = get_i32(&r);
        } else if (!strcmp(tag, "MEAS")) {
            im->next_id = get_i32(&r);
            uint32_t spots = get_u32(&r);
            if (r.bad || spots > RVIR_MAX_ITEMS)
                FAIL(ACS_ERR_CORRUPT_DATA, "too many spots (%u)", spots);
            /* Asking for at least one element keeps a NULL result unambiguous, as calloc may
               return NULL for a size of zero. */
            im->spots = calloc(spots ? spots : 1, sizeof(rv_spot));
            if (!im->spots)
                FAIL(ACS_ERR_OUT_OF_MEMORY, "no memory for spots");
            for (uint32_t i = 0; i < spots && !r.bad; ++i) {
                im->spots[i].id = get_i32(&r);
                im->spots[i].x = get_i32(&r);
                im->spots[i].y = get_i32(&r);
                im->spots[i].label = get_text(&r);
                /* The count grows with each item instead of being set up front, so when a later
                   read fails, rv_image_clear frees exactly the labels reached so far. */
                im->spot_count = i + 1;
            }
            uint32_t shapes = get_u32(&r);
            if (r.bad || shapes > RVIR_MAX_ITEMS)
                FAIL(ACS_ERR_CORRUPT_DATA, "measurement record is invalid");
            im->shapes = calloc(shapes ? shapes : 1, sizeof(rv_shape));
            if (!im->shapes)
                FAIL(ACS_ERR_OUT_OF_MEMORY, "no memory for shapes");
            for (uint32_t i = 0; i < shapes && !r.bad; ++i) {
                rv_shape *s = &im->shapes[i];
                s->kind = get_i32(&r);
                s->id = get_i32(&r);
                s->a = get_i32(&r);
                s->b = get_i32(&r);
                s->c = get_i32(&r);
                s->d = get_i32(&r);
                s->label = get_text(&r);
                im->shape_count = i + 1;
            }
        } else if (!strcmp(tag, "ISOT")) {
            uint32_t count = get_u32(&r);
            if (r.bad || count > RVIR_MAX_ITEMS)
                FAIL(ACS_ERR_CORRUPT_DATA, "too many isotherms (%u)", count);
            im->isotherms = calloc(count ? count : 1, sizeof(rv_isotherm));
            if (!im->isotherms)
                FAIL(ACS_ERR_OUT_OF_MEMORY, "no memory for isotherms");
            for (uint32_t i = 0; i < count && !r.bad; ++i) {
                im->isotherms[i].kind = get_i32(&r);
                im->isotherms[i].t1 = get_f64(&r);
                im->isotherms[i].t2 = get_f64(&r);
                take(&r, im->isotherms[i].rgb, 3);
                im->isotherm_count = i + 1;
            }
        } else if (!strcmp(tag, "FUSN")) {
            im->has_fusion = 1;
        } else if (!strcmp(tag, "VISL")) {
            uint32_t w = get_u32(&r), h = get_u32(&r), stride = get_u32(&r), bpp = get_u32(&r);
            int32_t cs = get_i32(&r);
            /* The stride may include padding but must cover a row, and the rows must fill the
               record exactly: 640 pixels at 3 bytes need a stride of at least 1920, and 480 such
               rows need 921600 bytes. An empty photo passes, hence the one-byte minimum allocation
               below. */
            if (r.bad || w > RVIR_MAX_SIDE || h > RVIR_MAX_SIDE || bpp > 8 || stride > 8u * RVIR_MAX_SIDE ||
                (uint64_t)stride < (uint64_t)w * bpp || (size_t)stride * h != r.left)
                FAIL(ACS_ERR_CORRUPT_DATA, "visual photo record is invalid");
            im->photo = malloc(r.left ? r.left : 1);
            if (!im->photo)
                FAIL(ACS_ERR_OUT_OF_MEMORY, "no memory for the visual photo");
            memcpy(im->photo, r.p, r.left);
            im->has_photo = 1;
            im->photo_width = w;
            im->photo_height = h;
            im->photo_stride = stride;
            im->photo_bpp = bpp;
            im->photo_colorspace = cs;
        }
        /* Catches short reads in the branches that do not test r.bad themselves. Text already
           allocated is released by the clear in FAIL. */
        if (r.bad)
            FAIL(ACS_ERR_CORRUPT_DATA, "record %s is shorter than its contents", tag);
    }
    if (!have_head || !have_calib || !have_counts)
        FAIL(ACS_ERR_CORRUPT_DATA, "thermal record block lacks its %s record",
             !have_head    ? "size"
             : !have_calib ? "calibration"
                           : "raw count");
    /* Checked after the loop because FUSN may come after VISL. The photo buffer stays owned by the
       image and is freed with it. */
    if (!im->has_fusion)
        im->has_photo = 0;
    return 0;
}

/* ---- carriage in a JPEG ---- */

static int is_segment(const uint8_t *seg, size_t len)
{
    /* Only the five identifier bytes are examined; the format byte and numbering are left to
       rv_extract_block. */
    return len >= 5 && memcmp(seg, segment_id, 5) == 0;
}

/* Returns 1 if the data is a bare block or a JPEG with a thermal segment in its header. It checks
   no contents, and a leading part of a file is enough if it reaches the identifier of such a
   segment. */
int rv_probe(const uint8_t *data, size_t len)
{
    if (len >= 8 && memcmp(data, block_magic, 8) == 0)
        return 1;
    if (len < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    size_t at = 2;
    while (at + 4 <= len) {
        if (data[at] != 0xFF)
            return 0;
        uint8_t marker = data[at + 1];
        /* Start of scan or end of image: thermal segments are looked for only in front of these. */
        if (marker == 0xDA || marker == 0xD9)
            return 0;
        size_t seg_len = (size_t)data[at + 2] << 8 | data[at + 3];
        if (seg_len < 2)
            return 0;
        /* The segment may run past the supplied bytes, so the compared length is the smaller of
           what the header claims and what is available. */
        if (marker == 0xE9 &&
            is_segment(data + at + 4, len - (at + 4) < seg_len - 2 ? len - (at + 4) : seg_len - 2))
            return 1;
        /* The length counts its own two bytes but not the marker. A segment at offset 2 with
           length 16 puts the next marker at 2 + 2 + 16 = 20. */
        at += 2 + seg_len;
    }
    return 0;
}

/* On success the caller frees *block. Segments holding only headers yield a NULL block of length
   0, which rv_decode_block rejects by its length. When memory runs out, err is not written. */
int rv_extract_block(const uint8_t *data, size_t len, uint8_t **block, size_t *block_len, char *err,
                     size_t err_len)
{
    if (len >= 8 && memcmp(data, block_magic, 8) == 0) {
        *block = malloc(len);
        if (!*block)
            return ACS_ERR_OUT_OF_MEMORY;
        memcpy(*block, data, len);
        *block_len = len;
        return 0;
    }
    if (len < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        snprintf(err, err_len, "not a JPEG file");
        return ACS_ERR_UNSUPPORTED_FORMAT;
    }
    buf b = {0};
    uint32_t expected = 0, next = 0;
    size_t at = 2;
    int found = 0;
    for (;;) {
        if (at + 4 > len) {
            if (found)
                snprintf(err, err_len, "file ends after %u of %u thermal segments", next, expected);
            else
                snprintf(err, err_len, "file ends inside its header");
            free(b.data);
            /* Whether a thermal segment was already seen decides the code: damaged thermal file,
               or simply a file of another kind. */
            return found ? ACS_ERR_CORRUPT_DATA : ACS_ERR_UNSUPPORTED_FORMAT;
        }
        if (data[at] != 0xFF) {
            snprintf(err, err_len, "segment marker expected at byte %zu", at);
            free(b.data);
            return ACS_ERR_CORRUPT_DATA;
        }
        uint8_t marker = data[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            break;
        size_t seg_len = (size_t)data[at + 2] << 8 | data[at + 3];
        if (seg_len < 2 || at + 2 + seg_len > len) {
            /* The cut-off segment may itself be thermal. The bounds test covers the five bytes
               is_segment reads; the 10 passed in merely satisfies its length check. */
            int thermal = found || (marker == 0xE9 && at + 4 + 5 <= len && is_segment(data + at + 4, 10));
            snprintf(err, err_len, "segment at byte %zu is cut off", at);
            free(b.data);
            return thermal ? ACS_ERR_CORRUPT_DATA : ACS_ERR_UNSUPPORTED_FORMAT;
        }
        const uint8_t *seg = data + at + 4;
        size_t payload = seg_len - 2;
        if (marker == 0xE9 && is_segment(seg, payload)) {
            if (payload < SEGMENT_HEADER) {
                snprintf(err, err_len, "thermal segment at byte %zu is too short", at);
                free(b.data);
                return ACS_ERR_CORRUPT_DATA;
            }
            uint32_t index = (uint32_t)seg[6] << 8 | seg[7];
            uint32_t count = (uint32_t)seg[8] << 8 | seg[9];
            /* Segments must arrive as 0, 1, 2 and so on, all stating the same total, because
               payloads are appended as they come with no reordering. */
            if (seg[5] != 1 || count == 0 || index != next || (found && count != expected)) {
                snprintf(err, err_len, "thermal segment %u of %u is out of order", index, count);
                free(b.data);
                return ACS_ERR_CORRUPT_DATA;
            }
            found = 1;
            expected = count;
            put(&b, seg + SEGMENT_HEADER, payload - SEGMENT_HEADER);
            ++next;
        }
        at += 2 + seg_len;
    }
    if (!found) {
        snprintf(err, err_len, "no thermal segments");
        return ACS_ERR_UNSUPPORTED_FORMAT;
    }
    /* Catches missing segments at the end as well as extra ones numbered past the stated total. */
    if (next != expected) {
        snprintf(err, err_len, "only %u of %u thermal segments present", next, expected);
        free(b.data);
        return ACS_ERR_CORRUPT_DATA;
    }
    if (b.failed) {
        free(b.data);
        return ACS_ERR_OUT_OF_MEMORY;
    }
    *block = b.data;
    *block_len = b.len;
    return 0;
}

/* Baseline JPEG writer: one greyscale component, each 8x8 block coded by its DC term only. */

typedef struct bitw
{
    /* acc holds the n bits not yet written, and n stays between 0 and 7 between calls. */
    buf *b;
    uint32_t acc;
    int n;
} bitw;

/* Appends the lowest count bits of bits, highest first, and emits a byte whenever eight have
   gathered. */
static void put_bits(bitw *w, uint32_t bits, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        w->acc = (w->acc << 1) | ((bits >> i) & 1u);
        if (++w->n == 8) {
            uint8_t byte = (uint8_t)w->acc;
            put_u8(w->b, byte);
            /* In JPEG scan data a 0xFF byte would read as the start of a marker, so a zero byte
               must follow it. */
            if (byte == 0xFF)
                put_u8(w->b, 0);
            w->acc = 0;
            w->n = 0;
        }
    }
}

/* Number of codes of each length from 1 to 16: one of 2 bits, five of 3 bits, then one each from 4
   to 9 bits. It must agree with dc_codes and dc_lengths, since decoders rebuild the codes from
   this table. */
static const uint8_t dc_bits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
static const uint16_t dc_codes[12] = {0x0, 0x2, 0x3, 0x4, 0x5, 0x6, 0xE, 0x1E, 0x3E, 0x7E, 0xFE, 0x1FE};
static const uint8_t dc_lengths[12] = {2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9};

static double display_level(const rv_image *im, size_t i, double lo, double hi)
{
    double v = im->counts[i];
    /* Stretches the image's count range to 0..255: with lo 100 and hi 300, a count of 150 gives
       63.75. A uniform image would divide by zero and gets mid-grey instead. */
    return hi > lo ? (v - lo) * 255.0 / (hi - lo) : 128.0;
}

/* The preview is display only; the exact counts travel in the embedded block. The caller frees
   *out, and both image sides must fit the 16-bit fields of the frame header. */
int rv_encode_jpeg(const rv_image *im, uint8_t **out, size_t *out_len)
{
    uint8_t *block = NULL;
    size_t block_len = 0;
    int rc = rv_encode_block(im, &block, &block_len);
    if (rc)
        return rc;
    buf b = {0};
    put_u8(&b, 0xFF);
    put_u8(&b, 0xD8);
    /* JFIF header */
    static const uint8_t jfif[] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                   0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    put(&b, jfif, sizeof jfif);
    /* Rounds up, so a block of 130001 bytes takes three segments, the last with one byte. */
    size_t count = (block_len + SEGMENT_PAYLOAD - 1) / SEGMENT_PAYLOAD;
    /* Index and count are stored in 16 bits each, so a larger number could not be represented. */
    if (count > 0xFFFF) {
        free(block);
        free(b.data);
        return ACS_ERR_INVALID_ARGUMENT;
    }
    for (size_t i = 0; i < count; ++i) {
        size_t n = block_len - i * SEGMENT_PAYLOAD;
        if (n > SEGMENT_PAYLOAD)
            n = SEGMENT_PAYLOAD;
        put_u8(&b, 0xFF);
        put_u8(&b, 0xE9);
        put_u16be(&b, (uint16_t)(2 + SEGMENT_HEADER + n));
        put(&b, segment_id, 5);
        put_u8(&b, 1);
        put_u16be(&b, (uint16_t)i);
        put_u16be(&b, (uint16_t)count);
        put(&b, block + i * SEGMENT_PAYLOAD, n);
    }
    free(block);

    /* quantisation table 0: every step 16 */
    put_u8(&b, 0xFF);
    put_u8(&b, 0xDB);
    /* 67 is the length field (2), the table id (1) and 64 steps. */
    put_u16be(&b, 67);
    put_u8(&b, 0);
    for (int i = 0; i < 64; ++i)
        put_u8(&b, 16);
    /* frame */
    put_u8(&b, 0xFF);
    put_u8(&b, 0xC0);
    put_u16be(&b, 11);
    put_u8(&b, 8);
    put_u16be(&b, (uint16_t)im->height);
    put_u16be(&b, (uint16_t)im->width);
    put_u8(&b, 1);
    put_u8(&b, 1);
    put_u8(&b, 0x11);
    put_u8(&b, 0);
    /* Huffman tables: DC 0 (the usual luminance table), AC 0 (end of block only) */
    put_u8(&b, 0xFF);
    put_u8(&b, 0xC4);
    /* 17 is the table id plus the sixteen length counts; the 12 symbols follow. */
    put_u16be(&b, 2 + 17 + 12);
    put_u8(&b, 0x00);
    put(&b, dc_bits, 16);
    for (uint8_t v = 0; v < 12; ++v)
        put_u8(&b, v);
    put_u8(&b, 0xFF);
    put_u8(&b, 0xC4);
    put_u16be(&b, 2 + 17 + 1);
    put_u8(&b, 0x10);
    /* A single code of length 1, which is the bit 0, stands for symbol 0, the end of block. The
       scan loop below writes that bit after each DC value. */
    put_u8(&b, 1);
    for (int i = 1; i < 16; ++i)
        put_u8(&b, 0);
    put_u8(&b, 0x00);
    /* scan */
    put_u8(&b, 0xFF);
    put_u8(&b, 0xDA);
    put_u16be(&b, 8);
    put_u8(&b, 1);
    put_u8(&b, 1);
    put_u8(&b, 0x00);
    put_u8(&b, 0);
    put_u8(&b, 63);
    put_u8(&b, 0);

    /* Starting from the opposite extremes lets the first pixel set both limits. */
    double lo = 65535, hi = 0;
    for (size_t i = 0; i < (size_t)im->width * im->height; ++i) {
        if (im->counts[i] < lo)
            lo = im->counts[i];
        if (im->counts[i] > hi)
            hi = im->counts[i];
    }
    bitw w = {&b, 0, 0};
    int prev = 0;
    /* Partial blocks count as whole ones: a width of 20 gives 3 blocks. */
    uint32_t bw = (im->width + 7) / 8, bh = (im->height + 7) / 8;
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx) {
            double sum = 0;
            for (uint32_t y = 0; y < 8; ++y) {
                /* Past the bottom or right edge the last row or column is repeated, so padding
                   does not pull the block's average towards black. */
                uint32_t py = by * 8 + y < im->height ? by * 8 + y : im->height - 1;
                for (uint32_t x = 0; x < 8; ++x) {
                    uint32_t px = bx * 8 + x < im->width ? bx * 8 + x : im->width - 1;
                    sum += display_level(im, (size_t)py * im->width + px, lo, hi);
                }
            }
            /* The DC coefficient of an 8x8 block is 8 times its mean after subtracting 128, and is
               divided here by the table's step of 16. A white block gives 127 * 8 / 16 = 63.5,
               rounded to 64. */
            int dc = (int)lround((sum / 64.0 - 128.0) * 8.0 / 16.0);
            /* JPEG stores DC values as differences from the previous block, starting from 0. */
            int diff = dc - prev;
            prev = dc;
            int mag = diff < 0 ? -diff : diff, cat = 0;
            /* Finds the number of bits in the magnitude: 5 needs 3, and 0 needs none. */
            while (mag >> cat)
                ++cat;
            put_bits(&w, dc_codes[cat], dc_lengths[cat]);
            /* Negative differences are stored offset by 2^cat - 1: -3 has cat 2 and becomes -3 + 4
               - 1 = 0, written as 00, while +3 is written as 11. A zero difference has no extra
               bits. */
            if (cat)
                put_bits(&w, (uint32_t)(diff < 0 ? diff + (1 << cat) - 1 : diff), cat);
            put_bits(&w, 0, 1); /* end of block */
        }
    }
    /* Fills the last byte with ones, as JPEG requires. At least one bit is pending, so the seven
       ones in 0x7F suffice. */
    if (w.n)
        put_bits(&w, 0x7F, 8 - w.n);
    put_u8(&b, 0xFF);
    put_u8(&b, 0xD9);
    if (b.failed) {
        free(b.data);
        return ACS_ERR_OUT_OF_MEMORY;
    }
    *out = b.data;
    *out_len = b.len;
    return 0;
}

/* ---- calibration ---- */

double rv_transmission(const rv_image *im)
{
    /* Estimates the fraction of radiation that gets through the air, from air temperature,
       relative humidity and distance. At 20 degrees, 50 percent and distance 1, water is about 8.6
       and the result about 0.993. Without parameters the air counts as fully transparent. */
    if (!im->has_params)
        return 1.0;
    double t = im->atmospheric;
    double h = im->humidity / 100.0;
    if (h < 0)
        h = 0;
    double water = h * exp(1.5587 + 0.06939 * t - 0.00027816 * t * t + 0.00000068455 * t * t * t);
    double d = im->distance > 0 ? im->distance : 0;
    double tau = exp(-sqrt(d) * (0.006 + 0.0004 * sqrt(water)));
    /* Written as a negated test so that NaN also becomes 0, which rv_temperature_of then reports
       as invalid. */
    if (!(tau > 0))
        tau = 0;
    if (tau > 1)
        tau = 1;
    return tau;
}

/* Inverse of the final step in rv_temperature_of. With r1 10000, r2 1, b 1500, f 1 and o 0, 26.85
   degrees is 300 K, exp(5) is about 148.4 and the signal about 67.8; the reverse gives log(148.4)
   = 5 and 1500 / 5 = 300 K. */
double rv_signal_of(const rv_image *im, double celsius)
{
    double k = celsius + 273.15;
    /* As k falls to zero the exponential grows without limit and the fraction vanishes, leaving
       -o; returning that directly avoids dividing by zero. */
    if (k <= 0)
        return -im->o;
    return im->r1 / (im->r2 * (exp(im->b / k) - im->f)) - im->o;
}

/* Always sets *state. Invalid input yields NAN, whereas a result outside the calibrated range is
   still returned, with the state marking it. */
double rv_temperature_of(const rv_image *im, double count, int32_t *state)
{
    double signal = count;
    if (im->has_params) {
        double e = im->emissivity, tau = rv_transmission(im);
        if (!(e > 0) || !(tau > 0)) {
            *state = ACS_ValueState_invalid;
            return NAN;
        }
        /* Removes the reflected and atmospheric shares, then scales up what is left. With
           emissivity 0.95, transmission 1, a count of 10000 and a reflected signal of 500, this
           gives (10000 - 25) / 0.95 = 10500. */
        signal = (count - tau * (1.0 - e) * rv_signal_of(im, im->reflected) -
                  (1.0 - tau) * rv_signal_of(im, im->atmospheric)) /
                 (e * tau);
    }
    double arg = im->r1 / (im->r2 * (signal + im->o)) + im->f;
    /* The signal must be positive and the logarithm's argument above 1, or the division below
       would give an infinite or negative absolute temperature. The negated comparisons also reject
       NaN. */
    if (!(signal + im->o > 0) || !(arg > 1)) {
        *state = ACS_ValueState_invalid;
        return NAN;
    }
    double celsius = im->b / log(arg) - 273.15;
    *state = ACS_ValueState_valid;
    if (celsius < im->range_min)
        *state = ACS_ValueState_underRange;
    else if (celsius > im->range_max)
        *state = ACS_ValueState_overRange;
    return celsius;
}

/* Applies the same model as rv_temperature_of in the forward direction, mixing in the reflected
   and atmospheric parts, so a change to one needs the matching change in the other. */
uint16_t rv_count_for(const rv_image *im, double celsius)
{
    double signal = rv_signal_of(im, celsius);
    if (im->has_params) {
        double e = im->emissivity, tau = rv_transmission(im);
        signal = e * tau * signal + tau * (1.0 - e) * rv_signal_of(im, im->reflected) +
                 (1.0 - tau) * rv_signal_of(im, im->atmospheric);
    }
    /* Clamping comes before the conversion because a value outside 0..65535 would not fit the
       result; NaN ends up as 0 here. */
    if (!(signal > 0))
        return 0;
    if (signal > 65535)
        return 65535;
    return (uint16_t)lround(signal);
}

/* ---- whole files ---- */

int rv_read_file(const char *path, uint8_t **data, size_t *len, size_t limit)
{
    /* Reads at most limit bytes and returns success even when the file is longer. The caller frees
       *data, which is NULL with length 0 for an empty file. */
    FILE *f = fopen(path, "rb");
    if (!f)
        return errno == ENOENT ? ACS_ERR_FILE_NOT_FOUND : ACS_ERR_FILE_READ;
    buf b = {0};
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
        /* Takes only the part of the chunk that still fits: with a limit of 100000, the first
           chunk gives 65536 bytes and the second 34464. */
        if (b.len + n > limit) {
            n = limit - b.len;
            put(&b, chunk, n);
            break;
        }
        put(&b, chunk, n);
    }
    /* fread returns 0 both at the end of the file and on an error, so the stream is asked which it
       was, before it is closed. */
    int failed = ferror(f);
    fclose(f);
    if (failed || b.failed) {
        free(b.data);
        return failed ? ACS_ERR_FILE_READ : ACS_ERR_OUT_OF_MEMORY;
    }
    *data = b.data;
    *len = b.len;
    return 0;
}

/* Replaces an existing file. A failed write can leave a partial file behind, as nothing is removed
   here. */
int rv_write_file(const char *path, const uint8_t *data, size_t len)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return ACS_ERR_FILE_WRITE;
    size_t n = fwrite(data, 1, len, f);
    /* Buffered bytes may reach the disk only on closing, so the result of fclose counts as part of
       the write. It stands first in the test so that the file is closed even after a short write. */
    int failed = fclose(f) != 0 || n != len;
    return failed ? ACS_ERR_FILE_WRITE : 0;
}
