/* Shared by the commands of the tool. */
#ifndef IRBRIDGE_H
#define IRBRIDGE_H

#include "atlas_c_sdk.h"
#include "irbridge_impl.h"

#include <stddef.h>
#include <stdio.h>

/* A table of these has no stored length: a row whose word is NULL ends it, so every table needs
   that last row. */
typedef struct word_entry
{
    const char *word;
    int number;
} word_entry;

extern const word_entry palette_presets[];
extern const word_entry colordist_modes[];

/* JSON writing (standard output). */
void json_string(const char *text);
void json_bytes(const char *text);
void json_error(const char *error, const char *message);
void json_real(double value, int decimals);
/* Returns what snprintf returns: the length of the whole text, which is size or more when out was
   too small and the text was cut. */
int format_real(char *out, size_t size, double value, int decimals);
/* Copies at most max bytes of text, never ending inside a UTF-8 character. */
void copy_text_cut(char *out, size_t max, const char *text);

/* Returns 1 after printing the last SDK error to standard error, or 0 without output when its code
   is 0. */
int check_error(void);

/* A NULL or unknown word gives 9, iron, and is not reported. */
int palette_by_name(const char *word);
int colordist_by_name(const char *word);

/* Images. */
ACS_ThermalImage *open_image(const char *path);
void print_spots(ACS_ThermalImage *image);
/* Returns 0 on success and 1 on failure; the caller still owns image either way. */
int render_to_file(ACS_ThermalImage *image, const char *path);
int save_in_place(ACS_ThermalImage *image, const char *path);

int cmd_info(const char *path);
int cmd_render(int argc, char **argv);
int cmd_set_palette(int argc, char **argv);
int cmd_set_scale(int argc, char **argv);
int cmd_set_colordist(int argc, char **argv);
int cmd_move_spot(int argc, char **argv);
int cmd_remove_spot(int argc, char **argv);
int cmd_add_spot(int argc, char **argv);
int cmd_add_rect(int argc, char **argv);
int cmd_add_ellipse(int argc, char **argv);
int cmd_add_line(int argc, char **argv);
int cmd_add_isotherm(int argc, char **argv);
int cmd_set_params(int argc, char **argv);
int cmd_get_temp(int argc, char **argv);
int cmd_get_max(int argc, char **argv);
int cmd_save(int argc, char **argv);
int cmd_photo(int argc, char **argv);

#endif
