/* The exported interface of libbrixa42.so, the Tcl/Tk extension over qnkit:
 * the package entry points, command rows, lists, value and handle
 * converters, the attribute engine with its row format, object type names
 * and predicates, the standard screen's colour conversions and the object
 * helpers. Every source file of the extension includes it. */
#ifndef BRIXA_H
#define BRIXA_H

#include <stdint.h>
#include <tcl.h>

#include "qn_types.h"

#define BRIXA_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

struct DATASOURCE;
struct DSVAR;
struct VDP;
struct Vinst;
struct PLfont;
struct Tk_Font_;

/* ---- Start-up ---------------------------------------------------------- */

BRIXA_API int Brixa_Init(Tcl_Interp *interp);
BRIXA_API int Brixa_SafeInit(Tcl_Interp *interp);
BRIXA_API double BVersionNum(void);
BRIXA_API char *BVersionString(void);

/* ---- Command rows -------------------------------------------------------- */

typedef int (*BCmdProc)(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv);

/* One row of a command table; a row with a null name ends the table. min
 * and max count the arguments after the command name, 0 meaning no limit. */
typedef struct CmdSpec {
    const char *name;
    BCmdProc handler;
    ClientData clientData;
    intptr_t reserved;
    int min;
    int max;
} CmdSpec;

BRIXA_API int BCallTclCmd(ClientData row, Tcl_Interp *interp, int argc, const char **argv);
BRIXA_API int BAddStdCmds(Tcl_Interp *interp);
BRIXA_API int BAddBObjCmds(Tcl_Interp *interp);
/* Moves the points of object (every entry of a deque or drawing, each
 * container once) through transform, then scales icons, sub-drawings and
 * vector or scalable texts by sx and sy and turns them by angle degrees. */
BRIXA_API void OBJECTScaleTransRot(VOhandle object, VOhandle transform, double sx, double sy, double angle);
BRIXA_API int BAddDpsDpCmds(Tcl_Interp *interp);

/* ---- Circular lists with a sentinel head --------------------------------- */

typedef struct BListItem {
    struct BListItem *prev;
    struct BListItem *next;
} BListItem;

typedef int (*BListCompare)(BListItem *existing, BListItem *item);
typedef int (*BListFunction)(BListItem *item, void *argument);

BRIXA_API BListItem *BinitItem(BListItem *item);
BRIXA_API BListItem *BnextItem(BListItem *item);
BRIXA_API BListItem *BprevItem(BListItem *item);
BRIXA_API BListItem *BappendItem(BListItem *position, BListItem *item);
BRIXA_API BListItem *BprependItem(BListItem *position, BListItem *item);
BRIXA_API BListItem *BoutItem(BListItem *item);
BRIXA_API int BemptyList(BListItem *head);
BRIXA_API int BlistLength(BListItem *head);
BRIXA_API int BoneItemOnly(BListItem *head);
BRIXA_API BListItem *BinsertOrdered(BListItem *head, BListItem *item, BListCompare compare);
BRIXA_API int BforEachListEntry(BListItem *head, BListFunction function, void *argument);

/* ---- Text converters ----------------------------------------------------- */

/* The ring of conversion buffers: 32 buffers of this size, handed out in
 * turn. */
enum { B_CONVERT_BUFFERS = 32, B_CONVERT_BUFFER_SIZE = 29 };

BRIXA_API char *BAllocConvertBuffer(void);
BRIXA_API char *BPtr2Str(void *pointer, const char *format);
BRIXA_API void *BStr2Ptr(const char *text, const char *format);
BRIXA_API const char *BBool2Str(int value);
BRIXA_API char *BLong2Str(long value);
BRIXA_API char *BLong2XStr(long value);
BRIXA_API char *BDouble2Str(double value);
BRIXA_API int BStr2Point(const char *text, double *point);
BRIXA_API int BStr2Rect(Tcl_Interp *interp, const char *text, double *rect, int normalise);
BRIXA_API Tcl_DString *BCoords2Str(Tcl_DString *dstring, double x, double y);
BRIXA_API Tcl_DString *BRect2Str(Tcl_DString *dstring, const double *rect);
BRIXA_API Tcl_Obj *BRect2Obj(const double *rect);
BRIXA_API Tcl_Obj *BRange2Obj(double low, double high);
BRIXA_API int BStr2Range(Tcl_Interp *interp, const char *text, double *low, double *high);

