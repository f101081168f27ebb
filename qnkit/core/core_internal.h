/* Declarations shared inside the core services and with the layers above
 * that fill its hooks. Not part of the exported interface. Each module of
 * the core keeps its own section here. */
#ifndef QN_CORE_INTERNAL_H
#define QN_CORE_INTERNAL_H

#include <cstdint>

#include "qn_error.h"
#include "qn_memory.h"
#include "qn_types.h"

/* ---- Memory and record pools (memory.cpp, pool.cpp) -------------------- */

// Writes the exhausted-heap message to standard error and ends the process
// with status 1. Every failed allocation of the library ends here.
[[noreturn]] void VU_out_of_memory();

// Chain node of a pool block. Nodes, blocks and pool headers all come from
// the low region, so their addresses fit the 32-bit words of a sentinel
// and of a free record.
struct VOhpChainNode {
    VOhpChainNode *next;
    char *block;
};

// The pool header. A record slot's first 16 bits tell its state: 0 free,
// 0xFFFF the sentinel after the last record of a block, else live. A free
// record's second 32-bit word links to the next free record; a sentinel's
// second 32-bit word holds the address of its block's chain node.
struct VOheapPool {
    uint32_t blockSize;        // bytes per block, the same for every block
    uint32_t recordsPerBlock;  // not counting the sentinel slot
    int32_t liveCount;
    uint32_t recordSize;       // at least 8
    char *nextUnused;          // next never-used slot of the newest block
    char *freeHead;            // most recently deleted record
    uint32_t unusedInNewest;
    uint32_t recordQuarters;   // record area of a block (records, not sentinel) / 4
    VOhpChainNode first;       // chain: first, newest, ..., second block
    mutable const char *lastBlock;  // the block of the last address found
    mutable const char *previousBlock;  // the one found before it, or null
    char **sortedBlocks;       // every block's start, ascending (low region)
    uint32_t blockCount;
    uint32_t blockCapacity;
};

// The process-wide bounds of every pool block ever made: the lowest block
// address (0xFFFFFFFF before the first block) and the highest block end
// (0 before the first block). They only widen.
uintptr_t VOhp_lowest_block();
uintptr_t VOhp_highest_end();

// The range test of VOhpIndexInRange, kept in two words so that hot callers
// test a handle inline: an address a is in range when a - VOhp_range_base
// (unsigned, addresses below wrap to huge values) is below VOhp_range_length,
// the count of addresses from the lowest block to the highest end inclusive;
// 0 before the first block, so that none is.
extern uintptr_t VOhp_range_base;
extern uintptr_t VOhp_range_length;

inline bool VOhp_in_range(uintptr_t address) {
    return address - VOhp_range_base < VOhp_range_length;
}

// VOhpAccess with its most common case inline: an address inside the record
// area of the block of the last address found, 4-aligned (the offset rotated
// right by two bits is huge otherwise, and for a null or out-of-block address
// whose offset wraps), live unless its state is free (0) or the sentinel
// (0xFFFF). Everything else goes through the full check of VOhpAccess.
inline void *VOhp_access(VOheapPool *pool, const void *address) {
    if (pool != nullptr) {
        uintptr_t d = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(pool->lastBlock);
        uintptr_t q = (d >> 2) | (d << (sizeof(uintptr_t) * 8 - 2));
        if (q < pool->recordQuarters) {
            uint16_t state;
            __builtin_memcpy(&state, address, sizeof state);
            return static_cast<uint16_t>(state + 1) > 1 ? const_cast<void *>(address) : nullptr;
        }
    }
    return VOhpAccess(pool, address);
}

/* ---- Error reporting (error.cpp) ---------------------------------------- */

// Seams through which the error module reaches the layers above it; each
// is null (skipped) until the layer that owns the service installs it.
// Every setter returns the hook it replaces.

// The default display notes the current screen before it shows a message
// and makes it current again afterwards (the display runtime installs
// these). Note returns the current screen (0 for none); restore makes the
// given screen current.
typedef VOhandle (*VEscreenNoteHook)(void);
typedef void (*VEscreenRestoreHook)(VOhandle screen);
VEscreenNoteHook VEsetScreenNoteHook(VEscreenNoteHook hook);
VEscreenRestoreHook VEsetScreenRestoreHook(VEscreenRestoreHook hook);

// The short style of code 6 names the display format of the graph
// formatter whose routine name is given: returns that name, or null when
// the routine is no registered formatter or has no display format (the
// table-file loader installs it).
typedef const char *(*VEformatterNameHook)(const char *routine);
VEformatterNameHook VEsetFormatterNameHook(VEformatterNameHook hook);

// The short style frames the error viewport before it shows a message:
// points are the two corners in virtual device coordinates, clip the clip
// area (may be null); the hook draws a white frame between them (the
// object layer installs it).
typedef void (*VEframeHook)(const void *points, const void *clip);
VEframeHook VEsetFrameHook(VEframeHook hook);

/* ---- Random numbers (random.cpp) --------------------------------------- */

