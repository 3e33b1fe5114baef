/* Colouring of thermal images: palettes, colour distributions, isotherms. */
#include "acs_internal.h"
#include "rvir_format.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* These prototypes must match the definitions at the end of acs_image.c, since the compiler does
   not compare declarations made in different source files. */
const rv_image *acs_image_data(const ACS_ThermalImage *img);
double acs_pixel_celsius(const ACS_ThermalImage *img, uint32_t x, uint32_t y, int32_t *state);

/* One key colour of a palette. A table's stops are spread evenly over 0 to 1, coldest first, so
   their number sets the spacing: six stops sit 0.2 apart. */
typedef struct stop
{
    uint8_t r, g, b;
} stop;

static const stop arctic[] = {{0, 0, 40},      {0, 60, 160},  {80, 180, 255},
                              {230, 240, 255}, {255, 200, 0}, {255, 80, 0}};
static const stop blackhot[] = {{255, 255, 255}, {0, 0, 0}};
static const stop grey[] = {{0, 0, 0}, {255, 255, 255}};
static const stop iron[] = {{0, 0, 0},     {40, 0, 110},   {140, 0, 150},  {220, 60, 40},
                            {250, 160, 0}, {255, 230, 80}, {255, 255, 255}};
static const stop lava[] = {{0, 0, 0},     {20, 40, 140},  {160, 20, 60},
                            {240, 110, 0}, {255, 230, 60}, {255, 255, 255}};
static const stop rainbow[] = {{0, 0, 160},   {0, 160, 255}, {0, 200, 60},
                               {255, 230, 0}, {255, 60, 0},  {200, 0, 0}};
static const stop rainhc[] = {{0, 0, 0},     {60, 0, 160},  {0, 80, 255}, {0, 230, 230},  {0, 220, 0},
                              {255, 255, 0}, {255, 120, 0}, {255, 0, 0},  {255, 255, 255}};
/* The same four colours run twice, so the middle falls between red and blue: t = 0.5 gives pos 3.5
   and the colour (100, 0, 80). */
static const stop dbl[] = {{0, 0, 160}, {0, 200, 60}, {255, 230, 0}, {200, 0, 0},
                           {0, 0, 160}, {0, 200, 60}, {255, 230, 0}, {200, 0, 0}};
static const stop wheel[] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                             {0, 0, 255}, {255, 0, 255}, {255, 0, 0}};

/* Interpolates linearly between the two stops around t. It needs n of at least 2 and t within
   0..1, which palette_colour ensures. With iron (7 stops) t = 0.25 gives pos 1.5, halfway between
   (40, 0, 110) and (140, 0, 150), so (90, 0, 130). */
static void ramp(const stop *stops, size_t n, double t, uint8_t rgb[3])
{
    double pos = t * (double)(n - 1);
    size_t i = (size_t)pos;
    /* At t = 1 the index would be the last stop and i + 1 would read past the table. Stepping back
       makes f equal 1, which yields the last stop exactly. */
    if (i >= n - 1)
        i = n - 2;
    double f = pos - (double)i;
    rgb[0] = (uint8_t)lround(stops[i].r + (stops[i + 1].r - stops[i].r) * f);
    rgb[1] = (uint8_t)lround(stops[i].g + (stops[i + 1].g - stops[i].g) * f);
    rgb[2] = (uint8_t)lround(stops[i].b + (stops[i + 1].b - stops[i].b) * f);
}

/* The sizeof division needs a real array; a pointer would give a wrong count. */
#define RAMP(a, t, rgb) ramp(a, sizeof a / sizeof a[0], t, rgb)

/* The case numbers are the indexes of palette_names in acs_image.c. Preset 9, iron, has no case of
   its own and is reached through the default, as is a number outside the list. */
