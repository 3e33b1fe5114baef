/*
 * Implements the calls on thermal images: loading, saving, temperatures, parameters, measurements,
 * isotherms and rendering. ACS_ThermalImage owns the decoded rv_image; the parameter, scale,
 * measurement, isotherm and fusion handles are structs inside it that point back to it, so they
 * die with it and are not freed separately. A file has to be opened first, because usable()
 * refuses an image with nothing loaded. Temperatures are kept in °C and converted to the image's
 * unit on the way out. A colorizer borrows the image, and ACS_Renderer_update must run before its
 * picture can be fetched.
 */
#include "acs_internal.h"
#include "rvir_format.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

const uint32_t ACS_Isotherms_Color_red = 0x000000FFu;

/* Names a spot or shape by kind and id instead of by address, because the rv_spot and rv_shape
   arrays move when they grow and shift when a spot is removed. */
struct ACS_MeasurementShape_
{
    int32_t kind; /* 0 spot, else RV_SHAPE_* */
    int32_t id;
    ACS_ThermalImage *owner;
};
/* This and the following wrappers must keep base as their first and only member: object_for
   allocates a plain ACS_MeasurementShape_ and its pointer is cast to these types. */
struct ACS_MeasurementSpot_
{
    struct ACS_MeasurementShape_ base;
};
struct ACS_MeasurementRectangle_
{
    struct ACS_MeasurementShape_ base;
};
struct ACS_MeasurementEllipse_
{
    struct ACS_MeasurementShape_ base;
};
struct ACS_MeasurementLine_
{
    struct ACS_MeasurementShape_ base;
};
struct ACS_MeasurementMarker_
{
    struct ACS_MeasurementShape_ base;
};

struct ACS_ThermalParameters_
{
    ACS_ThermalImage *owner;
};
struct ACS_Scale_
{
    ACS_ThermalImage *owner;
};
struct ACS_Measurements_
{
    ACS_ThermalImage *owner;
};
struct ACS_Isotherms_
{
    ACS_ThermalImage *owner;
};
/* Position of the isotherm in the image's isotherm array. */
struct ACS_Isotherm_
{
    int32_t index;
};
struct ACS_Fusion_
{
    ACS_ThermalImage *owner;
};

/* The embedded handles carry no data beyond the owner pointer, so reads through them see the
   current state of im. The struct must not be copied or moved, since the owner pointers hold its
   address. */
struct ACS_ThermalImage_
{
    rv_image im;
    /* Set by the first successful open; a later failed open leaves it set along with the old
       image. */
    int loaded;
    int32_t unit;
    struct ACS_ThermalParameters_ params;
    struct ACS_Scale_ scale;
    struct ACS_Measurements_ measurements;
    struct ACS_Isotherms_ isotherms;
    /* A single slot, rewritten by each successful ACS_Isotherms_add. */
    struct ACS_Isotherm_ last_isotherm;
    struct ACS_Fusion_ fusion;
    /* An array of pointers, so that handles already given out keep their address when the array is
       reallocated. */
    struct ACS_MeasurementShape_ **objects;
    size_t object_count;
};

/* A snapshot with its own copies of the texts, so it can outlive the image. The range is held in
   °C and unit is the image's unit at the time of the snapshot. */
struct ACS_Image_CameraInformation_
{
    char *model, *serial, *lens, *filter, *program;
    double range_min, range_max;
    int32_t hfov;
    float focal;
    int32_t unit;
};

struct ACS_Palette_
{
    char *name;
};

/* Owns the array but not the spots in it, which belong to the image. */
struct ACS_ListMeasurementSpot_
{
    size_t count;
    ACS_MeasurementSpot **items;
};

struct ACS_Renderer_
{
    ACS_ImageColorizer *owner;
};
struct ACS_Colorizer_
{
    ACS_ImageColorizer *owner;
};

/* The image is borrowed and must outlive the colorizer. The output buffer is embedded here and
   freed together with it. */
struct ACS_ImageColorizer_
{
    ACS_ThermalImage *image;
    int32_t colorspace;
    struct ACS_Colorizer_ colorizer;
    struct ACS_Renderer_ renderer;
    struct ACS_ImageBuffer_ output;
};

/* ---- units ---- */

static double from_celsius(double c, int32_t unit)
{
    /* 25 °C becomes 77 °F or 298.15 K. A unit that is neither of these leaves the number in °C. */
    if (unit == ACS_TemperatureUnit_fahrenheit)
        return c * 9.0 / 5.0 + 32.0;
    if (unit == ACS_TemperatureUnit_kelvin)
        return c + 273.15;
    return c;
}

/* Uses the unit carried by the value, not the one set on the image, so callers may pass values in
   a unit of their choice: 77 °F becomes 25 °C. */
static double to_celsius(ACS_ThermalValue v)
{
    if (v.unit == ACS_TemperatureUnit_fahrenheit)
        return (v.value - 32.0) * 5.0 / 9.0;
    if (v.unit == ACS_TemperatureUnit_kelvin)
        return v.value - 273.15;
    return v.value;
}

/* Converts on output with the unit set at this moment; NaN stays NaN in each unit. */
static ACS_ThermalValue value_of(const ACS_ThermalImage *img, double celsius, int32_t state)
{
    ACS_ThermalValue v = {from_celsius(celsius, img->unit), img->unit, state};
    return v;
}

/* Returned on failure. The number alone cannot be told from a real reading of zero, so the last
   error has to be checked. */
static ACS_ThermalValue zero_value(void)
{
    ACS_ThermalValue v = {0, 0, 0};
    return v;
}

/* Records the error when it refuses an image, but leaves the record untouched on success; callers
   call acs_ok themselves. */
static int usable(const ACS_ThermalImage *img, const char *what)
{
    if (!img) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "%s: no image given", what);
        return 0;
    }
    if (!img->loaded) {
        acs_fail(ACS_ERR_NO_DATA, ACS_ERRCAT_SDK, "%s: no image loaded", what);
        return 0;
    }
    return 1;
}

/* Temperature in °C of one pixel; state 4 for a pixel marked unusable. */
static double pixel_celsius(const ACS_ThermalImage *img, uint32_t x, uint32_t y, int32_t *state)
{
    /* The cast makes the product size_t before it is computed. There is no bounds check here, so x
       and y must already lie inside the image. */
    size_t i = (size_t)y * img->im.width + x;
    /* The states array may be absent, in which case each count goes straight to the conversion. */
    if (img->im.states && img->im.states[i] == ACS_ValueState_invalid) {
        *state = ACS_ValueState_invalid;
        return NAN;
    }
    return rv_temperature_of(&img->im, img->im.counts[i], state);
}

/* ---- images ---- */

ACS_ThermalImage *ACS_ThermalImage_alloc(void)
{
    /* Zeroed memory leaves loaded at 0 and the handle list empty, so the image is refused by
       usable() until a file is opened. */
    ACS_ThermalImage *img = calloc(1, sizeof *img);
    if (!img) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for an image");
        return NULL;
    }
    img->unit = ACS_TemperatureUnit_kelvin;
    img->params.owner = img->scale.owner = img->measurements.owner = img->isotherms.owner =
        img->fusion.owner = img;
    acs_ok();
    return img;
}

