/* Printing of the platform layer: a printer is a page surface at a set
 * resolution with documents and pages; each finished page is written as a
 * PNG file into the printer's folder.  Also the PNG reader and writer that
 * printing and screen dumps use.
 */
#ifndef PL_PRINT_H
#define PL_PRINT_H

#include "platform/pl_gfx.h"

struct PLprintsetup {
    const char *folder;      /* where pages go; null or empty: $HOME/.qnkit/print */
    int dpi;                 /* 0: 150 */
    int paper_width_mm;      /* 0: 210 (A4) */
    int paper_height_mm;     /* 0: 297 */
    int landscape;           /* width and height exchanged */
    int copies;              /* recorded only */
    int quality;             /* recorded only */
    int page_width_px;       /* page size in pixels, both set: instead of the paper size */
    int page_height_px;      /*   (exchanged too when landscape) */
};

/* Name of the default printer, copied into buf (at most size - 1 bytes);
 * its length. */
int PLprinter_default_name(char *buf, size_t size);
/* A printer (its device name is recorded); null when the folder cannot be
 * made. */
PLprinter *PLprinter_open(const char *device, const PLprintsetup *setup);
void PLprinter_close(PLprinter *p);
/* The printer's context: its page surface, LOGPIXELS = dpi, HORZRES and
 * VERTRES = page size in pixels. */
PLdc *PLprinter_dc(PLprinter *p);
void PLprinter_page_size(const PLprinter *p, int *w, int *h);
/* A document: its job number (1, 2, ...), 0 when one is already open. */
int PLprinter_start_doc(PLprinter *p, const char *docname);
/* A new white page: 1, or 0 outside a document or inside a page. */
int PLprinter_start_page(PLprinter *p);
/* Writes the page to <folder>/<document>-<job>-<page>.png (an existing file
 * is never replaced: a further -N goes before .png); 1 when written. */
int PLprinter_end_page(PLprinter *p);
int PLprinter_end_doc(PLprinter *p);
/* The file of the page ended last, "" before. */
const char *PLprinter_last_file(const PLprinter *p);
const char *PLprinter_folder(const PLprinter *p);

/* Writes a surface as an 8-bit RGB PNG; 1 on success. */
int PLpng_write(const char *path, const PLsurface *s);
/* Reads a PNG into a new 32-bit surface; null when it cannot. */
PLsurface *PLpng_read(const char *path);

#endif
