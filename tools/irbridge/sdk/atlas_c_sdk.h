/* Stand-in for the thermal-imaging SDK: the C interface the tool calls.
 *
 * Conventions every function follows:
 * - Objects are opaque handles. What an _alloc function, ACS_NativeString_createFrom,
 *   ACS_getErrorMessage or a copying getter returns belongs to the caller and is released by the
 *   matching _free function (which accepts NULL). Other returned pointers are borrowed from their
 *   owner and die with it; the _as functions show one object through another interface.
 * - Each thread has one last error. A failing call records code, category and a detail text and
 *   returns 0, NULL or a zeroed record; every successful call resets it; _free functions leave it.
 * - Asynchronous calls run their callbacks on threads of this library, one callback at a time per
 *   operation, each outcome exactly once, and never after the matching stop or free has returned.
 *
 * Radiometric files are read in the format described in README.md beside this library. Cameras
 * are simulated from a folder named by the environment variable ACS_SIMULATED_CAMERAS, described
 * there too; no network is ever touched. */
#ifndef ATLAS_C_SDK_H
#define ATLAS_C_SDK_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#if defined(_WIN32)
#define ACS_API __declspec(dllexport)
#else
#define ACS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- records by value ---- */

enum { ACS_TemperatureUnit_celsius = 0, ACS_TemperatureUnit_fahrenheit = 1, ACS_TemperatureUnit_kelvin = 2 };

/* Reading states: 1 a plain reading; 2 below and 3 above the calibrated range; 4 no usable reading
 * (a pixel the camera marked unusable, or a signal the calibration cannot convert). */
enum {
    ACS_ValueState_valid = 1,
    ACS_ValueState_underRange = 2,
    ACS_ValueState_overRange = 3,
    ACS_ValueState_invalid = 4
};

typedef struct ACS_ThermalValue_
{
    double value;
    int32_t unit;
    int32_t state;
} ACS_ThermalValue;

typedef struct ACS_Point_
{
    int32_t x;
    int32_t y;
} ACS_Point;

typedef struct ACS_Error_
{
    int32_t code;
    int32_t category;
} ACS_Error;

/* Error codes of this library. */
enum {
    ACS_ERR_NONE = 0,
    ACS_ERR_INVALID_ARGUMENT = 1,
    ACS_ERR_FILE_NOT_FOUND = 2,
    ACS_ERR_FILE_READ = 3,
    ACS_ERR_UNSUPPORTED_FORMAT = 4,
    ACS_ERR_CORRUPT_DATA = 5,
    ACS_ERR_FILE_WRITE = 6,
    ACS_ERR_OUT_OF_MEMORY = 7,
    ACS_ERR_OUT_OF_RANGE = 8,
    ACS_ERR_NOT_FOUND = 9,
    ACS_ERR_TIMEOUT = 10,
    ACS_ERR_CONNECTION_REFUSED = 11,
    ACS_ERR_NOT_SUPPORTED = 12,
    ACS_ERR_NOT_CONNECTED = 13,
    ACS_ERR_NO_DATA = 14
};

/* Error categories. */
enum { ACS_ERRCAT_NONE = 0, ACS_ERRCAT_SDK = 1, ACS_ERRCAT_SYSTEM = 2, ACS_ERRCAT_NETWORK = 3 };

typedef struct ACS_GpsInformation_
{
    int32_t isValid;
    double latitude;
    double longitude;
    float altitude;
} ACS_GpsInformation;

/* Four fields in this order: heading in degrees, roll, pitch, tilt. */
typedef struct ACS_CompassInformation_
{
    int32_t degrees;
    int32_t roll;
    int32_t pitch;
    int32_t tilt;
} ACS_CompassInformation;

/* Isotherm kinds of ACS_Isotherm_Type_getDefault. */
enum { ACS_IsothermKind_above = 1, ACS_IsothermKind_below = 2, ACS_IsothermKind_interval = 3 };

typedef struct ACS_Isotherm_Type_
{
    int32_t kind;
    ACS_ThermalValue threshold; /* above, below */
    ACS_ThermalValue first;     /* interval */
    ACS_ThermalValue second;    /* interval */
} ACS_Isotherm_Type;

