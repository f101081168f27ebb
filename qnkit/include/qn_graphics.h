/* The graphics front end (GR family): the device table, the per-device
 * operation table through which every GR wrapper reaches its driver, device
 * attribute lists, the deferred colours, and the drawing, raster and text
 * wrappers. Drivers (metafile, window) fill operation tables through the
 * device-type maker registration below. */
#ifndef QN_GRAPHICS_H
#define QN_GRAPHICS_H

#include <stdio.h>
#include "qn_types.h"

QN_BEGIN_DECLS

/* A point: screen coordinates (device units, origin lower left, y up) or
 * virtual coordinates (0 .. 32767 on each axis). */
typedef struct GRpoint {
    double x;
    double y;
} GRpoint;

/* Polar point of GRplrvector: a radius and a whole-degree angle measured
 * counter-clockwise from the positive x axis. */
typedef struct GRpolar {
    double radius;
    int16_t angle;
} GRpolar;

/* One colour of a colour table, in this byte order. */
typedef struct GRcolor_entry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t zero; /* always 0 */
} GRcolor_entry;

/* The colour table record: the count of colours in use (1 .. 256) and the
 * entries inline; entry i is colour index i. */
typedef struct GRcolor_table {
    int32_t count;
    GRcolor_entry entry[256];
} GRcolor_table;

/* ---- The operation table ------------------------------------------------
 * 100 slots per device, each a driver operation or null. Every operation
 * takes four words and returns one word: a driver reads the words it needs
 * (points, out pointers and strings as pointers, numbers as integers) and
 * ignores the rest; the wrappers pass 0 for unused words. The slot number
 * is also the record code of the graphics text log. */
typedef intptr_t (*GRoperation)(intptr_t a, intptr_t b, intptr_t c, intptr_t d);

enum {
    GR_NUM_OPERATIONS = 100,

