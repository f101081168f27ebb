// Shared by the view-file tests: error capture, scratch folders, a function
// data source set of the tests' own, a rich data side to write and read
// back, and a deep comparison of two data sides.
#ifndef QN_TEST_VIEWFILE_SUPPORT_H
#define QN_TEST_VIEWFILE_SUPPORT_H

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/data/viewfile_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_shape.h"
#include "qn_stream.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"

namespace vft {

// Error reports seen while one lives, as "severity/code message [routine]".
class Reports {
public:
    // The handler is a plain function with no user argument, so it finds its object through
    // current(). That pointer is set before the handler is installed, so a report arriving at once
    // is kept. One object may live at a time, because the destructor sets current() to null and
    // does not bring back an earlier one.
    Reports() { current() = this; previous_ = VEformfunset(&Reports::format); }
    // The former handler goes back first, so format() is out of use before the object it would
    // write to is gone.
    ~Reports() { VEformfunset(previous_); current() = nullptr; }
    // This is a plain substring search over the whole formatted line, so a part such as "2/5" also
    // matches a report that starts "12/50". Include the message or "[routine]" to pin down one
    // report.
    bool saw(const std::string &part) const
    {
        for (const std::string &t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;

private:
    static Reports *&current()
    {
        // Static storage starts as null, which format() takes to mean that nobody is collecting
        // and drops the report.
        static Reports *r;
        return r;
    }
    static int32_t format(int severity, int code, const char *message, const char *routine)
    {
        if (Reports *r = current()) {
            // snprintf cuts longer reports to 1199 characters, so a very long message can lose its
            // tail and the "[routine]" part.
            char buf[1200];
            std::snprintf(buf, sizeof buf, "%d/%d %s [%s]", severity, code, message ? message : "",
                          routine ? routine : "");
            r->texts.push_back(buf);
        }
        return 0;
    }
    VEformatFunction previous_;
};

// A folder under /tmp made for one test and removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the six X characters, so the template must be a
        // writable array and not a string literal. On failure path_ stays empty.
        char templ[] = "/tmp/qn_viewfile_XXXXXX";
        if (char *made = mkdtemp(templ))
            path_ = made;
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor. An
        // empty path_ means no folder was made, so nothing is removed.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // The iterator gives entries in no fixed order, hence the sort that follows. It does not
        // go down into subfolders, though a subfolder's own name is listed.
        for (const auto &e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string path_;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so test for
// existence separately where the difference matters.
inline std::string read_file(const std::string &path)
{
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

inline void write_file(const std::string &path, const std::string &bytes)
{
    // "wb" empties an existing file first and writes bytes without newline conversion. A failed
    // ASSERT_NE leaves this helper but not the calling test, which goes on.
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// ---- The tests' function set "VFtestset" ----

// What the set's functions saw.
struct SetCalls {
    // One instance from calls() serves the whole process and nothing here resets it, so counts add
    // up over saves, restores and tests. Clear it or compare with an earlier value before relying
    // on a number.
    int saves = 0;
    int restores = 0;
    // These hold the decimal point of the locale in force while the callback ran, which shows
    // whether saving and restoring switch the numeric locale.
    std::string decimalInSave, decimalInRestore;
    // -1 marks that no restore callback has stored a version yet.
    int32_t versionInRestore = -1;
    VTht tableInRestore = nullptr;
    // Optional hook, run by set_restore after the other fields are filled in, so it can already
    // read the values of the current call. It stays set until a test clears it.
    std::function<void()> onRestore;
};
inline SetCalls &calls()
{
    static SetCalls c;
    return c;
}

inline int set_ok(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t) { return 1; }
inline int set_save(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t)
{
    calls().saves++;
    calls().decimalInSave = std::localeconv()->decimal_point;
    return 1;
}
inline int set_restore(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t)
{
    calls().restores++;
    calls().decimalInRestore = std::localeconv()->decimal_point;
    calls().versionInRestore = M_svstversion;
    // The global table pointer is noted as it stands during the callback, so a test can check it
    // against its state before or after the load.
    calls().tableInRestore = V_read_symbol_table;
    if (calls().onRestore)
        calls().onRestore();
    return 1;
}

inline FcnDesc make_desc(uint32_t type, int (*fn)(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t),
                         const char *name, std::vector<FcnParam> params = {})
{
    // Value initialization leaves the parameter slots beyond those given in their empty state. The
    // loop below copies at most ten parameters and drops the rest.
    FcnDesc d{};
    d.type = type;
    d.function = reinterpret_cast<void *>(fn);
    d.name = name;
    d.callStyle = 1;
    for (size_t i = 0; i < params.size() && i < 10; i++)
        d.params[i] = params[i];
    return d;
}

inline FDS_DESC test_set(intptr_t)
{
    // Both arrays are static because their addresses leave the function. Repeated calls return the
    // same descriptors, which suits expect_same_fcn, where descriptors are compared by address.
    // Two entries share the type V_FDS_SELECT, so the type alone does not tell "Pick" from
    // "Pick2".
    static FcnDesc descs[] = {
        make_desc(V_FDS_INIT, set_ok, "Open",
                  {{"count", M_PARAM_INTEGER, 3, 0, 0.0, nullptr, 0},
                   {"scale", M_PARAM_NUMBER, 0, 0, 1.5, nullptr, 0},
                   {"label", M_PARAM_TEXT, 0, 0, 0.0, "abc", 0},
                   {"input", M_PARAM_DSVAR, 0, 0, 0.0, nullptr, 0}}),
        make_desc(V_FDS_READ, set_ok, "Read"),
        make_desc(V_FDS_TERM, set_ok, "Close"),
        make_desc(V_FDS_DS_SAVE, set_save, "Save"),
        make_desc(V_FDS_DS_RESTORE, set_restore, "Restore"),
        make_desc(V_FDS_SELECT, set_ok, "Pick", {{"n", M_PARAM_INTEGER, 4, 0, 0.0, nullptr, 0}}),
        make_desc(V_FDS_SELECT, set_ok, "Pick2"),
    };
    // The list is written by hand and ends in a null pointer, so a new entry in descs must be
    // added here too, before the null.
    static FcnDesc *set[] = {&descs[0], &descs[1], &descs[2], &descs[3],
                             &descs[4], &descs[5], &descs[6], nullptr};
    return set;
}

inline void register_set()
{
    // A function-local static is initialized once, so the set is registered on the first call and
    // later calls do nothing. "|| true" discards the result of the registration.
    static bool done = VIregFcnDescCD("VFtestset", test_set, 0) || true;
    (void)done;
}

// ---- A rich data side ----

// The records of build_data_side, for the tests that look at one.
struct Side {
    // Only the records tests look at directly are kept here. The process and memory sources and
    // the variables type1 to type6 must be reached through the view's lists.
    DATASOURCE *file = nullptr, *fn = nullptr, *fnDefault = nullptr, *constant = nullptr;
    DSVAR *temperature = nullptr, *pressure = nullptr, *label = nullptr, *fixed = nullptr;
    DSVAR *speed = nullptr;
    LOCDAT *l1 = nullptr, *l2 = nullptr;
};

// Adds to the view: a file source with variables of every element type
// and both text layouts, a source on VFtestset whose calls take arguments
// of every kind (variables, local data, extra ones), a function source on
// the library's defaults, a constant, a process and a memory source.
inline Side build_data_side(VIEW *view)
{
    // The set has to be registered before MCdsrcFds asks for it by name further down.
    register_set();
    Side s;
    s.file = MCdsrcTyped(view, M_DS_FILE);
    MPdsrcname(s.file, "data/values \"quoted\".dat");
    MPdsrciterchar(s.file, '\n');
    MPdsrcvarchar(s.file, ';');
    MPdsrcelemchar(s.file, ',');
    s.temperature = MCvspc(s.file, "%f", 2.5);
    MPvdsname(s.temperature, "temperature");
    MPvdsdim(s.temperature, 3, 2);
    s.pressure = MCvspc(s.file, "8", -1.25);
    MPvdsname(s.pressure, "pressure");
    MPvdsglobal(s.pressure, 2);
    s.label = MCvspc(s.file, "%f", 0.0);
    // label gets a '|' delimiter and a size of 16, while fixed below gets delimiter 0. These are
    // the two text layouts.
    MPvdsdelimiter(s.label, '|');
    MPvdstype(s.label, 9);
    MPvdsdim(s.label, 16, 1);
    MPvdsname(s.label, "label");
    s.fixed = MCvspc(s.file, "%f", 0.0);
    MPvdsdelimiter(s.fixed, 0);
    MPvdstype(s.fixed, 9);
    MPvdsname(s.fixed, "fixed");
    // The first dimension follows the type number, so type3 gets 3 and 2 and type6 gets 6 and 2. A
    // mix-up between these variables then shows in their sizes as well as in their names.
    for (int t = 1; t <= 6; t++) {
        DSVAR *v = MCdsvarmakeTyped(s.file, t);
        char name[16];
        std::snprintf(name, sizeof name, "type%d", t);
        MPvdsname(v, name);
        MPvdsdim(v, t, 2);
    }

    s.fn = MCdsrcFds(view, "VFtestset");
    MPdsrcname(s.fn, "function source");
    s.l1 = MClocdat();
    MPlocname(s.l1, "L1");
    MPloctype(s.l1, M_ARG_INTEGER);
    MPlocinum(s.l1, 42);
    MPlocdnum(s.l1, 3.25);
    MPloctext(s.l1, "loc text");
    MPdsrcaddloc(s.fn, s.l1);
    // L2 gets a name and nothing else, so the defaults of a local datum are compared as well as
    // the filled-in values of L1.
    s.l2 = MClocdat();
    MPlocname(s.l2, "L2");
    MPdsrcaddloc(s.fn, s.l2);
    s.speed = MCvspc(s.fn, "5", 1.0);
    MPvdsname(s.speed, "speed");
    FCN *init = MGdsrcfcncall(s.fn, V_FDS_INIT);
    int32_t count = 7;
    double scale = 2.25;
    const char *text = "hello \"world\" 'x'";
    // Values are passed by address, with a type code that must fit the pointed-to C type: 5 for
    // int32_t, 8 for double, 9 for a char pointer. Text therefore passes the address of the
    // pointer, not the pointer itself.
    MPfcnArgValue(init, 1, 5, &count);
    MPfcnArgValue(init, 2, 8, &scale);
    MPfcnArgValue(init, 3, 9, &text);
    MPfcnArgValue(init, 4, V_T_DSVAR, &s.temperature);
    // Open declares four parameters, so positions 5 and 6 lie past the declared ones. Position 6
    // also links the source's call to one of that source's own variables.
    double extra = 9.5;
    MPfcnArgValue(init, 5, 8, &extra);
    MPfcnArgValue(init, 6, V_T_DSVAR, &s.speed);
    // The local data argument is put together by hand: its kind and locdat are set and MBargloc is
    // called with both records before the argument is handed to the call. The locdat field and
    // L1's links list are both compared later, so the two sides must agree.
    ARG *loc = MCfcnarg(init);
    loc->kind = M_ARG_LOCDAT;
    loc->locdat = s.l1;
    MBargloc(s.l1, loc);
    MPfcnarg(init, loc);
    FCN *pick = MGvdsfcncall(s.speed, V_FDS_SELECT);
    int32_t n = 11;
    MPfcnArgValue(pick, 1, 5, &n);
    // This link runs from a variable's call to a variable of another source, so a reader must
    // resolve references across sources.
    MPfcnArgValue(pick, 2, V_T_DSVAR, &s.pressure);

    s.fnDefault = MCdsrcTyped(view, M_DS_FUNCTION);
    MPdsrcname(s.fnDefault, "random");
    MPvdsname(MCdsvarmake(s.fnDefault), "noise");

    s.constant = MCdsrcTyped(view, M_DS_CONSTANT);
    // This variable is given no name, unlike the ones around it, so the unnamed case is part of
    // the data side.
    MCdsvarmake(s.constant);
    DATASOURCE *proc = MCdsrcTyped(view, M_DS_PROCESS);
    MPdsrcname(proc, "generate --rate 10");
    MPdsrcformat(proc, M_DS_BINARY);
    MPvdsname(MCdsvarmake(proc), "stream");
    DATASOURCE *mem = MCdsrcTyped(view, M_DS_MEMORY);
    MPvdsname(MCdsvarmake(mem), "block");
    return s;
}

// ---- Comparing two data sides ----

// Numbers every variable, argument and local datum in walk order, so that
// links can be compared across two copies.
struct Index {
    std::map<const void *, int> of;
    void add(const void *p)
    {
        // The right side is evaluated before of[p] inserts the key (C++17 order), so the first
        // pointer gets 1 and the second 2. A pointer met again keeps its first number, and null is
        // not entered.
        if (p && !of.count(p))
            of[p] = (int)of.size() + 1;
    }
    int at(const void *p) const
    {
        auto it = of.find(p);
        // Null gives 0, a pointer the walk did not meet gives -1, and known ones are positive. A
        // lost link therefore differs from a valid one.
        return p ? (it == of.end() ? -1 : it->second) : 0;
    }
};

inline void index_fcn(Index &ix, FCN *f)
{
    if (f)
        for (ARG *a = f->args; a; a = a->next)
            ix.add(a);
}

inline Index index_of(DATASOURCE *first)
{
    // Sources, local data and variables are numbered in a first pass, arguments in a second. One
    // source with one local datum and two variables gets 1, 2, 3 and 4, and its arguments start at
    // 5. Two copies of the same shape get equal numbers at equal places, and an extra argument
    // does not shift the numbers of the variables.
    Index ix;
    for (DATASOURCE *s = first; s; s = s->next) {
        ix.add(s);
        for (LOCDAT *l = s->locdat; l; l = l->next)
            ix.add(l);
        for (DSVAR *v = s->vars; v; v = v->next)
            ix.add(v);
    }
    for (DATASOURCE *s = first; s; s = s->next) {
        for (FCN *f : s->fcns)
            index_fcn(ix, f);
        for (DSVAR *v = s->vars; v; v = v->next)
            for (FCN *f : v->fcns)
                index_fcn(ix, f);
    }
    return ix;
}

inline std::string text_of(const char *s)
{
    // The quotes keep null apart from both the empty string and the literal text (null). They also
    // allow null pointers in EXPECT_EQ without reading through them.
    return s ? std::string("\"") + s + "\"" : "(null)";
}

inline void expect_same_refs(GVC *a, GVC *b, const Index &ia, const Index &ib, const std::string &where)
{
    for (; a && b; a = a->next, b = b->next) {
        EXPECT_EQ(a->check, M_CHK_GVC) << where;
        EXPECT_EQ(a->kind, b->kind) << where;
        // Object references have no number in the index, which covers the data side alone, so for
        // them just the check and kind are compared.
        if (a->kind == M_GVC_OBJECT)
            continue;
        EXPECT_EQ(ia.at(reinterpret_cast<void *>(a->referent)),
                  ib.at(reinterpret_cast<void *>(b->referent)))
            << where;
    }
    // The loop stops at the end of the shorter list. Three entries against two leave a non-null
    // and b null, which fails here.
    EXPECT_EQ(a == nullptr, b == nullptr) << where << ": back reference lists differ in length";
}

inline void expect_same_fcn(FCN *a, FCN *b, const Index &ia, const Index &ib, const std::string &where)
{
    // Either both calls exist or neither does. The fatal assertion stops this helper before it
    // reads through a null b, while the caller goes on with its next comparison.
    ASSERT_EQ(a == nullptr, b == nullptr) << where;
    if (!a)
        return;
    EXPECT_EQ(b->check, M_CHK_FCN) << where;
    EXPECT_EQ(text_of(a->name), text_of(b->name)) << where;
    EXPECT_EQ(a->desc, b->desc) << where;
    EXPECT_EQ(a->function, b->function) << where;
    // Both cursors are declared outside the loop because the length test after it needs to see
    // where they stopped.
    ARG *x = a->args, *y = b->args;
    for (; x && y; x = x->next, y = y->next) {
        std::string w = where + " arg " + text_of(x->name);
        EXPECT_EQ(y->check, M_CHK_ARG) << w;
        EXPECT_EQ(y->owner, b) << w;
        EXPECT_EQ(text_of(x->name), text_of(y->name)) << w;
        EXPECT_EQ(x->param, y->param) << w;
        EXPECT_EQ(x->kind, y->kind) << w;
        // Addresses differ between the two copies, so links are compared by their number in each
        // index.
        EXPECT_EQ(ia.at(x->dsvar), ib.at(y->dsvar)) << w;
        EXPECT_EQ(ia.at(x->locdat), ib.at(y->locdat)) << w;
        // The comparison is exact, with no tolerance. The numbers set by build_data_side, such as
        // 2.25 and 9.5, have exact binary forms.
        EXPECT_EQ(x->number, y->number) << w;
        EXPECT_EQ(x->integer, y->integer) << w;
        EXPECT_EQ(text_of(x->text), text_of(y->text)) << w;
    }
    EXPECT_EQ(x == nullptr, y == nullptr) << where << ": argument lists differ";
}

inline void expect_same_var(DSVAR *a, DSVAR *b, DATASOURCE *owner, const Index &ia, const Index &ib)
{
    std::string where = "variable " + text_of(a->name);
    EXPECT_EQ(b->check, M_CHK_DSVAR) << where;
    EXPECT_EQ(b->dsrc, owner) << where;
    EXPECT_EQ(text_of(a->format), text_of(b->format)) << where;
    EXPECT_EQ(a->initval, b->initval) << where;
    EXPECT_EQ(a->columns, b->columns) << where;
    EXPECT_EQ(a->rows, b->rows) << where;
    EXPECT_EQ(a->bufferCount, b->bufferCount) << where;
    EXPECT_EQ(a->bufferBytes, b->bufferBytes) << where;
    // The restored variable must have a buffer, but its contents are not compared.
    EXPECT_NE(b->buffer, nullptr) << where;
    EXPECT_EQ(text_of(a->name), text_of(b->name)) << where;
    // Only text carries its delimiter in a file; others read back with none.
    EXPECT_EQ(a->format && a->format[0] == '9' ? a->delimiter : 0, b->delimiter) << where;
    EXPECT_EQ(a->global, b->global) << where;
    // This is checked as a fixed value, not against a: a loaded variable must come back unmarked.
    EXPECT_EQ(b->mark, 0) << where;
    for (int k = 0; k < M_DSV_NFCNS; k++) {
        // The slot index plus M_DSV_FCN0 gives the call's type code, so a failure message names
        // the call by code and not by slot.
        expect_same_fcn(a->fcns[k], b->fcns[k], ia, ib, where + " call " + std::to_string(k + M_DSV_FCN0));
        if (b->fcns[k]) {
            // A variable's call is owned by the data source, not by the variable.
            EXPECT_EQ(b->fcns[k]->owner, owner) << where;
        }
    }
    expect_same_refs(a->refs, b->refs, ia, ib, where);
}

inline void expect_same_sources(DATASOURCE *a, DATASOURCE *b, DATASOURCELIST *listB)
{
    // Both indexes cover the whole lists before the comparison starts, because an argument may
    // point to a variable of a later source.
    Index ia = index_of(a), ib = index_of(b);
    for (; a && b; a = a->next, b = b->next) {
        std::string where = "source " + text_of(a->name);
        EXPECT_EQ(b->check, M_CHK_DSRC) << where;
        EXPECT_EQ(b->list, listB) << where;
        EXPECT_EQ(a->type, b->type) << where;
        EXPECT_EQ(a->format, b->format) << where;
        EXPECT_EQ(text_of(a->name), text_of(b->name)) << where;
        EXPECT_EQ(a->iterSep, b->iterSep) << where;
        EXPECT_EQ(a->varSep, b->varSep) << where;
        EXPECT_EQ(a->elemSep, b->elemSep) << where;
        // A loaded source must be closed and without a stream whatever the state of a, so the
        // state fields of a are not consulted.
        EXPECT_EQ(b->state, M_DS_CLOSED) << where;
        EXPECT_EQ(b->stream, nullptr) << where;
        EXPECT_EQ(text_of(a->fdsName), text_of(b->fdsName)) << where;
        // A source bound to a set does not run on the defaults, whatever
        // its flag said before.
        EXPECT_EQ(a->fdsName ? 0 : a->defaultFcns, b->defaultFcns) << where;
        for (int k = 0; k < M_DS_NFCNS; k++) {
            expect_same_fcn(a->fcns[k], b->fcns[k], ia, ib, where + " call " + std::to_string(k));
            if (b->fcns[k]) {
                EXPECT_EQ(b->fcns[k]->owner, b) << where;
            }
        }
        LOCDAT *x = a->locdat, *y = b->locdat;
        for (; x && y; x = x->next, y = y->next) {
            EXPECT_EQ(y->check, M_CHK_LOCDAT) << where;
            EXPECT_EQ(text_of(x->name), text_of(y->name)) << where;
            EXPECT_EQ(x->kind, y->kind) << where;
            EXPECT_EQ(x->integer, y->integer) << where;
            EXPECT_EQ(x->number, y->number) << where;
            EXPECT_EQ(text_of(x->text), text_of(y->text)) << where;
            expect_same_refs(x->links, y->links, ia, ib, where + " local " + text_of(x->name));
        }
        EXPECT_EQ(x == nullptr, y == nullptr) << where << ": local data differ";
        DSVAR *v = a->vars, *w = b->vars;
        for (; v && w; v = v->next, w = w->next)
            expect_same_var(v, w, b, ia, ib);
        EXPECT_EQ(v == nullptr, w == nullptr) << where << ": variable lists differ";
    }
    EXPECT_EQ(a == nullptr, b == nullptr) << "source lists differ in length";
}

inline void expect_same_view(VIEW *a, VIEW *b)
{
    // This is fatal because every line below reads through b.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->check, M_CHK_VIEW);
    EXPECT_EQ(a->iterations, b->iterations);
    EXPECT_EQ(a->delay, b->delay);
    EXPECT_EQ(a->gridSpacing, b->gridSpacing);
    EXPECT_EQ(a->minorTicks, b->minorTicks);
    EXPECT_EQ(a->middleTicks, b->middleTicks);
    EXPECT_EQ(a->majorTicks, b->majorTicks);
    EXPECT_EQ(text_of(a->comment), text_of(b->comment));
    // Only the presence of a drawing is compared, not its contents.
    EXPECT_EQ(a->drawing == 0, b->drawing == 0);
    ASSERT_EQ(a->dsl == nullptr, b->dsl == nullptr);
    if (a->dsl) {
        EXPECT_EQ(b->dsl->view, b);
        // The loaded view must be the sole holder of its data source list.
        EXPECT_EQ(b->dsl->refcount, 1);
        expect_same_sources(a->dsl->first, b->dsl->first, b->dsl);
    }
}

// ---- Streams in memory ----

// The bytes of a record written on a memory stream ('w' or 'W').
inline std::string save_to_memory(void *record, int access)
{
    VOhandle sm = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    // A failed save is recorded without leaving the function, so the stream is still closed and
    // its buffer released.
    EXPECT_EQ(MAsave_to_stream(record, sm), 1);
    void *block = nullptr;
    int32_t size = 0;
    // Closing hands the buffer to this function. It is copied by length, since the bytes may
    // contain zeros, and then given back with VUfree.
    VOsmCloseBuf(sm, &block, &size);
    std::string bytes(static_cast<char *>(block), (size_t)size);
    VUfree(block);
    return bytes;
}

// The record read from bytes on a memory stream (0 when none).
inline void *load_from_memory(const std::string &bytes)
{
    if (bytes.empty())
        return nullptr;
    // The stream reads from a private writable copy, because the string's own bytes are const. The
    // copy must outlive the stream, which is closed before the function returns.
    std::vector<char> copy(bytes.begin(), bytes.end());
    VOhandle sm = VOsmCreate('r', nullptr, copy.data(), (int32_t)copy.size(), nullptr);
    if (!sm)
        return nullptr;
    // The caller gets the record and hands it to release_record when done.
    void *record = MArestore_anytype(sm);
    VOsmClose(sm);
    return record;
}

// Releases a loaded record of any kind.
inline void release_record(void *record)
{
    dm_release_record(record);
}

}  // namespace vft

#endif
