/* Input techniques (type 28, VOit): how an input object interacts: its
 * class (the interaction), its template drawing, the echo function that
 * receives its results, its key-binding strings per key type and the item
 * list (texts or objects with values and flags) of menus and lists. */
#ifndef QN_TECHNIQUE_H
#define QN_TECHNIQUE_H

#include "qn_input.h"

QN_BEGIN_DECLS

/* The echo function: echo(input, reason, input result, values, variables,
 * echo box, client data); the form of Handle_Input_Rules. */
typedef void (*VOitEchoFn)(VOhandle input, int32_t reason, int32_t result, const double *values,
                           VDP **variables, const double *box, void *data);

/* Key types 0..22. */
enum { VOIT_KEY_TYPES = 23 };

QN_API VOhandle VOitCreate(VNclassFn interaction, VOhandle templ);
QN_API int32_t VOitStatistic(int32_t which);
QN_API VOhandle VOitReference(VOhandle t);
QN_API void VOitDereference(VOhandle t);
QN_API int32_t VOitRefCount(VOhandle t);
QN_API VOhandle VOitClone(VOhandle t);
QN_API int32_t VOitValid(VOhandle h);
QN_API int32_t VOitTraverse(VOhandle t, VOtraverseFn fn, intptr_t arg);
QN_API VOhandle VOitGetSlotTable(VOhandle t);
QN_API int32_t VOitSetSlotTable(VOhandle t, VOhandle st);
QN_API int32_t VOitSave(VOhandle t, VOhandle stream);
QN_API VOhandle VOitRetrieve(VOhandle stream);

QN_API VNclassFn VOitGetInteraction(VOhandle t);
QN_API VNclassFn VOitPutInteraction(VOhandle t, VNclassFn interaction);
QN_API VNclassFn VOitGetOldInteraction(VOhandle t);
QN_API VNclassFn VOitPutOldInteraction(VOhandle t, VNclassFn value);
QN_API VOhandle VOitGetTemplate(VOhandle t);
QN_API VOhandle VOitPutTemplate(VOhandle t, VOhandle drawing);
QN_API const char *VOitGetTemplateName(VOhandle t);
QN_API void VOitPutTemplateName(VOhandle t, const char *name);
QN_API VOitEchoFn VOitGetEchoFunction(VOhandle t, void **data, int32_t *size);
QN_API void VOitPutEchoFunction(VOhandle t, VOitEchoFn fn, void *data, int32_t size);
QN_API void VOitPutKeys(VOhandle t, int32_t type, const char *keys);
QN_API const char *VOitGetKeys(VOhandle t, int32_t type);
QN_API int32_t VOitKeyOrigin(VOhandle t, int32_t type, int32_t origin);
/* type 't' with the strings, 'o' with the objects, else 0 and null. */
QN_API void VOitGetList(VOhandle t, int32_t *type, void **array, int32_t *count);
QN_API void VOitPutList(VOhandle t, int32_t type, const void *array, int32_t count);
QN_API void VOitGetListFlags(VOhandle t, uint8_t **flags, int32_t *count);
QN_API void VOitPutListFlags(VOhandle t, const uint8_t *flags, int32_t count);
QN_API void VOitGetListValues(VOhandle t, float **values, int32_t *count);
QN_API void VOitPutListValues(VOhandle t, const float *values, int32_t count);
QN_API int32_t VOitListStart(VOhandle t, int32_t start);
QN_API VOhandle VOitInput(VOhandle t, VOhandle owner);
/* The current word of an older native class name, else the name itself. */
QN_API const char *VOitMapNativeName(const char *name);

QN_END_DECLS

#endif
