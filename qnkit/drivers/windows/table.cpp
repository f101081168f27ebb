/* The driver's operation table: DDw_make_table merges the seven sub-tables
 * of the driver's families into a new 100-slot table for each device the
 * graphics layer makes, and the operations that the driver does not
 * support.  The graphics layer finds the maker through its device-type
 * list (device.cpp of the front end). */
#include <cstring>

#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

// Operations this driver does not support: they take what they are given,
// do nothing and return 0.
DDW_OP(DDnull) {
    (void)a, (void)b, (void)c, (void)d;
    return 0;
}

}  // namespace

void DDw_merge_table(GRoperation *table, const DDwSlot *sub) {
    for (; sub->slot != kDDwTableEnd; sub++)
        if (sub->slot < GR_NUM_OPERATIONS)
            table[sub->slot] = sub->op;
}

// The font operation accepts its argument and has no effect.
DDW_OP(DDfont) {
    (void)a, (void)b, (void)c, (void)d;
    return 1;
}

const DDwSlot DDwnull_table[] = {
    {GR_OP_RASRESTORE, DDnull}, {GR_OP_RASSAVE, DDnull},    {GR_OP_SETFIO, DDnull},
    {GR_OP_GETFIO, DDnull},     {GR_OP_CR_DEFINE, DDnull},  {GR_OP_END_FRAME, DDnull},
    {GR_OP_MASKPLANES, DDnull}, {GR_OP_RESERVED54, DDnull}, {GR_OP_RASSMASK, DDnull},
    {GR_OP_WE_DISPATCH_EVENT, DDnull}, {kDDwTableEnd, nullptr},
};


extern "C" GRoperation *DDw_make_table(void) {
    auto table = static_cast<GRoperation *>(VUmalloc(sizeof(GRoperation) * GR_NUM_OPERATIONS));
    std::memset(table, 0, sizeof(GRoperation) * GR_NUM_OPERATIONS);
    static const DDwSlot *const subs[] = {DDwprim_table,   DDw_table,       DDwcolor_table, DDwtext_table,
                                          DDwcursor_table, DDwraster_table, DDwnull_table};
    for (const DDwSlot *sub : subs)
        DDw_merge_table(table, sub);
    DDw_device_default.table = table;
    return table;
}