/* Fill kind 0: a blended colour; data holds the int32 blend flag followed by the colour's red,
 * green and blue bytes. */
typedef struct ACS_Isotherm_Fill_
{
    int32_t kind;
    uint8_t data[16];
} ACS_Isotherm_Fill;

/* Colour values of isotherm fills: 0x00BBGGRR. */
ACS_API extern const uint32_t ACS_Isotherms_Color_red;

/* Colour spaces of image buffers. */
enum {
    ACS_ColorSpace_ycbcr601 = 1,
    ACS_ColorSpace_ycbcrJfif = 2,
    ACS_ColorSpace_rgb = 3,
    ACS_ColorSpace_rgba = 4,
    ACS_ColorSpace_bgr = 5,
    ACS_ColorSpace_bgra = 6
};

/* Save formats. */
enum { ACS_FileFormat_jpeg = 0, ACS_FileFormat_fff = 1 };

/* ---- opaque handles ---- */

typedef struct ACS_String_ ACS_String;
typedef struct ACS_NativeString_ ACS_NativeString;
typedef char ACS_NativeChar;
typedef struct ACS_ThermalImage_ ACS_ThermalImage;
typedef struct ACS_Image_CameraInformation_ ACS_Image_CameraInformation;
typedef struct ACS_ThermalParameters_ ACS_ThermalParameters;
typedef struct ACS_Scale_ ACS_Scale;
typedef struct ACS_Palette_ ACS_Palette;
typedef struct ACS_Measurements_ ACS_Measurements;
typedef struct ACS_ListMeasurementSpot_ ACS_ListMeasurementSpot;
typedef struct ACS_MeasurementShape_ ACS_MeasurementShape;
typedef struct ACS_MeasurementMarker_ ACS_MeasurementMarker;
typedef struct ACS_MeasurementSpot_ ACS_MeasurementSpot;
typedef struct ACS_MeasurementRectangle_ ACS_MeasurementRectangle;
typedef struct ACS_MeasurementEllipse_ ACS_MeasurementEllipse;
typedef struct ACS_MeasurementLine_ ACS_MeasurementLine;
typedef struct ACS_Isotherms_ ACS_Isotherms;
typedef struct ACS_Isotherm_ ACS_Isotherm;
typedef struct ACS_Fusion_ ACS_Fusion;
typedef struct ACS_ImageBuffer_ ACS_ImageBuffer;
typedef struct ACS_ImageColorizer_ ACS_ImageColorizer;
typedef struct ACS_Colorizer_ ACS_Colorizer;
typedef struct ACS_Renderer_ ACS_Renderer;

typedef struct ACS_Discovery_ ACS_Discovery;
typedef struct ACS_DiscoveredCamera_ ACS_DiscoveredCamera;
typedef struct ACS_Identity_ ACS_Identity;
typedef struct ACS_Camera_ ACS_Camera;
typedef struct ACS_Importer_ ACS_Importer;
typedef struct ACS_RemoteControl_ ACS_RemoteControl;
typedef struct ACS_FolderReference_ ACS_FolderReference;
typedef struct ACS_FileReference_ ACS_FileReference;
typedef struct ACS_ListFileInfo_ ACS_ListFileInfo;
typedef struct ACS_FileInfo_ ACS_FileInfo;
typedef struct ACS_StoredImage_ ACS_StoredImage;
typedef struct ACS_SecurityParameters_ ACS_SecurityParameters;
typedef struct ACS_ConnectionParameters_ ACS_ConnectionParameters;

/* ---- errors and strings ---- */

ACS_API ACS_Error ACS_getLastError(void);
/* Detail text of the calling thread's last error; NULL when its code is 0. Valid until the next call. */
ACS_API const char *ACS_getLastErrorMessage(void);
/* Message of an error value; owned by the caller. */
ACS_API ACS_String *ACS_getErrorMessage(ACS_Error error);

ACS_API const char *ACS_String_get(const ACS_String *string);
ACS_API void ACS_String_free(ACS_String *string);