/* Frees the spot and shape handles, so pointers of that kind held by the caller become invalid. */
static void drop_objects(ACS_ThermalImage *img)
{
    for (size_t i = 0; i < img->object_count; ++i)
        free(img->objects[i]);
    free(img->objects);
    /* The reset lets object_for start again from an empty array and makes a second call harmless. */
    img->objects = NULL;
    img->object_count = 0;
}

/* The handles embedded in the image and the spot and shape handles are invalid after this. */
void ACS_ThermalImage_free(ACS_ThermalImage *img)
{
    if (!img)
        return;
    rv_image_clear(&img->im);
    drop_objects(img);
    free(img);
}

bool ACS_ThermalImage_isThermalImageFromFile(const ACS_NativeChar *path)
{
    if (!path) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no path given");
        return false;
    }
    /* A file that cannot be opened counts as an answer and not an error: the result is false and
       the record is cleared. */
    FILE *f = fopen(path, "rb");
    if (!f) {
        acs_ok();
        return false;
    }
    /* The record segments come before the picture; 256 KiB covers any header worth looking at. */
    size_t cap = 256 * 1024;
    uint8_t *head = malloc(cap);
    if (!head) {
        fclose(f);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory to read %s", path);
        return false;
    }
    /* A short file simply fills less of the buffer; n tells rv_probe how many bytes are present. */
    size_t n = fread(head, 1, cap, f);
    fclose(f);
    int found = rv_probe(head, n);
    free(head);
    acs_ok();
    return found != 0;
}

void ACS_ThermalImage_openFromFile(ACS_ThermalImage *img, const ACS_NativeChar *path)
{
    if (!img || !path) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no image or path given");
        return;
    }
    uint8_t *data = NULL, *block = NULL;
    size_t len = 0, block_len = 0;
    char err[512] = "";
    int rc = rv_read_file(path, &data, &len, RVIR_MAX_FILE);
    if (rc) {
        acs_fail(rc, ACS_ERRCAT_SYSTEM, "%s", path);
        return;
    }
    /* The file bytes are released before the result is tested, so the error return does not leak
       them. The block is treated the same way after decoding. */
    rc = rv_extract_block(data, len, &block, &block_len, err, sizeof err);
    free(data);
    if (rc) {
        acs_fail(rc, ACS_ERRCAT_SDK, "%s", err);
        return;
    }
    /* Decoding goes into a local, so a damaged file leaves the image that was open before
       untouched. */
    rv_image decoded;
    rc = rv_decode_block(block, block_len, &decoded, err, sizeof err);
    free(block);
    if (rc) {
        acs_fail(rc, ACS_ERRCAT_SDK, "%s", err);
        return;
    }
    /* The old contents go only after everything has succeeded. The handles go too, since their ids
       belong to the previous file. The assignment then moves ownership of the decoded arrays into
       the image; the temperature unit is kept. */
    rv_image_clear(&img->im);
    drop_objects(img);
    img->im = decoded;
    img->loaded = 1;
    acs_ok();
}

void ACS_ThermalImage_saveAs(ACS_ThermalImage *img, const ACS_NativeChar *path, int32_t format)
{
    if (!usable(img, "save"))
        return;
    if (!path || (format != ACS_FileFormat_jpeg && format != ACS_FileFormat_fff)) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "unknown save format %d", (int)format);
        return;
    }
    uint8_t *data = NULL;
    size_t len = 0;
    /* The whole file is built in memory before the path is touched, so an encoding failure leaves
       an existing file as it was. */
    int rc = format == ACS_FileFormat_fff ? rv_encode_block(&img->im, &data, &len)
                                          : rv_encode_jpeg(&img->im, &data, &len);
    if (rc) {
        acs_fail(rc, ACS_ERRCAT_SDK, "cannot encode the image");
        return;
    }
    rc = rv_write_file(path, data, len);
    free(data);
    if (rc) {
        acs_fail(rc, ACS_ERRCAT_SYSTEM, "%s", path);
        return;
    }
    acs_ok();
}

void ACS_ThermalImage_setTemperatureUnit(ACS_ThermalImage *img, int32_t unit)
{
    /* Needs no loaded file, and the setting survives later opens. Stored temperatures stay in °C;
       only values read afterwards change their unit. */
    if (!img || unit < 0 || unit > 2) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "unknown temperature unit %d", (int)unit);
        return;
    }
    img->unit = unit;
    acs_ok();
}

int32_t ACS_ThermalImage_getWidth(const ACS_ThermalImage *img)
{
    if (!usable(img, "width"))
        return 0;
    acs_ok();
    return (int32_t)img->im.width;
}

int32_t ACS_ThermalImage_getHeight(const ACS_ThermalImage *img)
{
    if (!usable(img, "height"))
        return 0;
    acs_ok();
    return (int32_t)img->im.height;
}

ACS_ThermalValue ACS_ThermalImage_getValueAt(const ACS_ThermalImage *img, ACS_Point p)
{
    if (!usable(img, "value"))
        return zero_value();
    /* The signs are tested before the casts to unsigned. The last valid column of a 640 pixel wide
       image is 639. */
    if (p.x < 0 || p.y < 0 || (uint32_t)p.x >= img->im.width || (uint32_t)p.y >= img->im.height) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "point (%d, %d) lies outside the %ux%u image",
                 (int)p.x, (int)p.y, img->im.width, img->im.height);
        return zero_value();
    }
    /* A pixel marked unusable is not a failed call: the caller gets NaN with the invalid state and
       a cleared error record. */
    int32_t state;
    double c = pixel_celsius(img, (uint32_t)p.x, (uint32_t)p.y, &state);
    acs_ok();
    return value_of(img, c, state);
}

ACS_Image_CameraInformation *ACS_ThermalImage_getCameraInformation(const ACS_ThermalImage *img)
{
    if (!usable(img, "camera information"))
        return NULL;
    /* NULL with a cleared record means that the file has no camera data; NULL with an error means
       that the call failed. */
    if (!img->im.has_camera) {
        acs_ok();
        return NULL;
    }
    ACS_Image_CameraInformation *info = calloc(1, sizeof *info);
    if (!info) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for camera information");
        return NULL;
    }
    info->model = rv_strdup(img->im.model);
    info->serial = rv_strdup(img->im.serial);
    info->lens = rv_strdup(img->im.lens);
    info->filter = rv_strdup(img->im.filter);
    info->program = rv_strdup(img->im.program);
    info->range_min = img->im.cam_range_min;
    info->range_max = img->im.cam_range_max;
    info->hfov = img->im.hfov;
    info->focal = img->im.focal;
    /* Fixed here, so a later ACS_ThermalImage_setTemperatureUnit does not affect this object. */
    info->unit = img->unit;
    acs_ok();
    return info;
}

void ACS_Image_CameraInformation_free(ACS_Image_CameraInformation *info)
{
    if (!info)
        return;
    free(info->model);
    free(info->serial);
    free(info->lens);
    free(info->filter);
    free(info->program);
    free(info);
}

/* Generates the text getters. The returned pointer belongs to the info object and lasts until
   ACS_Image_CameraInformation_free. */