/* Handle strings. Object handles are read through the handle decoder;
 * data sources and variables through qnkit's registry of live records. */
BRIXA_API char *BObj2Str(VOhandle object);
BRIXA_API VOhandle BStr2Obj(const char *text);
BRIXA_API char *BDyn2Str(void *dynamic);
BRIXA_API void *BStr2Dyn(const char *text);
BRIXA_API char *BDpSeq2Str(struct DATASOURCE *source);
BRIXA_API struct DATASOURCE *BStr2DpSeq(const char *text);
BRIXA_API const char *BVar2Str(struct DSVAR *variable);
BRIXA_API struct DSVAR *BStr2Var(const char *text);
BRIXA_API char *BVinst2Str(struct Vinst *instance);
BRIXA_API struct Vinst *BStr2Vinst(const char *text);
BRIXA_API Tcl_Obj *BTcl_NewBVarObj(struct DSVAR *variable);
BRIXA_API Tcl_Obj *BTcl_NewVinstObj(struct Vinst *instance);

/* ---- Tcl wrappers and printers ------------------------------------------- */

BRIXA_API int BTcl_GlobalEvalErrPrint(Tcl_Interp *interp, const char *script);
BRIXA_API int BError(Tcl_Interp *interp);
BRIXA_API const char *BTcl_SetVarUtf(Tcl_Interp *interp, const char *name, const char *value, int flags);
BRIXA_API int BTcl_SetBoolResult(Tcl_Interp *interp, int value);
BRIXA_API char *Bstrclone(const char *text);

/* ---- Attribute engine ---------------------------------------------------- */

typedef struct BAttrEnumEntry {
    const char *name;
    int32_t value;
    int32_t flag; /* 1: an alias, accepted and found but not listed */
} BAttrEnumEntry;

struct BAttrConverter;
struct VOattr;
typedef int (*BAttrPredicate)(intptr_t object, intptr_t key);
typedef int (*BAttrReader)(Tcl_Interp *interp, const struct BAttrConverter *row, intptr_t object,
                           intptr_t key, const char *variable, const char *attrName);
typedef int (*BAttrWriter)(Tcl_Interp *interp, const struct BAttrConverter *row, intptr_t object,
                           intptr_t key, const char *value, const char *attrName);
typedef const char *(*BAttrGetter)(Tcl_Interp *interp, struct VOattr *record, VOhandle object);
typedef int (*BAttrSetter)(Tcl_Interp *interp, struct VOattr *record, const char *value, VOhandle object);
typedef int (*BAttrInfoProc)(Tcl_Interp *interp, const struct BAttrConverter *row, intptr_t object,
                             intptr_t key, Tcl_DString *dstring);

/* One row of an attribute table; a row with a null name ends the table. */
typedef struct BAttrConverter {
    const char *name;
    const char *typeName;
    const BAttrEnumEntry *enumTable;
    BAttrReader reader;
    BAttrWriter writer;
    BAttrPredicate predicate;
    BAttrGetter getter;
    BAttrSetter setter;
    intptr_t argument;
    BAttrInfoProc infoProc;
} BAttrConverter;

BRIXA_API extern const char battremptystr[];
BRIXA_API extern const char battrnovalue[];
BRIXA_API extern const char battrunknown[];

BRIXA_API int BAttrDo(Tcl_Interp *interp, const BAttrConverter *table, int argc, const char **argv,
                      intptr_t object, intptr_t key, const char *kindWord, int write);
BRIXA_API int BAttrConverterInfo(Tcl_Interp *interp, const BAttrConverter *table, intptr_t object, intptr_t key);
BRIXA_API const BAttrConverter *BAttrFindConverter(Tcl_Interp *interp, const BAttrConverter *table,
                                                   intptr_t object, intptr_t key, const char *attributeName);
