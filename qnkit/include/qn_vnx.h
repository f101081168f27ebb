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

QN_END_DECLS

#endif