#define INFO_TEXT(fn, member)                                                                                \
    const char *fn(const ACS_Image_CameraInformation *info)                                                  \
    {                                                                                                        \
        if (!info) {                                                                                         \
            acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no camera information given");               \
            return NULL;                                                                                     \
        }                                                                                                    \
        acs_ok();                                                                                            \
        return info->member;                                                                                 \
    }
INFO_TEXT(ACS_Image_CameraInformation_getModelName, model)
INFO_TEXT(ACS_Image_CameraInformation_getSerialNumber, serial)
INFO_TEXT(ACS_Image_CameraInformation_getLens, lens)
INFO_TEXT(ACS_Image_CameraInformation_getFilter, filter)
INFO_TEXT(ACS_Image_CameraInformation_getProgramVersion, program)

ACS_ThermalValue ACS_Image_CameraInformation_getRangeMin(const ACS_Image_CameraInformation *info)
{
    if (!info)
        return zero_value();
    acs_ok();
    /* Built from the snapshot and not through value_of, since the object keeps no link to the
       image. */
    ACS_ThermalValue v = {from_celsius(info->range_min, info->unit), info->unit, ACS_ValueState_valid};
    return v;
}

ACS_ThermalValue ACS_Image_CameraInformation_getRangeMax(const ACS_Image_CameraInformation *info)
{
    if (!info)
        return zero_value();
    acs_ok();
    ACS_ThermalValue v = {from_celsius(info->range_max, info->unit), info->unit, ACS_ValueState_valid};
    return v;
}

int32_t ACS_Image_CameraInformation_getHorizontalFoV(const ACS_Image_CameraInformation *info)
{
    if (!info)
        return 0;
    acs_ok();
    return info->hfov;
}

float ACS_Image_CameraInformation_getFocalLength(const ACS_Image_CameraInformation *info)
{
    if (!info)
        return 0;
    acs_ok();
    return info->focal;
}

/* ---- object parameters ---- */

ACS_ThermalParameters *ACS_ThermalImage_getThermalParameters(ACS_ThermalImage *img)
{
    if (!usable(img, "thermal parameters"))
        return NULL;
    acs_ok();
    /* NULL here comes with a cleared record and means that the image has no parameters. */
    return img->im.has_params ? &img->params : NULL;
}

/* Sets the error record for the accessors below: cleared when p is given, an invalid argument
   otherwise. A setter that then rejects its value overwrites it with acs_fail. */
static const rv_image *params_image(const ACS_ThermalParameters *p)
{
    if (!p) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no thermal parameters given");
        return NULL;
    }
    acs_ok();
    return &p->owner->im;
}

double ACS_ThermalParameters_getObjectEmissivity(const ACS_ThermalParameters *p)
{
    const rv_image *im = params_image(p);
    return im ? im->emissivity : 0;
}

double ACS_ThermalParameters_getObjectDistance(const ACS_ThermalParameters *p)
{
    const rv_image *im = params_image(p);
    return im ? im->distance : 0;
}

ACS_ThermalValue ACS_ThermalParameters_getObjectReflectedTemperature(const ACS_ThermalParameters *p)
{
    const rv_image *im = params_image(p);
    /* p->owner is read only when the check passed, so a null p takes the zero_value branch. */
    return im ? value_of(p->owner, im->reflected, ACS_ValueState_valid) : zero_value();
}

ACS_ThermalValue ACS_ThermalParameters_getAtmosphericTemperature(const ACS_ThermalParameters *p)
{
    const rv_image *im = params_image(p);
    return im ? value_of(p->owner, im->atmospheric, ACS_ValueState_valid) : zero_value();
}

double ACS_ThermalParameters_getRelativeHumidity(const ACS_ThermalParameters *p)
{
    const rv_image *im = params_image(p);
    return im ? im->humidity : 0;
}

double ACS_ThermalParameters_getAtmosphericTransmission(const ACS_ThermalParameters *p)
{
    const rv_image *im = params_image(p);
    /* Derived again at each call and not kept as a field, so it uses the parameters as they stand
       at that moment. */
    return im ? rv_transmission(im) : 0;
}

void ACS_ThermalParameters_setObjectEmissivity(ACS_ThermalParameters *p, double e)
{
    if (!params_image(p))
        return;
    /* The negated form also rejects NaN, for which both comparisons are false. Zero is refused and
       1 is accepted. */
    if (!(e > 0 && e <= 1)) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "emissivity %g is outside (0, 1]", e);
        return;
    }
    /* Pixel temperatures are not cached in this file, so the next reading is computed with the new
       value. A picture that is already rendered keeps its colours until ACS_Renderer_update. */
    p->owner->im.emissivity = e;
}

void ACS_ThermalParameters_setObjectDistance(ACS_ThermalParameters *p, double d)
{
    if (!params_image(p))
        return;
    /* Both ends are allowed, and NaN is refused through the negated test. */
    if (!(d >= 0 && d <= 100000)) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "distance %g is outside [0, 100000]", d);
        return;
    }
    p->owner->im.distance = d;
}

void ACS_ThermalParameters_setObjectReflectedTemperature(ACS_ThermalParameters *p, ACS_ThermalValue t)
{
    if (!params_image(p))
        return;
    double c = to_celsius(t);
    /* Checked after the conversion, so one pair of limits serves all units. The ends are excluded:
       a value of 0 K becomes -273.15 and is refused. */
    if (!(c > -273.15 && c < 10000)) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "reflected temperature %g is out of range", c);
        return;
    }
    p->owner->im.reflected = c;
}

void ACS_ThermalParameters_setRelativeHumidity(ACS_ThermalParameters *p, double h)
{
    if (!params_image(p))
        return;
    if (!(h >= 0 && h <= 100)) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "relative humidity %g is outside [0, 100]", h);
        return;
    }
    p->owner->im.humidity = h;
}

/* ---- GPS, compass, colours ---- */

ACS_GpsInformation ACS_ThermalImage_getGpsInformation(const ACS_ThermalImage *img)
{
    ACS_GpsInformation g;
    /* Starts from all zeros, so a refused image and an image without GPS both come back with
       isValid at 0. */
    memset(&g, 0, sizeof g);
    if (!usable(img, "GPS"))
        return g;
    if (img->im.has_gps) {
        g.isValid = 1;
        g.latitude = img->im.latitude;
        g.longitude = img->im.longitude;
        g.altitude = img->im.altitude;
    }
    acs_ok();
    return g;
}

ACS_CompassInformation ACS_ThermalImage_getCompassInformation(const ACS_ThermalImage *img)
{
    ACS_CompassInformation c;
    memset(&c, 0, sizeof c);
    if (!usable(img, "compass"))
        return c;
    /* Without compass data the four angles stay zero and no error is recorded. The order in the
       array is degrees, roll, pitch, tilt. */
    if (img->im.has_compass) {
        c.degrees = img->im.compass[0];
        c.roll = img->im.compass[1];
        c.pitch = img->im.compass[2];
        c.tilt = img->im.compass[3];
    }
    acs_ok();
    return c;
}

int32_t ACS_ThermalImage_getColorDistributionMode(const ACS_ThermalImage *img)
{
    if (!usable(img, "colour distribution"))
        return 0;
    acs_ok();
    return img->im.distribution;
}

void ACS_ThermalImage_setColorDistributionMode(ACS_ThermalImage *img, int32_t mode)
{
    if (!usable(img, "colour distribution"))
        return;
    /* The range has to follow the modes handled by positions in acs_colorize.c; mode 0 is the
       plain linear mapping. */
    if (mode < 0 || mode > 8) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "unknown colour distribution %d", (int)mode);
        return;
    }
    img->im.distribution = mode;
    acs_ok();
}

