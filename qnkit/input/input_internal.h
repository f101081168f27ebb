/* Inside the input layer: the input object's and the technique's records,
 * the generic and specific instance parts that classes work on, the
 * embedding words of children being set up, and the helpers that the
 * object (inobject.cpp), the technique (technique.cpp), the templates
 * (template.cpp) and the support routines (support.cpp) share. */
#ifndef QN_INPUT_INTERNAL_H
#define QN_INPUT_INTERNAL_H

#include <cstdint>
#include "qn_technique.h"
#include "qn_vnx.h"

/* Flag bits of the input object's flags word. */
enum : uint32_t {
    IN_SAVERASTER = 1u << 0,
    IN_ERASEMETHOD = 3u << 1,       /* 2 bits: 0 raster, 1 redraw, 2 rectangle, 3 none */
    IN_LAYOUTBOUND = 1u << 3,
    IN_ECHOBOUND = 1u << 4,
    IN_REDRAWONUPDATE = 1u << 5,
    IN_UPDATE = 1u << 6,
    IN_SETUP = 1u << 7,
    IN_DRAWN = 1u << 8,
    IN_HASDATA = 1u << 9,
    IN_NEWDE = 1u << 10,
    IN_FULLDRAW = 1u << 11,
    IN_TAKING = 1u << 12
};

/* The record of type 27. */
struct InputObject {
    VOheader h;
    VOhandle p1;
    VOhandle p2;
    VOhandle fore;          /* 0: none */
    VOhandle back;          /* 0: none */
    int32_t state;          /* 1 active, 2 inactive */
    VDP **vars;             /* owned copy (VUmalloc), or null */
    int16_t nvars;
    VOhandle technique;
    uint32_t flags;
    GDP *gdp;
    SDP *sdp;
    VOhandle slots;
    VOhandle env;
};

/* The record a child sends up to its parent. */
struct VNXmessage {
    int32_t label;
    int32_t code;
    int32_t index;
    double reported;
    double own;
};

/* A message sent down to a child (VNXSendMessageDown). */
struct VNXdownMessage {
    int32_t code;
    int32_t unused[3];
    double first;
    double second;
};

/* One embedded child of a parent's children deque. */
struct VNXchild {
    VOhandle child;         /* referenced */
    int32_t index;
    int32_t label;
    int32_t kind;           /* 1 drawn with the parent, 2 a menu button item */
};

struct GDP {
    double drawBox[4];
    double screenBox[4];
    double visibleBox[4];
    intptr_t raster;
    double clipBox[4];
    double echoBox[4];
    VOevalCtx ctx;
    uint8_t redrawRequest;
    int32_t mode;
    int32_t foreIndex;
    int32_t backIndex;
    VOhandle fore;
    VOhandle back;
    VOhandle screenFore;
    VOhandle screenBack;
    VOhandle savedFore;
    VOhandle savedBack;
    VOhandle parent;
    VNXmessage message;
    int32_t lastResult;
    VOhandle children;      /* deque of VNXchild pointers, or 0 */
    uint8_t scrollReport;
    uint8_t secondFlag;
    /* The clip rectangle of the last setup's context, kept here so that
     * the saved context never points into a caller's frame. */
    double ctxClip[4];
};

/* The class instance part, shared by every class; each class uses the
 * fields it needs. */
struct SDP {
    uint8_t collapsed;
    double value;
    double shownValue;
    VOhandle eraseColor;
    VOhandle refTransform;
    VOhandle embedded;
    VOhandle itemInstances;
    VOhandle itemAreas;
    int32_t varCount;
    int32_t allocVarCount;
    int32_t itemCount;
    int32_t visibleSlots;
    int32_t firstShown;
    int32_t newFirst;
    int32_t startFirst;
    int32_t postByObject;
    const char *className;
    char **itemStrings;
    double noneValue;
    float *itemValues;
    uint8_t templatePresent;
    uint8_t poll;
    uint8_t varsOwned;
    VDP *dataVar;
    VDP **varList;
    void **savedValues;
    void **shownValues;
    void **newValues;
    void **prevValues;
    uint8_t echoOutline;
    uint8_t echoFill;
    uint8_t echoStyle;
    uint8_t keepOnLeave;
    uint8_t status;
    uint8_t wrap;
    uint8_t direction;
    int32_t newHighlight;
    int32_t shownHighlight;
    int32_t buttonNewState;
    int32_t buttonShownState;
    int32_t editSetting;
    /* text classes */
    char *incoming;
    int32_t incomingSize;
    char *editBuffer;
    int32_t editSize;
    char *beforeEdit;
    uint8_t keptText;
    uint8_t leftToRight;
    uint8_t delimited;
    /* 2-D slider */
    double newX, newY;
    double shownX, shownY;
    double resetX, resetY;
    VDP *xVar;
    VDP *yVar;
    /* native classes and the null class */
    intptr_t nativeLayout;
    VOhandle caption;
    /* room for a class's own words */
    intptr_t classWords[16];
    /* the text editor's two scroll positions (VNXGetScrollInfo) */
    double scrollFirst, scrollSecond;
};

/* The record of an object, or null. */
InputObject *in_get(VOhandle h);
/* Releases the specific part's reference transform, and the saved
 * context's transform when that is the same one (a class's cleanup). */
void in_release_ref_transform(InputObject *o);

/* The handler of an input object with a pointer-sized label (messages
 * carry the address of their record). */
int32_t in_handle_input(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);

/* The class table of an interaction (null when none), filled once per
 * class function and kept. */
const VNclass *in_class_table(VNclassFn fn);

/* The embedding words while a child is being set up. */
struct VNXembedding {
    VOhandle outermost;
    VOhandle parent;
    int32_t label;
    int32_t index;
    int32_t value;
};
extern VNXembedding vnx_embedding;

/* The class word of an object's class (SDP class name), or "". */
const char *vnx_class_name(VOhandle ob);

/* The installer of the input layer's seams and object types. */
void vo_in_install();
void vo_it_install();

#endif
