/* Table files: the small tokenizer that reads them, association lists of
 * named attribute values, tables of named entries (a function and its
 * attributes), and the loaders of the display-format table
 * ("dispforms.stb") and of the interaction-handler table. */
#ifndef QN_TABLEFILE_H
#define QN_TABLEFILE_H

#include <stdio.h>
#include "qn_types.h"

QN_BEGIN_DECLS

/* ---- Tokenizer ------------------------------------------------------------
 * One process-wide input and current token. Mscanner returns the code as a
 * signed 8-bit value, so the last three come back as -3, -2 and -1. */
enum {
    M_TOK_INTEGER = 1, /* text as written; value the integer */
    M_TOK_REAL = 2,    /* value the bits of the 4-byte float */
    M_TOK_STRING = 3,  /* text without the quotes; value length + 1 */
    M_TOK_IDENT = 4,   /* value length + 1 */
    M_TOK_ERROR = 5,   /* token too long (text partial), or a string the
                          file ends in */
    M_TOK_HEX = 6,     /* text without the 'x'; value the integer */
    M_TOK_WORD = -3,   /* any other word, up to the next blank */
    M_TOK_END = -2,    /* ';' */
    M_TOK_EOF = -1     /* end of file; text empty */
};

/* Longest token text, in characters (the text buffer holds one more). */
#define M_TOKEN_MAX 511

/* The current token: its code (as returned, -3 .. 6), text and value word.
 * The value word of ';' and of the end of file is left as it was. */
typedef struct Mtoken {
    int32_t code;
    char text[M_TOKEN_MAX + 1];
    intptr_t value;
} Mtoken;

/* Makes file the tokenizer's input (null: no input, every token is the end
 * of file) and resets the token: no current character, code 5, empty
 * text, value 0. The file is not closed by the tokenizer. */
QN_API void Mscanfile(FILE *file);
/* Reads the next token and returns its code. */
QN_API int8_t Mscanner(void);
/* The current token (read-only; valid until the next Mscanner). */
QN_API const Mtoken *Mgettoken(void);

/* ---- Association lists ------------------------------------------------------
 * Singly linked, newest first. The list owns each node and its name; the
 * value word is a number, a text owned by the list's user, or an address. */
typedef struct alist {
    struct alist *next;
    char *name;
    intptr_t value;
} alist;

/* A new node {next, copy of name, value}; prepends when next is a head. */
QN_API alist *MPalistnode(alist *next, const char *name, intptr_t value);
/* The first node called name (VIstrcmp); its value through value (may be
 * null). Null, value untouched, when there is none. */
QN_API alist *MGalistnode(alist *list, const char *name, intptr_t *value);
/* Sets the value of the first node called name; the node, or null. */
QN_API alist *MRalistnode(alist *list, const char *name, intptr_t value);
/* Removes (and frees) the first node called name; the list's new head. */
QN_API alist *MDalistnode(alist *list, const char *name);
/* Frees every node with its name; the values are not freed. */
QN_API void MRalist(alist *list);

/* ---- Entries and tables ------------------------------------------------------ */

/* A table entry: the function a name stands for and its attributes. */
typedef struct Mentry {
    void *function;
    alist *attributes;
} Mentry;

/* A table: a doubly linked list of nodes in file order. */
typedef struct Mtab {
    struct Mtab *next;
    struct Mtab *previous;
    char *name; /* owned: a VUmalloc copy */
    Mentry *entry;
} Mtab;

/* Called per node by Mtabtraverse; non-zero stops the walk. */
typedef int32_t (*Mtab_traverse_callback)(const char *name, Mentry *entry, void *arg);

QN_API Mentry *Mentry_create(void *function);
/* Frees the entry, not its attribute list. */
QN_API void Mentry_free(Mentry *entry);
/* Accessors; a null entry gives 0 or is ignored. */
QN_API void *MGentry_addr(const Mentry *entry);
QN_API void MPentry_addr(Mentry *entry, void *function);
QN_API alist *MGentry_alist(const Mentry *entry);
QN_API void MPentry_alist(Mentry *entry, alist *list);

/* Appends a node {name, entry}. The name pointer is kept, not copied: it
 * must be a VUmalloc block, which Mtabdelete frees. */
QN_API void Mtab_addnode(Mtab **head, Mtab **tail, char *name, Mentry *entry);
/* Calls fn(name, entry, arg) per node in order until one returns non-zero;
 * that value, or 0. */
QN_API int32_t Mtabtraverse(Mtab *table, Mtab_traverse_callback fn, void *arg);
/* n = 0: the number of nodes; n >= 1: the n-th node as a pointer word (0
 * when there are fewer); 0 for a negative n. */
QN_API intptr_t MGtabnode(Mtab *table, int32_t n);
QN_API char *MGtab_symkey(const Mtab *node);
QN_API Mentry *MGtab_symvalue(const Mtab *node);
/* By name (VIstrcmp), or by function (first match); 0 when absent. */
QN_API void *MGtab_name_addr(Mtab *table, const char *name);
QN_API alist *MGtab_name_alist(Mtab *table, const char *name);
QN_API alist *MGtab_addr_alist(Mtab *table, const void *function);
QN_API char *MGtab_addr_name(Mtab *table, const void *function);
/* Frees every node, its name, its entry and the entry's attribute list.
 * Given one of the two loaded tables (Mgetdisptab, Mgetihtab; null for a
 * table that loaded empty), it also frees the texts its loader copied into
 * the lists and forgets the table, which may then be loaded again. */
QN_API void Mtabdelete(Mtab *table);

/* ---- The two tables --------------------------------------------------------- */

/* When set, icon file names are kept in the attribute lists (0 by default). */
QN_API extern int32_t M_icons_hold;

/* Loads the display-format table once (a null file: "dispforms.stb");
 * returns 1, also when the file cannot be opened (then reported, and the
 * table stays empty and may be loaded by a later call). */
QN_API int32_t Mloaddisptab(const char *file);
QN_API Mtab *Mgetdisptab(void);
QN_API void *MGdfaddr(const char *name);
QN_API char *MGdfname(const void *formatter);
QN_API alist *MGdfattrib(const void *formatter);

/* Loads the interaction-handler table once from the file named by the key
 * QNIHSTB when set, else from file; 1, or 0 (reported) when the file
 * cannot be opened. */
QN_API int32_t Mloadihtab(const char *file);
QN_API Mtab *Mgetihtab(void);
QN_API char *MGihname(const void *function);

QN_END_DECLS

#endif