static void palette_colour(int32_t preset, double t, uint8_t rgb[3])
{
    /* Written as a negation so that NaN also becomes 0. */
    if (!(t >= 0))
        t = 0;
    if (t > 1)
        t = 1;
    switch (preset) {
    case 0:
        RAMP(arctic, t, rgb);
        break;
    case 1:
        RAMP(blackhot, t, rgb);
        break;
    case 2:
        RAMP(grey, t, rgb);
        break;
    case 3: /* coldest: grey with the coldest tenth in blue */
        /* Green rises from 0 to 128 across the tenth: t = 0.05 gives (0, 64, 255). */
        if (t < 0.1) {
            rgb[0] = 0;
            rgb[1] = (uint8_t)lround(t * 10 * 128);
            rgb[2] = 255;
        } else
            RAMP(grey, t, rgb);
        break;
    case 4:
        RAMP(wheel, t, rgb);
        break;
    case 5:
        /* Cuts the wheel into twelve flat bands. The factor 11.999 keeps t = 1 in band 11 instead
           of opening a thirteenth; t = 0.5 falls in band 5 and is drawn at 5/11. */
        RAMP(wheel, floor(t * 11.999) / 11.0, rgb);
        break;
    case 6:
        RAMP(wheel, floor(t * 5.999) / 5.0, rgb);
        break;
    case 7:
        RAMP(dbl, t, rgb);
        break;
    case 8: /* hottest: grey with the hottest tenth in red */
        /* Green falls from 128 to 0 towards the hottest end: t = 0.95 gives (255, 64, 0). */
        if (t > 0.9) {
            rgb[0] = 255;
            rgb[1] = (uint8_t)lround((1 - t) * 10 * 128);
            rgb[2] = 0;
        } else
            RAMP(grey, t, rgb);
        break;
    case 10:
        RAMP(lava, t, rgb);
        break;
    case 11:
        RAMP(rainbow, t, rgb);
        break;
    case 12:
        RAMP(rainhc, t, rgb);
        break;
    case 13:
        /* An exponent below 1 brightens the middle tones: t = 0.5 becomes about 0.574, grey level
           146 instead of 128. */
        RAMP(grey, pow(t, 0.8), rgb);
        break;
    default:
        RAMP(iron, t, rgb);
        break;
    }
}

#define BINS 256

/* Maps each pixel's temperature to a position 0..1 on the palette by the image's distribution. */
static int positions(const ACS_ThermalImage *img, double *pos)
{
    const rv_image *im = acs_image_data(img);
    size_t n = (size_t)im->width * im->height;
    double *temp = malloc(n * sizeof *temp);
    if (!temp)
        return 0;
    double lo = INFINITY, hi = -INFINITY;
    for (uint32_t y = 0; y < im->height; ++y)
        for (uint32_t x = 0; x < im->width; ++x) {
            /* Pixels without a finite temperature are stored but kept out of the measured range. */
            int32_t state;
            double c = acs_pixel_celsius(img, x, y, &state);
            temp[(size_t)y * im->width + x] = c;
            if (isfinite(c)) {
                if (c < lo)
                    lo = c;
                if (c > hi)
                    hi = c;
            }
        }
    /* A stored scale replaces the measured range; temperatures beyond it are clamped to the
       palette's ends. */
    if (im->has_scale && im->scale_min < im->scale_max) {
        lo = im->scale_min;
        hi = im->scale_max;
    }
    /* Prevents a division by zero below. A uniform image at 21.5 gets the range 21.5 to 22.5; an
       image with no finite pixel gets 0 to 1. */
    if (!(lo < hi)) {
        lo = isfinite(lo) ? lo : 0;
        hi = lo + 1;
    }
    int mode = im->distribution;
    /* The range ends in terms of the raw counts, which mode 2 uses in place of temperatures. */
    double clo = rv_signal_of(im, lo), chi = rv_signal_of(im, hi);
    double hist[BINS] = {0}, cdf[BINS];
    for (size_t i = 0; i < n; ++i) {
        double t = (temp[i] - lo) / (hi - lo);
        /* Converting NaN to an int bin index is undefined, so such pixels are put in bin 0. */
        if (!isfinite(t))
            t = 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        pos[i] = t;
        hist[(int)(t * (BINS - 1))] += 1;
    }
    /* Histogram equalisation: a pixel's position becomes the share of the histogram at or below
       its bin. Modes 3 and 6 cap crowded bins and mode 5 takes square roots, which limits how much
       of the palette one temperature can claim. At 640x480 the mean is 1200 per bin, so the caps
       are 2400 and 1200. Mode 8 averages the result with the linear position. */
    if (mode == 1 || mode == 3 || mode == 5 || mode == 6 || mode == 8) {
        double mean = (double)n / BINS, total = 0;
        for (int b = 0; b < BINS; ++b) {
            if (mode == 3 && hist[b] > 2 * mean)
                hist[b] = 2 * mean;
            if (mode == 6 && hist[b] > mean)
                hist[b] = mean;
            if (mode == 5)
                hist[b] = sqrt(hist[b]);
            total += hist[b];
            cdf[b] = total;
        }
        for (size_t i = 0; i < n; ++i) {
            /* The bin index must be computed as it was when the histogram was filled. */
            double eq = total > 0 ? cdf[(int)(pos[i] * (BINS - 1))] / total : pos[i];
            pos[i] = mode == 8 ? 0.5 * (pos[i] + eq) : eq;
        }
    } else if (mode == 2) {
        for (size_t i = 0; i < n; ++i) {
            double t = chi > clo ? (im->counts[i] - clo) / (chi - clo) : 0;
            pos[i] = t < 0 ? 0 : t > 1 ? 1 : t;
        }
    } else if (mode == 4 || mode == 7) {
        /* detail enhancement: add the difference from the local mean */
        int r = mode == 4 ? 1 : 2;
        double gain = mode == 4 ? 2.0 : 4.0;
        double *base = malloc(n * sizeof *base);
        if (!base) {
            free(temp);
            return 0;
        }
        /* The local means need the original positions, while pos is overwritten pixel by pixel. */
        memcpy(base, pos, n * sizeof *base);
        for (uint32_t y = 0; y < im->height; ++y)
            for (uint32_t x = 0; x < im->width; ++x) {
                double sum = 0;
                int cnt = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        /* Signed 64-bit coordinates let a neighbour left of column 0 become -1
                           instead of wrapping. */
                        int64_t xx = (int64_t)x + dx, yy = (int64_t)y + dy;
                        if (xx < 0 || yy < 0 || xx >= im->width || yy >= im->height)
                            continue;
                        sum += base[(size_t)yy * im->width + (size_t)xx];
                        ++cnt;
                    }
                size_t i = (size_t)y * im->width + x;
                /* The divisor is the number of neighbours inside the image, 4 at a corner in mode
                   4, and at least 1 because the pixel counts itself. With position 0.5 and local
                   mean 0.45, mode 4 gives 0.6 and mode 7 gives 0.7. */
                double t = base[i] + gain * (base[i] - sum / cnt);
                pos[i] = t < 0 ? 0 : t > 1 ? 1 : t;
            }
        free(base);
    }
    /* unusable pixels take the palette's lowest colour */
    for (size_t i = 0; i < n; ++i)
        if (!isfinite(temp[i]))
            pos[i] = 0;
    /* keep the temperatures for the isotherms in the same array's tail: reuse temp */
    free(temp);
    return 1;
}

