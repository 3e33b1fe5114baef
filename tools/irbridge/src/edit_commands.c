/* Measurement edits, temperature queries, saving and the visual photo. */
#include "irbridge.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

/* Runs the commands that change or query one thermal image and answer with a JSON object on
   standard output. An editing command opens the image named by argv[2], applies its change in
   memory, saves over that same file, then renders to argv[3], and prints success only after both
   have worked. Queries and the two exports leave out the saving over the source. No state is kept
   between commands: each opens its own image and frees it on every path out. Exit code 1 means bad
   arguments or a failed step, while a few "nothing to report" cases answer with an error object
   and still return 0. */
static int save_over(ACS_ThermalImage *image, const char *path);

/* Saves the image over its own file: written to a temporary file beside it (same extension) and
 * renamed over it only when complete. The file keeps its permission bits, and its owner and
 * group where the process may set them. A path through a symbolic link saves over the file the
 * link points to, and the link stays. Failure: the SDK error line (or a write line), 1. */
int save_in_place(ACS_ThermalImage *image, const char *path)
{
    /* Resolving the path first matters because rename replaces a link itself, not the file it
       points to. When realpath fails, the path is used as given; free accepts the NULL that leaves
       behind. */
    char *target = realpath(path, NULL);
    int rc = save_over(image, target ? target : path);
    free(target);
    return rc;
}

static int save_over(ACS_ThermalImage *image, const char *path)
{
    const char *slash = strrchr(path, '/');
    /* The dot is looked for only after the last slash, so a dot in a directory name is not taken
       for an extension: "/data.d/shot" gives an empty one. */
    const char *dot = strrchr(slash ? slash + 1 : path, '.');
    const char *ext = dot ? dot : "";
    /* Room for path, marker, extension and the closing NUL. For "a/b.jpg" that is 7 + 7 + 4 + 1 =
       19 bytes, holding "a/b.jpg.XXXXXX.jpg". */
    size_t n = strlen(path) + strlen(".XXXXXX") + strlen(ext) + 1;
    char *temp = malloc(n);
    if (!temp) {
        fprintf(stderr, "Cannot write %s\n", path);
        return 1;
    }
    snprintf(temp, n, "%s.XXXXXX%s", path, ext);
    /* The second argument tells mkstemps how many characters follow the six X's, so it fills in
       the X's and keeps the extension. Staying in the target's directory keeps both names on one
       filesystem, which rename needs. */
    int fd = mkstemps(temp, (int)strlen(ext));
    if (fd < 0) {
        fprintf(stderr, "Cannot write %s\n", path);
        free(temp);
        return 1;
    }
    /* mkstemps makes the file private (0600); the replacement takes the original's mode, or the
     * mode a newly created file would get. */
    struct stat st;
    mode_t mode;
    if (stat(path, &st) == 0) {
        /* Owner first (it may clear set-id bits), then the mode; where changing the owner is
         * not allowed the group alone may still be, and otherwise the process's own stay. */
        if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, (uid_t)-1, st.st_gid) != 0)
            errno = 0;
        mode = st.st_mode & 07777;
    } else {
        /* The mask can only be read by setting it, so it is set to 0 and put back at once. A mask
           of 022 gives 0666 & ~022 = 0644. */
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    /* Not being able to set the mode does not stop the save; the file then goes on with the mode
       it already has. */
    if (fchmod(fd, mode) != 0)
        errno = 0;
    /* The descriptor was needed only to reserve the name and set the attributes. The SDK writes by
       file name, so it is closed before the save. */
    close(fd);
    ACS_NativeString *native = ACS_NativeString_createFrom(temp);
    ACS_ThermalImage_saveAs(image, ACS_NativeString_get(native), ACS_FileFormat_jpeg);
    ACS_NativeString_free(native);
    /* Until this point the original has not been touched, so a failed save only has to remove the
       temporary file. */
    if (check_error()) {
        unlink(temp);
        free(temp);
        return 1;
    }
    /* The replacement is a single step: whoever opens the path finds either the old file or the
       finished new one, not a half-written image. */
    if (rename(temp, path) != 0) {
        fprintf(stderr, "Cannot write %s\n", path);
        unlink(temp);
        free(temp);
        return 1;
    }
    free(temp);
    return 0;
}