BRIXA_API int BAttrCallPredicate(const BAttrConverter *row, intptr_t object, intptr_t key);
BRIXA_API int BAttrCallReader(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                              const char *variable, const char *attributeName);
BRIXA_API int BAttrCallWriter(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                              const char *value, const char *attributeName);
BRIXA_API int BAttrValidArgspec(Tcl_Interp *interp, const char *word);
BRIXA_API int BAttrStr2Val(const BAttrEnumEntry *table, const char *text, int32_t *value);
BRIXA_API const char *BAttrVal2Str(const BAttrEnumEntry *table, int32_t value, const char *defaultText);
BRIXA_API Tcl_Obj *BAttrVal2Obj(const BAttrEnumEntry *table, int32_t value, const char *defaultText);
BRIXA_API int BAttrSetVar(Tcl_Interp *interp, const char *variable, const char *text, const char *defaultText,
                          int flags);
BRIXA_API int BAttr2Bool(Tcl_Interp *interp, const char *text, int *value, const char *what);
BRIXA_API int BAttrGetName(Tcl_Interp *interp, VOhandle object, const char *variable);
BRIXA_API int BAttrSetName(Tcl_Interp *interp, VOhandle object, const char *name);

/* Function arguments: type codes of the value form {typeName value}. */
enum { B_FUNARG_INTEGER = 5, B_FUNARG_DOUBLE = 8, B_FUNARG_TEXT = 9, B_FUNARG_DP = 10 };
BRIXA_API int BAttrFunArgTypes(Tcl_DString *dstring);
BRIXA_API int BAttrFunArg2Str(Tcl_Interp *interp, Tcl_DString *dstring, int type, void *valuePointer);
BRIXA_API int BAttrStr2FunArg(Tcl_Interp *interp, const char *spec, int *type, void *valuePointer);

/* ---- Object type names and predicates ------------------------------------ */

BRIXA_API extern const BAttrEnumEntry bobtypetab[];

BRIXA_API int BIsObject(intptr_t object, intptr_t key);
BRIXA_API int BIsNotFillEffect(intptr_t object, intptr_t key);
BRIXA_API int BIsFillEffect(intptr_t object, intptr_t key);
BRIXA_API int BSupportsBlink(intptr_t object, intptr_t key);
BRIXA_API int BSupportsDfs(intptr_t object, intptr_t key);
BRIXA_API int BHasLineAttrs(intptr_t object, intptr_t key);
BRIXA_API int BHasFillEffect(intptr_t object, intptr_t key);
BRIXA_API int BIsPolygon(intptr_t object, intptr_t key);
BRIXA_API int BSupportsSlots(intptr_t object, intptr_t key);
BRIXA_API int BIsPoint(intptr_t object, intptr_t key);
BRIXA_API int BIsArc(intptr_t object, intptr_t key);
BRIXA_API int BIsInput(intptr_t object, intptr_t key);
BRIXA_API int BIsText(intptr_t object, intptr_t key);
BRIXA_API int BIsVectorText(intptr_t object, intptr_t key);
BRIXA_API int BIsScalableText(intptr_t object, intptr_t key);
BRIXA_API int BIsAnyText(intptr_t object, intptr_t key);
BRIXA_API int BIsPixmap(intptr_t object, intptr_t key);
BRIXA_API int BIsImage(intptr_t object, intptr_t key);
BRIXA_API int BIsIcon(intptr_t object, intptr_t key);
BRIXA_API int BIsImageOrIcon(intptr_t object, intptr_t key);
BRIXA_API int BIsSubdrawing(intptr_t object, intptr_t key);
BRIXA_API int BIsGraph(intptr_t object, intptr_t key);
BRIXA_API int BIsTextGraph(intptr_t object, intptr_t key);
BRIXA_API int BIsPigGraph(intptr_t object, intptr_t key);
BRIXA_API int BIsRadialGraph(intptr_t object, intptr_t key);
BRIXA_API int BIsLegendGraph(intptr_t object, intptr_t key);
BRIXA_API int BIsSpectroGraph(intptr_t object, intptr_t key);
BRIXA_API int BIsDigitsGraph(intptr_t object, intptr_t key);