/* The preset names this library gives its palettes. */
static const char *const palette_names[14] = {"Arctic",
                                              "Black hot",
                                              "Grey",
                                              "Coldest",
                                              "Colour wheel",
                                              "Colour wheel 12",
                                              "Colour wheel 6",
                                              "Double rainbow",
                                              "Hottest",
                                              "Iron",
                                              "Lava",
                                              "Rainbow",
                                              "Rainbow high contrast",
                                              "White hot"};

void ACS_ThermalImage_setPalettePreset(ACS_ThermalImage *img, int32_t preset)
{
    if (!usable(img, "palette"))
        return;
    /* The limit is the last index of palette_names and the highest case in palette_colour. A new
       palette needs an entry in both, and this limit and the one in ACS_ThermalImage_getPalette
       raised. */
    if (preset < 0 || preset > 13) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "unknown palette preset %d", (int)preset);
        return;
    }
    img->im.palette = preset;
    acs_ok();
}

ACS_Palette *ACS_ThermalImage_getPalette(const ACS_ThermalImage *img)
{
    if (!usable(img, "palette"))
        return NULL;
    /* A stored number outside the list reads as 9, Iron, the same fallback that palette_colour
       draws. */
    int32_t p = img->im.palette >= 0 && img->im.palette <= 13 ? img->im.palette : 9;
    ACS_Palette *palette = malloc(sizeof *palette);
    if (palette)
        palette->name = rv_strdup(palette_names[p]);
    /* Covers both failures: free accepts the NULL palette, and a palette without a name is
       released. */
    if (!palette || !palette->name) {
        free(palette);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a palette");
        return NULL;
    }
    acs_ok();
    return palette;
}

void ACS_Palette_free(ACS_Palette *palette)
{
    if (!palette)
        return;
    free(palette->name);
    free(palette);
}

const char *ACS_Palette_getName(const ACS_Palette *palette)
{
    if (!palette) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no palette given");
        return NULL;
    }
    acs_ok();
    return palette->name;
}

ACS_Scale *ACS_ThermalImage_getScale(ACS_ThermalImage *img)
{
    if (!usable(img, "scale"))
        return NULL;
    acs_ok();
    /* NULL with a cleared record means that the image has no scale, so ACS_Scale_setScale can
       change a scale but not create one. */
    return img->im.has_scale ? &img->scale : NULL;
}

ACS_ThermalValue ACS_Scale_getScaleMin(const ACS_Scale *scale)
{
    if (!scale) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no scale given");
        return zero_value();
    }
    acs_ok();
    return value_of(scale->owner, scale->owner->im.scale_min, ACS_ValueState_valid);
}

ACS_ThermalValue ACS_Scale_getScaleMax(const ACS_Scale *scale)
{
    if (!scale) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no scale given");
        return zero_value();
    }
    acs_ok();
    return value_of(scale->owner, scale->owner->im.scale_max, ACS_ValueState_valid);
}

void ACS_Scale_setScale(ACS_Scale *scale, ACS_ThermalValue min, ACS_ThermalValue max)
{
    if (!scale) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no scale given");
        return;
    }
    /* The two limits are converted separately and may use different units: 32 °F and 300 K give 0
       to 26.85 °C. */
    double lo = to_celsius(min), hi = to_celsius(max);
    /* Infinite limits could satisfy lo < hi, so they are tested separately. Equal limits are
       refused, because the renderer divides by the difference. */
    if (!isfinite(lo) || !isfinite(hi) || !(lo < hi)) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "scale %g to %g is not a range", lo, hi);
        return;
    }
    /* Used as the colour range by the next ACS_Renderer_update. */
    scale->owner->im.scale_min = lo;
    scale->owner->im.scale_max = hi;
    acs_ok();
}

/* ---- measurements ---- */

ACS_Measurements *ACS_ThermalImage_getMeasurements(ACS_ThermalImage *img)
{
    if (!usable(img, "measurements"))
        return NULL;
    acs_ok();
    return &img->measurements;
}

/* The handle of a spot or shape; made once and kept until the image goes. */
static struct ACS_MeasurementShape_ *object_for(ACS_ThermalImage *img, int32_t kind, int32_t id)
{
    /* Asking again for the same spot or shape returns the same pointer, so callers may compare
       handles. Kind is compared as well as id, which keeps a spot and a shape with equal ids
       apart. */
    for (size_t i = 0; i < img->object_count; ++i)
        if (img->objects[i]->kind == kind && img->objects[i]->id == id)
            return img->objects[i];
    struct ACS_MeasurementShape_ **grown = realloc(img->objects, (img->object_count + 1) * sizeof *grown);
    if (!grown)
        return NULL;
    /* Stored at once because realloc may have released the old array. If the next allocation
       fails, the count is unchanged and the extra slot is simply unused. */
    img->objects = grown;
    struct ACS_MeasurementShape_ *obj = calloc(1, sizeof *obj);
    if (!obj)
        return NULL;
    obj->kind = kind;
    obj->id = id;
    obj->owner = img;
    img->objects[img->object_count++] = obj;
    return obj;
}

/* The result points into the array, so it is valid only until a spot is added or removed. With
   duplicate ids the first one wins. */
static rv_spot *spot_by_id(rv_image *im, int32_t id)
{
    for (uint32_t i = 0; i < im->spot_count; ++i)
        if (im->spots[i].id == id)
            return &im->spots[i];
    return NULL;
}

/* Like spot_by_id, the result must not be kept across add_shape, which may move the array. */
static rv_shape *shape_by_id(rv_image *im, int32_t id)
{
    for (uint32_t i = 0; i < im->shape_count; ++i)
        if (im->shapes[i].id == id)
            return &im->shapes[i];
    return NULL;
}

ACS_ListMeasurementSpot *ACS_Measurements_getAllSpots(const ACS_Measurements *m)
{
    if (!m) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no measurements given");
        return NULL;
    }
    ACS_ThermalImage *img = m->owner;
    ACS_ListMeasurementSpot *list = calloc(1, sizeof *list);
    /* Asks for at least one element, because calloc may return NULL for zero and that would look
       like a lack of memory. */
    if (list)
        list->items = calloc(img->im.spot_count ? img->im.spot_count : 1, sizeof *list->items);
    if (!list || !list->items) {
        free(list);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for the spot list");
        return NULL;
    }
    /* The list is a snapshot: spots added later are missing from it, and the handle of a spot
       removed later stays in it but reports that the spot is gone when read. */
    for (uint32_t i = 0; i < img->im.spot_count; ++i) {
        struct ACS_MeasurementShape_ *obj = object_for(img, 0, img->im.spots[i].id);
        if (!obj) {
            /* Handles created so far stay registered with the image and are reused by the next
               call. */
            ACS_ListMeasurementSpot_free(list);
            acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for the spot list");
            return NULL;
        }
        list->items[list->count++] = (ACS_MeasurementSpot *)obj;
    }
    acs_ok();
    return list;
}

size_t ACS_ListMeasurementSpot_size(const ACS_ListMeasurementSpot *list)
{
    if (!list) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no list given");
        return 0;
    }
    acs_ok();
    return list->count;
}