/* Whether the SDK refused the last call; then the error object with the command word and the
 * SDK's reason ("emissivity 1.5 is outside (0, 1]") is answered. */
static int refused(const char *command)
{
    /* This reads the SDK's last error, so it has to run directly after the call it judges, before
       another SDK call can change that error. */
    ACS_Error error = ACS_getLastError();
    if (error.code == 0)
        return 0;
    const char *detail = ACS_getLastErrorMessage();
    /* A missing or empty reason is replaced by a fixed text, so the answer still says something. */
    json_error(command, detail && *detail ? detail : "value out of range");
    return 1;
}

/* Opens the answer object and leaves it open after a comma; finish_spots must follow to add the
   list and the closing brace. The coordinates come from the argument text, converted with atoi
   just as the commands do for the SDK. */
static void print_spot_line(int id, const char *x, const char *y, ACS_ThermalValue value)
{
    printf("{ \"ok\": true, \"id\": %d, \"x\": %d, \"y\": %d, \"temperature\": ", id, atoi(x), atoi(y));
    json_real(value.value, 2);
    fputs(",\n", stdout);
}

/* Completes an object begun by the caller, which must already have written its opening brace and a
   comma after the last member. */
static void finish_spots(ACS_ThermalImage *image)
{
    print_spots(image);
    fputs("\n}\n", stdout);
}

/* Moves an existing spot and answers with its temperature at the new place plus the full spots
   list. The highest index read is argv[6], hence the check for seven arguments. */