/* ---- Attribute tables of objects, techniques and formats ---------------- */

BRIXA_API extern const BAttrConverter bobjattrtab[];
BRIXA_API extern const BAttrConverter bihattrtab[];
BRIXA_API extern const BAttrConverter bdfattrtab[];
BRIXA_API extern const BAttrConverter bruattrtab[];
BRIXA_API int BAttrRecordRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                              const char *variable, const char *attrName);
BRIXA_API int BAttrRecordWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                               const char *value, const char *attrName);

/* ---- Standard screen and colours ----------------------------------------- */

BRIXA_API void BSetColorFmt(int format);
BRIXA_API int BGetColorFmt(void);
BRIXA_API char *BColor2Str(VOhandle colour);
BRIXA_API Tcl_Obj *BColor2Obj(VOhandle colour);
BRIXA_API VOhandle BStr2Color(const char *text);
/* A font of the platform layer for a Tk font, read with "font actual" in
 * the interpreter; the caller deletes it with PLfont_delete. 0 when neither
 * the font's family nor "Courier" gives a font, or without an interpreter. */
BRIXA_API struct PLfont *BTkFont2Native(Tcl_Interp *interp, struct Tk_Font_ *font);

/* ---- Object strings, lists and value helpers ----------------------------- */

BRIXA_API char *BObject2Str(VOhandle object);
BRIXA_API Tcl_Obj *BTcl_NewOBJECTObj(VOhandle object);
BRIXA_API VOhandle BStr2Object(const char *text);
BRIXA_API VOhandle BStr2TT(const char *text);
BRIXA_API VOhandle BStr2Ru(const char *text);
BRIXA_API VOhandle BStr2Dfs(const char *text);
BRIXA_API char *BDy2Str(VOhandle featureSet, long identifier);
BRIXA_API int BStr2Dy(const char *text, VOhandle *featureSet, long *identifier);
BRIXA_API int BihTypes(intptr_t ignored, Tcl_DString *dstring);
BRIXA_API char *Bih2Str(void *function);
BRIXA_API void *BStr2ih(const char *name);
BRIXA_API int BihValid(const char *name);
BRIXA_API intptr_t BihQuery(void *function, const char *key, intptr_t defaultValue);
BRIXA_API int BdfTypes(intptr_t ignored, Tcl_DString *dstring);
BRIXA_API void *BStr2df(const char *name);
BRIXA_API char *Bdf2Str(void *function);
BRIXA_API int BdfValid(const char *name);
BRIXA_API intptr_t BdfQuery(void *function, const char *key, intptr_t defaultValue);
BRIXA_API int getDsvValue(struct DSVAR *variable, int row, int column, Tcl_DString *dstring);
BRIXA_API int setDsvValue(struct DSVAR *variable, int row, int column, const char *text);
BRIXA_API int getObjectVarValue(VOhandle object, int *type, Tcl_DString *dstring);
BRIXA_API struct VDP *BvdpCreate(struct DSVAR *variable);
BRIXA_API void BTvdpPutDataSourceVariable(struct VDP *descriptor, struct DSVAR *variable);
BRIXA_API void BTvdPutDataSourceVariable(VOhandle descriptorObject, struct DSVAR *variable);
BRIXA_API VOhandle BInCreate(VOhandle point1, VOhandle point2, struct DSVAR *variable);
BRIXA_API VOhandle BdgCreate(VOhandle point1, VOhandle point2, struct DSVAR *variable);
/* Appends {type-name count} of the live objects of each of 33 types. */
BRIXA_API Tcl_DString *BObjectStats(Tcl_DString *dstring);

/* ---- View instances ------------------------------------------------------ */

struct VIEW;
struct FcnDesc;
typedef struct Vinst Vinst;
typedef void (*VinstTraverseFn)(struct Vinst *instance, ClientData data);

