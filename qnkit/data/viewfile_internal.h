/* Shared by the view-file driver (viewfile.cpp) and its records
 * (viewfile_records.cpp): a restore's table of records by saved id, which
 * lets a failure release all it made, and a save's numbering 1, 2, 3 ... */
#ifndef QN_VIEWFILE_INTERNAL_H
#define QN_VIEWFILE_INTERNAL_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qn_datarec.h"
#include "qn_graphrec.h"

namespace vf {

/* Kinds of record in the restore's table: the check code of the kind;
 * variable descriptors (made by the graph bodies) by their magic. */
enum Kind : int32_t {
    K_NONE = 0,
    K_VIEW = M_CHK_VIEW,
    K_DSL = M_CHK_DSL,
    K_DSRC = M_CHK_DSRC,
    K_DSVAR = M_CHK_DSVAR,
    K_GVC = M_CHK_GVC,
    K_LOCDAT = M_CHK_LOCDAT,
    K_ARG = M_CHK_ARG,
    K_FCN = M_CHK_FCN,
    K_VDP = VI_VD_MAGIC,
};

/* One id of the restore's table. */
struct Entry {
    void *record = nullptr;     /* null for a back reference that was dropped */
    int32_t kind = K_NONE;
    bool filled = false;        /* its body has been read */
    bool external = false;      /* handed to a reader of another family */
    bool dead = false;          /* read but not kept (a call of no slot) */
};

/* What a data source still needs once the whole restore has succeeded:
 * binding to its function set, the library's default calls it had, and
 * its restore call. */
struct SourceWork {
    DATASOURCE *source;
    bool defaults[M_DS_NFCNS];          /* slots that held a default call */
    std::vector<DSVAR *> defaultSelect; /* variables whose select was the default */
};

/* One restore. */
struct Restore {
    VOhandle sm = 0;
    int32_t version = 0;
    std::unordered_map<uint32_t, Entry> entries;
    std::unordered_map<const void *, uint32_t> idOf; /* record -> its id */
    std::vector<uint32_t> order;        /* ids in the order first seen */
    std::vector<void *> extras;         /* records of no id (a view's old list) */
    std::vector<SourceWork> sources;
    int64_t bufferBytes = 0;            /* data buffers allocated so far */
    bool failed = false;
    bool rulesAsked = false;            /* the rules seam found a variable */
};

/* The innermost restore, or null. */
Restore *rt_current();
/* Reports a fault of the data (once per restore) and makes every later
 * read of the stream fail. */
void rt_fault(Restore &rt, const char *message);
/* The record of a link to id, made zero-filled on first sight: null for
 * id 0, and (a fault) for an id already seen as another kind. */
void *rt_link(Restore &rt, uint32_t id, int32_t kind, bool external = false);
/* The record whose body follows under id (made when new, marked filled):
 * null, a fault, for id 0, for another kind or a body read twice. */
void *rt_body(Restore &rt, uint32_t id, int32_t kind);
/* The entry of id, or null. */
Entry *rt_entry(Restore &rt, uint32_t id);
/* Records an id of the table without a record (a dropped back
 * reference); a fault for an id of another kind. */
bool rt_mark(Restore &rt, uint32_t id, int32_t kind);

/* Reading records (viewfile_records.cpp). The record, or null. */
void *rd_record(Restore &rt);                 /* tag, then the record */
VIEW *rd_view_body(Restore &rt);              /* the view after its tag */
void *rd_kind_body(Restore &rt, int32_t kind); /* any kind after its tag */
/* After a record read whole: the checks and repairs of the links, the
 * release of what was never filled, then the bindings to function sets. */
void rd_finish(Restore &rt, void *top);
/* Before the finish: false (a fault of the restore) when the graphs of the
 * file ask a variable to grow past what a variable record may hold. */
bool rd_sizes_fit(Restore &rt);
/* After a failed restore: releases every record the table holds. */
void rd_discard(Restore &rt);

/* One save. */
struct Save {
    VOhandle sm = 0;
    std::unordered_map<const void *, uint32_t> ids;
    uint32_t next = 1;
    bool failed = false;
    int64_t bufferBytes = 0;            /* data buffers written so far */
};

/* The save on the stream (innermost first), or null. */
Save *sv_current(VOhandle sm);
/* The id a record is written under in this save (0 for null). */
uint32_t sv_id(Save &sv, const void *record);
/* Writes the record of a known kind with its tag; false when the kind is
 * unknown or a write was refused. */
bool wr_record(Save &sv, void *record);

/* Fills the seams of the data functions, the graph bodies and the rules
 * (done when the library loads; tests that reset the seams call it). */
void vf_install();

/* The version fields are gated by: the one being written or read. */
int32_t vf_version(VOhandle sm);

/* The largest data buffer of one variable, and of all variables of one
 * restore, that a file may ask for. */
constexpr int64_t kMaxVarBytes = 64ll << 20;
constexpr int64_t kMaxRestoreBytes = 256ll << 20;
/* The longest string a stream can carry (16-bit length). */
constexpr size_t kMaxString = 32767;

} // namespace vf

#endif
