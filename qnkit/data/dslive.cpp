/* The registry of live data sources and variables: every record that the
 * data side makes is entered here when it comes alive and taken out before
 * it is freed, so a host that holds only an address (a Tcl handle string,
 * say) can ask whether it still names a record without reading there. */
#include <unordered_set>

#include "data_internal.h"
#include "qn_dsapi.h"

namespace {

/* Never destroyed: records may still be released while the process exits,
 * after static destructors have run. */
std::unordered_set<const void *> &live_set(int32_t kind)
{
    static auto *sources = new std::unordered_set<const void *>;
    static auto *vars = new std::unordered_set<const void *>;
    return kind == M_CHK_DSRC ? *sources : *vars;
}

} // namespace

void dm_live_add(const void *record, int32_t kind)
{
    if (record)
        live_set(kind).insert(record);
}

void dm_live_drop(const void *record, int32_t kind)
{
    if (record)
        live_set(kind).erase(record);
}

QN_BEGIN_DECLS

int32_t TdsLive(const void *p)
{
    return p && live_set(M_CHK_DSRC).count(p) ? 1 : 0;
}

int32_t TdsvLive(const void *p)
{
    return p && live_set(M_CHK_DSVAR).count(p) ? 1 : 0;
}

QN_END_DECLS
