/* The window-class registry of pl_extra_wclass.h: a small process-wide list
 * of (name, instance) records, names compared without regard to case. */
#include "platform/pl_extra_wclass.h"

#include <strings.h>

#include <string>
#include <vector>

namespace {

// Each record keeps the description as given plus its own copies of the three strings. Registering
// refuses a pair that find already matches, and lookup swaps the caller's string pointers in desc
// for the record's copies.
struct ClassRecord {
    PLwindowclass desc;
    std::string name, icon, menu;
};

std::vector<ClassRecord> &classes()
{
    static std::vector<ClassRecord> list;
    return list;
}

// A successful registration leaves an earlier code standing.
unsigned last_error = 0;

// The pointer goes into the vector, so it must not be kept across a push_back or erase.
ClassRecord *find(const char *name, uintptr_t instance)
{
    for (ClassRecord &r : classes())
        if (r.desc.instance == instance && strcasecmp(r.name.c_str(), name) == 0)
            return &r;
    return nullptr;
}

} // namespace

int PLclass_register(const PLwindowclass *c)
{
    if (!c || !c->name || !*c->name) {
        last_error = PL_ERROR_CLASS_INVALID;
        return 0;
    }
    // "Edit" and "EDIT" clash under one instance but can coexist under two.
    if (find(c->name, c->instance)) {
        last_error = PL_ERROR_CLASS_EXISTS;
        return 0;
    }
    ClassRecord r;
    r.desc = *c;
    r.name = c->name;
    // A null icon or menu name is stored as empty, so lookup returns "" for it, not null.
    r.icon = c->icon ? c->icon : "";
    r.menu = c->menu_name ? c->menu_name : "";
    classes().push_back(std::move(r));
    return 1;
}

int PLclass_find(const char *name, uintptr_t instance, PLwindowclass *out)
{
    if (!name)
        return 0;
    ClassRecord *r = find(name, instance);
    if (!r)
        return 0;
    if (out) {
        *out = r->desc;
        out->name = r->name.c_str();
        out->icon = r->icon.c_str();
        out->menu_name = r->menu.c_str();
    }
    return 1;
}

int PLclass_unregister(const char *name, uintptr_t instance)
{
    if (!name)
        return 0;
    auto &list = classes();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->desc.instance == instance && strcasecmp(it->name.c_str(), name) == 0) {
            // Erasing invalidates the iterator, hence the immediate return; registration admits no
            // second match.
            list.erase(it);
            return 1;
        }
    return 0;
}

unsigned PLlast_error(void) { return last_error; }
void PLset_last_error(unsigned code) { last_error = code; }
