/* The support layer of the input-object classes (VNX): template reading
 * and flags, the instance parts' set-up and take-down, colours and the
 * iconic look, label strings, event posting and keys, embedded children
 * and their messages, data variables and values, and the standard
 * takedata, datareset and userecho methods. */
#ifndef QN_VNX_H
#define QN_VNX_H

#include "qn_input.h"
#include "qn_inkeys.h"

QN_BEGIN_DECLS

/* One entry of a template descriptor list, ended by a null name. */
typedef struct VNXtod {
    const char *name;       /* object name, or a pattern with one "%d" */
    VOhandle *result;       /* where the bound object (or deque) goes; may be null */
    uint8_t collect;
    uint8_t clone;
} VNXtod;

/* ---- Templates and flags ---- */
QN_API void VNXExtractObjects(VOhandle templ, const char *area, VNXtod *list, VOhandle *collection);
QN_API VOhandle VNXGetObsInBounds(VOhandle drawing, const double *box);
QN_API VOhandle VNXGetNamedObject(VOhandle drawing, const char *name, VOhandle deque);
QN_API void VNXCleanupTod(VNXtod *list);
QN_API int32_t VNXGetTwoStateFlag(VOhandle flag, const char *yes, const char *no, int32_t yesValue,
                                  int32_t noValue, int32_t absentValue);
QN_API void VNXGetFlagsFromTemplate(VOhandle templ, SDP *part);
/* 1 when the template's "VNtype.flag" is absent or names the class word. */
QN_API int32_t VNXCheckTemplateType(VOhandle flag, const char *classWord);

/* ---- Instance parts ---- */
QN_API void VNXInitialize(SDP *part);
QN_API void VNXInitializeSDP(SDP *part);
QN_API void VNXInitializeVDP(SDP *part);
QN_API void VNXInitializeGDP(GDP *part);
QN_API int32_t VNXFillGDP(VOhandle ob, VOevalCtx *ctx);
QN_API void VNXCleanupGDP(GDP *part);

/* ---- Colours and drawing ---- */
QN_API void VNXDrawRect(int32_t index, const double *box, const double *clip, double **obscure);
QN_API void VNXErase(VOhandle ob);
QN_API void VNXSetColors(VOhandle ob);
QN_API void VNXRestoreColors(VOhandle ob);
QN_API void VNXIconicDraw(VOhandle ob);

/* ---- Strings ---- */
QN_API const char *VNXGetString(VOhandle ob);
QN_API void VNXSetString(VOhandle ob, const char *text);
QN_API const char *VNXGetTextString(VOhandle ob, const char *dflt);
/* Formats one double, handed as two 32-bit words (low word first), with
 * a format holding exactly one floating conversion, and stores the text
 * with VNXSetString. 1 when stored, 0 for a refused format or a text that
 * does not fit 164 bytes. */
QN_API int32_t VNXFillString(VOhandle ob, const char *format, uint32_t low, uint32_t high);
QN_API int32_t VNXLongestString(char **strings, int32_t count);

/* ---- Children, messages, requests, keys ---- */
QN_API void VNXAddChild(VOhandle ob, VOhandle child, int32_t label, int32_t index, int32_t kind);
QN_API void VNXEvalChildren(VOhandle ob, int32_t kind, int32_t label, int32_t index, int32_t operation);
QN_API void VNXDeleteAllChildren(VOhandle ob);
QN_API VOhandle VNXFindNamedChild(VOhandle ob, int32_t label, int32_t index);
QN_API int32_t VNXSendMessageDown(VOhandle ob, int32_t label, int32_t code, int32_t index, double first,
                                  double second);
QN_API void VNXSendMessageUp(VOhandle parent, int32_t code, void *message);
QN_API int32_t VNXGetParentServiceResult(VOhandle ob, VUerRequest *request, int32_t label,
                                         VOhandle location, void *args);
QN_API void VNXSetParentServiceResult(VOhandle ob, int32_t result);
QN_API VUerRequest *VNXEventSetup(VOhandle ob, VOhandle area, int32_t keyType, int32_t label);
QN_API const char *VNXGetKeys(VOhandle ob, int32_t keyType);

/* ---- Data variables and values ---- */
QN_API int32_t VNXGetInputNumVars(VOhandle ob);
QN_API VDP **VNXGetVarList(VOhandle ob);
QN_API int32_t VNXitGetList(VOhandle ob, void **array, int32_t *count);
QN_API void **VNXAllocVariables(VOhandle ob, void ***array);
QN_API void VNXInitVariables(VOhandle ob, void **array);
QN_API void VNXFillVariables(VOhandle ob, void **array);
QN_API void VNXSetVariables(VOhandle ob, void **array);
QN_API void VNXFreeVariables(VOhandle ob, void **array);
QN_API char *VNXGetVdpString(VDP *vd, int32_t *size, int32_t *delimited);
QN_API void VNXGetVdpInfo(VDP *vd, double *low, double *high, double *step);
QN_API double VNXGetIndexedValue(SDP *part, int32_t index);
QN_API int32_t VNXClosestIndex(VOhandle ob, double value, int32_t alwaysSelect);
QN_API int32_t VNXRangeStartIndex(SDP *part, int32_t first);
QN_API double VNXGetNormalValue(double value, double low, double high);
QN_API double VNXGetValueFromNormal(double n, double low, double high);
QN_API double VNXZeroCheck(double value, double scale, double limit);
QN_API int32_t VNXRestoreVariables(VOhandle ob);