ACS_MeasurementSpot *ACS_ListMeasurementSpot_item(ACS_ListMeasurementSpot *list, size_t index)
{
    /* The index starts at 0 and must be below the size; a null list gets the same error. */
    if (!list || index >= list->count) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "no spot at index %zu", index);
        return NULL;
    }
    acs_ok();
    return list->items[index];
}

/* The spot handles stay usable after this, as the image owns them. */
void ACS_ListMeasurementSpot_free(ACS_ListMeasurementSpot *list)
{
    if (!list)
        return;
    free(list->items);
    free(list);
}

/* Moves a coordinate to the nearest valid one: with size 640, -5 becomes 0 and 700 becomes 639.
   The size must be at least 1. */
static int32_t clamp_coord(int32_t v, uint32_t size)
{
    if (v < 0)
        return 0;
    if ((uint32_t)v >= size)
        return (int32_t)size - 1;
    return v;
}

/* Returns an id above those of all present spots and shapes. With next_id 0, spots 1 and 4 and
   shape 7, the id goes 1, 2, 5, 8, and next_id becomes 9. Because next_id moves past each id
   handed out, a removed spot's id is not given to a new one and its old handle cannot refer to
   another spot. */
static int32_t take_id(rv_image *im)
{
    int32_t id = im->next_id > 0 ? im->next_id : 1;
    for (uint32_t i = 0; i < im->spot_count; ++i)
        if (im->spots[i].id >= id)
            id = im->spots[i].id + 1;
    for (uint32_t i = 0; i < im->shape_count; ++i)
        if (im->shapes[i].id >= id)
            id = im->shapes[i].id + 1;
    im->next_id = id + 1;
    return id;
}

ACS_MeasurementSpot *ACS_Measurements_addSpot(ACS_Measurements *m, ACS_Point p)
{
    if (!m) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no measurements given");
        return NULL;
    }
    rv_image *im = &m->owner->im;
    if (im->spot_count >= RVIR_MAX_ITEMS) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "the image holds %u spots already", im->spot_count);
        return NULL;
    }
    rv_spot *grown = realloc(im->spots, (im->spot_count + 1) * sizeof *grown);
    if (!grown) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a spot");
        return NULL;
    }
    /* Stored before anything else can fail, as the previous pointer may no longer be valid. */
    im->spots = grown;
    /* Must come before the count is raised, or take_id would read the id of the slot that is not
       filled yet. */
    int32_t id = take_id(im);
    char label[32];
    /* The label is numbered by how many spots there are, independently of the id; the id is what
       identifies a spot. */
    snprintf(label, sizeof label, "Sp%d", (int)(im->spot_count + 1));
    rv_spot *s = &im->spots[im->spot_count];
    s->id = id;
    /* A point outside the image is moved to the nearest edge pixel, where
       ACS_ThermalImage_getValueAt would refuse it. */
    s->x = clamp_coord(p.x, im->width);
    s->y = clamp_coord(p.y, im->height);
    s->label = rv_strdup(label);
    im->spot_count++;
    struct ACS_MeasurementShape_ *obj = object_for(m->owner, 0, id);
    if (!obj) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a spot");
        return NULL;
    }
    acs_ok();
    return (ACS_MeasurementSpot *)obj;
}

ACS_MeasurementSpot *ACS_Measurements_moveSpot(ACS_Measurements *m, int32_t id, ACS_Point p)
{
    if (!m) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no measurements given");
        return NULL;
    }
    rv_spot *s = spot_by_id(&m->owner->im, id);
    if (!s) {
        acs_fail(ACS_ERR_NOT_FOUND, ACS_ERRCAT_SDK, "no spot with id %d", (int)id);
        return NULL;
    }
    /* Fetched before the coordinates change, so running out of memory leaves the spot where it
       was. object_for does not touch the spot array, so s stays valid. */
    struct ACS_MeasurementShape_ *obj = object_for(m->owner, 0, id);
    if (!obj) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a spot");
        return NULL;
    }
    s->x = clamp_coord(p.x, m->owner->im.width);
    s->y = clamp_coord(p.y, m->owner->im.height);
    acs_ok();
    return (ACS_MeasurementSpot *)obj;
}

bool ACS_Measurements_removeSpot(ACS_Measurements *m, int32_t id)
{
    if (!m) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no measurements given");
        return false;
    }
    rv_image *im = &m->owner->im;
    rv_spot *s = spot_by_id(im, id);
    if (!s) {
        acs_fail(ACS_ERR_NOT_FOUND, ACS_ERRCAT_SDK, "no spot with id %d", (int)id);
        return false;
    }
    free(s->label);
    size_t at = (size_t)(s - im->spots);
    /* Closes the gap and keeps the order of the rest. Removing index 1 of 5 moves 3 entries;
       removing the last moves none. */
    memmove(s, s + 1, (im->spot_count - at - 1) * sizeof *s);
    /* The handle is not freed. It stays with the image, and value and position calls on it then
       report that the spot was removed. */
    im->spot_count--;
    acs_ok();
    return true;
}

/* The meaning of a to d depends on kind: x, y, width, height for a rectangle, centre and two radii
   for an ellipse, two end points for a line. Positions are stored as given, even outside the
   image; shape_stats does the clipping. */
static ACS_MeasurementShape *add_shape(ACS_Measurements *m, int32_t kind, int32_t a, int32_t b, int32_t c,
                                       int32_t d)
{
    if (!m) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no measurements given");
        return NULL;
    }
    rv_image *im = &m->owner->im;
    /* Lines have no size check, since a line whose ends coincide is still measured as one pixel. */
    int bad = 0;
    if (kind == RV_SHAPE_RECT)
        bad = c < 1 || d < 1;
    else if (kind == RV_SHAPE_ELLIPSE)
        bad = c < 1 || d < 1;
    if (bad) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "a measurement area needs a size of at least 1");
        return NULL;
    }
    if (im->shape_count >= RVIR_MAX_ITEMS) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "the image holds %u shapes already", im->shape_count);
        return NULL;
    }
    rv_shape *grown = realloc(im->shapes, (im->shape_count + 1) * sizeof *grown);
    if (!grown) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a shape");
        return NULL;
    }
    im->shapes = grown;
    /* Indexed by kind, so the order must follow the RV_SHAPE_* numbers; entry 0 is the kind used
       for spots. */
    static const char *const prefix[4] = {"", "Bx", "El", "Li"};
    char label[32];
    /* Taken while the count still excludes the new slot, whose id is not set yet. */
    int32_t id = take_id(im);
    snprintf(label, sizeof label, "%s%d", prefix[kind], (int)(im->shape_count + 1));
    rv_shape *s = &im->shapes[im->shape_count];
    s->kind = kind;
    s->id = id;
    s->a = a;
    s->b = b;
    s->c = c;
    s->d = d;
    s->label = rv_strdup(label);
    im->shape_count++;
    /* The shape is complete and counted before its handle is made; the handle carries just kind,
       id and owner. */
    struct ACS_MeasurementShape_ *obj = object_for(m->owner, kind, id);
    if (!obj) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a shape");
        return NULL;
    }
    acs_ok();
    return obj;
}

ACS_MeasurementRectangle *ACS_Measurements_addRectangle(ACS_Measurements *m, int32_t x, int32_t y, int32_t w,
                                                        int32_t h, bool minMarker, bool maxMarker)
{
    return (ACS_MeasurementRectangle *)add_shape(m, RV_SHAPE_RECT, x, y, w, h);
}