ACS_API ACS_NativeString *ACS_NativeString_createFrom(const char *text);
ACS_API const ACS_NativeChar *ACS_NativeString_get(const ACS_NativeString *string);
ACS_API void ACS_NativeString_free(ACS_NativeString *string);

ACS_API ACS_ThermalValue ACS_ThermalValue_fromCelsius(double celsius);

/* ---- thermal images ---- */

ACS_API ACS_ThermalImage *ACS_ThermalImage_alloc(void);
ACS_API void ACS_ThermalImage_free(ACS_ThermalImage *image);
ACS_API bool ACS_ThermalImage_isThermalImageFromFile(const ACS_NativeChar *path);
ACS_API void ACS_ThermalImage_openFromFile(ACS_ThermalImage *image, const ACS_NativeChar *path);
ACS_API void ACS_ThermalImage_saveAs(ACS_ThermalImage *image, const ACS_NativeChar *path, int32_t format);
ACS_API void ACS_ThermalImage_setTemperatureUnit(ACS_ThermalImage *image, int32_t unit);
ACS_API int32_t ACS_ThermalImage_getWidth(const ACS_ThermalImage *image);
ACS_API int32_t ACS_ThermalImage_getHeight(const ACS_ThermalImage *image);
ACS_API ACS_ThermalValue ACS_ThermalImage_getValueAt(const ACS_ThermalImage *image, ACS_Point point);
ACS_API ACS_Image_CameraInformation *ACS_ThermalImage_getCameraInformation(const ACS_ThermalImage *image);
ACS_API ACS_ThermalParameters *ACS_ThermalImage_getThermalParameters(ACS_ThermalImage *image);
ACS_API ACS_GpsInformation ACS_ThermalImage_getGpsInformation(const ACS_ThermalImage *image);
ACS_API ACS_CompassInformation ACS_ThermalImage_getCompassInformation(const ACS_ThermalImage *image);
ACS_API int32_t ACS_ThermalImage_getColorDistributionMode(const ACS_ThermalImage *image);
ACS_API void ACS_ThermalImage_setColorDistributionMode(ACS_ThermalImage *image, int32_t mode);
ACS_API void ACS_ThermalImage_setPalettePreset(ACS_ThermalImage *image, int32_t preset);
ACS_API ACS_Palette *ACS_ThermalImage_getPalette(const ACS_ThermalImage *image);
ACS_API ACS_Scale *ACS_ThermalImage_getScale(ACS_ThermalImage *image);
ACS_API ACS_Measurements *ACS_ThermalImage_getMeasurements(ACS_ThermalImage *image);
ACS_API ACS_Isotherms *ACS_ThermalImage_getIsotherms(ACS_ThermalImage *image);
ACS_API ACS_Fusion *ACS_ThermalImage_getFusion(ACS_ThermalImage *image);

ACS_API void ACS_Image_CameraInformation_free(ACS_Image_CameraInformation *info);
ACS_API const char *ACS_Image_CameraInformation_getModelName(const ACS_Image_CameraInformation *info);
ACS_API const char *ACS_Image_CameraInformation_getSerialNumber(const ACS_Image_CameraInformation *info);
ACS_API const char *ACS_Image_CameraInformation_getLens(const ACS_Image_CameraInformation *info);
ACS_API const char *ACS_Image_CameraInformation_getFilter(const ACS_Image_CameraInformation *info);
ACS_API const char *ACS_Image_CameraInformation_getProgramVersion(const ACS_Image_CameraInformation *info);
ACS_API ACS_ThermalValue ACS_Image_CameraInformation_getRangeMin(const ACS_Image_CameraInformation *info);
ACS_API ACS_ThermalValue ACS_Image_CameraInformation_getRangeMax(const ACS_Image_CameraInformation *info);
ACS_API int32_t ACS_Image_CameraInformation_getHorizontalFoV(const ACS_Image_CameraInformation *info);
ACS_API float ACS_Image_CameraInformation_getFocalLength(const ACS_Image_CameraInformation *info);