/* ---- Standard class methods ---- */
QN_API void VNXTakeData(VOhandle ob);
QN_API void VNXDataReset(VOhandle ob);
QN_API void VNXUserEcho(VOhandle ob, int32_t reason, int32_t result);

/* ---- Drawing, fitting and geometry (support_draw.cpp) ---- */

/* Buttons, menu items and embedded children. During setup (current mode
 * 6) they post the event requests; afterwards they draw. */
QN_API void VNXDrawButton(VOhandle ob, VOhandle area, VOhandle text, VOhandle button, int32_t label,
                          int32_t keyType, int32_t value);
QN_API void VNXDrawMenuButton(VOhandle ob, int32_t item, int32_t value);
QN_API void VNXDrawEmbedded(VOhandle ob, VOhandle area, VOhandle prototype, int32_t label, int32_t index,
                            int32_t value, int32_t kind);
QN_API void VNXDrawLayoutBox(VOhandle ob, VOhandle templ, VOhandle layoutArea);
/* Distributes a combiner's or multiplexor's variables; 1 on success. */
QN_API int32_t VNXSetupInObj(VOhandle ob);

/* Label fitting: character sizes downward from the text's own. */
QN_API void VNXFitFont(int32_t *size, const double *box, int32_t *width, int32_t *height);
QN_API void VNXFitText(VOhandle area, const double *box, VOhandle label, VOhandle areaXf, VOhandle labelXf);
QN_API void VNXFitString(VOhandle area, const double *box, VOhandle text, VOhandle xf);
QN_API void VNXSetFitLabel(VOhandle area, const double *box, VOhandle label, VOhandle areaXf,
                           VOhandle labelXf, const char *text);
QN_API void VNXFitDrawText(VOhandle area, VOhandle label, VOevalCtx *ctx);
/* A text of the longest item string (0 and a warning without strings);
 * a rectangle with fill status 'u'. Both without references. */
QN_API VOhandle VNXCreateDefaultText(VOhandle ob, double x, double y, int32_t count);
QN_API VOhandle VNXCreateDefaultArea(const double *box);

/* Fill and default colours. */
QN_API VOhandle VNXGetObjFillColor(VOhandle ob);
QN_API void VNXSetObjFillColor(VOhandle ob, VOhandle colour);
QN_API int32_t VNXForeFillColor(VOhandle ob);
QN_API VOhandle VNXGetEraseColor(VOhandle areaOb, VOhandle layoutArea, VOhandle ob);
QN_API void VNXSetupDefColor(VOhandle ob, VOhandle fore, VOhandle back);
QN_API void VNXSetupDefColorFromInput(VOhandle ob, VOhandle input);
QN_API int32_t VNXGetDrawColors(VOhandle ob, int32_t defFore, int32_t defBack, int32_t *fore,
                                int32_t *back);
QN_API void VNXGetTextInfo(VOhandle ob, VOhandle text, int32_t *fore, int32_t *back, int32_t *size);

/* Labels of sub-drawings. The transform argument is consumed and
 * replaced (one reference held by the caller), or stays as it was. */
QN_API VOhandle VNXGetSdLabelObject(VOhandle ob, VOhandle *xf);
QN_API VOhandle VNXGetSdLabelArea(VOhandle ob, VOhandle *xf);
QN_API VOhandle VNXAccumulateSdTransform(VOhandle sd, VOhandle xf);

/* Geometry. The transforms returned carry one reference for the caller. */
QN_API void VNXGetRectangle(VOhandle ob, VOhandle xf, double *box);
QN_API void VNXGetRectangleNoOffset(VOhandle ob, VOhandle xf, double *box);
QN_API void VNXGetCenter(VOhandle ob, double *point);
QN_API VOhandle VNXCreateRefTransform(VOhandle ob, const double *box);
QN_API VOhandle VNXStretchObjToAreaXform(VOhandle ob, VOhandle area);
QN_API VOhandle VNXMoveObjToAreaXform(VOhandle ob, VOhandle area);
QN_API VOhandle VNXMoveObjToPoint(VOhandle ob, const double *point);
QN_API void VNXMoveCtrlPoints(VOhandle ob, const double *box);

/* Clones. VNXCloneDeque gives a referenced deque and its size. */
QN_API VOhandle VNXobClone(VOhandle ob);
QN_API int32_t VNXCloneDeque(VOhandle dq, VOhandle *out, int32_t count, VOhandle fore, VOhandle back);
QN_API void VNXFixDequeSize(VOhandle dq, int32_t count);

/* Values, ticks, scrolling and item labels. */
QN_API void VNXCopyChecklistVariables(SDP *part, void **dst, void **src);
QN_API VItd *VNXTdpCreate(double low, double high, int32_t pixels);
QN_API double VNXFindNearestMark(double position, VItd *td);
QN_API void VNXGetScrollInfo(VOhandle ob, double *first, double *second, double *third, double *fourth);
QN_API const char *VNXGetLabel(SDP *part, int32_t index, VOhandle ob);

QN_END_DECLS

#endif
