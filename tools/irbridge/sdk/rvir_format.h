/* The radiometric image format of the stand-in SDK (see README.md): the record block, its carriage
 * inside a baseline JPEG, and the Planck-style calibration. Shared by the library and by the
 * program that writes test images. */
#ifndef RVIR_FORMAT_H
#define RVIR_FORMAT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RVIR_MAX_SIDE 4096
#define RVIR_MAX_ITEMS 1024
#define RVIR_MAX_TEXT 4096
#define RVIR_MAX_FILE (256u * 1024u * 1024u)

typedef struct rv_spot
{
    int32_t id;
    int32_t x, y;
    char *label;
} rv_spot;

enum { RV_SHAPE_RECT = 1, RV_SHAPE_ELLIPSE = 2, RV_SHAPE_LINE = 3 };

typedef struct rv_shape
{
    int32_t kind;
    int32_t id;
    int32_t a, b, c, d; /* rect x y w h; ellipse cx cy rx ry; line x1 y1 x2 y2 */
    char *label;
} rv_shape;

typedef struct rv_isotherm
{
    int32_t kind; /* 1 above, 2 below, 3 interval */
    double t1, t2;
    uint8_t rgb[3];
} rv_isotherm;

typedef struct rv_image
{
    uint32_t width, height;
    uint16_t *counts; /* width*height, row by row */
    uint8_t *states;  /* width*height or NULL: 1 usable, 4 unusable */

    double r1, r2, b, f, o; /* calibration */
    double range_min, range_max;

    int has_camera;
    char *model, *serial, *lens, *filter, *program;
    double cam_range_min, cam_range_max;
    int32_t hfov;
    float focal;

    int has_params;
    double emissivity, distance, reflected, atmospheric, humidity; /* humidity in percent */

    int has_gps;
    double latitude, longitude;
    float altitude;

    int has_compass;
    int32_t compass[4]; /* degrees, roll, pitch, tilt */

    int has_scale;
    double scale_min, scale_max;

    int32_t palette, distribution;

    uint32_t spot_count;
    rv_spot *spots;
    uint32_t shape_count;
    rv_shape *shapes;
    int32_t next_id;
    uint32_t isotherm_count;
    rv_isotherm *isotherms;

    int has_fusion;
    int has_photo;
    uint32_t photo_width, photo_height, photo_stride, photo_bpp;
    int32_t photo_colorspace;
    uint8_t *photo; /* photo_stride * photo_height bytes */
} rv_image;

void rv_image_clear(rv_image *image);
char *rv_strdup(const char *text);

/* The bare record block. Returns 0 on success; on failure writes a reason into err. */
int rv_encode_block(const rv_image *image, uint8_t **out, size_t *out_len);
int rv_decode_block(const uint8_t *data, size_t len, rv_image *image, char *err, size_t err_len);

/* A radiometric JPEG: a baseline greyscale JPEG of the thermal picture whose APP9 segments carry
 * the record block. */
int rv_encode_jpeg(const rv_image *image, uint8_t **out, size_t *out_len);

/* 1 when the bytes begin a file of this format (a record block, or a JPEG whose segments before
 * the picture hold a record-block segment); 0 otherwise. */
int rv_probe(const uint8_t *data, size_t len);
/* Takes the record block out of a whole file (JPEG or bare block). Returns 0 or an error code of
 * the SDK with a reason in err. */
int rv_extract_block(const uint8_t *data, size_t len, uint8_t **block, size_t *block_len, char *err,
                     size_t err_len);

/* Calibration. */
double rv_transmission(const rv_image *image);
/* Signal of a black body at a temperature in °C. */
double rv_signal_of(const rv_image *image, double celsius);
/* Temperature in °C of a raw count with the image's object parameters; state as in the SDK. */
double rv_temperature_of(const rv_image *image, double count, int32_t *state);
/* Raw count that reads as a temperature in °C with the image's object parameters (clamped). */
uint16_t rv_count_for(const rv_image *image, double celsius);

int rv_read_file(const char *path, uint8_t **data, size_t *len, size_t limit);
int rv_write_file(const char *path, const uint8_t *data, size_t len);

#ifdef __cplusplus
}
#endif

#endif