/* Returns 0 on success and 1 after recording an error, the reverse of positions. On failure out
   keeps its earlier picture. */
int acs_colorize(const ACS_ThermalImage *img, int32_t colorspace, ACS_ImageBuffer *out)
{
    const rv_image *im = acs_image_data(img);
    size_t n = (size_t)im->width * im->height;
    int bpp = colorspace == ACS_ColorSpace_rgba || colorspace == ACS_ColorSpace_bgra ? 4 : 3;
    /* rows carry 16 bytes of padding past their pixels */
    size_t stride = (size_t)im->width * (size_t)bpp + 16;
    double *pos = malloc(n * sizeof *pos);
    /* Zeroed memory gives the row padding a defined content. A 640 pixel wide rgb row takes 1920 +
       16 = 1936 bytes. */
    uint8_t *data = calloc(stride * im->height, 1);
    if (!pos || !data || !positions(img, pos)) {
        free(pos);
        free(data);
        acs_fail(ACS_ERR_OUT_OF_MEMORY, ACS_ERRCAT_SYSTEM, "no memory to render %ux%u pixels", im->width,
                 im->height);
        return 1;
    }
    for (uint32_t y = 0; y < im->height; ++y)
        for (uint32_t x = 0; x < im->width; ++x) {
            size_t i = (size_t)y * im->width + x;
            uint8_t rgb[3];
            palette_colour(im->palette, pos[i], rgb);
            if (im->isotherm_count) {
                int32_t state;
                /* Isotherms compare real temperatures, because pos may have been redistributed by
                   the distribution mode. */
                double c = acs_pixel_celsius(img, x, y, &state);
                for (uint32_t k = 0; k < im->isotherm_count; ++k) {
                    const rv_isotherm *iso = &im->isotherms[k];
                    int hit = iso->kind == ACS_IsothermKind_above ? c > iso->t1
                              : iso->kind == ACS_IsothermKind_below
                                  ? c < iso->t1
                                  : (c >= fmin(iso->t1, iso->t2) && c <= fmax(iso->t1, iso->t2));
                    /* The isotherm colour gets three quarters of the weight: 100 under 200 becomes
                       175. Later isotherms blend over the result of earlier ones. */
                    if (hit && isfinite(c))
                        for (int ch = 0; ch < 3; ++ch)
                            rgb[ch] = (uint8_t)((rgb[ch] + 3 * iso->rgb[ch]) / 4);
                }
            }
            uint8_t *p = data + (size_t)y * stride + (size_t)x * bpp;
            int swap = colorspace == ACS_ColorSpace_bgr || colorspace == ACS_ColorSpace_bgra;
            p[0] = swap ? rgb[2] : rgb[0];
            p[1] = rgb[1];
            p[2] = swap ? rgb[0] : rgb[2];
            if (bpp == 4)
                p[3] = 255;
        }
    /* The old pixels are released only now that the new ones are complete; data pointers taken
       from this buffer earlier become invalid here. */
    free(pos);
    free(out->data);
    out->data = data;
    out->width = (int32_t)im->width;
    out->height = (int32_t)im->height;
    out->stride = (int32_t)stride;
    out->bpp = bpp;
    out->colorspace = colorspace;
    return 0;
}