/* Emissivity 0..1, distance in metres, temperatures in the image's unit, relative humidity in
 * percent (0..100), transmission 0..1. */
ACS_API double ACS_ThermalParameters_getObjectEmissivity(const ACS_ThermalParameters *params);
ACS_API double ACS_ThermalParameters_getObjectDistance(const ACS_ThermalParameters *params);
ACS_API ACS_ThermalValue
ACS_ThermalParameters_getObjectReflectedTemperature(const ACS_ThermalParameters *params);
ACS_API ACS_ThermalValue ACS_ThermalParameters_getAtmosphericTemperature(const ACS_ThermalParameters *params);
ACS_API double ACS_ThermalParameters_getRelativeHumidity(const ACS_ThermalParameters *params);
ACS_API double ACS_ThermalParameters_getAtmosphericTransmission(const ACS_ThermalParameters *params);
ACS_API void ACS_ThermalParameters_setObjectEmissivity(ACS_ThermalParameters *params, double emissivity);
ACS_API void ACS_ThermalParameters_setObjectDistance(ACS_ThermalParameters *params, double metres);
ACS_API void ACS_ThermalParameters_setObjectReflectedTemperature(ACS_ThermalParameters *params,
                                                                 ACS_ThermalValue temperature);
ACS_API void ACS_ThermalParameters_setRelativeHumidity(ACS_ThermalParameters *params, double percent);

ACS_API ACS_ThermalValue ACS_Scale_getScaleMin(const ACS_Scale *scale);
ACS_API ACS_ThermalValue ACS_Scale_getScaleMax(const ACS_Scale *scale);
ACS_API void ACS_Scale_setScale(ACS_Scale *scale, ACS_ThermalValue min, ACS_ThermalValue max);

ACS_API void ACS_Palette_free(ACS_Palette *palette);
ACS_API const char *ACS_Palette_getName(const ACS_Palette *palette);

/* ---- measurements ---- */

ACS_API ACS_ListMeasurementSpot *ACS_Measurements_getAllSpots(const ACS_Measurements *measurements);
ACS_API size_t ACS_ListMeasurementSpot_size(const ACS_ListMeasurementSpot *list);
ACS_API ACS_MeasurementSpot *ACS_ListMeasurementSpot_item(ACS_ListMeasurementSpot *list, size_t index);
ACS_API void ACS_ListMeasurementSpot_free(ACS_ListMeasurementSpot *list);

ACS_API ACS_MeasurementSpot *ACS_Measurements_addSpot(ACS_Measurements *measurements, ACS_Point position);
ACS_API ACS_MeasurementSpot *ACS_Measurements_moveSpot(ACS_Measurements *measurements, int32_t id,
                                                       ACS_Point position);
ACS_API bool ACS_Measurements_removeSpot(ACS_Measurements *measurements, int32_t id);
ACS_API ACS_MeasurementRectangle *ACS_Measurements_addRectangle(ACS_Measurements *measurements, int32_t x,
                                                                int32_t y, int32_t width, int32_t height,
                                                                bool minMarker, bool maxMarker);
ACS_API ACS_MeasurementEllipse *ACS_Measurements_addEllipse(ACS_Measurements *measurements, int32_t cx,
                                                            int32_t cy, int32_t rx, int32_t ry,
                                                            bool minMarker, bool maxMarker);
ACS_API ACS_MeasurementLine *ACS_Measurements_addLine(ACS_Measurements *measurements, int32_t x1, int32_t y1,
                                                      int32_t x2, int32_t y2, bool minMarker, bool maxMarker);

ACS_API ACS_ThermalValue ACS_MeasurementSpot_getValue(const ACS_MeasurementSpot *spot);
ACS_API ACS_Point ACS_MeasurementSpot_getPosition(const ACS_MeasurementSpot *spot);
ACS_API ACS_MeasurementShape *ACS_MeasurementSpot_asMeasurementShape(ACS_MeasurementSpot *spot);
ACS_API int32_t ACS_MeasurementShape_getId(const ACS_MeasurementShape *shape);
ACS_API ACS_String *ACS_MeasurementShape_getLabel(const ACS_MeasurementShape *shape);