ACS_MeasurementEllipse *ACS_Measurements_addEllipse(ACS_Measurements *m, int32_t cx, int32_t cy, int32_t rx,
                                                    int32_t ry, bool minMarker, bool maxMarker)
{
    return (ACS_MeasurementEllipse *)add_shape(m, RV_SHAPE_ELLIPSE, cx, cy, rx, ry);
}

ACS_MeasurementLine *ACS_Measurements_addLine(ACS_Measurements *m, int32_t x1, int32_t y1, int32_t x2,
                                              int32_t y2, bool minMarker, bool maxMarker)
{
    return (ACS_MeasurementLine *)add_shape(m, RV_SHAPE_LINE, x1, y1, x2, y2);
}

ACS_ThermalValue ACS_MeasurementSpot_getValue(const ACS_MeasurementSpot *spot)
{
    if (!spot) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no spot given");
        return zero_value();
    }
    ACS_ThermalImage *img = spot->base.owner;
    /* Looked up by id at each reading, which is how a removed spot is noticed. */
    rv_spot *s = spot_by_id(&img->im, spot->base.id);
    if (!s) {
        acs_fail(ACS_ERR_NOT_FOUND, ACS_ERRCAT_SDK, "spot %d was removed", (int)spot->base.id);
        return zero_value();
    }
    int32_t state;
    /* Clamped again on reading, so the index into the counts stays in range whatever position the
       spot holds. */
    double c = pixel_celsius(img, (uint32_t)clamp_coord(s->x, img->im.width),
                             (uint32_t)clamp_coord(s->y, img->im.height), &state);
    acs_ok();
    return value_of(img, c, state);
}

ACS_Point ACS_MeasurementSpot_getPosition(const ACS_MeasurementSpot *spot)
{
    ACS_Point p = {0, 0};
    if (!spot) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no spot given");
        return p;
    }
    rv_spot *s = spot_by_id(&spot->base.owner->im, spot->base.id);
    if (!s) {
        acs_fail(ACS_ERR_NOT_FOUND, ACS_ERRCAT_SDK, "spot %d was removed", (int)spot->base.id);
        return p;
    }
    /* Gives the stored position as it is, without the clamping applied when the value is read. */
    p.x = s->x;
    p.y = s->y;
    acs_ok();
    return p;
}

ACS_MeasurementShape *ACS_MeasurementSpot_asMeasurementShape(ACS_MeasurementSpot *spot)
{
    if (!spot) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no spot given");
        return NULL;
    }
    acs_ok();
    /* The same object seen as its base type; it stays owned by the image and must not be freed. */
    return &spot->base;
}

int32_t ACS_MeasurementShape_getId(const ACS_MeasurementShape *shape)
{
    if (!shape) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no shape given");
        return 0;
    }
    acs_ok();
    /* Taken from the handle alone, so it still answers after the spot has been removed. */
    return shape->id;
}

ACS_String *ACS_MeasurementShape_getLabel(const ACS_MeasurementShape *shape)
{
    if (!shape) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no shape given");
        return NULL;
    }
    const char *label = NULL;
    /* Kind 0 marks a spot, and spots live in a separate array from the other shapes. */
    if (shape->kind == 0) {
        rv_spot *s = spot_by_id(&shape->owner->im, shape->id);
        label = s ? s->label : NULL;
    } else {
        rv_shape *s = shape_by_id(&shape->owner->im, shape->id);
        label = s ? s->label : NULL;
    }
    /* A removed item and one without a label both give NULL with a cleared error record. */
    if (!label) {
        acs_ok();
        return NULL;
    }
    /* The caller gets a copy to release with ACS_String_free, so it stays valid when the item is
       removed. */
    ACS_String *text = acs_string_new(label);
    if (!text) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a label");
        return NULL;
    }
    acs_ok();
    return text;
}

/* Generates the conversions to a marker. They return the same pointer under another type, so there
   is nothing extra to free. */