    GR_OP_OPEN = 0,              /* name */
    GR_OP_CLOSE = 1,             /* - */
    GR_OP_S_COLOR_TABLE = 2,     /* GRcolor_table * or null */
    GR_OP_G_COLOR_TABLE = 3,     /* out GRcolor_table ** */
    GR_OP_COLOR = 4,             /* index */
    GR_OP_BACKCOLOR = 5,         /* index */
    GR_OP_RASSPIX = 6,           /* raster, point, index */
    GR_OP_MOVE = 7,              /* point */
    GR_OP_VECTOR = 8,            /* point */
    GR_OP_CONCAT_VECTOR = 9,     /* points, count */
    GR_OP_MOVE_AND_VECTOR = 10,  /* point 1, point 2 */
    GR_OP_RECTANGLE = 11,        /* corner 1, corner 2 */
    GR_OP_F_RECTANGLE = 12,      /* corner 1, corner 2 */
    GR_OP_CIRCLE = 13,           /* centre, radius */
    GR_OP_F_CIRCLE = 14,         /* centre, radius */
    GR_OP_POLYGON = 15,          /* points, count */
    GR_OP_F_POLYGON = 16,        /* points, count */
    GR_OP_SECTOR = 17,           /* centre, radius, start, sweep */
    GR_OP_F_SECTOR = 18,         /* centre, radius, start, sweep */
    GR_OP_ERASE = 19,            /* two corner points in a row, or null */
    GR_OP_RASGPIX = 20,          /* raster, point */
    GR_OP_FLUSH = 21,            /* - */
    GR_OP_RASRESTORE = 22,       /* FILE *, out raster */
    GR_OP_TEXT = 23,             /* text */
    GR_OP_TEXTSIZE = 24,         /* text, out double width, out double height */
    GR_OP_FONT = 25,             /* font number */
    GR_OP_CH_SIZE = 26,          /* width, height */
    GR_OP_RASSAVE = 27,          /* raster, FILE * */
    GR_OP_VCS_TO_SCS = 28,       /* in point, out point */
    GR_OP_SCS_TO_VCS = 29,       /* in point, out point */
    GR_OP_LOCATE = 30,           /* out point */
    GR_OP_SETFIO = 31,           /* two words */
    GR_OP_GETFIO = 32,           /* two words */
    GR_OP_RASCREATE = 33,        /* width, height, out raster */
    GR_OP_RASDRAW = 34,          /* raster, point */
    GR_OP_RASGET = 35,           /* corner, width, height, out raster */
    GR_OP_RASMOVE = 36,          /* corner 1, corner 2, destination */
    GR_OP_RASFREE = 37,          /* raster */
    GR_OP_RASQUERY = 38,         /* capability code */
    GR_OP_SELECT = 39,           /* device number */
    GR_OP_RGBTOINDEX = 40,       /* red, green, blue, out int index */
    GR_OP_INDEXTORGB = 41,       /* index, out int red, green, blue */
    GR_OP_CUR_POINT = 42,        /* out point */
    GR_OP_VIEWPORT = 43,         /* corner 1, corner 2 (null: whole device) */
    GR_OP_G_VIEWPORT = 44,       /* out corner 1, out corner 2 */
    GR_OP_CR_OPEN_POLL = 45,     /* - */
    GR_OP_CR_CLOSE_POLL = 46,    /* - */
    GR_OP_CR_POLL = 47,          /* out point */
    GR_OP_CR_STATUS = 48,        /* out byte flag, out point or null, 0 */
    GR_OP_CR_DEFINE = 49,        /* word */
    GR_OP_LINE = 50,             /* point 1, point 2, style, width */
    GR_OP_RASSIZE = 51,          /* raster or null, out width, height, depth */
    GR_OP_END_FRAME = 52,        /* - */
    GR_OP_MASKPLANES = 53,       /* mask */
    GR_OP_RESERVED54 = 54,
    GR_OP_RESET = 55,            /* - */
    GR_OP_SET = 56,              /* first code, intptr_t *rest */
    GR_OP_GET = 57,              /* first code, intptr_t *rest */
    GR_OP_WE_MASK = 58,
    GR_OP_WE_POLL = 59,
    GR_OP_WE_STATE = 60,
    GR_OP_OPEN_SET = 61,         /* name, intptr_t *list */
    GR_OP_WE_GMASK = 62,
    GR_OP_RASSPIXELS = 63,       /* raster, buffer, bytes per pixel */
    GR_OP_RASSMASK = 64,         /* raster, mask bytes */
    GR_OP_RASDRAWPART = 65,      /* raster, point, part */
    GR_OP_WE_DISPATCH_EVENT = 66,
    GR_OP_G_PIXEL = 67,          /* index */
    GR_OP_WE_CONVERT = 68,
    GR_OP_G_REAL_COLOR_TAB = 69, /* out GRcolor_table ** */
    GR_OP_RASVALID = 70,         /* raster */
    GR_OP_PIXELTORGB = 71,       /* pixel, out byte red, green, blue */
    GR_OP_RASSPXRP = 72,         /* raster, pixel array, preset map or null */
    GR_OP_RASGPXRP = 73,         /* raster, out pixel array */
    GR_OP_RASSMASKPXRP = 74,     /* raster, pixel array, word */
    GR_OP_CONCAT_LINE = 76,      /* points, count, style, width */
    GR_OP_S_INDEX_COLOR = 77,    /* index (-1: append), value */
    GR_OP_S_INDEX_RW = 78,       /* two words */
    GR_OP_DROP_COLOR = 79,       /* -1 */
    GR_OP_G_CH_SIZE = 80,        /* out width, out height */
    GR_OP_PRINT_START = 81,      /* word */
    GR_OP_PRINT_END = 82,        /* - */
    GR_OP_PRINT_SET = 83,        /* out int result, two words */
    GR_OP_PRINT_RESET = 84,      /* - */
    GR_OP_PR_TOGGLE = 85,        /* - */
    GR_OP_SFONTFREE = 86,        /* font, word */
    GR_OP_SFONTSET = 87,         /* font or null, in/out word, description */
    GR_OP_SFTEXT = 88,           /* text */
    GR_OP_GETSFONT = 89,         /* description, out font */
    GR_OP_GETSFONTINFO = 90,     /* font, out metrics */
    GR_OP_SFPT_TO_SCS = 91,      /* font, size, out width, out height */
    GR_OP_FILLEFFECT = 92        /* effect, colour pair or null */
};

/* A maker returns a filled operation table of GR_NUM_OPERATIONS slots that
 * stays valid while any device uses it. */
typedef GRoperation *(*GRtableMaker)(void);

/* ---- Device types and the device table ---------------------------------- */

/* Device types: "METAFILE", "X", "W", then any registered later. */
QN_API extern int32_t GRnumdevtypes;
QN_API extern const char *GRdev_name[];
QN_API extern GRtableMaker GRmake_table[];

