// Template drawings as an editing client meets them: the input is read as
// a view file on a memory stream; its drawing goes through the template
// class and kind tests, the template item count of an input object that
// holds it, and MOmapvp over the names a layout has. The last line of the
// input is also taken as a key text, stored and read back within its
// printable bound. Nothing made along the way may outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_moin.h"
#include "qn_point.h"
#include "qn_stream.h"
#include "qn_technique.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"
#include "qnkit/input/input_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

struct Live {
    int32_t in = VOinStatistic(99), it = VOitStatistic(99), dr = VOdrStatistic(99), dq = VOdqStatistic(99),
            sm = VOsmStatistic(99);
    bool operator==(const Live &o) const
    {
        return in == o.in && it == o.it && dr == o.dr && dq == o.dq && sm == o.sm;
    }
};

VIEW *restore(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    return size ? TviMemLoad(copy.data(), (int32_t)size) : nullptr;
}

VNclass *fuzz_class(VNclass *table)
{
    static VNclass own{};
    return table ? table : &own;
}

void exercise_template(VOhandle dr)
{
    VNclassFn cls = MOin_templateclass(dr);
    (void)cls;
    int32_t kind = 0, count = 0;
    MOin_templatekind(0, dr, &kind, &count);
    if (kind < 0 || kind > MOIN_KIND_BUTTON)
        abort();

    VOhandle ob = VOinReference(VOinCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 100, 100, 0), nullptr));
    VOinTechnique(ob, VOitCreate(fuzz_class, dr));
    if (MOin_getnum_titems(ob) < 0)
        abort();
    MOin_getih(ob);

    static const char *const names[] = {"Layout.area", "Item.area", "Objects.area", "Flags.area", "Active.area"};
    const double box[4] = {0, 0, 300, 200};
    double out[4];
    for (const char *name : names)
        MOmapvp(dr, name, box, out);
    VOinDereference(ob);
}

void exercise_keys(const std::string &text)
{
    VOhandle ob = VOinReference(VOinCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), nullptr));
    VOinTechnique(ob, VOitCreate(fuzz_class, 0));
    MOin_putkeys(ob, 0, text.c_str(), 1, 0, 1);
    const char *keys = VOitGetKeys(VOinTechnique(ob, VO_UNSET_COLOR), 0);
    std::vector<char> shown((size_t)MOin_keytextsize(keys));
    int32_t b1 = 0, b2 = 0, b3 = 0;
    MOin_getkeys(ob, 0, shown.data(), &b1, &b2, &b3);
    if (!keys || b1 != 1 || b3 != 1)
        abort();
    VOinDereference(ob);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_in_install();
        return true;
    }();
    (void)ready;
    Live before;
    if (VIEW *view = restore(data, size)) {
        exercise_template(TviGetDrawing(view));
        TviDestroy(view);
    }
    std::string all = qnfuzz::as_text(data, size);
    size_t nl = all.rfind('\n');
    exercise_keys(nl == std::string::npos ? all : all.substr(nl + 1));
    if (!(Live() == before))
        abort();
    return 0;
}