#define AS_MARKER(fn, type)                                                                                  \
    ACS_MeasurementMarker *fn(type *shape)                                                                   \
    {                                                                                                        \
        if (!shape) {                                                                                        \
            acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no shape given");                            \
            return NULL;                                                                                     \
        }                                                                                                    \
        acs_ok();                                                                                            \
        return (ACS_MeasurementMarker *)shape;                                                               \
    }
AS_MARKER(ACS_MeasurementRectangle_asMeasurementMarker, ACS_MeasurementRectangle)
AS_MARKER(ACS_MeasurementEllipse_asMeasurementMarker, ACS_MeasurementEllipse)
AS_MARKER(ACS_MeasurementLine_asMeasurementMarker, ACS_MeasurementLine)

typedef struct area_stats
{
    /* min and max have a meaning only once n is above zero. */
    double min, max, sum;
    size_t n;
} area_stats;

/* Adds one pixel to the statistics. Coordinates are signed 64-bit, so positions left of or above
   the image can be tested and skipped. */
static void visit(const ACS_ThermalImage *img, int64_t x, int64_t y, area_stats *st)
{
    if (x < 0 || y < 0 || x >= img->im.width || y >= img->im.height)
        return;
    int32_t state;
    double c = pixel_celsius(img, (uint32_t)x, (uint32_t)y, &state);
    /* One NaN would turn the whole sum into NaN. Pixels in other states still count if their
       temperature is finite. */
    if (state == ACS_ValueState_invalid || !isfinite(c))
        return;
    /* The first pixel sets both extremes; otherwise the starting 0 would remain the minimum of an
       area between 20 and 30 °C. */
    if (!st->n || c < st->min)
        st->min = c;
    if (!st->n || c > st->max)
        st->max = c;
    st->sum += c;
    st->n++;
}

static int64_t max64(int64_t a, int64_t b)
{
    return a > b ? a : b;
}
static int64_t min64(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

/* Visits the pixels of a shape that lie inside the image; areas are clipped before the loops. */
static area_stats shape_stats(const ACS_ThermalImage *img, const rv_shape *s)
{
    area_stats st = {0, 0, 0, 0};
    const int64_t w = img->im.width, h = img->im.height;
    if (s->kind == RV_SHAPE_RECT) {
        /* The end row and column are excluded. A rectangle at y = -2 with height 5 covers rows 0
           to 2. The cast keeps position plus size from overflowing 32 bits. */
        int64_t y0 = max64(s->b, 0), y1 = min64((int64_t)s->b + s->d, h);
        int64_t x0 = max64(s->a, 0), x1 = min64((int64_t)s->a + s->c, w);
        for (int64_t y = y0; y < y1; ++y)
            for (int64_t x = x0; x < x1; ++x)
                visit(img, x, y, &st);
    } else if (s->kind == RV_SHAPE_ELLIPSE) {
        double rx = s->c, ry = s->d;
        /* Here both ends are included: centre row 100 with radius 10 spans rows 90 to 110, hence h
           - 1 and the <= in the loops. */
        int64_t y0 = max64((int64_t)s->b - s->d, 0), y1 = min64((int64_t)s->b + s->d, h - 1);
        int64_t x0 = max64((int64_t)s->a - s->c, 0), x1 = min64((int64_t)s->a + s->c, w - 1);
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x) {
                /* Offsets are scaled by the radii, so the ellipse becomes a unit circle. With
                   centre (10, 10) and radii 4 and 2, (12, 11) gives 0.5 and counts, while (13, 12)
                   gives 1.5625 and does not. */
                double dx = (x - s->a) / rx, dy = (y - s->b) / ry;
                if (dx * dx + dy * dy <= 1.0)
                    visit(img, x, y, &st);
            }
    } else {
        /* clip the segment to the image first (parametric clipping), then walk it pixel by pixel */
        double px = s->a, py = s->b, qx = s->c, qy = s->d;
        /* Points of the segment are start + t * (ddx, ddy); t0 and t1 enclose the part still
           considered inside the image. */
        double t0 = 0, t1 = 1, ddx = qx - px, ddy = qy - py;
        /* One entry for each edge, in the order left, right, top, bottom. A point lies on the
           inner side of edge i when p[i] * t <= q[i]. */
        const double p[4] = {-ddx, ddx, -ddy, ddy};
        const double q[4] = {px, (double)(w - 1) - px, py, (double)(h - 1) - py};
        for (int i = 0; i < 4; ++i) {
            /* The segment runs parallel to this edge: it is either wholly outside, which ends the
               work with no pixels, or not limited by it. This also keeps zero out of the division. */
            if (p[i] == 0) {
                if (q[i] < 0)
                    return st;
                continue;
            }
            /* A negative p means that the segment enters across this edge, which can raise t0; a
               positive one means that it leaves, which can lower t1. From x = -100 to 100 the left
               edge gives t = -100 / -200 = 0.5, so the walk starts at column 0. */
            double t = q[i] / p[i];
            if (p[i] < 0 && t > t0)
                t0 = t;
            if (p[i] > 0 && t < t1)
                t1 = t;
        }
        /* The segment leaves the image before it enters, so it crosses no pixel. */
        if (t0 > t1)
            return st;
        int64_t x0 = (int64_t)llround(px + t0 * ddx), y0 = (int64_t)llround(py + t0 * ddy);
        int64_t x1 = (int64_t)llround(px + t1 * ddx), y1 = (int64_t)llround(py + t1 * ddy);
        /* Integer line walk after Bresenham: dx is positive or zero, dy negative or zero, and e
           carries the error between the true line and the current pixel. From (0, 0) to (4, 2) it
           starts with dx = 4, dy = -2, e = 2 and visits (0, 0), (1, 1), (2, 1), (3, 2), (4, 2). */
        int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
        int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, e = dx + dy;
        /* The normal exit is the break at the end point; the step count is an upper bound on the
           loop. */
        for (int64_t steps = 0; steps <= 4 * (int64_t)RVIR_MAX_SIDE; ++steps) {
            visit(img, x0, y0, &st);
            if (x0 == x1 && y0 == y1)
                break;
            /* Taken before either update, so both tests judge the same error and one step can move
               diagonally. */
            int64_t e2 = 2 * e;
            if (e2 >= dy) {
                e += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                e += dx;
                y0 += sy;
            }
        }
    }
    return st;
}

/* which selects the result: 0 the minimum, 1 the maximum, anything else the mean. Each call walks
   the shape again, so the three getters cost three walks but follow parameter changes at once. */
static ACS_ThermalValue marker_value(const ACS_MeasurementMarker *marker, int which)
{
    if (!marker) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no marker given");
        return zero_value();
    }
    const ACS_ThermalImage *img = marker->base.owner;
    /* The cast drops const because shape_by_id takes a modifiable image; the shape is only read
       here. */
    rv_shape *s = shape_by_id((rv_image *)&img->im, marker->base.id);
    if (!s) {
        acs_fail(ACS_ERR_NOT_FOUND, ACS_ERRCAT_SDK, "shape %d was removed", (int)marker->base.id);
        return zero_value();
    }
    area_stats st = shape_stats(img, s);
    acs_ok();
    /* A shape outside the image or without usable pixels is not an error: it gives NaN with the
       invalid state. This also avoids dividing by zero for the mean. */
    if (!st.n)
        return value_of(img, NAN, ACS_ValueState_invalid);
    double c = which == 0 ? st.min : which == 1 ? st.max : st.sum / (double)st.n;
    return value_of(img, c, ACS_ValueState_valid);
}

ACS_ThermalValue ACS_MeasurementMarker_getMinValue(const ACS_MeasurementMarker *m)
{
    return marker_value(m, 0);
}
ACS_ThermalValue ACS_MeasurementMarker_getMaxValue(const ACS_MeasurementMarker *m)
{
    return marker_value(m, 1);
}
ACS_ThermalValue ACS_MeasurementMarker_getAvgValue(const ACS_MeasurementMarker *m)
{
    return marker_value(m, 2);
}

/* ---- isotherms ---- */

ACS_Isotherms *ACS_ThermalImage_getIsotherms(ACS_ThermalImage *img)
{
    if (!usable(img, "isotherms"))
        return NULL;
    acs_ok();
    return &img->isotherms;
}

ACS_Isotherm_Type ACS_Isotherm_Type_getDefault(int32_t kind)
{
    ACS_Isotherm_Type t;
    memset(&t, 0, sizeof t);
    /* The range test relies on the kinds being numbered consecutively from above to interval. */
    if (kind < ACS_IsothermKind_above || kind > ACS_IsothermKind_interval) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "unknown isotherm kind %d", (int)kind);
        return t;
    }
    t.kind = kind;
    /* Fills the fields for every kind: threshold serves above and below, first and second serve
       the interval. The defaults are 20 °C and 25 °C. */
    t.threshold = t.first = ACS_ThermalValue_fromCelsius(20.0);
    t.second = ACS_ThermalValue_fromCelsius(25.0);
    acs_ok();
    return t;
}

ACS_Isotherm *ACS_Isotherms_add(ACS_Isotherms *isotherms, ACS_Isotherm_Type type, ACS_Isotherm_Fill fill)
{
    if (!isotherms || type.kind < ACS_IsothermKind_above || type.kind > ACS_IsothermKind_interval) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no isotherms or an unknown isotherm kind");
        return NULL;
    }
    rv_image *im = &isotherms->owner->im;
    if (im->isotherm_count >= RVIR_MAX_ITEMS) {
        acs_fail(ACS_ERR_OUT_OF_RANGE, ACS_ERRCAT_SDK, "too many isotherms");
        return NULL;
    }
    rv_isotherm *grown = realloc(im->isotherms, (im->isotherm_count + 1) * sizeof *grown);
    if (!grown) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for an isotherm");
        return NULL;
    }
    im->isotherms = grown;
    rv_isotherm *iso = &im->isotherms[im->isotherm_count];
    iso->kind = type.kind;
    /* The values are stored in °C, whatever units the caller used. The interval ends may come in
       either order, as the renderer sorts them. */
    if (type.kind == ACS_IsothermKind_interval) {
        iso->t1 = to_celsius(type.first);
        iso->t2 = to_celsius(type.second);
    } else {
        /* Sets t2 as well, because memory from realloc is not initialised. */
        iso->t1 = iso->t2 = to_celsius(type.threshold);
    }
    /* kind 0: int32 flag, then red, green, blue */
    iso->rgb[0] = fill.data[4];
    iso->rgb[1] = fill.data[5];
    iso->rgb[2] = fill.data[6];
    /* The index is taken before the count rises. The same handle address is returned for every
       add, so after a second one it refers to the second isotherm. */
    isotherms->owner->last_isotherm.index = (int32_t)im->isotherm_count;
    im->isotherm_count++;
    acs_ok();
    return &isotherms->owner->last_isotherm;
}