// Read-only views of the generator's state, for checking the stream: a
// shuffle-table entry (0 outside 0..999), the xorshift and congruential
// states, and the table slot that gave the last VUrand result (-1 before
// the first).
uint32_t vu_rand_table_entry(int index);
uint32_t vu_rand_xorshift_state(void);
uint32_t vu_rand_congruential_state(void);
int vu_rand_last_index(void);

/* ---- Hash and sorted tables, multi-byte text (hashtable.cpp, sorttable.cpp,
 * mbtext.cpp) ------------------------------------------------------------ */

#include "qn_tables.h"

// Read-only views for checking the tables' shared state: the number of
// spare nodes in the hash-node free pool, the registries of named hash and
// sorted tables (null until the first named create), and the multi-byte
// layer's initialisation flag.
int32_t vt_node_pool_count();
VTht vt_hash_registry();
VTst vt_sort_registry();
int32_t vi_mb_initialised();

/* ---- Configuration, environment and file services (config.cpp,
 *      environ.cpp, registry.cpp, findfile.cpp) ------------------------ */

#include <cstdio>
#include <locale.h>
#include <string>
#include <string_view>

#include "qn_registry.h"

// The C locale (numeric text read and written the same whatever the
// process locale is); made on first use, null when it cannot be made.
locale_t VU_c_locale();
// The number text starts with, read as strtod reads it in the C locale;
// 0 for a null text or one that starts with no number.
double VU_c_number(const char *text);

// True when configuration key is set (a boolean slot of VUconfigOut) and
// its value byte is true.
bool VU_config_true(int32_t key);

// text with every %NAME% replaced by VUgetenv(NAME) (nothing for an unset
// variable); a '%' without a closing '%' and the rest after it are kept.
// *closed (may be null) tells whether every '%' was closed.
std::string VU_expand_env(std::string_view text, bool *closed);

// VIattempt_open without a caller buffer: opens name along the search path
// (text forms reopened in text mode) and sets *found (may be null) to the
// path that opened.
FILE *VU_attempt_open(const char *name, std::string *found);

// The openers and expanders with the size of the caller's buffer: found
// (or buffer, text) holds size bytes; a path or an expansion that does not
// fit counts as a failure and nothing is written (an opened file is closed
// again). found may be null with size 0. The exported forms call these
// with PATH_MAX (paths) and 1024 (expand_env).
FILE *VI_attempt_open_sized(const char *name, char *found, size_t size);
FILE *VI_attempt_open_with_mode_sized(const char *name, char *found, size_t size, const char *mode);
FILE *VI_attempt_open_with_magic_sized(const char *name, char *found, size_t size, const char *const *magics);
char *VI_expandfilename_sized(const char *name, char *buffer, size_t size);
// 1 when every %NAME% of text was replaced and the result fits in size
// bytes; 0 when a '%' has no closing '%' (the rest is kept) or the result
// does not fit (text is then left unchanged).
int VU_expand_env_sized(char *text, size_t size);

// The most that expand_env reads and writes: texts and expansions of up to
// 1023 characters and their terminating zero.
constexpr size_t VU_expand_env_limit = 1024;

// Registration seams of the built-in name tables, for the layers that own
// the entries: the graph-formatter and input-class layers fill the rows of
// their VD and VN words (word is the address of the exported word), the
// data model the descriptor getters of "FDSeval", "FDSrandom",
// "FDSsybase" and "FDStekbase". A row stays unknown until it is filled.
// Returns 1, or 0 when the table has no row of that name.
int32_t VI_register_builtin_graph(const char *name, const void *word);
int32_t VI_register_builtin_fds(const char *name, VIfdsGetter getter);

/* ---- Files the library ships (environ.cpp) -------------------------------- */

// Opens a file along the search path; a relative name that is not found
// there is looked for in the installation's share/qnkit, where the
// library's own fonts and tables live, so that they are found before any
// search path is set. Null when neither has it.
FILE *VI_open_shipped(const char *name);

/* ---- Table files (tablefile.cpp) ------------------------------------------ */

// The loaders of the table files ask whether the current device is
// monochrome (to choose "BWICON" or "ICON" pairs) through this seam: the
// graphics layer installs a hook that answers 1 for a two-colour device;
// null (or any other answer) means not monochrome. Returns the hook it
// replaces.
typedef int32_t (*VImonochromeHook)(void);
VImonochromeHook VIsetMonochromeHook(VImonochromeHook hook);

// What a word of the graph tables is, so that no formatter builder is ever
// called as an input class or the other way round: a built-in row holding
// this word decides by its name, else the name under which the word was
// found ("VD..." a graph formatter, "VN..." an input class), provided a graph
// table has that name with that word; a null name takes any user row holding
// the word. VI_WORD_NONE for a word of no graph table.
enum { VI_WORD_NONE = 0, VI_WORD_FORMATTER = 1, VI_WORD_CLASS = 2 };
int32_t VI_graph_word_kind(const char *name, const void *word);

#endif