/* Sets the maker of a device type, adding the type word when it is new
 * (at most 8 types). The window driver registers its maker for "X" and
 * "W" here, the metafile driver for "METAFILE". Returns 1, or 0 for a
 * null or blank type or a full type list. */
QN_API int GXset_devtype_maker(const char *type, GRtableMaker maker);

QN_API extern char **GRname;
QN_API extern GRoperation **GRlink_table;
QN_API extern uint8_t *GRopened;
QN_API extern int32_t GRnumdevices;
QN_API extern int32_t GRdev_select;
QN_API extern GRoperation *GRlink;
QN_API extern int32_t GRerrno;
QN_API extern int32_t GRerrno_dev;

QN_API int GRopen(const char *name, int *devnum);
/* The variadic part is an attribute list of pointer-sized words ended by
 * 0, or the word 1 followed by a pointer to such a list. */
QN_API int GRopen_set(const char *name, int *devnum, ...);
QN_API int GRclose(int n);
QN_API int GRselect(int n);
QN_API int GRcurrent_dev(int *n);
QN_API int GRcleanup(void);
QN_API int GXmakelinktbl(int n);
QN_API intptr_t GXsucceed(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
QN_API intptr_t GXfail(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
QN_API int GRdevnum(const char *name, int *n);
QN_API int GRdevname(int n, char **name);
QN_API int GRisdevopen(const char *name);

/* ---- The log seam --------------------------------------------------------
 * While a log hook is installed, every wrapper hands it one record before
 * it calls the driver. Points are in screen coordinates as the caller gave
 * them; the log writer converts them. Fields by code: point[] for single
 * points (null corner of a viewport stays null), points/count for point
 * lists, value[] for integers (radius, angles, style, width, device number,
 * mask, font, red/green/blue of a colour), text for names and texts, data
 * for a colour table or a raster, word[] for font words. The pointers are
 * valid only during the hook's call. */
typedef struct GRlogRecord {
    int32_t code;
    int32_t device;          /* the current device (or the device acted on) */
    const GRpoint *point[3];
    const GRpoint *points;
    int32_t count;
    int32_t value[4];
    const char *text;
    const void *data;
    intptr_t word[2];
} GRlogRecord;
typedef void (*GRlogHook)(const GRlogRecord *record);
/* Installs the hook (null: logging off); returns the previous one. */
QN_API GRlogHook GRsetLogHook(GRlogHook hook);

/* ---- Device attribute lists ----------------------------------------------
 * A code is 0x555GXXXN: group G not 0, attribute number XXX below 0xA00, N
 * (value words following the code) below 3. Codes are read from the low 32
 * bits of their word; value words are pointer-sized. */
#define V_WINDOW_CLASS_DEF ((intptr_t)0x55519001)
#define V_WINDOW_STYLE ((intptr_t)0x55519011)
#define V_WINDOW_CLASS ((intptr_t)0x55519021)
#define V_APP_INSTANCE ((intptr_t)0x55519031)
#define V_DQ_DEPTH ((intptr_t)0x55522051)
#define V_DQ_PLANES ((intptr_t)0x55522061)
#define V_DQ_EVENT_MASK ((intptr_t)0x55522071)
#define V_DQ_WINDOW_EVENTS ((intptr_t)0x55524001)
#define V_DQ_MONOCHROME ((intptr_t)0x55524031)
#define V_DQ_NUM_FONTS ((intptr_t)0x55524051)
#define V_DQ_WNDPROC ((intptr_t)0x55529081)
#define V_DQ_DEVICE_OF_WINDOW ((intptr_t)0x555290B2)
#define V_REMOTE_WINDOW ((intptr_t)0x55531011)
#define V_REMOTE_ARG ((intptr_t)0x55531021)
#define V_PALETTE ((intptr_t)0x555390C1)
#define V_PRINT_ORIENTATION ((intptr_t)0x555490E1)
#define V_PRINT_SCALE ((intptr_t)0x555490F1)
#define V_PRINT_QUALITY ((intptr_t)0x55549111)
#define V_PRINT_DEVICE ((intptr_t)0x55549131)
#define V_PRINT_PORT ((intptr_t)0x55549141)
#define V_PRINT_DRIVER ((intptr_t)0x55549151)
#define V_PRINT_NO_WARNING ((intptr_t)0x55549161)
#define V_PRINT_DOC_NAME ((intptr_t)0x55549171)
#define V_PRINT_COPIES ((intptr_t)0x55549181)
#define V_BLINK_DRAW ((intptr_t)0x555491B1)
#define V_ONDRAW_TARGET ((intptr_t)0x55549242)
#define V_MOTION_COLLAPSE ((intptr_t)0x55551081)
#define V_WIN_EVENTS_ONLY ((intptr_t)0x555510A1)
#define V_EVENT_MODE_ON ((intptr_t)0x55553000)
#define V_EVENT_MODE_OFF ((intptr_t)0x55553010)
#define V_FONT_HANDLE ((intptr_t)0x55559052)
#define V_DRAW_MODE ((intptr_t)0x55570011)
#define V_CURSOR_HANDLE ((intptr_t)0x55571051)
#define V_ICON ((intptr_t)0x55571071)
#define V_WINDOW_WIDTH ((intptr_t)0x55572001)
#define V_WINDOW_HEIGHT ((intptr_t)0x55572011)
#define V_WINDOW_X ((intptr_t)0x55572021)
#define V_WINDOW_Y ((intptr_t)0x55572031)
#define V_WINDOW_TITLE ((intptr_t)0x55572041)
#define V_MF_COLOR_LOOKUP ((intptr_t)0x55578011)
#define V_MF_NUM_CHAR_SIZES ((intptr_t)0x55578021)
#define V_WINDOW_HANDLE ((intptr_t)0x55579061)
#define V_CURSOR ((intptr_t)0x55579071)
#define V_BACKING_STORE ((intptr_t)0x55579091)
#define V_XOR_ROP ((intptr_t)0x555790A1)
#define V_ICON_NAME ((intptr_t)0x555790D1)
#define V_DRAW_DC ((intptr_t)0x55579191)

/* 1 when the word is a well-formed attribute code, which a driver that
 * does not know it skips with its value words; 0 for any other word. */
QN_API int GXattr_wellformed(intptr_t word);
/* The number of value words that follow a code (its low four bits). */
QN_API int GXattr_nvalues(intptr_t code);
/* Walks an attribute list for a driver: the first code is first and the
 * words after it start at rest (for a list held whole, first = list[0] and
 * rest = list + 1). Calls fn(code, values, data) for every well-formed code
 * with a pointer to its value words; fn returns 0 to stop the walk. Returns
 * 1 at the ending 0, 0 when fn stopped, and -1 - k at a malformed word,
 * k being its position counted in words from the first code (0). */
typedef int (*GXattrFunction)(uint32_t code, intptr_t *values, void *data);
QN_API int GXattr_walk(intptr_t first, intptr_t *rest, GXattrFunction fn, void *data);

/* ---- Settings, conversions, printing ---- */
QN_API int GRset(intptr_t first, ...);
QN_API int GRget(intptr_t first, ...);
QN_API int GRreset(void);
QN_API int GRvcs_to_scs(const GRpoint *in, GRpoint *out);
QN_API int GRscs_to_vcs(const GRpoint *in, GRpoint *out);
QN_API int GRaspect_ratio(int *width, int *height);
QN_API int GRdepth(int *depth);
QN_API int GRviewport(const GRpoint *corner1, const GRpoint *corner2);
QN_API int GRg_viewport(GRpoint *corner1, GRpoint *corner2);
QN_API int GRmaskplanes(int mask);
QN_API int GRflush(void);
QN_API int GRend_frame(void);
QN_API int GRprint_start(intptr_t word);
QN_API int GRprint_end(void);
QN_API intptr_t GRprint_set(intptr_t a, intptr_t b);
QN_API int GRprint_reset(void);
QN_API int GR_pr_toggle(void);
QN_API int GRsetfio(const char *name, intptr_t a, intptr_t b);
QN_API int GRgetfio(const char *name, intptr_t a, intptr_t b);

/* ---- Colours ---- */
QN_API extern int32_t GRcurr_dev_new_forecolor;
QN_API extern int32_t GRcurr_dev_last_forecolor;
QN_API extern int32_t GRcurr_dev_new_backcolor;
QN_API extern int32_t GRcurr_dev_last_backcolor;

QN_API int GRcolor(int index);
QN_API int GRbackcolor(int index);
QN_API int GRg_color(int *index);
QN_API int GRg_backcolor(int *index);
QN_API int GRSetColors(void);
QN_API int GRResetColors(void);
QN_API int GRResetDriverColors(void);
QN_API int GRs_color_table(GRcolor_table *table);
QN_API int GRg_color_table(GRcolor_table **table);
QN_API int GRg_real_color_tab(GRcolor_table **table);
QN_API int GRrgbtoindex(int red, int green, int blue, int *index);
QN_API int GRindextorgb(int index, int *red, int *green, int *blue);
QN_API intptr_t GRg_pixel(int index);
QN_API int GRpixeltorgb(intptr_t pixel, uint8_t *red, uint8_t *green, uint8_t *blue);
QN_API int GRs_index_color(int index, intptr_t value);
QN_API int GRappend_color(intptr_t value);
QN_API int GRdrop_color(void);
QN_API int GRs_index_rw(intptr_t a, intptr_t b);

/* ---- Drawing ---- */
QN_API int GRmove(const GRpoint *point);
QN_API int GRvector(const GRpoint *point);
QN_API int GRconcat_vector(const GRpoint *points, int count);
QN_API int GRmove_and_vector(const GRpoint *point1, const GRpoint *point2);
QN_API int GRrectangle(const GRpoint *corner1, const GRpoint *corner2);
QN_API int GRf_rectangle(const GRpoint *corner1, const GRpoint *corner2);
QN_API int GRcircle(const GRpoint *centre, int radius);
QN_API int GRf_circle(const GRpoint *centre, int radius);
QN_API int GRpolygon(const GRpoint *points, int count);
QN_API int GRf_polygon(const GRpoint *points, int count);
QN_API int GRsector(const GRpoint *centre, int radius, int start, int sweep);
QN_API int GRf_sector(const GRpoint *centre, int radius, int start, int sweep);
QN_API int GRerase(void);
QN_API int GRdraw_background(const GRpoint *rectangle);
QN_API int GRline(const GRpoint *point, int style, int width);
QN_API int GRmv_and_line(const GRpoint *point1, const GRpoint *point2, int style, int width);
QN_API int GRconcat_line(const GRpoint *points, int count, int style, int width);
QN_API int GRplrvector(const GRpoint *centre, const GRpolar *from, const GRpolar *to);
QN_API int GRcur_point(GRpoint *point);
QN_API int GR_current_point(GRpoint *point);
QN_API int GRfilleffect(int effect, void *colors);

/* ---- Rasters (a raster is a driver-owned word) ---- */
QN_API int GRrascreate(int width, int height, intptr_t *raster);
QN_API int GRrasget(const GRpoint *corner, int width, int height, intptr_t *raster);
QN_API int GRrasdraw(intptr_t raster, const GRpoint *point);
QN_API int GRrasdrawpart(intptr_t raster, const GRpoint *point, void *part);
QN_API int GRrasmove(const GRpoint *corner1, const GRpoint *corner2, const GRpoint *destination);
QN_API int GRrasfree(intptr_t raster);
QN_API int GRrasquery(int code);
QN_API int GRrassize(intptr_t raster, int *width, int *height, int *depth);
QN_API int GRrassave(intptr_t raster, FILE *file);
QN_API int GRrasrestore(FILE *file, intptr_t *raster);
QN_API int GRrasspix(intptr_t raster, const GRpoint *point, int index);
QN_API int GRrasgpix(intptr_t raster, const GRpoint *point);
QN_API int GRrasspixels(intptr_t raster, void *buffer, int bytesPerPixel);
QN_API int GRrassmask(intptr_t raster, uint8_t *mask);
QN_API int GRrasvalid(intptr_t raster);
QN_API int GRrasspxrp(intptr_t raster, void *pixelArray, void *presetMap);
QN_API int GRrasgpxrp(intptr_t raster, void *pixelArray);
QN_API int GRrassmaskpxrp(intptr_t raster, void *pixelArray, intptr_t word);

/* ---- Text ---- */
QN_API int GRtext(const char *text);
QN_API int GRtextsize(const char *text, double *width, double *height);
QN_API int GRfont(int font);
QN_API int GRch_size(int width, int height);
QN_API int GRg_ch_size(int *width, int *height);
QN_API int GRsftext(const char *text);
QN_API intptr_t GRsfontset(intptr_t font, intptr_t *state, void *description);
QN_API int GRsfontfree(intptr_t font, intptr_t word);
QN_API int GRgetsfont(void *description, intptr_t *font);
QN_API int GRgetsfontinfo(intptr_t font, void *metrics);
QN_API int GRsfpt_to_scs(intptr_t font, intptr_t size, void *width, void *height);

QN_END_DECLS

#endif