int cmd_move_spot(int argc, char **argv)
{
    if (argc < 7) {
        json_error("args", "move-spot requires <image> <out> <id> <newX> <newY>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    int id = atoi(argv[4]);
    ACS_Point to = {atoi(argv[5]), atoi(argv[6])};
    ACS_MeasurementSpot *spot = ACS_Measurements_moveSpot(ACS_ThermalImage_getMeasurements(image), id, to);
    /* An unknown id ends the command before saving, so the image file stays as it was. */
    if (!spot) {
        ACS_ThermalImage_free(image);
        json_error("move-spot", "spot id not found");
        return 1;
    }
    ACS_ThermalValue value = ACS_MeasurementSpot_getValue(spot);
    /* The || fixes the order: rendering starts only after a successful save. If rendering then
       fails, the command returns 1 but the edit is already in the image file. The other editing
       commands use the same line. */
    if (save_in_place(image, argv[2]) || render_to_file(image, argv[3])) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    print_spot_line(id, argv[5], argv[6], value);
    finish_spots(image);
    ACS_ThermalImage_free(image);
    return 0;
}

int cmd_remove_spot(int argc, char **argv)
{
    if (argc < 5) {
        json_error("args", "remove-spot requires <image> <out> <id>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    int id = atoi(argv[4]);
    /* The result tells whether the id existed; without a match nothing is saved or rendered. */
    if (!ACS_Measurements_removeSpot(ACS_ThermalImage_getMeasurements(image), id)) {
        ACS_ThermalImage_free(image);
        json_error("remove-spot", "spot id not found");
        return 1;
    }
    if (save_in_place(image, argv[2]) || render_to_file(image, argv[3])) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    /* The removed spot has no position or temperature left to report, so the object is opened here
       with the id alone instead of through print_spot_line. */
    printf("{ \"ok\": true, \"id\": %d,\n", id);
    finish_spots(image);
    ACS_ThermalImage_free(image);
    return 0;
}

int cmd_add_spot(int argc, char **argv)
{
    if (argc < 6) {
        json_error("args", "add-spot requires <image> <out> <x> <y>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    ACS_Point at = {atoi(argv[4]), atoi(argv[5])};
    ACS_MeasurementSpot *spot = ACS_Measurements_addSpot(ACS_ThermalImage_getMeasurements(image), at);
    ACS_ThermalValue value = ACS_MeasurementSpot_getValue(spot);
    /* The caller does not choose the id, so it is read back from the new spot through its shape
       view. Later move-spot and remove-spot calls need it. */
    int id = ACS_MeasurementShape_getId(ACS_MeasurementSpot_asMeasurementShape(spot));
    if (save_in_place(image, argv[2]) || render_to_file(image, argv[3])) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    print_spot_line(id, argv[4], argv[5], value);
    finish_spots(image);
    ACS_ThermalImage_free(image);
    return 0;
}

/* The values index the usage and type tables in add_shape, so the order here and there must stay
   the same. */
enum { SHAPE_RECT, SHAPE_ELLIPSE, SHAPE_LINE };

/* Common body of the three shape commands; kind selects the usage text, the SDK call and the type
   name in the answer. */
static int add_shape(int argc, char **argv, int kind)
{
    static const char *const usage[] = {"add-rect requires <image> <out> <x> <y> <w> <h>",
                                        "add-ellipse requires <image> <out> <cx> <cy> <rx> <ry>",
                                        "add-line requires <image> <out> <x1> <y1> <x2> <y2>"};
    static const char *const type[] = {"rectangle", "ellipse", "line"};
    if (argc < 8) {
        json_error("args", usage[kind]);
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    /* What the four numbers mean depends on kind: corner and size, centre and radii, or two end
       points, as the usage texts list them. */
    int a = atoi(argv[4]), b = atoi(argv[5]), c = atoi(argv[6]), d = atoi(argv[7]);
    ACS_Measurements *m = ACS_ThermalImage_getMeasurements(image);
    ACS_MeasurementMarker *marker = NULL;
    /* Each shape is turned into its marker view, so the minimum, maximum and average can be read
       by the same code for all three kinds. */
    if (kind == SHAPE_RECT)
        marker = ACS_MeasurementRectangle_asMeasurementMarker(
            ACS_Measurements_addRectangle(m, a, b, c, d, true, true));
    else if (kind == SHAPE_ELLIPSE)
        marker = ACS_MeasurementEllipse_asMeasurementMarker(
            ACS_Measurements_addEllipse(m, a, b, c, d, true, true));
    else
        marker = ACS_MeasurementLine_asMeasurementMarker(ACS_Measurements_addLine(m, a, b, c, d, true, true));
    if (save_in_place(image, argv[2]) || render_to_file(image, argv[3])) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    /* The marker is reached through the image, so the values are read before the image is freed. */
    ACS_ThermalValue min = ACS_MeasurementMarker_getMinValue(marker);
    ACS_ThermalValue max = ACS_MeasurementMarker_getMaxValue(marker);
    ACS_ThermalValue avg = ACS_MeasurementMarker_getAvgValue(marker);
    fputs("{ \"ok\": true, \"type\": ", stdout);
    json_string(type[kind]);
    fputs(",   \"min\": ", stdout);
    json_real(min.value, 2);
    fputs(", \"max\": ", stdout);
    json_real(max.value, 2);
    fputs(", \"avg\": ", stdout);
    json_real(avg.value, 2);
    fputs(" }\n", stdout);
    ACS_ThermalImage_free(image);
    return 0;
}

int cmd_add_rect(int argc, char **argv)
{
    return add_shape(argc, argv, SHAPE_RECT);
}
int cmd_add_ellipse(int argc, char **argv)
{
    return add_shape(argc, argv, SHAPE_ELLIPSE);
}
int cmd_add_line(int argc, char **argv)
{
    return add_shape(argc, argv, SHAPE_LINE);
}

int cmd_add_isotherm(int argc, char **argv)
{
    if (argc < 6) {
        json_error("args", "add-isotherm requires <image> <out> <type> <temp>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    double first = atof(argv[5]);
    /* Without a second temperature the interval spans five degrees: "30" alone gives 30 to 35. For
       above and below the second value is not used. */
    double second = argc > 6 ? atof(argv[6]) : first + 5.0;
    if (argc > 7)
        ACS_ThermalImage_setPalettePreset(image, palette_by_name(argv[7]));
    const char *word = argv[4];
    /* The word is compared without regard to case, and one that is neither above nor below selects
       the interval kind. */
    int kind = strcasecmp(word, "above") == 0   ? ACS_IsothermKind_above
               : strcasecmp(word, "below") == 0 ? ACS_IsothermKind_below
                                                : ACS_IsothermKind_interval;
    /* Starting from the SDK's default for the kind fills in the fields not set here; then only the
       limits that belong to that kind are replaced, two for an interval and one threshold
       otherwise. */
    ACS_Isotherm_Type type = ACS_Isotherm_Type_getDefault(kind);
    if (kind == ACS_IsothermKind_interval) {
        type.first = ACS_ThermalValue_fromCelsius(first);
        type.second = ACS_ThermalValue_fromCelsius(second);
    } else {
        type.threshold = ACS_ThermalValue_fromCelsius(first);
    }
    ACS_Isotherm_Fill fill;
    /* Zeroing first gives the bytes of data that are not written below a defined value. */
    memset(&fill, 0, sizeof fill);
    fill.kind = 0;
    int32_t blend = 1;
    /* The payload is raw bytes laid out by hand: the blend number takes bytes 0 to 3 and the
       colour bytes 4 to 6. Copying with memcpy avoids any alignment demand on data. */
    memcpy(fill.data, &blend, sizeof blend);
    /* The colour goes in lowest byte first: a value of 0x112233 would be stored as 0x33, 0x22,
       0x11. */
    fill.data[4] = (uint8_t)(ACS_Isotherms_Color_red & 0xFF);
    fill.data[5] = (uint8_t)((ACS_Isotherms_Color_red >> 8) & 0xFF);
    fill.data[6] = (uint8_t)((ACS_Isotherms_Color_red >> 16) & 0xFF);
    ACS_Isotherms_add(ACS_ThermalImage_getIsotherms(image), type, fill);
    if (save_in_place(image, argv[2]) || render_to_file(image, argv[3])) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    fputs("{ \"ok\": true, \"isotherm\": ", stdout);
    json_string(word);
    fputs(" }\n", stdout);
    ACS_ThermalImage_free(image);
    return 0;
}

/* Sets the object parameters in their order; 1 when the SDK refuses one (answered), else 0. */
static int set_object_parameters(ACS_ThermalParameters *params, double e, double d, double rt, double h)
{
    /* Each setter is checked before the next runs, so the answer carries the reason for the first
       refused value and only one error object is printed. */
    ACS_ThermalParameters_setObjectEmissivity(params, e);
    if (refused("set-params"))
        return 1;
    ACS_ThermalParameters_setObjectDistance(params, d);
    if (refused("set-params"))
        return 1;
    ACS_ThermalParameters_setObjectReflectedTemperature(params, ACS_ThermalValue_fromCelsius(rt));
    if (refused("set-params"))
        return 1;
    ACS_ThermalParameters_setRelativeHumidity(params, h);
    return refused("set-params");
}

int cmd_set_params(int argc, char **argv)
{
    if (argc < 8) {
        json_error("args", "set-params requires <image> <out> <e> <d> <rT> <h>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    double e = atof(argv[4]), d = atof(argv[5]), rt = atof(argv[6]), h = atof(argv[7]);
    /* Without a parameters object the setting step is skipped and the command carries on to the
       palette and the save. */
    ACS_ThermalParameters *params = ACS_ThermalImage_getThermalParameters(image);
    /* A value the SDK refuses ends the command: nothing is saved or rendered. */
    if (params && set_object_parameters(params, e, d, rt, h)) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    if (argc > 8)
        ACS_ThermalImage_setPalettePreset(image, palette_by_name(argv[8]));
    if (save_in_place(image, argv[2]) || render_to_file(image, argv[3])) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    fputs("{ \"ok\": true,\n", stdout);
    /* Spot temperatures are computed from these parameters, so the whole list is printed again for
       the caller to refresh. */
    finish_spots(image);
    ACS_ThermalImage_free(image);
    return 0;
}

int cmd_get_temp(int argc, char **argv)
{
    if (argc < 5) {
        json_error("args", "get-temp requires <image> <x> <y>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    int x = atoi(argv[3]), y = atoi(argv[4]);
    ACS_Point at = {x, y};
    /* The coordinates are passed on as given; the state printed beside the temperature lets the
       caller judge whether the reading counts. */
    ACS_ThermalValue value = ACS_ThermalImage_getValueAt(image, at);
    printf("{ \"ok\": true, \"x\": %d, \"y\": %d, \"temperature\": ", x, y);
    json_real(value.value, 2);
    printf(", \"state\": %d }\n", (int)value.state);
    ACS_ThermalImage_free(image);
    return 0;
}

int cmd_get_max(int argc, char **argv)
{
    if (argc < 7) {
        json_error("args", "get-max requires <image> <x> <y> <w> <h>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    /* The 64-bit type keeps the sums below from overflowing: 2000000000 + 2000000000 does not fit
       in 32 bits. */
    int64_t x = atoi(argv[3]), y = atoi(argv[4]), w = atoi(argv[5]), h = atoi(argv[6]);
    int64_t width = ACS_ThermalImage_getWidth(image), height = ACS_ThermalImage_getHeight(image);
    /* The area is clipped to the image, with row1 and col1 exclusive. In an image 320 wide, x =
       -10 and w = 50 scan columns 0 to 39. An area outside the image, or with a zero or negative
       size, leaves an empty range. */
    int64_t row0 = y > 0 ? y : 0, row1 = y + h < height ? y + h : height;
    int64_t col0 = x > 0 ? x : 0, col1 = x + w < width ? x + w : width;
    int found = 0;
    int64_t best_x = 0, best_y = 0;
    double best = 0;
    for (int64_t r = row0; r < row1; ++r)
        for (int64_t c = col0; c < col1; ++c) {
            ACS_Point at = {(int32_t)c, (int32_t)r};
            ACS_ThermalValue value = ACS_ThermalImage_getValueAt(image, at);
            if (value.state == ACS_ValueState_invalid)
                continue;
            /* The found flag lets the first valid pixel in even when it is below the starting 0,
               as in an image entirely under freezing. The strict comparison keeps the first of
               equal maxima, in row order. */
            if (!found || value.value > best) {
                found = 1;
                best = value.value;
                best_x = c;
                best_y = r;
            }
        }
    ACS_ThermalImage_free(image);
    /* Reached when the clipped area is empty and also when every pixel in it was invalid. */
    if (!found) {
        json_error("get-max", "area outside image");
        return 0;
    }
    printf("{ \"ok\": true, \"x\": %lld, \"y\": %lld, \"temperature\": ", (long long)best_x,
           (long long)best_y);
    json_real(best, 2);
    fputs(" }\n", stdout);
    return 0;
}

int cmd_save(int argc, char **argv)
{
    if (argc < 4) {
        json_error("args", "save requires <image> <out>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    /* Only the word fff, in any case, selects that format; a missing or different word gives JPEG. */
    int format = argc > 4 && strcasecmp(argv[4], "fff") == 0 ? ACS_FileFormat_fff : ACS_FileFormat_jpeg;
    ACS_NativeString *native = ACS_NativeString_createFrom(argv[3]);
    /* Writes directly to the output path, without the temporary file that save_over uses. */
    ACS_ThermalImage_saveAs(image, ACS_NativeString_get(native), format);
    ACS_NativeString_free(native);
    if (check_error()) {
        ACS_ThermalImage_free(image);
        return 1;
    }
    fputs("{ \"ok\": true, \"file\": ", stdout);
    json_string(argv[3]);
    fputs(" }\n", stdout);
    ACS_ThermalImage_free(image);
    return 0;
}

static uint8_t to_byte(double v)
{
    /* Limits come before the conversion because a double outside the target range has no defined
       integer value. Adding 0.5 then rounds to nearest: 127.5 becomes 128, and 255 becomes 255.5,
       cut to 255. */
    if (v < 0)
        return 0;
    if (v > 255)
        return 255;
    return (uint8_t)(int)(v + 0.5);
}

int cmd_photo(int argc, char **argv)
{
    if (argc < 4) {
        json_error("args", "photo requires <image> <out>");
        return 1;
    }
    ACS_ThermalImage *image = open_image(argv[2]);
    if (!image)
        return 1;
    ACS_Fusion *fusion = ACS_ThermalImage_getFusion(image);
    /* A missing photo is an ordinary answer for the caller, so this and the two no_photo cases
       below return 0. */
    if (!fusion) {
        json_error("no_photo", "Image contains no fusion/visual data.");
        ACS_ThermalImage_free(image);
        return 0;
    }
    ACS_ImageBuffer *buffer = ACS_ImageBuffer_alloc();
    ACS_Fusion_getVisualData(fusion, buffer);
    if (check_error() || !buffer) {
        json_error("no_photo", "Image contains no visual photo.");
        ACS_ImageBuffer_free(buffer);
        ACS_ThermalImage_free(image);
        return 0;
    }
    int width = ACS_ImageBuffer_getWidth(buffer), height = ACS_ImageBuffer_getHeight(buffer);
    int stride = ACS_ImageBuffer_getStride(buffer), bpp = ACS_ImageBuffer_getBytesPerPixel(buffer);
    int space = ACS_ImageBuffer_getColorSpace(buffer);
    const uint8_t *data = ACS_ImageBuffer_getData(buffer);
    /* The pixel loop reads three bytes per pixel and steps by stride, so both must be large
       enough: 640 pixels of 3 bytes need a stride of at least 1920. The product is formed in long
       long so that it cannot overflow int. */
    if (width < 1 || height < 1 || !data || bpp < 3 || (long long)stride < (long long)width * bpp) {
        json_error("no_photo", "Image contains no visual photo.");
        ACS_ImageBuffer_free(buffer);
        ACS_ThermalImage_free(image);
        return 0;
    }
    FILE *out = fopen(argv[3], "wb");
    if (!out) {
        json_error("write", argv[3]);
        ACS_ImageBuffer_free(buffer);
        ACS_ThermalImage_free(image);
        return 1;
    }
    /* Binary PPM header; with a maximum of 255, one byte each of red, green and blue follows per
       pixel, without row padding. */
    fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        /* Each row starts from its own offset, which skips any padding at the end of the previous
           row. */
        const uint8_t *p = data + (size_t)y * (size_t)stride;
        for (int x = 0; x < width; ++x, p += bpp) {
            uint8_t rgb[3];
            if (space == 1 || space == 2) {
                /* Luma and chroma to RGB, with chroma centred on 128. In space 2, bytes 100, 128,
                   178 give cr = 50 and so 170, 64, 100. */
                double Y = p[0], cb = p[1] - 128.0, cr = p[2] - 128.0;
                /* Space 1 stores luma in the range 16 to 235, stretched here to 0 to 255. Values
                   beyond it fall outside the byte range and are limited by to_byte. */
                if (space == 1)
                    Y = (p[0] - 16.0) * 255.0 / 219.0;
                rgb[0] = to_byte(Y + 1.402 * cr);
                rgb[1] = to_byte(Y - 0.344136 * cb - 0.714136 * cr);
                rgb[2] = to_byte(Y + 1.772 * cb);
            } else if (space == 5 || space == 6) {
                /* These two spaces hold blue first, so the outer bytes change places; every space
                   not named here is copied in stored order. */
                rgb[0] = p[2];
                rgb[1] = p[1];
                rgb[2] = p[0];
            } else {
                rgb[0] = p[0];
                rgb[1] = p[1];
                rgb[2] = p[2];
            }
            fwrite(rgb, 1, 3, out);
        }
    }
    fclose(out);
    printf("{ \"ok\": true, \"width\": %d, \"height\": %d, \"colorSpace\": %d, \"file\": ", width, height,
           space);
    json_string(argv[3]);
    fputs(" }\n", stdout);
    ACS_ImageBuffer_free(buffer);
    ACS_ThermalImage_free(image);
    return 0;
}