BRIXA_API struct Vinst *VinstCreate(Tcl_Interp *interp);
BRIXA_API struct Vinst *VinstLoad(Tcl_Interp *interp, const char *file);
BRIXA_API struct Vinst *VinstCopy(Tcl_Interp *interp, struct Vinst *source, const char *name);
BRIXA_API int VinstImport(Tcl_Interp *interp, struct Vinst *target, const char *file, int mode);
BRIXA_API int VinstStore(struct Vinst *instance, const char *file, int binary, int indexColours, int release);
BRIXA_API int VinstDelete(struct Vinst *instance);
BRIXA_API struct VIEW *VinstRelease(struct Vinst *instance);
BRIXA_API void VinstCleanup(Tcl_Interp *interp);
BRIXA_API int VinstValid(const void *word);
BRIXA_API struct Vinst *Text2Vinst(const char *text);
BRIXA_API struct VIEW *VinstView(struct Vinst *instance);
BRIXA_API VOhandle VinstDrawing(struct Vinst *instance);
BRIXA_API Tcl_Interp *VinstInterp(struct Vinst *instance);
BRIXA_API void VinstDisplay(struct Vinst *instance);
BRIXA_API void VinstUnDisplay(struct Vinst *instance);
BRIXA_API int VinstDisplayed(struct Vinst *instance);
BRIXA_API struct Vinst *VinstFromDpSeq(struct DATASOURCE *source);
BRIXA_API void VinstTraverse(VinstTraverseFn function, ClientData data);

/* Merging, data access and the attribute table of instances. */
BRIXA_API const char *VinstMerge(struct Vinst *parent, struct Vinst *child, const char *name, int onTop);
BRIXA_API struct Vinst *VinstUnMerge(struct Vinst *parent, const char *name);
BRIXA_API int VinstMergedP(struct Vinst *instance);
BRIXA_API const char *VinstMergeName(struct Vinst *instance);
BRIXA_API int VinstDataOpen(struct Vinst *instance, ClientData ignored);
BRIXA_API int VinstDataRead(struct Vinst *instance, ClientData ignored);
BRIXA_API int VinstDataClose(struct Vinst *instance, ClientData ignored);
BRIXA_API int VinstDpSeq(struct Vinst *instance, struct DATASOURCE ***array, int withSubdrawings);
BRIXA_API int VinstDpSeqAdd(struct Vinst *instance, struct DATASOURCE *source, struct DATASOURCE *before);
BRIXA_API extern const BAttrConverter bvinstattrtab[];

/* Metafile output objects: a view instance drawn into a metafile. */
struct BMf;
BRIXA_API struct BMf *BMfCreate(const char *output, const char *description, struct Vinst *instance);
BRIXA_API void BMfDelete(struct BMf *mf);
BRIXA_API struct BMf *BMfDraw(struct BMf *mf);
BRIXA_API struct BMf *BMfDrawNext(struct BMf *mf);
BRIXA_API const char *BMfName(struct BMf *mf);
BRIXA_API struct Vinst *BMfView(struct BMf *mf);
BRIXA_API char *BMf2Str(struct BMf *mf);
BRIXA_API struct BMf *BStr2BMf(const char *text);
BRIXA_API int BMfValid(struct BMf *mf);
BRIXA_API struct BMf *Text2BMf(const char *text);

/* ---- Data sources and variables -------------------------------------------- */

typedef int (*BDpSeqVarFn)(struct DSVAR *variable, ClientData data);

