/* Rendering to binary PPM and the colour settings that hold for one picture. */
#include "irbridge.h"

#include <stdlib.h>

/* Draws the image with the settings it holds at this moment, so callers change palette, scale or
   distribution first. Nothing is written to standard output, which leaves the JSON result to the
   caller. Every return after the allocation has to free the colorizer. */
int render_to_file(ACS_ThermalImage *image, const char *path)
{
    ACS_ImageColorizer *colorizer = ACS_ImageColorizer_alloc(image);
    if (check_error() || !colorizer) {
        ACS_ImageColorizer_free(colorizer);
        return 1;
    }
    ACS_Renderer *renderer = ACS_Colorizer_asRenderer(ACS_ImageColorizer_asColorizer(colorizer));
    /* Fixes the byte order as red, green, blue, alpha, so the first three bytes of a pixel are
       what PPM stores. */
    ACS_Renderer_setOutputColorSpace(renderer, ACS_ColorSpace_rgba);
    ACS_Renderer_update(renderer);
    if (check_error()) {
        ACS_ImageColorizer_free(colorizer);
        return 1;
    }
    ACS_ImageBuffer *picture = ACS_Renderer_getImage(renderer);
    int width = ACS_ImageBuffer_getWidth(picture);
    int height = ACS_ImageBuffer_getHeight(picture);
    int stride = ACS_ImageBuffer_getStride(picture);
    int bpp = ACS_ImageBuffer_getBytesPerPixel(picture);
    const uint8_t *data = ACS_ImageBuffer_getData(picture);
    /* Fewer than three bytes per pixel or a stride shorter than a row would make the copy below
       read the wrong bytes. The product is taken in long long so that a large width cannot
       overflow int. */
    if (!picture || !data || width < 1 || height < 1 || bpp < 3 ||
        (long long)stride < (long long)width * bpp) {
        fprintf(stderr, "SDK error: %s (%s)\n", "No data", "the rendered picture is empty");
        ACS_ImageColorizer_free(colorizer);
        return 1;
    }
    FILE *out = fopen(path, "wb");
    if (!out) {
        fprintf(stderr, "Cannot write %s\n", path);
        ACS_ImageColorizer_free(colorizer);
        return 1;
    }
    fprintf(out, "P6\n%d %d\n255\n", width, height);
    uint8_t *row = malloc((size_t)width * 3);
    /* A failed allocation skips the loop but still goes through the common close and free steps
       below. */
    int failed = row == NULL;
    for (int y = 0; y < height && !failed; ++y) {
        /* Rows are found by stride, not by width, because they may be padded: with width 100, bpp
           4 and stride 448, row 2 starts at byte 896 and 48 bytes at the end of each row are
           skipped. */
        const uint8_t *p = data + (size_t)y * (size_t)stride;
        for (int x = 0; x < width; ++x, p += bpp) {
            row[3 * x] = p[0];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[2];
        }
        failed = fwrite(row, 1, (size_t)width * 3, out) != (size_t)width * 3;
    }
    free(row);
    /* Buffered data may reach the disk only on closing, so a full disk can show up here first. The
       file is closed even when a write has already failed. */
    failed |= fclose(out) != 0;
    ACS_ImageColorizer_free(colorizer);
    if (failed) {
        fprintf(stderr, "Cannot write %s\n", path);
        return 1;
    }
    return 0;
}

/* Both limits are given as text in degrees Celsius; atof reads the decimal separator of the
   current locale. */
static void set_scale(ACS_ThermalImage *image, const char *min, const char *max)
{
    ACS_Scale *scale = ACS_ThermalImage_getScale(image);
    ACS_Scale_setScale(scale, ACS_ThermalValue_fromCelsius(atof(min)),
                       ACS_ThermalValue_fromCelsius(atof(max)));
}

/* The optional arguments go by position: palette, distribution, then min and max. A scale
   therefore needs both words before it, as in "render in out iron linear 20 35", where argc is 8. */
int cmd_render(int argc, char **argv)
{
    if (argc < 4) {
        json_error("args", "render requires <image> <out>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    if (argc > 4)
        ACS_ThermalImage_setPalettePreset(image, palette_by_name(argv[4]));
    if (argc > 5)
        ACS_ThermalImage_setColorDistributionMode(image, colordist_by_name(argv[5]));
    /* The limits count only as a pair; a min without a max is ignored. */
    if (argc > 7)
        set_scale(image, argv[6], argv[7]);
    int rc = render_to_file(image, argv[3]);
    if (rc == 0) {
        printf("{ \"ok\": true, \"width\": %d, \"height\": %d, \"file\": ",
               (int)ACS_ThermalImage_getWidth(image), (int)ACS_ThermalImage_getHeight(image));
        json_string(argv[3]);
        fputs(" }\n", stdout);
    }
    ACS_ThermalImage_free(image);
    return rc;
}

/* The changed palette serves this rendering only, as nothing here saves the image. */
int cmd_set_palette(int argc, char **argv)
{
    if (argc < 5) {
        json_error("args", "set-palette requires <image> <out> <preset>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    ACS_ThermalImage_setPalettePreset(image, palette_by_name(argv[4]));
    int rc = render_to_file(image, argv[3]);
    if (rc == 0) {
        /* The name is read back from the image and not copied from the argument, so an unknown
           word that fell back to iron shows up in the reply. */
        ACS_Palette *palette = ACS_ThermalImage_getPalette(image);
        fputs("{ \"ok\": true, \"palette\": ", stdout);
        json_string(palette ? ACS_Palette_getName(palette) : NULL);
        fputs(" }\n", stdout);
        /* Released after its name has been written, since json_string still reads that text. */
        ACS_Palette_free(palette);
    }
    ACS_ThermalImage_free(image);
    return rc;
}

int cmd_set_scale(int argc, char **argv)
{
    if (argc < 6) {
        json_error("args", "set-scale requires <image> <out> <min> <max>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    set_scale(image, argv[4], argv[5]);
    /* Without this argument the image keeps the palette it was opened with. */
    if (argc > 6)
        ACS_ThermalImage_setPalettePreset(image, palette_by_name(argv[6]));
    int rc = render_to_file(image, argv[3]);
    if (rc == 0)
        fputs("{ \"ok\": true }\n", stdout);
    ACS_ThermalImage_free(image);
    return rc;
}

int cmd_set_colordist(int argc, char **argv)
{
    if (argc < 5) {
        json_error("args", "set-colordist requires <image> <out> <mode>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    /* An unknown mode word selects linear, number 0, and the command still succeeds. */
    ACS_ThermalImage_setColorDistributionMode(image, colordist_by_name(argv[4]));
    if (argc > 5)
        ACS_ThermalImage_setPalettePreset(image, palette_by_name(argv[5]));
    int rc = render_to_file(image, argv[3]);
    if (rc == 0)
        fputs("{ \"ok\": true }\n", stdout);
    ACS_ThermalImage_free(image);
    return rc;
}
