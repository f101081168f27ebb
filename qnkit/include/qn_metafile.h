/* The metafile driver (device type "METAFILE") and its command stream: the
 * device record, the records of every open metafile device, the maker of
 * the shared operation table with its six fillers, and the three encoders
 * that write one item of the stream on the current metafile device. */
#ifndef QN_METAFILE_H
#define QN_METAFILE_H

#include <stdio.h>
#include "qn_graphics.h"

QN_BEGIN_DECLS

enum {
    DDMF_MAX_COLORS = 1024,   /* room of the device colour table */
    DDMF_MAX_CHAR_SIZES = 4,  /* room of the character-size list */
    DDMF_MAX_NAME = 511       /* longest description-file name taken */
};

/* The device colour table: a colour table with room for 1024 entries (the
 * count word, then the entries in the order of GRcolor_table). A pointer
 * to it is handed out as a GRcolor_table pointer. */
typedef struct DDmf_color_table {
    int32_t count;
    GRcolor_entry entry[DDMF_MAX_COLORS];
} DDmf_color_table;

/* The scalable font description handed to sfontset (operation 87). */
typedef struct DDmf_font_description {
    float width;         /* character width in device units */
    float height;        /* character height in device units */
    float angle;         /* degrees, counter-clockwise */
    float slant;
    int32_t underline;   /* underlined when above 0 */
    int32_t weight;
    int32_t size;        /* tenths of a point */
    const char *face;    /* face name (may be null) */
} DDmf_font_description;

typedef struct DDmf_char_size {
    double width;
    double height;
} DDmf_char_size;

/* One open metafile device. */
typedef struct DDmf_device_record {
    int32_t device;               /* GR device number (-1 while opening) */
    FILE *output;                 /* where the command stream goes */
    GRpoint current;              /* current point */
    GRpoint viewport_lower;
    GRpoint viewport_upper;
    int16_t last_color;           /* value of the last "C" command */
    int16_t last_backcolor;       /* value of the last "c" command */
    uint16_t planemask;           /* value of the last "M" command */
    uint8_t text_form;            /* 1: text form, 0: encoded form */
    uint8_t clip_text;            /* 1 once a viewport was set */
    uint8_t ten_bit;              /* ten-bit addressing of the encoded form */
    double extent_x;              /* largest x coordinate (width - 1) */
    double extent_y;              /* largest y coordinate (height - 1) */
    uint16_t planes;
    int16_t ncolors;              /* indexed colours; 0: true colours */
    uint8_t color_lookup;         /* V_MF_COLOR_LOOKUP */
    int16_t nchar_sizes;          /* entries of char_size in use */
    DDmf_char_size char_size[DDMF_MAX_CHAR_SIZES];
    char letters[GR_NUM_OPERATIONS]; /* command letter per operation, 0: none */
    int32_t items_on_line;        /* points on the current line */
    int32_t last_bytes[4];        /* encoded point state: Hi-Y, Extra, Lo-Y, Hi-X */
    DDmf_color_table color_table;
    int32_t color_table_valid;
    int16_t cur_char_size;        /* index into char_size, -1: none yet */
    /* The last scalable font written; the face name is the record's own
     * copy (VUmalloc), freed with the record. */
    DDmf_font_description font;
} DDmf_device_record;

/* The records by GR device number (null where no metafile device is open),
 * the array's length, and the current record. */
QN_API extern DDmf_device_record **DDmf_device_array;
QN_API extern int32_t DDmf_device_count;
QN_API extern DDmf_device_record *DDmf_device;

/* Fills the shared table with the six fillers and returns it. */
QN_API GRoperation *DDmf_make_table(void);
QN_API void DDmf_table(GRoperation *table);
QN_API void DDmfcolor_table(GRoperation *table);
QN_API void DDmfcursor_table(GRoperation *table);
QN_API void DDmfprim_table(GRoperation *table);
QN_API void DDmfraster_table(GRoperation *table);
QN_API void DDmftext_table(GRoperation *table);

/* Encoders on the current metafile device (no device: nothing, 0). */
QN_API int MFaddint(int32_t value);
QN_API int MFaddpoint(const GRpoint *point);
/* Flushes the current device's output: 1 when that succeeded, else 0. */
QN_API int MFflush(void);

QN_END_DECLS

#endif