BRIXA_API int BObjValid(VOhandle object);
BRIXA_API int BDpSeqValid(const void *word);
BRIXA_API int BVarValid(const void *word);
BRIXA_API struct DATASOURCE *Text2DpSeq(const char *text);
BRIXA_API int BDpSeqOpen(struct DATASOURCE *source);
BRIXA_API int BDpSeqRead(struct DATASOURCE *source);
BRIXA_API int BDpSeqWrite(struct DATASOURCE *source);
BRIXA_API int BDpSeqClose(struct DATASOURCE *source);
BRIXA_API int BDpSeqOpenP(struct DATASOURCE *source);
BRIXA_API int BDpSeqEofP(struct DATASOURCE *source);
BRIXA_API int BDpSeqCloseP(struct DATASOURCE *source);
BRIXA_API struct DATASOURCE *BDpSeqCreate(struct Vinst *instance, struct DATASOURCE *before);
BRIXA_API struct DATASOURCE *BDpSeqClone(struct DATASOURCE *source);
BRIXA_API int BDpSeqDelete(struct DATASOURCE *source);
BRIXA_API int BDpSeqReorder(struct DATASOURCE *source, struct DATASOURCE *before);
BRIXA_API int BDpSeqForeachVar(struct DATASOURCE *source, BDpSeqVarFn function, ClientData data);
BRIXA_API struct DSVAR *BDpSeqCreateVar(struct DATASOURCE *source);
BRIXA_API int BDpReorder(struct DSVAR *variable, struct DSVAR *before);
BRIXA_API int BDpSwitch(struct DSVAR *variable, struct DATASOURCE *target);
BRIXA_API struct DSVAR *BVarClone(struct DSVAR *variable);
BRIXA_API int BVarDelete(struct DSVAR *variable);
BRIXA_API int BVarValueGet(struct DSVAR *variable, int row, int column, Tcl_DString *dstring);
BRIXA_API int BVarValueSet(struct DSVAR *variable, int row, int column, const char *text);

BRIXA_API extern const BAttrConverter bdpsattrtab[];
BRIXA_API extern const BAttrConverter bdpattrtab[];
BRIXA_API extern const BAttrEnumEntry bfdsfuntypetab[];

/* ---- Graph queries and label specs --------------------------------------- */

struct QN_DATAGROUP;
/* Asks the graph's formatter the query flag; 0 when it answered, else 1
 * with " Graph does not support this query." appended to the result. */
BRIXA_API int BGraphQuery(Tcl_Interp *interp, struct QN_DATAGROUP *group, int flag, intptr_t argument,
                          void *answer);
/* Reads the two integer coordinates of an attribute word {name x y}. */
BRIXA_API int BParseQueryCoords(Tcl_Interp *interp, const char *attrName, double *point);
/* Label spec parsers: {variable format}, {variable format length} and
 * {variable format length increment}. The format, when given, is a fresh
 * copy from Tcl's allocator owned by the caller, who sets it to null first. */
BRIXA_API int BParseLabelSpec(Tcl_Interp *interp, const char *spec, struct DSVAR **variable, char **format);
BRIXA_API int BParseTickLabelSpec(Tcl_Interp *interp, const char *spec, struct DSVAR **variable, char **format,
                                  int *length);
BRIXA_API int BParseTimeLabelSpec(Tcl_Interp *interp, const char *spec, struct DSVAR **variable, char **format,
                                  int *length, int *increment);

/* ---- Dynamics, dynamic feature sets and threshold tables ----------------- */

/* Attribute tables: of one dynamic (object word the kind, key word the
 * dynamic object), of a dynamic object, and of a threshold table. */
BRIXA_API extern const BAttrConverter bdyattrtab[];
BRIXA_API extern const BAttrConverter bdfsattrtab[];
BRIXA_API extern const BAttrConverter bttattrtab[];
/* 1 when the dynamic object is live and holds an action of the kind. */
BRIXA_API int BDyValid(VOhandle featureSet, long kind);
BRIXA_API int BDyTypes(Tcl_Interp *interp);
BRIXA_API int BDyTTNeeded(Tcl_Interp *interp, const char *name);
/* Makes (or replaces) the dynamic of the named kind on data: a data source
 * variable (exactly when the registry of live variables knows the word) or
 * the handle of a variable-descriptor object or threshold table. 0 and the
 * kind through kind, or 1 with a message. */
BRIXA_API int BDyCreate(Tcl_Interp *interp, VOhandle featureSet, const char *name, intptr_t data, long *kind);
BRIXA_API int BDyDelete(VOhandle featureSet, long kind);
BRIXA_API int BTTTypes(Tcl_Interp *interp);
/* A new threshold table on the variable, or 0 with a message. */
BRIXA_API VOhandle BTTCreate(Tcl_Interp *interp, struct DSVAR *variable, int bitset, const char *typeName,
                             const char *defaultText);
BRIXA_API int BTTRemoveEntry(Tcl_Interp *interp, VOhandle table, const char *threshold);

#ifdef __cplusplus
}
#endif

#endif