ACS_API ACS_MeasurementMarker *ACS_MeasurementRectangle_asMeasurementMarker(ACS_MeasurementRectangle *shape);
ACS_API ACS_MeasurementMarker *ACS_MeasurementEllipse_asMeasurementMarker(ACS_MeasurementEllipse *shape);
ACS_API ACS_MeasurementMarker *ACS_MeasurementLine_asMeasurementMarker(ACS_MeasurementLine *shape);
ACS_API ACS_ThermalValue ACS_MeasurementMarker_getMinValue(const ACS_MeasurementMarker *marker);
ACS_API ACS_ThermalValue ACS_MeasurementMarker_getMaxValue(const ACS_MeasurementMarker *marker);
ACS_API ACS_ThermalValue ACS_MeasurementMarker_getAvgValue(const ACS_MeasurementMarker *marker);

ACS_API ACS_Isotherm_Type ACS_Isotherm_Type_getDefault(int32_t kind);
ACS_API ACS_Isotherm *ACS_Isotherms_add(ACS_Isotherms *isotherms, ACS_Isotherm_Type type,
                                        ACS_Isotherm_Fill fill);

/* ---- rendering and the visual photo ---- */

ACS_API ACS_ImageBuffer *ACS_ImageBuffer_alloc(void);
ACS_API void ACS_ImageBuffer_free(ACS_ImageBuffer *buffer);
ACS_API int32_t ACS_ImageBuffer_getWidth(const ACS_ImageBuffer *buffer);
ACS_API int32_t ACS_ImageBuffer_getHeight(const ACS_ImageBuffer *buffer);
ACS_API int32_t ACS_ImageBuffer_getStride(const ACS_ImageBuffer *buffer);
ACS_API int32_t ACS_ImageBuffer_getBytesPerPixel(const ACS_ImageBuffer *buffer);
ACS_API int32_t ACS_ImageBuffer_getColorSpace(const ACS_ImageBuffer *buffer);
ACS_API const uint8_t *ACS_ImageBuffer_getData(const ACS_ImageBuffer *buffer);

ACS_API void ACS_Fusion_getVisualData(ACS_Fusion *fusion, ACS_ImageBuffer *buffer);

ACS_API ACS_ImageColorizer *ACS_ImageColorizer_alloc(ACS_ThermalImage *image);
ACS_API void ACS_ImageColorizer_free(ACS_ImageColorizer *colorizer);
ACS_API ACS_Colorizer *ACS_ImageColorizer_asColorizer(ACS_ImageColorizer *colorizer);
ACS_API ACS_Renderer *ACS_Colorizer_asRenderer(ACS_Colorizer *colorizer);
ACS_API void ACS_Renderer_setOutputColorSpace(ACS_Renderer *renderer, int32_t colorSpace);
ACS_API void ACS_Renderer_update(ACS_Renderer *renderer);
ACS_API ACS_ImageBuffer *ACS_Renderer_getImage(ACS_Renderer *renderer);

/* ---- cameras ---- */

enum { ACS_CommunicationInterface_usb = 1, ACS_CommunicationInterface_network = 2 };

typedef void (*ACS_OnCameraFound)(const ACS_DiscoveredCamera *camera, void *context);
typedef void (*ACS_OnDiscoveryError)(int32_t communicationInterface, ACS_Error error, void *context);
typedef void (*ACS_OnCameraLost)(const ACS_Identity *identity, void *context);
typedef void (*ACS_OnDiscoveryFinished)(int32_t communicationInterface, void *context);
typedef void (*ACS_OnDisconnect)(ACS_Error error, void *context);
typedef void (*ACS_OnListImages)(const ACS_ListFileInfo *files, void *context);
typedef void (*ACS_OnError)(ACS_Error error, void *context);
typedef void (*ACS_OnImportDone)(void *context);
typedef void (*ACS_OnImportProgress)(const ACS_FileReference *file, long long current, long long total,
                                     void *context);
typedef void (*ACS_OnSnapshot)(const ACS_StoredImage *image, void *context);

