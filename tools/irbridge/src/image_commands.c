/* Opening images, the info answer and the spots list. */
#include "irbridge.h"

#include <stdlib.h>

/* Opens thermal images for the commands and prints what they contain as JSON, piece by piece and
   straight to standard output. open_image is the common entry: it gives back a ready image that
   the caller must free, or NULL after a failure. cmd_info uses it, then writes one section after
   another and ends with print_spots, which the editing commands also use to finish their answers.
   Since nothing is buffered into a tree, the commas depend on the order in which the sections are
   written. */
ACS_ThermalImage *open_image(const char *path)
{
    ACS_NativeString *native = ACS_NativeString_createFrom(path);
    ACS_ThermalImage *image = ACS_ThermalImage_alloc();
    if (image)
        ACS_ThermalImage_openFromFile(image, ACS_NativeString_get(native));
    ACS_NativeString_free(native);
    /* Covers both a failed allocation and a failed open, so callers have only NULL to test for and
       nothing to release. */
    if (check_error() || !image) {
        ACS_ThermalImage_free(image);
        return NULL;
    }
    /* Set once here because the commands print the value field of readings without converting it;
       they count on Celsius. */
    ACS_ThermalImage_setTemperatureUnit(image, ACS_TemperatureUnit_celsius);
    return image;
}

/* Writes one object member with no comma or newline after it, so it has to be the last member and
   the caller closes the object. */
void print_spots(ACS_ThermalImage *image)
{
    fputs("  \"spots\": [\n", stdout);
    ACS_Measurements *measurements = ACS_ThermalImage_getMeasurements(image);
    /* Without measurements the array is still printed, only empty, so readers of the answer can
       count on the key. */
    ACS_ListMeasurementSpot *spots = measurements ? ACS_Measurements_getAllSpots(measurements) : NULL;
    if (spots) {
        size_t count = ACS_ListMeasurementSpot_size(spots);
        for (size_t i = 0; i < count; ++i) {
            ACS_MeasurementSpot *spot = ACS_ListMeasurementSpot_item(spots, i);
            ACS_ThermalValue value = ACS_MeasurementSpot_getValue(spot);
            ACS_Point position = ACS_MeasurementSpot_getPosition(spot);
            ACS_MeasurementShape *shape = ACS_MeasurementSpot_asMeasurementShape(spot);
            int id = ACS_MeasurementShape_getId(shape);
            ACS_String *label = ACS_MeasurementShape_getLabel(shape);
            /* The text belongs to the label object, which is why the label is freed only after the
               line has been printed. */
            const char *label_text = label ? ACS_String_get(label) : NULL;
            printf("    { \"id\": %d, \"label\": ", id);
            json_string(label_text);
            printf(", \"x\": %d, \"y\": %d, \"temperature\": ", (int)position.x, (int)position.y);
            json_real(value.value, 2);
            /* A comma follows every entry but the last: with three spots, after indexes 0 and 1. */
            printf(", \"state\": %d }%s\n", (int)value.state, i + 1 < count ? "," : "");
            ACS_String_free(label);
        }
        ACS_ListMeasurementSpot_free(spots);
    }
    fputs("  ]", stdout);
}

/* A file without thermal data is a normal answer with exit code 0, found before anything is
   opened; a thermal file that fails to open returns 1. */