/* ---- visual photo ---- */

ACS_Fusion *ACS_ThermalImage_getFusion(ACS_ThermalImage *img)
{
    if (!usable(img, "fusion"))
        return NULL;
    acs_ok();
    /* NULL with a cleared record means that the image has no fusion data. */
    return img->im.has_fusion ? &img->fusion : NULL;
}

ACS_ImageBuffer *ACS_ImageBuffer_alloc(void)
{
    /* A zeroed buffer has a null data pointer, so the first fill can free it without a special
       case. */
    ACS_ImageBuffer *b = calloc(1, sizeof *b);
    if (!b) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for an image buffer");
        return NULL;
    }
    acs_ok();
    return b;
}

/* Meant for buffers from ACS_ImageBuffer_alloc. The one returned by ACS_Renderer_getImage is part
   of its colorizer and must not be passed here. */
void ACS_ImageBuffer_free(ACS_ImageBuffer *b)
{
    if (!b)
        return;
    free(b->data);
    free(b);
}

/* Generates the number getters; a buffer that was never filled gives 0 with no error. */
#define BUFFER_GETTER(fn, member)                                                                            \
    int32_t fn(const ACS_ImageBuffer *b)                                                                     \
    {                                                                                                        \
        if (!b) {                                                                                            \
            acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no image buffer given");                     \
            return 0;                                                                                        \
        }                                                                                                    \
        acs_ok();                                                                                            \
        return b->member;                                                                                    \
    }
BUFFER_GETTER(ACS_ImageBuffer_getWidth, width)
BUFFER_GETTER(ACS_ImageBuffer_getHeight, height)
BUFFER_GETTER(ACS_ImageBuffer_getStride, stride)
BUFFER_GETTER(ACS_ImageBuffer_getBytesPerPixel, bpp)
BUFFER_GETTER(ACS_ImageBuffer_getColorSpace, colorspace)

const uint8_t *ACS_ImageBuffer_getData(const ACS_ImageBuffer *b)
{
    if (!b) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no image buffer given");
        return NULL;
    }
    acs_ok();
    /* NULL without an error means that the buffer is still empty. The pointer is valid until the
       buffer is filled again or freed. */
    return b->data;
}

void ACS_Fusion_getVisualData(ACS_Fusion *fusion, ACS_ImageBuffer *b)
{
    if (!fusion || !b) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no fusion or buffer given");
        return;
    }
    const rv_image *im = &fusion->owner->im;
    if (!im->has_photo) {
        acs_fail(ACS_ERR_NO_DATA, ACS_ERRCAT_SDK, "the image holds no visual photo");
        return;
    }
    /* Whole rows are copied with their stride, so padding is included and the stride stays true
       for the copy. */
    size_t n = (size_t)im->photo_stride * im->photo_height;
    /* malloc may return NULL for zero bytes, which would look like a lack of memory. */
    uint8_t *copy = malloc(n ? n : 1);
    if (!copy) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for the visual photo");
        return;
    }
    memcpy(copy, im->photo, n);
    /* The old pixels go only once the copy is ready, so a failed call leaves the buffer unchanged. */
    free(b->data);
    b->data = copy;
    b->width = (int32_t)im->photo_width;
    b->height = (int32_t)im->photo_height;
    b->stride = (int32_t)im->photo_stride;
    b->bpp = (int32_t)im->photo_bpp;
    b->colorspace = im->photo_colorspace;
    acs_ok();
}

/* ---- colouring ---- */

ACS_ImageColorizer *ACS_ImageColorizer_alloc(ACS_ThermalImage *img)
{
    /* Loading is checked here and not in ACS_Renderer_update, so the image has to be open before a
       colorizer is made for it. */
    if (!usable(img, "colorizer"))
        return NULL;
    ACS_ImageColorizer *c = calloc(1, sizeof *c);
    if (!c) {
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory for a colorizer");
        return NULL;
    }
    c->image = img;
    c->colorspace = ACS_ColorSpace_rgb;
    /* The colorizer and renderer handles live inside c and find it through owner; they need no
       free of their own. */
    c->colorizer.owner = c->renderer.owner = c;
    acs_ok();
    return c;
}

void ACS_ImageColorizer_free(ACS_ImageColorizer *c)
{
    if (!c)
        return;
    free(c->output.data);
    free(c);
}

ACS_Colorizer *ACS_ImageColorizer_asColorizer(ACS_ImageColorizer *c)
{
    if (!c) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no colorizer given");
        return NULL;
    }
    acs_ok();
    return &c->colorizer;
}

ACS_Renderer *ACS_Colorizer_asRenderer(ACS_Colorizer *c)
{
    if (!c) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no colorizer given");
        return NULL;
    }
    acs_ok();
    /* Goes through the owner to the sibling handle, so both refer to the same colorizer and
       output. */
    return &c->owner->renderer;
}

void ACS_Renderer_setOutputColorSpace(ACS_Renderer *r, int32_t cs)
{
    /* The comparison relies on the colour spaces being numbered consecutively from rgb to bgra. */
    if (!r || cs < ACS_ColorSpace_rgb || cs > ACS_ColorSpace_bgra) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "unsupported output colour space %d", (int)cs);
        return;
    }
    /* Takes effect at the next ACS_Renderer_update; a picture rendered earlier keeps its own
       colour space. */
    r->owner->colorspace = cs;
    acs_ok();
}

/* Repeats the prototype of the function in acs_colorize.c, so the two must be changed together. */
int acs_colorize(const ACS_ThermalImage *img, int32_t colorspace, ACS_ImageBuffer *out);

void ACS_Renderer_update(ACS_Renderer *r)
{
    if (!r) {
        acs_fail(ACS_ERR_INVALID_ARGUMENT, ACS_ERRCAT_SDK, "no renderer given");
        return;
    }
    /* acs_colorize has recorded the error already, and the previous picture stays in output. */
    if (acs_colorize(r->owner->image, r->owner->colorspace, &r->owner->output))
        return;
    acs_ok();
}

ACS_ImageBuffer *ACS_Renderer_getImage(ACS_Renderer *r)
{
    /* There are no pixels before the first successful update. The returned buffer keeps its
       address over later updates, but its data pointer is replaced, so it must be fetched again. */
    if (!r || !r->owner->output.data) {
        acs_fail(ACS_ERR_NO_DATA, ACS_ERRCAT_SDK, "nothing rendered yet");
        return NULL;
    }
    acs_ok();
    return &r->owner->output;
}

/* Gives the colorizer what it needs of an image without exposing the structure. */
const rv_image *acs_image_data(const ACS_ThermalImage *img)
{
    /* Performs no null or loaded check; the caller must have done that. The pointer is good as
       long as the image exists. */
    return &img->im;
}
double acs_pixel_celsius(const ACS_ThermalImage *img, uint32_t x, uint32_t y, int32_t *state)
{
    /* As with pixel_celsius, x and y must already be inside the image. */
    return pixel_celsius(img, x, y, state);
}
