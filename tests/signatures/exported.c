/* Every exported function of the display library declared once more, its
 * parameter and result types written out in full, after the headers: a
 * declaration that disagrees with a header (a parameter added, dropped or
 * moved, float against double, another result) is a compile error here.
 * The program takes the address of each function, so linking it also
 * proves that the shared library exports every one of them; run, it prints
 * how many it holds. */
#include <stdio.h>

#include "qnkit.h"


/* Memory and record pools (qn_memory.h) */
void *VUmalloc(size_t);
/* The size is size_t here and int32_t in VUminalloc below. On a 64-bit platform the two differ in
   width, so a header that exchanged one for the other stops the compile at this line. */
void *VUrealloc(void *, size_t);
void VUfree(void *);
/* Where int32_t is a typedef of int, as on common platforms, a header that says int still matches
   this line. The compiler compares the types and not the way they are spelled, so such a change of
   spelling passes for the whole list. */
int32_t VUminalloc(int32_t);
/* The attribute is GNU syntax, which GCC and Clang accept; it tells the compiler that control does
   not come back from a call. The address is stored in qn_exported like the others and main makes
   no call through it, so naming the function here does not end the program. */
void VUexit(int) __attribute__((noreturn));
/* The hook is written by its typedef, which comes from the headers. This line therefore checks
   that the function takes and returns that typedef; a change inside the typedef alters both
   declarations together and still compiles. */
VUexitHook VUsetExitHook(VUexitHook);
/* Both parameters are uint32_t, so exchanging them leaves the function type as it is. The compiler
   compares types position by position and cannot tell two neighbours of one type apart; the order
   of such pairs has to be kept right in the header itself. */
VOheapPool *VOhpCreate(uint32_t, uint32_t);
void VOhpDestroy(VOheapPool *);
/* The const on the pointed-to data is part of the parameter type, so a header without it
   conflicts. VOhpDelete takes its second pointer without const, which makes the two declarations
   different types although both receive a pool and a pointer. */
void *VOhpAdd(VOheapPool *, const void *);
void VOhpDelete(VOheapPool *, void *);
void *VOhpAccess(VOheapPool *, const void *);
/* An intptr_t is as wide as a pointer. On a 64-bit platform an int32_t in either place would be a
   different type and would cut a value such as 0x100000002 down to 2. */
intptr_t VOhpNext(VOheapPool *, intptr_t);
/* Signedness counts as well as width: uintptr_t here and intptr_t in VOhpNext above are distinct
   types of the same size, so the compiler rejects one declared in place of the other. */
int32_t VOhpIndexInRange(uintptr_t);
int32_t VOhpStatistic(int32_t);
/* The word void in the brackets is needed for the check. Before C23 an empty pair of brackets says
   nothing about the parameters, and a header that gave the function an int parameter would still
   be compatible with it. */
int32_t VOhpMaxIndex(void);
void VOhpDestroyAll(void);
/* Read from the name outwards, this is a pointer to constant pointers to void: the callee may read
   the pointers it is given but not replace them, while what they point to stays writable. A header
   with plain void ** is a different type. */
void VUinitInitialHeapSize(void *const *);

/* Error reporting (qn_error.h) */
void VEerrsignal(int, int, const char *, const char *);
/* The four parameters are those of VEerrsignal, but this one returns int32_t and that one void.
   The result belongs to the function type, so giving either function the other's result is a
   conflict even with equal parameters. */
int32_t VEformmsg(int, int, const char *, const char *);
VEformatFunction VEformfunset(VEformatFunction);
int32_t VEdspmsg(const char *);
VEdisplayFunction VEdspfunset(VEdisplayFunction);
void VEfilter(int, int);
int32_t VEerrcount(void);
void VEreset(void);
void VEsetCD(intptr_t);
intptr_t VEgetCD(void);
/* The text comes back as const char *, so a caller needs a cast before it can write through it.
   Dropping the const in the header would change the result type and fail here. */
const char *VEmsgget(int);
void VEfiltermsg(int, int, const char *, const char *);
void VEnofiltermsg(int, int, const char *, const char *);
void VEresetmsg(void);
/* Any object pointer converts to const void * without a cast, so callers get no help from the
   compiler about what they pass. What this line fixes is that there is one such parameter and that
   the callee promises not to write through it. */
void VEseterrvp(const void *);
void VEseterrclipvp(const void *);

/* Configuration (qn_config.h) */
void VUconfigDataInit(void);
/* A void ** is not a general pointer to any pointer: a char ** or a struct pointer's address does
   not convert to it implicitly. A caller needs a variable of type void * and passes its address. */
int32_t VUconfigInit(int32_t, void **);
/* The key comes in as a pointer to const, so the callee reads it, and the last void ** gives it a
   place to store a pointer. Since VUconfigKey is written by its typedef, a change to its fields is
   not noticed here. */
int32_t VUconfigGet(const char *, int32_t, const VUconfigKey *, void **);
int32_t VUconfigTerm(int32_t, void **);
/* One more star than a string: the callee gets the address of the caller's char * and can set it.
   With a plain char * it could fill a buffer but not hand over a pointer of its own. */
int32_t VUgetRegHome(char **);

/* Environment, search path and file opening (qn_environ.h) */
char *VUgetenv(const char *);
/* The void result leaves no room for handing back the hook that was set before. A caller who wants
   to restore one has to ask VUgetenvhook, which returns the same hook type, before calling this. */
void VUSetgetenvhook(VUgetenvHook);
VUgetenvHook VUgetenvhook(void);
/* In C, char, signed char and unsigned char are three distinct types, whatever the sign of char on
   the platform. A header that returned int, int8_t or uint8_t here would conflict, although a
   caller's code could look the same with each. */
char VUpathsepchar(void);
const char *VUpathsepstring(void);
char VUfilesepchar(void);
const char *VUfilesepstring(void);
/* The string is rewritten in place: c_callers.c passes a 1024-byte array holding
   %QNCTEST_HOME%/etc with the variable set to q, and expects the result 1 and the text q/etc. No
   size is passed, so the array must have room for a value longer than the name it replaces. */
int expand_env(char *);
/* The result is a plain char *, where VUpathsepstring and VUfilesepstring return const char *. The
   const of the pointed-to characters is part of a result type, so adding it in the header or
   dropping it there is an error here. */
char *VUstrClone(const char *);
/* The separator is declared as char, not int. With a prototype in view the argument is converted
   to exactly that type, and an int parameter in the header would make a different function type
   even though a call such as one with ':' reads the same. */
VUsl VUsplitPath(const char *, char);
/* Linkers match a name letter for letter, so the spelling has to stay as the library exports it.
   Completing the word here would declare another function, and the entry in qn_exported would no
   longer resolve. */
char **VUmakeSearcPath(const char *, char);
VUsl VIexpand_filepath(const char *);
/* Both levels are const: the callee may change neither the pointers in the array nor the
   characters they lead to. The pointer type carries no length, so nothing but the separate int32_t
   can tell the callee about one. */
void VUsetSearchPath2(int32_t, const char *const *);
/* In c_callers.c the path is set to the scratch directory before the first open, which is why the
   bare name f.txt is found, and it is set to NULL again before the files and the directory are
   removed. */
int32_t VUsetSearchPath(const char *);
int32_t VUaddSearchPath(const char *, int32_t);
VUsl VUgetSearchPath2(void);
/* Here the path is handed over through a const char **, so the int32_t result stays free for
   something else. VUgetSearchPath2 returns its VUsl directly and has no parameter at all. */
int32_t VUgetSearchPath(const char **);
FILE *VUxopen2(VUopenFunction, const char *, const char *, VUsl, const char **);
/* Six parameters against the five of VUxopen2: where that function takes one VUsl, this one takes
   two more strings' worth of const char *, less none at the end. The four strings in a row share
   one type, so their order among themselves is not covered by the compile check. */
FILE *VUxopen(VUopenFunction, const char *, const char *, const char *, const char *, const char **);
VUnetOpenHook VUxSetNetOpen(VUnetOpenHook);
VUopenHook VUxSetOpenHook(VUopenHook);
void VUxcleanup(void);
/* The second parameter is a bare buffer. After a successful open c_callers.c finds the full path
   in it, the search directory followed by /f.txt, and it provides 4096 bytes for that. The callee
   is not told the size, so the caller has to make the buffer large enough. */
FILE *VIattempt_open(const char *, char *);
/* The buffer stands between two strings, and const tells them apart: const char *, char *, const
   char *. If the header put the mode before the buffer, the second parameter would become const
   and the third would lose it, so this move is caught although all three are character pointers. */
FILE *VIattempt_open_with_mode(const char *, char *, const char *);
/* The magic list is a char ** ended by a null pointer, as in the literal {"GIF8", 0} of
   c_callers.c. That test expects a stream positioned at the start, since its first four bytes read
   back as GIF8, and a null result for a file that begins with PNG. */
FILE *VIattempt_open_with_magic(const char *, char *, char **);
/* There is no buffer for the path found, so the list moves up to second place. c_callers.c passes
   {"PNG.", "GIF8", 0} for a file that starts with GIF89a and expects it to open, so a match with a
   later entry is enough. */
FILE *VIfopen_with_magic(const char *, char **);
FILE *VIfopen(const char *);
void VIadd_fileopen(VUfallbackOpener);
void VIremove_fileopen(VUfallbackOpener);
void VIsetbufsize(int32_t);
/* On success the result is the buffer that was passed in, not a new string; c_callers.c compares
   the two pointers. For a name that is not found the result is NULL, so the buffer should be used
   after the result has been tested. */
char *VIexpandfilename(const char *, char *);
/* The order is that of fread, buffer, two counts and stream, but the counts and the result are
   int32_t where fread has size_t. The types differ on that account, so the address of one cannot
   stand in for the other without a cast. */
int32_t VIfreadl(void *, int32_t, int32_t, FILE *);
/* The buffer is const here and not in VIfreadl, because writing a file reads the memory and
   reading a file fills it. With this difference the two declarations cannot be exchanged
   unnoticed. */
int32_t VIfwritel(const void *, int32_t, int32_t, FILE *);
int32_t VUfread_check(const char *);
int32_t VUfwrite_check(const char *);
int32_t VUfexist_check(const char *);

/* Hash tables and sorted tables (qn_tables.h) */
VTht VThtcreate(const char *, VThtHashFunction, VThtCompareFunction);
/* VThtcreate has the same parameters and result, so the two functions have one type. The compile
   check goes by name and compares each with its own header line; it cannot tell whether a caller
   picked the wrong one of the pair. */
VTht VThtsizecreate(const char *, VThtHashFunction, VThtCompareFunction);
VTht VThtstrcreate(const char *, int);
void VThtdestroy(VTht, VTfreeFunction, VTfreeFunction);
/* One free function here against two in VThtdestroy. Bringing the two into line by adding a second
   VTfreeFunction would be a changed signature and is reported as a conflict. */
void VThtstrdestroy(VTht, VTfreeFunction);
VTht VThtget(const char *);
/* Key and value travel as intptr_t, which holds either a pointer or an integer. A pointer needs a
   cast on the way in and on the way out, and the width must stay: passed as int32_t, a 64-bit
   address would lose its upper half. */
VThn VThthninsert(VTht, intptr_t, intptr_t);
/* The key is a const char * instead of the intptr_t that VThthninsert takes, so a string goes in
   without a cast. The value keeps the intptr_t type in both. */
VThn VThtstrinsert(VTht, const char *, intptr_t);
VThn VThtkeyfind(VTht, intptr_t);
/* The int result and the intptr_t * are separate channels. This leaves the stored value free to be
   anything, zero included, without its being mistaken for an answer about the search. */
int VThtfind(VTht, intptr_t, intptr_t *);
VThn VThtvalfind(VTht, VThn, intptr_t);
int32_t VThtcountval(VTht, intptr_t);
void VThthnremove(VTht, VThn);
void VThtremove(VTht, intptr_t);
void VThtstrremove(VTht, const char *);
VThn VThthnget(VTht, int32_t);
/* The last void * follows the callback, the usual place for data of the caller's own. Since it is
   untyped, the callback has to cast it back to exactly the type the caller passed; the compiler
   checks neither side. */
void VThttraverse(VTht, VTtraverseFunction, void *);
intptr_t VThnkey(VThn);
intptr_t VThnvalue(VThn);
void VThnsetvalue(VThn, intptr_t);
int32_t VThtlen(VTht);
uint32_t VThtstrconvert(const char *);
void VThtstats(VTht);
void VThashPoolFree(void);
void VThtcleanup(void);
VTst VTstsizecreate(const char *, VTstCompareFunction, int32_t);
VTst VTstcreate(const char *, VTstCompareFunction);
void VTstdestroy(VTst);
VTst VTstget(const char *);
VTsn VTstsninsert(VTst, intptr_t, intptr_t);
VTsn VTstkeyfind(VTst, intptr_t);
VTsn VTstvalfind(VTst, VTsn, intptr_t);
int32_t VTstcountval(VTst, intptr_t);
void VTstsnremove(VTst, VTsn);
VTsn VTstsnget(VTst, int32_t);
int32_t VTstlen(VTst);
intptr_t VTsnkey(VTsn);
intptr_t VTsnvalue(VTsn);
void VTsnsetvalue(VTsn, intptr_t);
void VTsttraverse(VTst, VTtraverseFunction, void *);
void VTsnprint(intptr_t, intptr_t, void *);

/* String lists and growable arrays (qn_strlist.h) */
VUsl VUslCreate(int32_t);
void VUslDestroy(VUsl);
VUsl VUslClone(VUsl);
int32_t VUslLength(VUsl);
/* The result is a char **, so the type lets a caller write both to the pointers and to the
   characters behind them. The const char *const * of VUsetSearchPath2 is the read-only
   counterpart, a different type. */
char **VUslList(VUsl);
int32_t VUslLongest(VUsl);
void VUslAddString(VUsl, const char *);
void VUslInsertString(VUsl, int32_t, const char *);
void VUslDeleteString(VUsl, int32_t);
void VUslSort(VUsl);
int VUslTraverse(VUsl, VUslTraverseFunction, void *);
void VUslPadList(VUsl, int32_t, const char *);
/* The two int32_t positions are alike to the compiler, while the string after them is not. Moving
   the string forward in the header is caught; exchanging the two numbers is not. */
int VUslInsertSubstring(VUsl, int32_t, int32_t, const char *);
/* Three int32_t in a row here against two and a string in VUslInsertSubstring. The type fixes how
   many numbers there are and says nothing about which is which, so a caller has to take their
   order from the header. */
int32_t VUslDeleteSubstring(VUsl, int32_t, int32_t, int32_t);
int VUslCutString(VUsl, int32_t, int32_t);
int VUslSplitString(VUsl, int32_t, int32_t);
int VUslJoinStrings(VUsl, int32_t);
/* Where int32_t is a typedef of int, the last three parameters have one type, and a header that
   moved the int forward would still match. On such a platform this line proves their number rather
   than their order. */
void VUslPadString(VUsl, int32_t, int32_t, int);
VUsl VUslCreateFromString(const char *);
char *VUslConvertToString(VUsl);
VUsl VUslCreateFromStringReversed(const char *);
char *VUslConvertToStringReversed(VUsl);
/* The array is passed as the address of its pointer, which allows the callee to replace the
   pointer when the array has to move. Afterwards a caller must use the variable it passed and not
   an older copy of its value. The int32_t is passed by address too, so it can change along with
   it. */
void *VUgetArrayElem(void **, int32_t, int32_t *, int32_t);
/* The element comes in as const void * with no type attached, so the callee can know its size from
   nothing but the numbers passed beside it. A wrong size is not visible to the compiler. */
int VUsetArrayElem(void **, int32_t, int32_t *, int32_t, const void *, int32_t);

/* Registries of functions, formatters and function data sources (qn_registry.h) */
int32_t VIusrsubr(const char *, void **);
int32_t VIgetExtGraph(const char *, void **);
int32_t VIgetExtFcn(const char *, void **);
int32_t VIgetExtData(const char *, void **);
/* The parameter is an object pointer. ISO C does not define the conversion of a function's address
   to void *, though POSIX systems support it, so a caller passing a function relies on the
   platform and needs a cast. */
const char *VIsubrname(const void *);
/* FDS_DESC is passed by address here, while MGfdsfcn further down takes FDS_DESC itself. The
   difference is one star, and the two forms are not interchangeable. */
int32_t VIusrfds(const char *, FDS_DESC *);
intptr_t VIfdsindex(int32_t);
int32_t VIregFcnDescCD(const char *, VIfdsGetterCD, intptr_t);
/* This is the type of VIregFcnDescCD without the trailing intptr_t, and both take the same getter
   typedef. Adding the extra argument to this one in the header would be caught as a parameter too
   many. */
int32_t VIregFcnDesc(const char *, VIfdsGetterCD);
int32_t VIunregFcnDesc(const char *);

/* Built-in name tables (qn_names.h) */

/* Table files (qn_tablefile.h) */
void Mscanfile(FILE *);
/* The result is one byte wide. A caller built against an int result would read a whole register,
   of which the callee need not have set more than the low byte on common platforms, so the narrow
   type has to agree on both sides. */
int8_t Mscanner(void);
const Mtoken *Mgettoken(void);
alist *MPalistnode(alist *, const char *, intptr_t);
/* One star separates this from MPalistnode and MRalistnode, which take the intptr_t itself; here
   the callee gets an address to write to. On a 64-bit platform both forms travel in the same way
   at run time, so the declared type is what keeps a value from being used as an address. */
alist *MGalistnode(alist *, const char *, intptr_t *);
alist *MRalistnode(alist *, const char *, intptr_t);
alist *MDalistnode(alist *, const char *);
void MRalist(alist *);
Mentry *Mentry_create(void *);
void Mentry_free(Mentry *);
void *MGentry_addr(const Mentry *);
void MPentry_addr(Mentry *, void *);
alist *MGentry_alist(const Mentry *);
void MPentry_alist(Mentry *, alist *);
/* Two Mtab ** come first, so the callee can change two of the caller's pointers, and a header that
   exchanged them would go unnoticed. The key is a char * without const: a string literal is
   accepted by C, yet the type gives no promise that the characters stay untouched. */
void Mtab_addnode(Mtab **, Mtab **, char *, Mentry *);
/* The callback is written by its typedef and followed by a void * that carries the caller's data.
   If the typedef in the header gains a parameter, this line still compiles and the places that
   define callbacks are the ones that fail. */
int32_t Mtabtraverse(Mtab *, Mtab_traverse_callback, void *);
intptr_t MGtabnode(Mtab *, int32_t);
char *MGtab_symkey(const Mtab *);
Mentry *MGtab_symvalue(const Mtab *);
void *MGtab_name_addr(Mtab *, const char *);
alist *MGtab_name_alist(Mtab *, const char *);
/* The key is a const void *, and a const char * converts to that silently. A name passed here by
   mistake, instead of to MGtab_name_alist, therefore compiles and is treated as an address. */
alist *MGtab_addr_alist(Mtab *, const void *);
/* This goes the other way from MGtab_name_addr: an address comes in and a char * goes out. The
   result is not const, so the type does not stop a caller from writing into the name. */
char *MGtab_addr_name(Mtab *, const void *);
void Mtabdelete(Mtab *);
int32_t Mloaddisptab(const char *);
Mtab *Mgetdisptab(void);
void *MGdfaddr(const char *);
char *MGdfname(const void *);
alist *MGdfattrib(const void *);
int32_t Mloadihtab(const char *);
Mtab *Mgetihtab(void);
char *MGihname(const void *);

/* Random numbers (qn_random.h) */
void VUsrand(uint32_t);
int32_t VUrand(void);
/* A double result and a float result have different bit patterns as well as different sizes. A
   caller built with the wrong one would read a meaningless number and not merely a less exact one,
   so the result type has to agree. */
double VUfrand(void);

/* File finding, commands and signal guards (qn_files.h) */
int32_t VIfind_files(const char *, VUsl, VUsl);
const char *VUstripDirname(const char *);
/* The type is that of POSIX popen, two const char * and a FILE * result, so the address of this
   function fits wherever a pointer to popen would. A change to either parameter would end that as
   well as fail here. */
FILE *VIpopen(const char *, const char *);
int32_t VIsystem(const char *);
void VIsetsignal_handler(void);
void VIunsetsignal_handler(void);
void VIffcleanup(void);

/* Small utilities (qn_utility.h) */
void plrrct(int32_t, int32_t, double *, double *);
/* Destination first and const source second, as in memcpy, but the length is int32_t rather than
   size_t. A size_t argument is narrowed silently: on a 64-bit platform 0x100000010 would arrive as
   0x10. */
void *cpybuf(void *, const void *, int32_t);
/* Both streams are FILE *, so the type does not show which one is read and which is written.
   Exchanging them in the header or in a call compiles. */
int Mcompress(FILE *, FILE *);
int32_t qn_time(int32_t);
/* The name is short and carries no prefix, yet it is an external symbol of the library. A program
   that defines its own external function with this name gets a clash or, with a shared library on
   ELF systems, can take the library's place for it. */
void bug(int32_t, int32_t);

/* Bounded formatter (qn_sprintf.h) */
char *VIsprintf(char *, int32_t, const char *, ...);
int32_t VIsprintfCheckFormat(const char *, char *, int32_t *, int32_t, VIsprintfDesc *);

/* Pattern matching (qn_patmatch.h) */
int32_t VIpatmatch(const char *, const char *, int32_t);
char *VIexpcomp(const char *);
int32_t VIexpexec(const char *, const char *, int32_t);
int32_t VIexpcmp(const char *, const char *, int32_t);
void VIdummy(void);

/* String buffers and helpers (qn_string.h) */
VIsb VIsbcreate(int32_t);
VIsb VIsbclone(VIsb);
void VIsbdestroy(VIsb);
void VIsbset_string(VIsb, const char *);
VIsb VIsbappend_string(VIsb, const char *);
/* The character is an int, as with the functions of ctype.h and putc, so a char argument is
   widened on the way in. A header with char here would be another type even though calls would
   look the same. */
VIsb VIsbappend_char(VIsb, int);
char *VIsbget_string(VIsb);
uint32_t VIsbstrlen(VIsb);
/* The string is a plain char *, where VIsbset_string takes const char *. Without const the callee
   is free to write into it, so a string literal, which must not be modified, is not a suitable
   argument as far as the type can tell. */
void VIsbattach_string(VIsb, char *);
/* The result is the same char * type that VIsbget_string returns. The compiler cannot keep the two
   apart for a caller, so whether the string still belongs to the buffer has to be known from the
   function called. */
char *VIsbremove_string(VIsb);
char *VIsbscan_token(VIsb, const char *);
void VIsbscan_reset(VIsb);
int VIsbscan_get_delim(VIsb);
char *VIsbscan_get_remainder(VIsb);
char *VIstrclone(const char *);
/* This has the type of strcmp and can be used where a pointer to such a function is wanted. It is
   not the comparison type of qsort, whose parameters are const void *, so passing it there
   directly is a type error. */
int VIstrcmp(const char *, const char *);
char *VIstrcat(const char *, const char *);
char *VIstrrev(const char *);
int VIstrhasprintables(const char *);
int VIstrcmp_r2(const char *, const char *);
int VIdatapvalid(const void *);
/* The parameter is a pointer to a function without parameters or result, the same type that
   qn_any_function names further down. Another function's address has to be cast to it, and it is a
   separate check from VIdatapvalid because data and function pointers are not convertible in ISO
   C. */
int VIfcnpvalid(void (*)(void));
/* The fill value is an int16_t, passed after the count. An int argument is narrowed to 16 bits on
   the way in: 70000 would arrive as 4464 on common platforms, since 70000 minus 65536 is 4464. */
void VIshfill(int16_t *, int32_t, int16_t);

/* Multi-byte text (qn_mbtext.h) */
void VImbinit(void);
int VImb1of2(int);
int VImb2of2(int);
int32_t VImbnum_chars(const char *);
int32_t mb_char_size(const char *);
int32_t mb_ndx_size(const char *, int32_t);
int32_t mb_ndx_advance(const char *, int32_t);
/* Advance and retreat have one type, a const char * and an int32_t with an int32_t result. The
   sign of the movement is in the name alone, so a mix-up of the two is not something the compiler
   can report. */
int32_t mb_ndx_retreat(const char *, int32_t);
int32_t mb_ndx_size_offset(const char *, int32_t);
/* Two int32_t * at the end give the callee two places to write besides its int32_t result. Both
   have one type, so their order is not protected by this line. */
int32_t mb_sb_num_cnt(const char *, int32_t, int32_t *, int32_t *);
/* The writable string comes first and the const one second, the order of strcpy. VImbcode_convert
   right below has them the other way round, source first; const is what shows the direction, and
   it makes a call with a const source in the wrong place fail. */
void mb_make_charstr(char *, const char *);
int32_t VImbcode_convert(const char *, char *);

/* Key-binding strings (qn_keystring.h) */
int VIparseKeyConfig(const char *, char *);
/* Three int32_t * follow the output string, which sets this apart from the two-parameter
   VIparseKeyConfig and VIparseKeyArray. The callee can write through each of them, so the caller
   passes the addresses of three int32_t variables and not of shorter ones. */
int VIparseKeyString(const char *, char *, int32_t *, int32_t *, int32_t *);
int VIparseKeyArray(const char *, char *);

/* Device table, attribute lists, colours, drawing, raster and text (qn_graphics.h) */
int GXset_devtype_maker(const char *, GRtableMaker);
int GRopen(const char *, int *);
/* The fixed part equals that of GRopen, and the rest is open. Nothing declares where the list
   ends, and the callee cannot count the arguments by itself, so the caller and the callee need an
   agreed sign for the end. */
int GRopen_set(const char *, int *, ...);
int GRclose(int);
int GRselect(int);
int GRcurrent_dev(int *);
int GRcleanup(void);
int GXmakelinktbl(int);
intptr_t GXsucceed(intptr_t, intptr_t, intptr_t, intptr_t);
/* This and GXsucceed above have one type, four intptr_t in and one out, so either fits any place
   that expects that type. They can be exchanged without a word from the compiler. */
intptr_t GXfail(intptr_t, intptr_t, intptr_t, intptr_t);
int GRdevnum(const char *, int *);
/* The callee stores a string pointer through the char **; in GRdevnum above the name goes in and
   an int comes out. The two are opposite lookups, and their different pointer types keep them from
   being confused. */
int GRdevname(int, char **);
int GRisdevopen(const char *);
GRlogHook GRsetLogHook(GRlogHook);
int GXattr_wellformed(intptr_t);
int GXattr_nvalues(intptr_t);
/* An intptr_t and an intptr_t * stand side by side, the first passed by value and the second by
   address. Exchanging them is caught, because an integer and a pointer are distinct types even
   when they are equally wide. */
int GXattr_walk(intptr_t, intptr_t *, GXattrFunction, void *);
/* Arguments behind the ellipsis keep their own width. A plain 0 is an int, narrower than a pointer
   on 64-bit platforms, so a value that the callee reads as pointer-sized has to be cast to
   intptr_t or to a pointer type by the caller. */
int GRset(intptr_t, ...);
/* The type is the same as that of GRset, although one is for storing and the other for fetching as
   the names have it. Whether the callee wants values or addresses behind the ellipsis is not
   expressed in the type, and no compiler check stands between the two. */
int GRget(intptr_t, ...);
int GRreset(void);
int GRvcs_to_scs(const GRpoint *, GRpoint *);
/* GRvcs_to_scs above has exactly this type. In each the first point is const and therefore not
   written through, which leaves the second as the place for the result; the direction of the
   conversion is in the name alone. */
int GRscs_to_vcs(const GRpoint *, GRpoint *);
int GRaspect_ratio(int *, int *);
int GRdepth(int *);
int GRviewport(const GRpoint *, const GRpoint *);
/* The points lose the const they have in GRviewport, which turns two inputs into two places to
   write. That one word is the whole difference between the two types. */
int GRg_viewport(GRpoint *, GRpoint *);
int GRmaskplanes(int);
int GRflush(void);
int GRend_frame(void);
int GRprint_start(intptr_t);
int GRprint_end(void);
intptr_t GRprint_set(intptr_t, intptr_t);
int GRprint_reset(void);
int GR_pr_toggle(void);
int GRsetfio(const char *, intptr_t, intptr_t);
/* GRsetfio and GRgetfio share one type, with the last two arguments passed as intptr_t. An address
   therefore needs a cast, and the cast silences the compiler about what the address points to. */
int GRgetfio(const char *, intptr_t, intptr_t);
int GRcolor(int);
int GRbackcolor(int);
/* An int * here against the int of GRcolor. Passing a colour number where its address is wanted is
   an integer-to-pointer conversion, which compilers report, so the star carries the difference
   between asking and setting. */
int GRg_color(int *);
int GRg_backcolor(int *);
int GRSetColors(void);
int GRResetColors(void);
int GRResetDriverColors(void);
int GRs_color_table(GRcolor_table *);
/* With two stars the callee stores a pointer to a table into the caller's variable; it does not
   fill a table the caller provides. GRs_color_table takes one star, the table itself, so the two
   calls need different arguments. */
int GRg_color_table(GRcolor_table **);
int GRg_real_color_tab(GRcolor_table **);
int GRrgbtoindex(int, int, int, int *);
/* The index goes in first and three int addresses follow, the mirror image of GRrgbtoindex with
   its three values and one address. The mix of int and int * fixes which positions are inputs by
   value. */
int GRindextorgb(int, int *, int *, int *);
intptr_t GRg_pixel(int);
/* The three components are written as uint8_t, where GRindextorgb writes int. The address of an
   int does not fit here: the callee would set one byte of it and leave the others as they were. */
int GRpixeltorgb(intptr_t, uint8_t *, uint8_t *, uint8_t *);
int GRs_index_color(int, intptr_t);
int GRappend_color(intptr_t);
int GRdrop_color(void);
/* The first argument is an intptr_t, while GRs_index_color above takes an int in the same place.
   On a 64-bit platform these differ in width, and bringing the pair into line in the header would
   be caught on this line. */
int GRs_index_rw(intptr_t, intptr_t);
int GRmove(const GRpoint *);
int GRvector(const GRpoint *);
int GRconcat_vector(const GRpoint *, int);
/* Two single points are passed by address. A GRpoint * looks the same for one point and for an
   array of them, so it takes the missing count to show that no array length is expected here. */
int GRmove_and_vector(const GRpoint *, const GRpoint *);
int GRrectangle(const GRpoint *, const GRpoint *);
int GRf_rectangle(const GRpoint *, const GRpoint *);
int GRcircle(const GRpoint *, int);
int GRf_circle(const GRpoint *, int);
/* The pointer type carries no number of points, so the int beside it is the one thing that can
   bound the reading. GRcircle has the same type with a single point and an int, and the compiler
   does not distinguish the two meanings. */
int GRpolygon(const GRpoint *, int);
int GRf_polygon(const GRpoint *, int);
int GRsector(const GRpoint *, int, int, int);
int GRf_sector(const GRpoint *, int, int, int);
int GRerase(void);
int GRdraw_background(const GRpoint *);
int GRline(const GRpoint *, int, int);
int GRmv_and_line(const GRpoint *, const GRpoint *, int, int);
int GRconcat_line(const GRpoint *, int, int, int);
int GRplrvector(const GRpoint *, const GRpolar *, const GRpolar *);
int GRcur_point(GRpoint *);
int GR_current_point(GRpoint *);
/* The second argument is a void *, so any object pointer is accepted and its real type depends on
   something outside the prototype. The int in front is what the callee has to go by. */
int GRfilleffect(int, void *);
int GRrascreate(int, int, intptr_t *);
/* The raster comes back through an intptr_t *, and functions such as GRrasdraw and GRrasfree then
   take the intptr_t itself. The value has to be kept at full width between the calls, since an int
   variable would cut it on a 64-bit platform. */
int GRrasget(const GRpoint *, int, int, intptr_t *);
int GRrasdraw(intptr_t, const GRpoint *);
int GRrasdrawpart(intptr_t, const GRpoint *, void *);
int GRrasmove(const GRpoint *, const GRpoint *, const GRpoint *);
int GRrasfree(intptr_t);
int GRrasquery(int);
int GRrassize(intptr_t, int *, int *, int *);
int GRrassave(intptr_t, FILE *);
/* The stream is first here and second in GRrassave. As a FILE * and an intptr_t or its address are
   different types, calling one in the order of the other does not compile cleanly. */
int GRrasrestore(FILE *, intptr_t *);
int GRrasspix(intptr_t, const GRpoint *, int);
int GRrasgpix(intptr_t, const GRpoint *);
int GRrasspixels(intptr_t, void *, int);
int GRrassmask(intptr_t, uint8_t *);
int GRrasvalid(intptr_t);
int GRrasspxrp(intptr_t, void *, void *);
int GRrasgpxrp(intptr_t, void *);
int GRrassmaskpxrp(intptr_t, void *, intptr_t);
int GRtext(const char *);
/* The measures are written as double, while GRg_ch_size below writes int. Variables declared for
   one cannot be reused for the other, because a double takes more bytes than an int on common
   platforms. */
int GRtextsize(const char *, double *, double *);
int GRfont(int);
int GRch_size(int, int);
int GRg_ch_size(int *, int *);
int GRsftext(const char *);
intptr_t GRsfontset(intptr_t, intptr_t *, void *);
int GRsfontfree(intptr_t, intptr_t);
int GRgetsfont(void *, intptr_t *);
int GRgetsfontinfo(intptr_t, void *);
int GRsfpt_to_scs(intptr_t, intptr_t, void *, void *);

/* Clipping and arcs (qn_grclip.h) */
int GXclipvec(GRpoint *, GRpoint *, const double *);
/* The first rectangle is writable and the second is const, so the first can be changed in place
   against the second. A caller who needs the uncut rectangle afterwards has to keep a copy. */
int GXcliprect(double *, const double *);
int GXclippt(GRpoint *, const double *);
/* No void * follows the callback, unlike GXdraw_cut_poly further down. As there is no channel for
   the caller's own data, a callback that needs some has to find it by another route. */
int GXclip_poly(const GRpoint *, int, const double *, GXpolyFunction);
int GXarcincr(int);
int GXarcpts(const GRpoint *, int, int, int, GRpoint *, int);
int GXbufsector(int, const GRpoint *, int, int, int);
int GXsector(int, const GRpoint *, int, int, int);
void GXdisk(const GRpoint *, int, GXspanFunction);

/* Colour models and device-type names (qn_grmodel.h) */
int GXrgbtoindexct(const GRcolor_table *, int, int, int, int *);
int GXrgbtoindex(int, int, int, int *);
/* The table is const and comes first, in front of what GXindextorgb takes. Without that parameter
   the other function has to get its colours from somewhere other than its arguments. */
int GXindextorgbct(const GRcolor_table *, int, int *, int *, int *);
int GXindextorgb(int, int *, int *, int *);
/* The first component is written as 16 bits and the other two as 8. Passing the address of a
   uint8_t for the first would let the callee write one byte too far, which is why the header may
   not even them out. */
int GXrgb_to_hls(int, int, int, int16_t *, uint8_t *, uint8_t *);
/* The components go in as plain int and come out as uint8_t. The variables filled by GXrgb_to_hls
   can be passed here directly, because int16_t and uint8_t both widen to int without loss. */
int GXhls_to_rgb(int, int, int, uint8_t *, uint8_t *, uint8_t *);
int GXdevcomp(const char *, const char *);
int GXmultidevcomp(const char *, const char *);
int GXstrip_devtype(const char *, const char *, int *);

/* Locator and window events (qn_grlocator.h) */
void GXwe_clear(GRwindow_event *);
int GRwe_mask(uint32_t, uint32_t);
/* The same two masks that GRwe_mask takes by value are passed by address here. The added stars are
   the difference between handing the masks over and asking for them. */
int GRwe_gmask(uint32_t *, uint32_t *);
int GRwe_poll(int, int, GRwindow_event *);
int GRwe_state(GRwindow_event *);
int GRwe_dispatch_event(GRwindow_event *);
int GRwe_convert(void *, GRwindow_event *);
int GRcr_record(FILE *);
/* A FILE ** lets the callee store a stream pointer in the caller's variable; GRcr_record takes the
   stream itself. GRcr_playback and GRcr_gplayback form a second pair with the same two types. */
int GRcr_grecord(FILE **);
int GRcr_playback(FILE *);
int GRcr_gplayback(FILE **);
int GRunlocate(int, const GRpoint *);
int GRlocate(GRpoint *);
int GRcr_poll(GRpoint *);
int GRcr_open_poll(void);
int GRcr_close_poll(void);
int GRcr_status(uint8_t *, GRpoint *, intptr_t);
int GRcr_define(intptr_t);
int GRcr_event(int, int *);

/* Graphics logs and playback (qn_grlog.h) */
int GRsetlogfio(FILE *);
int GRgetlogfio(FILE **);
/* The const int * comes without a count. The type does not say how many numbers are read, so the
   caller has to provide as many as the callee goes by. */
int GRlogplayback(FILE *, const int *);
int GRblogplayback(FILE *, const int *);
int GRcompact(FILE *, FILE *);
/* GRcompact has this type too, and both streams are FILE *. Neither the direction of the work nor
   the direction of the data is visible to the compiler, so both depend on the name and on the
   order of the arguments. */
int GRexpand(FILE *, FILE *);

/* Screen dump (qn_grdump.h) */
int GRdumprect(const GRpoint *, const GRpoint *, FILE *);
int GRdumpscreen(const char *);
int GRIDSformat(FILE *, FILE *);

/* Curves and polygon geometry (qn_grgeom.h) */
int GXptIntersect(const GRpoint *, int, const double *);
/* The last parameter has no length in its type. A header that wrote it as an array, for instance
   const double r[4], would still match, since C turns an array parameter into a pointer and drops
   the number. */
int GXrectIntersect(const GRpoint *, const GRpoint *, const double *);
int GXpolyIntersect(const GRpoint *, int, const double *);
void GXminmax(const GRpoint *, int, double *);
int GXptlinetest(const GRpoint *, const GRpoint *, const GRpoint *);
int GXlinescross(const GRpoint *, const GRpoint *, const GRpoint *, const GRpoint *);
int GXcrosstst(const GRpoint *, int);
int GXptinpoly(const GRpoint *, const GRpoint *, int);
int GXpolyinvp(const GRpoint *, int, const double *);
/* The triangles come back through a GXtriangle **, so the callee supplies the pointer, and through
   an int * beside it. GXbuild_poly takes a GXtriangle * with one star less, the kind of pointer
   that this call stores. */
int GXtriangulate_poly(const GRpoint *, int, GXtriangle **, int *);
int GXbuild_poly(int, GXtriangle *, const int *, int, int *, int *);
/* The callback is followed by a void *, so a caller can pass its own data through to it. Both have
   to go in together and in this order; moving the void * in front would change the type. */
int GXdraw_cut_poly(const GRpoint *, int, int, GXcutPolyFunction, void *);
int32_t GRcubprecision(int32_t);
int32_t GRrqpprecision(int32_t);
int32_t GRcubsize(const GRpoint *);
/* The int32_t at the end has the type that GRcubsize returns for the same const GRpoint *. A count
   obtained there can be passed on without conversion. */
int32_t GRcubpts(const GRpoint *, GRpoint *, int32_t);
int32_t GRcubdraw(const GRpoint *, int, int);
void GRbeztocub(const GRpoint *, GRpoint *);
/* The exact type of GRbeztocub, with the const point list first and the writable one second.
   Converting in the wrong direction therefore compiles and shows only in the curve. */
void GRcubtobez(const GRpoint *, GRpoint *);
/* One const input is followed by two writable outputs of the same type. The compiler keeps the
   input apart from the outputs and cannot tell the first output from the second. */
void GRbezsplit(const GRpoint *, GRpoint *, GRpoint *);
void GRbsptocub(const GRpoint *, GRpoint *);
int32_t GRbspcubics(const GRpoint *, int, int, GRpoint *);
int32_t GRbspdraw(const GRpoint *, int, int, int, int);
int32_t GRrqpsize(const GRpoint *);
/* The second list is const float *, not double. Pointers to the two types do not convert into each
   other, so an array of double cannot be passed even though single values would convert silently. */
int32_t GRrqppts(const GRpoint *, const float *, GRpoint *, int32_t);
void GRrqpdraw(const GRpoint *, const float *, int, int);
/* Points and float values alternate, GRpoint * then float *, once as const input and twice as
   output. This alternation means that moving one parameter by one place is caught, while
   exchanging the two output pairs as a whole is not. */
void GRrqpsplit(const GRpoint *, const float *, GRpoint *, float *, GRpoint *, float *);
int GXpatline(const GRpoint *, const GRpoint *, int);
int GXwideline(const GRpoint *, const GRpoint *, int, GXlineFunction);
int GXlinertn(const GRpoint *, const GRpoint *, int, int);

/* Region tree (qn_grregion.h) */
GXregion_tree *GXtrcreate(const double *, int);
void GXtrdestroy(GXregion_tree *);
void GXtrtag_subregion(GXregion_tree *, const double *);
/* This takes a tree and returns one, where GXtrclear_tags returns nothing. A caller that ignores
   the result still compiles, so the pointer has to be picked up on purpose. */
GXregion_tree *GXtrtag_all(GXregion_tree *);
void GXtrclear_tags(GXregion_tree *);
void GXtrtraverse(GXregion_tree *, GXtrFunction, void *);
void GXtrsort(GXregion_tree *, int);

/* Palette picker (qn_grpalpick.h) */
int32_t GRpaldraw(const double *);
/* The name looks like an allocator's, but the type says otherwise: a point goes in, an int can be
   written, and the result is an int32_t. No pointer to memory comes back, so there is nothing here
   to release. */
int32_t GRpalloc(const GRpoint *, int *);
int32_t GRpalhas_pt(const GRpoint *);
int32_t GRpalpoll(int *);
int32_t GRpalfnpick(GRpalEchoFunction, const GRpoint *, int *);
int32_t GRpalpick(int *);
int32_t GRpalcrmove(int);

/* Viewport rectangles, pixel transforms and time (qn_vprect.h) */
int GXvprectangle(const double *const *, const GRpoint *, const GRpoint *);
/* The first parameter is a pointer to constant pointers to constant doubles. Standard C does not
   convert a double ** to it implicitly, so a caller holding the kind of list that the object layer
   passes around needs a cast. */
int GXvpf_rectangle(const double *const *, const GRpoint *, const GRpoint *);
void GXtime(int *, int *, int *);
/* The fifth and sixth parameters differ only by const, the fifth being read and the sixth
   writable. The VUoctree ** at the end lets the callee set a pointer in the caller, which a single
   star could not do. */
int GXpxgetxform(const VUpixarray *, int, const GRcolor_table *, const uint8_t *, const int32_t *, int32_t *, VUoctree **);
/* The const int32_t * has the element type that GXpxgetxform writes through its sixth parameter,
   so an array filled there can be passed on here unchanged. */
int GXpxtransform(VUpixarray *, const VUpixarray *, const int32_t *);

/* Colour tables and quantisers (qn_colortable.h) */
void VUclrindex(int32_t *);
void VUclrrgb(int32_t *);
void VUctTransform(const GRcolor_table *, const GRcolor_table *, int32_t *);
int VUctRGBtoIndex(const GRcolor_table *, int, int, int, int *);
/* The colours come in as const entries and counts, and the table at the end is writable.
   GRcolor_entry and GRcolor_table are separate types, so the input cannot be passed in the place
   of the result. */
int VUctQuantColors(const GRcolor_entry *, const int32_t *, int, int, GRcolor_table *);
/* The first parameter is an array of table pointers whose length the type does not carry, and the
   last is a single table. The number of stars keeps a list of tables apart from one table. */
int VUctBestColors(GRcolor_table **, int, GRcolor_table *);
void VUctSort(GRcolor_table *);
VUoctree *VUotCreate(int);
void VUotFree(VUoctree *);
int VUotAdd(VUoctree *, int, int, int, int *);
/* The last argument is an int where VUotAdd has an int *. In the one the caller supplies the
   number, in the other the callee can write it; the star is all that separates the two
   declarations. */
int VUotAddIndexed(VUoctree *, int, int, int, int);
int VUotGetClut(VUoctree *, GRcolor_table *);
int VUotFindColor(VUoctree *, int, int, int, int *);

/* Logical devices and colour-table files (qn_logdev.h) */
int VUopendev_set(const char *, const char *, ...);
int VUopendev_clut(const char *, const char *);
int VUopendevice(const char *);
void VUclosedevice(int);
int VUgetdevnum(int);
int VUgetdevindex(int);
/* The index is the result itself, with one int more in front than the three components need.
   GXrgbtoindex returns its index through an int * and has no such leading number, so the two calls
   cannot be written alike. */
int VUrgbtoindex(int, int, int, int);
int VUindextorgb(int, int, int *, int *, int *);
int VUloadclut(const char *);
uint16_t *VUsetdevtbls(uint16_t *, uint16_t *, int);
void VUdevcleanup(void);

/* Stroke fonts (qn_grvfont.h) */
int32_t GRvfontname(const char *);
int32_t GRvfont(int32_t);
int32_t GRgetvfont(void);
const char *GRgetvfontname(int32_t);
int32_t GRfreevfont(int32_t);
void GRvtcleanup(void);
/* The number stands at both ends with a string between them. Both numbers are int32_t, so the
   compiler would not notice if the first and the last were exchanged. */
int32_t GRsavevfont(int32_t, const char *, int32_t);
void GRgetvfontchar(int32_t, char *);
/* The matrix is read as float and its size is not part of the type. An array of double does not
   convert to const float *, so a caller with doubles has to copy the values one by one. */
void GRvtmatrix(const float *);
void GRvspace(double, double);
/* Parameters and result are all float *, although GRvspace above takes two double values. Values
   set with one and fetched with the other come back at float precision, so 0.1 as a double need
   not compare equal afterwards. */
float *GRgetvspace(float *, float *);
float *GRgetvnorm(double, float *);
void GRvtext(const char *);
int32_t GRgetvwidth(const char *, int32_t *, int32_t *);
void GRgetvmaxwidth(const char *, int32_t *, int32_t *);
void GRgetvheight(int32_t, int32_t *, int32_t *);

/* Font names (qn_grfontname.h) */
int GXFontIsXLFD(const char *);
/* The output buffer is followed by its size as size_t, so sizeof can be passed as it stands. This
   differs from VIattempt_open, whose buffer has no size beside it. */
int GXFontGetFamily(const char *, char *, size_t);
int GXFontParseXLFD(const char *, GXFontSpec *);
/* Two strings surround nothing but const: the pattern text is const char * and the buffer char *,
   followed by its size. A literal in the place of the buffer is accepted by C but must not be
   written to, so the order deserves care in a call. */
int GXFontMakeXLFD(const GXFontSpec *, const char *, char *, size_t);
int GXis_scaleable(const char *);
/* Neither the pointers of the list nor the characters may be changed through this result. As no
   count is returned, the end of the list has to be recognisable from the entries themselves. */
const char *const *GXFontGetAliasList(const char *);
/* Three levels of pointers, each pointing to something const: a list of lists of strings. A caller
   walks it with an index for the outer list and one for the inner, and a header with one const
   less is a different type. */
const char *const *const *GXFontGetFallbacks(void);
const char *const *GXFontGetGlobalClass(void);

/* Character-cell text areas (qn_grtextarea.h) */
VUta VUtaCreate(uint32_t, const GRpoint *, const double *, const int16_t *, int32_t, const int32_t *);
int VUtaDestroy(VUta);
int VUtaFillRect(VUta, const VUtaRect *, int, int);
int VUtaPutChar(VUta, int, int, const VUtaPos *, int);
int VUtaPutString(VUta, const char *, int, const VUtaPos *, int);
int VUtaSwapColor(VUta, const VUtaPos *, int);
int VUtaRecolor(VUta, int, const VUtaPos *, int);
int VUtaRecolorArea(VUta, int, const VUtaPos *, int);
int VUtaMoveRect(VUta, const VUtaRect *, int, int);
/* An area and its rectangle form one pair, and the pair occurs twice. Exchanging both pairs leaves
   the type as it is, so which side is the source cannot be protected here. */
int VUtaCopyRect(VUta, const VUtaRect *, VUta, const VUtaRect *);
int VUtaFillWithStringList(VUta, VUsl, const VUtaPos *, int, int, int);
/* The result is a char * and so is the second parameter, with a separate uint8_t * behind it. The
   uint8_t * is a distinct type from char *, which keeps the two buffers from being exchanged. */
char *VUtaGetString(VUta, char *, uint8_t *, const VUtaPos *, int);
int VUtaDraw(VUta, const double *const *);
/* The list of rectangles is const on both levels, as in VUtaDraw and the reversed pair below. The
   four share one type, so the compiler does not notice when one of them is called instead of
   another. */
int VUtaRedraw(VUta, const double *const *);
int VUtaDrawReversed(VUta, const double *const *);
int VUtaRedrawReversed(VUta, const double *const *);
int VUtaScreenToChar(VUta, const GRpoint *, VUtaPos *);
int VUtaScreenToCharReversed(VUta, const GRpoint *, VUtaPos *);
int VUtaCharToScreen(VUta, const VUtaRect *, double *);
int VUtaBox(VUta, double *);
int VUtaGetHeight(VUta);
int VUtaGetWidth(VUta);
int VUtaGetMaxWidth(void);
int32_t VUtaGetCharSize(VUta);
int32_t VUtaGetColor(VUta, int);
int32_t VUtaSetColor(VUta, int, int32_t);
int VUtaSetCursorStyle(VUta, uint32_t, int);
/* The style comes back as the uint32_t result and a further byte goes through the uint8_t *.
   VUtaSetCursorStyle takes the second value as an int, so the variable for the answer and the
   argument for setting are of different widths. */
uint32_t VUtaGetCursorStyle(VUta, uint8_t *);
int VUtaSetCursorPos(VUta, const VUtaPos *);
/* A VUtaPos * goes in and a VUtaPos * comes out. The type allows a result that is simply the
   pointer passed in, so a caller should not assume that it has been given separate memory to
   release. */
VUtaPos *VUtaGetCursorPos(VUta, VUtaPos *);
VUtaRect *VUtaCrSort(VUtaRect *);
VUtaPos *VUtaCrAreaSort(VUtaPos *);

/* Message panes (qn_grmsgpane.h) */
int32_t VUmsgHandle(intptr_t);
int32_t VUmsgInit(VUta, int32_t, int32_t, int32_t);
int VUmsgAdd(VUta, const char *, int);
int VUmsgDelete(VUta, int32_t, int32_t);
int VUmsgClear(VUta);
/* The final parameter is again the doubly const rectangle list, the type that VUtaDraw takes, so
   the same list can be passed to both. */
int VUmsgDisplay(VUta, int32_t, int, const double *const *);
int VUmsgTerm(VUta);

/* Text areas on a device (qn_grdevtext.h) */
void GRtaSetObjectHooks(GRtaTextHook, GRtaChSizeHook);
/* Compared with VUtaCreate the last two parameters are uint32_t and const uint32_t * instead of
   the signed types, and the result is a GRta *. Signed and unsigned integers are different types,
   and so are pointers to them, so the two lines cannot be copied from each other. */
GRta *GRtaCreate(uint32_t, const GRpoint *, const double *, const int16_t *, uint32_t, const uint32_t *);
int GRtaDestroy(GRta *);
int GRtaGetWidth(GRta *);
int GRtaGetHeight(GRta *);
int GRtaBox(GRta *, double *);
int GRtaGetSize(GRta *, double *);
int GRtaGetDim(GRta *, double *);
int GRtaGetPosition(GRta *, const GRpoint *, int *, int *);
int GRtaGetCursorPosition(GRta *, int *, int *);
int GRtaShowCursor(GRta *, int);
int GRtaMoveCursor(GRta *, int, int);
int GRtaWrite(GRta *, int, int, int, const char *, int);
int GRtaWrtCells(GRta *, int, int, const uint8_t *, int);
/* The buffer is writable here and const in GRtaWrtCells above; the rest of the parameters agree.
   Cells are uint8_t in both, while GRtaWrite takes const char * text, so the declarations keep raw
   cells and text apart. */
int GRtaGetCells(GRta *, int, int, uint8_t *, int);
int GRtaCharFill(GRta *, const GRtaRect *, int, int);
int GRtaSlide(GRta *, const GRtaRect *, int, int);
int GRtaGetScreenVp(GRta *, const GRtaRect *, double *);
int GRtaGetString(GRta *, char *, int, int, int, int, int);
int GRtaMove(GRta *, double, double);
int GRtaRefresh(GRta *, const GRtaRect *);
/* The result is a double **, as is the last parameter, and the rectangle between is const. Nothing
   in the type says whether the list returned is new or the one passed in. */
double **GRtaClip(GRta *, const double *, double **);

/* Metafile driver (qn_metafile.h) */
GRoperation *DDmf_make_table(void);
/* The table functions from here to DDmftext_table take a GRoperation * and return nothing, so
   their effect can only be on the table or on state elsewhere. DDmf_make_table above is the one of
   the group that returns such a pointer. */
void DDmf_table(GRoperation *);
void DDmfcolor_table(GRoperation *);
void DDmfcursor_table(GRoperation *);
void DDmfprim_table(GRoperation *);
void DDmfraster_table(GRoperation *);
void DDmftext_table(GRoperation *);
int MFaddint(int32_t);
int MFaddpoint(const GRpoint *);
int MFflush(void);

/* Pixel arrays (qn_pixarray.h) */
void VUpxDefault(VUpixarray *, int32_t, int32_t, const GRcolor_table *, uint32_t, uint32_t, uint32_t);
void VUpxColorSet(VUpixarray *, uint32_t, uint32_t, uint32_t);
/* The first uint32_t is passed by value and the two after it by address, so one mask goes in and
   two numbers can be written back. */
void VUpxCalcMaskInfo(uint32_t, uint32_t *, uint32_t *);
int32_t VUpxBytesPerRow(const VUpixarray *);
int VUpxValid(const VUpixarray *);
int VUpxRowCompatible(const VUpixarray *, const VUpixarray *);
void VUpxCopy(VUpixarray *, const VUpixarray *);
void VUpxFree(VUpixarray *);
/* The two int32_t coordinates have one type, and so do the three numbers of VUpxSetPixel if signs
   are left aside. The pixel value is uint32_t, which in that function makes moving it in front of
   a coordinate a detectable change. */
uint32_t VUpxGetPixel(const VUpixarray *, int32_t, int32_t);
void VUpxSetPixel(VUpixarray *, int32_t, int32_t, uint32_t);
/* The uint8_t ** lets the callee set the caller's row pointer while the pixel array itself stays
   const. Const protects the VUpixarray structure and does not by itself make the bytes behind it
   unwritable. */
void VUpxScanInit(const VUpixarray *, VUpxScan *, uint8_t **, int);
void VUpxScanSeek(const VUpixarray *, VUpxScan *, int, int);
void VUpxSwapBytes(VUpixarray *);
int VUpxTransform(VUpixarray *, const VUpixarray *, const double *, const int32_t *);
int VUpxResize(VUpixarray *, const VUpixarray *, int32_t, int32_t);
int VUpxClip(VUpixarray *, const VUpixarray *, const double *);
int VUpxFlip(VUpixarray *, const VUpixarray *, int);
int VUpxRotate(VUpixarray *, const VUpixarray *, int);
int VUpxNewColorTable(VUpixarray *, const VUpixarray *, const GRcolor_table *, int);
int VUpxChannelMerge(VUpixarray *, const VUpixarray *, const VUpixarray *, const VUpixarray *);
/* The const source comes first and the writable target third, the reverse of VUpxCopy, VUpxResize
   and their neighbours, which name the target first. Const makes a call in the wrong order fail
   when the source is declared const, and stays silent when neither array is. */
int VUpxMerge(const VUpixarray *, const double *, VUpixarray *, const GRpoint *, int, const VUpixarray *, const int32_t *);

/* Object handles, generic operations, attributes and box utilities (qn_objects.h) */
int32_t VOfcntbleSet(int32_t, const VOgenericFn *);
/* The name has no e before Clear, while VOfcntbleSet has one before Set. Both spellings are the
   exported symbols, and evening them out would leave a name that the linker cannot find. */
int32_t VOfcntblClear(int32_t);
int32_t VOobType(VOhandle);
VOhandle VOobReference(VOhandle);
/* Taking a reference returns the handle, giving one up returns nothing. A call to VOobReference
   can therefore stand inside an assignment, and a caller of this function learns nothing from it
   about what is left of the object. */
void VOobDereference(VOhandle);
int32_t VOobRefCount(VOhandle);
void VOobDestroy(VOhandle);
int32_t VOobValid(VOhandle);
VOhandle VOobClone(VOhandle);
/* The caller's data is an intptr_t here, while the traversal functions of the table groups take a
   void *. A pointer has to be cast to pass, and the function given must have the VOtraverseFn type
   that goes with it. */
int32_t VOobTraverse(VOhandle, VOtraverseFn, intptr_t);
int32_t VOobIntersect(VOhandle, VOhandle, const double *);
/* The second handle is passed by const address, unlike the handle by value in VOobSetSlotTable. A
   VOhandle given directly in its place does not match the type. */
VOhandle VOobDspEnv(VOhandle, const VOhandle *);
int32_t VOobGetSlotTable(VOhandle, VOhandle *);
int32_t VOobSetSlotTable(VOhandle, VOhandle);
void VOobAtGet(VOhandle, VOattr *);
/* The attributes are const when they are set and writable in VOobAtGet, which fills them. The set
   function also has an int32_t result, whereas the get function returns void and so cannot report
   anything that way. */
int32_t VOobAtSet(VOhandle, const VOattr *);
VOhandle VOobPtGet(VOhandle, int32_t);
void VOobPtSet(VOhandle, int32_t, VOhandle);
void VOobBox(VOhandle, double *, double *);
int32_t VOobXfBox(VOhandle, VOhandle, double *);
int32_t VOobXformBox(VOhandle, VOhandle, double *);
/* This is VOobXformBox with a double added at the end. An integer argument for it converts to
   double on its own, so a call with 2 and one with 2.0 mean the same. */
int32_t VOobXformBoxPadded(VOhandle, VOhandle, double *, double);
int32_t VOobEval(VOhandle, int32_t, VOevalCtx *, VOgenericFn);
int32_t VOobDraw(VOhandle, VOevalCtx *);
int32_t VOobRedraw(VOhandle, VOevalCtx *);
int32_t VOobErase(VOhandle, VOevalCtx *);
int32_t VOobSave(VOhandle, VOhandle);
VOhandle VOobRetrieve(VOhandle);
VOhandle VOobDataGet(VOhandle);
VOhandle VOobLastGet(VOhandle);
int32_t VOobTypeGet(VOhandle);
VOhandle VOobClearDspEnv(VOhandle);
double *VOobGetBoxDspEnv(VOhandle);
/* The rectangle comes first and the handle second, the opposite of most calls in this group. An
   array of double and a VOhandle are distinct types in the declaration, so the unusual order is
   held in place here. */
VOhandle VOobSetBoxDspEnv(const double *, VOhandle);
void VOuAtInit(VOattr *);
VOattr *VOuAtDefault(const VOattr *);
/* Everything behind the first int32_t is open, so the prototype cannot check the rest. Small types
   are promoted on the way in: a uint8_t arrives as int and a float as double, and the callee has
   to read them so. */
VOattr *VOuAttr(int32_t, ...);
VOattr *VUattrCreate(void);
void VUattrDelete(VOattr *);
/* Even single numbers are passed here by const address, while the strings and the void * go in
   directly. Long runs of const uint8_t * and const float * have one type each, so an exchange
   within a run compiles; one across the border between two runs does not. */
void VUattrPutFields(VOattr *, const VOhandle *, const VOhandle *, const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, const char *, const float *, const float *, const float *, const float *, const float *, const float *, const char *, void *, const uint8_t *, const uint8_t *, const uint16_t *);
/* Each place of VUattrPutFields returns here without const and as an address to write to, so the
   strings gain a star and become const char **, and the void * becomes void **. The order of the
   fields has to be kept the same in both functions, since the compiler compares each with its own
   header line and not with the other. */
void VUattrGetFields(const VOattr *, VOhandle *, VOhandle *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, uint8_t *, const char **, float *, float *, float *, float *, float *, float *, const char **, void **, uint8_t *, uint8_t *, uint16_t *);
VUfloat_pt *VUfloat_ptCreate(void);
void VUfloat_ptDelete(VUfloat_pt *);
void VUfloat_ptPutFields(VUfloat_pt *, double, double);
/* The values are written as float, though VUfloat_ptPutFields takes double. A value that float
   cannot represent exactly, such as 0.1, comes back slightly changed and should not be compared
   for equality with the one put in. */
void VUfloat_ptGetFields(const VUfloat_pt *, float *, float *);
void VOuVpEmpty(double *);
void VOuVpSort(double *);
void VOuVpPtsGet(const double *, int32_t, double *);
void VOuVpUnion(double *, const double *);
/* Two const rectangles are followed by one writable rectangle, and the int32_t result is separate
   from it. The two inputs have one type, which does no harm to the check as far as their order is
   concerned. */
int32_t VOuVpIntersect(const double *, const double *, double *);
/* The first rectangle is not const, so it may be different after the call. VOuVpObscured below
   takes its rectangle as const and can be used where the rectangle has to survive. */
int32_t VOuVpVisible(double *, const double *, double **);
int32_t VOuVpObscured(const double *, double **);
void VOuVpBound(const double *, VOhandle, double *);
void VOuVpObGet(VOhandle, VOhandle, double *);
VOhandle VOuXfDrFit(const double *, int32_t);
VOhandle VOuXfStretchCreate(const double *, const double *);
int32_t VOuXfDoesFlip(VOhandle);
VOhandle VOuTxConvert(VOhandle, VOhandle);

/* Deque (qn_deque.h) */
VOhandle VOdqCreate(int32_t);
/* The two hooks and the match function have three different typedefs, so exchanging any of them in
   the header is caught provided that the typedefs stand for different types. VOdqCreate above
   takes the int32_t alone. */
VOhandle VOdqCreateGeneric(int32_t, VOdqAddHook, VOdqDeleteHook, VOdqMatchFn);
VOhandle VOdqReference(VOhandle);
void VOdqDereference(VOhandle);
int32_t VOdqRefCount(VOhandle);
void VOdqDestroy(VOhandle);
int32_t VOdqValid(VOhandle);
int32_t VOdqStatistic(int32_t);
int32_t VOdqVersion(VOhandle);
int32_t VOdqSize(VOhandle);
int32_t VOdqAddIndexed(VOhandle, int32_t, intptr_t);
/* VOdqAddIndexed above has the same type, but the int32_t need not mean the same in both. A call
   that picks the wrong function compiles, so it is the name that decides how the number is
   understood. */
int32_t VOdqAdd(VOhandle, int32_t, intptr_t);
int32_t VOdqAddDqIndexed(VOhandle, int32_t, VOhandle);
int32_t VOdqAddDq(VOhandle, int32_t, VOhandle);
/* An entry comes back as a bare intptr_t, so no value is left over that the type could mark as an
   error. A caller who stores zero as an entry cannot rely on the type to tell it from a missing
   one. */
intptr_t VOdqGetEntry(VOhandle, int32_t);
int32_t VOdqHasEntry(VOhandle, intptr_t);
int32_t VOdqReplaceEntry(VOhandle, int32_t, intptr_t);
int32_t VOdqSwapEntries(VOhandle, int32_t, int32_t);
void VOdqDeleteIndexed(VOhandle, int32_t);
/* The entry is returned here, whereas VOdqDeleteIndexed returns void. If the entry is still needed
   after it has left the deque, this is the function whose type can hand it over. */
intptr_t VOdqTransferIndexed(VOhandle, int32_t);
void VOdqDelete(VOhandle, intptr_t);
void VOdqDeleteDq(VOhandle, VOhandle);
void VOdqDeleteAll(VOhandle);
void VOdqSort(VOhandle, VOdqCompareFn);
int32_t VOdqTraverse(VOhandle, VOtraverseFn, intptr_t);
VOhandle VOdqClone(VOhandle);
int32_t VOdqEval(VOhandle, int32_t, VOevalCtx *, VOgenericFn);
int32_t VOdqSave(VOhandle, VOhandle);
VOhandle VOdqRetrieve(VOhandle);
intptr_t noop_addfun(intptr_t);
void noop_delfun(intptr_t);

/* Slot keys and slot tables (qn_slot.h) */
VOhandle VOskDeclare(const char *, int32_t, ...);
VOhandle VOskFind(const char *);
void VOskGetType(VOhandle, int32_t *, int32_t *);
const char *VOskGetKeyName(VOhandle);
/* The first two arguments are checked and the rest are not. The int32_t in front of the ellipsis
   is the only fixed information besides the handle from which the callee can work out what
   follows. */
int32_t VOskCallMethod(VOhandle, int32_t, ...);
void VOskSetAssignFunction(VOhandle, VOskAssignFn);
void VOskSetCloneFunction(VOhandle, VOskCloneFn);
void VOskSetDeassignFunction(VOhandle, VOskDeassignFn);
void VOskSetSaveFunction(VOhandle, VOskSaveFn);
void VOskSetRetrieveFunction(VOhandle, VOskRetrieveFn);
int32_t VOskValid(VOhandle);
int32_t VOskStatistic(int32_t);
VOhandle VOskReference(VOhandle);
void VOskDereference(VOhandle);
int32_t VOskRefCount(VOhandle);
VOhandle VOskClone(VOhandle);
int32_t VOskSave(VOhandle, VOhandle);
VOhandle VOskRetrieve(VOhandle);
void VOskDeleteAll(void);
VOhandle VOstCreate(int32_t);
VOhandle VOstReference(VOhandle);
void VOstDereference(VOhandle);
int32_t VOstRefCount(VOhandle);
VOhandle VOstClone(VOhandle);
int32_t VOstValid(VOhandle);
int32_t VOstSave(VOhandle, VOhandle);
VOhandle VOstRetrieve(VOhandle);
int32_t VOstStatistic(int32_t);
int32_t VOstSetEntry(VOhandle, VOhandle, const void *, const intptr_t *);
/* The result and two intptr_t * give the caller three values. VOstSetEntry takes its two as const
   void * and const intptr_t *, so the first of the pair changes its pointer type between setting
   and getting. */
intptr_t VOstGetEntry(VOhandle, VOhandle, intptr_t *, intptr_t *);
int32_t VOstDeleteEntry(VOhandle, VOhandle);
int32_t VOstSize(VOhandle);
int32_t VOstAttachToObject(VOhandle, VOhandle);
int32_t VOstDetachFromObject(VOhandle, VOhandle);
VOhandle VOstCloneForObject(VOhandle, VOhandle);
VOhandle VOstGetParentObject(VOhandle);
int32_t VOobSupportsSlots(VOhandle);
int32_t VOobHasSlot(VOhandle, VOhandle);
int32_t VOobGetSlot(VOhandle, VOhandle, intptr_t *, intptr_t *);
/* The four parameters have the types of VOstSetEntry, with an object in the place of the table. As
   both are VOhandle, passing a table where an object is wanted is not visible to the compiler. */
int32_t VOobSetSlot(VOhandle, VOhandle, const void *, const intptr_t *);
int32_t VOobDeleteSlot(VOhandle, VOhandle);
int32_t VOobCopySlots(VOhandle, VOhandle);
int32_t VOobNumSlots(VOhandle);

/* Transforms (qn_transform.h) */
VOhandle VOxfStCreate(double, double, double);
VOhandle VOxfSxytCreate(double, double, double, double);
VOhandle VOxfMatCreateD(const double *);
/* The matrix is float here and double in VOxfMatCreateD above. The two pointer types do not
   convert into each other, so the choice of function has to follow the type of the array. */
VOhandle VOxfMatCreate(const float *);
VOhandle VOxfRotCreate(double, double, double);
VOhandle VOxfCatCreate(VOhandle, VOhandle);
VOhandle VOxfInvCreate(VOhandle);
VOhandle VOxfReference(VOhandle);
void VOxfDereference(VOhandle);
int32_t VOxfRefCount(VOhandle);
int32_t VOxfValid(VOhandle);
int32_t VOxfStatistic(int32_t);
/* The coordinates are passed in a writable double * with no const input beside it, so the callee
   can replace them in place. A caller who still needs the old point has to copy it first. */
int32_t VOxfPoint(VOhandle, double *);
void VOxfDpPoint(VOhandle, double *, double *);
/* Neither of the two double * is const, and VOxfDpPoint above has the same type. The declaration
   therefore shows neither which point is written nor which way the transform is applied. */
void VOxfDrPoint(VOhandle, double *, double *);
double VOxfScale(VOhandle);
void VOxfScaleXY(VOhandle, double *, double *);
void VOxfMatGet(VOhandle, float *);
/* An array of float passed here by way of a cast would be overrun, because a double takes eight
   bytes and a float four on common platforms. VOxfMatGet is the form for float arrays. */
void VOxfMatGetD(VOhandle, double *);
void VOxfDump(VOhandle);
int32_t VOxfSave(VOhandle, VOhandle);
VOhandle VOxfRetrieve(VOhandle);

/* Colour objects (qn_color.h) */
VOhandle VOcoCreate(int32_t, ...);
VOhandle VOcoReference(VOhandle);
void VOcoDereference(VOhandle);
int32_t VOcoRefCount(VOhandle);
VOhandle VOcoClone(VOhandle);
int32_t VOcoValid(VOhandle);
int32_t VOcoSubtype(VOhandle);
int32_t VOcoRefSwitch(VOhandle, VOhandle);
VOhandle VOcoRgbGet(VOhandle);
VOhandle VOcoNdxGet(VOhandle);
void VOcoCsGet(VOhandle, uint32_t *);
int32_t VOcoIndex(VOhandle);
VOhandle VOcoForeSet(VOhandle);
VOhandle VOcoBackSet(VOhandle);
/* One int32_t in and one out, the same type as VOcoConvertOnLoad below and as the statistic
   functions of this library. With so plain a shape the name is the one thing that tells them
   apart. */
int32_t VOcoSaveIndex(int32_t);
int32_t VOcoConvertOnLoad(int32_t);
int32_t VOcoSave(VOhandle, VOhandle);
VOhandle VOcoRetrieve(VOhandle);
VOhandle MOxorGetColorOb(VOhandle, VOhandle);
const char *MOxorGetCurrent(const char *);
int32_t MOxorSetToNext(void);
int32_t MOxorSetTableIndex(int32_t);
int32_t MOxorGetTableIndex(void);

/* Object stream (qn_stream.h) */
VOhandle VOsmCreate(int32_t, FILE *, void *, int32_t, VOsmGrowFn);
VOhandle VOsmFCreate(FILE *, int32_t, int32_t);
VOhandle VOsmFOpen(const char *, int32_t);
int32_t VOsmClose(VOhandle);
/* A buffer and its size come back through a void ** and an int32_t *, and the int32_t result stays
   free for the outcome. VOsmQueryBuf has the same type, so closing and merely asking look alike to
   the compiler. */
int32_t VOsmCloseBuf(VOhandle, void **, int32_t *);
int32_t VOsmQueryBuf(VOhandle, void **, int32_t *);
int32_t VOsmStatistic(int32_t);
int32_t VOsmValid(VOhandle);
void VOsmSetVersion(VOhandle, int32_t);
int32_t VOsmGetVersion(VOhandle);
void VOsmSetObjIsAddr(VOhandle, int32_t);
int32_t VOsmGetObjIsAddr(VOhandle);
int32_t VOsmWrite(VOhandle, const void *, int32_t);
int32_t VOsmRead(VOhandle, void *, int32_t);
int32_t VOsmNumWrite(VOhandle, const void *, int32_t);
/* Reading returns void, though VOsmNumWrite returns an int32_t. A caller cannot learn from this
   call whether the number was read, and a value tested after it has to have been set beforehand to
   mean anything. */
void VOsmNumRead(VOhandle, void *, int32_t);
int32_t VOsmStrWrite(VOhandle, const char *);
char *VOsmStrRead(VOhandle);
/* The address to be stored is a uint32_t and not a pointer. A 64-bit address does not fit into it,
   so what is passed has to be a 32-bit number that stands for the object, and VOsmPtrRead returns
   the same type. */
int32_t VOsmPtrWrite(VOhandle, uint32_t);
uint32_t VOsmPtrRead(VOhandle);
int32_t VOsmObWrite(VOhandle, VOhandle);
/* The uint32_t is the result, and the object comes through a VOsmObRef *. Both have to be looked
   at after the call, since neither can be derived from the other by type. */
uint32_t VOsmObRead(VOhandle, VOsmObRef *);
int32_t VOsmArrayRead(VOhandle, void *, int32_t, int32_t);
int32_t VOsmNumArrayRead(VOhandle, void *, int32_t, int32_t);
/* Numbers go in as a uint32_t key and an intptr_t value, and a void * comes back. VOsmGetEntry
   returns the intptr_t value itself, so the two results must not be taken for one another. */
void *VOsmAddEntry(VOhandle, uint32_t, intptr_t);
intptr_t VOsmGetEntry(VOhandle, uint32_t);
int32_t VOsmHasEntry(VOhandle, uint32_t);
void *VOsmRAddEntry(VOhandle, uint32_t, intptr_t);
void *VOsmWAddEntry(VOhandle, uint32_t, intptr_t);
int32_t VOsmRHasEntry(VOhandle, uint32_t);
int32_t VOsmWHasEntry(VOhandle, uint32_t);
intptr_t VOsmRGetEntry(VOhandle, uint32_t);
intptr_t VOsmWGetEntry(VOhandle, uint32_t);
uint32_t VOsmNew2Old(VOhandle, VOhandle);
int32_t VOsmGetSaveFailed(void);
void VOsmClearSaveFailed(void);

/* Drawing object (qn_drawing.h) */
VOhandle VOdrCreate(void);
VOhandle VOdrCreateFromDeque(VOhandle);
VOhandle VOdrReference(VOhandle);
void VOdrDereference(VOhandle);
int32_t VOdrRefCount(VOhandle);
int32_t VOdrValid(VOhandle);
int32_t VOdrStatistic(int32_t);
VOhandle VOdrClone(VOhandle);
void VOdrPoolFree(void);
VOhandle VOdrGetObjectDeque(VOhandle);
int32_t VOdrObAdd(VOhandle, VOhandle);
/* This is VOdrObAdd with a name behind the two handles. The handles have one type, so exchanging
   the drawing and the object is not caught here, while moving the name is. */
int32_t VOdrObAddNamed(VOhandle, VOhandle, const char *);
int32_t VOdrObReplace(VOhandle, VOhandle, VOhandle);
int32_t VOdrObDelete(VOhandle, VOhandle);
void VOdrObTop(VOhandle, VOhandle);
void VOdrObBottom(VOhandle, VOhandle);
int32_t VOdrTraverse(VOhandle, VOtraverseFn, intptr_t);
void VOdrAddName(VOhandle, VOhandle, const char *);
void VOdrDeleteName(VOhandle, VOhandle);
const char *VOdrGetName(VOhandle, VOhandle);
VOhandle VOdrGetNamedObject(VOhandle, const char *);
int32_t VOdrNameTraverse(VOhandle, VOdrNameFn, intptr_t);
VOhandle VOdrForecolor(VOhandle, VOhandle);
VOhandle VOdrBackcolor(VOhandle, VOhandle);
VOhandle VOdrOffcolor(VOhandle);
void VOdrAddVp(VOhandle, VOhandle, VOhandle);
void VOdrDelVp(VOhandle, VOhandle);
VOhandle VOdrGetVp(VOhandle, int32_t);
/* The parent is an intptr_t here and in VOdrDeleteParent and VOdrGetParent, not a VOhandle like
   the drawing itself. A pointer to be registered has to be cast, and has to be cast back in the
   same way when it is fetched. */
void VOdrAddParent(VOhandle, intptr_t);
void VOdrDeleteParent(VOhandle, intptr_t);
intptr_t VOdrGetParent(VOhandle);
VOhandle VOdrGetSlotTable(VOhandle);
int32_t VOdrSetSlotTable(VOhandle, VOhandle);
VOhandle VOdrDspEnv(VOhandle, const VOhandle *);
double VOdrGetScale(VOhandle);
void VOdrSetScale(VOhandle, double);
void VOdrBounds(VOhandle, double *);
void VOdrBox(VOhandle, double *, double *);
int32_t VOdrXfBox(VOhandle, VOhandle, double *);
int32_t VOdrXformBox(VOhandle, VOhandle, double *);
int32_t VOdrIntersect(VOhandle, VOhandle, const double *);
int32_t VOdrLoSet(VOhandle, const double *);
int32_t VOdrEval(VOhandle, int32_t, VOevalCtx *, VOgenericFn);
/* One handle more than VOdrEval takes at the front and one int32_t more at the end. The function
   pointer stands between the two numbers and keeps them from being exchanged with each other
   unnoticed by more than their own type. */
int32_t VOdrEvalObject(VOhandle, VOhandle, int32_t, VOevalCtx *, VOgenericFn, int32_t);
int32_t VOdrObDraw(VOhandle, VOhandle, VOdrObFn);
int32_t VOdrObErase(VOhandle, VOhandle, VOdrObFn);
int32_t VOdrBackDraw(VOhandle);
int32_t VOdrSave(VOhandle, VOhandle);
VOhandle VOdrRetrieve(VOhandle);

/* Blinking (qn_blink.h) */
VOhandle VOobRegisterBlinkSlotkey(void);
/* The K is a capital here and a small letter in VOobRegisterBlinkSlotkey above. C names are
   case-sensitive, so both spellings have to stay as they are for the references in qn_exported to
   resolve. */
VOhandle VOobGetBlinkSlotKey(void);
int32_t VOobSupportsBlink(VOhandle);
VOblinkData *VOobSetBlinkData(VOhandle, VOhandle, VOhandle, int32_t);
/* The arguments equal those of VOobSetBlinkData, but the result is an intptr_t and not a
   VOblinkData *. Treating one result as the other needs a cast, which is the sign that something
   has been mixed up. */
intptr_t VOobAddBlinkSlot(VOhandle, VOhandle, VOhandle, int32_t);
intptr_t VOobRemoveBlinkSlot(VOhandle);
intptr_t VOobRemoveBlinkData(VOhandle);
int32_t VOobGetBlinkData(VOhandle, VOhandle *, VOhandle *, int32_t *);
int32_t VOobIsBlinkEnabled(VOhandle);
int32_t VOobEnableBlink(VOhandle, void *, int32_t);
void *VOobGetBlinkDrawport(VOhandle);
void *VOobBlinkSetDefaultDrawport(void *);
void *VOobBlinkGetDefaultDrawport(void);
VOblinkRate *VOobGetBlinkRateHead(void);
int32_t VOobSwapBlinkColors(VOblinkDrawport *, int32_t);
int32_t VOobBlinkAtSet(VOhandle, VOhandle, VOhandle);
/* Four function types go in, and the result has the type of the last, not of the first. A caller
   that expects the old add function back therefore gets a type error instead of a wrong pointer. */
VOblinkReleaseFn VOobRegisterBlinkManager(VOblinkAddFn, VOblinkRemoveFn, VOblinkUpdateFn, VOblinkReleaseFn);
int32_t VOobBlinkManagerUpdate(int32_t);

/* Object utilities (qn_objutil.h) */
int32_t VOuIsVisible(VOhandle);
int32_t VOuIsDynamic(VOhandle);
int32_t VOuHasColorDynamics(VOhandle);
void VOuClearDgData(VOhandle);
const char *VOuObGetNameSlot(VOhandle);
int32_t VOuObSetNameSlot(VOhandle, const char *);
int32_t VOuObDeleteNameSlot(VOhandle);
int32_t VOuObMatchNameSlots(VOhandle, int32_t, const char *, VOhandle);
void VOuGetMovePt(VOhandle, double *);
void VOuObMove(VOhandle, int32_t, double, double);
VOhandle VOuGetInList(VOhandle, VOhandle, const double *);
VOhandle VOuDrRetrieve(const char *);
void VOuDeleteDynamics(VOhandle);
void VOuDrListClear(void);
/* The third handle is passed by address, so it can be written, while the first two are passed by
   value. A further handle comes back as the result, which gives the caller two handles to take
   care of. */
VOhandle VOuDySdConvert(VOhandle, VOhandle, VOhandle *);
int32_t VOuDyCoConvert(VOhandle);
VOhandle VOuCreateVTextChar(const char *, int32_t, const double *, double, const VOattr *);
VOuDrawInfo *VOuDICreate(VOhandle, VOhandle, const VOevalCtx *, VOhandle, VOhandle, VOhandle);
int32_t VOuDIFree(VOuDrawInfo *);
VOuDrawInfo *VOuDIGetLast(void);
void VOuDISetLast(VOuDrawInfo *);

/* Rectangle lists (qn_rectlist.h) */
double **VUvlCreate(const double *, double **);
/* A double ** goes in and a double ** comes out, and VUvlDestroy takes the same type. The count of
   rectangles does not appear anywhere in these three calls, so the end has to be marked in the
   list itself. */
double **VUvlCopy(double **);
void VUvlDestroy(double **);
/* The callback is written out in full and not through a typedef. Its own parameter and result are
   therefore compared as well, so a header whose callback returned int would fail on this line,
   which a change inside a typedef would not do. */
void VUvdtraverse(void *, void (*)(void *));

/* Viewports (qn_viewport.h) */
VOhandle VOvpCreateFromScreen(VOhandle, const VUfloat_pt *, const VUfloat_pt *, int32_t);
/* The first argument is a string, where VOvpCreateFromScreen takes a VOhandle; the rest agrees.
   VOvpDeltaCreate below has the same type as this one, so between those two the compiler offers no
   protection. */
VOhandle VOvpCreate(const char *, const VUfloat_pt *, const VUfloat_pt *, int32_t);
VOhandle VOvpDeltaCreate(const char *, const VUfloat_pt *, const VUfloat_pt *, int32_t);
void VOvpSetStretch(VOhandle, int32_t);
/* The flag is a uint8_t, while VOvpSetStretch takes int32_t. An int argument keeps its low eight
   bits, so 256 would arrive as 0 and switch the flag the other way. */
void VOvpSetWholeScreen(VOhandle, uint8_t);
void VOvpSetWINDOWS(VOhandle, uint8_t);
VOhandle VOvpReference(VOhandle);
void VOvpDereference(VOhandle);
void VOvpDestroy(VOhandle);
int32_t VOvpValid(VOhandle);
int32_t VOvpStatistic(int32_t);
int32_t VOvpDrAttach(VOhandle, VOhandle, VOhandle);
void VOvpDrDetach(VOhandle);
VOhandle VOvpDrGet(VOhandle);
VOhandle VOvpXfGet(VOhandle, int32_t);
void VOvpXfSet(VOhandle, VOhandle);
VOhandle VOvpSelect(VOhandle);
VOhandle VOvpGetScreen(VOhandle);
double *VOvpOutvpGet(VOhandle);
double *VOvpInvpGet(VOhandle);
double *VOvpVvpGet(VOhandle);
/* One star more than VOvpOutvpGet and its neighbours above: this is a list of rectangles and not a
   single one. Passing the result where a double * is wanted is an incompatible pointer type. */
double **VOvpObsvpGet(VOhandle);
double **VOvpObdvpGet(VOhandle);
int32_t VOvpPtVisible(VOhandle, const double *);
int32_t VOvpWcpGet(VOhandle, const double *, double *);
void VOvpResize(VOhandle, double *);
void VOvpChange(VOhandle, const VUfloat_pt *, const VUfloat_pt *);
void VOvpAutoResize(VOhandle, const double *, const double *);
void VOvpCenter(VOhandle, const double *);
int32_t VOvpZoom(VOhandle, double);
int32_t VOvpSetGrid(VOhandle, ...);
/* The type is that of VOvpSetGrid, one handle and an open list. Setting needs values and getting
   needs addresses behind the ellipsis, and with the prototype silent about them a missing & is not
   reported. */
int32_t VOvpGetGrid(VOhandle, ...);
int32_t VOvpGrid(VOhandle, int32_t);
int32_t VOvpGridSpacing(VOhandle);
/* The const point is the one that is read and the other receives the answer. As the input is not
   changed, the two can be compared after the call to see how far the point has moved. */
void VOvpNearestGridPt(VOhandle, const double *, double *);
int32_t VOvpCheckGridSpacing(VOhandle);
int32_t VOvpEval(VOhandle, int32_t, double *, VOgenericFn);
int32_t VOvpFastEvalObject(VOhandle, VOhandle, int32_t, double *, VOgenericFn, int32_t);
int32_t VOvpEvalObject(VOhandle, VOhandle, int32_t, double *, VOgenericFn);
int32_t VOvpEvalExcept(VOhandle, int32_t, double *, VOhandle, int32_t);
int32_t VOvpDraw(VOhandle);
int32_t VOvpRedrawWithBg(VOhandle, double *, int32_t);
int32_t VOvpRedraw(VOhandle, double *);
int32_t VOvpDrawBackground(VOhandle, double *);
int32_t VOvpEraseBg(VOhandle);
int32_t VOvpErase(VOhandle);
int32_t VOvpDrawObject(VOhandle, VOhandle, VOgenericFn);
/* A double * is added between the handles and the function, compared with VOvpDrawObject. Without
   it the function pointer would stand in the place of a rectangle, and the compiler reports that. */
int32_t VOvpRedrawObject(VOhandle, VOhandle, double *, VOgenericFn);
int32_t VOvpEraseObject(VOhandle, VOhandle, VOgenericFn);
void VOvpUpdateVis(VOhandle);
/* Both the result and what the const pointer leads to are uint8_t. The flag has to be passed by
   address here, so a plain 0 in the call is a null pointer and not the value zero. */
uint8_t VOvpInitialDraw(VOhandle, const uint8_t *);
void VOvpDrawGrid(VOhandle, double *);
void VOvpDrawBound(VOhandle, double *);

/* Screens (qn_screen.h) */
VOhandle VOscOpenClutSet(const char *, const char *, ...);
VOhandle VOscOpenClut(const char *, const char *);
/* The ellipsis begins after one string, while VOscOpenClutSet has two strings in front of it. A
   second string passed here would land in the open list without a warning. */
VOhandle VOscOpenSet(const char *, ...);
VOhandle VOscOpen(const char *);
/* No screen is passed, so which one is meant has to come from state inside the library.
   VOscDestroy takes the screen as an argument and does not depend on that state in its type. */
void VOscClose(void);
void VOscDestroy(VOhandle);
void VOscCleanup(void);
int32_t VOscValid(VOhandle);
VOhandle VOscSelect(VOhandle);
VOhandle VOscCurrent(void);
VOhandle VOscDevnumToScreen(int32_t);
void VOscVpAdd(VOhandle);
void VOscVpDelete(VOhandle);
void VOscVpFront(VOhandle);
void VOscVpBack(VOhandle);
VOhandle VOscVpFirst(void);
VOhandle VOscVpNext(VOhandle);
VOhandle VOscVpPrior(VOhandle);
VOhandle VOscVpFind(const double *);
VOhandle VOscGetVp(VOhandle, const double *);
int32_t VOscVpVersion(int32_t);
/* A deque comes back as a VOhandle, the same type as a screen or a viewport. The compiler cannot
   tell the kinds of object apart, so a handle from here has to be passed to the deque functions by
   the caller's own care. */
VOhandle VOscVpDeque(void);
VOhandle VOscForecolor(VOhandle);
VOhandle VOscBackcolor(VOhandle);
VOhandle VOscDefForecolor(VOhandle);
VOhandle VOscDefBackcolor(VOhandle);
void VOscDraw(void);
void VOscRedraw(double *);
void VOscReset(void);
void VOscPrStart(void);
void VOscPrEnd(void);
double *VOscSize(void);
void VOscNdcToSc(const VUfloat_pt *, double *);
/* This returns a double * besides filling the writable point, while VOscNdcToSc returns void. The
   pair is not symmetrical, so code that uses the result of one cannot simply be copied for the
   other. */
double *VOscScToNdc(const double *, VUfloat_pt *);
VOhandle VOscLocate(void);
void VOscUnlocate(VOhandle);
void VOscOpenPoll(void);
void VOscClosePoll(void);
VOhandle VOscPoll(void);
VOhandle VOscLoSet(const double *);
VOhandle VOscWinEventMask(uint32_t, uint32_t);
VOhandle VOscWinEventPoll(int32_t);
void VOscPurgeEvents(void);
VOhandle VOscLocationObject(VOhandle);
const char *VOscDeviceName(VOhandle);
int32_t VOscGetRunType(VOhandle);
void VOscSetRunType(VOhandle, int32_t);
/* The state is split between the int32_t result and the int32_t *, whereas VOscSetState passes a
   single int32_t by value. The address has to point to a full int32_t. */
int32_t VOscGetState(VOhandle, int32_t *);
int32_t VOscSetState(VOhandle, int32_t);
void VOscSetLayerMask(VOhandle, uint32_t);
uint32_t VOscGetLayerMask(VOhandle);
uint32_t VOscGetCurrentLayerMask(void);
/* The priority mask is a signed int32_t, while the layer mask above is uint32_t. With the top bit
   set the same pattern is 2147483648 in one type and negative in the other, so comparisons and
   right shifts behave differently. */
void VOscSetPriorityMask(VOhandle, int32_t);
int32_t VOscGetPriorityMask(VOhandle);
int32_t VOscGetCurrentPriorityMask(void);

/* Drawing primitives of the object layer (qn_prim.h) */
void VOgLine(const GRpoint *, const GRpoint *, int32_t, int32_t, const double *, double **);
/* The call ends with a const double * and a double **, and so do its neighbours such as VOgFrame,
   VOgPolygon and VOgRaster. Keeping this tail the same lets a caller pass on the same two
   arguments to each of them. */
void VOgMultiline(const GRpoint *, int32_t, int32_t, int32_t, const double *, double **);
void VOgFrame(const GRpoint *, const GRpoint *, int32_t, int32_t, const double *, double **);
/* One number is int32_t and the next uint8_t. A radius or an angle put in the place of the narrow
   one is cut to eight bits, so 300 would arrive as 44. */
void VOgCircle(const GRpoint *, int32_t, uint8_t, const double *, double **);
void VOgArc(const GRpoint *, int32_t, int32_t, int32_t, uint8_t, const double *, double **);
void VOgCubic(const GRpoint *, int32_t, int32_t, const double *, double **);
void VOgPolygon(const GRpoint *, int32_t, const double *, double **);
void VOgRect(const GRpoint *, const GRpoint *, const double *, double **);
void VOgReErase(const GRpoint *, const GRpoint *, const double *, double **);
void VOgDot(const GRpoint *, const double *, double **);
void VOgRaster(intptr_t, const GRpoint *, const double *, double **);
void VOgGenericDraw(VOgDrawFn, void *, const double *, const double *, double **);
int32_t VOgIsVisible(const double *, const double *, double **, uint8_t *, uint8_t *);
void VOgatPolyDraw(const GRpoint *, int32_t, const VOattr *, intptr_t, const double *, double **, intptr_t);
/* Two pairs of a function and its data come first. Each function has to be given the data that
   belongs to it; both pairs have one type, so crossing them over compiles and hands a function the
   wrong structure. */
void VOgatGenDraw(VOgatDrawFn, void *, VOgatDrawFn, void *, const VOattr *, const double *, double **, intptr_t);
int32_t VOgatPropFillVp(double *, int32_t, int32_t);
void VOgVpPtsGet(const GRpoint *, int32_t, double *);
void VOgVpSort(double *);
void VOgGetScreenVp(VOhandle, VOhandle, VOhandle, double *);

/* Text in the object layer (qn_objtext.h) */
int32_t VOgChSize(int32_t);
void VOgTextsize(const char *, int32_t, int32_t *, int32_t *);
/* This has the type of VOgTextsize, including the two int32_t * for the answer. The difference
   between the two measures is in the name, and no argument selects it. */
void VOgpureTextsize(const char *, int32_t, int32_t *, int32_t *);
void VOgText(const char *, const double *, int32_t, int32_t, const double *, double **);
/* Five parameters with a single double * at the end, where VOgTextsize has two int32_t *. The one
   pointer has to lead to as many doubles as the callee writes, and the type does not give their
   number. */
void VOgvTextsize(const char *, const double *, int32_t, int32_t, double *);
void VOgvText(const char *, const double *, int32_t, int32_t, const double *, double **);
void VOgsTextsize(const char *, int32_t, const double *, double *);
void VOgsText(const char *, const double *, int32_t, const double *, double **);
/* Single double values stand between pointers to double, and an int32_t between both. A value and
   a pointer do not convert into each other, so leaving out one argument in a call shifts the rest
   into a type error. */
void VOgsText2(const char *, const double *, int32_t, double, int32_t, const double *, double, double, const double *, double **);

/* Window display driver (qn_ddw.h) */
GRoperation *DDw_make_table(void);
int DDwWriteImage(int, const char *);

/* View records (qn_view.h) */
VIEW *MCview(void);
int32_t MRview(VIEW *);
VIEW *MGviewclone(VIEW *);
void MGviewcleanup(void);
/* An untyped pointer is taken here and a VIEW * in MGviewcheckf below. Any structure can be passed
   to this one without a cast, so the compiler does not help when the wrong kind of pointer is
   tested. */
int32_t MGcheckf(void *);
int32_t MGviewcheckf(VIEW *);
VOhandle MGviewdraw(VIEW *);
DATASOURCELIST *MGviewdsl(VIEW *);
int32_t MGviewiter(VIEW *);
int32_t MGviewdelay(VIEW *);
int32_t MGviewgrid_spacing(VIEW *);
int32_t MGviewminor_tickspacing(VIEW *);
int32_t MGviewmiddle_tickspacing(VIEW *);
int32_t MGviewmajor_tickspacing(VIEW *);
char *MGviewcomment(VIEW *);
intptr_t MGviewparent(VIEW *);
/* The struct tag is written out. As it stands in a result type at file scope, it also makes the
   tag known for the lines that follow, which matters for MPviewdrawport below. */
struct DRAWPORT *MGviewdrawport(VIEW *);
VOhandle MGviewsd(VIEW *);
int32_t MGviewisshared(VIEW *);
int32_t MGviewversion(VIEW *);
DATASOURCE *MGviewdsrc(VIEW *);
VOhandle MGviewdyndq(VIEW *, int32_t *);
int32_t MPviewchkf(VIEW *);
int32_t MPviewiter(VIEW *, int32_t);
int32_t MPviewdelay(VIEW *, int32_t);
int32_t MPviewgrid_spacing(VIEW *, int32_t);
int32_t MPviewminor_tickspacing(VIEW *, int32_t);
int32_t MPviewmiddle_tickspacing(VIEW *, int32_t);
int32_t MPviewmajor_tickspacing(VIEW *, int32_t);
int32_t MPviewparent(VIEW *, intptr_t);
/* A struct tag that appears for the first time inside a parameter list would be a new type valid
   in that list alone, and no caller could match it. The tag is already known at file scope here,
   so the parameter is the same type as the result of MGviewdrawport. */
int32_t MPviewdrawport(VIEW *, struct DRAWPORT *);
int32_t MPviewsd(VIEW *, VOhandle);
int32_t MPviewisshared(VIEW *, int32_t);
int32_t MPviewversion(VIEW *, int32_t);
int32_t MPviewdsl(VIEW *, DATASOURCELIST *);
int32_t MPviewdsrc(VIEW *, DATASOURCE *);
int32_t MPviewdraw(VIEW *, VOhandle);
/* The result is a char *, where MPviewiter and its neighbours answer with an int32_t. A test
   against a status number copied from one of those would compare a pointer with an integer. */
char *MPviewcomment(VIEW *, const char *);
int32_t MPviewdyndq(VIEW *, VOhandle);
int32_t MRviewdsl(VIEW *);
/* The first void * is the structure and the last is the caller's data, and both are untyped. They
   cannot be told apart by type, but the function between them fixes that there is one on either
   side. */
intptr_t Mtraverse(void *, MtraverseFn, void *);

/* Data source records (qn_datasource.h) */
DATASOURCELIST *MCdsl(void);
DATASOURCE *MGdsldatsrc(DATASOURCELIST *);
int32_t MPdsldatsrc(DATASOURCELIST *, DATASOURCE *);
int32_t MGdslcheckf(DATASOURCELIST *);
int32_t MPdslcheckf(DATASOURCELIST *);
int32_t MGdslrefcount(DATASOURCELIST *);
int32_t MPdslsetrefcount(DATASOURCELIST *, int32_t);
int32_t MPdslreference(DATASOURCELIST *);
VIEW *MGdslview(DATASOURCELIST *);
int32_t MPdsldereference(DATASOURCELIST *);
/* This returns void and so reports no failure, unlike MPdsldatsrc, which takes the same two
   pointers and returns an int32_t. The two have different types in spite of equal parameters. */
void MTdsldatsrc(DATASOURCELIST *, DATASOURCE *);
int32_t MGdslprint(DATASOURCELIST *);
/* The int32_t follows the view, and MCdsrc below has the view alone. MCdsrcFds takes a string in
   the second place, so a number and a name cannot be exchanged between the two longer forms. */
DATASOURCE *MCdsrcTyped(VIEW *, int32_t);
DATASOURCE *MCdsrc(VIEW *);
DATASOURCE *MCdsrcFds(VIEW *, const char *);
int32_t MRdsrc(DATASOURCE *);
int32_t MRdsrcfcns(DATASOURCE *);
DATASOURCE *MGdsrcnext(DATASOURCE *);
int32_t MPdsrcnext(DATASOURCE *, DATASOURCE *);
int32_t MGdsrccheckf(DATASOURCE *);
int32_t MPdsrcchkf(DATASOURCE *);
int32_t MGdsrctype(DATASOURCE *);
int32_t MPdsrctype(DATASOURCE *, int32_t);
int32_t MGdsrcformat(DATASOURCE *);
int32_t MPdsrcformat(DATASOURCE *, int32_t);
char *MGdsrcname(DATASOURCE *);
char *MPdsrcname(DATASOURCE *, const char *);
int32_t MGdsrcisdfltname(DATASOURCE *);
int32_t MPdsrcisdfltname(DATASOURCE *, int32_t);
int32_t MGdsrcisdfltfcns(DATASOURCE *);
int32_t MPdsrcisdfltfcns(DATASOURCE *, int32_t);
FILE *MGdsrcinfile(DATASOURCE *);
int32_t MPdsrcinfile(DATASOURCE *, FILE *);
int32_t MGdsrciterchar(DATASOURCE *);
int32_t MGdsrcvarchar(DATASOURCE *);
int32_t MGdsrcelemchar(DATASOURCE *);
/* The character is passed as an int32_t and comes back from MGdsrciterchar as the same type. A
   plain char with a negative value is widened with its sign, so it has to be compared with a char
   that is widened in the same way. */
int32_t MPdsrciterchar(DATASOURCE *, int32_t);
int32_t MPdsrcvarchar(DATASOURCE *, int32_t);
int32_t MPdsrcelemchar(DATASOURCE *, int32_t);
int32_t MGdsrcfilestate(DATASOURCE *);
int32_t MPdsrcfilestate(DATASOURCE *, int32_t);
DSVAR *MGdsrcvds(DATASOURCE *);
int32_t MPdsrcvds(DATASOURCE *, DSVAR *);
int32_t MPdsrcvspclist(DATASOURCE *, DSVAR *);
DATASOURCELIST *MGdsrcdsl(DATASOURCE *);
int32_t MPdsrcdsl(DATASOURCE *, DATASOURCELIST *);
/* The number selects one function, while MGdsrcinitfcn, MGdsrcreadfcn and MGdsrctermfcn below have
   no such parameter and carry the choice in their names. The result type is FCN * for each of
   them. */
FCN *MGdsrcfcncall(DATASOURCE *, int32_t);
FCN *MGdsrcinitfcn(DATASOURCE *);
FCN *MGdsrcreadfcn(DATASOURCE *);
FCN *MGdsrctermfcn(DATASOURCE *);
int32_t MPdsrcfcncall(DATASOURCE *, int32_t, FCN *);
LOCDAT *MGdsrclocdat(DATASOURCE *);
int32_t MPdsrclocdat(DATASOURCE *, LOCDAT *);
int32_t MPdsrcaddloc(DATASOURCE *, LOCDAT *);
LOCDAT *MGdsrclocindex(DATASOURCE *, int32_t);
char *MGdsrclocname(DATASOURCE *, int32_t);
char *MGdsrcfdsname(DATASOURCE *);
int32_t MPdsrcfdsname(DATASOURCE *, const char *);
void *MGdsrcFcnData(DATASOURCE *);
/* A release function travels with the data pointer, and MGdsrcFcnData hands back the pointer
   alone. Whoever needs the function later has to remember it, and the pointer must be one that
   this release function is fit to handle. */
int32_t MPdsrcFcnData(DATASOURCE *, void *, MauxRelease);
int32_t MGdsrcprint(DATASOURCE *);
DSVAR *MCvspc(DATASOURCE *, const char *, double);
DSVAR *MCdsvarmake(DATASOURCE *);
DSVAR *MCdsvarmakeTyped(DATASOURCE *, int32_t);
int32_t MRvspc(DATASOURCE *, DSVAR *);
/* The buffer is the void * result, and the int32_t * lets the callee write a number beside it. No
   record is passed, so attaching the buffer to a variable is left to another call. */
void *MPallocdatbuf(int32_t, int32_t, int32_t *);
void *MGvdsdatbuf(DSVAR *);
int32_t MPvdsnewbuff(DSVAR *, void *, int32_t);
int32_t MPvdsdatbuff(DSVAR *, int32_t, int32_t);
int32_t MEvspsize(DSVAR *);
int32_t MGvdscheckf(DSVAR *);
int32_t MPvdschkf(DSVAR *);
DSVAR *MGvdsnext(DSVAR *);
int32_t MPvdsnext(DSVAR *, DSVAR *);
char *MGvdscformat(DSVAR *);
char *MPvdscformat(DSVAR *, const char *);
int32_t MGvdstype(DSVAR *);
int32_t MGvdistext(VDP *);
int32_t MPvdstype(DSVAR *, int32_t);
int32_t MGvdtexttype(DSVAR *);
double MGvdsinitval(DSVAR *);
int32_t MPvdsinitval(DSVAR *, double);
int32_t MGvdsdim(DSVAR *, int32_t *, int32_t *);
int32_t MPvdsdim(DSVAR *, int32_t, int32_t);
int32_t MEvspcdim(DSVAR *, int32_t, int32_t);
int32_t MGvdsbufsize(DSVAR *);
int32_t MPvdsbufsize(DSVAR *, int32_t);
int32_t MGvdsnumbufbytes(DSVAR *);
/* The double stands in front of two int32_t. Putting it behind them in the header is caught,
   whereas exchanging the two integers is not; in a call even the first slip passes, since integers
   and doubles convert into each other. */
int32_t MPvdsvalue(DSVAR *, double, int32_t, int32_t);
char *MGvdsname(DSVAR *);
char *MPvdsname(DSVAR *, const char *);
/* No variable is passed, just a number, so the effect can only be on state that the library keeps
   for itself. The name resembles the setters around it, but the first argument of those is a DSVAR
   *. */
int32_t MPvdsnum(int32_t);
GVC *MGvdsrefslist(DSVAR *);
int32_t MPvdsrefslist(DSVAR *, GVC *);
DATASOURCE *MGvdsdsrc(DSVAR *);
int32_t MPvdsdsrc(DSVAR *, DATASOURCE *);
int32_t MGvdsdelimiter(DSVAR *);
int32_t MPvdsdelimiter(DSVAR *, int32_t);
int32_t MGvdsmark(DSVAR *);
int32_t MPvdsmark(DSVAR *, int32_t);
int32_t MPvdsmarktoggle(DSVAR *);
FCN *MGvdsfcncall(DSVAR *, int32_t);
FCN *MGvdsvarfcn(DSVAR *);
int32_t MPvdsfcncall(DSVAR *, int32_t, FCN *);
int32_t MPvdsvarfcn(DSVAR *, FCN *);
int32_t MPvdsfcndesc(DSVAR *, FcnDesc *);
void *MGvdsFcnData(DSVAR *);
int32_t MPvdsFcnData(DSVAR *, void *, MauxRelease);
/* The name has an underscore in front of global, and the setter MPvdsglobal below has none. Both
   have to keep their spelling, because the linker looks for exactly these letters. */
int32_t MGvds_global(DSVAR *);
int32_t MPvdsglobal(DSVAR *, int32_t);
ARG *MGvdsFindArg(DSVAR *, ARG *);
/* The two variables have one type, so the direction of the transfer is not protected by the
   declaration. Exchanging them in a call compiles and would move things the other way. */
int32_t MPvdsXferBindings(DSVAR *, DSVAR *);
DSVAR *MGvdsclone(DSVAR *);
/* The result is void, in contrast to most setters around it, so the call gives no sign of success.
   The data source comes first here, as it does in MRvspc above. */
void MTdsrcdsvar(DATASOURCE *, DSVAR *);
int32_t MGvdsprint(DSVAR *);
QN_DATAGROUP *MCdg(void);
QN_DATAGROUP *MCdgclone(QN_DATAGROUP *);
VDP *MCvd(DSVAR *);
VDP *MCvdclone(VDP *);
int32_t MRdg(QN_DATAGROUP *);
int32_t MRvd(VDP *);

/* Public data functions (qn_dsapi.h) */
int32_t bad_checkf(const char *, const char *);
DATASOURCELIST *TdlCreate(void);
int32_t TdlDestroy(DATASOURCELIST *);
/* The parameter is a void *, so a pointer of any kind can be tested without a cast. The functions
   that work on the list take DATASOURCELIST * and would report a wrong pointer type at compile
   time. */
int32_t TdlValid(void *);
VIEW *TdlGetView(DATASOURCELIST *);
int32_t TdlForEachDataSource(DATASOURCELIST *, TdlDsFn, void *);
int32_t TdlForEachVar(DATASOURCELIST *, TdlVarFn, void *);
DATASOURCE *TdlGetNamedDataSource(DATASOURCELIST *, const char *);
int32_t TdlOpenData(DATASOURCELIST *);
int32_t TdlReadData(DATASOURCELIST *);
int32_t TdlCloseData(DATASOURCELIST *);
/* The list comes first, followed by two data sources of one type. Which is the new one and which
   gives the position is not visible in the type, so the order has to be looked up and not guessed
   from a call. */
int32_t TdlAddDataSource(DATASOURCELIST *, DATASOURCE *, DATASOURCE *);
int32_t TdlDeleteDataSource(DATASOURCELIST *, DATASOURCE *);
DATASOURCELIST *TdlClone(DATASOURCELIST *);
int32_t TdlSave(DATASOURCELIST *, const char *, int32_t);
DATASOURCELIST *TdlLoad(const char *);
DATASOURCE *TdsCreate(void);
DATASOURCE *TdsFdsCreate(const char *);
DATASOURCE *TdsCustomFdsCreate(const char *);
/* Two strings here against one in TdsCustomFdsCreate. Both are const char *, so their order is
   open to a slip that the compiler does not see. */
DATASOURCE *TdsCustom2FdsCreate(const char *, const char *);
int32_t TdsDestroy(DATASOURCE *);
int32_t TdsDeleteDataSource(DATASOURCE *);
int32_t TdsValid(void *);
/* The pointer is const void *, whereas TdsValid above takes void *. A const pointer can be tested
   here as it is, but would need a cast for the other. */
int32_t TdsLive(const void *);
DATASOURCE *TdsClone(DATASOURCE *);
int32_t TdsSave(DATASOURCE *, const char *, int32_t);
DATASOURCE *TdsLoad(const char *);
int32_t TdsOpenData(DATASOURCE *);
int32_t TdsReadData(DATASOURCE *);
int32_t TdsWriteData(DATASOURCE *);
int32_t TdsCloseData(DATASOURCE *);
DATASOURCELIST *TdsGetDataSourceList(DATASOURCE *);
DATASOURCE *TdsGetNextDataSource(DATASOURCE *);
char *TdsGetName(DATASOURCE *);
int32_t TdsGetAttributes(DATASOURCE *, int32_t *, int32_t *, char **);
int32_t TdsEditAttributes(DATASOURCE *, int32_t, int32_t, const char *);
/* Both arguments are DATASOURCE *, and so no list is passed. Since the two have one type, moving
   the first to the second and the reverse look alike in a call. */
int32_t TdsMoveDataSource(DATASOURCE *, DATASOURCE *);
int32_t TdsForEachVar(DATASOURCE *, TdsVarFn, void *);
int32_t TdsGetNumDsVars(DATASOURCE *);
int32_t TdsGetDsVarIndex(DATASOURCE *, DSVAR *);
DSVAR *TdsGetDsVarAtIndex(DATASOURCE *, int32_t);
DSVAR *TdsGetNamedDsVar(DATASOURCE *, const char *);
DSVAR *TdsCreateDsVar(DATASOURCE *);
int32_t TdsAddDsVar(DATASOURCE *, DSVAR *, DSVAR *);
int32_t TdsAddListofDsVars(DATASOURCE *, DSVAR *, DSVAR *);
int32_t TdsDeleteDsVar(DATASOURCE *, DSVAR *);
/* The result is a DSVAR *, where TdsDeleteDsVar returns an int32_t. Variables can come back to the
   caller from this one, so dropping the result may lose the last pointer to them. */
DSVAR *TdsDeleteListofDsVars(DATASOURCE *, DSVAR *, int32_t);
int32_t TdsMoveDsVar(DATASOURCE *, DSVAR *, DSVAR *);
void TdsSwitchDsVar(DATASOURCE *, DATASOURCE *, DSVAR *);
int32_t TdsSetAuxData(DATASOURCE *, void *, MauxRelease);
void *TdsGetAuxData(DATASOURCE *);
char *TdsGetFdsName(DATASOURCE *);
int32_t TdsSetFdsByName(DATASOURCE *, const char *);
/* The kind of value goes out through the int32_t * and the value itself through an untyped void *.
   The callee cannot know how large the caller's variable is, so it has to be large enough for
   whichever type may be written. */
int32_t TdsGetFcnArg(DATASOURCE *, int32_t, int32_t, int32_t *, void *);
/* The int32_t that TdsGetFcnArg takes by address is passed by value here. The value pointer
   remains a void * without const, so the address of a const object needs a cast even though the
   call stores something. */
int32_t TdsSetFcnArg(DATASOURCE *, int32_t, int32_t, int32_t, void *);
int32_t TdsClrFcnArg(DATASOURCE *, int32_t, int32_t);
int32_t TdsGetFcnArgCnt(DATASOURCE *, int32_t, int32_t *, int32_t *);
char *TdsGetFcnName(DATASOURCE *, int32_t);
int32_t TdsSetFcnByName(DATASOURCE *, int32_t, const char *);
DSVAR *TdsvCreate(void);
int32_t TdsvDestroy(DSVAR *);
int32_t TdsvValid(void *);
int32_t TdsvLive(const void *);
DSVAR *TdsvClone(DSVAR *);
DSVAR *TdsvCloneSublist(DSVAR *, int32_t);
/* A variable is passed, not a list type of its own: a list is named by one of its DSVAR *. The
   same type therefore stands for a single variable and for a run of them, as the result of
   TdsvCloneSublist shows. */
int32_t TdsvGetListLength(DSVAR *);
int32_t TdsvDestroyList(DSVAR *);
int32_t TdsvSaveList(DSVAR *, const char *, int32_t);
DSVAR *TdsvLoadList(const char *);
DATASOURCE *TdsvGetDataSource(DSVAR *);
void *TdsvGetBuffer(DSVAR *);
char *TdsvGetName(DSVAR *);
int32_t TdsvGetType(DSVAR *);
int32_t TdsvGetSize(DSVAR *, int32_t *, int32_t *);
int32_t TdsvGetAttributes(DSVAR *, char **, int32_t *, int32_t *, int32_t *, int32_t *);
int32_t TdsvEditAttributes(DSVAR *, const char *, int32_t, int32_t, int32_t, int32_t);
int32_t TdsvSetInitialValue(DSVAR *, double);
int32_t TdsvGetValue(DSVAR *, double *, int32_t, int32_t);
int32_t TdsvSetValue(DSVAR *, double, int32_t, int32_t);
/* Type for type this equals TdsvSetValue. The two integers need not have the same meaning in both,
   so replacing one call by the other compiles and may address a different element. */
int32_t TdsvSetValueRowCol(DSVAR *, double, int32_t, int32_t);
int32_t TdsvGetTypedValue(DSVAR *, int32_t, void *, int32_t, int32_t);
/* The value is passed through a void * together with an int32_t that can name its type. The two
   have to agree: if the number says double and the pointer leads to a float, the callee reads
   beyond the variable. */
int32_t TdsvSetTypedValue(DSVAR *, int32_t, void *, int32_t, int32_t);
int32_t TdsvSetTypedValueRowCol(DSVAR *, int32_t, void *, int32_t, int32_t);
int32_t TdsvReadData(DSVAR *);
int32_t TdsvWriteData(DSVAR *);
int32_t TdsvGetGlobalFlag(DSVAR *);
int32_t TdsvSetGlobalFlag(DSVAR *, int32_t);
int32_t TdsvAttachVdp(DSVAR *, VDP *);
/* Attaching and detaching have one type and name both records. Passing the pair in the reverse
   order is caught, because DSVAR * and VDP * are different pointer types. */
int32_t TdsvDetachVdp(DSVAR *, VDP *);
int32_t TdsvForEachVdp(DSVAR *, TdsvVdpFn, void *);
int32_t TdsvForEachRef(DSVAR *, TdsvRefFn, void *);
int32_t TdsvSetAuxData(DSVAR *, void *, MauxRelease);
void *TdsvGetAuxData(DSVAR *);
int32_t TdsvGetFcnArg(DSVAR *, int32_t, int32_t, int32_t *, void *);
int32_t TdsvSetFcnArg(DSVAR *, int32_t, int32_t, int32_t, void *);
int32_t TdsvClrFcnArg(DSVAR *, int32_t, int32_t);
int32_t TdsvGetFcnArgCnt(DSVAR *, int32_t, int32_t *, int32_t *);
char *TdsvGetFcnName(DSVAR *, int32_t);
int32_t TdsvSetFcnByName(DSVAR *, int32_t, const char *);
int32_t TfcnSetParams(void *, void *, MauxRelease);
/* A void * goes in and another comes out, so neither the owner nor the parameters are checked.
   TfcnSetParams adds a release function, which this call does not return. */
void *TfcnGetParams(void *);
int32_t TfdsSetParams(void *, void *, MauxRelease);
void *TfdsGetParams(void *);
DSVAR *TvdGetDataSourceVariable(VDP *);
DSVAR *TvdPutDataSourceVariable(VDP *, DSVAR *);
void *TvdPutBuffer(VDP *, void *);

/* Data streams (qn_dstream.h) */
int32_t Mssinit(DATASOURCE *);
void Mssterm(DATASOURCE *);
int32_t Mssread(DATASOURCE *, DSVAR *);
int32_t Msswrite(DATASOURCE *, DSVAR *);
/* The string is const and follows the data source, and the four functions Mssprocinit,
   Mssfileinit, Mssmeminit and Mssfcninit below have the same type. Any of them can therefore be
   stored in one kind of function pointer. */
int32_t Mssinitvals(DATASOURCE *, const char *);
int32_t Mssprocinit(DATASOURCE *, const char *);
int32_t Mssfileinit(DATASOURCE *, const char *);
int32_t Mssmeminit(DATASOURCE *, const char *);
int32_t Mssfcninit(DATASOURCE *, const char *);
void Mssprocterm(DATASOURCE *);
void Mssfileterm(DATASOURCE *);
void Mssfcnterm(DATASOURCE *);
/* This has the same type as Mssprocterm, Mssfileterm and Mssfcnterm above: a data source in,
   nothing out. They are interchangeable wherever a function of that type is called, and none can
   report a failure through its result. */
void Mssnoterm(DATASOURCE *);
int32_t Mssfread(DATASOURCE *, DSVAR *);
int32_t Mssnoread(DATASOURCE *, DSVAR *);
int32_t Mssnowrite(DATASOURCE *, DSVAR *);
int32_t Mssiscnst(DATASOURCE *);
int32_t Mssisfile(DATASOURCE *);
int32_t Mssisfunc(DATASOURCE *);
int32_t Mssismem(DATASOURCE *);
int32_t Mssisproc(DATASOURCE *);

/* Function calls and function data sources (qn_fcncall.h) */
int32_t MGfdstypetoindex(int32_t);
int32_t MGfdsindextotype(int32_t);
int32_t Mssfcncall(void *, int32_t);
int32_t CallFcnCall(DATASOURCE *, DSVAR *, FCN *);
/* The arguments are an array of void * and an int32_t stands behind it. The array type has no
   length, and each entry has lost its real type, so the called function has to know what every
   place holds. */
int32_t dosubr(void *, void **, int32_t);
int32_t Mssinitcall(DATASOURCE *);
int32_t Msstermcall(DATASOURCE *);
int32_t Mssreadcall(DATASOURCE *, DSVAR *);
int32_t Msswritecall(DATASOURCE *, DSVAR *);
void MMssfcncleanup(void);
/* FDS_DESC is passed without a star, as in MGfdsfcnbyname and MGfdsselect below, and it is what
   FDSrandom returns. Such a result can be used as the argument directly, whereas VIusrfds needs
   the address of a variable. */
FcnDesc *MGfdsfcn(FDS_DESC, int32_t, int32_t);
FcnDesc *MGfdsfcnbyname(FDS_DESC, int32_t, const char *);
FcnDesc *MGfdsselect(FDS_DESC, int32_t);
const char *MGfdsfcnname(FcnDesc *);
FCN *MCfcncall(DATASOURCE *);
FCN *MGfcndescFcn(DATASOURCE *, FcnDesc *);
int32_t MPfcndesc(FCN *, FcnDesc *);
int32_t MRfcndesc(FCN *);
int32_t MPfcnname(FCN *, const char *);
FCN *MGfcnclone(FCN *);
int32_t MRfcncall(FCN *);
intptr_t MfcnargTraverse(DATASOURCE *, MfcnargFn, void *);
const char *MGfcnname(FCN *);
FcnDesc *MGfcndesc(FCN *);
DATASOURCE *MGfcnmyds(FCN *);
ARG *MCfcnarg(FCN *);
int32_t MPfcnarg(FCN *, ARG *);
int32_t MRfcnarg(FCN *, ARG *);
ARG *MGfcnarg(FCN *, int32_t);
int32_t MPargdesc(ARG *, FcnParam *);
void Mcleararg(ARG *);
void Mclearargtype(ARG *);
/* The type comes out through the int32_t * and the value through the void *, whereas MPfcnArgValue
   takes the type by value. A missing & in front of the type is reported; a wrong variable for the
   value is not, because any object pointer becomes a void *. */
int32_t MGfcnArgValue(FCN *, int32_t, int32_t *, void *);
int32_t MPfcnArgValue(FCN *, int32_t, int32_t, void *);
int32_t MRfcnArgValue(FCN *, int32_t);
int32_t MGfcnArgCount(FCN *, int32_t *, int32_t *);
char *MGargname(ARG *);
char *MPargname(ARG *, const char *);
FcnParam *MGargdesc(ARG *);
int32_t MGargtype(ARG *);
int32_t MPargtype(ARG *, int32_t);
DSVAR *MGargdsv(ARG *);
DSVAR *MPargdsv(ARG *, DSVAR *);
int32_t MGargdnum(ARG *, double *);
/* The number is passed by const address, so a constant such as 1.5 cannot be written in the call
   directly and needs a variable. MParginum below takes its int32_t by value, and MPlocdnum takes
   its double by value as well. */
int32_t MPargdnum(ARG *, const double *);
int32_t MGarginum(ARG *);
int32_t MParginum(ARG *, int32_t);
char *MGargtext(ARG *);
char *MPargtext(ARG *, const char *);
LOCDAT *MGarglocdat(ARG *);
LOCDAT *MParglocdat(ARG *, LOCDAT *);
LOCDAT *MClocdat(void);
int32_t MRdsrclocdat(DATASOURCE *, LOCDAT *);
void Mlocdelete(LOCDAT *);
char *MGlocname(LOCDAT *);
char *MPlocname(LOCDAT *, const char *);
int32_t MGloctype(LOCDAT *);
int32_t MPloctype(LOCDAT *, int32_t);
double MGlocdnum(LOCDAT *);
int32_t MPlocdnum(LOCDAT *, double);
int32_t MGlocinum(LOCDAT *);
int32_t MPlocinum(LOCDAT *, int32_t);
char *MGloctext(LOCDAT *);
char *MPloctext(LOCDAT *, const char *);
GVC *MGloclinks(LOCDAT *);
GVC *MPloclinks(LOCDAT *, GVC *);
int32_t MAloclink(LOCDAT *, GVC *);
/* A number alone is passed, as with MPvdsnum in the data source group. There is no LOCDAT * to
   which it could apply, so whatever it changes is kept inside the library. */
int32_t MPlocnum(int32_t);
GVC *MGgvcnext(GVC *);
GVC *MPgvcnext(GVC *, GVC *);
int32_t MGgvccheckf(GVC *);
int32_t MPgvcchkf(GVC *);
int32_t MGgvctype(GVC *);
int32_t MPgvctype(GVC *, int32_t);
intptr_t MGgvcrefptr(GVC *);
/* The reference is an intptr_t and the result has the same type. What kind of record it points to
   is not part of the type, so the reader of the value has to learn it from elsewhere before
   casting it back. */
intptr_t MPgvcrefptr(GVC *, intptr_t);
int32_t MBgphds(DSVAR *, VDP *);
int32_t MRBgphds(VDP *);
int32_t MBgphds_set_backptr(DSVAR *, VDP *);
int32_t MBargds(DSVAR *, ARG *);
int32_t MRBargds(ARG *);
int32_t MBargloc(LOCDAT *, ARG *);
int32_t MRBargloc(ARG *);
int32_t MBruleds(DSVAR *, intptr_t);
/* Both the variable and the intptr_t are passed, whereas MRBgphds, MRBargds and MRBargloc above
   take a single record. Shortening this one to match them would be a missing parameter and fail
   here. */
int32_t MRBruleds(DSVAR *, intptr_t);
DSVAR *MGvdsany(void);
/* The criteria are three int32_t and a string, and a number can come back through the int32_t *.
   The three in a row have one type, so their order rests on the header. */
DSVAR *MGvdsanyTyped(int32_t, int32_t, int32_t, const char *, int32_t *);
int32_t Mssdefaultfcns(DATASOURCE *);
int32_t Mvdsdfltfcn(DATASOURCE *, DSVAR *);
int32_t Minitrandom(void *);
int32_t Mreadrandom(void *);
int32_t Mtermrandom(void *);
int32_t Mselectrandom(DATASOURCE *, DSVAR *);
void Msleep(int32_t);
/* The one parameter is an int32_t, as in Msleep above, and carries no unit in its type. A call
   moved from one function to the other still compiles although the number may then stand for
   another length of time. */
void Mmsleep(int32_t);

/* Random and database function data sources (qn_fdsrandom.h) */
FDS_DESC FDSrandom(void);
FDS_DESC FDSsybase(void);
FDS_DESC FDStekbase(void);
int32_t FDSrandomSeed(int32_t *, MfcnExtraArg *);
int32_t FDSrandomTerm(MfcnExtraArg *);
int32_t FDSrandomRead(MfcnExtraArg *);
/* The five parameters from here to FDSrandomMatrix are the same, and FDSevalInit, FDSevalTerm and
   FDSevalRead further down have them too. One function pointer type can therefore hold any of
   these, which is lost as soon as one of them changes. */
int32_t FDSrandomByte(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSrandomWord(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSrandomLong(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSrandomFloat(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSrandomDouble(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSrandomMatrix(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t sql_query_and_result(void);
int32_t sql_get_db_list(void);
int32_t sql_get_rel_list(void);
int32_t sql_get_col_list(void);
int32_t sql_valid_check(void);
void sql_open_db(void);
void sql_close_db(void);
void sql_construct(void);

/* The expression-language function data source (qn_fdseval.h) */
FDS_DESC FDSeval(void);
int32_t FDSevalInit(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSevalTerm(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSevalRead(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSevalEvalString(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
int32_t FDSevalReadDsValue(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t);
void QNFDSevalcleanup(void);

/* Rules (qn_rule.h) */
VOhandle VOruCreate(void);
int32_t VOruStatistic(int32_t);
int32_t VOruValid(VOhandle);
VOhandle VOruReference(VOhandle);
void VOruDereference(VOhandle);
int32_t VOruRefCount(VOhandle);
VOhandle VOruClone(VOhandle);
int32_t VOruSave(VOhandle, VOhandle);
VOhandle VOruRetrieve(VOhandle);
int32_t VOruGetInfo(VOhandle, int32_t, ...);
int32_t VOruGetRuleData(VOhandle, int32_t, ...);
int32_t VOruSetInfo(VOhandle, int32_t, ...);
int32_t VOruSetRuleData(VOhandle, int32_t, ...);
/* The arguments come in as an array by address and not as an open list like in VOruGetInfo. C has
   no portable way to build a variable argument list at run time, so a wrapper that gathers its
   arguments in a loop needs this form. */
int32_t VOruGetInfoArgs(VOhandle, int32_t, int32_t *, intptr_t **);
VOhandle VOruGetDqFromOb(VOhandle);
int32_t VOruNumInOb(VOhandle);
VOhandle VOruGetFromOb(VOhandle, int32_t);
int32_t VOruAddToOb(VOhandle, VOhandle, int32_t);
int32_t VOruDelFromOb(VOhandle, VOhandle);
int32_t VOUruFreeCond(VOruCond *, VOhandle, int32_t);
int32_t VOUruFreeAction(VOruAction *, VOhandle, int32_t);
int32_t VOUruRefCond(VOruCond *, VOhandle, int32_t);
int32_t VOUruRefAction(VOruAction *, VOhandle, int32_t);
/* The writable condition comes first and the const one second, so the copy goes from right to left
   as in an assignment. VOUruCopyAction follows the same order with its own type, which keeps
   conditions and actions apart. */
int32_t VOUruCopyCond(VOruCond *, const VOruCond *, VOhandle);
int32_t VOUruCopyAction(VOruAction *, const VOruAction *, VOhandle);
void VOUruGetEventTypes(VOhandle, int32_t *, int32_t *, int32_t *, int32_t *, int32_t *);
int32_t VOUruAdjustEvents(VOhandle, VOhandle);
int32_t VOUruDelete(VOhandle, int32_t, const uint8_t *);
/* The byte array at the end is writable, whereas VOUruDelete above takes it as const. After this
   call the array may hold different values, so it cannot be reused as the same selection without
   care. */
int32_t VOUruMove(VOhandle, int32_t, VOhandle, uint8_t *);
int32_t VOUruCopy(VOhandle, int32_t, VOhandle, uint8_t *);
/* Two variables of one type follow the object, and VOUruChangeDsv below has the same type. Neither
   the order of old and new nor the choice between the two functions can be checked by the
   compiler. */
int32_t VOUruSwitchDsv(VOhandle, DSVAR *, DSVAR *);
int32_t VOUruChangeDsv(VOhandle, DSVAR *, DSVAR *);
int32_t VOUruBindDsv(VOhandle);
int32_t VOUruConvert(VOhandle);

/* Graph and variable-descriptor bodies in streams (qn_graphbody.h) */
int32_t MAdgsave(QN_DATAGROUP *, VOhandle);
QN_DATAGROUP *MAdgretrieve(VOhandle);
int32_t MAvdsave(VDP *, VOhandle);
VDP *MAvdretrieve(VOhandle);
/* The stream comes first from here on, while MAdgsave and MAvdsave above take the record first and
   the stream second. The change of order inside one group is real, so a call cannot be copied from
   one half to the other. */
int32_t MAsavaxinfo(VOhandle, VIdax *);
VIdax *MArstaxinfo(VOhandle);
int32_t MAsavaxdesc(VOhandle, VIad *);
VIad *MArstaxdesc(VOhandle);
int32_t MAsavattr(VOhandle, VDP *);
int32_t MArstattr(VOhandle, VDP *);
int32_t MAsavpdfd(VOhandle, QN_DATAGROUP *);
int32_t MArstpdfd(VOhandle, QN_DATAGROUP *);

/* View files (qn_viewfile.h) */
int32_t MAgetversion(const char *);
void *MArestore(const char *);
/* The result is a void *, as the stream may hold records of more than one kind. The caller has to
   find out which kind it was given before it uses the pointer as a typed record. */
void *MArestore_anytype(VOhandle);
int32_t MAsave(void *, const char *);
int32_t MAsave_to_stream(void *, VOhandle);
/* The stream is first and the record second, the reverse of MAsave_to_stream directly above. The
   record is a void *, and since other pointers convert to that silently, the order needs attention
   in a call. */
int32_t MAsave_anytype(VOhandle, void *);
int32_t MAsaveback(VIEW *, const char *, int32_t);
int32_t MAwrite_flag_get(void);
int32_t MAwrite_flag_set(int32_t);
VOhandle MAOpenStream(const char *, int32_t);
int32_t MACloseStream(VOhandle);
void *MAfind_entry(uint32_t, int32_t);
VIEW *MAviewrst(VOhandle);
DATASOURCELIST *MAdslrst(VOhandle);
DATASOURCE *MAdsrcrst(VOhandle);
DSVAR *MAvdsrst(VOhandle);
GVC *MAgvcrst(VOhandle);
LOCDAT *MAlocdatrst(VOhandle);
FCN *MAfcnrst(VOhandle);
ARG *MAargrst(VOhandle);
int32_t MAviewsav(VIEW *, VOhandle);
int32_t MAdslsav(DATASOURCELIST *, VOhandle);
/* An intptr_t stands between the record and the stream, as it does in MAvdssav, MAgvcsav,
   MAlocdatsav and MAargsav below. MAviewsav and MAdslsav above have no such middle argument, so
   the saving functions do not all fit one function pointer type. */
int32_t MAdsrcsav(DATASOURCE *, intptr_t, VOhandle);
int32_t MAvdssav(DSVAR *, intptr_t, VOhandle);
int32_t MAgvcsav(GVC *, intptr_t, VOhandle);
int32_t MAlocdatsav(LOCDAT *, intptr_t, VOhandle);
int32_t MAargsav(ARG *, intptr_t, VOhandle);
/* Here the stream comes first and the record second, with nothing between them, unlike MAargsav
   right above. The difference in order and in number is part of the exported type and must be
   kept. */
int32_t MAfcnsav(VOhandle, FCN *);

/* Views (qn_viewapi.h) */
VIEW *TviCreate(void);
VIEW *TviCreateFromDrawing(VOhandle);
VIEW *TviClone(VIEW *);
VIEW *TviLoad(const char *);
/* The memory block is a void * with an int32_t length. The pointer and the length that TviMemSave
   stores have these very types, so the two values can be passed on as they were received. */
VIEW *TviMemLoad(void *, int32_t);
VIEW *TviStreamLoad(VOhandle);
/* The result is untyped, whereas TviLoad above returns a VIEW * for the same const char *. A void
   * converts silently to any object pointer in C, so a wrong assumption about what the file held
   is not reported. */
void *TviFileLoad(const char *);
int32_t TviSave(VIEW *, const char *);
int32_t TviASCIISave(VIEW *, const char *);
int32_t TviSaveBack(VIEW *, const char *, int32_t);
/* Two addresses are passed so that the callee can set the caller's pointer and length. The first
   has to be the address of a void * variable, because a char ** is not accepted in its place. */
int32_t TviMemSave(VIEW *, void **, int32_t *);
int32_t TviASCIIMemSave(VIEW *, void **, int32_t *);
int32_t TviStreamSave(VIEW *, VOhandle);
int32_t TviFileSave(VIEW *, const char *, int32_t);
VIEW *TviReference(VIEW *);
int32_t TviDereference(VIEW *);
int32_t TviRefCount(VIEW *);
int32_t TviDestroyRequested(VIEW *);
int32_t TviDestroy(VIEW *);
int32_t TviValid(VIEW *);
VOhandle TviGetDrawing(VIEW *);
/* A drawing goes in and a VOhandle comes back. As the result has the same type as the argument, it
   may be taken for a status by mistake, but it is a handle and has to be treated as one. */
VOhandle TviPutDrawing(VIEW *, VOhandle);
DATASOURCELIST *TviGetDataSourceList(VIEW *);
DATASOURCELIST *TviPutDataSourceList(VIEW *, DATASOURCELIST *);
intptr_t TviGetParent(VIEW *);
struct DRAWPORT *TviGetDrawport(VIEW *);
char *TviGetComment(VIEW *);
char *TviPutComment(VIEW *, const char *);
int32_t TviGetVersion(VIEW *);
int32_t TviGetGridSpacing(VIEW *);
int32_t TviPutGridSpacing(VIEW *, int32_t);
int32_t TviGetMinorTickSpacing(VIEW *);
int32_t TviGetMiddleTickSpacing(VIEW *);
int32_t TviGetMajorTickSpacing(VIEW *);
int32_t TviPutMinorTickSpacing(VIEW *, int32_t);
int32_t TviPutMiddleTickSpacing(VIEW *, int32_t);
int32_t TviPutMajorTickSpacing(VIEW *, int32_t);
DSVAR *TviGetNamedDsVar(VIEW *, const char *, const char *);
int32_t TviMergeDrawing(VIEW *, VOhandle);
int32_t TviExciseDrawing(VIEW *, VOhandle);
int32_t TviOpenData(VIEW *);
int32_t TviReadData(VIEW *);
int32_t TviCloseData(VIEW *);
int32_t TviForEachDataSource(VIEW *, TdlDsFn, void *);
int32_t TviForEachVar(VIEW *, TdlVarFn, void *);
VOhandle TviUpdateDynDq(VIEW *, int32_t);
int32_t TviTestDynamics(VIEW *);
int32_t TviConvertDynamics(VIEW *);
/* The names of this function and the next begin with Tds, though they are declared with the view
   functions because their header is the same. Each of them takes two data sources of one type
   followed by an int32_t. */
int32_t TdsCompareDs(DATASOURCE *, DATASOURCE *, int32_t);
int32_t TdsMerge(DATASOURCE *, DATASOURCE *, int32_t);
int32_t TviMergeAddDataSources(VIEW *, DATASOURCELIST *, int32_t);
/* A list comes back here, while TviMergeAddDataSources above returns an int32_t for the same
   arguments. Ignoring the result may therefore leave a list that nobody holds. */
DATASOURCELIST *TviMergeDataSources(VIEW *, DATASOURCELIST *, int32_t);
DATASOURCELIST *TviShareDataSources(VIEW *, DATASOURCELIST *, int32_t);


/* Display runtime and graph machinery (qn_drawport.h) */
DRAWPORT *TdpCreate(VOhandle, VIEW *, const double *, const double *);
DRAWPORT *TdpCreateStretch(VOhandle, VIEW *, const double *, const double *);
/* One int32_t more than TdpCreate and TdpCreateStretch, placed at the end. Leaving it out in a
   call is reported as too few arguments, which would not be so without a prototype. */
DRAWPORT *TdpCreateFixedScale(VOhandle, VIEW *, const double *, const double *, int32_t);
DRAWPORT *TdpSetupDraw(VOhandle, VIEW *, const double *, const double *);
DRAWPORT *TdpSetupStretch(VOhandle, VIEW *, const double *, const double *);
int32_t TdpDraw(DRAWPORT *);
int32_t TdpDrawNext(DRAWPORT *);
int32_t TdpRedrawNext(DRAWPORT *);
int32_t TdpDrawObject(DRAWPORT *, VOhandle);
int32_t TdpRedrawObject(DRAWPORT *, VOhandle);
/* Its type equals that of TdpDrawObject and TdpRedrawObject above. The difference between drawing
   first, next or again is in the name alone, and a change from one to another needs no change in
   the arguments. */
int32_t TdpDrawNextObject(DRAWPORT *, VOhandle);
int32_t TdpErase(DRAWPORT *);
int32_t TdpEraseObject(DRAWPORT *, VOhandle);
int32_t TdpRedraw(DRAWPORT *, const double *, int32_t);
int32_t TdpDone(DRAWPORT *);
int32_t TdpFront(DRAWPORT *);
int32_t TdpBack(DRAWPORT *);
int32_t TdpEraseRefresh(DRAWPORT *);
int32_t TdpDrawToScreen(DRAWPORT *, VOhandle, int32_t);
VOhandle TdpGetScreen(DRAWPORT *);
VOhandle TdpGetVpObject(DRAWPORT *);
VIEW *TdpGetView(DRAWPORT *);
double *TdpGetScreenVp(DRAWPORT *);
double *TdpGetViewport(DRAWPORT *);
double *TdpGetDrawingVp(DRAWPORT *);
double *TdpGetWindow(DRAWPORT *);
VOhandle TdpGetXform(DRAWPORT *, int32_t);
double TdpGetScale(DRAWPORT *);
int32_t TdpIsDrawn(DRAWPORT *);
double **TdpObsvpGet(DRAWPORT *);
uint32_t TdpMaskPlanes(DRAWPORT *, uint32_t);
int32_t TdpWorldToScreen(DRAWPORT *, const double *, double *);
/* TdpWorldToScreen has the same type. The const point is the input in both, so a call with the
   points the wrong way round fails when the input is declared const and passes when it is not. */
int32_t TdpScreenToWorld(DRAWPORT *, const double *, double *);
int32_t TdpDestroy(DRAWPORT *);
int32_t TdpFree(DRAWPORT *);
/* The callback is spelled out and its parameters are even named. Names in a prototype have no
   meaning to the compiler and need not agree with the header, but the two parameter types and the
   result do. */
int32_t TdpForEachDrawport(int32_t (*)(DRAWPORT *dp, void *data), void *);
int32_t TdpEnableBlink(DRAWPORT *, VOhandle, int32_t);
int32_t TdpIsBlinkEnabled(DRAWPORT *, VOhandle);
void TdpUpdateBlink(int32_t);
int32_t TdpSetRefreshFun(DRAWPORT *, TdpRefreshFn, void *, int32_t);
int32_t TdpPan(DRAWPORT *, const double *);
/* The factor is a double, and TdpZoomTo below takes a const double * instead. A number and an
   address do not convert into each other, so the two calls cannot be mixed up unnoticed. */
int32_t TdpZoom(DRAWPORT *, double);
int32_t TdpZoomTo(DRAWPORT *, const double *);
int32_t TdpResize(DRAWPORT *, const double *);
int32_t TdpPrStart(DRAWPORT *, intptr_t);
int32_t TdpPrEnd(DRAWPORT *, intptr_t);

/* Display runtime and graph machinery (qn_tscreen.h) */
VOhandle TscOpen(const char *, const char *);
VOhandle TscOpenSet(const char *, const char *, ...);
/* No screen is passed, so the answer has to come from what the library remembers. It should be
   asked before another open has a chance to replace that memory. */
int32_t TscOpenError(void);
VOhandle TscOpenWindow(const char *, intptr_t, const char *);
/* A second intptr_t stands behind the first, compared with TscOpenWindow. As both are integers
   wide enough for a pointer, exchanging them compiles. */
VOhandle TscOpenRemoteWindow(const char *, intptr_t, intptr_t, const char *);
int32_t TscClose(VOhandle);
int32_t TscCloseCurrentScreen(void);
VOhandle TscSetCurrentScreen(VOhandle);
int32_t TscErase(VOhandle);
int32_t TscDrawBackground(VOhandle, const double *);
int32_t TscDraw(VOhandle, const double *);
int32_t TscDrawNext(VOhandle);
int32_t TscRedraw(VOhandle, const double *);
int32_t TscReset(VOhandle);
int32_t TscFlush(VOhandle);
int32_t TscFlushCurrentScreen(void);
DRAWPORT *TscFindDrawport(VOhandle, const double *);
VOhandle TscDefForecolor(VOhandle, VOhandle);
VOhandle TscDefBackcolor(VOhandle, VOhandle);
int32_t TscOnDraw(VOhandle, TscOnDrawFn, void *);
int32_t TscPrintStart(VOhandle, intptr_t);
int32_t TscPrintEnd(VOhandle);
/* The result and the fixed argument are both intptr_t, and an open list follows. An address can be
   carried in either of them after a cast, and the compiler has no view of what it leads to. */
intptr_t TscPrintSet(intptr_t, ...);
VOhandle TOpenScreen(const char *, const char *);
/* The four functions beginning with a plain T have the types of TscOpen, TscCloseCurrentScreen,
   TscSetCurrentScreen and TscFlushCurrentScreen in this order. A pointer to one of a pair can hold
   the other. */
int32_t TCloseScreen(void);
VOhandle TActiveScreen(VOhandle);
int32_t TFlushScreen(void);

/* Display runtime and graph machinery (qn_evreq.h) */
VUerRequest *VUerRectEdgePost(VOhandle, VUerFcn, void *, int32_t, const double *, int32_t, const char *, int32_t);
/* The parameters of VUerRectEdgePost are repeated in the same order, and a drawport and a const
   rectangle are added at the end. The struct tag is used for the drawport, and it is already known
   at file scope at this point. */
VUerRequest *VUerRectEdgeDpPost(VOhandle, VUerFcn, void *, int32_t, const double *, int32_t, const char *, int32_t, struct DRAWPORT *, const double *);
VUerRequest *VUerObjectEdgePost(VOhandle, VUerFcn, void *, int32_t, VOhandle, VOhandle, int32_t, const char *, int32_t);
VUerRequest *VUerObjectEdgeDpPost(VOhandle, VUerFcn, void *, int32_t, VOhandle, VOhandle, int32_t, const char *, int32_t, struct DRAWPORT *, const double *);
VUerRequest *VUerBoundaryEventPost(VOhandle, VUerFcn, void *, int32_t, int32_t, int32_t, ...);
/* Unlike the two pairs above, this has exactly the type of VUerBoundaryEventPost. Whatever the Dp
   form needs in addition can only be in the open part, where neither its presence nor its type is
   checked. */
VUerRequest *VUerBoundaryEventDpPost(VOhandle, VUerFcn, void *, int32_t, int32_t, int32_t, ...);
VUerRequest *VUerWinEventPost(VOhandle, VUerFcn, void *, int32_t, int32_t, int32_t);
VUerRequest *VUerCatchAllEventPost(VOhandle, VUerFcn, void *, int32_t, int32_t);
VUerRequest *VUerServiceResultPost(VOhandle, VUerFcn, void *, int32_t, VOhandle, int32_t, int32_t);
int32_t VUerIsActive(VUerRequest *);
void VUerActivate(VUerRequest *);
void VUerDeactivate(VUerRequest *);
void VUerActivateClient(VOhandle);
void VUerDeactivateClient(VOhandle);
void VUerClearAll(VOhandle);
void VUerClearAllForMonClient(VOhandle);
int32_t VUerHandleLocEvent(VOhandle);
int32_t VUerHandleWinEvent(VOhandle, GRwindow_event *);
/* The function pointer is written out here, so its void * parameter and int32_t result are
   compared with the header too. The argument for it follows directly as a void *, and the last two
   parameters are addresses for answers. */
VOhandle VUerHandler(int32_t, int32_t (*)(void *arg), void *, VOhandle *, int32_t *);
void VUerResetWidgetResult(void);
VOhandle VUerSetWidgetResult(VOhandle, int32_t);
int32_t VUerGetWidgetResult(VOhandle *);
int32_t VUerPutKeys(int32_t, const char *);
char *VUerGetKeys(int32_t);
int32_t VUerPutSelectKeys(const char *);
int32_t VUerPutCancelKeys(const char *);
char *VUerGetSelectKeys(void);
char *VUerGetCancelKeys(void);
void VUerListAll(void);

/* Display runtime and graph machinery (qn_inkeys.h) */
int32_t VNXKeylistToSyms(const char *, int32_t **, int32_t **);

/* Display runtime and graph machinery (qn_location.h) */
VOhandle VOloCreate(void);
int32_t VOloStatistic(int32_t);
VOhandle VOloReference(VOhandle);
int32_t VOloRefCount(VOhandle);
void VOloDereference(VOhandle);
void VOloDestroy(VOhandle);
int32_t VOloValid(VOhandle);
void VOloSetup(VOhandle, int32_t, double, double, VOhandle);
/* A handle comes back, where VOloSetup above returns void. The event is const and is not changed
   by way of this pointer, so the caller may go on using it. */
VOhandle VOloWinEventSetup(VOhandle, const GRwindow_event *, VOhandle);
VOhandle VOloWinEventPoll(int32_t);
int32_t VOloKey(VOhandle);
/* The point comes back as a double * and not through a buffer of the caller. Nothing in the type
   says how long it stays valid or that it may be released, so a caller who needs it for long does
   well to copy it. */
double *VOloScpGet(VOhandle);
double *VOloWcpGet(VOhandle);
VOhandle VOloVpGet(VOhandle);
VOhandle VOloScreen(VOhandle);
void VOloSetScreen(VOhandle, VOhandle);
GRwindow_event *VOloWinEventGet(VOhandle);
int32_t VOloType(VOhandle);
int32_t VOloState(VOhandle);
int32_t VOloButton(VOhandle);
int32_t VOloKeySym(VOhandle);
const char *VOloKeyString(VOhandle);
double *VOloMaxPoint(VOhandle);
double *VOloRegion(VOhandle);

/* Display runtime and graph machinery (qn_poll.h) */
VOhandle TPoll(int32_t);
VOhandle TloPoll(int32_t);
int32_t TloSetup(VOhandle, int32_t, const double *, VOhandle, DRAWPORT *);
int32_t TloWinEventSetup(VOhandle, const GRwindow_event *, VOhandle, DRAWPORT *);
DRAWPORT *TGetSelectedDrawport(VOhandle);
/* TGetSelectedDrawport above has the same type, and the other T and Tlo pairs of this group agree
   in the same way. A program can therefore move from one spelling to the other without touching
   its arguments. */
DRAWPORT *TloGetSelectedDrawport(VOhandle);
VOhandle TGetSelectedObject(VOhandle);
VOhandle TloGetSelectedObject(VOhandle);
const char *TGetSelectedObjectName(VOhandle);
const char *TloGetSelectedObjectName(VOhandle);
VOhandle TloGetSelectedSubObject(VOhandle);
const char *TloGetSelectedSubObjectName(VOhandle);

/* Display runtime and graph machinery (qn_select.h) */
int32_t TdrForEachNamedObject(VOhandle, TdrNamedObjectFn, void *);
VOhandle TdrGetSelectedObject(VOhandle, VOhandle, int32_t);
/* The type is that of TdrGetSelectedObject, and both return a VOhandle. Whether the handle is the
   outer object or a part of it depends on the function called and cannot be read off the result. */
VOhandle TdrGetSelectedSubObject(VOhandle, VOhandle, int32_t);
const char *TdrGetSelectedSubObjectName(VOhandle, VOhandle);
const char *TdrGetObjectName(VOhandle, VOhandle);
int32_t TdrNameObject(VOhandle, VOhandle, const char *);
VOhandle TdrGetNamedObject(VOhandle, const char *);
VOhandle TobWasSelected(VOhandle, VOhandle);
int32_t TobForEachSubobject(VOhandle, TobSubobjectFn, void *);
int32_t TobForEachVdp(VOhandle, VOvdpFn, void *);
int32_t TobForEachTopVdp(VOhandle, VOvdpFn, void *);
/* A function pointer goes in and one of the same type comes back, which gives the setter a way to
   return an earlier function. The result can be stored in a TobAcVdpFn variable and passed in
   again later. */
TobAcVdpFn TobSetAcVdpFunPtr(TobAcVdpFn);

/* Display runtime and graph machinery (qn_wereport.h) */
void VUweReportEvent(const GRwindow_event *, int32_t);

/* Display runtime and graph machinery (qn_vdobject.h) */
VOhandle VOvdCreate(void *, int32_t, intptr_t);
int32_t VOvdStatistic(int32_t);
VOhandle VOvdReference(VOhandle);
void VOvdDereference(VOhandle);
int32_t VOvdRefCount(VOhandle);
int32_t VOvdValid(VOhandle);
VOhandle VOvdClone(VOhandle);
int32_t VOvdSave(VOhandle, VOhandle);
VOhandle VOvdRetrieve(VOhandle);
VDP *VOvdGetVdp(VOhandle);
VDP *VOvdAddress(VOhandle);
/* One handle is the whole fixed part, so nothing else is checked. VOvdGetInfo below has the same
   type although the one needs values and the other needs somewhere to store them. */
int32_t VOvdSetInfo(VOhandle, ...);
int32_t VOvdGetInfo(VOhandle, ...);
int32_t VOvdSwitch(VOhandle, VDP *);
VOhandle VOvdReset(VOhandle);
int32_t VOvdChanged(VOhandle);
int32_t VOvdType(VOhandle);
int32_t VOvdColor(VOhandle);
int32_t VOvdDigits(VOhandle);
intptr_t VOvdSvGet(VOhandle);
intptr_t VOvdSvPut(VOhandle, intptr_t);
intptr_t VOvdDvGet(VOhandle);
int32_t VOvdAddParent(VOhandle, VOhandle);
int32_t VOvdDeleteParent(VOhandle, VOhandle);
VOhandle VOvdGetParent(VOhandle);
int32_t VOvdForEachVdp(VOhandle, VOvdpFn, void *);

/* Display runtime and graph machinery (qn_threshold.h) */
VOhandle VOttCreate(VOhandle, int32_t, ...);
VOhandle VOttBitCreate(VOhandle, int32_t, ...);
/* A single intptr_t takes the place of the open list in VOttCreate above. An address passed in it
   needs a cast, but the number of arguments is fixed and can be checked. */
VOhandle VOttDatCreate(VOhandle, int32_t, intptr_t);
/* VOttDatCreate has the same type. Whether the data behind the intptr_t is read as plain
   thresholds or in the other form follows from the name, so it has to have been laid out for the
   function that receives it. */
VOhandle VOttBitDatCreate(VOhandle, int32_t, intptr_t);
VOhandle VOttObCreate(VOhandle, VOhandle);
VOhandle VOttBitObCreate(VOhandle, VOhandle);
VOhandle VOttStrCreate(VOhandle, const char *);
VOhandle VOttBitStrCreate(VOhandle, const char *);
int32_t VOttStatistic(int32_t);
int32_t VOttValid(VOhandle);
VOhandle VOttVd(VOhandle);
int32_t VOttIsRef(VOhandle);
int32_t VOttBitset(VOhandle);
int32_t VOttSize(VOhandle);
int32_t VOttTypeGet(VOhandle);
intptr_t VOttDataGet(VOhandle);
intptr_t VOttLastGet(VOhandle);
VOhandle VOttGetParent(VOhandle);
int32_t VOttAddThresh(VOhandle, int32_t, intptr_t);
int32_t VOttSetDatum(VOhandle, int32_t, intptr_t);
int32_t VOttDelThresh(VOhandle, int32_t);
int32_t VOttGetThresh(VOhandle, int32_t, int32_t *, intptr_t *);
int32_t VOttHasThresh(VOhandle, int32_t);
int32_t VOttScale(VOhandle, double, double);
/* The uint32_t and the int32_t behind it differ in sign, so exchanging them in the header is a
   conflict. In a call the same slip compiles, because the two integer types convert into each
   other silently. */
int32_t VOttAddBitset(VOhandle, uint32_t, int32_t, intptr_t);
int32_t VOttSetBitset(VOhandle, uint32_t, int32_t, intptr_t);
int32_t VOttDelBitset(VOhandle, uint32_t, int32_t);
/* The int32_t goes in by value and three answers come out through pointers of three different
   types. This is one of the calls where exchanging any two of the answers is reported. */
int32_t VOttGetBitset(VOhandle, int32_t, uint32_t *, int32_t *, intptr_t *);
int32_t VOttHasBitset(VOhandle, uint32_t, int32_t);
int32_t VOttUpdate(VOhandle);
int32_t VOttReset(VOhandle);
int32_t VOttChangeRange(VOhandle, double, double);
VOhandle VOttReference(VOhandle);
void VOttDereference(VOhandle);
int32_t VOttRefCount(VOhandle);
VOhandle VOttClone(VOhandle);
int32_t VOttSave(VOhandle, VOhandle);
VOhandle VOttRetrieve(VOhandle);
int32_t VOttTraverse(VOhandle, VOtraverseFn, intptr_t);
/* The result is void, while the two box functions below return an int32_t. The two double * are
   both writable and have one type, so the corners are told apart by position alone. */
void VOttBox(VOhandle, double *, double *);
int32_t VOttXfBox(VOhandle, VOhandle, double *);
int32_t VOttXformBox(VOhandle, VOhandle, double *);
int32_t VOttIntersect(VOhandle, VOhandle, const double *);
int32_t VOttEval(VOhandle, int32_t, VOevalCtx *, VOgenericFn);
VOhandle VOttGetSlotTable(VOhandle);
int32_t VOttSetSlotTable(VOhandle, VOhandle);
int32_t VOttAddParent(VOhandle, VOhandle);
int32_t VOttDeleteParent(VOhandle, VOhandle);
int32_t VOttForEachVdp(VOhandle, VOvdpFn, void *);

/* Display runtime and graph machinery (qn_dynamic.h) */
VOhandle VOdyCreate(void);
int32_t VOdyStatistic(int32_t);
int32_t VOdyValid(VOhandle);
VOhandle VOdyClone(VOhandle);
int32_t VOdySave(VOhandle, VOhandle);
VOhandle VOdyRetrieve(VOhandle);
int32_t VOdyTraverse(VOhandle, VOtraverseFn, intptr_t);
VOhandle VOdyGetSlotTable(VOhandle);
int32_t VOdySetSlotTable(VOhandle, VOhandle);
/* Two float * stand in the middle, without const, although VOdySetRange below takes its limits as
   const float *. An address of a double does not fit either of them. */
int32_t VOdyAttachData(VOhandle, int32_t, VOhandle, float *, float *, VOhandle, VOhandle);
int32_t VOdyDetachData(VOhandle, int32_t, VOhandle);
VOhandle VOdyGetDataObj(VOhandle, int32_t, int32_t);
int32_t VOdyGetAction(VOhandle, int32_t);
void VOdyReOrderActions(VOhandle);
int32_t VOdySetRange(VOhandle, int32_t, VOhandle, const float *, const float *);
/* The limits are written as float, through the same two places that VOdySetRange reads as const. A
   caller who keeps limits in double has to go by way of float variables. */
int32_t VOdyGetRange(VOhandle, int32_t, VOhandle, float *, float *);
int32_t VOdySetRangeVars(VOhandle, int32_t, VOhandle, VDP *, VDP *);
/* A VDP ** for each limit lets the callee store a pointer, while VOdySetRangeVars takes the VDP *
   itself. The variables are not copied by such a call as far as the type shows; the caller
   receives pointers to them. */
int32_t VOdyGetRangeVars(VOhandle, int32_t, VOhandle, VDP **, VDP **);
int32_t VOdySetPath(VOhandle, int32_t, VOhandle, VOhandle);
VOhandle VOdyGetPath(VOhandle, int32_t, VOhandle);
int32_t VOdySetRefPoint(VOhandle, int32_t, VOhandle, VOhandle);
VOhandle VOdyGetRefPoint(VOhandle, int32_t, VOhandle);
int32_t VOdySetTextFormat(VOhandle, int32_t, const char *);
const char *VOdyGetTextFormat(VOhandle, int32_t);
int32_t VOdySetDefaultRefPoint(VOhandle, int32_t);
int32_t VOdyGetDefaultRefPoint(VOhandle);
int32_t VOdySetEraseMethod(VOhandle, int32_t);
int32_t VOdyGetEraseMethod(VOhandle);
int32_t VOdySetEraseColor(VOhandle, VOhandle);
VOhandle VOdyGetEraseColor(VOhandle);
int32_t VOdyGetVisibility(VOhandle);
VOhandle VOdyAttachObject(VOhandle, VOhandle);
/* This is VOdyAttachObject with an int32_t behind the two handles. Both return a VOhandle, so the
   result must not be tested as though it were a status number. */
VOhandle VOdyAttachObjectWithState(VOhandle, VOhandle, int32_t);
int32_t VOdyDetachObject(VOhandle, VOhandle);
int32_t VOdyGetNumParents(VOhandle);
int32_t VOdyParentTraverse(VOhandle, VOtraverseFn, intptr_t);
int32_t VOdySetState(VOhandle, VOhandle, int32_t);
int32_t VOdyForEachVdp(VOhandle, VOvdpFn, void *);
void VOdySetDeepClone(int32_t);
VOhandle VOobDyGet(VOhandle);
int32_t VOobDySet(VOhandle, VOhandle);
/* No result and one handle: a caller cannot tell from this call whether there was anything to
   delete. VOobDyGet, which returns a VOhandle, is the one of this trio whose type can answer that
   beforehand. */
void VOobDyDelete(VOhandle);
int32_t VOobDyIsSupported(VOhandle, int32_t);
int32_t VOobDyGetVisMask(VOhandle, int32_t *);
int32_t VOobDySetVisMask(VOhandle, int32_t);
int32_t VOobDyDelVisMask(VOhandle);
const char *MOdyTypStr(int32_t);
/* Two handles come first, where VOttEval and VOdrEval take one. Their order is not protected by
   type, but leaving one out is, since the int32_t would then stand in the place of a handle. */
int32_t VOdyEval(VOhandle, VOhandle, int32_t, VOevalCtx *, VOgenericFn);
int32_t VOdyChanged(VOhandle, VOhandle);
void VOdyReset(VOhandle, VOhandle);
int32_t VOdyEvaluating(VOhandle, VOhandle);
int32_t VOdyUpdate(VOhandle, VOhandle);
void VOUdyAddRepairRegion(VOhandle, const double *);
void VOUdyRepairObjects(VOhandle);
void VOdyCleanup(void);
void VOobDyCleanup(void);

/* Display runtime and graph machinery (qn_formatter.h) */
void VPdgdf(QN_DATAGROUP *, intptr_t);
intptr_t VGdgdf(QN_DATAGROUP *);
void VPdgdfentry(QN_DATAGROUP *, VDgroupFn);
void VPdgdfdata(QN_DATAGROUP *, void *);
void *VGdgdfdata(QN_DATAGROUP *);
void VPdgdfbuffer(QN_DATAGROUP *, VUbf *);
VUbf *VGdgdfbuffer(QN_DATAGROUP *);
/* The array of strings is a char *const *: the callee may not replace the pointers but could write
   to the characters. A plain char ** converts to this type without a cast, a const char ** does
   not. */
void VPdgdfargs(QN_DATAGROUP *, char *const *, int32_t);
void VPdgdfaddarg(QN_DATAGROUP *, const char *, const char *);
void VPdgdfdelarg(QN_DATAGROUP *, const char *);
/* Three stars are needed to hand back an array of strings through a parameter: the callee sets a
   char ** variable of the caller. The same type is also the result, and the int32_t * leaves room
   for a number beside it. */
char **VGdgdfargs(QN_DATAGROUP *, char ***, int32_t *);
char *VGdgdfarg_value(QN_DATAGROUP *, const char *);
int32_t VPdgsetup(QN_DATAGROUP *);
int32_t VPdgdrcontext(QN_DATAGROUP *, double *, double **, int32_t);
/* VPdgdrcontext above has this type as well. The two can be passed through the same function
   pointer, which means that the order in which they are called is not something the compiler can
   watch over. */
int32_t VPdgdrdata(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VPdgtakedata(QN_DATAGROUP *);
int32_t VPdgdfquery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VPdgdfmessage(QN_DATAGROUP *, int32_t, intptr_t);
/* One intptr_t more than VPdgdfmessage has. Calls to the shorter function with a fourth argument,
   or to this one without it, are reported because the number of arguments is fixed. */
int32_t VPdgsendmsg(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
void VPdgcleanup(QN_DATAGROUP *);
void VItempremove(VIdfd *);
void VPdgdfreset(QN_DATAGROUP *);
int32_t VPdgdraw(QN_DATAGROUP *, double *, double **);
void VPdgdisplay(QN_DATAGROUP *);
void VPdgdrawnull(QN_DATAGROUP *, double *, double **);
int32_t VIshowgraph(QN_DATAGROUP *, int32_t, double *, double **, int32_t);
int32_t VPdgdfcontext_only(int32_t);

/* Display runtime and graph machinery (qn_histbuf.h) */
VUbf *VUbfCreate(QN_DATAGROUP *);
void VUbfDestroy(VUbf *);
int32_t VUbfValidate(QN_DATAGROUP *, VUbf *);
void VUbfReset(QN_DATAGROUP *, VUbf *);
void VUbfFlushData(VUbf *);
/* Two more pointers are writable besides the pointer that is returned: one to a function variable
   of the type VIaccessFunction and one to a void *. The caller needs variables for both before the
   call. */
VUbfIteration *VUbfGetUndispData(QN_DATAGROUP *, VUbf *, VIaccessFunction *, void **);
int32_t VUbfShift(VUbf *, int32_t, int32_t, int32_t);
VUbfIteration *VUbfGetFirstIterData(VUbf *, int32_t);
/* The step from one iteration to the next takes the current one as its last argument.
   VUbfGetFirstIterData has the same parameters without it, so a loop starts there and passes each
   result back in here. */
VUbfIteration *VUbfGetNextIterData(VUbf *, int32_t, VUbfIteration *);
VUbfIteration *VUbfGetIterData(VUbf *, int32_t, int32_t);
int32_t VUbfGetNumIters(VUbf *, int32_t);
int32_t VUbfGetIterIndex(VUbf *, int32_t, VUbfIteration *);
int32_t VUbfGetFirstIterCount(VUbf *, int32_t);
int32_t VUbfGetIterCount(VUbfIteration *);
int32_t VUbfGetNormValue(VUbfIteration *, int32_t, int32_t, int32_t, int16_t *);
int32_t VUbfGetDoubleValue(VUbfIteration *, int32_t, int32_t, int32_t, double *);
int32_t VUbfGetTextValue(VUbfIteration *, int32_t, int32_t, int32_t, char **);
/* The target is a void *, while the three functions above name int16_t, double and char * as
   theirs. Here the caller alone is responsible for a variable of the size that is written, since
   any object pointer is accepted. */
int32_t VUbfGetRawValue(VUbfIteration *, int32_t, int32_t, int32_t, void *);
VIbufq *VIbufqCreate(QN_DATAGROUP *);
void VIbufqDestroy(VIbufq *);
/* The struct tag appears here inside a parameter list, where it would be a separate type if it
   were new. The headers therefore have to make it known before this line for the two declarations
   to agree. */
VIbufqElem *VIbufqGetUdispElem(QN_DATAGROUP *, struct SAVED_DATA *);
int32_t VIbufqShift(VIbufq *, int32_t, int32_t);
VIbufqElem *VIbufqGetFirstIteration(VIbufq *, int32_t, int32_t);
VIbufqElem *VIbufqGetNextIteration(VIbufqElem *);
int32_t VIbufqGetNormValue(VIbufqElem *, int32_t, int32_t, int32_t, int16_t *);
int32_t VIbufqGetRawValue(VIbufqElem *, int32_t, int32_t, int32_t, void *);

/* Display runtime and graph machinery (qn_guard.h) */
int32_t VXguard(QN_DATAGROUP *, const VDlimits *);
int32_t VXssdextract(QN_DATAGROUP *, SAVED_DATA *);
void VXssdsweep(SAVED_DATA *);
VXddg *VXddgmake(QN_DATAGROUP *);
/* A pointer of the same type comes back, which VUfree does not offer. A caller can assign the
   result to the variable it passed and so avoid keeping the old pointer in use after the call. */
VXddg *VXddgfree(VXddg *);
VXdvd *VXdvdmake(QN_DATAGROUP *);
VXdvd *VXdvdfree(VXdvd *, int32_t);
/* The limits come back as a pointer to const, the type that VXguard above takes as its second
   parameter. The result can go in there directly, and a caller should test it first as with any
   search by name. */
const VDlimits *VXlimitsfind(const char *);

/* (qn_symbols.h) */
void VXsymbol(int32_t, const double *, const double *);
void VXrect(const double *, const double *, int32_t);
void VXstrLpad(char *, int32_t);
/* The string is changed in place and an int32_t goes with it. Padding can make a string longer, so
   the array has to have room for the padded text and its final zero byte and not just for the text
   passed in. */
void VXstrRpad(char *, int32_t);
void VXstrCpad(char *, int32_t);
void VXstrjustify(char *, int32_t, int32_t, int32_t, int32_t);
/* Nothing but the string is passed, and it is not const. A string literal must not be given,
   because writing to one is undefined in C even though its type lets the call compile. */
void VXstrstrip(char *);
int32_t VXstrscale(int32_t, int32_t, int32_t, int32_t, int32_t);
void VXvpframe(const double *);
void VXvpbevelframe(const VIframe *);
int32_t VXLighten(int32_t);
int32_t VXDarken(int32_t);
int32_t VXvpshrink(double *, int32_t);
/* The rectangle is altered through the pointer, and VXvpshrink above has the same type. A caller
   who needs the old rectangle again should keep a copy and not count on the opposite call to
   restore it. */
int32_t VXvpexpand(double *, int32_t);

/* (qn_clrthresh.h) */
void VXcttline(const double *, int32_t, const double *, int32_t, const VIctt *, int32_t, const int32_t *, int32_t, int32_t);
void VXcttvect(const double *, int32_t, const double *, int32_t, const VIctt *, int32_t, const int32_t *);
/* The two end points are const GRpolar *, and the first parameter remains const double *. In
   VXcttvect both places hold const double *, so the two functions cannot be given each other's
   points. */
void VXcttplrvect(const double *, const GRpolar *, int32_t, const GRpolar *, int32_t, const VIctt *, int32_t);
void VXcttrect(const double *, int32_t, const double *, int32_t, const VIctt *, int32_t, int32_t);
void VXcttbevelrect(const double *, int32_t, const double *, int32_t, const VIctt *, int32_t, int32_t, int32_t);
int32_t VXcttcolor(int32_t);

/* (qn_ticks.h) */
VItd *VXtdsetup(VItd *);
VItd *VXticgap(VItd *);
VItd *VXtdshift(VItd *, double);
/* This type, a void *, a double *, a char * and a VItd * with an int result, occurs again in
   VOdgticlabvarfcn, VUdgticlabstrfcn, VDdigitsFormatLabel and VDfaderLevelLabel. The char * has no
   size beside it, so a label function has to keep to a length agreed elsewhere. */
int VXtddeflabelfcn(void *, double *, char *, VItd *);
/* The function and its data come back through addresses, so both variables of the caller can be
   set in one call. VXtdresetdeflabel below takes the same two by value, which lets a caller pass
   on what it has received. */
void *VXtddeflbl(VItd *, ticlabfcn *, void **);
void VXtdresetdeflabel(VItd *, ticlabfcn, void *);
int32_t VXisdeflabel(ticlabfcn);
int32_t VXdghasdeflabel(QN_DATAGROUP *, int32_t);
void VXdgdeflabel(QN_DATAGROUP *, int32_t, double, double);
void VXtldexpand(QN_DATAGROUP *);
int32_t VXtdusenewlabelstyle(int32_t);
int32_t VXtdcurrentlabelstyle(void);
const char *VXtdsetlabelformat(const char *);
const char *VXtdgetlabelformat(void);
int32_t VXlblsize(VItd *);
void VXticlsize(VItld *, double, double, double *);
void VXticmaxlsize(VDP *, double, double, double *);
VItld **VXtldamake(QN_DATAGROUP *);
/* The array goes in with an int32_t behind it, while VXtldamake returns the array alone. The
   number has to be known from somewhere else, because an array of pointers does not carry its own
   length. */
void VXtldafree(VItld **, int32_t);
int32_t VXnewfmtlabel(const double *, double, VItld *, int32_t);
int32_t VXfmtlabel(const double *, double, VItld *, int32_t);
int32_t VXtlddraw(VItld *, const double *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t VXtic_length(void);
int32_t VXticlabel_offset(void);
int32_t VXteststrfit(int32_t, int32_t, int32_t, double, double);
void VXarctics(int32_t, int32_t, const double *, int32_t, int32_t, int32_t, VItd *);

/* (qn_axis.h) */
VUax *VUaxCreate(double, double);
void VUaxDestroy(VUax *);
int32_t VUaxSet(VUax *, ...);
/* An int32_t stands in front of the ellipsis, whereas VUaxSet begins the open list right after the
   axis. A call that asks for one thing can therefore have its selector checked here, and none of
   the arguments of the setter are. */
int32_t VUaxGet(VUax *, int32_t, ...);
int32_t VUaxSetupForDrawing(VUax *);
void VUaxDraw(VUax *);
int32_t VUaxDrawRange(VUax *, double, double);

/* (qn_layout.h) */
VXld *VXldcreate(int32_t);
void VXldfree(VXld *);
void VXldSet(VXld *, ...);
int32_t VXeffective_context_priority(QN_DATAGROUP *, uint32_t *, int32_t);
int32_t VXldsetup(QN_DATAGROUP *, VXld *, const char *);
/* The int32_t is the question and the void * the place for the answer. How much is written depends
   on the question, so a variable that fits one question may be too small for another. */
int32_t VXldquery(VXld *, int32_t, void *);
void VXlddisplay(QN_DATAGROUP *, VXld *);

/* (qn_legend.h) */
void VXsflabel(const double *, const char *, int32_t, int32_t);
void VXlabel(const double *, const char *, int32_t);
int32_t VXfmttitle(const char *, const double *, double *, int32_t, int32_t, int32_t, VItitlefont *, int32_t *);
int32_t VXtitle(const char *, const double *, double *, int32_t, int32_t, int32_t);
void VXbox(const double *, const double *, int32_t);
/* The attributes are not const, although the function returns a single int32_t. The type leaves
   open whether the structure is changed, so a shared one should not be assumed to stay as it is. */
int32_t VXclrndx(VXdispattr *, int32_t);
void VXlegsetup(VXld *, double *);
void VXlegend(VXld *, double *, int32_t);
/* The type is the same as that of VXlegsetup, as VXl_legend is the same as VXlegend. Setup and
   drawing have to be taken from the same pair by name, since a mixed pair compiles. */
void VXlegl_setup(VXld *, double *);
void VXl_legend(VXld *, double *, int32_t);

/* (qn_subdrawing.h) */
VOhandle VOsdCreate(const char *, intptr_t, VOhandle, double, const VOattr *);
int32_t VOsdStatistic(int32_t);
VOhandle VOsdReference(VOhandle);
void VOsdDereference(VOhandle);
int32_t VOsdRefCount(VOhandle);
VOhandle VOsdClone(VOhandle);
int32_t VOsdValid(VOhandle);
int32_t VOsdSave(VOhandle, VOhandle);
VOhandle VOsdRetrieve(VOhandle);
int32_t VOsdTraverse(VOhandle, VOtraverseFn, intptr_t);
int32_t VOsdAtGet(VOhandle, VOattr *);
int32_t VOsdAtSet(VOhandle, const VOattr *);
VOhandle VOsdPtGet(VOhandle, int32_t);
void VOsdPtSet(VOhandle, int32_t, VOhandle);
void VOsdBox(VOhandle, double *, double *);
int32_t VOsdXfBox(VOhandle, VOhandle, double *);
int32_t VOsdXformBox(VOhandle, VOhandle, double *);
int32_t VOsdIntersect(VOhandle, VOhandle, const double *);
int32_t VOsdEval(VOhandle, int32_t, VOevalCtx *, VOgenericFn);
VOhandle VOsdGetSlotTable(VOhandle);
int32_t VOsdSetSlotTable(VOhandle, VOhandle);
VOhandle VOsdDspEnv(VOhandle, const VOhandle *);
/* The angle goes in as double and the result comes back as float, as in the three scale functions
   below. Comparing the result with the double that was passed can fail for a value such as 0.1,
   which the two types round differently. */
float VOsdRotate(VOhandle, double);
float VOsdXScale(VOhandle, double);
float VOsdYScale(VOhandle, double);
float VOsdScale(VOhandle, double);
void VOsdGetXformParams(VOhandle, double *, double *, double *);
/* Each parameter is a const double * and not a double, so even a single number is passed by
   address. VOsdGetXformParams has the same places without const, which lets the same variables
   serve for reading and for writing back. */
void VOsdSetXformParams(VOhandle, const double *, const double *, const double *);
VOhandle VOsdGetXform(VOhandle);
const char *VOsdFilename(VOhandle);
VIEW *VOsdViGet(VOhandle);
VOhandle VOsdDrGet(VOhandle);
int32_t VOsdViKeep(VOhandle, int32_t);
int32_t VOsdDrKeep(VOhandle, int32_t);
int32_t VOsdViSet(VOhandle, const char *, VIEW *);
/* A VIEW * comes back, whereas VOsdViSet above returns an int32_t for the same arguments. The type
   allows the former view to be handed to the caller, so the result should not be dropped without
   thought. */
VIEW *VOsdViReplace(VOhandle, const char *, VIEW *);
int32_t VOsdDrSet(VOhandle, const char *, VOhandle);
void VOsdViDynReplace(VOhandle, VIEW *, int32_t, int32_t);
int32_t VOsdHasDynamics(VOhandle);
int32_t VOsdGetDynamicFlag(VOhandle);
int32_t VOsdSetDynamicFlag(VOhandle, int32_t);
int32_t VOsdGetRuleFlag(VOhandle);
int32_t VOsdSetRuleFlag(VOhandle, int32_t);
int32_t VOsdHasDummyView(VOhandle);
int32_t VOsdEvalObject(VOhandle, VOhandle, int32_t, VOevalCtx *, VOgenericFn, VOhandle *);
/* Three handles in a row have one type. An object, a container and a location can be passed in any
   order without complaint, and what a call means depends on getting the order from the header. */
VOhandle VOsdGetSelectedObject(VOhandle, VOhandle, VOhandle, int32_t);
VOhandle VOsdGetSelectedSubObject(VOhandle, VOhandle, VOhandle, int32_t);
const char *VOsdGetSelectedSubObjectName(VOhandle, VOhandle, VOhandle);
void VOsdPoolReset(void);
void VOsdPoolRemove(VOhandle);
void VOsdPoolFnmRemove(const char *);
void VOsdCleanup(void);
int32_t VOsdTopTraverse(VOhandle, VOtraverseFn, intptr_t);
/* The two DSVAR ** are places for pointers, while VOsdSetDsvMapping takes two DSVAR *. The int32_t
   in front has no counterpart there, so the calls differ in more than direction. */
int32_t VOsdGetDsvMapping(VOhandle, int32_t, DSVAR **, DSVAR **);
int32_t VOsdSetDsvMapping(VOhandle, DSVAR *, DSVAR *);
int32_t VOsdMapVars(VOhandle);
int32_t VOsdUnMapVars(VOhandle);
void VOsdEnablePostLoadFixup(int32_t);
int32_t VOsdPostLoadFixup(VOhandle, const char *, VIEW *);

/* (qn_proto.h) */
int32_t TprotoRun(VOhandle, const char *, const PROTO_OPTIONS *);
PROTO_ENV *TprotoInit(VOhandle, const char *, const PROTO_OPTIONS *);
int32_t TprotoHandleInput(PROTO_ENV *, VOhandle);
void TprotoUpdate(PROTO_ENV *);
void TprotoCleanup(PROTO_ENV *);
int32_t TprotoReset(PROTO_ENV *);
int32_t TprotoRedraw(PROTO_ENV *);
/* Two int32_t are inserted in front of the options, compared with TprotoRun; Proto_Init differs
   from TprotoInit in the same way. The other Proto functions take the same arguments as those that
   begin with Tproto. */
int32_t Proto_Run(VOhandle, const char *, int32_t, int32_t, const PROTO_OPTIONS *);
PROTO_ENV *Proto_Init(VOhandle, const char *, int32_t, int32_t, const PROTO_OPTIONS *);
int32_t Proto_Handle_Input(PROTO_ENV *, VOhandle);
void Proto_Update_Display(PROTO_ENV *);
void Proto_Cleanup(PROTO_ENV *);
int32_t Proto_Reset_Display(PROTO_ENV *);
int32_t Proto_Redraw_Display(PROTO_ENV *);
int32_t Proto_Save_Raster(DRAWPORT *, ProtoOverlay *);
/* Its place among the Proto functions comes from the header and not from its parameters: it takes
   no PROTO_ENV *. The two rectangles or points are const double * and have one type, with an array
   of VDP * between them to hold them apart. */
void Handle_Input_Rules(VOhandle, int32_t, int32_t, const double *, VDP **, const double *, void *);

/* (qn_lookup.h) */
int32_t VXgetslot(double, double, double, double, double, double, double, double, int32_t *);
/* Eight double values in a row have one type. The compiler checks how many there are and where the
   int32_t * begins, so adding or dropping one is caught while exchanging any two is not. */
int32_t VXgethzslot(double, double, double, double, double, double, double, double, int32_t *);
/* The integers are placed between the double values here, where VXgetslot has none. In a call this
   gives little protection, since an int passed as a double, or the reverse, is converted silently. */
int32_t VXgetvstripslot(double, double, double, double, double, double, int32_t, int32_t, double, double, int32_t *);
int32_t VXgetstepslot(double, double, double, double, double, double, double, double, int32_t *);
/* A slot number as VXgetslot writes it is an int32_t, and it is followed here by doubles on both
   sides. In the declaration the positions of the integers are fixed; the conversions of C hide a
   shifted argument in a call as long as the number of arguments is right. */
int32_t VXgetslotside(double, double, int32_t, int32_t, double);
int32_t VXgetvslotside(double, double, int32_t, int32_t, int32_t, double, double, double, double);
int32_t VXgetiter(QN_DATAGROUP *, int32_t, int32_t, int32_t, int32_t *);
int32_t VXgetstripiter(int32_t, int32_t, int32_t, int32_t, int32_t *);
/* The iteration comes back through a VUbfIteration **, so the result points into records that
   exist already as far as the type shows. A caller has to provide a pointer variable and not a
   structure. */
int32_t VXgetnode(QN_DATAGROUP *, int32_t, int32_t, double, double, VUbfIteration **);
int32_t VXgetstripnode(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VUbfIteration **);
int32_t VXgetvstripnode(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, VUbfIteration **);
/* The array of pick entries is followed by an int32_t and the double * for the value. The array is
   not const, so its contents may change during the call. */
int32_t VXgetvalue(QN_DATAGROUP *, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgetstepvalue(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXboundingvalue(QN_DATAGROUP *, int32_t, int32_t, int32_t, int32_t, int32_t, double *);
int32_t VXgetstripvalue(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgetvstripvalue(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXstripboundingvalue(QN_DATAGROUP *, int32_t, int32_t, int32_t, int32_t, int32_t, double *);
int32_t VXgetsample(QN_DATAGROUP *, int32_t, int32_t, double, double, double *);
int32_t VXgetlocsample(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, double, double, double *);
int32_t VXgethzlocsample(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, double, double, double *);
int32_t VXgetstripsample(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, double *);
int32_t VXgstriplocsample(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, double *);
int32_t VXgetvstripsample(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, double *);
int32_t VXgvstriplocsample(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, double *);
int32_t VXgetfloor(QN_DATAGROUP *, int32_t, int32_t, double, double, VXpickentry *, int32_t, int32_t, double *);
int32_t VXgetbarfloor(QN_DATAGROUP *, int32_t, int32_t, double, double, VXpickentry *, int32_t, int32_t, int32_t, double *);
int32_t VXglinefillfloor(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgetstripfloor(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgetvstripfloor(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
/* The result is the double itself and there is no address for it, in contrast to the lookups
   around it. That leaves no separate channel for an error, so whatever is returned has to be taken
   as a number. */
double VXdblofval(int32_t, double, double);
int32_t VXgbarlocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXghzbarlocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgpigbarlocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgcenterbarlocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
/* One int32_t more than VXgbarlocval has, placed directly behind the first two. Because of it a
   call cannot be switched between the two functions without changing the arguments. */
int32_t VXgpointslocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXglinelocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXglinefilllocval(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXghilolocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgstriplocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgvstriplocval(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);

/* (qn_bar.h) */
VDformatter *VDbarFormatter(VDformatter *);
/* A VDformatter * goes in and one comes out, as with each of the formatter functions of the graph
   groups. Since they share this type, a table of them can be kept and a graph type chosen by index
   or by name. */
VDformatter *VDpigFormatter(VDformatter *);
VDformatter *VDcenterFormatter(VDformatter *);
VDformatter *VDbarsolidFormatter(VDformatter *);
VDformatter *VDpointsFormatter(VDformatter *);
VDformatter *VDbarpackedFormatter(VDformatter *);
VDformatter *VDhighlowFormatter(VDformatter *);
VDformatter *VDpigdistFormatter(VDformatter *);
int32_t VDbarSetup(QN_DATAGROUP *);
/* The data group, a rectangle, a list of rectangles and a number: VDbarDrData has the same type,
   and so do the corresponding pairs of the other graph types. A structure of function pointers can
   hold either of them in either place, so the right order is a matter of care where it is filled. */
int32_t VDbarDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDbarTakeData(QN_DATAGROUP *);
int32_t VDbarDrData(QN_DATAGROUP *, double *, double **, int32_t);
/* The argument is a void * and not the QN_DATAGROUP * that the functions around it take. A data
   group passed by mistake converts without a warning, so the caller has to make sure that it
   passes what this function expects. */
int32_t VDbarCleanup(void *);
int32_t VDbarQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
/* The last argument is an intptr_t, while VDbarQuery ends in a void *. The first carries a value
   and the second an address, and C does not convert between the two without a cast, so the two
   functions cannot stand in for each other. */
int32_t VDbarMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_graphobj.h) */
VOhandle VOdgCreate(QN_DATAGROUP *, VOhandle, VOhandle, const VOattr *);
VOhandle VOdgReference(VOhandle);
void VOdgDereference(VOhandle);
int32_t VOdgRefCount(VOhandle);
VOhandle VOdgClone(VOhandle);
int32_t VOdgValid(VOhandle);
int32_t VOdgSave(VOhandle, VOhandle);
VOhandle VOdgRetrieve(VOhandle);
int32_t VOdgTraverse(VOhandle, VOtraverseFn, intptr_t);
int32_t VOdgAtGet(VOhandle, VOattr *);
/* The attributes are const here and writable in VOdgAtGet above, the same arrangement as in
   VOsdAtSet and VOinAtSet. It lets a caller fetch a set, alter it and pass the same variable back. */
int32_t VOdgAtSet(VOhandle, const VOattr *);
VOhandle VOdgPtGet(VOhandle, int32_t);
void VOdgPtSet(VOhandle, int32_t, VOhandle);
void VOdgBox(VOhandle, double *, double *);
int32_t VOdgXfBox(VOhandle, VOhandle, double *);
int32_t VOdgXformBox(VOhandle, VOhandle, double *);
int32_t VOdgIntersect(VOhandle, VOhandle, const double *);
int32_t VOdgEval(VOhandle, int32_t, VOevalCtx *, VOgenericFn);
VOhandle VOdgGetSlotTable(VOhandle);
int32_t VOdgSetSlotTable(VOhandle, VOhandle);
VOhandle VOdgDspEnv(VOhandle, const VOhandle *);
int32_t VOdgStatistic(int32_t);
QN_DATAGROUP *VOdgGetDgp(VOhandle);
QN_DATAGROUP *VOdgAddress(VOhandle);
int32_t VOdgSetInfo(VOhandle, ...);
/* Setting and getting share the type of one handle and an open list. Behind the ellipsis a value
   has the promoted type and an address stays a pointer, so the caller has to know which of the two
   each place needs. */
int32_t VOdgGetInfo(VOhandle, ...);
VDP *VOdgVdAdd(VOhandle, VDP *);
/* The int32_t position stands between the handle and the variable. VOdgVdAdd has no position, and
   as an integer and a VDP * do not convert into each other silently, the two calls are kept apart. */
VDP *VOdgVdInsert(VOhandle, int32_t, VDP *);
VDP *VOdgVdRemove(VOhandle, int32_t);
VDP *VOdgVdSwitch(VOhandle, int32_t, VDP *);
VDP *VOdgVd(VOhandle, int32_t);
/* An int32_t sets the orientation, and VOdgGetLegendOrientation returns the same type. As this
   function returns void, reading the value back is the way its type leaves for finding out whether
   it was accepted. */
void VOdgSetLegendOrientation(VOhandle, int32_t);
int32_t VOdgGetLegendOrientation(VOhandle);
void VOdgSetTitleColor(VOhandle, VOhandle);
void VOdgSetLabelColor(VOhandle, int32_t, VOhandle);
void VOdgSetTiclColor(VOhandle, int32_t, VOhandle);
void VOdgSetValueLabelColor(VOhandle, int32_t, VOhandle);
void VOdgSetValueTiclColor(VOhandle, int32_t, VOhandle);
void VOdgSetDataBackColor(VOhandle, VOhandle);
VOhandle VOdgGetTitleColor(VOhandle);
VOhandle VOdgGetLabelColor(VOhandle, int32_t);
VOhandle VOdgGetTiclColor(VOhandle, int32_t);
VOhandle VOdgGetValueLabelColor(VOhandle, int32_t);
VOhandle VOdgGetValueTiclColor(VOhandle, int32_t);
VOhandle VOdgGetDataBackColor(VOhandle);
int32_t VOdgDraw(VOhandle, VOevalCtx *);
int32_t VOdgRedraw(VOhandle, VOevalCtx *);
int32_t VOdgSimpleRedraw(VOhandle, VOevalCtx *);
void VOdgUpdate(VOhandle);
void VOdgUpdateDraw(VOhandle, double *, double **);
void VOdgReset(VOhandle);
int32_t VOdgIsDrawable(VOhandle, VOhandle);
int32_t VOdgIsDrawn(VOhandle);
VOuDrawInfo *VOdgGetDrawInfo(VOhandle);
int32_t VOdgForEachVdp(VOhandle, VOvdpFn, void *);
/* Pointers and characters are both const, so the array may lie in read-only data. A char ** does
   not convert to this type implicitly in standard C and needs a cast. */
int32_t VOdgSetTickLabelStrings(VOhandle, int32_t, const char *const *, int32_t);
int32_t VOdgSetTickLabelStringsArray(VOhandle, int32_t, const char *const *, int32_t);
int32_t VOdgSetTickLabelVar(VOhandle, int32_t, const char *, VDP *, int32_t);
int32_t VOdgSetTickLabelTime(VOhandle, int32_t, const char *, VDP *, int32_t, int32_t);
/* Setting takes const char *const *, and getting needs a char *** to hand back the array. The
   caller passes the address of a char ** variable and the address of an int32_t for the number
   beside it. */
int32_t VOdgGetTickLabelStrings(VOhandle, int32_t, char ***, int32_t *);
int32_t VOdgGetTickLabelVar(VOhandle, int32_t, char **, VDP **, int32_t *);
int32_t VOdgGetTickLabelTime(VOhandle, int32_t, char **, VDP **, int32_t *, int32_t *);
int32_t VOdgGetTickLabelType(VOhandle, int32_t);
void VOdgRemoveTickLabels(VOhandle, int32_t);
void VOdgSetTickLabelEval(VOhandle, int32_t);
int32_t VOdgGetTickLabelEval(VOhandle, int32_t);
int VOdgticlabvarfcn(void *, double *, char *, VItd *);
int VOdgticlabtimefcn(void *, double *, char *, VItd *);
int32_t VOdgSetTitleVar(VOhandle, VDP *, const char *);
void VOdgGetTitleVar(VOhandle, VDP **, char **);
int32_t VOdgSetLabelVar(VOhandle, int32_t, VDP *, const char *);
void VOdgGetLabelVar(VOhandle, int32_t, VDP **, char **);
int32_t VOdgSetValueLabelVar(VOhandle, int32_t, VDP *, const char *);
/* Both answers come through addresses and the function returns void. Variables that are set to
   null before the call are the only way for the caller to recognise an answer that was not
   written. */
void VOdgGetValueLabelVar(VOhandle, int32_t, VDP **, char **);
int32_t VOdgSetRangeVars(VOhandle, int32_t, VDP *, VDP *);
void VOdgGetRangeVars(VOhandle, int32_t, VDP **, VDP **);
/* The array holds VDP * that may not be replaced, though the records behind them can be changed.
   The counterpart VOdgGetVarThresholds returns a VDP **, which converts to this type without a
   cast, so its result can be passed back in. */
int32_t VOdgSetVarThresholds(VOhandle, VDP *, VDP *const *);
VDP **VOdgGetVarThresholds(VOhandle, VDP *);
void VUdgticlabtab(QN_DATAGROUP *, int32_t, char **, int32_t);
void VUdgticlabtab2(QN_DATAGROUP *, int32_t, char **, int32_t);
int VUdgticlabstrfcn(void *, double *, char *, VItd *);

/* (qn_input.h) */
VOhandle VOinCreate(VOhandle, VOhandle, const VOattr *);
int32_t VOinStatistic(int32_t);
VOhandle VOinReference(VOhandle);
void VOinDereference(VOhandle);
int32_t VOinRefCount(VOhandle);
VOhandle VOinClone(VOhandle);
int32_t VOinValid(VOhandle);
VOhandle VOinRetrieve(VOhandle);
int32_t VOinSave(VOhandle, VOhandle);
int32_t VOinTraverse(VOhandle, VOtraverseFn, intptr_t);
int32_t VOinAtGet(VOhandle, VOattr *);
int32_t VOinAtSet(VOhandle, const VOattr *);
VOhandle VOinPtGet(VOhandle, int32_t);
void VOinPtSet(VOhandle, int32_t, VOhandle);
void VOinBox(VOhandle, double *, double *);
int32_t VOinXfBox(VOhandle, VOhandle, double *);
int32_t VOinXformBox(VOhandle, VOhandle, double *);
int32_t VOinIntersect(VOhandle, VOhandle, const double *);
int32_t VOinEval(VOhandle, int32_t, VOevalCtx *, VOgenericFn);
VOhandle VOinGetSlotTable(VOhandle);
int32_t VOinSetSlotTable(VOhandle, VOhandle);
VOhandle VOinDspEnv(VOhandle, const VOhandle *);
/* Three stars hand back an array of VDP *: the callee sets a VDP ** variable, and the int32_t *
   receives a number beside it. VOinPutVarList takes the array with one star less and the number by
   value. */
void VOinGetVarList(VOhandle, VDP ***, int32_t *);
int32_t VOinPutVarList(VOhandle, VDP **, int32_t);
int32_t VOinGetFlag(VOhandle, int32_t);
void VOinPutFlag(VOhandle, int32_t, int32_t);
VOhandle VOinTechnique(VOhandle, VOhandle);
int32_t VOinState(VOhandle, int32_t);
/* The class is returned as a pointer to const, while the class functions further down,
   VNbuttonClass among them, take and return a writable VNclass *. The result from here cannot be
   passed to them without a cast. */
const VNclass *VOinGetClass(VOhandle, int32_t);
int32_t VOinIsDrawn(VOhandle);
int32_t VOinHasData(VOhandle);
int32_t VOinGetUpdateState(VOhandle);
int32_t VOinNewDE(VOhandle);
int32_t VOinFullDraw(VOhandle);
int32_t VOinTakeInput(VOhandle);
GDP *VOinGetGenericData(VOhandle);
SDP *VOinGetData(VOhandle);
void *VOinGetInternal(VOhandle, int32_t);
/* An int32_t is stored here, whereas VOinGetInternal returns a void *. The two are not a pair of
   the same value type, so what has been set with this function cannot be compared directly with
   what the other returns. */
void VOinSetInternal(VOhandle, int32_t, int32_t);
int32_t VOinDraw(VOhandle, VOevalCtx *);
int32_t VOinRedraw(VOhandle, VOevalCtx *);
int32_t VOinSimpleRedraw(VOhandle, VOevalCtx *);
int32_t VOinUpdate(VOhandle);
int32_t VOinErase(VOhandle);
int32_t VOinReset(VOhandle);
void VOinPutData(VOhandle, void *);
void *VOinGetDrawInfo(VOhandle);
/* The third argument is an int32_t here and an intptr_t in the input functions of the classes,
   such as VNbuttonInput. On a 64-bit platform these are different types, so the address of this
   function does not fit a pointer made for those. */
int32_t VOinHandleInput(VOhandle, VUerRequest *, int32_t, VOhandle);

/* (qn_technique.h) */
VOhandle VOitCreate(VNclassFn, VOhandle);
int32_t VOitStatistic(int32_t);
VOhandle VOitReference(VOhandle);
void VOitDereference(VOhandle);
int32_t VOitRefCount(VOhandle);
VOhandle VOitClone(VOhandle);
int32_t VOitValid(VOhandle);
int32_t VOitTraverse(VOhandle, VOtraverseFn, intptr_t);
VOhandle VOitGetSlotTable(VOhandle);
int32_t VOitSetSlotTable(VOhandle, VOhandle);
int32_t VOitSave(VOhandle, VOhandle);
VOhandle VOitRetrieve(VOhandle);
VNclassFn VOitGetInteraction(VOhandle);
VNclassFn VOitPutInteraction(VOhandle, VNclassFn);
VNclassFn VOitGetOldInteraction(VOhandle);
/* A function goes in and one of the same type comes back, exactly as in VOitPutInteraction above.
   The word Old in the name is the whole difference between the two for a reader of a call. */
VNclassFn VOitPutOldInteraction(VOhandle, VNclassFn);
VOhandle VOitGetTemplate(VOhandle);
VOhandle VOitPutTemplate(VOhandle, VOhandle);
const char *VOitGetTemplateName(VOhandle);
void VOitPutTemplateName(VOhandle, const char *);
/* The function is the result, and its data and a number come back through two addresses.
   VOitPutEchoFunction takes all three by value, so what is fetched here can be put back without
   conversion. */
VOitEchoFn VOitGetEchoFunction(VOhandle, void **, int32_t *);
void VOitPutEchoFunction(VOhandle, VOitEchoFn, void *, int32_t);
void VOitPutKeys(VOhandle, int32_t, const char *);
const char *VOitGetKeys(VOhandle, int32_t);
int32_t VOitKeyOrigin(VOhandle, int32_t, int32_t);
void VOitGetList(VOhandle, int32_t *, void **, int32_t *);
/* The list is a const void * together with two numbers, one in front and one behind. Both are
   int32_t, so the compiler would accept them the other way round. */
void VOitPutList(VOhandle, int32_t, const void *, int32_t);
void VOitGetListFlags(VOhandle, uint8_t **, int32_t *);
void VOitPutListFlags(VOhandle, const uint8_t *, int32_t);
void VOitGetListValues(VOhandle, float **, int32_t *);
void VOitPutListValues(VOhandle, const float *, int32_t);
int32_t VOitListStart(VOhandle, int32_t);
VOhandle VOitInput(VOhandle, VOhandle);
const char *VOitMapNativeName(const char *);

/* (qn_vnx.h) */
void VNXExtractObjects(VOhandle, const char *, VNXtod *, VOhandle *);
VOhandle VNXGetObsInBounds(VOhandle, const double *);
/* Handle, name and handle: the string keeps the two handles apart, but does not stop them from
   being exchanged with each other, since both have one type. */
VOhandle VNXGetNamedObject(VOhandle, const char *, VOhandle);
void VNXCleanupTod(VNXtod *);
int32_t VNXGetTwoStateFlag(VOhandle, const char *, const char *, int32_t, int32_t, int32_t);
void VNXGetFlagsFromTemplate(VOhandle, SDP *);
int32_t VNXCheckTemplateType(VOhandle, const char *);
void VNXInitialize(SDP *);
void VNXInitializeSDP(SDP *);
void VNXInitializeVDP(SDP *);
void VNXInitializeGDP(GDP *);
int32_t VNXFillGDP(VOhandle, VOevalCtx *);
void VNXCleanupGDP(GDP *);
void VNXDrawRect(int32_t, const double *, const double *, double **);
void VNXErase(VOhandle);
void VNXSetColors(VOhandle);
void VNXRestoreColors(VOhandle);
void VNXIconicDraw(VOhandle);
const char *VNXGetString(VOhandle);
void VNXSetString(VOhandle, const char *);
const char *VNXGetTextString(VOhandle, const char *);
int32_t VNXFillString(VOhandle, const char *, uint32_t, uint32_t);
int32_t VNXLongestString(char **, int32_t);
void VNXAddChild(VOhandle, VOhandle, int32_t, int32_t, int32_t);
void VNXEvalChildren(VOhandle, int32_t, int32_t, int32_t, int32_t);
void VNXDeleteAllChildren(VOhandle);
VOhandle VNXFindNamedChild(VOhandle, int32_t, int32_t);
/* Three int32_t are followed by two double values. Leaving out one integer in a call moves a
   double into an integer place, but with the number of arguments then wrong the compiler still
   reports it. */
int32_t VNXSendMessageDown(VOhandle, int32_t, int32_t, int32_t, double, double);
void VNXSendMessageUp(VOhandle, int32_t, void *);
int32_t VNXGetParentServiceResult(VOhandle, VUerRequest *, int32_t, VOhandle, void *);
void VNXSetParentServiceResult(VOhandle, int32_t);
VUerRequest *VNXEventSetup(VOhandle, VOhandle, int32_t, int32_t);
const char *VNXGetKeys(VOhandle, int32_t);
int32_t VNXGetInputNumVars(VOhandle);
VDP **VNXGetVarList(VOhandle);
int32_t VNXitGetList(VOhandle, void **, int32_t *);
/* The result is a void **, and the void *** lets the callee set another such pointer in the
   caller. The four functions below take the void ** itself, so the two levels are not to be mixed
   up. */
void **VNXAllocVariables(VOhandle, void ***);
void VNXInitVariables(VOhandle, void **);
void VNXFillVariables(VOhandle, void **);
void VNXSetVariables(VOhandle, void **);
/* This has the same type as the functions that initialise, fill and set the variables. The array
   is passed by value of its pointer, so the caller's own variable still holds the old address
   afterwards and should not be used again once the array has been freed. */
void VNXFreeVariables(VOhandle, void **);
char *VNXGetVdpString(VDP *, int32_t *, int32_t *);
void VNXGetVdpInfo(VDP *, double *, double *, double *);
double VNXGetIndexedValue(SDP *, int32_t);
int32_t VNXClosestIndex(VOhandle, double, int32_t);
int32_t VNXRangeStartIndex(SDP *, int32_t);
double VNXGetNormalValue(double, double, double);
/* Three doubles in and one out, the type of VNXGetNormalValue as well. The two conversions go in
   opposite directions, as the names say, and nothing but the name keeps a caller from applying the
   wrong one. */
double VNXGetValueFromNormal(double, double, double);
double VNXZeroCheck(double, double, double);
int32_t VNXRestoreVariables(VOhandle);
void VNXTakeData(VOhandle);
void VNXDataReset(VOhandle);
void VNXUserEcho(VOhandle, int32_t, int32_t);

/* (qn_vnx.h, drawing and fitting) */
void VNXDrawButton(VOhandle, VOhandle, VOhandle, VOhandle, int32_t, int32_t, int32_t);
void VNXDrawMenuButton(VOhandle, int32_t, int32_t);
void VNXDrawEmbedded(VOhandle, VOhandle, VOhandle, int32_t, int32_t, int32_t, int32_t);
void VNXDrawLayoutBox(VOhandle, VOhandle, VOhandle);
int32_t VNXSetupInObj(VOhandle);
/* Three of the four parameters are writable int32_t addresses and the rectangle is const. The
   first of them can serve both as input and as output, because the type of a pointer does not
   separate the two roles. */
void VNXFitFont(int32_t *, const double *, int32_t *, int32_t *);
void VNXFitText(VOhandle, const double *, VOhandle, VOhandle, VOhandle);
void VNXFitString(VOhandle, const double *, VOhandle, VOhandle);
void VNXSetFitLabel(VOhandle, const double *, VOhandle, VOhandle, VOhandle, const char *);
void VNXFitDrawText(VOhandle, VOhandle, VOevalCtx *);
VOhandle VNXCreateDefaultText(VOhandle, double, double, int32_t);
VOhandle VNXCreateDefaultArea(const double *);
VOhandle VNXGetObjFillColor(VOhandle);
void VNXSetObjFillColor(VOhandle, VOhandle);
int32_t VNXForeFillColor(VOhandle);
VOhandle VNXGetEraseColor(VOhandle, VOhandle, VOhandle);
void VNXSetupDefColor(VOhandle, VOhandle, VOhandle);
void VNXSetupDefColorFromInput(VOhandle, VOhandle);
int32_t VNXGetDrawColors(VOhandle, int32_t, int32_t, int32_t *, int32_t *);
void VNXGetTextInfo(VOhandle, VOhandle, int32_t *, int32_t *, int32_t *);
VOhandle VNXGetSdLabelObject(VOhandle, VOhandle *);
VOhandle VNXGetSdLabelArea(VOhandle, VOhandle *);
VOhandle VNXAccumulateSdTransform(VOhandle, VOhandle);
void VNXGetRectangle(VOhandle, VOhandle, double *);
/* This has the same type as VNXGetRectangle, and the double * has no length. Both write into the
   caller's array, which has to be as long as the callee assumes. */
void VNXGetRectangleNoOffset(VOhandle, VOhandle, double *);
void VNXGetCenter(VOhandle, double *);
VOhandle VNXCreateRefTransform(VOhandle, const double *);
VOhandle VNXStretchObjToAreaXform(VOhandle, VOhandle);
VOhandle VNXMoveObjToAreaXform(VOhandle, VOhandle);
VOhandle VNXMoveObjToPoint(VOhandle, const double *);
void VNXMoveCtrlPoints(VOhandle, const double *);
VOhandle VNXobClone(VOhandle);
/* A VOhandle * and an int32_t describe an array, with single handles in front and behind. Passing
   a single handle in the place of the array is a type mismatch, while exchanging the single ones
   is not. */
int32_t VNXCloneDeque(VOhandle, VOhandle *, int32_t, VOhandle, VOhandle);
void VNXFixDequeSize(VOhandle, int32_t);
/* Two void ** of one type follow the structure. The direction of the copy cannot be seen from the
   declaration, since neither array is const. */
void VNXCopyChecklistVariables(SDP *, void **, void **);
VItd *VNXTdpCreate(double, double, int32_t);
double VNXFindNearestMark(double, VItd *);
/* Four double addresses receive the answers and the function returns nothing. They share one type,
   so a caller has to take care that each variable stands in its proper place. */
void VNXGetScrollInfo(VOhandle, double *, double *, double *, double *);
const char *VNXGetLabel(SDP *, int32_t, VOhandle);

/* (qn_linegraph.h) */
VDformatter *VDlineFormatter(VDformatter *);
VDformatter *VDstepFormatter(VDformatter *);
VDformatter *VDlinefillFormatter(VDformatter *);
VDformatter *VDlinedistFormatter(VDformatter *);
int32_t VDlineSetup(QN_DATAGROUP *);
int32_t VDlineDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDlineTakeData(QN_DATAGROUP *);
int32_t VDlineDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDlineCleanup(void *);
int32_t VDlineQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDlineMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_picklist.h) */
int32_t VXgetbarvdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, int32_t, VXpicklist *);
int32_t VXgethzbarvdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, int32_t, VXpicklist *);
int32_t VXgetpigbarvdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, int32_t, VXpicklist *);
int32_t VXgcenterbarvdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, int32_t, VXpicklist *);
int32_t VXgpointsvdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpicklist *);
int32_t VXglinevdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpicklist *);
int32_t VXgstepvdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpicklist *);
/* Two int32_t stand behind the six doubles here, while VXglinevdps and VXgstepvdps above have
   three. Bringing this function into line with its neighbours would add a parameter and fail on
   this line. */
int32_t VXglinefillvdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, double, double, VXpicklist *);
int32_t VXgethilovdps(QN_DATAGROUP *, double, double, double, double, double, double, int32_t, int32_t, int32_t, double, double, VXpicklist *);
int32_t VXgetstripvdps(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, const int16_t *, double, double, VXpicklist *);
/* Between the const int16_t * and the last two doubles there is an int32_t that VXgetstripvdps
   lacks. The pointer in the middle fixes the parameters on either side of it, so an argument that
   slips across it is reported. */
int32_t VXgetvstripvdps(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, int32_t, const int16_t *, int32_t, double, double, VXpicklist *);

/* (qn_polar.h) */
void VXplrtorect(int32_t, int32_t, int32_t, double *);
int32_t VXgetradialsector(double, double, int32_t, int32_t, int32_t, double, double, int32_t *);
/* The type is that of VXgetradialsector: two doubles, three integers, two doubles and an address.
   One writes a sector and the other a slot by their names, and both go into a plain int32_t that
   does not record which it is. */
int32_t VXgetradialslot(double, double, int32_t, int32_t, int32_t, double, double, int32_t *);
int32_t VXgetradialiter(QN_DATAGROUP *, int32_t, int32_t, int32_t, int32_t *);
int32_t VXgetradialnode(QN_DATAGROUP *, int32_t, int32_t, double, double, VUbfIteration **);
int32_t VXgetradialsample(QN_DATAGROUP *, int32_t, int32_t, int32_t, double, double, double, double, double *);
int32_t VXgetradiallocsample(QN_DATAGROUP *, int32_t, int32_t, int32_t, double, double, int32_t, int32_t, double, double, double *);
int32_t VXgetradialvalue(QN_DATAGROUP *, int32_t, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgradialboundval(QN_DATAGROUP *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double *);
int32_t VXgetradialfloor(QN_DATAGROUP *, int32_t, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
int32_t VXgetradiallocval(QN_DATAGROUP *, double, double, int32_t, int32_t, double, double, VXpickentry *, int32_t, double *);
/* Six int32_t in a row stand between two pairs of doubles. This is the longest run of integers in
   the group, and the compiler checks its length but not the order within it. */
int32_t VXgetradialvdps(QN_DATAGROUP *, double, double, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double, double, VXpicklist *);

/* (qn_hbar.h) */
VDformatter *VDbarhorizFormatter(VDformatter *);
/* Two formatter functions are declared for this group and one set of handler functions after them.
   The second has no handlers of its own name here, so looking for them under that name leads
   nowhere. */
VDformatter *VDindicatorFormatter(VDformatter *);
int32_t VDbarhorizSetup(QN_DATAGROUP *);
int32_t VDbarhorizDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDbarhorizDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDbarhorizTakeData(QN_DATAGROUP *);
int32_t VDbarhorizQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDbarhorizMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDbarhorizCleanup(void *);

/* (qn_controller.h) */
VDformatter *VDcontrollerFormatter(VDformatter *);
VDformatter *VDhorizcontrollerFormatter(VDformatter *);
int32_t VDcontrollerSetup(QN_DATAGROUP *);
int32_t VDcontrollerDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDcontrollerDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDcontrollerTakeData(QN_DATAGROUP *);
int32_t VDcontrollerQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDcontrollerMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDcontrollerCleanup(void *);

/* (qn_contour.h) */
VDformatter *VDcontourFormatter(VDformatter *);
/* This group differs from its neighbours in that its second formatter has a full set of handlers
   of its own, those with VDfcontour in their names. Each pair has the same type, so a mixed set
   would compile. */
VDformatter *VDfcontourFormatter(VDformatter *);
int32_t VDcontourSetup(QN_DATAGROUP *);
int32_t VDcontourDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDcontourTakeData(QN_DATAGROUP *);
int32_t VDcontourDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDcontourCleanup(void *);
int32_t VDcontourQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDcontourMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDfcontourSetup(QN_DATAGROUP *);
int32_t VDfcontourDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfcontourTakeData(QN_DATAGROUP *);
int32_t VDfcontourDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfcontourCleanup(void *);
int32_t VDfcontourQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDfcontourMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_surface3d.h) */
VDformatter *VD3dFormatter(VDformatter *);
/* One set of handlers, named after this formatter, follows the two formatter functions. There are
   none that carry the name of VD3dFormatter above. */
VDformatter *VD3dsurfaceFormatter(VDformatter *);
int32_t VD3dsurfaceSetup(QN_DATAGROUP *);
int32_t VD3dsurfaceDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VD3dsurfaceTakeData(QN_DATAGROUP *);
int32_t VD3dsurfaceDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VD3dsurfaceCleanup(void *);
int32_t VD3dsurfaceQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VD3dsurfaceMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_flow.h) */
VDformatter *VDflowfieldFormatter(VDformatter *);
int32_t VDflowfieldSetup(QN_DATAGROUP *);
int32_t VDflowfieldDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDflowfieldTakeData(QN_DATAGROUP *);
int32_t VDflowfieldDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDflowfieldCleanup(void *);
int32_t VDflowfieldQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDflowfieldMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_bullseye.h) */
VDformatter *VDbullseyeFormatter(VDformatter *);
int32_t VDbullseyeSetup(QN_DATAGROUP *);
int32_t VDbullseyeDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDbullseyeDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDbullseyeTakeData(QN_DATAGROUP *);
int32_t VDbullseyeQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDbullseyeMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDbullseyeCleanup(void *);

/* (qn_oldstyle.h) */
VDformatter *VDartsFormatter(VDformatter *);
VDformatter *VDclockFormatter(VDformatter *);
int32_t VDartsEntry(QN_DATAGROUP *);
int32_t VDartsUpdate(QN_DATAGROUP *);
/* No data group is passed, in contrast to the entry and update functions, so the type differs from
   theirs. A table that expects a function with a QN_DATAGROUP * cannot hold this one without a
   cast, and calling it through the wrong type is undefined. */
int32_t VDartsReserved(void);
int32_t VDartsQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDartsCleanup(void *);
/* This and VDclockUpdate take nothing but the data group, and there are no separate context, data
   or message functions in the arts and clock halves of the group. A tool that goes through the
   graph types by pattern of name has to allow for that. */
int32_t VDclockEntry(QN_DATAGROUP *);
int32_t VDclockUpdate(QN_DATAGROUP *);
int32_t VDclockReserved(void);
int32_t VDclockQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDclockCleanup(void *);

/* (qn_dial.h) */
VDformatter *VDdialFormatter(VDformatter *);
VDformatter *VDdial360Formatter(VDformatter *);
/* Three formatters are declared here, and handlers follow for the dial and the dial360 names. None
   carry the name of this one. */
VDformatter *VDalt12Formatter(VDformatter *);
int32_t VDdialSetup(QN_DATAGROUP *);
int32_t VDdialDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdialDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdialTakeData(QN_DATAGROUP *);
int32_t VDdialQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDdialMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDdialCleanup(void *);
int32_t VDdial360Setup(QN_DATAGROUP *);
int32_t VDdial360DrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdial360DrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdial360TakeData(QN_DATAGROUP *);
int32_t VDdial360Query(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDdial360Message(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDdial360Cleanup(void *);

/* (qn_readout.h) */
VDformatter *VDdigitsFormatter(VDformatter *);
int32_t VDdigitsSetup(QN_DATAGROUP *);
int32_t VDdigitsDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdigitsDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdigitsTakeData(QN_DATAGROUP *);
int32_t VDdigitsQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDdigitsMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDdigitsCleanup(void *);
int VDdigitsDefaultLabel(void *, double *, char *, VItd *);
/* The four parameters are those of VXtddeflabelfcn, so this can be used as a label function
   wherever that one can. The text goes into a char * without a size, and the number arrives by
   address and is not const. */
int VDdigitsFormatLabel(void *, double *, char *, VItd *);

/* (qn_knob.h) */
VDformatter *VDknobFormatter(VDformatter *);
int32_t VDknobSetup(QN_DATAGROUP *);
int32_t VDknobDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDknobTakeData(QN_DATAGROUP *);
int32_t VDknobDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDknobCleanup(void *);
int32_t VDknobQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDknobMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_fader.h) */
VDformatter *VDfaderFormatter(VDformatter *);
int32_t VDfaderSetup(QN_DATAGROUP *);
int32_t VDfaderDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfaderTakeData(QN_DATAGROUP *);
int32_t VDfaderDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfaderCleanup(void *);
int32_t VDfaderQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDfaderMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
/* The result is an int, whereas the handlers above return int32_t. On common platforms these are
   the same type, and the spelling follows that of the other tick label functions. */
int VDfaderLevelLabel(void *, double *, char *, VItd *);

/* (qn_fan.h) */
VDformatter *VDfanFormatter(VDformatter *);
int32_t VDfanSetup(QN_DATAGROUP *);
int32_t VDfanDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfanTakeData(QN_DATAGROUP *);
int32_t VDfanDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfanCleanup(void *);
int32_t VDfanQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDfanMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_face.h) */
VDformatter *VDfaceFormatter(VDformatter *);
int32_t VDfaceSetup(QN_DATAGROUP *);
int32_t VDfaceDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfaceTakeData(QN_DATAGROUP *);
int32_t VDfaceDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDfaceCleanup(void *);
int32_t VDfaceQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDfaceMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
/* The first parameter is a void * and the last two are the rectangle and the list that the drawing
   handlers also take. Since the object is untyped here, the compiler does not check that it
   belongs to this kind of graph. */
void VDfaceDrawFeatures(void *, const double *, int32_t, int32_t, double *, double **);

/* (qn_histdial.h) */
VDformatter *VDhistdialFormatter(VDformatter *);
int32_t VDhistdialSetup(QN_DATAGROUP *);
int32_t VDhistdialDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDhistdialTakeData(QN_DATAGROUP *);
int32_t VDhistdialDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDhistdialCleanup(void *);
int32_t VDhistdialQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDhistdialMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
/* Four int32_t in a row stand between the const value and the rectangle. Their number is fixed by
   this line and their order is not. */
void VDhistdialDrawNeedle(void *, const double *, int32_t, int32_t, int32_t, int32_t, double *, double **);

/* (qn_clock.h) */
VDformatter *VDanclockFormatter(VDformatter *);
int32_t VDanclockSetup(QN_DATAGROUP *);
int32_t VDanclockDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDanclockTakeData(QN_DATAGROUP *);
int32_t VDanclockDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDanclockCleanup(void *);
int32_t VDanclockQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDanclockMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_horizon.h) */
VDformatter *VDhorizonFormatter(VDformatter *);
int32_t VDhorizonSetup(QN_DATAGROUP *);
int32_t VDhorizonDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDhorizonDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDhorizonTakeData(QN_DATAGROUP *);
int32_t VDhorizonQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDhorizonMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDhorizonCleanup(void *);

/* (qn_drawgraph.h) */
VDformatter *VDdrawingFormatter(VDformatter *);
int32_t VDdrawingSetup(QN_DATAGROUP *);
int32_t VDdrawingDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdrawingDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDdrawingTakeData(QN_DATAGROUP *);
int32_t VDdrawingQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDdrawingMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDdrawingCleanup(void *);

/* (qn_composite.h) */
VDformatter *VDbarlineFormatter(VDformatter *);
/* Five formatters share the handlers that are named after the first, VDbarline. Changing the type
   of one of those handlers in the header would therefore show up once here and not once per
   formatter. */
VDformatter *VDhilolineFormatter(VDformatter *);
VDformatter *VDptslineFormatter(VDformatter *);
VDformatter *VDhilobarFormatter(VDformatter *);
VDformatter *VDbarpackedlineFormatter(VDformatter *);
int32_t VDbarlineSetup(QN_DATAGROUP *);
int32_t VDbarlineDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDbarlineTakeData(QN_DATAGROUP *);
int32_t VDbarlineDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDbarlineCleanup(void *);
int32_t VDbarlineQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDbarlineMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_legendgraph.h) */
VDformatter *VDlegendFormatter(VDformatter *);
int32_t VDlegendSetup(QN_DATAGROUP *);
int32_t VDlegendDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDlegendTakeData(QN_DATAGROUP *);
int32_t VDlegendDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDlegendCleanup(void *);
int32_t VDlegendQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDlegendMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_colorbar.h) */
VDformatter *VDcolorbarFormatter(VDformatter *);
int32_t VDcolorbarSetup(QN_DATAGROUP *);
int32_t VDcolorbarDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDcolorbarTakeData(QN_DATAGROUP *);
int32_t VDcolorbarDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDcolorbarCleanup(void *);
int32_t VDcolorbarQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDcolorbarMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* (qn_moin.h) */
int32_t MOin_loadihtab(void);
intptr_t MOin_ihattr(VNclassFn, const char *);
int32_t MOin_compatible(VNclassFn, VNclassFn);
VNclassFn MOin_templateclass(VOhandle);
void MOin_templatekind(VOhandle, VOhandle, int32_t *, int32_t *);
/* A class function comes back and not a class structure: VNclassFn is also what MOin_putih takes.
   The result can be passed on as it is, while its address must not be taken for a VNclass *. */
VNclassFn MOin_getih(VOhandle);
int32_t MOin_putih(VOhandle, VNclassFn, int32_t);
const char *MOin_gettemplate(VOhandle);
int32_t MOin_puttemplate(VOhandle, const char *);
int32_t MOin_menutype(VOhandle);
int32_t MOin_validate(VOhandle);
int32_t MOin_ihvalid(VOhandle);
void cleanup_vdps(VOhandle);
VDP *MOin_getvdp(VOhandle, int32_t);
int32_t MOin_getnumitems(VOhandle);
int32_t MOin_getnumvdps(VOhandle);
int32_t MOin_getnum_titems(VOhandle);
int32_t MOin_getnum_litems(VOhandle);
void MOin_putnum_litems(VOhandle, int32_t);
void MOin_initvalues(VOhandle, int32_t);
void MOin_putvalues(VOhandle, int32_t);
/* The value is written as text into a char * without a size, though MOin_putitemvalue below takes
   it as a double. A buffer long enough for the longest number is therefore needed on the way out
   and none on the way in. */
void MOin_getitemvalue(int32_t, char *);
void MOin_putitemvalue(int32_t, double);
void MOin_initstrings(VOhandle, int32_t);
void MOin_putstrings(VOhandle, int32_t);
/* The text is returned as const char *, so this one needs no buffer, unlike MOin_getitemvalue.
   Both take just the item number, so which object is meant depends on state kept elsewhere. */
const char *MOin_getitemstring(int32_t);
void MOin_putitemstring(int32_t, const char *);
void MOin_fitvars(VOhandle, VNclassFn);
int32_t MOin_getflag(VOhandle, int32_t);
int32_t MOin_getkeyorigin(VOhandle, int32_t);
void MOin_putkeyorigin(VOhandle, int32_t, int32_t);
void MOin_initkeymode(VOhandle, int32_t);
int32_t MOin_getkeymode(int32_t);
void MOin_putkeymode(VOhandle, int32_t, int32_t);
int32_t MOin_keytextsize(const char *);
/* The text buffer and three int32_t addresses receive the answers. MOin_putkeys takes the same
   values in the same order, the text as const and the numbers by value, so the variables can be
   passed back with the & removed. */
void MOin_getkeys(VOhandle, int32_t, char *, int32_t *, int32_t *, int32_t *);
void MOin_putkeys(VOhandle, int32_t, const char *, int32_t, int32_t, int32_t);
void MOin_erGetKeys(int32_t, char *, int32_t *, int32_t *, int32_t *);
/* No object is passed here, unlike in MOin_putkeys, and the first argument is the number. The rest
   of the list agrees, so a call is converted by dropping the handle. */
void MOin_erSetKeys(int32_t, const char *, int32_t, int32_t, int32_t);
void MOin_erPutKeys(int32_t, const char *);
int32_t MOin_chkechofcn(const char *);
const char *MOin_getechofcn(VOhandle);
int32_t MOin_putechofcn(VOhandle, const char *);
/* Of the two double pointers the first is const and the second writable, which shows the
   direction. The string in front of them is a name and comes after the handle. */
int32_t MOmapvp(VOhandle, const char *, const double *, double *);
const char *MOstrip_dirname(const char *);

/* (qn_button.h) */
VNclass *VNbuttonClass(VNclass *);
int32_t VNbuttonSetup(VOhandle, VOevalCtx *);
void VNbuttonDraw(VOhandle, VOevalCtx *);
void VNbuttonUpdate(VOhandle, VOevalCtx *);
/* The third argument is an intptr_t, wide enough for a pointer. The input functions of the other
   classes have the same type, so each can be stored in the same field of a class description, and
   narrowing one of them would break that. */
int32_t VNbuttonInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNbuttonTakeData(VOhandle);
void VNbuttonDataReset(VOhandle);
void VNbuttonUserEcho(VOhandle, int32_t, int32_t);
void VNbuttonCleanup(VOhandle);
void VNbuttonFreeData(VOhandle);
int32_t VNbuttonBindTemplate(VOhandle, VOhandle *);
/* An int32_t comes back here, while VNtoggleReadFlags, VNcombineReadFlags and VNcheckReadFlags
   return void. The difference belongs to the exported types, so a caller can test the result for
   this class but not for those. */
int32_t VNbuttonReadFlags(VOhandle, VOhandle);
int32_t VNbuttonChooseTable(void);
/* The new state comes out through the int32_t * and the int32_t result is separate from it. The
   three numbers in front share one type, so their order is not covered by the check. */
int32_t VNbuttonTransition(VOhandle, int32_t, int32_t, int32_t, int32_t *);
double VNbuttonStateValue(VOhandle, int32_t);
int32_t VNbuttonStateFromValue(VOhandle, double, int32_t);
int32_t VNbuttonIsTwoState(int32_t);
int32_t VNbuttonStateGroup(int32_t);

/* (qn_nullclass.h) */
VNclass *VNnullClass(VNclass *);
int32_t VNnullSetup(VOhandle, VOevalCtx *);
/* This has the parameters and result of the draw functions of the other classes, such as
   VNbuttonDraw. The null class can therefore fill each place of a class description without
   special treatment by the caller. */
void VNnullDraw(VOhandle, VOevalCtx *);
void VNnullUpdate(VOhandle, VOevalCtx *);
int32_t VNnullInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNnullTakeData(VOhandle);
void VNnullDataReset(VOhandle);
void VNnullUserEcho(VOhandle, int32_t, int32_t);
void VNnullCleanup(VOhandle);
void VNnullFreeData(VOhandle);
intptr_t VNXArrowButtonCreate(intptr_t, ...);
intptr_t VNXButtonCreate(intptr_t, ...);
intptr_t VNXButtonSetLabel(intptr_t, ...);
intptr_t VNXLabelCreate(intptr_t, ...);
intptr_t VNXLabelSetLabel(intptr_t, ...);
intptr_t VNXLayoutCreate(intptr_t, ...);
intptr_t VNXLayoutDestroy(intptr_t, ...);
/* There is no ellipsis here, nor in VNXSetSensitive below, while the other functions from
   VNXArrowButtonCreate to VNXToggleSetState have one. A variadic function must be called through a
   matching prototype, so the distinction is not a matter of style. */
intptr_t VNXLayoutHide(intptr_t);
intptr_t VNXLayoutShow(intptr_t, ...);
intptr_t VNXSliderCreate(intptr_t, ...);
intptr_t VNXSliderGetValue(intptr_t, ...);
intptr_t VNXSliderSetValue(intptr_t, ...);
intptr_t VNXTextCreate(intptr_t, ...);
intptr_t VNXTextGetValue(intptr_t, ...);
/* The second argument is an int32_t in a fixed place, so a value passed for it is converted to the
   right width. Behind the ellipsis of its neighbours no such conversion takes place beyond the
   default promotions. */
intptr_t VNXSetSensitive(intptr_t, int32_t);
intptr_t VNXTextSetValue(intptr_t, ...);
intptr_t VNXToggleCreate(intptr_t, ...);
intptr_t VNXToggleSetState(intptr_t, ...);

/* (qn_toggle.h) */
VNclass *VNtoggleClass(VNclass *);
/* Two class functions are declared for one set of functions, and both take and return a VNclass *.
   The set below is named after the first of them. */
VNclass *VNobjtoggleClass(VNclass *);
int32_t VNtoggleSetup(VOhandle, VOevalCtx *);
void VNtoggleDraw(VOhandle, VOevalCtx *);
void VNtoggleUpdate(VOhandle, VOevalCtx *);
int32_t VNtoggleInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNtoggleTakeData(VOhandle);
void VNtoggleDataReset(VOhandle);
void VNtoggleUserEcho(VOhandle, int32_t, int32_t);
void VNtoggleCleanup(VOhandle);
void VNtoggleFreeData(VOhandle);
int32_t VNtoggleBindTemplate(VOhandle, VOhandle *);
void VNtoggleReadFlags(VOhandle, VOhandle);
void VNtoggleDrawButtons(VOhandle);
/* No object is passed, so this acts on something shared and not on one input object. It has to
   wait until no object still needs what is released, a condition that the type cannot express. */
void VNtoggleReleasePrototypes(void);
void VNtoggleDrawButtonItem(VOhandle);
void VNtoggleDrawItem(VOhandle);

/* (qn_combiner.h) */
VNclass *VNcombineClass(VNclass *);
/* The name differs from the one above by a single letter, and both have one type. A slip between
   the two therefore compiles and links, since each is an exported function. */
VNclass *VNcombinerClass(VNclass *);
int32_t VNcombineSetup(VOhandle, VOevalCtx *);
void VNcombineDraw(VOhandle, VOevalCtx *);
void VNcombineUpdate(VOhandle, VOevalCtx *);
int32_t VNcombineInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNcombineTakeData(VOhandle);
void VNcombineDataReset(VOhandle);
void VNcombineUserEcho(VOhandle, int32_t, int32_t);
void VNcombineCleanup(VOhandle);
void VNcombineFreeData(VOhandle);
int32_t VNcombineBindTemplate(VOhandle, VOhandle *);
void VNcombineReadFlags(VOhandle, VOhandle);
void VNcombineDrawButtons(VOhandle);

/* (qn_checklist.h) */
VNclass *VNcheckClass(VNclass *);
VNclass *VNchecklistClass(VNclass *);
VNclass *VNobjchecklistClass(VNclass *);
int32_t VNcheckSetup(VOhandle, VOevalCtx *);
void VNcheckDraw(VOhandle, VOevalCtx *);
void VNcheckUpdate(VOhandle, VOevalCtx *);
int32_t VNcheckInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNcheckTakeData(VOhandle);
void VNcheckDataReset(VOhandle);
void VNcheckUserEcho(VOhandle, int32_t, int32_t);
void VNcheckCleanup(VOhandle);
void VNcheckFreeData(VOhandle);
int32_t VNcheckBindTemplate(VOhandle, VOhandle *);
void VNcheckReadFlags(VOhandle, VOhandle);
void VNcheckDrawButtons(VOhandle);
void VNcheckReleasePrototypes(void);
void VNcheckPostItems(VOhandle);
void VNcheckDrawItems(VOhandle);
void VNcheckDrawChanged(VOhandle);
int32_t VNcheckAnyChanged(VOhandle);
void VNcheckSendItemState(VOhandle, int32_t);
void VNcheckDrawCheck(VOhandle, int32_t);
void VNcheckDrawItemText(VOhandle, int32_t);
/* From here the functions take an SDP * where those above take a VOhandle, with the exceptions
   visible in the list. An object cannot be passed in its place, so the caller has to fetch the
   data of the object first; VOinGetData returns that type. */
int32_t VNcheckIsChecked(SDP *, int32_t);
void VNcheckShowItem(SDP *, int32_t);
int32_t VNcheckItemChanged(SDP *, int32_t);
/* Nothing comes back, so a caller who wants the new state has to ask VNcheckIsChecked, which takes
   the same two arguments. The order of the two calls then matters, because the state changes in
   between. */
void VNcheckToggleItem(SDP *, int32_t);

/* (qn_menu.h) */
VNclass *VNmenuClass(VNclass *);
VNclass *VNobjmenuClass(VNclass *);
/* Four class functions of one type stand in front of a single set of functions named after the
   menu. The last two have names that differ in their ending alone, so the full name has to be
   written out with care. */
VNclass *VNmultiClass(VNclass *);
VNclass *VNmultiplexorClass(VNclass *);
int32_t VNmenuSetup(VOhandle, VOevalCtx *);
void VNmenuDraw(VOhandle, VOevalCtx *);
void VNmenuUpdate(VOhandle, VOevalCtx *);
int32_t VNmenuInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNmenuTakeData(VOhandle);
void VNmenuDataReset(VOhandle);
void VNmenuUserEcho(VOhandle, int32_t, int32_t);
void VNmenuCleanup(VOhandle);
void VNmenuFreeData(VOhandle);
int32_t VNmenuShownIndex(VOhandle);
/* Four double addresses follow the object and an int32_t is returned. Since the addresses have one
   type, exchanging two of them in a call goes unnoticed and swaps the edges or corners they stand
   for. */
int32_t VNmenuDefaultBox(VOhandle, double *, double *, double *, double *);

/* (qn_slider.h) */
VNclass *VNsliderClass(VNclass *);
VNclass *VNscrollbarClass(VNclass *);
int32_t VNsliderSetup(VOhandle, VOevalCtx *);
void VNsliderDraw(VOhandle, VOevalCtx *);
void VNsliderUpdate(VOhandle, VOevalCtx *);
int32_t VNsliderInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNsliderTakeData(VOhandle);
void VNsliderDataReset(VOhandle);
void VNsliderUserEcho(VOhandle, int32_t, int32_t);
void VNsliderCleanup(VOhandle);
void VNsliderFreeData(VOhandle);
/* The information is written into a VNsliderInfo of the caller, so the caller provides the
   structure. Its layout comes from the header, and a field added there is not noticed here, as the
   type keeps its name. */
int32_t VNsliderGetInfo(VOhandle, VNsliderInfo *);

/* (qn_slider2d.h) */
VNclass *VNxyClass(VNclass *);
/* This class function and the one above have different stems in their names, and the functions
   below follow the shorter one. A search for the longer stem finds nothing but this line and its
   entry in the table. */
VNclass *VNslider2DClass(VNclass *);
int32_t VNxySetup(VOhandle, VOevalCtx *);
void VNxyDraw(VOhandle, VOevalCtx *);
void VNxyUpdate(VOhandle, VOevalCtx *);
int32_t VNxyInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNxyTakeData(VOhandle);
void VNxyDataReset(VOhandle);
void VNxyUserEcho(VOhandle, int32_t, int32_t);
void VNxyCleanup(VOhandle);
void VNxyFreeData(VOhandle);

/* (qn_palette.h) */
VNclass *VNpaletteClass(VNclass *);
int32_t VNpaletteSetup(VOhandle, VOevalCtx *);
void VNpaletteDraw(VOhandle, VOevalCtx *);
void VNpaletteUpdate(VOhandle, VOevalCtx *);
int32_t VNpaletteInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNpaletteTakeData(VOhandle);
void VNpaletteDataReset(VOhandle);
void VNpaletteUserEcho(VOhandle, int32_t, int32_t);
void VNpaletteCleanup(VOhandle);
void VNpaletteFreeData(VOhandle);

/* (qn_textentry.h) */
VNclass *VNtextClass(VNclass *);
int32_t VNtextSetup(VOhandle, VOevalCtx *);
void VNtextDraw(VOhandle, VOevalCtx *);
void VNtextUpdate(VOhandle, VOevalCtx *);
int32_t VNtextInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNtextTakeData(VOhandle);
void VNtextDataReset(VOhandle);
void VNtextUserEcho(VOhandle, int32_t, int32_t);
void VNtextCleanup(VOhandle);
void VNtextFreeData(VOhandle);

/* (qn_texteditor.h) */
VNclass *VNtexteditClass(VNclass *);
int32_t VNtexteditSetup(VOhandle, VOevalCtx *);
void VNtexteditDraw(VOhandle, VOevalCtx *);
void VNtexteditUpdate(VOhandle, VOevalCtx *);
/* The type is that of VNtextInput, VNsliderInput and the other input functions, with the intptr_t
   in third place. It has to be changed in all classes together if it is ever changed, along with
   the typedefs that describe a class. */
int32_t VNtexteditInput(VOhandle, VUerRequest *, intptr_t, VOhandle);
void VNtexteditTakeData(VOhandle);
void VNtexteditDataReset(VOhandle);
void VNtexteditUserEcho(VOhandle, int32_t, int32_t);
void VNtexteditCleanup(VOhandle);
void VNtexteditFreeData(VOhandle);

/* real-time graphs, XY plots and spectrograms: real-time (qn_rtgraph.h) */
VDformatter *VDrtlineFormatter(VDformatter *);
VDformatter *VDrtstepFormatter(VDformatter *);
int32_t VDrtlineSetup(QN_DATAGROUP *);
int32_t VDrtlineDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDrtlineDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDrtlineTakeData(QN_DATAGROUP *);
int32_t VDrtlineCleanup(void *);
int32_t VDrtlineQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDrtlineMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
/* spectrograms (qn_spectro.h) */
VDformatter *VDspectroFormatter(VDformatter *);
/* Two formatters and one set of handlers make up this half of the group; the stacked half below
   has two more formatters and its own set. The types of the two sets agree function by function. */
VDformatter *VDspectrointpFormatter(VDformatter *);
int32_t VDspectroSetup(QN_DATAGROUP *);
int32_t VDspectroDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDspectroDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDspectroTakeData(QN_DATAGROUP *);
int32_t VDspectroCleanup(void *);
int32_t VDspectroQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDspectroMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
VDformatter *VDspectrostackedFormatter(VDformatter *);
VDformatter *VDspectrointpstkdFormatter(VDformatter *);
int32_t VDspectrostackedSetup(QN_DATAGROUP *);
int32_t VDspectrostackedDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDspectrostackedDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDspectrostackedTakeData(QN_DATAGROUP *);
int32_t VDspectrostackedCleanup(void *);
int32_t VDspectrostackedQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDspectrostackedMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
/* XY plots (qn_xy.h) */
VDformatter *VDscatterFormatter(VDformatter *);
VDformatter *VDwebFormatter(VDformatter *);
VDformatter *VDimpulseFormatter(VDformatter *);
/* The last character before Formatter is the digit zero, not the letter. The two look alike in
   some fonts, and with the letter the name would not resolve when linking. */
VDformatter *VDimpulseto0Formatter(VDformatter *);
VDformatter *VDmultiywebFormatter(VDformatter *);
int32_t VDscatterSetup(QN_DATAGROUP *);
int32_t VDscatterDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDscatterDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDscatterTakeData(QN_DATAGROUP *);
int32_t VDscatterCleanup(void *);
int32_t VDscatterQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDscatterMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* pies, meters, radial plots, cells and shapes, moving drawings, message lists, empty, text and vector graphs */
/* (qn_pie.h) */
VDformatter *VDpieFormatter(VDformatter *);
int32_t VDpieSetup(QN_DATAGROUP *);
int32_t VDpieDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDpieDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDpieTakeData(QN_DATAGROUP *);
int32_t VDpieQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDpieMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDpieCleanup(void *);
/* (qn_meter.h) */
VDformatter *VDmeterFormatter(VDformatter *);
int32_t VDmeterSetup(QN_DATAGROUP *);
int32_t VDmeterDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDmeterDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDmeterTakeData(QN_DATAGROUP *);
int32_t VDmeterQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDmeterMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDmeterCleanup(void *);
/* (qn_radial.h) */
VDformatter *VDradialFormatter(VDformatter *);
/* The underscore belongs to the exported name and is rare among the formatter functions. It has to
   stay, as does the lower-case spelling, for the reference in the table to resolve. */
VDformatter *VDne_radialFormatter(VDformatter *);
int32_t VDradialSetup(QN_DATAGROUP *);
int32_t VDradialDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDradialDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDradialTakeData(QN_DATAGROUP *);
int32_t VDradialQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDradialMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDradialCleanup(void *);
/* (qn_rects.h) */
VDformatter *VDrectsFormatter(VDformatter *);
VDformatter *VDcprectsFormatter(VDformatter *);
int32_t VDrectsSetup(QN_DATAGROUP *);
int32_t VDrectsDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDrectsDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDrectsTakeData(QN_DATAGROUP *);
int32_t VDrectsQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDrectsMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDrectsCleanup(void *);
/* (qn_shapes.h) */
VDformatter *VDboxFormatter(VDformatter *);
VDformatter *VDcircleFormatter(VDformatter *);
VDformatter *VDtriangleFormatter(VDformatter *);
int32_t VDshapesSetup(QN_DATAGROUP *);
int32_t VDshapesDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDshapesDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDshapesTakeData(QN_DATAGROUP *);
int32_t VDshapesQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDshapesMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDshapesCleanup(void *);
/* (qn_sizegraph.h) */
VDformatter *VDsizeFormatter(VDformatter *);
int32_t VDsizeSetup(QN_DATAGROUP *);
int32_t VDsizeDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDsizeDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDsizeTakeData(QN_DATAGROUP *);
int32_t VDsizeQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDsizeMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDsizeCleanup(void *);
/* (qn_movedrawing.h) */
VDformatter *VDmovedrawingFormatter(VDformatter *);
int32_t VDmovedrawingSetup(QN_DATAGROUP *);
int32_t VDmovedrawingDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDmovedrawingDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDmovedrawingTakeData(QN_DATAGROUP *);
int32_t VDmovedrawingQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDmovedrawingMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDmovedrawingCleanup(void *);
/* (qn_msglist.h) */
VDformatter *VDmessageFormatter(VDformatter *);
int32_t VDmessageSetup(QN_DATAGROUP *);
int32_t VDmessageDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDmessageDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDmessageTakeData(QN_DATAGROUP *);
int32_t VDmessageQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
/* The name repeats the word because the group is itself called message and its handler for
   messages follows the common ending. It is a different function from the setup and query handlers
   and has the same type as the message handler of any other graph. */
int32_t VDmessageMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDmessageCleanup(void *);
/* (qn_nullgraph.h) */
VDformatter *VDnullFormatter(VDformatter *);
int32_t VDnullSetup(QN_DATAGROUP *);
int32_t VDnullDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDnullDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDnullTakeData(QN_DATAGROUP *);
int32_t VDnullQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDnullMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDnullCleanup(void *);
/* (qn_textgraph.h) */
VDformatter *VDtitleFormatter(VDformatter *);
VDformatter *VDtextFormatter(VDformatter *);
int32_t VDtextSetup(QN_DATAGROUP *);
int32_t VDtextDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDtextDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDtextTakeData(QN_DATAGROUP *);
int32_t VDtextQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDtextMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDtextCleanup(void *);
/* (qn_vectorgraph.h) */
VDformatter *VDvectorFormatter(VDformatter *);
int32_t VDvectorSetup(QN_DATAGROUP *);
int32_t VDvectorDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDvectorDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDvectorTakeData(QN_DATAGROUP *);
int32_t VDvectorQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDvectorMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
int32_t VDvectorCleanup(void *);

/* strip charts, vertical strip charts, waterfalls and stacked graphs */
/* (qn_strip.h) */
extern VDbuilder VDstrip;
/* These are variables and not functions. This line compares the type VDbuilder with the header;
   the names are not put into qn_exported, so unlike the functions they are not referred to here
   and linking makes no statement about them. */
extern VDbuilder VDstripras;
extern VDbuilder VDvstrip;
extern VDbuilder VDvstrip_r;
extern VDbuilder VDwaterfall;
extern VDbuilder VDwaterfall_r;
VDformatter *VDstripFormatter(VDformatter *);
VDformatter *VDstriprasFormatter(VDformatter *);
VDformatter *VDvstripFormatter(VDformatter *);
VDformatter *VDvstrip_rFormatter(VDformatter *);
VDformatter *VDwaterfallFormatter(VDformatter *);
/* The exported name keeps its underscore in front of the r, as does VDvstrip_rFormatter. The
   variable VDwaterfall_r above carries the same stem without the ending, and the two must not be
   confused: one is data, the other a function. */
VDformatter *VDwaterfall_rFormatter(VDformatter *);
int32_t VDstripSetup(QN_DATAGROUP *);
int32_t VDstripDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDstripTakeData(QN_DATAGROUP *);
int32_t VDstripDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDstripCleanup(void *);
int32_t VDstripQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDstripMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
/* (qn_vstrip97.h) */
extern VDbuilder VDvstrip97;
/* The digits follow the r in the names of this group, so VDvstrip_r97 is one name and VDvstrip_r
   of the group above another. Both exist as variables of one type, and dropping the digits would
   compile and mean the other one. */
extern VDbuilder VDvstrip_r97;
extern VDbuilder VDwaterfall97;
extern VDbuilder VDwaterfall_r97;
VDformatter *VDvstrip97Formatter(VDformatter *);
VDformatter *VDvstrip_r97Formatter(VDformatter *);
VDformatter *VDwaterfall97Formatter(VDformatter *);
VDformatter *VDwaterfall_r97Formatter(VDformatter *);
int32_t VDvstrip97Setup(QN_DATAGROUP *);
int32_t VDvstrip97DrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDvstrip97TakeData(QN_DATAGROUP *);
int32_t VDvstrip97DrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDvstrip97Cleanup(void *);
int32_t VDvstrip97Query(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDvstrip97Message(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);
/* (qn_stacked.h) */
extern VDbuilder VDbarplstacked;
extern VDbuilder VDlinestacked;
extern VDbuilder VDstripstacked;
/* The f in the middle separates this name from VDlinestacked, and the formatter functions below
   repeat the pair. The handlers of the group are named after neither and are declared once, as
   VDstacked. */
extern VDbuilder VDlinefstacked;
VDformatter *VDbarplstackedFormatter(VDformatter *);
VDformatter *VDlinestackedFormatter(VDformatter *);
VDformatter *VDstripstackedFormatter(VDformatter *);
VDformatter *VDlinefstackedFormatter(VDformatter *);
int32_t VDstackedSetup(QN_DATAGROUP *);
int32_t VDstackedDrContext(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDstackedTakeData(QN_DATAGROUP *);
int32_t VDstackedDrData(QN_DATAGROUP *, double *, double **, int32_t);
int32_t VDstackedCleanup(void *);
int32_t VDstackedQuery(QN_DATAGROUP *, int32_t, intptr_t, void *);
int32_t VDstackedMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t);

/* C allows the address of any function to be converted to any other function pointer type and
   back, which makes one array for all signatures possible. Calling through the converted pointer
   is undefined unless the types match, so the entries are fit for being counted and tested and not
   for being called. */
typedef void (*qn_any_function)(void);

/* Each entry is a reference that has to be resolved, so a function that the library no longer
   exports makes the build or the start of the program fail. The declarations above do not do this
   alone: an unused declaration creates no reference, so a new function needs a line in both
   places. The casts hide the signatures, which is why the comparison with the headers is left to
   the declarations. */
static const qn_any_function qn_exported[] = {
    (qn_any_function)VUmalloc, (qn_any_function)VUrealloc, (qn_any_function)VUfree,
    (qn_any_function)VUminalloc, (qn_any_function)VUexit, (qn_any_function)VUsetExitHook,
    (qn_any_function)VOhpCreate, (qn_any_function)VOhpDestroy, (qn_any_function)VOhpAdd,
    (qn_any_function)VOhpDelete, (qn_any_function)VOhpAccess, (qn_any_function)VOhpNext,
    (qn_any_function)VOhpIndexInRange, (qn_any_function)VOhpStatistic,
    (qn_any_function)VOhpMaxIndex, (qn_any_function)VOhpDestroyAll,
    (qn_any_function)VUinitInitialHeapSize, (qn_any_function)VEerrsignal,
    (qn_any_function)VEformmsg, (qn_any_function)VEformfunset, (qn_any_function)VEdspmsg,
    (qn_any_function)VEdspfunset, (qn_any_function)VEfilter, (qn_any_function)VEerrcount,
    (qn_any_function)VEreset, (qn_any_function)VEsetCD, (qn_any_function)VEgetCD,
    (qn_any_function)VEmsgget, (qn_any_function)VEfiltermsg, (qn_any_function)VEnofiltermsg,
    (qn_any_function)VEresetmsg, (qn_any_function)VEseterrvp, (qn_any_function)VEseterrclipvp,
    (qn_any_function)VUconfigDataInit, (qn_any_function)VUconfigInit, (qn_any_function)VUconfigGet,
    (qn_any_function)VUconfigTerm, (qn_any_function)VUgetRegHome, (qn_any_function)VUgetenv,
    (qn_any_function)VUSetgetenvhook, (qn_any_function)VUgetenvhook, (qn_any_function)VUpathsepchar,
    (qn_any_function)VUpathsepstring, (qn_any_function)VUfilesepchar,
    (qn_any_function)VUfilesepstring, (qn_any_function)expand_env, (qn_any_function)VUstrClone,
    (qn_any_function)VUsplitPath, (qn_any_function)VUmakeSearcPath,
    (qn_any_function)VIexpand_filepath, (qn_any_function)VUsetSearchPath2,
    (qn_any_function)VUsetSearchPath, (qn_any_function)VUaddSearchPath,
    (qn_any_function)VUgetSearchPath2, (qn_any_function)VUgetSearchPath, (qn_any_function)VUxopen2,
    (qn_any_function)VUxopen, (qn_any_function)VUxSetNetOpen, (qn_any_function)VUxSetOpenHook,
    (qn_any_function)VUxcleanup, (qn_any_function)VIattempt_open,
    (qn_any_function)VIattempt_open_with_mode, (qn_any_function)VIattempt_open_with_magic,
    (qn_any_function)VIfopen_with_magic, (qn_any_function)VIfopen, (qn_any_function)VIadd_fileopen,
    (qn_any_function)VIremove_fileopen, (qn_any_function)VIsetbufsize,
    (qn_any_function)VIexpandfilename, (qn_any_function)VIfreadl, (qn_any_function)VIfwritel,
    (qn_any_function)VUfread_check, (qn_any_function)VUfwrite_check,
    (qn_any_function)VUfexist_check, (qn_any_function)VThtcreate, (qn_any_function)VThtsizecreate,
    (qn_any_function)VThtstrcreate, (qn_any_function)VThtdestroy, (qn_any_function)VThtstrdestroy,
    (qn_any_function)VThtget, (qn_any_function)VThthninsert, (qn_any_function)VThtstrinsert,
    (qn_any_function)VThtkeyfind, (qn_any_function)VThtfind, (qn_any_function)VThtvalfind,
    (qn_any_function)VThtcountval, (qn_any_function)VThthnremove, (qn_any_function)VThtremove,
    (qn_any_function)VThtstrremove, (qn_any_function)VThthnget, (qn_any_function)VThttraverse,
    (qn_any_function)VThnkey, (qn_any_function)VThnvalue, (qn_any_function)VThnsetvalue,
    (qn_any_function)VThtlen, (qn_any_function)VThtstrconvert, (qn_any_function)VThtstats,
    (qn_any_function)VThashPoolFree, (qn_any_function)VThtcleanup, (qn_any_function)VTstsizecreate,
    (qn_any_function)VTstcreate, (qn_any_function)VTstdestroy, (qn_any_function)VTstget,
    (qn_any_function)VTstsninsert, (qn_any_function)VTstkeyfind, (qn_any_function)VTstvalfind,
    (qn_any_function)VTstcountval, (qn_any_function)VTstsnremove, (qn_any_function)VTstsnget,
    (qn_any_function)VTstlen, (qn_any_function)VTsnkey, (qn_any_function)VTsnvalue,
    (qn_any_function)VTsnsetvalue, (qn_any_function)VTsttraverse, (qn_any_function)VTsnprint,
    (qn_any_function)VUslCreate, (qn_any_function)VUslDestroy, (qn_any_function)VUslClone,
    (qn_any_function)VUslLength, (qn_any_function)VUslList, (qn_any_function)VUslLongest,
    (qn_any_function)VUslAddString, (qn_any_function)VUslInsertString,
    (qn_any_function)VUslDeleteString, (qn_any_function)VUslSort, (qn_any_function)VUslTraverse,
    (qn_any_function)VUslPadList, (qn_any_function)VUslInsertSubstring,
    (qn_any_function)VUslDeleteSubstring, (qn_any_function)VUslCutString,
    (qn_any_function)VUslSplitString, (qn_any_function)VUslJoinStrings,
    (qn_any_function)VUslPadString, (qn_any_function)VUslCreateFromString,
    (qn_any_function)VUslConvertToString, (qn_any_function)VUslCreateFromStringReversed,
    (qn_any_function)VUslConvertToStringReversed, (qn_any_function)VUgetArrayElem,
    (qn_any_function)VUsetArrayElem, (qn_any_function)VIusrsubr, (qn_any_function)VIgetExtGraph,
    (qn_any_function)VIgetExtFcn, (qn_any_function)VIgetExtData, (qn_any_function)VIsubrname,
    (qn_any_function)VIusrfds, (qn_any_function)VIfdsindex, (qn_any_function)VIregFcnDescCD,
    (qn_any_function)VIregFcnDesc, (qn_any_function)VIunregFcnDesc, (qn_any_function)Mscanfile,
    (qn_any_function)Mscanner, (qn_any_function)Mgettoken, (qn_any_function)MPalistnode,
    (qn_any_function)MGalistnode, (qn_any_function)MRalistnode, (qn_any_function)MDalistnode,
    (qn_any_function)MRalist, (qn_any_function)Mentry_create, (qn_any_function)Mentry_free,
    (qn_any_function)MGentry_addr, (qn_any_function)MPentry_addr, (qn_any_function)MGentry_alist,
    (qn_any_function)MPentry_alist, (qn_any_function)Mtab_addnode, (qn_any_function)Mtabtraverse,
    (qn_any_function)MGtabnode, (qn_any_function)MGtab_symkey, (qn_any_function)MGtab_symvalue,
    (qn_any_function)MGtab_name_addr, (qn_any_function)MGtab_name_alist,
    (qn_any_function)MGtab_addr_alist, (qn_any_function)MGtab_addr_name,
    (qn_any_function)Mtabdelete, (qn_any_function)Mloaddisptab, (qn_any_function)Mgetdisptab,
    (qn_any_function)MGdfaddr, (qn_any_function)MGdfname, (qn_any_function)MGdfattrib,
    (qn_any_function)Mloadihtab, (qn_any_function)Mgetihtab, (qn_any_function)MGihname,
    (qn_any_function)VUsrand, (qn_any_function)VUrand, (qn_any_function)VUfrand,
    (qn_any_function)VIfind_files, (qn_any_function)VUstripDirname, (qn_any_function)VIpopen,
    (qn_any_function)VIsystem, (qn_any_function)VIsetsignal_handler,
    (qn_any_function)VIunsetsignal_handler, (qn_any_function)VIffcleanup, (qn_any_function)plrrct,
    (qn_any_function)cpybuf, (qn_any_function)Mcompress, (qn_any_function)qn_time,
    (qn_any_function)bug, (qn_any_function)VIsprintf, (qn_any_function)VIsprintfCheckFormat,
    (qn_any_function)VIpatmatch, (qn_any_function)VIexpcomp, (qn_any_function)VIexpexec,
    (qn_any_function)VIexpcmp, (qn_any_function)VIdummy, (qn_any_function)VIsbcreate,
    (qn_any_function)VIsbclone, (qn_any_function)VIsbdestroy, (qn_any_function)VIsbset_string,
    (qn_any_function)VIsbappend_string, (qn_any_function)VIsbappend_char,
    (qn_any_function)VIsbget_string, (qn_any_function)VIsbstrlen,
    (qn_any_function)VIsbattach_string, (qn_any_function)VIsbremove_string,
    (qn_any_function)VIsbscan_token, (qn_any_function)VIsbscan_reset,
    (qn_any_function)VIsbscan_get_delim, (qn_any_function)VIsbscan_get_remainder,
    (qn_any_function)VIstrclone, (qn_any_function)VIstrcmp, (qn_any_function)VIstrcat,
    (qn_any_function)VIstrrev, (qn_any_function)VIstrhasprintables, (qn_any_function)VIstrcmp_r2,
    (qn_any_function)VIdatapvalid, (qn_any_function)VIfcnpvalid, (qn_any_function)VIshfill,
    (qn_any_function)VImbinit, (qn_any_function)VImb1of2, (qn_any_function)VImb2of2,
    (qn_any_function)VImbnum_chars, (qn_any_function)mb_char_size, (qn_any_function)mb_ndx_size,
    (qn_any_function)mb_ndx_advance, (qn_any_function)mb_ndx_retreat,
    (qn_any_function)mb_ndx_size_offset, (qn_any_function)mb_sb_num_cnt,
    (qn_any_function)mb_make_charstr, (qn_any_function)VImbcode_convert,
    (qn_any_function)VIparseKeyConfig, (qn_any_function)VIparseKeyString,
    (qn_any_function)VIparseKeyArray, (qn_any_function)GXset_devtype_maker, (qn_any_function)GRopen,
    (qn_any_function)GRopen_set, (qn_any_function)GRclose, (qn_any_function)GRselect,
    (qn_any_function)GRcurrent_dev, (qn_any_function)GRcleanup, (qn_any_function)GXmakelinktbl,
    (qn_any_function)GXsucceed, (qn_any_function)GXfail, (qn_any_function)GRdevnum,
    (qn_any_function)GRdevname, (qn_any_function)GRisdevopen, (qn_any_function)GRsetLogHook,
    (qn_any_function)GXattr_wellformed, (qn_any_function)GXattr_nvalues,
    (qn_any_function)GXattr_walk, (qn_any_function)GRset, (qn_any_function)GRget,
    (qn_any_function)GRreset, (qn_any_function)GRvcs_to_scs, (qn_any_function)GRscs_to_vcs,
    (qn_any_function)GRaspect_ratio, (qn_any_function)GRdepth, (qn_any_function)GRviewport,
    (qn_any_function)GRg_viewport, (qn_any_function)GRmaskplanes, (qn_any_function)GRflush,
    (qn_any_function)GRend_frame, (qn_any_function)GRprint_start, (qn_any_function)GRprint_end,
    (qn_any_function)GRprint_set, (qn_any_function)GRprint_reset, (qn_any_function)GR_pr_toggle,
    (qn_any_function)GRsetfio, (qn_any_function)GRgetfio, (qn_any_function)GRcolor,
    (qn_any_function)GRbackcolor, (qn_any_function)GRg_color, (qn_any_function)GRg_backcolor,
    (qn_any_function)GRSetColors, (qn_any_function)GRResetColors,
    (qn_any_function)GRResetDriverColors, (qn_any_function)GRs_color_table,
    (qn_any_function)GRg_color_table, (qn_any_function)GRg_real_color_tab,
    (qn_any_function)GRrgbtoindex, (qn_any_function)GRindextorgb, (qn_any_function)GRg_pixel,
    (qn_any_function)GRpixeltorgb, (qn_any_function)GRs_index_color,
    (qn_any_function)GRappend_color, (qn_any_function)GRdrop_color, (qn_any_function)GRs_index_rw,
    (qn_any_function)GRmove, (qn_any_function)GRvector, (qn_any_function)GRconcat_vector,
    (qn_any_function)GRmove_and_vector, (qn_any_function)GRrectangle,
    (qn_any_function)GRf_rectangle, (qn_any_function)GRcircle, (qn_any_function)GRf_circle,
    (qn_any_function)GRpolygon, (qn_any_function)GRf_polygon, (qn_any_function)GRsector,
    (qn_any_function)GRf_sector, (qn_any_function)GRerase, (qn_any_function)GRdraw_background,
    (qn_any_function)GRline, (qn_any_function)GRmv_and_line, (qn_any_function)GRconcat_line,
    (qn_any_function)GRplrvector, (qn_any_function)GRcur_point, (qn_any_function)GR_current_point,
    (qn_any_function)GRfilleffect, (qn_any_function)GRrascreate, (qn_any_function)GRrasget,
    (qn_any_function)GRrasdraw, (qn_any_function)GRrasdrawpart, (qn_any_function)GRrasmove,
    (qn_any_function)GRrasfree, (qn_any_function)GRrasquery, (qn_any_function)GRrassize,
    (qn_any_function)GRrassave, (qn_any_function)GRrasrestore, (qn_any_function)GRrasspix,
    (qn_any_function)GRrasgpix, (qn_any_function)GRrasspixels, (qn_any_function)GRrassmask,
    (qn_any_function)GRrasvalid, (qn_any_function)GRrasspxrp, (qn_any_function)GRrasgpxrp,
    (qn_any_function)GRrassmaskpxrp, (qn_any_function)GRtext, (qn_any_function)GRtextsize,
    (qn_any_function)GRfont, (qn_any_function)GRch_size, (qn_any_function)GRg_ch_size,
    (qn_any_function)GRsftext, (qn_any_function)GRsfontset, (qn_any_function)GRsfontfree,
    (qn_any_function)GRgetsfont, (qn_any_function)GRgetsfontinfo, (qn_any_function)GRsfpt_to_scs,
    (qn_any_function)GXclipvec, (qn_any_function)GXcliprect, (qn_any_function)GXclippt,
    (qn_any_function)GXclip_poly, (qn_any_function)GXarcincr, (qn_any_function)GXarcpts,
    (qn_any_function)GXbufsector, (qn_any_function)GXsector, (qn_any_function)GXdisk,
    (qn_any_function)GXrgbtoindexct, (qn_any_function)GXrgbtoindex, (qn_any_function)GXindextorgbct,
    (qn_any_function)GXindextorgb, (qn_any_function)GXrgb_to_hls, (qn_any_function)GXhls_to_rgb,
    (qn_any_function)GXdevcomp, (qn_any_function)GXmultidevcomp, (qn_any_function)GXstrip_devtype,
    (qn_any_function)GXwe_clear, (qn_any_function)GRwe_mask, (qn_any_function)GRwe_gmask,
    (qn_any_function)GRwe_poll, (qn_any_function)GRwe_state, (qn_any_function)GRwe_dispatch_event,
    (qn_any_function)GRwe_convert, (qn_any_function)GRcr_record, (qn_any_function)GRcr_grecord,
    (qn_any_function)GRcr_playback, (qn_any_function)GRcr_gplayback, (qn_any_function)GRunlocate,
    (qn_any_function)GRlocate, (qn_any_function)GRcr_poll, (qn_any_function)GRcr_open_poll,
    (qn_any_function)GRcr_close_poll, (qn_any_function)GRcr_status, (qn_any_function)GRcr_define,
    (qn_any_function)GRcr_event, (qn_any_function)GRsetlogfio, (qn_any_function)GRgetlogfio,
    (qn_any_function)GRlogplayback, (qn_any_function)GRblogplayback, (qn_any_function)GRcompact,
    (qn_any_function)GRexpand, (qn_any_function)GRdumprect, (qn_any_function)GRdumpscreen,
    (qn_any_function)GRIDSformat, (qn_any_function)GXptIntersect, (qn_any_function)GXrectIntersect,
    (qn_any_function)GXpolyIntersect, (qn_any_function)GXminmax, (qn_any_function)GXptlinetest,
    (qn_any_function)GXlinescross, (qn_any_function)GXcrosstst, (qn_any_function)GXptinpoly,
    (qn_any_function)GXpolyinvp, (qn_any_function)GXtriangulate_poly, (qn_any_function)GXbuild_poly,
    (qn_any_function)GXdraw_cut_poly, (qn_any_function)GRcubprecision,
    (qn_any_function)GRrqpprecision, (qn_any_function)GRcubsize, (qn_any_function)GRcubpts,
    (qn_any_function)GRcubdraw, (qn_any_function)GRbeztocub, (qn_any_function)GRcubtobez,
    (qn_any_function)GRbezsplit, (qn_any_function)GRbsptocub, (qn_any_function)GRbspcubics,
    (qn_any_function)GRbspdraw, (qn_any_function)GRrqpsize, (qn_any_function)GRrqppts,
    (qn_any_function)GRrqpdraw, (qn_any_function)GRrqpsplit, (qn_any_function)GXpatline,
    (qn_any_function)GXwideline, (qn_any_function)GXlinertn, (qn_any_function)GXtrcreate,
    (qn_any_function)GXtrdestroy, (qn_any_function)GXtrtag_subregion, (qn_any_function)GXtrtag_all,
    (qn_any_function)GXtrclear_tags, (qn_any_function)GXtrtraverse, (qn_any_function)GXtrsort,
    (qn_any_function)GRpaldraw, (qn_any_function)GRpalloc, (qn_any_function)GRpalhas_pt,
    (qn_any_function)GRpalpoll, (qn_any_function)GRpalfnpick, (qn_any_function)GRpalpick,
    (qn_any_function)GRpalcrmove, (qn_any_function)GXvprectangle, (qn_any_function)GXvpf_rectangle,
    (qn_any_function)GXtime, (qn_any_function)GXpxgetxform, (qn_any_function)GXpxtransform,
    (qn_any_function)VUclrindex, (qn_any_function)VUclrrgb, (qn_any_function)VUctTransform,
    (qn_any_function)VUctRGBtoIndex, (qn_any_function)VUctQuantColors,
    (qn_any_function)VUctBestColors, (qn_any_function)VUctSort, (qn_any_function)VUotCreate,
    (qn_any_function)VUotFree, (qn_any_function)VUotAdd, (qn_any_function)VUotAddIndexed,
    (qn_any_function)VUotGetClut, (qn_any_function)VUotFindColor, (qn_any_function)VUopendev_set,
    (qn_any_function)VUopendev_clut, (qn_any_function)VUopendevice, (qn_any_function)VUclosedevice,
    (qn_any_function)VUgetdevnum, (qn_any_function)VUgetdevindex, (qn_any_function)VUrgbtoindex,
    (qn_any_function)VUindextorgb, (qn_any_function)VUloadclut, (qn_any_function)VUsetdevtbls,
    (qn_any_function)VUdevcleanup, (qn_any_function)GRvfontname, (qn_any_function)GRvfont,
    (qn_any_function)GRgetvfont, (qn_any_function)GRgetvfontname, (qn_any_function)GRfreevfont,
    (qn_any_function)GRvtcleanup, (qn_any_function)GRsavevfont, (qn_any_function)GRgetvfontchar,
    (qn_any_function)GRvtmatrix, (qn_any_function)GRvspace, (qn_any_function)GRgetvspace,
    (qn_any_function)GRgetvnorm, (qn_any_function)GRvtext, (qn_any_function)GRgetvwidth,
    (qn_any_function)GRgetvmaxwidth, (qn_any_function)GRgetvheight, (qn_any_function)GXFontIsXLFD,
    (qn_any_function)GXFontGetFamily, (qn_any_function)GXFontParseXLFD,
    (qn_any_function)GXFontMakeXLFD, (qn_any_function)GXis_scaleable,
    (qn_any_function)GXFontGetAliasList, (qn_any_function)GXFontGetFallbacks,
    (qn_any_function)GXFontGetGlobalClass, (qn_any_function)VUtaCreate,
    (qn_any_function)VUtaDestroy, (qn_any_function)VUtaFillRect, (qn_any_function)VUtaPutChar,
    (qn_any_function)VUtaPutString, (qn_any_function)VUtaSwapColor, (qn_any_function)VUtaRecolor,
    (qn_any_function)VUtaRecolorArea, (qn_any_function)VUtaMoveRect, (qn_any_function)VUtaCopyRect,
    (qn_any_function)VUtaFillWithStringList, (qn_any_function)VUtaGetString,
    (qn_any_function)VUtaDraw, (qn_any_function)VUtaRedraw, (qn_any_function)VUtaDrawReversed,
    (qn_any_function)VUtaRedrawReversed, (qn_any_function)VUtaScreenToChar,
    (qn_any_function)VUtaScreenToCharReversed, (qn_any_function)VUtaCharToScreen,
    (qn_any_function)VUtaBox, (qn_any_function)VUtaGetHeight, (qn_any_function)VUtaGetWidth,
    (qn_any_function)VUtaGetMaxWidth, (qn_any_function)VUtaGetCharSize,
    (qn_any_function)VUtaGetColor, (qn_any_function)VUtaSetColor,
    (qn_any_function)VUtaSetCursorStyle, (qn_any_function)VUtaGetCursorStyle,
    (qn_any_function)VUtaSetCursorPos, (qn_any_function)VUtaGetCursorPos,
    (qn_any_function)VUtaCrSort, (qn_any_function)VUtaCrAreaSort, (qn_any_function)VUmsgHandle,
    (qn_any_function)VUmsgInit, (qn_any_function)VUmsgAdd, (qn_any_function)VUmsgDelete,
    (qn_any_function)VUmsgClear, (qn_any_function)VUmsgDisplay, (qn_any_function)VUmsgTerm,
    (qn_any_function)GRtaSetObjectHooks, (qn_any_function)GRtaCreate, (qn_any_function)GRtaDestroy,
    (qn_any_function)GRtaGetWidth, (qn_any_function)GRtaGetHeight, (qn_any_function)GRtaBox,
    (qn_any_function)GRtaGetSize, (qn_any_function)GRtaGetDim, (qn_any_function)GRtaGetPosition,
    (qn_any_function)GRtaGetCursorPosition, (qn_any_function)GRtaShowCursor,
    (qn_any_function)GRtaMoveCursor, (qn_any_function)GRtaWrite, (qn_any_function)GRtaWrtCells,
    (qn_any_function)GRtaGetCells, (qn_any_function)GRtaCharFill, (qn_any_function)GRtaSlide,
    (qn_any_function)GRtaGetScreenVp, (qn_any_function)GRtaGetString, (qn_any_function)GRtaMove,
    (qn_any_function)GRtaRefresh, (qn_any_function)GRtaClip, (qn_any_function)DDmf_make_table,
    (qn_any_function)DDmf_table, (qn_any_function)DDmfcolor_table,
    (qn_any_function)DDmfcursor_table, (qn_any_function)DDmfprim_table,
    (qn_any_function)DDmfraster_table, (qn_any_function)DDmftext_table, (qn_any_function)MFaddint,
    (qn_any_function)MFaddpoint, (qn_any_function)MFflush, (qn_any_function)VUpxDefault,
    (qn_any_function)VUpxColorSet, (qn_any_function)VUpxCalcMaskInfo,
    (qn_any_function)VUpxBytesPerRow, (qn_any_function)VUpxValid,
    (qn_any_function)VUpxRowCompatible, (qn_any_function)VUpxCopy, (qn_any_function)VUpxFree,
    (qn_any_function)VUpxGetPixel, (qn_any_function)VUpxSetPixel, (qn_any_function)VUpxScanInit,
    (qn_any_function)VUpxScanSeek, (qn_any_function)VUpxSwapBytes, (qn_any_function)VUpxTransform,
    (qn_any_function)VUpxResize, (qn_any_function)VUpxClip, (qn_any_function)VUpxFlip,
    (qn_any_function)VUpxRotate, (qn_any_function)VUpxNewColorTable,
    (qn_any_function)VUpxChannelMerge, (qn_any_function)VUpxMerge, (qn_any_function)VOfcntbleSet,
    (qn_any_function)VOfcntblClear, (qn_any_function)VOobType, (qn_any_function)VOobReference,
    (qn_any_function)VOobDereference, (qn_any_function)VOobRefCount, (qn_any_function)VOobDestroy,
    (qn_any_function)VOobValid, (qn_any_function)VOobClone, (qn_any_function)VOobTraverse,
    (qn_any_function)VOobIntersect, (qn_any_function)VOobDspEnv, (qn_any_function)VOobGetSlotTable,
    (qn_any_function)VOobSetSlotTable, (qn_any_function)VOobAtGet, (qn_any_function)VOobAtSet,
    (qn_any_function)VOobPtGet, (qn_any_function)VOobPtSet, (qn_any_function)VOobBox,
    (qn_any_function)VOobXfBox, (qn_any_function)VOobXformBox, (qn_any_function)VOobXformBoxPadded,
    (qn_any_function)VOobEval, (qn_any_function)VOobDraw, (qn_any_function)VOobRedraw,
    (qn_any_function)VOobErase, (qn_any_function)VOobSave, (qn_any_function)VOobRetrieve,
    (qn_any_function)VOobDataGet, (qn_any_function)VOobLastGet, (qn_any_function)VOobTypeGet,
    (qn_any_function)VOobClearDspEnv, (qn_any_function)VOobGetBoxDspEnv,
    (qn_any_function)VOobSetBoxDspEnv, (qn_any_function)VOuAtInit, (qn_any_function)VOuAtDefault,
    (qn_any_function)VOuAttr, (qn_any_function)VUattrCreate, (qn_any_function)VUattrDelete,
    (qn_any_function)VUattrPutFields, (qn_any_function)VUattrGetFields,
    (qn_any_function)VUfloat_ptCreate, (qn_any_function)VUfloat_ptDelete,
    (qn_any_function)VUfloat_ptPutFields, (qn_any_function)VUfloat_ptGetFields,
    (qn_any_function)VOuVpEmpty, (qn_any_function)VOuVpSort, (qn_any_function)VOuVpPtsGet,
    (qn_any_function)VOuVpUnion, (qn_any_function)VOuVpIntersect, (qn_any_function)VOuVpVisible,
    (qn_any_function)VOuVpObscured, (qn_any_function)VOuVpBound, (qn_any_function)VOuVpObGet,
    (qn_any_function)VOuXfDrFit, (qn_any_function)VOuXfStretchCreate,
    (qn_any_function)VOuXfDoesFlip, (qn_any_function)VOuTxConvert, (qn_any_function)VOdqCreate,
    (qn_any_function)VOdqCreateGeneric, (qn_any_function)VOdqReference,
    (qn_any_function)VOdqDereference, (qn_any_function)VOdqRefCount, (qn_any_function)VOdqDestroy,
    (qn_any_function)VOdqValid, (qn_any_function)VOdqStatistic, (qn_any_function)VOdqVersion,
    (qn_any_function)VOdqSize, (qn_any_function)VOdqAddIndexed, (qn_any_function)VOdqAdd,
    (qn_any_function)VOdqAddDqIndexed, (qn_any_function)VOdqAddDq, (qn_any_function)VOdqGetEntry,
    (qn_any_function)VOdqHasEntry, (qn_any_function)VOdqReplaceEntry,
    (qn_any_function)VOdqSwapEntries, (qn_any_function)VOdqDeleteIndexed,
    (qn_any_function)VOdqTransferIndexed, (qn_any_function)VOdqDelete,
    (qn_any_function)VOdqDeleteDq, (qn_any_function)VOdqDeleteAll, (qn_any_function)VOdqSort,
    (qn_any_function)VOdqTraverse, (qn_any_function)VOdqClone, (qn_any_function)VOdqEval,
    (qn_any_function)VOdqSave, (qn_any_function)VOdqRetrieve, (qn_any_function)noop_addfun,
    (qn_any_function)noop_delfun, (qn_any_function)VOskDeclare, (qn_any_function)VOskFind,
    (qn_any_function)VOskGetType, (qn_any_function)VOskGetKeyName, (qn_any_function)VOskCallMethod,
    (qn_any_function)VOskSetAssignFunction, (qn_any_function)VOskSetCloneFunction,
    (qn_any_function)VOskSetDeassignFunction, (qn_any_function)VOskSetSaveFunction,
    (qn_any_function)VOskSetRetrieveFunction, (qn_any_function)VOskValid,
    (qn_any_function)VOskStatistic, (qn_any_function)VOskReference,
    (qn_any_function)VOskDereference, (qn_any_function)VOskRefCount, (qn_any_function)VOskClone,
    (qn_any_function)VOskSave, (qn_any_function)VOskRetrieve, (qn_any_function)VOskDeleteAll,
    (qn_any_function)VOstCreate, (qn_any_function)VOstReference, (qn_any_function)VOstDereference,
    (qn_any_function)VOstRefCount, (qn_any_function)VOstClone, (qn_any_function)VOstValid,
    (qn_any_function)VOstSave, (qn_any_function)VOstRetrieve, (qn_any_function)VOstStatistic,
    (qn_any_function)VOstSetEntry, (qn_any_function)VOstGetEntry, (qn_any_function)VOstDeleteEntry,
    (qn_any_function)VOstSize, (qn_any_function)VOstAttachToObject,
    (qn_any_function)VOstDetachFromObject, (qn_any_function)VOstCloneForObject,
    (qn_any_function)VOstGetParentObject, (qn_any_function)VOobSupportsSlots,
    (qn_any_function)VOobHasSlot, (qn_any_function)VOobGetSlot, (qn_any_function)VOobSetSlot,
    (qn_any_function)VOobDeleteSlot, (qn_any_function)VOobCopySlots, (qn_any_function)VOobNumSlots,
    (qn_any_function)VOxfStCreate, (qn_any_function)VOxfSxytCreate, (qn_any_function)VOxfMatCreateD,
    (qn_any_function)VOxfMatCreate, (qn_any_function)VOxfRotCreate, (qn_any_function)VOxfCatCreate,
    (qn_any_function)VOxfInvCreate, (qn_any_function)VOxfReference,
    (qn_any_function)VOxfDereference, (qn_any_function)VOxfRefCount, (qn_any_function)VOxfValid,
    (qn_any_function)VOxfStatistic, (qn_any_function)VOxfPoint, (qn_any_function)VOxfDpPoint,
    (qn_any_function)VOxfDrPoint, (qn_any_function)VOxfScale, (qn_any_function)VOxfScaleXY,
    (qn_any_function)VOxfMatGet, (qn_any_function)VOxfMatGetD, (qn_any_function)VOxfDump,
    (qn_any_function)VOxfSave, (qn_any_function)VOxfRetrieve, (qn_any_function)VOcoCreate,
    (qn_any_function)VOcoReference, (qn_any_function)VOcoDereference, (qn_any_function)VOcoRefCount,
    (qn_any_function)VOcoClone, (qn_any_function)VOcoValid, (qn_any_function)VOcoSubtype,
    (qn_any_function)VOcoRefSwitch, (qn_any_function)VOcoRgbGet, (qn_any_function)VOcoNdxGet,
    (qn_any_function)VOcoCsGet, (qn_any_function)VOcoIndex, (qn_any_function)VOcoForeSet,
    (qn_any_function)VOcoBackSet, (qn_any_function)VOcoSaveIndex,
    (qn_any_function)VOcoConvertOnLoad, (qn_any_function)VOcoSave, (qn_any_function)VOcoRetrieve,
    (qn_any_function)MOxorGetColorOb, (qn_any_function)MOxorGetCurrent,
    (qn_any_function)MOxorSetToNext, (qn_any_function)MOxorSetTableIndex,
    (qn_any_function)MOxorGetTableIndex, (qn_any_function)VOsmCreate, (qn_any_function)VOsmFCreate,
    (qn_any_function)VOsmFOpen, (qn_any_function)VOsmClose, (qn_any_function)VOsmCloseBuf,
    (qn_any_function)VOsmQueryBuf, (qn_any_function)VOsmStatistic, (qn_any_function)VOsmValid,
    (qn_any_function)VOsmSetVersion, (qn_any_function)VOsmGetVersion,
    (qn_any_function)VOsmSetObjIsAddr, (qn_any_function)VOsmGetObjIsAddr,
    (qn_any_function)VOsmWrite, (qn_any_function)VOsmRead, (qn_any_function)VOsmNumWrite,
    (qn_any_function)VOsmNumRead, (qn_any_function)VOsmStrWrite, (qn_any_function)VOsmStrRead,
    (qn_any_function)VOsmPtrWrite, (qn_any_function)VOsmPtrRead, (qn_any_function)VOsmObWrite,
    (qn_any_function)VOsmObRead, (qn_any_function)VOsmArrayRead, (qn_any_function)VOsmNumArrayRead,
    (qn_any_function)VOsmAddEntry, (qn_any_function)VOsmGetEntry, (qn_any_function)VOsmHasEntry,
    (qn_any_function)VOsmRAddEntry, (qn_any_function)VOsmWAddEntry, (qn_any_function)VOsmRHasEntry,
    (qn_any_function)VOsmWHasEntry, (qn_any_function)VOsmRGetEntry, (qn_any_function)VOsmWGetEntry,
    (qn_any_function)VOsmNew2Old, (qn_any_function)VOsmGetSaveFailed,
    (qn_any_function)VOsmClearSaveFailed, (qn_any_function)VOdrCreate,
    (qn_any_function)VOdrCreateFromDeque, (qn_any_function)VOdrReference,
    (qn_any_function)VOdrDereference, (qn_any_function)VOdrRefCount, (qn_any_function)VOdrValid,
    (qn_any_function)VOdrStatistic, (qn_any_function)VOdrClone, (qn_any_function)VOdrPoolFree,
    (qn_any_function)VOdrGetObjectDeque, (qn_any_function)VOdrObAdd,
    (qn_any_function)VOdrObAddNamed, (qn_any_function)VOdrObReplace, (qn_any_function)VOdrObDelete,
    (qn_any_function)VOdrObTop, (qn_any_function)VOdrObBottom, (qn_any_function)VOdrTraverse,
    (qn_any_function)VOdrAddName, (qn_any_function)VOdrDeleteName, (qn_any_function)VOdrGetName,
    (qn_any_function)VOdrGetNamedObject, (qn_any_function)VOdrNameTraverse,
    (qn_any_function)VOdrForecolor, (qn_any_function)VOdrBackcolor, (qn_any_function)VOdrOffcolor,
    (qn_any_function)VOdrAddVp, (qn_any_function)VOdrDelVp, (qn_any_function)VOdrGetVp,
    (qn_any_function)VOdrAddParent, (qn_any_function)VOdrDeleteParent,
    (qn_any_function)VOdrGetParent, (qn_any_function)VOdrGetSlotTable,
    (qn_any_function)VOdrSetSlotTable, (qn_any_function)VOdrDspEnv, (qn_any_function)VOdrGetScale,
    (qn_any_function)VOdrSetScale, (qn_any_function)VOdrBounds, (qn_any_function)VOdrBox,
    (qn_any_function)VOdrXfBox, (qn_any_function)VOdrXformBox, (qn_any_function)VOdrIntersect,
    (qn_any_function)VOdrLoSet, (qn_any_function)VOdrEval, (qn_any_function)VOdrEvalObject,
    (qn_any_function)VOdrObDraw, (qn_any_function)VOdrObErase, (qn_any_function)VOdrBackDraw,
    (qn_any_function)VOdrSave, (qn_any_function)VOdrRetrieve,
    (qn_any_function)VOobRegisterBlinkSlotkey, (qn_any_function)VOobGetBlinkSlotKey,
    (qn_any_function)VOobSupportsBlink, (qn_any_function)VOobSetBlinkData,
    (qn_any_function)VOobAddBlinkSlot, (qn_any_function)VOobRemoveBlinkSlot,
    (qn_any_function)VOobRemoveBlinkData, (qn_any_function)VOobGetBlinkData,
    (qn_any_function)VOobIsBlinkEnabled, (qn_any_function)VOobEnableBlink,
    (qn_any_function)VOobGetBlinkDrawport, (qn_any_function)VOobBlinkSetDefaultDrawport,
    (qn_any_function)VOobBlinkGetDefaultDrawport, (qn_any_function)VOobGetBlinkRateHead,
    (qn_any_function)VOobSwapBlinkColors, (qn_any_function)VOobBlinkAtSet,
    (qn_any_function)VOobRegisterBlinkManager, (qn_any_function)VOobBlinkManagerUpdate,
    (qn_any_function)VOuIsVisible, (qn_any_function)VOuIsDynamic,
    (qn_any_function)VOuHasColorDynamics, (qn_any_function)VOuClearDgData,
    (qn_any_function)VOuObGetNameSlot, (qn_any_function)VOuObSetNameSlot,
    (qn_any_function)VOuObDeleteNameSlot, (qn_any_function)VOuObMatchNameSlots,
    (qn_any_function)VOuGetMovePt, (qn_any_function)VOuObMove, (qn_any_function)VOuGetInList,
    (qn_any_function)VOuDrRetrieve, (qn_any_function)VOuDeleteDynamics,
    (qn_any_function)VOuDrListClear, (qn_any_function)VOuDySdConvert,
    (qn_any_function)VOuDyCoConvert, (qn_any_function)VOuCreateVTextChar,
    (qn_any_function)VOuDICreate, (qn_any_function)VOuDIFree, (qn_any_function)VOuDIGetLast,
    (qn_any_function)VOuDISetLast, (qn_any_function)VUvlCreate, (qn_any_function)VUvlCopy,
    (qn_any_function)VUvlDestroy, (qn_any_function)VUvdtraverse,
    (qn_any_function)VOvpCreateFromScreen, (qn_any_function)VOvpCreate,
    (qn_any_function)VOvpDeltaCreate, (qn_any_function)VOvpSetStretch,
    (qn_any_function)VOvpSetWholeScreen, (qn_any_function)VOvpSetWINDOWS,
    (qn_any_function)VOvpReference, (qn_any_function)VOvpDereference, (qn_any_function)VOvpDestroy,
    (qn_any_function)VOvpValid, (qn_any_function)VOvpStatistic, (qn_any_function)VOvpDrAttach,
    (qn_any_function)VOvpDrDetach, (qn_any_function)VOvpDrGet, (qn_any_function)VOvpXfGet,
    (qn_any_function)VOvpXfSet, (qn_any_function)VOvpSelect, (qn_any_function)VOvpGetScreen,
    (qn_any_function)VOvpOutvpGet, (qn_any_function)VOvpInvpGet, (qn_any_function)VOvpVvpGet,
    (qn_any_function)VOvpObsvpGet, (qn_any_function)VOvpObdvpGet, (qn_any_function)VOvpPtVisible,
    (qn_any_function)VOvpWcpGet, (qn_any_function)VOvpResize, (qn_any_function)VOvpChange,
    (qn_any_function)VOvpAutoResize, (qn_any_function)VOvpCenter, (qn_any_function)VOvpZoom,
    (qn_any_function)VOvpSetGrid, (qn_any_function)VOvpGetGrid, (qn_any_function)VOvpGrid,
    (qn_any_function)VOvpGridSpacing, (qn_any_function)VOvpNearestGridPt,
    (qn_any_function)VOvpCheckGridSpacing, (qn_any_function)VOvpEval,
    (qn_any_function)VOvpFastEvalObject, (qn_any_function)VOvpEvalObject,
    (qn_any_function)VOvpEvalExcept, (qn_any_function)VOvpDraw, (qn_any_function)VOvpRedrawWithBg,
    (qn_any_function)VOvpRedraw, (qn_any_function)VOvpDrawBackground, (qn_any_function)VOvpEraseBg,
    (qn_any_function)VOvpErase, (qn_any_function)VOvpDrawObject, (qn_any_function)VOvpRedrawObject,
    (qn_any_function)VOvpEraseObject, (qn_any_function)VOvpUpdateVis,
    (qn_any_function)VOvpInitialDraw, (qn_any_function)VOvpDrawGrid, (qn_any_function)VOvpDrawBound,
    (qn_any_function)VOscOpenClutSet, (qn_any_function)VOscOpenClut, (qn_any_function)VOscOpenSet,
    (qn_any_function)VOscOpen, (qn_any_function)VOscClose, (qn_any_function)VOscDestroy,
    (qn_any_function)VOscCleanup, (qn_any_function)VOscValid, (qn_any_function)VOscSelect,
    (qn_any_function)VOscCurrent, (qn_any_function)VOscDevnumToScreen, (qn_any_function)VOscVpAdd,
    (qn_any_function)VOscVpDelete, (qn_any_function)VOscVpFront, (qn_any_function)VOscVpBack,
    (qn_any_function)VOscVpFirst, (qn_any_function)VOscVpNext, (qn_any_function)VOscVpPrior,
    (qn_any_function)VOscVpFind, (qn_any_function)VOscGetVp, (qn_any_function)VOscVpVersion,
    (qn_any_function)VOscVpDeque, (qn_any_function)VOscForecolor, (qn_any_function)VOscBackcolor,
    (qn_any_function)VOscDefForecolor, (qn_any_function)VOscDefBackcolor, (qn_any_function)VOscDraw,
    (qn_any_function)VOscRedraw, (qn_any_function)VOscReset, (qn_any_function)VOscPrStart,
    (qn_any_function)VOscPrEnd, (qn_any_function)VOscSize, (qn_any_function)VOscNdcToSc,
    (qn_any_function)VOscScToNdc, (qn_any_function)VOscLocate, (qn_any_function)VOscUnlocate,
    (qn_any_function)VOscOpenPoll, (qn_any_function)VOscClosePoll, (qn_any_function)VOscPoll,
    (qn_any_function)VOscLoSet, (qn_any_function)VOscWinEventMask,
    (qn_any_function)VOscWinEventPoll, (qn_any_function)VOscPurgeEvents,
    (qn_any_function)VOscLocationObject, (qn_any_function)VOscDeviceName,
    (qn_any_function)VOscGetRunType, (qn_any_function)VOscSetRunType, (qn_any_function)VOscGetState,
    (qn_any_function)VOscSetState, (qn_any_function)VOscSetLayerMask,
    (qn_any_function)VOscGetLayerMask, (qn_any_function)VOscGetCurrentLayerMask,
    (qn_any_function)VOscSetPriorityMask, (qn_any_function)VOscGetPriorityMask,
    (qn_any_function)VOscGetCurrentPriorityMask, (qn_any_function)VOgLine,
    (qn_any_function)VOgMultiline, (qn_any_function)VOgFrame, (qn_any_function)VOgCircle,
    (qn_any_function)VOgArc, (qn_any_function)VOgCubic, (qn_any_function)VOgPolygon,
    (qn_any_function)VOgRect, (qn_any_function)VOgReErase, (qn_any_function)VOgDot,
    (qn_any_function)VOgRaster, (qn_any_function)VOgGenericDraw, (qn_any_function)VOgIsVisible,
    (qn_any_function)VOgatPolyDraw, (qn_any_function)VOgatGenDraw, (qn_any_function)VOgatPropFillVp,
    (qn_any_function)VOgVpPtsGet, (qn_any_function)VOgVpSort, (qn_any_function)VOgGetScreenVp,
    (qn_any_function)VOgChSize, (qn_any_function)VOgTextsize, (qn_any_function)VOgpureTextsize,
    (qn_any_function)VOgText, (qn_any_function)VOgvTextsize, (qn_any_function)VOgvText,
    (qn_any_function)VOgsTextsize, (qn_any_function)VOgsText, (qn_any_function)VOgsText2,
    (qn_any_function)DDw_make_table, (qn_any_function)DDwWriteImage,
    (qn_any_function)MCview,
    (qn_any_function)MRview,
    (qn_any_function)MGviewclone,
    (qn_any_function)MGviewcleanup,
    (qn_any_function)MGcheckf,
    (qn_any_function)MGviewcheckf,
    (qn_any_function)MGviewdraw,
    (qn_any_function)MGviewdsl,
    (qn_any_function)MGviewiter,
    (qn_any_function)MGviewdelay,
    (qn_any_function)MGviewgrid_spacing,
    (qn_any_function)MGviewminor_tickspacing,
    (qn_any_function)MGviewmiddle_tickspacing,
    (qn_any_function)MGviewmajor_tickspacing,
    (qn_any_function)MGviewcomment,
    (qn_any_function)MGviewparent,
    (qn_any_function)MGviewdrawport,
    (qn_any_function)MGviewsd,
    (qn_any_function)MGviewisshared,
    (qn_any_function)MGviewversion,
    (qn_any_function)MGviewdsrc,
    (qn_any_function)MGviewdyndq,
    (qn_any_function)MPviewchkf,
    (qn_any_function)MPviewiter,
    (qn_any_function)MPviewdelay,
    (qn_any_function)MPviewgrid_spacing,
    (qn_any_function)MPviewminor_tickspacing,
    (qn_any_function)MPviewmiddle_tickspacing,
    (qn_any_function)MPviewmajor_tickspacing,
    (qn_any_function)MPviewparent,
    (qn_any_function)MPviewdrawport,
    (qn_any_function)MPviewsd,
    (qn_any_function)MPviewisshared,
    (qn_any_function)MPviewversion,
    (qn_any_function)MPviewdsl,
    (qn_any_function)MPviewdsrc,
    (qn_any_function)MPviewdraw,
    (qn_any_function)MPviewcomment,
    (qn_any_function)MPviewdyndq,
    (qn_any_function)MRviewdsl,
    (qn_any_function)Mtraverse,
    (qn_any_function)MCdsl,
    (qn_any_function)MGdsldatsrc,
    (qn_any_function)MPdsldatsrc,
    (qn_any_function)MGdslcheckf,
    (qn_any_function)MPdslcheckf,
    (qn_any_function)MGdslrefcount,
    (qn_any_function)MPdslsetrefcount,
    (qn_any_function)MPdslreference,
    (qn_any_function)MGdslview,
    (qn_any_function)MPdsldereference,
    (qn_any_function)MTdsldatsrc,
    (qn_any_function)MGdslprint,
    (qn_any_function)MCdsrcTyped,
    (qn_any_function)MCdsrc,
    (qn_any_function)MCdsrcFds,
    (qn_any_function)MRdsrc,
    (qn_any_function)MRdsrcfcns,
    (qn_any_function)MGdsrcnext,
    (qn_any_function)MPdsrcnext,
    (qn_any_function)MGdsrccheckf,
    (qn_any_function)MPdsrcchkf,
    (qn_any_function)MGdsrctype,
    (qn_any_function)MPdsrctype,
    (qn_any_function)MGdsrcformat,
    (qn_any_function)MPdsrcformat,
    (qn_any_function)MGdsrcname,
    (qn_any_function)MPdsrcname,
    (qn_any_function)MGdsrcisdfltname,
    (qn_any_function)MPdsrcisdfltname,
    (qn_any_function)MGdsrcisdfltfcns,
    (qn_any_function)MPdsrcisdfltfcns,
    (qn_any_function)MGdsrcinfile,
    (qn_any_function)MPdsrcinfile,
    (qn_any_function)MGdsrciterchar,
    (qn_any_function)MGdsrcvarchar,
    (qn_any_function)MGdsrcelemchar,
    (qn_any_function)MPdsrciterchar,
    (qn_any_function)MPdsrcvarchar,
    (qn_any_function)MPdsrcelemchar,
    (qn_any_function)MGdsrcfilestate,
    (qn_any_function)MPdsrcfilestate,
    (qn_any_function)MGdsrcvds,
    (qn_any_function)MPdsrcvds,
    (qn_any_function)MPdsrcvspclist,
    (qn_any_function)MGdsrcdsl,
    (qn_any_function)MPdsrcdsl,
    (qn_any_function)MGdsrcfcncall,
    (qn_any_function)MGdsrcinitfcn,
    (qn_any_function)MGdsrcreadfcn,
    (qn_any_function)MGdsrctermfcn,
    (qn_any_function)MPdsrcfcncall,
    (qn_any_function)MGdsrclocdat,
    (qn_any_function)MPdsrclocdat,
    (qn_any_function)MPdsrcaddloc,
    (qn_any_function)MGdsrclocindex,
    (qn_any_function)MGdsrclocname,
    (qn_any_function)MGdsrcfdsname,
    (qn_any_function)MPdsrcfdsname,
    (qn_any_function)MGdsrcFcnData,
    (qn_any_function)MPdsrcFcnData,
    (qn_any_function)MGdsrcprint,
    (qn_any_function)MCvspc,
    (qn_any_function)MCdsvarmake,
    (qn_any_function)MCdsvarmakeTyped,
    (qn_any_function)MRvspc,
    (qn_any_function)MPallocdatbuf,
    (qn_any_function)MGvdsdatbuf,
    (qn_any_function)MPvdsnewbuff,
    (qn_any_function)MPvdsdatbuff,
    (qn_any_function)MEvspsize,
    (qn_any_function)MGvdscheckf,
    (qn_any_function)MPvdschkf,
    (qn_any_function)MGvdsnext,
    (qn_any_function)MPvdsnext,
    (qn_any_function)MGvdscformat,
    (qn_any_function)MPvdscformat,
    (qn_any_function)MGvdstype,
    (qn_any_function)MGvdistext,
    (qn_any_function)MPvdstype,
    (qn_any_function)MGvdtexttype,
    (qn_any_function)MGvdsinitval,
    (qn_any_function)MPvdsinitval,
    (qn_any_function)MGvdsdim,
    (qn_any_function)MPvdsdim,
    (qn_any_function)MEvspcdim,
    (qn_any_function)MGvdsbufsize,
    (qn_any_function)MPvdsbufsize,
    (qn_any_function)MGvdsnumbufbytes,
    (qn_any_function)MPvdsvalue,
    (qn_any_function)MGvdsname,
    (qn_any_function)MPvdsname,
    (qn_any_function)MPvdsnum,
    (qn_any_function)MGvdsrefslist,
    (qn_any_function)MPvdsrefslist,
    (qn_any_function)MGvdsdsrc,
    (qn_any_function)MPvdsdsrc,
    (qn_any_function)MGvdsdelimiter,
    (qn_any_function)MPvdsdelimiter,
    (qn_any_function)MGvdsmark,
    (qn_any_function)MPvdsmark,
    (qn_any_function)MPvdsmarktoggle,
    (qn_any_function)MGvdsfcncall,
    (qn_any_function)MGvdsvarfcn,
    (qn_any_function)MPvdsfcncall,
    (qn_any_function)MPvdsvarfcn,
    (qn_any_function)MPvdsfcndesc,
    (qn_any_function)MGvdsFcnData,
    (qn_any_function)MPvdsFcnData,
    (qn_any_function)MGvds_global,
    (qn_any_function)MPvdsglobal,
    (qn_any_function)MGvdsFindArg,
    (qn_any_function)MPvdsXferBindings,
    (qn_any_function)MGvdsclone,
    (qn_any_function)MTdsrcdsvar,
    (qn_any_function)MGvdsprint,
    (qn_any_function)MCdg,
    (qn_any_function)MCdgclone,
    (qn_any_function)MCvd,
    (qn_any_function)MCvdclone,
    (qn_any_function)MRdg,
    (qn_any_function)MRvd,
    (qn_any_function)bad_checkf,
    (qn_any_function)TdlCreate,
    (qn_any_function)TdlDestroy,
    (qn_any_function)TdlValid,
    (qn_any_function)TdlGetView,
    (qn_any_function)TdlForEachDataSource,
    (qn_any_function)TdlForEachVar,
    (qn_any_function)TdlGetNamedDataSource,
    (qn_any_function)TdlOpenData,
    (qn_any_function)TdlReadData,
    (qn_any_function)TdlCloseData,
    (qn_any_function)TdlAddDataSource,
    (qn_any_function)TdlDeleteDataSource,
    (qn_any_function)TdlClone,
    (qn_any_function)TdlSave,
    (qn_any_function)TdlLoad,
    (qn_any_function)TdsCreate,
    (qn_any_function)TdsFdsCreate,
    (qn_any_function)TdsCustomFdsCreate,
    (qn_any_function)TdsCustom2FdsCreate,
    (qn_any_function)TdsDestroy,
    (qn_any_function)TdsDeleteDataSource,
    (qn_any_function)TdsValid,
    (qn_any_function)TdsLive,
    (qn_any_function)TdsClone,
    (qn_any_function)TdsSave,
    (qn_any_function)TdsLoad,
    (qn_any_function)TdsOpenData,
    (qn_any_function)TdsReadData,
    (qn_any_function)TdsWriteData,
    (qn_any_function)TdsCloseData,
    (qn_any_function)TdsGetDataSourceList,
    (qn_any_function)TdsGetNextDataSource,
    (qn_any_function)TdsGetName,
    (qn_any_function)TdsGetAttributes,
    (qn_any_function)TdsEditAttributes,
    (qn_any_function)TdsMoveDataSource,
    (qn_any_function)TdsForEachVar,
    (qn_any_function)TdsGetNumDsVars,
    (qn_any_function)TdsGetDsVarIndex,
    (qn_any_function)TdsGetDsVarAtIndex,
    (qn_any_function)TdsGetNamedDsVar,
    (qn_any_function)TdsCreateDsVar,
    (qn_any_function)TdsAddDsVar,
    (qn_any_function)TdsAddListofDsVars,
    (qn_any_function)TdsDeleteDsVar,
    (qn_any_function)TdsDeleteListofDsVars,
    (qn_any_function)TdsMoveDsVar,
    (qn_any_function)TdsSwitchDsVar,
    (qn_any_function)TdsSetAuxData,
    (qn_any_function)TdsGetAuxData,
    (qn_any_function)TdsGetFdsName,
    (qn_any_function)TdsSetFdsByName,
    (qn_any_function)TdsGetFcnArg,
    (qn_any_function)TdsSetFcnArg,
    (qn_any_function)TdsClrFcnArg,
    (qn_any_function)TdsGetFcnArgCnt,
    (qn_any_function)TdsGetFcnName,
    (qn_any_function)TdsSetFcnByName,
    (qn_any_function)TdsvCreate,
    (qn_any_function)TdsvDestroy,
    (qn_any_function)TdsvValid,
    (qn_any_function)TdsvLive,
    (qn_any_function)TdsvClone,
    (qn_any_function)TdsvCloneSublist,
    (qn_any_function)TdsvGetListLength,
    (qn_any_function)TdsvDestroyList,
    (qn_any_function)TdsvSaveList,
    (qn_any_function)TdsvLoadList,
    (qn_any_function)TdsvGetDataSource,
    (qn_any_function)TdsvGetBuffer,
    (qn_any_function)TdsvGetName,
    (qn_any_function)TdsvGetType,
    (qn_any_function)TdsvGetSize,
    (qn_any_function)TdsvGetAttributes,
    (qn_any_function)TdsvEditAttributes,
    (qn_any_function)TdsvSetInitialValue,
    (qn_any_function)TdsvGetValue,
    (qn_any_function)TdsvSetValue,
    (qn_any_function)TdsvSetValueRowCol,
    (qn_any_function)TdsvGetTypedValue,
    (qn_any_function)TdsvSetTypedValue,
    (qn_any_function)TdsvSetTypedValueRowCol,
    (qn_any_function)TdsvReadData,
    (qn_any_function)TdsvWriteData,
    (qn_any_function)TdsvGetGlobalFlag,
    (qn_any_function)TdsvSetGlobalFlag,
    (qn_any_function)TdsvAttachVdp,
    (qn_any_function)TdsvDetachVdp,
    (qn_any_function)TdsvForEachVdp,
    (qn_any_function)TdsvForEachRef,
    (qn_any_function)TdsvSetAuxData,
    (qn_any_function)TdsvGetAuxData,
    (qn_any_function)TdsvGetFcnArg,
    (qn_any_function)TdsvSetFcnArg,
    (qn_any_function)TdsvClrFcnArg,
    (qn_any_function)TdsvGetFcnArgCnt,
    (qn_any_function)TdsvGetFcnName,
    (qn_any_function)TdsvSetFcnByName,
    (qn_any_function)TfcnSetParams,
    (qn_any_function)TfcnGetParams,
    (qn_any_function)TfdsSetParams,
    (qn_any_function)TfdsGetParams,
    (qn_any_function)TvdGetDataSourceVariable,
    (qn_any_function)TvdPutDataSourceVariable,
    (qn_any_function)TvdPutBuffer,
    (qn_any_function)Mssinit,
    (qn_any_function)Mssterm,
    (qn_any_function)Mssread,
    (qn_any_function)Msswrite,
    (qn_any_function)Mssinitvals,
    (qn_any_function)Mssprocinit,
    (qn_any_function)Mssfileinit,
    (qn_any_function)Mssmeminit,
    (qn_any_function)Mssfcninit,
    (qn_any_function)Mssprocterm,
    (qn_any_function)Mssfileterm,
    (qn_any_function)Mssfcnterm,
    (qn_any_function)Mssnoterm,
    (qn_any_function)Mssfread,
    (qn_any_function)Mssnoread,
    (qn_any_function)Mssnowrite,
    (qn_any_function)Mssiscnst,
    (qn_any_function)Mssisfile,
    (qn_any_function)Mssisfunc,
    (qn_any_function)Mssismem,
    (qn_any_function)Mssisproc,
    (qn_any_function)MGfdstypetoindex,
    (qn_any_function)MGfdsindextotype,
    (qn_any_function)Mssfcncall,
    (qn_any_function)CallFcnCall,
    (qn_any_function)dosubr,
    (qn_any_function)Mssinitcall,
    (qn_any_function)Msstermcall,
    (qn_any_function)Mssreadcall,
    (qn_any_function)Msswritecall,
    (qn_any_function)MMssfcncleanup,
    (qn_any_function)MGfdsfcn,
    (qn_any_function)MGfdsfcnbyname,
    (qn_any_function)MGfdsselect,
    (qn_any_function)MGfdsfcnname,
    (qn_any_function)MCfcncall,
    (qn_any_function)MGfcndescFcn,
    (qn_any_function)MPfcndesc,
    (qn_any_function)MRfcndesc,
    (qn_any_function)MPfcnname,
    (qn_any_function)MGfcnclone,
    (qn_any_function)MRfcncall,
    (qn_any_function)MfcnargTraverse,
    (qn_any_function)MGfcnname,
    (qn_any_function)MGfcndesc,
    (qn_any_function)MGfcnmyds,
    (qn_any_function)MCfcnarg,
    (qn_any_function)MPfcnarg,
    (qn_any_function)MRfcnarg,
    (qn_any_function)MGfcnarg,
    (qn_any_function)MPargdesc,
    (qn_any_function)Mcleararg,
    (qn_any_function)Mclearargtype,
    (qn_any_function)MGfcnArgValue,
    (qn_any_function)MPfcnArgValue,
    (qn_any_function)MRfcnArgValue,
    (qn_any_function)MGfcnArgCount,
    (qn_any_function)MGargname,
    (qn_any_function)MPargname,
    (qn_any_function)MGargdesc,
    (qn_any_function)MGargtype,
    (qn_any_function)MPargtype,
    (qn_any_function)MGargdsv,
    (qn_any_function)MPargdsv,
    (qn_any_function)MGargdnum,
    (qn_any_function)MPargdnum,
    (qn_any_function)MGarginum,
    (qn_any_function)MParginum,
    (qn_any_function)MGargtext,
    (qn_any_function)MPargtext,
    (qn_any_function)MGarglocdat,
    (qn_any_function)MParglocdat,
    (qn_any_function)MClocdat,
    (qn_any_function)MRdsrclocdat,
    (qn_any_function)Mlocdelete,
    (qn_any_function)MGlocname,
    (qn_any_function)MPlocname,
    (qn_any_function)MGloctype,
    (qn_any_function)MPloctype,
    (qn_any_function)MGlocdnum,
    (qn_any_function)MPlocdnum,
    (qn_any_function)MGlocinum,
    (qn_any_function)MPlocinum,
    (qn_any_function)MGloctext,
    (qn_any_function)MPloctext,
    (qn_any_function)MGloclinks,
    (qn_any_function)MPloclinks,
    (qn_any_function)MAloclink,
    (qn_any_function)MPlocnum,
    (qn_any_function)MGgvcnext,
    (qn_any_function)MPgvcnext,
    (qn_any_function)MGgvccheckf,
    (qn_any_function)MPgvcchkf,
    (qn_any_function)MGgvctype,
    (qn_any_function)MPgvctype,
    (qn_any_function)MGgvcrefptr,
    (qn_any_function)MPgvcrefptr,
    (qn_any_function)MBgphds,
    (qn_any_function)MRBgphds,
    (qn_any_function)MBgphds_set_backptr,
    (qn_any_function)MBargds,
    (qn_any_function)MRBargds,
    (qn_any_function)MBargloc,
    (qn_any_function)MRBargloc,
    (qn_any_function)MBruleds,
    (qn_any_function)MRBruleds,
    (qn_any_function)MGvdsany,
    (qn_any_function)MGvdsanyTyped,
    (qn_any_function)Mssdefaultfcns,
    (qn_any_function)Mvdsdfltfcn,
    (qn_any_function)Minitrandom,
    (qn_any_function)Mreadrandom,
    (qn_any_function)Mtermrandom,
    (qn_any_function)Mselectrandom,
    (qn_any_function)Msleep,
    (qn_any_function)Mmsleep,
    (qn_any_function)FDSrandom,
    (qn_any_function)FDSsybase,
    (qn_any_function)FDStekbase,
    (qn_any_function)FDSrandomSeed,
    (qn_any_function)FDSrandomTerm,
    (qn_any_function)FDSrandomRead,
    (qn_any_function)FDSrandomByte,
    (qn_any_function)FDSrandomWord,
    (qn_any_function)FDSrandomLong,
    (qn_any_function)FDSrandomFloat,
    (qn_any_function)FDSrandomDouble,
    (qn_any_function)FDSrandomMatrix,
    (qn_any_function)sql_query_and_result,
    (qn_any_function)sql_get_db_list,
    (qn_any_function)sql_get_rel_list,
    (qn_any_function)sql_get_col_list,
    (qn_any_function)sql_valid_check,
    (qn_any_function)sql_open_db,
    (qn_any_function)sql_close_db,
    (qn_any_function)sql_construct,
    (qn_any_function)FDSeval,
    (qn_any_function)FDSevalInit,
    (qn_any_function)FDSevalTerm,
    (qn_any_function)FDSevalRead,
    (qn_any_function)FDSevalEvalString,
    (qn_any_function)FDSevalReadDsValue,
    (qn_any_function)QNFDSevalcleanup,
    (qn_any_function)VOruCreate,
    (qn_any_function)VOruStatistic,
    (qn_any_function)VOruValid,
    (qn_any_function)VOruReference,
    (qn_any_function)VOruDereference,
    (qn_any_function)VOruRefCount,
    (qn_any_function)VOruClone,
    (qn_any_function)VOruSave,
    (qn_any_function)VOruRetrieve,
    (qn_any_function)VOruGetInfo,
    (qn_any_function)VOruGetRuleData,
    (qn_any_function)VOruSetInfo,
    (qn_any_function)VOruSetRuleData,
    (qn_any_function)VOruGetInfoArgs,
    (qn_any_function)VOruGetDqFromOb,
    (qn_any_function)VOruNumInOb,
    (qn_any_function)VOruGetFromOb,
    (qn_any_function)VOruAddToOb,
    (qn_any_function)VOruDelFromOb,
    (qn_any_function)VOUruFreeCond,
    (qn_any_function)VOUruFreeAction,
    (qn_any_function)VOUruRefCond,
    (qn_any_function)VOUruRefAction,
    (qn_any_function)VOUruCopyCond,
    (qn_any_function)VOUruCopyAction,
    (qn_any_function)VOUruGetEventTypes,
    (qn_any_function)VOUruAdjustEvents,
    (qn_any_function)VOUruDelete,
    (qn_any_function)VOUruMove,
    (qn_any_function)VOUruCopy,
    (qn_any_function)VOUruSwitchDsv,
    (qn_any_function)VOUruChangeDsv,
    (qn_any_function)VOUruBindDsv,
    (qn_any_function)VOUruConvert,
    (qn_any_function)MAdgsave,
    (qn_any_function)MAdgretrieve,
    (qn_any_function)MAvdsave,
    (qn_any_function)MAvdretrieve,
    (qn_any_function)MAsavaxinfo,
    (qn_any_function)MArstaxinfo,
    (qn_any_function)MAsavaxdesc,
    (qn_any_function)MArstaxdesc,
    (qn_any_function)MAsavattr,
    (qn_any_function)MArstattr,
    (qn_any_function)MAsavpdfd,
    (qn_any_function)MArstpdfd,
    (qn_any_function)MAgetversion,
    (qn_any_function)MArestore,
    (qn_any_function)MArestore_anytype,
    (qn_any_function)MAsave,
    (qn_any_function)MAsave_to_stream,
    (qn_any_function)MAsave_anytype,
    (qn_any_function)MAsaveback,
    (qn_any_function)MAwrite_flag_get,
    (qn_any_function)MAwrite_flag_set,
    (qn_any_function)MAOpenStream,
    (qn_any_function)MACloseStream,
    (qn_any_function)MAfind_entry,
    (qn_any_function)MAviewrst,
    (qn_any_function)MAdslrst,
    (qn_any_function)MAdsrcrst,
    (qn_any_function)MAvdsrst,
    (qn_any_function)MAgvcrst,
    (qn_any_function)MAlocdatrst,
    (qn_any_function)MAfcnrst,
    (qn_any_function)MAargrst,
    (qn_any_function)MAviewsav,
    (qn_any_function)MAdslsav,
    (qn_any_function)MAdsrcsav,
    (qn_any_function)MAvdssav,
    (qn_any_function)MAgvcsav,
    (qn_any_function)MAlocdatsav,
    (qn_any_function)MAargsav,
    (qn_any_function)MAfcnsav,
    (qn_any_function)TviCreate,
    (qn_any_function)TviCreateFromDrawing,
    (qn_any_function)TviClone,
    (qn_any_function)TviLoad,
    (qn_any_function)TviMemLoad,
    (qn_any_function)TviStreamLoad,
    (qn_any_function)TviFileLoad,
    (qn_any_function)TviSave,
    (qn_any_function)TviASCIISave,
    (qn_any_function)TviSaveBack,
    (qn_any_function)TviMemSave,
    (qn_any_function)TviASCIIMemSave,
    (qn_any_function)TviStreamSave,
    (qn_any_function)TviFileSave,
    (qn_any_function)TviReference,
    (qn_any_function)TviDereference,
    (qn_any_function)TviRefCount,
    (qn_any_function)TviDestroyRequested,
    (qn_any_function)TviDestroy,
    (qn_any_function)TviValid,
    (qn_any_function)TviGetDrawing,
    (qn_any_function)TviPutDrawing,
    (qn_any_function)TviGetDataSourceList,
    (qn_any_function)TviPutDataSourceList,
    (qn_any_function)TviGetParent,
    (qn_any_function)TviGetDrawport,
    (qn_any_function)TviGetComment,
    (qn_any_function)TviPutComment,
    (qn_any_function)TviGetVersion,
    (qn_any_function)TviGetGridSpacing,
    (qn_any_function)TviPutGridSpacing,
    (qn_any_function)TviGetMinorTickSpacing,
    (qn_any_function)TviGetMiddleTickSpacing,
    (qn_any_function)TviGetMajorTickSpacing,
    (qn_any_function)TviPutMinorTickSpacing,
    (qn_any_function)TviPutMiddleTickSpacing,
    (qn_any_function)TviPutMajorTickSpacing,
    (qn_any_function)TviGetNamedDsVar,
    (qn_any_function)TviMergeDrawing,
    (qn_any_function)TviExciseDrawing,
    (qn_any_function)TviOpenData,
    (qn_any_function)TviReadData,
    (qn_any_function)TviCloseData,
    (qn_any_function)TviForEachDataSource,
    (qn_any_function)TviForEachVar,
    (qn_any_function)TviUpdateDynDq,
    (qn_any_function)TviTestDynamics,
    (qn_any_function)TviConvertDynamics,
    (qn_any_function)TdsCompareDs,
    (qn_any_function)TdsMerge,
    (qn_any_function)TviMergeAddDataSources,
    (qn_any_function)TviMergeDataSources,
    (qn_any_function)TviShareDataSources,
    (qn_any_function)TdpCreate,
    (qn_any_function)TdpCreateStretch,
    (qn_any_function)TdpCreateFixedScale,
    (qn_any_function)TdpSetupDraw,
    (qn_any_function)TdpSetupStretch,
    (qn_any_function)TdpDraw,
    (qn_any_function)TdpDrawNext,
    (qn_any_function)TdpRedrawNext,
    (qn_any_function)TdpDrawObject,
    (qn_any_function)TdpRedrawObject,
    (qn_any_function)TdpDrawNextObject,
    (qn_any_function)TdpErase,
    (qn_any_function)TdpEraseObject,
    (qn_any_function)TdpRedraw,
    (qn_any_function)TdpDone,
    (qn_any_function)TdpFront,
    (qn_any_function)TdpBack,
    (qn_any_function)TdpEraseRefresh,
    (qn_any_function)TdpDrawToScreen,
    (qn_any_function)TdpGetScreen,
    (qn_any_function)TdpGetVpObject,
    (qn_any_function)TdpGetView,
    (qn_any_function)TdpGetScreenVp,
    (qn_any_function)TdpGetViewport,
    (qn_any_function)TdpGetDrawingVp,
    (qn_any_function)TdpGetWindow,
    (qn_any_function)TdpGetXform,
    (qn_any_function)TdpGetScale,
    (qn_any_function)TdpIsDrawn,
    (qn_any_function)TdpObsvpGet,
    (qn_any_function)TdpMaskPlanes,
    (qn_any_function)TdpWorldToScreen,
    (qn_any_function)TdpScreenToWorld,
    (qn_any_function)TdpDestroy,
    (qn_any_function)TdpFree,
    (qn_any_function)TdpForEachDrawport,
    (qn_any_function)TdpEnableBlink,
    (qn_any_function)TdpIsBlinkEnabled,
    (qn_any_function)TdpUpdateBlink,
    (qn_any_function)TdpSetRefreshFun,
    (qn_any_function)TdpPan,
    (qn_any_function)TdpZoom,
    (qn_any_function)TdpZoomTo,
    (qn_any_function)TdpResize,
    (qn_any_function)TdpPrStart,
    (qn_any_function)TdpPrEnd,
    (qn_any_function)TscOpen,
    (qn_any_function)TscOpenSet,
    (qn_any_function)TscOpenError,
    (qn_any_function)TscOpenWindow,
    (qn_any_function)TscOpenRemoteWindow,
    (qn_any_function)TscClose,
    (qn_any_function)TscCloseCurrentScreen,
    (qn_any_function)TscSetCurrentScreen,
    (qn_any_function)TscErase,
    (qn_any_function)TscDrawBackground,
    (qn_any_function)TscDraw,
    (qn_any_function)TscDrawNext,
    (qn_any_function)TscRedraw,
    (qn_any_function)TscReset,
    (qn_any_function)TscFlush,
    (qn_any_function)TscFlushCurrentScreen,
    (qn_any_function)TscFindDrawport,
    (qn_any_function)TscDefForecolor,
    (qn_any_function)TscDefBackcolor,
    (qn_any_function)TscOnDraw,
    (qn_any_function)TscPrintStart,
    (qn_any_function)TscPrintEnd,
    (qn_any_function)TscPrintSet,
    (qn_any_function)TOpenScreen,
    (qn_any_function)TCloseScreen,
    (qn_any_function)TActiveScreen,
    (qn_any_function)TFlushScreen,
    (qn_any_function)VUerRectEdgePost,
    (qn_any_function)VUerRectEdgeDpPost,
    (qn_any_function)VUerObjectEdgePost,
    (qn_any_function)VUerObjectEdgeDpPost,
    (qn_any_function)VUerBoundaryEventPost,
    (qn_any_function)VUerBoundaryEventDpPost,
    (qn_any_function)VUerWinEventPost,
    (qn_any_function)VUerCatchAllEventPost,
    (qn_any_function)VUerServiceResultPost,
    (qn_any_function)VUerIsActive,
    (qn_any_function)VUerActivate,
    (qn_any_function)VUerDeactivate,
    (qn_any_function)VUerActivateClient,
    (qn_any_function)VUerDeactivateClient,
    (qn_any_function)VUerClearAll,
    (qn_any_function)VUerClearAllForMonClient,
    (qn_any_function)VUerHandleLocEvent,
    (qn_any_function)VUerHandleWinEvent,
    (qn_any_function)VUerHandler,
    (qn_any_function)VUerResetWidgetResult,
    (qn_any_function)VUerSetWidgetResult,
    (qn_any_function)VUerGetWidgetResult,
    (qn_any_function)VUerPutKeys,
    (qn_any_function)VUerGetKeys,
    (qn_any_function)VUerPutSelectKeys,
    (qn_any_function)VUerPutCancelKeys,
    (qn_any_function)VUerGetSelectKeys,
    (qn_any_function)VUerGetCancelKeys,
    (qn_any_function)VUerListAll,
    (qn_any_function)VNXKeylistToSyms,
    (qn_any_function)VOloCreate,
    (qn_any_function)VOloStatistic,
    (qn_any_function)VOloReference,
    (qn_any_function)VOloRefCount,
    (qn_any_function)VOloDereference,
    (qn_any_function)VOloDestroy,
    (qn_any_function)VOloValid,
    (qn_any_function)VOloSetup,
    (qn_any_function)VOloWinEventSetup,
    (qn_any_function)VOloWinEventPoll,
    (qn_any_function)VOloKey,
    (qn_any_function)VOloScpGet,
    (qn_any_function)VOloWcpGet,
    (qn_any_function)VOloVpGet,
    (qn_any_function)VOloScreen,
    (qn_any_function)VOloSetScreen,
    (qn_any_function)VOloWinEventGet,
    (qn_any_function)VOloType,
    (qn_any_function)VOloState,
    (qn_any_function)VOloButton,
    (qn_any_function)VOloKeySym,
    (qn_any_function)VOloKeyString,
    (qn_any_function)VOloMaxPoint,
    (qn_any_function)VOloRegion,
    (qn_any_function)TPoll,
    (qn_any_function)TloPoll,
    (qn_any_function)TloSetup,
    (qn_any_function)TloWinEventSetup,
    (qn_any_function)TGetSelectedDrawport,
    (qn_any_function)TloGetSelectedDrawport,
    (qn_any_function)TGetSelectedObject,
    (qn_any_function)TloGetSelectedObject,
    (qn_any_function)TGetSelectedObjectName,
    (qn_any_function)TloGetSelectedObjectName,
    (qn_any_function)TloGetSelectedSubObject,
    (qn_any_function)TloGetSelectedSubObjectName,
    (qn_any_function)TdrForEachNamedObject,
    (qn_any_function)TdrGetSelectedObject,
    (qn_any_function)TdrGetSelectedSubObject,
    (qn_any_function)TdrGetSelectedSubObjectName,
    (qn_any_function)TdrGetObjectName,
    (qn_any_function)TdrNameObject,
    (qn_any_function)TdrGetNamedObject,
    (qn_any_function)TobWasSelected,
    (qn_any_function)TobForEachSubobject,
    (qn_any_function)TobForEachVdp,
    (qn_any_function)TobForEachTopVdp,
    (qn_any_function)TobSetAcVdpFunPtr,
    (qn_any_function)VUweReportEvent,
    (qn_any_function)VOvdCreate,
    (qn_any_function)VOvdStatistic,
    (qn_any_function)VOvdReference,
    (qn_any_function)VOvdDereference,
    (qn_any_function)VOvdRefCount,
    (qn_any_function)VOvdValid,
    (qn_any_function)VOvdClone,
    (qn_any_function)VOvdSave,
    (qn_any_function)VOvdRetrieve,
    (qn_any_function)VOvdGetVdp,
    (qn_any_function)VOvdAddress,
    (qn_any_function)VOvdSetInfo,
    (qn_any_function)VOvdGetInfo,
    (qn_any_function)VOvdSwitch,
    (qn_any_function)VOvdReset,
    (qn_any_function)VOvdChanged,
    (qn_any_function)VOvdType,
    (qn_any_function)VOvdColor,
    (qn_any_function)VOvdDigits,
    (qn_any_function)VOvdSvGet,
    (qn_any_function)VOvdSvPut,
    (qn_any_function)VOvdDvGet,
    (qn_any_function)VOvdAddParent,
    (qn_any_function)VOvdDeleteParent,
    (qn_any_function)VOvdGetParent,
    (qn_any_function)VOvdForEachVdp,
    (qn_any_function)VOttCreate,
    (qn_any_function)VOttBitCreate,
    (qn_any_function)VOttDatCreate,
    (qn_any_function)VOttBitDatCreate,
    (qn_any_function)VOttObCreate,
    (qn_any_function)VOttBitObCreate,
    (qn_any_function)VOttStrCreate,
    (qn_any_function)VOttBitStrCreate,
    (qn_any_function)VOttStatistic,
    (qn_any_function)VOttValid,
    (qn_any_function)VOttVd,
    (qn_any_function)VOttIsRef,
    (qn_any_function)VOttBitset,
    (qn_any_function)VOttSize,
    (qn_any_function)VOttTypeGet,
    (qn_any_function)VOttDataGet,
    (qn_any_function)VOttLastGet,
    (qn_any_function)VOttGetParent,
    (qn_any_function)VOttAddThresh,
    (qn_any_function)VOttSetDatum,
    (qn_any_function)VOttDelThresh,
    (qn_any_function)VOttGetThresh,
    (qn_any_function)VOttHasThresh,
    (qn_any_function)VOttScale,
    (qn_any_function)VOttAddBitset,
    (qn_any_function)VOttSetBitset,
    (qn_any_function)VOttDelBitset,
    (qn_any_function)VOttGetBitset,
    (qn_any_function)VOttHasBitset,
    (qn_any_function)VOttUpdate,
    (qn_any_function)VOttReset,
    (qn_any_function)VOttChangeRange,
    (qn_any_function)VOttReference,
    (qn_any_function)VOttDereference,
    (qn_any_function)VOttRefCount,
    (qn_any_function)VOttClone,
    (qn_any_function)VOttSave,
    (qn_any_function)VOttRetrieve,
    (qn_any_function)VOttTraverse,
    (qn_any_function)VOttBox,
    (qn_any_function)VOttXfBox,
    (qn_any_function)VOttXformBox,
    (qn_any_function)VOttIntersect,
    (qn_any_function)VOttEval,
    (qn_any_function)VOttGetSlotTable,
    (qn_any_function)VOttSetSlotTable,
    (qn_any_function)VOttAddParent,
    (qn_any_function)VOttDeleteParent,
    (qn_any_function)VOttForEachVdp,
    (qn_any_function)VOdyCreate,
    (qn_any_function)VOdyStatistic,
    (qn_any_function)VOdyValid,
    (qn_any_function)VOdyClone,
    (qn_any_function)VOdySave,
    (qn_any_function)VOdyRetrieve,
    (qn_any_function)VOdyTraverse,
    (qn_any_function)VOdyGetSlotTable,
    (qn_any_function)VOdySetSlotTable,
    (qn_any_function)VOdyAttachData,
    (qn_any_function)VOdyDetachData,
    (qn_any_function)VOdyGetDataObj,
    (qn_any_function)VOdyGetAction,
    (qn_any_function)VOdyReOrderActions,
    (qn_any_function)VOdySetRange,
    (qn_any_function)VOdyGetRange,
    (qn_any_function)VOdySetRangeVars,
    (qn_any_function)VOdyGetRangeVars,
    (qn_any_function)VOdySetPath,
    (qn_any_function)VOdyGetPath,
    (qn_any_function)VOdySetRefPoint,
    (qn_any_function)VOdyGetRefPoint,
    (qn_any_function)VOdySetTextFormat,
    (qn_any_function)VOdyGetTextFormat,
    (qn_any_function)VOdySetDefaultRefPoint,
    (qn_any_function)VOdyGetDefaultRefPoint,
    (qn_any_function)VOdySetEraseMethod,
    (qn_any_function)VOdyGetEraseMethod,
    (qn_any_function)VOdySetEraseColor,
    (qn_any_function)VOdyGetEraseColor,
    (qn_any_function)VOdyGetVisibility,
    (qn_any_function)VOdyAttachObject,
    (qn_any_function)VOdyAttachObjectWithState,
    (qn_any_function)VOdyDetachObject,
    (qn_any_function)VOdyGetNumParents,
    (qn_any_function)VOdyParentTraverse,
    (qn_any_function)VOdySetState,
    (qn_any_function)VOdyForEachVdp,
    (qn_any_function)VOdySetDeepClone,
    (qn_any_function)VOobDyGet,
    (qn_any_function)VOobDySet,
    (qn_any_function)VOobDyDelete,
    (qn_any_function)VOobDyIsSupported,
    (qn_any_function)VOobDyGetVisMask,
    (qn_any_function)VOobDySetVisMask,
    (qn_any_function)VOobDyDelVisMask,
    (qn_any_function)MOdyTypStr,
    (qn_any_function)VOdyEval,
    (qn_any_function)VOdyChanged,
    (qn_any_function)VOdyReset,
    (qn_any_function)VOdyEvaluating,
    (qn_any_function)VOdyUpdate,
    (qn_any_function)VOUdyAddRepairRegion,
    (qn_any_function)VOUdyRepairObjects,
    (qn_any_function)VOdyCleanup,
    (qn_any_function)VOobDyCleanup,
    (qn_any_function)VPdgdf,
    (qn_any_function)VGdgdf,
    (qn_any_function)VPdgdfentry,
    (qn_any_function)VPdgdfdata,
    (qn_any_function)VGdgdfdata,
    (qn_any_function)VPdgdfbuffer,
    (qn_any_function)VGdgdfbuffer,
    (qn_any_function)VPdgdfargs,
    (qn_any_function)VPdgdfaddarg,
    (qn_any_function)VPdgdfdelarg,
    (qn_any_function)VGdgdfargs,
    (qn_any_function)VGdgdfarg_value,
    (qn_any_function)VPdgsetup,
    (qn_any_function)VPdgdrcontext,
    (qn_any_function)VPdgdrdata,
    (qn_any_function)VPdgtakedata,
    (qn_any_function)VPdgdfquery,
    (qn_any_function)VPdgdfmessage,
    (qn_any_function)VPdgsendmsg,
    (qn_any_function)VPdgcleanup,
    (qn_any_function)VItempremove,
    (qn_any_function)VPdgdfreset,
    (qn_any_function)VPdgdraw,
    (qn_any_function)VPdgdisplay,
    (qn_any_function)VPdgdrawnull,
    (qn_any_function)VIshowgraph,
    (qn_any_function)VPdgdfcontext_only,
    (qn_any_function)VUbfCreate,
    (qn_any_function)VUbfDestroy,
    (qn_any_function)VUbfValidate,
    (qn_any_function)VUbfReset,
    (qn_any_function)VUbfFlushData,
    (qn_any_function)VUbfGetUndispData,
    (qn_any_function)VUbfShift,
    (qn_any_function)VUbfGetFirstIterData,
    (qn_any_function)VUbfGetNextIterData,
    (qn_any_function)VUbfGetIterData,
    (qn_any_function)VUbfGetNumIters,
    (qn_any_function)VUbfGetIterIndex,
    (qn_any_function)VUbfGetFirstIterCount,
    (qn_any_function)VUbfGetIterCount,
    (qn_any_function)VUbfGetNormValue,
    (qn_any_function)VUbfGetDoubleValue,
    (qn_any_function)VUbfGetTextValue,
    (qn_any_function)VUbfGetRawValue,
    (qn_any_function)VIbufqCreate,
    (qn_any_function)VIbufqDestroy,
    (qn_any_function)VIbufqGetUdispElem,
    (qn_any_function)VIbufqShift,
    (qn_any_function)VIbufqGetFirstIteration,
    (qn_any_function)VIbufqGetNextIteration,
    (qn_any_function)VIbufqGetNormValue,
    (qn_any_function)VIbufqGetRawValue,
    (qn_any_function)VXguard,
    (qn_any_function)VXssdextract,
    (qn_any_function)VXssdsweep,
    (qn_any_function)VXddgmake,
    (qn_any_function)VXddgfree,
    (qn_any_function)VXdvdmake,
    (qn_any_function)VXdvdfree,
    (qn_any_function)VXlimitsfind,
    (qn_any_function)VXsymbol,
    (qn_any_function)VXrect,
    (qn_any_function)VXstrLpad,
    (qn_any_function)VXstrRpad,
    (qn_any_function)VXstrCpad,
    (qn_any_function)VXstrjustify,
    (qn_any_function)VXstrstrip,
    (qn_any_function)VXstrscale,
    (qn_any_function)VXvpframe,
    (qn_any_function)VXvpbevelframe,
    (qn_any_function)VXLighten,
    (qn_any_function)VXDarken,
    (qn_any_function)VXvpshrink,
    (qn_any_function)VXvpexpand,
    (qn_any_function)VXcttline,
    (qn_any_function)VXcttvect,
    (qn_any_function)VXcttplrvect,
    (qn_any_function)VXcttrect,
    (qn_any_function)VXcttbevelrect,
    (qn_any_function)VXcttcolor,
    (qn_any_function)VXtdsetup,
    (qn_any_function)VXticgap,
    (qn_any_function)VXtdshift,
    (qn_any_function)VXtddeflabelfcn,
    (qn_any_function)VXtddeflbl,
    (qn_any_function)VXtdresetdeflabel,
    (qn_any_function)VXisdeflabel,
    (qn_any_function)VXdghasdeflabel,
    (qn_any_function)VXdgdeflabel,
    (qn_any_function)VXtldexpand,
    (qn_any_function)VXtdusenewlabelstyle,
    (qn_any_function)VXtdcurrentlabelstyle,
    (qn_any_function)VXtdsetlabelformat,
    (qn_any_function)VXtdgetlabelformat,
    (qn_any_function)VXlblsize,
    (qn_any_function)VXticlsize,
    (qn_any_function)VXticmaxlsize,
    (qn_any_function)VXtldamake,
    (qn_any_function)VXtldafree,
    (qn_any_function)VXnewfmtlabel,
    (qn_any_function)VXfmtlabel,
    (qn_any_function)VXtlddraw,
    (qn_any_function)VXtic_length,
    (qn_any_function)VXticlabel_offset,
    (qn_any_function)VXteststrfit,
    (qn_any_function)VXarctics,
    (qn_any_function)VUaxCreate,
    (qn_any_function)VUaxDestroy,
    (qn_any_function)VUaxSet,
    (qn_any_function)VUaxGet,
    (qn_any_function)VUaxSetupForDrawing,
    (qn_any_function)VUaxDraw,
    (qn_any_function)VUaxDrawRange,
    (qn_any_function)VXldcreate,
    (qn_any_function)VXldfree,
    (qn_any_function)VXldSet,
    (qn_any_function)VXeffective_context_priority,
    (qn_any_function)VXldsetup,
    (qn_any_function)VXldquery,
    (qn_any_function)VXlddisplay,
    (qn_any_function)VXsflabel,
    (qn_any_function)VXlabel,
    (qn_any_function)VXfmttitle,
    (qn_any_function)VXtitle,
    (qn_any_function)VXbox,
    (qn_any_function)VXclrndx,
    (qn_any_function)VXlegsetup,
    (qn_any_function)VXlegend,
    (qn_any_function)VXlegl_setup,
    (qn_any_function)VXl_legend,
    (qn_any_function)VOsdCreate,
    (qn_any_function)VOsdStatistic,
    (qn_any_function)VOsdReference,
    (qn_any_function)VOsdDereference,
    (qn_any_function)VOsdRefCount,
    (qn_any_function)VOsdClone,
    (qn_any_function)VOsdValid,
    (qn_any_function)VOsdSave,
    (qn_any_function)VOsdRetrieve,
    (qn_any_function)VOsdTraverse,
    (qn_any_function)VOsdAtGet,
    (qn_any_function)VOsdAtSet,
    (qn_any_function)VOsdPtGet,
    (qn_any_function)VOsdPtSet,
    (qn_any_function)VOsdBox,
    (qn_any_function)VOsdXfBox,
    (qn_any_function)VOsdXformBox,
    (qn_any_function)VOsdIntersect,
    (qn_any_function)VOsdEval,
    (qn_any_function)VOsdGetSlotTable,
    (qn_any_function)VOsdSetSlotTable,
    (qn_any_function)VOsdDspEnv,
    (qn_any_function)VOsdRotate,
    (qn_any_function)VOsdXScale,
    (qn_any_function)VOsdYScale,
    (qn_any_function)VOsdScale,
    (qn_any_function)VOsdGetXformParams,
    (qn_any_function)VOsdSetXformParams,
    (qn_any_function)VOsdGetXform,
    (qn_any_function)VOsdFilename,
    (qn_any_function)VOsdViGet,
    (qn_any_function)VOsdDrGet,
    (qn_any_function)VOsdViKeep,
    (qn_any_function)VOsdDrKeep,
    (qn_any_function)VOsdViSet,
    (qn_any_function)VOsdViReplace,
    (qn_any_function)VOsdDrSet,
    (qn_any_function)VOsdViDynReplace,
    (qn_any_function)VOsdHasDynamics,
    (qn_any_function)VOsdGetDynamicFlag,
    (qn_any_function)VOsdSetDynamicFlag,
    (qn_any_function)VOsdGetRuleFlag,
    (qn_any_function)VOsdSetRuleFlag,
    (qn_any_function)VOsdHasDummyView,
    (qn_any_function)VOsdEvalObject,
    (qn_any_function)VOsdGetSelectedObject,
    (qn_any_function)VOsdGetSelectedSubObject,
    (qn_any_function)VOsdGetSelectedSubObjectName,
    (qn_any_function)VOsdPoolReset,
    (qn_any_function)VOsdPoolRemove,
    (qn_any_function)VOsdPoolFnmRemove,
    (qn_any_function)VOsdCleanup,
    (qn_any_function)VOsdTopTraverse,
    (qn_any_function)VOsdGetDsvMapping,
    (qn_any_function)VOsdSetDsvMapping,
    (qn_any_function)VOsdMapVars,
    (qn_any_function)VOsdUnMapVars,
    (qn_any_function)VOsdEnablePostLoadFixup,
    (qn_any_function)VOsdPostLoadFixup,
    (qn_any_function)TprotoRun,
    (qn_any_function)TprotoInit,
    (qn_any_function)TprotoHandleInput,
    (qn_any_function)TprotoUpdate,
    (qn_any_function)TprotoCleanup,
    (qn_any_function)TprotoReset,
    (qn_any_function)TprotoRedraw,
    (qn_any_function)Proto_Run,
    (qn_any_function)Proto_Init,
    (qn_any_function)Proto_Handle_Input,
    (qn_any_function)Proto_Update_Display,
    (qn_any_function)Proto_Cleanup,
    (qn_any_function)Proto_Reset_Display,
    (qn_any_function)Proto_Redraw_Display,
    (qn_any_function)Proto_Save_Raster,
    (qn_any_function)Handle_Input_Rules,
    (qn_any_function)VXgetslot,
    (qn_any_function)VXgethzslot,
    (qn_any_function)VXgetvstripslot,
    (qn_any_function)VXgetstepslot,
    (qn_any_function)VXgetslotside,
    (qn_any_function)VXgetvslotside,
    (qn_any_function)VXgetiter,
    (qn_any_function)VXgetstripiter,
    (qn_any_function)VXgetnode,
    (qn_any_function)VXgetstripnode,
    (qn_any_function)VXgetvstripnode,
    (qn_any_function)VXgetvalue,
    (qn_any_function)VXgetstepvalue,
    (qn_any_function)VXboundingvalue,
    (qn_any_function)VXgetstripvalue,
    (qn_any_function)VXgetvstripvalue,
    (qn_any_function)VXstripboundingvalue,
    (qn_any_function)VXgetsample,
    (qn_any_function)VXgetlocsample,
    (qn_any_function)VXgethzlocsample,
    (qn_any_function)VXgetstripsample,
    (qn_any_function)VXgstriplocsample,
    (qn_any_function)VXgetvstripsample,
    (qn_any_function)VXgvstriplocsample,
    (qn_any_function)VXgetfloor,
    (qn_any_function)VXgetbarfloor,
    (qn_any_function)VXglinefillfloor,
    (qn_any_function)VXgetstripfloor,
    (qn_any_function)VXgetvstripfloor,
    (qn_any_function)VXdblofval,
    (qn_any_function)VXgbarlocval,
    (qn_any_function)VXghzbarlocval,
    (qn_any_function)VXgpigbarlocval,
    (qn_any_function)VXgcenterbarlocval,
    (qn_any_function)VXgpointslocval,
    (qn_any_function)VXglinelocval,
    (qn_any_function)VXglinefilllocval,
    (qn_any_function)VXghilolocval,
    (qn_any_function)VXgstriplocval,
    (qn_any_function)VXgvstriplocval,
    (qn_any_function)VDbarFormatter,
    (qn_any_function)VDpigFormatter,
    (qn_any_function)VDcenterFormatter,
    (qn_any_function)VDbarsolidFormatter,
    (qn_any_function)VDpointsFormatter,
    (qn_any_function)VDbarpackedFormatter,
    (qn_any_function)VDhighlowFormatter,
    (qn_any_function)VDpigdistFormatter,
    (qn_any_function)VDbarSetup,
    (qn_any_function)VDbarDrContext,
    (qn_any_function)VDbarTakeData,
    (qn_any_function)VDbarDrData,
    (qn_any_function)VDbarCleanup,
    (qn_any_function)VDbarQuery,
    (qn_any_function)VDbarMessage,
    (qn_any_function)VOdgCreate,
    (qn_any_function)VOdgReference,
    (qn_any_function)VOdgDereference,
    (qn_any_function)VOdgRefCount,
    (qn_any_function)VOdgClone,
    (qn_any_function)VOdgValid,
    (qn_any_function)VOdgSave,
    (qn_any_function)VOdgRetrieve,
    (qn_any_function)VOdgTraverse,
    (qn_any_function)VOdgAtGet,
    (qn_any_function)VOdgAtSet,
    (qn_any_function)VOdgPtGet,
    (qn_any_function)VOdgPtSet,
    (qn_any_function)VOdgBox,
    (qn_any_function)VOdgXfBox,
    (qn_any_function)VOdgXformBox,
    (qn_any_function)VOdgIntersect,
    (qn_any_function)VOdgEval,
    (qn_any_function)VOdgGetSlotTable,
    (qn_any_function)VOdgSetSlotTable,
    (qn_any_function)VOdgDspEnv,
    (qn_any_function)VOdgStatistic,
    (qn_any_function)VOdgGetDgp,
    (qn_any_function)VOdgAddress,
    (qn_any_function)VOdgSetInfo,
    (qn_any_function)VOdgGetInfo,
    (qn_any_function)VOdgVdAdd,
    (qn_any_function)VOdgVdInsert,
    (qn_any_function)VOdgVdRemove,
    (qn_any_function)VOdgVdSwitch,
    (qn_any_function)VOdgVd,
    (qn_any_function)VOdgSetLegendOrientation,
    (qn_any_function)VOdgGetLegendOrientation,
    (qn_any_function)VOdgSetTitleColor,
    (qn_any_function)VOdgSetLabelColor,
    (qn_any_function)VOdgSetTiclColor,
    (qn_any_function)VOdgSetValueLabelColor,
    (qn_any_function)VOdgSetValueTiclColor,
    (qn_any_function)VOdgSetDataBackColor,
    (qn_any_function)VOdgGetTitleColor,
    (qn_any_function)VOdgGetLabelColor,
    (qn_any_function)VOdgGetTiclColor,
    (qn_any_function)VOdgGetValueLabelColor,
    (qn_any_function)VOdgGetValueTiclColor,
    (qn_any_function)VOdgGetDataBackColor,
    (qn_any_function)VOdgDraw,
    (qn_any_function)VOdgRedraw,
    (qn_any_function)VOdgSimpleRedraw,
    (qn_any_function)VOdgUpdate,
    (qn_any_function)VOdgUpdateDraw,
    (qn_any_function)VOdgReset,
    (qn_any_function)VOdgIsDrawable,
    (qn_any_function)VOdgIsDrawn,
    (qn_any_function)VOdgGetDrawInfo,
    (qn_any_function)VOdgForEachVdp,
    (qn_any_function)VOdgSetTickLabelStrings,
    (qn_any_function)VOdgSetTickLabelStringsArray,
    (qn_any_function)VOdgSetTickLabelVar,
    (qn_any_function)VOdgSetTickLabelTime,
    (qn_any_function)VOdgGetTickLabelStrings,
    (qn_any_function)VOdgGetTickLabelVar,
    (qn_any_function)VOdgGetTickLabelTime,
    (qn_any_function)VOdgGetTickLabelType,
    (qn_any_function)VOdgRemoveTickLabels,
    (qn_any_function)VOdgSetTickLabelEval,
    (qn_any_function)VOdgGetTickLabelEval,
    (qn_any_function)VOdgticlabvarfcn,
    (qn_any_function)VOdgticlabtimefcn,
    (qn_any_function)VOdgSetTitleVar,
    (qn_any_function)VOdgGetTitleVar,
    (qn_any_function)VOdgSetLabelVar,
    (qn_any_function)VOdgGetLabelVar,
    (qn_any_function)VOdgSetValueLabelVar,
    (qn_any_function)VOdgGetValueLabelVar,
    (qn_any_function)VOdgSetRangeVars,
    (qn_any_function)VOdgGetRangeVars,
    (qn_any_function)VOdgSetVarThresholds,
    (qn_any_function)VOdgGetVarThresholds,
    (qn_any_function)VUdgticlabtab,
    (qn_any_function)VUdgticlabtab2,
    (qn_any_function)VUdgticlabstrfcn,
    (qn_any_function)VOinCreate,
    (qn_any_function)VOinStatistic,
    (qn_any_function)VOinReference,
    (qn_any_function)VOinDereference,
    (qn_any_function)VOinRefCount,
    (qn_any_function)VOinClone,
    (qn_any_function)VOinValid,
    (qn_any_function)VOinRetrieve,
    (qn_any_function)VOinSave,
    (qn_any_function)VOinTraverse,
    (qn_any_function)VOinAtGet,
    (qn_any_function)VOinAtSet,
    (qn_any_function)VOinPtGet,
    (qn_any_function)VOinPtSet,
    (qn_any_function)VOinBox,
    (qn_any_function)VOinXfBox,
    (qn_any_function)VOinXformBox,
    (qn_any_function)VOinIntersect,
    (qn_any_function)VOinEval,
    (qn_any_function)VOinGetSlotTable,
    (qn_any_function)VOinSetSlotTable,
    (qn_any_function)VOinDspEnv,
    (qn_any_function)VOinGetVarList,
    (qn_any_function)VOinPutVarList,
    (qn_any_function)VOinGetFlag,
    (qn_any_function)VOinPutFlag,
    (qn_any_function)VOinTechnique,
    (qn_any_function)VOinState,
    (qn_any_function)VOinGetClass,
    (qn_any_function)VOinIsDrawn,
    (qn_any_function)VOinHasData,
    (qn_any_function)VOinGetUpdateState,
    (qn_any_function)VOinNewDE,
    (qn_any_function)VOinFullDraw,
    (qn_any_function)VOinTakeInput,
    (qn_any_function)VOinGetGenericData,
    (qn_any_function)VOinGetData,
    (qn_any_function)VOinGetInternal,
    (qn_any_function)VOinSetInternal,
    (qn_any_function)VOinDraw,
    (qn_any_function)VOinRedraw,
    (qn_any_function)VOinSimpleRedraw,
    (qn_any_function)VOinUpdate,
    (qn_any_function)VOinErase,
    (qn_any_function)VOinReset,
    (qn_any_function)VOinPutData,
    (qn_any_function)VOinGetDrawInfo,
    (qn_any_function)VOinHandleInput,
    (qn_any_function)VOitCreate,
    (qn_any_function)VOitStatistic,
    (qn_any_function)VOitReference,
    (qn_any_function)VOitDereference,
    (qn_any_function)VOitRefCount,
    (qn_any_function)VOitClone,
    (qn_any_function)VOitValid,
    (qn_any_function)VOitTraverse,
    (qn_any_function)VOitGetSlotTable,
    (qn_any_function)VOitSetSlotTable,
    (qn_any_function)VOitSave,
    (qn_any_function)VOitRetrieve,
    (qn_any_function)VOitGetInteraction,
    (qn_any_function)VOitPutInteraction,
    (qn_any_function)VOitGetOldInteraction,
    (qn_any_function)VOitPutOldInteraction,
    (qn_any_function)VOitGetTemplate,
    (qn_any_function)VOitPutTemplate,
    (qn_any_function)VOitGetTemplateName,
    (qn_any_function)VOitPutTemplateName,
    (qn_any_function)VOitGetEchoFunction,
    (qn_any_function)VOitPutEchoFunction,
    (qn_any_function)VOitPutKeys,
    (qn_any_function)VOitGetKeys,
    (qn_any_function)VOitKeyOrigin,
    (qn_any_function)VOitGetList,
    (qn_any_function)VOitPutList,
    (qn_any_function)VOitGetListFlags,
    (qn_any_function)VOitPutListFlags,
    (qn_any_function)VOitGetListValues,
    (qn_any_function)VOitPutListValues,
    (qn_any_function)VOitListStart,
    (qn_any_function)VOitInput,
    (qn_any_function)VOitMapNativeName,
    (qn_any_function)VNXExtractObjects,
    (qn_any_function)VNXGetObsInBounds,
    (qn_any_function)VNXGetNamedObject,
    (qn_any_function)VNXCleanupTod,
    (qn_any_function)VNXGetTwoStateFlag,
    (qn_any_function)VNXGetFlagsFromTemplate,
    (qn_any_function)VNXCheckTemplateType,
    (qn_any_function)VNXInitialize,
    (qn_any_function)VNXInitializeSDP,
    (qn_any_function)VNXInitializeVDP,
    (qn_any_function)VNXInitializeGDP,
    (qn_any_function)VNXFillGDP,
    (qn_any_function)VNXCleanupGDP,
    (qn_any_function)VNXDrawRect,
    (qn_any_function)VNXErase,
    (qn_any_function)VNXSetColors,
    (qn_any_function)VNXRestoreColors,
    (qn_any_function)VNXIconicDraw,
    (qn_any_function)VNXGetString,
    (qn_any_function)VNXSetString,
    (qn_any_function)VNXGetTextString,
    (qn_any_function)VNXFillString,
    (qn_any_function)VNXLongestString,
    (qn_any_function)VNXAddChild,
    (qn_any_function)VNXEvalChildren,
    (qn_any_function)VNXDeleteAllChildren,
    (qn_any_function)VNXFindNamedChild,
    (qn_any_function)VNXSendMessageDown,
    (qn_any_function)VNXSendMessageUp,
    (qn_any_function)VNXGetParentServiceResult,
    (qn_any_function)VNXSetParentServiceResult,
    (qn_any_function)VNXEventSetup,
    (qn_any_function)VNXGetKeys,
    (qn_any_function)VNXGetInputNumVars,
    (qn_any_function)VNXGetVarList,
    (qn_any_function)VNXitGetList,
    (qn_any_function)VNXAllocVariables,
    (qn_any_function)VNXInitVariables,
    (qn_any_function)VNXFillVariables,
    (qn_any_function)VNXSetVariables,
    (qn_any_function)VNXFreeVariables,
    (qn_any_function)VNXGetVdpString,
    (qn_any_function)VNXGetVdpInfo,
    (qn_any_function)VNXGetIndexedValue,
    (qn_any_function)VNXClosestIndex,
    (qn_any_function)VNXRangeStartIndex,
    (qn_any_function)VNXGetNormalValue,
    (qn_any_function)VNXGetValueFromNormal,
    (qn_any_function)VNXZeroCheck,
    (qn_any_function)VNXRestoreVariables,
    (qn_any_function)VNXTakeData,
    (qn_any_function)VNXDataReset,
    (qn_any_function)VNXUserEcho,
    (qn_any_function)VNXDrawButton,
    (qn_any_function)VNXDrawMenuButton,
    (qn_any_function)VNXDrawEmbedded,
    (qn_any_function)VNXDrawLayoutBox,
    (qn_any_function)VNXSetupInObj,
    (qn_any_function)VNXFitFont,
    (qn_any_function)VNXFitText,
    (qn_any_function)VNXFitString,
    (qn_any_function)VNXSetFitLabel,
    (qn_any_function)VNXFitDrawText,
    (qn_any_function)VNXCreateDefaultText,
    (qn_any_function)VNXCreateDefaultArea,
    (qn_any_function)VNXGetObjFillColor,
    (qn_any_function)VNXSetObjFillColor,
    (qn_any_function)VNXForeFillColor,
    (qn_any_function)VNXGetEraseColor,
    (qn_any_function)VNXSetupDefColor,
    (qn_any_function)VNXSetupDefColorFromInput,
    (qn_any_function)VNXGetDrawColors,
    (qn_any_function)VNXGetTextInfo,
    (qn_any_function)VNXGetSdLabelObject,
    (qn_any_function)VNXGetSdLabelArea,
    (qn_any_function)VNXAccumulateSdTransform,
    (qn_any_function)VNXGetRectangle,
    (qn_any_function)VNXGetRectangleNoOffset,
    (qn_any_function)VNXGetCenter,
    (qn_any_function)VNXCreateRefTransform,
    (qn_any_function)VNXStretchObjToAreaXform,
    (qn_any_function)VNXMoveObjToAreaXform,
    (qn_any_function)VNXMoveObjToPoint,
    (qn_any_function)VNXMoveCtrlPoints,
    (qn_any_function)VNXobClone,
    (qn_any_function)VNXCloneDeque,
    (qn_any_function)VNXFixDequeSize,
    (qn_any_function)VNXCopyChecklistVariables,
    (qn_any_function)VNXTdpCreate,
    (qn_any_function)VNXFindNearestMark,
    (qn_any_function)VNXGetScrollInfo,
    (qn_any_function)VNXGetLabel,
    (qn_any_function)VDlineFormatter,
    (qn_any_function)VDstepFormatter,
    (qn_any_function)VDlinefillFormatter,
    (qn_any_function)VDlinedistFormatter,
    (qn_any_function)VDlineSetup,
    (qn_any_function)VDlineDrContext,
    (qn_any_function)VDlineTakeData,
    (qn_any_function)VDlineDrData,
    (qn_any_function)VDlineCleanup,
    (qn_any_function)VDlineQuery,
    (qn_any_function)VDlineMessage,
    (qn_any_function)VXgetbarvdps,
    (qn_any_function)VXgethzbarvdps,
    (qn_any_function)VXgetpigbarvdps,
    (qn_any_function)VXgcenterbarvdps,
    (qn_any_function)VXgpointsvdps,
    (qn_any_function)VXglinevdps,
    (qn_any_function)VXgstepvdps,
    (qn_any_function)VXglinefillvdps,
    (qn_any_function)VXgethilovdps,
    (qn_any_function)VXgetstripvdps,
    (qn_any_function)VXgetvstripvdps,
    (qn_any_function)VXplrtorect,
    (qn_any_function)VXgetradialsector,
    (qn_any_function)VXgetradialslot,
    (qn_any_function)VXgetradialiter,
    (qn_any_function)VXgetradialnode,
    (qn_any_function)VXgetradialsample,
    (qn_any_function)VXgetradiallocsample,
    (qn_any_function)VXgetradialvalue,
    (qn_any_function)VXgradialboundval,
    (qn_any_function)VXgetradialfloor,
    (qn_any_function)VXgetradiallocval,
    (qn_any_function)VXgetradialvdps,
    (qn_any_function)VDbarhorizFormatter,
    (qn_any_function)VDindicatorFormatter,
    (qn_any_function)VDbarhorizSetup,
    (qn_any_function)VDbarhorizDrContext,
    (qn_any_function)VDbarhorizDrData,
    (qn_any_function)VDbarhorizTakeData,
    (qn_any_function)VDbarhorizQuery,
    (qn_any_function)VDbarhorizMessage,
    (qn_any_function)VDbarhorizCleanup,
    (qn_any_function)VDcontrollerFormatter,
    (qn_any_function)VDhorizcontrollerFormatter,
    (qn_any_function)VDcontrollerSetup,
    (qn_any_function)VDcontrollerDrContext,
    (qn_any_function)VDcontrollerDrData,
    (qn_any_function)VDcontrollerTakeData,
    (qn_any_function)VDcontrollerQuery,
    (qn_any_function)VDcontrollerMessage,
    (qn_any_function)VDcontrollerCleanup,
    (qn_any_function)VDcontourFormatter,
    (qn_any_function)VDfcontourFormatter,
    (qn_any_function)VDcontourSetup,
    (qn_any_function)VDcontourDrContext,
    (qn_any_function)VDcontourTakeData,
    (qn_any_function)VDcontourDrData,
    (qn_any_function)VDcontourCleanup,
    (qn_any_function)VDcontourQuery,
    (qn_any_function)VDcontourMessage,
    (qn_any_function)VDfcontourSetup,
    (qn_any_function)VDfcontourDrContext,
    (qn_any_function)VDfcontourTakeData,
    (qn_any_function)VDfcontourDrData,
    (qn_any_function)VDfcontourCleanup,
    (qn_any_function)VDfcontourQuery,
    (qn_any_function)VDfcontourMessage,
    (qn_any_function)VD3dFormatter,
    (qn_any_function)VD3dsurfaceFormatter,
    (qn_any_function)VD3dsurfaceSetup,
    (qn_any_function)VD3dsurfaceDrContext,
    (qn_any_function)VD3dsurfaceTakeData,
    (qn_any_function)VD3dsurfaceDrData,
    (qn_any_function)VD3dsurfaceCleanup,
    (qn_any_function)VD3dsurfaceQuery,
    (qn_any_function)VD3dsurfaceMessage,
    (qn_any_function)VDflowfieldFormatter,
    (qn_any_function)VDflowfieldSetup,
    (qn_any_function)VDflowfieldDrContext,
    (qn_any_function)VDflowfieldTakeData,
    (qn_any_function)VDflowfieldDrData,
    (qn_any_function)VDflowfieldCleanup,
    (qn_any_function)VDflowfieldQuery,
    (qn_any_function)VDflowfieldMessage,
    (qn_any_function)VDbullseyeFormatter,
    (qn_any_function)VDbullseyeSetup,
    (qn_any_function)VDbullseyeDrContext,
    (qn_any_function)VDbullseyeDrData,
    (qn_any_function)VDbullseyeTakeData,
    (qn_any_function)VDbullseyeQuery,
    (qn_any_function)VDbullseyeMessage,
    (qn_any_function)VDbullseyeCleanup,
    (qn_any_function)VDartsFormatter,
    (qn_any_function)VDclockFormatter,
    (qn_any_function)VDartsEntry,
    (qn_any_function)VDartsUpdate,
    (qn_any_function)VDartsReserved,
    (qn_any_function)VDartsQuery,
    (qn_any_function)VDartsCleanup,
    (qn_any_function)VDclockEntry,
    (qn_any_function)VDclockUpdate,
    (qn_any_function)VDclockReserved,
    (qn_any_function)VDclockQuery,
    (qn_any_function)VDclockCleanup,
    (qn_any_function)VDdialFormatter,
    (qn_any_function)VDdial360Formatter,
    (qn_any_function)VDalt12Formatter,
    (qn_any_function)VDdialSetup,
    (qn_any_function)VDdialDrContext,
    (qn_any_function)VDdialDrData,
    (qn_any_function)VDdialTakeData,
    (qn_any_function)VDdialQuery,
    (qn_any_function)VDdialMessage,
    (qn_any_function)VDdialCleanup,
    (qn_any_function)VDdial360Setup,
    (qn_any_function)VDdial360DrContext,
    (qn_any_function)VDdial360DrData,
    (qn_any_function)VDdial360TakeData,
    (qn_any_function)VDdial360Query,
    (qn_any_function)VDdial360Message,
    (qn_any_function)VDdial360Cleanup,
    (qn_any_function)VDdigitsFormatter,
    (qn_any_function)VDdigitsSetup,
    (qn_any_function)VDdigitsDrContext,
    (qn_any_function)VDdigitsDrData,
    (qn_any_function)VDdigitsTakeData,
    (qn_any_function)VDdigitsQuery,
    (qn_any_function)VDdigitsMessage,
    (qn_any_function)VDdigitsCleanup,
    (qn_any_function)VDdigitsDefaultLabel,
    (qn_any_function)VDdigitsFormatLabel,
    (qn_any_function)VDknobFormatter,
    (qn_any_function)VDknobSetup,
    (qn_any_function)VDknobDrContext,
    (qn_any_function)VDknobTakeData,
    (qn_any_function)VDknobDrData,
    (qn_any_function)VDknobCleanup,
    (qn_any_function)VDknobQuery,
    (qn_any_function)VDknobMessage,
    (qn_any_function)VDfaderFormatter,
    (qn_any_function)VDfaderSetup,
    (qn_any_function)VDfaderDrContext,
    (qn_any_function)VDfaderTakeData,
    (qn_any_function)VDfaderDrData,
    (qn_any_function)VDfaderCleanup,
    (qn_any_function)VDfaderQuery,
    (qn_any_function)VDfaderMessage,
    (qn_any_function)VDfaderLevelLabel,
    (qn_any_function)VDfanFormatter,
    (qn_any_function)VDfanSetup,
    (qn_any_function)VDfanDrContext,
    (qn_any_function)VDfanTakeData,
    (qn_any_function)VDfanDrData,
    (qn_any_function)VDfanCleanup,
    (qn_any_function)VDfanQuery,
    (qn_any_function)VDfanMessage,
    (qn_any_function)VDfaceFormatter,
    (qn_any_function)VDfaceSetup,
    (qn_any_function)VDfaceDrContext,
    (qn_any_function)VDfaceTakeData,
    (qn_any_function)VDfaceDrData,
    (qn_any_function)VDfaceCleanup,
    (qn_any_function)VDfaceQuery,
    (qn_any_function)VDfaceMessage,
    (qn_any_function)VDfaceDrawFeatures,
    (qn_any_function)VDhistdialFormatter,
    (qn_any_function)VDhistdialSetup,
    (qn_any_function)VDhistdialDrContext,
    (qn_any_function)VDhistdialTakeData,
    (qn_any_function)VDhistdialDrData,
    (qn_any_function)VDhistdialCleanup,
    (qn_any_function)VDhistdialQuery,
    (qn_any_function)VDhistdialMessage,
    (qn_any_function)VDhistdialDrawNeedle,
    (qn_any_function)VDanclockFormatter,
    (qn_any_function)VDanclockSetup,
    (qn_any_function)VDanclockDrContext,
    (qn_any_function)VDanclockTakeData,
    (qn_any_function)VDanclockDrData,
    (qn_any_function)VDanclockCleanup,
    (qn_any_function)VDanclockQuery,
    (qn_any_function)VDanclockMessage,
    (qn_any_function)VDhorizonFormatter,
    (qn_any_function)VDhorizonSetup,
    (qn_any_function)VDhorizonDrContext,
    (qn_any_function)VDhorizonDrData,
    (qn_any_function)VDhorizonTakeData,
    (qn_any_function)VDhorizonQuery,
    (qn_any_function)VDhorizonMessage,
    (qn_any_function)VDhorizonCleanup,
    (qn_any_function)VDdrawingFormatter,
    (qn_any_function)VDdrawingSetup,
    (qn_any_function)VDdrawingDrContext,
    (qn_any_function)VDdrawingDrData,
    (qn_any_function)VDdrawingTakeData,
    (qn_any_function)VDdrawingQuery,
    (qn_any_function)VDdrawingMessage,
    (qn_any_function)VDdrawingCleanup,
    (qn_any_function)VDbarlineFormatter,
    (qn_any_function)VDhilolineFormatter,
    (qn_any_function)VDptslineFormatter,
    (qn_any_function)VDhilobarFormatter,
    (qn_any_function)VDbarpackedlineFormatter,
    (qn_any_function)VDbarlineSetup,
    (qn_any_function)VDbarlineDrContext,
    (qn_any_function)VDbarlineTakeData,
    (qn_any_function)VDbarlineDrData,
    (qn_any_function)VDbarlineCleanup,
    (qn_any_function)VDbarlineQuery,
    (qn_any_function)VDbarlineMessage,
    (qn_any_function)VDlegendFormatter,
    (qn_any_function)VDlegendSetup,
    (qn_any_function)VDlegendDrContext,
    (qn_any_function)VDlegendTakeData,
    (qn_any_function)VDlegendDrData,
    (qn_any_function)VDlegendCleanup,
    (qn_any_function)VDlegendQuery,
    (qn_any_function)VDlegendMessage,
    (qn_any_function)VDcolorbarFormatter,
    (qn_any_function)VDcolorbarSetup,
    (qn_any_function)VDcolorbarDrContext,
    (qn_any_function)VDcolorbarTakeData,
    (qn_any_function)VDcolorbarDrData,
    (qn_any_function)VDcolorbarCleanup,
    (qn_any_function)VDcolorbarQuery,
    (qn_any_function)VDcolorbarMessage,
    (qn_any_function)MOin_loadihtab,
    (qn_any_function)MOin_ihattr,
    (qn_any_function)MOin_compatible,
    (qn_any_function)MOin_templateclass,
    (qn_any_function)MOin_templatekind,
    (qn_any_function)MOin_getih,
    (qn_any_function)MOin_putih,
    (qn_any_function)MOin_gettemplate,
    (qn_any_function)MOin_puttemplate,
    (qn_any_function)MOin_menutype,
    (qn_any_function)MOin_validate,
    (qn_any_function)MOin_ihvalid,
    (qn_any_function)cleanup_vdps,
    (qn_any_function)MOin_getvdp,
    (qn_any_function)MOin_getnumitems,
    (qn_any_function)MOin_getnumvdps,
    (qn_any_function)MOin_getnum_titems,
    (qn_any_function)MOin_getnum_litems,
    (qn_any_function)MOin_putnum_litems,
    (qn_any_function)MOin_initvalues,
    (qn_any_function)MOin_putvalues,
    (qn_any_function)MOin_getitemvalue,
    (qn_any_function)MOin_putitemvalue,
    (qn_any_function)MOin_initstrings,
    (qn_any_function)MOin_putstrings,
    (qn_any_function)MOin_getitemstring,
    (qn_any_function)MOin_putitemstring,
    (qn_any_function)MOin_fitvars,
    (qn_any_function)MOin_getflag,
    (qn_any_function)MOin_getkeyorigin,
    (qn_any_function)MOin_putkeyorigin,
    (qn_any_function)MOin_initkeymode,
    (qn_any_function)MOin_getkeymode,
    (qn_any_function)MOin_putkeymode,
    (qn_any_function)MOin_keytextsize,
    (qn_any_function)MOin_getkeys,
    (qn_any_function)MOin_putkeys,
    (qn_any_function)MOin_erGetKeys,
    (qn_any_function)MOin_erSetKeys,
    (qn_any_function)MOin_erPutKeys,
    (qn_any_function)MOin_chkechofcn,
    (qn_any_function)MOin_getechofcn,
    (qn_any_function)MOin_putechofcn,
    (qn_any_function)MOmapvp,
    (qn_any_function)MOstrip_dirname,
    (qn_any_function)VNbuttonClass,
    (qn_any_function)VNbuttonSetup,
    (qn_any_function)VNbuttonDraw,
    (qn_any_function)VNbuttonUpdate,
    (qn_any_function)VNbuttonInput,
    (qn_any_function)VNbuttonTakeData,
    (qn_any_function)VNbuttonDataReset,
    (qn_any_function)VNbuttonUserEcho,
    (qn_any_function)VNbuttonCleanup,
    (qn_any_function)VNbuttonFreeData,
    (qn_any_function)VNbuttonBindTemplate,
    (qn_any_function)VNbuttonReadFlags,
    (qn_any_function)VNbuttonChooseTable,
    (qn_any_function)VNbuttonTransition,
    (qn_any_function)VNbuttonStateValue,
    (qn_any_function)VNbuttonStateFromValue,
    (qn_any_function)VNbuttonIsTwoState,
    (qn_any_function)VNbuttonStateGroup,
    (qn_any_function)VNnullClass,
    (qn_any_function)VNnullSetup,
    (qn_any_function)VNnullDraw,
    (qn_any_function)VNnullUpdate,
    (qn_any_function)VNnullInput,
    (qn_any_function)VNnullTakeData,
    (qn_any_function)VNnullDataReset,
    (qn_any_function)VNnullUserEcho,
    (qn_any_function)VNnullCleanup,
    (qn_any_function)VNnullFreeData,
    (qn_any_function)VNXArrowButtonCreate,
    (qn_any_function)VNXButtonCreate,
    (qn_any_function)VNXButtonSetLabel,
    (qn_any_function)VNXLabelCreate,
    (qn_any_function)VNXLabelSetLabel,
    (qn_any_function)VNXLayoutCreate,
    (qn_any_function)VNXLayoutDestroy,
    (qn_any_function)VNXLayoutHide,
    (qn_any_function)VNXLayoutShow,
    (qn_any_function)VNXSliderCreate,
    (qn_any_function)VNXSliderGetValue,
    (qn_any_function)VNXSliderSetValue,
    (qn_any_function)VNXTextCreate,
    (qn_any_function)VNXTextGetValue,
    (qn_any_function)VNXSetSensitive,
    (qn_any_function)VNXTextSetValue,
    (qn_any_function)VNXToggleCreate,
    (qn_any_function)VNXToggleSetState,
    (qn_any_function)VNtoggleClass,
    (qn_any_function)VNobjtoggleClass,
    (qn_any_function)VNtoggleSetup,
    (qn_any_function)VNtoggleDraw,
    (qn_any_function)VNtoggleUpdate,
    (qn_any_function)VNtoggleInput,
    (qn_any_function)VNtoggleTakeData,
    (qn_any_function)VNtoggleDataReset,
    (qn_any_function)VNtoggleUserEcho,
    (qn_any_function)VNtoggleCleanup,
    (qn_any_function)VNtoggleFreeData,
    (qn_any_function)VNtoggleBindTemplate,
    (qn_any_function)VNtoggleReadFlags,
    (qn_any_function)VNtoggleDrawButtons,
    (qn_any_function)VNtoggleReleasePrototypes,
    (qn_any_function)VNtoggleDrawButtonItem,
    (qn_any_function)VNtoggleDrawItem,
    (qn_any_function)VNcombineClass,
    (qn_any_function)VNcombinerClass,
    (qn_any_function)VNcombineSetup,
    (qn_any_function)VNcombineDraw,
    (qn_any_function)VNcombineUpdate,
    (qn_any_function)VNcombineInput,
    (qn_any_function)VNcombineTakeData,
    (qn_any_function)VNcombineDataReset,
    (qn_any_function)VNcombineUserEcho,
    (qn_any_function)VNcombineCleanup,
    (qn_any_function)VNcombineFreeData,
    (qn_any_function)VNcombineBindTemplate,
    (qn_any_function)VNcombineReadFlags,
    (qn_any_function)VNcombineDrawButtons,
    (qn_any_function)VNcheckClass,
    (qn_any_function)VNchecklistClass,
    (qn_any_function)VNobjchecklistClass,
    (qn_any_function)VNcheckSetup,
    (qn_any_function)VNcheckDraw,
    (qn_any_function)VNcheckUpdate,
    (qn_any_function)VNcheckInput,
    (qn_any_function)VNcheckTakeData,
    (qn_any_function)VNcheckDataReset,
    (qn_any_function)VNcheckUserEcho,
    (qn_any_function)VNcheckCleanup,
    (qn_any_function)VNcheckFreeData,
    (qn_any_function)VNcheckBindTemplate,
    (qn_any_function)VNcheckReadFlags,
    (qn_any_function)VNcheckDrawButtons,
    (qn_any_function)VNcheckReleasePrototypes,
    (qn_any_function)VNcheckPostItems,
    (qn_any_function)VNcheckDrawItems,
    (qn_any_function)VNcheckDrawChanged,
    (qn_any_function)VNcheckAnyChanged,
    (qn_any_function)VNcheckSendItemState,
    (qn_any_function)VNcheckDrawCheck,
    (qn_any_function)VNcheckDrawItemText,
    (qn_any_function)VNcheckIsChecked,
    (qn_any_function)VNcheckShowItem,
    (qn_any_function)VNcheckItemChanged,
    (qn_any_function)VNcheckToggleItem,
    (qn_any_function)VNmenuClass,
    (qn_any_function)VNobjmenuClass,
    (qn_any_function)VNmultiClass,
    (qn_any_function)VNmultiplexorClass,
    (qn_any_function)VNmenuSetup,
    (qn_any_function)VNmenuDraw,
    (qn_any_function)VNmenuUpdate,
    (qn_any_function)VNmenuInput,
    (qn_any_function)VNmenuTakeData,
    (qn_any_function)VNmenuDataReset,
    (qn_any_function)VNmenuUserEcho,
    (qn_any_function)VNmenuCleanup,
    (qn_any_function)VNmenuFreeData,
    (qn_any_function)VNmenuShownIndex,
    (qn_any_function)VNmenuDefaultBox,
    (qn_any_function)VNsliderClass,
    (qn_any_function)VNscrollbarClass,
    (qn_any_function)VNsliderSetup,
    (qn_any_function)VNsliderDraw,
    (qn_any_function)VNsliderUpdate,
    (qn_any_function)VNsliderInput,
    (qn_any_function)VNsliderTakeData,
    (qn_any_function)VNsliderDataReset,
    (qn_any_function)VNsliderUserEcho,
    (qn_any_function)VNsliderCleanup,
    (qn_any_function)VNsliderFreeData,
    (qn_any_function)VNsliderGetInfo,
    (qn_any_function)VNxyClass,
    (qn_any_function)VNslider2DClass,
    (qn_any_function)VNxySetup,
    (qn_any_function)VNxyDraw,
    (qn_any_function)VNxyUpdate,
    (qn_any_function)VNxyInput,
    (qn_any_function)VNxyTakeData,
    (qn_any_function)VNxyDataReset,
    (qn_any_function)VNxyUserEcho,
    (qn_any_function)VNxyCleanup,
    (qn_any_function)VNxyFreeData,
    (qn_any_function)VNpaletteClass,
    (qn_any_function)VNpaletteSetup,
    (qn_any_function)VNpaletteDraw,
    (qn_any_function)VNpaletteUpdate,
    (qn_any_function)VNpaletteInput,
    (qn_any_function)VNpaletteTakeData,
    (qn_any_function)VNpaletteDataReset,
    (qn_any_function)VNpaletteUserEcho,
    (qn_any_function)VNpaletteCleanup,
    (qn_any_function)VNpaletteFreeData,
    (qn_any_function)VNtextClass,
    (qn_any_function)VNtextSetup,
    (qn_any_function)VNtextDraw,
    (qn_any_function)VNtextUpdate,
    (qn_any_function)VNtextInput,
    (qn_any_function)VNtextTakeData,
    (qn_any_function)VNtextDataReset,
    (qn_any_function)VNtextUserEcho,
    (qn_any_function)VNtextCleanup,
    (qn_any_function)VNtextFreeData,
    (qn_any_function)VNtexteditClass,
    (qn_any_function)VNtexteditSetup,
    (qn_any_function)VNtexteditDraw,
    (qn_any_function)VNtexteditUpdate,
    (qn_any_function)VNtexteditInput,
    (qn_any_function)VNtexteditTakeData,
    (qn_any_function)VNtexteditDataReset,
    (qn_any_function)VNtexteditUserEcho,
    (qn_any_function)VNtexteditCleanup,
    (qn_any_function)VNtexteditFreeData,
    /* real-time graphs, XY plots and spectrograms */
    (qn_any_function)VDrtlineFormatter,
    (qn_any_function)VDrtstepFormatter,
    (qn_any_function)VDrtlineSetup,
    (qn_any_function)VDrtlineDrContext,
    (qn_any_function)VDrtlineDrData,
    (qn_any_function)VDrtlineTakeData,
    (qn_any_function)VDrtlineCleanup,
    (qn_any_function)VDrtlineQuery,
    (qn_any_function)VDrtlineMessage,
    (qn_any_function)VDspectroFormatter,
    (qn_any_function)VDspectrointpFormatter,
    (qn_any_function)VDspectroSetup,
    (qn_any_function)VDspectroDrContext,
    (qn_any_function)VDspectroDrData,
    (qn_any_function)VDspectroTakeData,
    (qn_any_function)VDspectroCleanup,
    (qn_any_function)VDspectroQuery,
    (qn_any_function)VDspectroMessage,
    (qn_any_function)VDspectrostackedFormatter,
    (qn_any_function)VDspectrointpstkdFormatter,
    (qn_any_function)VDspectrostackedSetup,
    (qn_any_function)VDspectrostackedDrContext,
    (qn_any_function)VDspectrostackedDrData,
    (qn_any_function)VDspectrostackedTakeData,
    (qn_any_function)VDspectrostackedCleanup,
    (qn_any_function)VDspectrostackedQuery,
    (qn_any_function)VDspectrostackedMessage,
    (qn_any_function)VDscatterFormatter,
    (qn_any_function)VDwebFormatter,
    (qn_any_function)VDimpulseFormatter,
    (qn_any_function)VDimpulseto0Formatter,
    (qn_any_function)VDmultiywebFormatter,
    (qn_any_function)VDscatterSetup,
    (qn_any_function)VDscatterDrContext,
    (qn_any_function)VDscatterDrData,
    (qn_any_function)VDscatterTakeData,
    (qn_any_function)VDscatterCleanup,
    (qn_any_function)VDscatterQuery,
    (qn_any_function)VDscatterMessage,
    /* pies, meters, radial plots, cells and shapes, moving drawings, message lists, empty, text and vector graphs */
    (qn_any_function)VDpieFormatter,
    (qn_any_function)VDpieSetup,
    (qn_any_function)VDpieDrContext,
    (qn_any_function)VDpieDrData,
    (qn_any_function)VDpieTakeData,
    (qn_any_function)VDpieQuery,
    (qn_any_function)VDpieMessage,
    (qn_any_function)VDpieCleanup,
    (qn_any_function)VDmeterFormatter,
    (qn_any_function)VDmeterSetup,
    (qn_any_function)VDmeterDrContext,
    (qn_any_function)VDmeterDrData,
    (qn_any_function)VDmeterTakeData,
    (qn_any_function)VDmeterQuery,
    (qn_any_function)VDmeterMessage,
    (qn_any_function)VDmeterCleanup,
    (qn_any_function)VDradialFormatter,
    (qn_any_function)VDne_radialFormatter,
    (qn_any_function)VDradialSetup,
    (qn_any_function)VDradialDrContext,
    (qn_any_function)VDradialDrData,
    (qn_any_function)VDradialTakeData,
    (qn_any_function)VDradialQuery,
    (qn_any_function)VDradialMessage,
    (qn_any_function)VDradialCleanup,
    (qn_any_function)VDrectsFormatter,
    (qn_any_function)VDcprectsFormatter,
    (qn_any_function)VDrectsSetup,
    (qn_any_function)VDrectsDrContext,
    (qn_any_function)VDrectsDrData,
    (qn_any_function)VDrectsTakeData,
    (qn_any_function)VDrectsQuery,
    (qn_any_function)VDrectsMessage,
    (qn_any_function)VDrectsCleanup,
    (qn_any_function)VDboxFormatter,
    (qn_any_function)VDcircleFormatter,
    (qn_any_function)VDtriangleFormatter,
    (qn_any_function)VDshapesSetup,
    (qn_any_function)VDshapesDrContext,
    (qn_any_function)VDshapesDrData,
    (qn_any_function)VDshapesTakeData,
    (qn_any_function)VDshapesQuery,
    (qn_any_function)VDshapesMessage,
    (qn_any_function)VDshapesCleanup,
    (qn_any_function)VDsizeFormatter,
    (qn_any_function)VDsizeSetup,
    (qn_any_function)VDsizeDrContext,
    (qn_any_function)VDsizeDrData,
    (qn_any_function)VDsizeTakeData,
    (qn_any_function)VDsizeQuery,
    (qn_any_function)VDsizeMessage,
    (qn_any_function)VDsizeCleanup,
    (qn_any_function)VDmovedrawingFormatter,
    (qn_any_function)VDmovedrawingSetup,
    (qn_any_function)VDmovedrawingDrContext,
    (qn_any_function)VDmovedrawingDrData,
    (qn_any_function)VDmovedrawingTakeData,
    (qn_any_function)VDmovedrawingQuery,
    (qn_any_function)VDmovedrawingMessage,
    (qn_any_function)VDmovedrawingCleanup,
    (qn_any_function)VDmessageFormatter,
    (qn_any_function)VDmessageSetup,
    (qn_any_function)VDmessageDrContext,
    (qn_any_function)VDmessageDrData,
    (qn_any_function)VDmessageTakeData,
    (qn_any_function)VDmessageQuery,
    (qn_any_function)VDmessageMessage,
    (qn_any_function)VDmessageCleanup,
    (qn_any_function)VDnullFormatter,
    (qn_any_function)VDnullSetup,
    (qn_any_function)VDnullDrContext,
    (qn_any_function)VDnullDrData,
    (qn_any_function)VDnullTakeData,
    (qn_any_function)VDnullQuery,
    (qn_any_function)VDnullMessage,
    (qn_any_function)VDnullCleanup,
    (qn_any_function)VDtitleFormatter,
    (qn_any_function)VDtextFormatter,
    (qn_any_function)VDtextSetup,
    (qn_any_function)VDtextDrContext,
    (qn_any_function)VDtextDrData,
    (qn_any_function)VDtextTakeData,
    (qn_any_function)VDtextQuery,
    (qn_any_function)VDtextMessage,
    (qn_any_function)VDtextCleanup,
    (qn_any_function)VDvectorFormatter,
    (qn_any_function)VDvectorSetup,
    (qn_any_function)VDvectorDrContext,
    (qn_any_function)VDvectorDrData,
    (qn_any_function)VDvectorTakeData,
    (qn_any_function)VDvectorQuery,
    (qn_any_function)VDvectorMessage,
    (qn_any_function)VDvectorCleanup,
    /* strip charts, vertical strip charts, waterfalls and stacked graphs */
    (qn_any_function)VDstripFormatter,
    (qn_any_function)VDstriprasFormatter,
    (qn_any_function)VDvstripFormatter,
    (qn_any_function)VDvstrip_rFormatter,
    (qn_any_function)VDwaterfallFormatter,
    (qn_any_function)VDwaterfall_rFormatter,
    (qn_any_function)VDstripSetup,
    (qn_any_function)VDstripDrContext,
    (qn_any_function)VDstripTakeData,
    (qn_any_function)VDstripDrData,
    (qn_any_function)VDstripCleanup,
    (qn_any_function)VDstripQuery,
    (qn_any_function)VDstripMessage,
    (qn_any_function)VDvstrip97Formatter,
    (qn_any_function)VDvstrip_r97Formatter,
    (qn_any_function)VDwaterfall97Formatter,
    (qn_any_function)VDwaterfall_r97Formatter,
    (qn_any_function)VDvstrip97Setup,
    (qn_any_function)VDvstrip97DrContext,
    (qn_any_function)VDvstrip97TakeData,
    (qn_any_function)VDvstrip97DrData,
    (qn_any_function)VDvstrip97Cleanup,
    (qn_any_function)VDvstrip97Query,
    (qn_any_function)VDvstrip97Message,
    (qn_any_function)VDbarplstackedFormatter,
    (qn_any_function)VDlinestackedFormatter,
    (qn_any_function)VDstripstackedFormatter,
    (qn_any_function)VDlinefstackedFormatter,
    (qn_any_function)VDstackedSetup,
    (qn_any_function)VDstackedDrContext,
    (qn_any_function)VDstackedTakeData,
    (qn_any_function)VDstackedDrData,
    (qn_any_function)VDstackedCleanup,
    (qn_any_function)VDstackedQuery,
    (qn_any_function)VDstackedMessage,
};

/* The functions are looked at and never called, so no window, file or device is needed for the
   run. By the time control arrives here the compiler has compared the declarations and the linker
   has found the names; what is left is a test that no address is null. */
int main(void)
{
    /* The size of the whole array divided by the size of one entry gives the number of entries, so
       the count follows the table without a number to maintain. With three entries of eight bytes
       it would be 24 / 8 = 3. This works because qn_exported is an array here and not a pointer. */
    size_t count = sizeof qn_exported / sizeof qn_exported[0];
    /* The loop stops at the first null address and leaves with status 1 before anything is
       printed, so a missing count together with a failing status points to a null entry. On ELF
       systems an unresolved weak reference is what reads as null; an ordinary one stops the
       program from linking or starting. */
    for (size_t i = 0; i < count; i++)
        if (qn_exported[i] == 0)
            return 1;
    /* The count is a size_t, for which %zu is the matching conversion; %d would read the wrong
       width on a 64-bit platform. The number is the number of table entries, so a function entered
       twice would be counted twice. */
    printf("%zu exported functions\n", count);
    /* Status 0 is reached once the whole table has been gone through, so a script can rely on the
       exit status and need not compare the printed number. */
    return 0;
}