int cmd_info(const char *path)
{
    if (!ACS_ThermalImage_isThermalImageFromFile(path)) {
        json_error("not_thermal", "File does not contain radiometric FLIR data.");
        return 0;
    }
    ACS_ThermalImage *image = open_image(path);
    if (!image)
        return 1;
    /* From here on the object is open. Each section below ends with a comma and may be left out
       whole, which stays valid JSON because the spots always follow. */
    printf("{\n  \"ok\": true,\n  \"width\": %d,\n  \"height\": %d,\n", (int)ACS_ThermalImage_getWidth(image),
           (int)ACS_ThermalImage_getHeight(image));

    ACS_Image_CameraInformation *camera = ACS_ThermalImage_getCameraInformation(image);
    if (camera) {
        fputs("  \"camera\": { \"model\": ", stdout);
        json_string(ACS_Image_CameraInformation_getModelName(camera));
        fputs(", \"serial\": ", stdout);
        json_string(ACS_Image_CameraInformation_getSerialNumber(camera));
        fputs(", \"lens\": ", stdout);
        json_string(ACS_Image_CameraInformation_getLens(camera));
        fputs(", \"filter\": ", stdout);
        json_string(ACS_Image_CameraInformation_getFilter(camera));
        fputs(", \"programVersion\": ", stdout);
        json_string(ACS_Image_CameraInformation_getProgramVersion(camera));
        fputs(", \"rangeMin\": ", stdout);
        json_real(ACS_Image_CameraInformation_getRangeMin(camera).value, 2);
        fputs(", \"rangeMax\": ", stdout);
        json_real(ACS_Image_CameraInformation_getRangeMax(camera).value, 2);
        printf(", \"horizontalFoV\": %d, \"focalLength\": ",
               (int)ACS_Image_CameraInformation_getHorizontalFoV(camera));
        json_real(ACS_Image_CameraInformation_getFocalLength(camera), 2);
        fputs(" },\n", stdout);
        /* The camera object is released here, unlike the parameters and scale objects below, which
           are used without being freed. */
        ACS_Image_CameraInformation_free(camera);
    }

    ACS_ThermalParameters *params = ACS_ThermalImage_getThermalParameters(image);
    if (params) {
        fputs("  \"thermalParams\": { \"emissivity\": ", stdout);
        json_real(ACS_ThermalParameters_getObjectEmissivity(params), 4);
        fputs(", \"objectDistance\": ", stdout);
        json_real(ACS_ThermalParameters_getObjectDistance(params), 2);
        fputs(", \"reflectedTemperature\": ", stdout);
        json_real(ACS_ThermalParameters_getObjectReflectedTemperature(params).value, 2);
        fputs(", \"atmosphericTemperature\": ", stdout);
        json_real(ACS_ThermalParameters_getAtmosphericTemperature(params).value, 2);
        fputs(", \"relativeHumidity\": ", stdout);
        json_real(ACS_ThermalParameters_getRelativeHumidity(params), 4);
        fputs(", \"atmosphericTransmission\": ", stdout);
        json_real(ACS_ThermalParameters_getAtmosphericTransmission(params), 4);
        fputs(" },\n", stdout);
    }

    ACS_GpsInformation gps = ACS_ThermalImage_getGpsInformation(image);
    /* The position is printed only when flagged valid, so a missing gps key means no usable fix
       rather than coordinates of zero. */
    if (gps.isValid == 1) {
        fputs("  \"gps\": { \"latitude\": ", stdout);
        json_real(gps.latitude, 8);
        fputs(", \"longitude\": ", stdout);
        json_real(gps.longitude, 8);
        fputs(", \"altitude\": ", stdout);
        json_real(gps.altitude, 2);
        fputs(" },\n", stdout);
    }

    ACS_CompassInformation compass = ACS_ThermalImage_getCompassInformation(image);
    /* Compass and colour distribution have no such test and appear in every answer. */
    printf("  \"compass\": { \"degrees\": %d, \"pitch\": %d, \"roll\": %d, \"tilt\": %d },\n",
           (int)compass.degrees, (int)compass.pitch, (int)compass.roll, (int)compass.tilt);
    printf("  \"colorDistribution\": %d,\n", (int)ACS_ThermalImage_getColorDistributionMode(image));

    ACS_Scale *scale = ACS_ThermalImage_getScale(image);
    if (scale) {
        fputs("  \"scale\": { \"min\": ", stdout);
        json_real(ACS_Scale_getScaleMin(scale).value, 2);
        fputs(", \"max\": ", stdout);
        json_real(ACS_Scale_getScaleMax(scale).value, 2);
        fputs(" },\n", stdout);
    }

    /* Must stay last: it supplies the member without a trailing comma that the sections above rely
       on. */
    print_spots(image);
    fputs("\n}\n", stdout);
    ACS_ThermalImage_free(image);
    return 0;
}
