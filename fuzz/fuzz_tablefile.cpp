// Table files: the tokenizer over raw bytes, then the display-format and
// interaction-handler loaders over the same bytes as a table file, with a
// few names linked so that entries are kept, and the loaded tables freed.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "qn_tablefile.h"
#include "qnkit/core/core_internal.h"

namespace {

int fmtBar, fmtLine, clsButton, clsNull, clsMenu;
void *wordBar = &fmtBar, *wordLine = &fmtLine, *wordButton = &clsButton, *wordNull = &clsNull,
     *wordMenu = &clsMenu;

int32_t monochrome = 0;
int32_t monochrome_hook() { return monochrome; }

void link_names()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    VI_register_builtin_graph("VDbar", &wordBar);
    VI_register_builtin_graph("VDline", &wordLine);
    VI_register_builtin_graph("VNbutton", &wordButton);
    VI_register_builtin_graph("VNnull", &wordNull);
    VI_register_builtin_graph("VNmenu", &wordMenu);
    VIsetMonochromeHook(monochrome_hook);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    link_names();
    uint8_t flags = size ? data[0] : 0;

    // The tokenizer alone, over every byte.
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (f) {
        Mscanfile(f);
        for (size_t i = 0; i <= size + 1; i++) {
            int8_t code = Mscanner();
            const Mtoken *t = Mgettoken();
            if (t->code != code)
                __builtin_trap();
            if (code == M_TOK_EOF)
                break;
        }
        Mscanfile(nullptr);
        std::fclose(f);
    }

    M_icons_hold = flags & 1;
    monochrome = (flags >> 1) & 1;
    std::string path = qnfuzz::write_file("table.stb", data, size);
    Mloaddisptab(path.c_str());
    for (Mtab *t = Mgetdisptab(); t; t = t->next)
        MGdfname(MGdfaddr(t->name));
    Mtabdelete(Mgetdisptab());
    Mloadihtab(path.c_str());
    for (Mtab *t = Mgetihtab(); t; t = t->next)
        MGihname(MGtab_name_addr(Mgetihtab(), t->name));
    Mtabdelete(Mgetihtab());
    Mtabdelete(nullptr);
    M_icons_hold = 0;
    return 0;
}