ACS_API ACS_Discovery *ACS_Discovery_alloc(void);
ACS_API void ACS_Discovery_free(ACS_Discovery *discovery);
ACS_API ACS_Error ACS_Discovery_scan(ACS_Discovery *discovery, int32_t interfaces, ACS_OnCameraFound onFound,
                                     ACS_OnDiscoveryError onError, ACS_OnCameraLost onLost,
                                     ACS_OnDiscoveryFinished onFinished, void *context);
/* Ends the scan; no callback of it runs after this has returned. */
ACS_API ACS_Error ACS_Discovery_stop(ACS_Discovery *discovery);
ACS_API const ACS_Identity *ACS_DiscoveredCamera_getIdentity(const ACS_DiscoveredCamera *camera);
ACS_API const char *ACS_DiscoveredCamera_getDisplayName(const ACS_DiscoveredCamera *camera);

ACS_API ACS_Identity *ACS_Identity_fromIpAddress(const char *ip);
ACS_API bool ACS_Identity_isValid(const ACS_Identity *identity);
ACS_API void ACS_Identity_free(ACS_Identity *identity);
ACS_API const char *ACS_Identity_getIpAddress(const ACS_Identity *identity);
ACS_API const char *ACS_Identity_getDeviceId(const ACS_Identity *identity);

ACS_API ACS_Camera *ACS_Camera_alloc(void);
ACS_API void ACS_Camera_free(ACS_Camera *camera);
/* Blocks until the camera is connected (code 0) or the attempt has failed. */
ACS_API ACS_Error ACS_Camera_connect(ACS_Camera *camera, const ACS_Identity *identity,
                                     const ACS_SecurityParameters *security, ACS_OnDisconnect onDisconnect,
                                     void *context, const ACS_ConnectionParameters *parameters);
ACS_API void ACS_Camera_disconnect(ACS_Camera *camera);
ACS_API ACS_Importer *ACS_Camera_getImporter(ACS_Camera *camera);
ACS_API ACS_RemoteControl *ACS_Camera_getRemoteControl(ACS_Camera *camera);

ACS_API ACS_FolderReference *ACS_FolderReference_alloc(int32_t location, const char *path);
ACS_API void ACS_FolderReference_free(ACS_FolderReference *folder);
ACS_API ACS_FileReference *ACS_FileReference_alloc(int32_t location, const char *path);
ACS_API void ACS_FileReference_free(ACS_FileReference *file);
ACS_API int32_t ACS_FileReference_getLocation(const ACS_FileReference *file);
ACS_API const char *ACS_FileReference_getPath(const ACS_FileReference *file);

ACS_API ACS_Error ACS_Importer_listImages(ACS_Importer *importer, const ACS_FolderReference *folder,
                                          int32_t flags, ACS_OnListImages onList, ACS_OnError onError,
                                          void *context);
ACS_API ACS_Error ACS_Importer_importFileAs(ACS_Importer *importer, const ACS_FileReference *file,
                                            const char *localPath, int32_t options, ACS_OnImportDone onDone,
                                            ACS_OnError onError, ACS_OnImportProgress onProgress,
                                            void *context);
ACS_API size_t ACS_ListFileInfo_getSize(const ACS_ListFileInfo *list);
ACS_API const ACS_FileInfo *ACS_ListFileInfo_getFileInfo(const ACS_ListFileInfo *list, size_t index);
ACS_API bool ACS_FileInfo_isDirectory(const ACS_FileInfo *info);
ACS_API struct tm ACS_FileInfo_getTime(const ACS_FileInfo *info);
ACS_API const ACS_FileReference *ACS_FileInfo_getReference(const ACS_FileInfo *info);
ACS_API const char *ACS_FileInfo_getName(const ACS_FileInfo *info);
ACS_API int64_t ACS_FileInfo_getSize(const ACS_FileInfo *info);

ACS_API ACS_Error ACS_Remote_Storage_snapshot_execute(ACS_RemoteControl *remote, ACS_OnSnapshot onSnapshot,
                                                      ACS_OnError onError, void *context);

#ifdef __cplusplus
}
#endif

#endif
