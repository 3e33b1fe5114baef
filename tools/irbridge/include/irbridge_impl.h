/* Exported entry points of libirbridge_impl. Each takes the launcher's whole argument vector
 * (element 1 is the command word) and returns the process exit code. */
#ifndef IRBRIDGE_IMPL_H
#define IRBRIDGE_IMPL_H

#define IRBRIDGE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

IRBRIDGE_API int irbridge_main(int argc, char **argv);
IRBRIDGE_API int cmd_camera_scan(int argc, char **argv);
IRBRIDGE_API int cmd_camera_list(int argc, char **argv);
IRBRIDGE_API int cmd_camera_get(int argc, char **argv);
IRBRIDGE_API int cmd_camera_watch(int argc, char **argv);

#ifdef __cplusplus
}
#endif

#endif
