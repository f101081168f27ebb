// View files of older releases and files that are not what they claim.
// A generator of the tests' own writes small files field by field as each
// release laid its records out (kept apart from the library's reader, so a
// misread version gate shows as a wrong field); the reader must give the
// records back as written. Then: the save-back to four older releases, and
// damaged or hostile files: sizes out of range, ids naming two kinds,
// records written twice, tags of no kind, back references that name the
// wrong thing or nothing, and every prefix of a good file.
#include "test_viewfile_support.h"

#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_sftext.h"
#include "qn_text.h"

using namespace vft;

namespace {

// ---- A description of a file's records ----

struct GArg {
    // Arguments, functions, references, local data, variables and sources share one id space in a
    // file, since records name each other by these numbers alone. An id used twice, or for two
    // kinds, makes the file one to refuse, so a new fixture record needs a fresh number.
    uint32_t id;
    std::string name;
    // Selects which of the fields below reaches the file: 1 writes number, 2 integer and 3 text,
    // while 0 and 4 write ref. The fields not selected are ignored.
    uint8_t kind;
    uint32_t ref = 0;       // kind 0: variable id, kind 4: local datum id
    double number = 0;
    int32_t integer = 0;
    std::string text = {};
};
struct GFcn {
    uint32_t id;
    int32_t type;           // the function type; its file index comes from the table below
    std::string name;
    std::string set;
    std::vector<GArg> args;
};
struct GGvc {
    uint32_t id;
    uint8_t kind;
    // The id of the record that points here, not of the variable or datum that owns the reference.
    // With kind 1 it is an argument's id.
    uint32_t target;
};
struct GLoc {
    uint32_t id;
    std::string name;
    uint8_t kind;
    int32_t integer;
    double number;
    std::string text;
    std::vector<GGvc> links;
};
struct GVar {
    uint32_t id;
    std::string format;
    // Reaches the file only if format begins with '9', so a value set with another format is lost.
    uint8_t delimiter = 0;
    float init = 0;
    // count is the stored buffer count. The reader raises it to columns x rows if it is smaller,
    // so a consistent fixture uses at least that product, such as 4 x 2 = 8.
    int32_t columns = 1, rows = 1, count = 1;
    std::string name;
    int32_t global = 1;
    std::vector<GFcn> fcns = {};
    std::vector<GGvc> refs = {};
};
struct GSrc {
    uint32_t id;
    uint8_t type = 2, format = 2;
    std::string name;
    // Written in this order, and the second one comes back as varSep.
    uint8_t seps[3] = {'\n', ';', ','};
    std::string set;
    std::vector<GFcn> fcns;
    std::vector<GLoc> locs;
    std::vector<GVar> vars;
};
struct GView {
    uint32_t id = 1;
    int32_t iterations = 12, delay = 4;
    int32_t spacing[4] = {64, 3, 6, 9};
    std::string comment = "old view";
    // From version 6 the sources hang on a list record with this id; below that the view names its
    // first source directly and this number is not written.
    uint32_t listId = 2;
    std::vector<GSrc> sources;
};

// File indexes of function types, as the releases wrote them.
int32_t file_index(int32_t type)
{
    // Each row is a function type and the index stored for it. The two differ from the fourth row
    // on: type 15 is stored as 4, while type 4 is stored as 5.
    static const int32_t table[][2] = {{1, 1}, {2, 2},  {3, 3},   {15, 4},  {4, 5},  {5, 6},  {16, 7},
                                       {17, 8}, {6, 9}, {7, 10},  {20, 11}, {9, 12}, {21, 13}, {8, 14}};
    for (const auto &row : table)
        if (row[0] == type)
            return row[1];
    // Zero is also the word that ends a function list from version 17 on, so a described function
    // must have a type from the table or the reader would take its index for the end.
    return 0;
}

// Writes a description in the layout of internal version v.
class Gen {
public:
    // The access letter picks the form of the stream, 'w' or 'W', and the version is set before
    // anything is written because the stream's own pointer and object words depend on it as well
    // as the gates below.
    Gen(int access, int32_t v) : v_(v)
    {
        sm_ = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        VOsmSetVersion(sm_, v);
    }
    // Closing the stream hands over the block, so this is the last call on a Gen. The bytes are
    // copied by length, as they may hold zeros, and the block is then given back with VUfree.
    std::string bytes()
    {
        void *block = nullptr;
        int32_t size = 0;
        VOsmCloseBuf(sm_, &block, &size);
        std::string out(static_cast<char *>(block), (size_t)size);
        VUfree(block);
        return out;
    }
    VOhandle sm() const { return sm_; }

    void header(const char *release, const char *flavour, bool withFlavour)
    {
        str(release);
        if (withFlavour)
            str(flavour);
    }
    void u8(uint8_t b) { VOsmWrite(sm_, &b, 1); }
    // The word is split by shifts, low byte first, so the layout does not depend on the host. The
    // variable tag 444 is 0x1bc and becomes bc 01 00 00, the pattern the damage tests below search
    // for.
    void i32(int32_t w)
    {
        uint8_t b[4] = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)(w >> 16), (uint8_t)((uint32_t)w >> 24)};
        VOsmWrite(sm_, b, 4);
    }
    void str(const char *s) { VOsmStrWrite(sm_, s); }
    // An empty string is written as a null one, so a description cannot ask for a string that is
    // present but empty.
    void str(const std::string &s) { VOsmStrWrite(sm_, s.empty() ? nullptr : s.c_str()); }
    void ptr(uint32_t id) { VOsmPtrWrite(sm_, id); }
    void f32(float f) { VOsmNumWrite(sm_, &f, VO_SM_FLOAT); }
    void f64(double d) { VOsmNumWrite(sm_, &d, VO_SM_DOUBLE); }

    // The view as the top record (tagged from version 6); drawing: an
    // existing drawing to write, or 0.
    // objectsAsHandles: object words with type and flags (the "9.8nh" form)
    // while pointer ids keep the form of the version.
    void view(const GView &g, VOhandle drawing = 0, bool objectsAsHandles = false)
    {
        // The versions below 6 start the view without a tag; a reader that expected one there
        // would take the view's id for it.
        if (v_ >= 6)
            i32(111);
        ptr(g.id);
        // From 130 the drawing is written as an object word; before that the handle is first
        // turned into its old 32-bit form. Without a drawing the old form is a plain 0.
        if (v_ >= 130)
            VOsmObWrite(sm_, drawing);
        else
            i32(drawing ? (int32_t)VOsmNew2Old(sm_, drawing) : 0);
        ptr(v_ >= 6 ? g.listId : (g.sources.empty() ? 0 : g.sources[0].id));
        i32(g.iterations);
        i32(g.delay);
        // Versions 130 and 131 lack the four spacing words although 46 to 129 have them, so the
        // gate has two ranges and not one lower bound.
        if ((v_ >= 46 && v_ <= 129) || v_ >= 132)
            for (int32_t s : g.spacing)
                i32(s);
        if (v_ >= 7)
            str(g.comment);
        if (drawing) {
            // The flag is raised only around the drawing. The ids written after it must keep the
            // version's own form, so it is cleared again before the list and the sources.
            VOsmSetObjIsAddr(sm_, objectsAsHandles ? 1 : 0);
            VOdrSave(drawing, sm_);
            VOsmSetObjIsAddr(sm_, 0);
        }
        if (g.sources.empty())
            return;
        // The list record stands between the view and its first source and holds just its own id
        // and that source's id.
        if (v_ >= 6) {
            i32(222);
            ptr(g.listId);
            ptr(g.sources[0].id);
        }
        // Each source is given the id of its successor, or 0 for the last, which is how the chain
        // ends. Below version 6 the first source follows the view untagged, while later ones still
        // carry 333.
        for (size_t i = 0; i < g.sources.size(); i++)
            source(g.sources[i], i + 1 < g.sources.size() ? g.sources[i + 1].id : 0, g.listId,
                   v_ >= 6 || i > 0);
    }
    // A source is written depth first: its fields, its functions with their arguments, its local
    // data, then its variables. Arguments therefore name local data, and often variables, that
    // come later in the file, and the reader has to resolve such ids afterwards.
    void source(const GSrc &s, uint32_t next, uint32_t list, bool tagged = true)
    {
        if (tagged)
            i32(333);
        ptr(s.id);
        ptr(next);
        u8(s.type);
        u8(s.format);
        str(s.name);
        // A leftover pointer and the open mark below must not survive reading: expect_fixture
        // wants a null stream and the closed state.
        ptr(0x1234);            // an open stream of the writer
        u8(s.seps[0]);
        u8(s.seps[1]);
        u8(s.seps[2]);
        u8(1);                  // stored as open
        ptr(s.vars.empty() ? 0 : s.vars[0].id);
        if (v_ >= 6)
            ptr(list);
        if (v_ >= 13)
            str(s.set);
        // From 17 functions form an open list of index and record pairs ended by a zero index, so
        // any listed type can be stored.
        if (v_ >= 17) {
            for (const GFcn &f : s.fcns) {
                i32(file_index(f.type));
                fcn(f, s.id);
            }
            i32(0);
        } else if (v_ >= 11) {
            // Versions 11 to 16 have three fixed slots instead, for types 1, 2 and 3. An empty
            // slot is a zero id with no record after it, and functions of other types in the
            // description are left out.
            for (int32_t type : {1, 2, 3}) {
                const GFcn *found = nullptr;
                for (const GFcn &f : s.fcns)
                    if (f.type == type)
                        found = &f;
                ptr(found ? found->id : 0);
                if (found)
                    fcn(*found, s.id);
            }
        }
        if (v_ >= 11) {
            ptr(s.locs.empty() ? 0 : s.locs[0].id);
            for (size_t i = 0; i < s.locs.size(); i++)
                loc(s.locs[i], i + 1 < s.locs.size() ? s.locs[i + 1].id : 0);
        }
        for (size_t i = 0; i < s.vars.size(); i++)
            var(s.vars[i], i + 1 < s.vars.size() ? s.vars[i + 1].id : 0, s.id);
    }
    void var(const GVar &g, uint32_t next, uint32_t source)
    {
        i32(444);
        ptr(g.id);
        ptr(next);
        str(g.format);
        // The delimiter byte exists only for formats starting with '9'. The label variable, "9d",
        // has one; for "%f" a byte here would shift every field after it.
        if (!g.format.empty() && g.format[0] == '9')
            u8(g.delimiter);
        if (v_ >= 2) {
            // From version 2 the initial value goes through the stream's number writer; version 1
            // holds the four bytes of the float as they lie in memory.
            f32(g.init);
        } else {
            uint8_t b[4];
            std::memcpy(b, &g.init, 4);
            VOsmWrite(sm_, b, 4);
        }
        i32(g.columns);
        i32(g.rows);
        i32(g.count);
        str(g.name);
        // Only the first reference is named here. The rest follow by their next ids, and the
        // records themselves come at the end of the variable, after its functions.
        ptr(g.refs.empty() ? 0 : g.refs[0].id);
        if (v_ >= 6)
            ptr(source);
        if (v_ >= 16)
            i32(g.global);
        if (v_ >= 17) {
            for (const GFcn &f : g.fcns) {
                i32(file_index(f.type));
                // A variable's function is written with the source's id as owner, not the
                // variable's, and is expected to come back with that source as owner.
                fcn(f, source);
            }
            i32(0);
        } else if (v_ >= 11) {
            // Before 17 a variable has a single function slot, so only the first described
            // function is written.
            const GFcn *select = g.fcns.empty() ? nullptr : &g.fcns[0];
            ptr(select ? select->id : 0);
            if (select)
                fcn(*select, source);
        }
        gvcs(g.refs);
    }
    void gvcs(const std::vector<GGvc> &list)
    {
        for (size_t i = 0; i < list.size(); i++) {
            i32(555);
            ptr(list[i].id);
            ptr(i + 1 < list.size() ? list[i + 1].id : 0);
            // References have a kind byte only from version 11, when arguments first appear in the
            // layout; before that just the target is stored.
            if (v_ >= 11)
                u8(list[i].kind);
            ptr(list[i].target);
        }
    }
    void loc(const GLoc &l, uint32_t next)
    {
        i32(666);
        ptr(l.id);
        ptr(next);
        str(l.name);
        u8(l.kind);
        // Integer, number and text are all written whatever the kind says, unlike in arg(), where
        // the kind decides which single value follows.
        i32(l.integer);
        f64(l.number);
        str(l.text);
        ptr(l.links.empty() ? 0 : l.links[0].id);
        gvcs(l.links);
    }
    void fcn(const GFcn &f, uint32_t owner)
    {
        i32(888);
        ptr(f.id);
        ptr(owner);
        str(f.name);
        str(f.set);
        ptr(f.args.empty() ? 0 : f.args[0].id);
        for (size_t i = 0; i < f.args.size(); i++)
            arg(f.args[i], i + 1 < f.args.size() ? f.args[i + 1].id : 0);
    }
    void arg(const GArg &a, uint32_t next)
    {
        i32(777);
        ptr(a.id);
        ptr(next);
        // Files below 14 have no argument names. That is why the checks for version 13 expect the
        // names and defaults of the function set instead.
        if (v_ >= 14)
            str(a.name);
        u8(a.kind);
        switch (a.kind) {
        case 0: ptr(a.ref); break;
        case 1: f64(a.number); break;
        case 2: i32(a.integer); break;
        case 3: str(a.text); break;
        case 4: ptr(a.ref); break;
        // An unknown kind writes its byte and no value.
        default: break;
        }
    }

private:
    VOhandle sm_;
    int32_t v_;
};

// The fixture's view for version v: what the release could hold.
GView fixture(int32_t v)
{
    // Ids are grouped by kind so that a wrong link is easy to spot: 10s are sources, 20s
    // variables, 40s functions, 50s arguments, 60 the local datum and 70s references.
    GView g;
    GSrc file;
    file.id = 10;
    file.name = "plant.dat";
    // The fields are id, format, delimiter, initial value, columns, rows, count, name and global.
    // The three variables cover a float format, a '9' format with a delimiter and a one-character
    // format.
    GVar temp{20, "%f", 0, 21.5f, 4, 2, 8, "temp", 2};
    GVar label{21, "9d", '|', 0, 12, 1, 12, "label", 1};
    GVar bytes{22, "1", 0, -3, 2, 3, 6, "bytes", 1};
    file.vars = {temp, label, bytes};
    g.sources.push_back(file);
    if (v >= 11) {
        GSrc fn;
        fn.id = 11;
        fn.type = 5;
        fn.format = 3;
        fn.name = "fn";
        fn.set = "VFtestset";
        GFcn read{40, 2, "Read", "VFtestset", {}};
        // Arguments 50 to 54 take one kind each. 53 names variable 20 and 54 names local datum 60,
        // so reading them back tests links in both directions.
        GFcn init{41, 1, "Open", "VFtestset",
                  {{50, "count", 2, 0, 0, 17},
                   {51, "scale", 1, 0, 0.75},
                   {52, "label", 3, 0, 0, 0, "txt"},
                   {53, "input", 0, 20},
                   {54, "", 4, 60}}};
        // Version 11 files keep only the read call (the init pointer is 0).
        fn.fcns = v == 11 ? std::vector<GFcn>{read} : std::vector<GFcn>{init, read};
        // Reference 70 is the way back from local datum 60 to argument 54. Both halves must be in
        // the fixture for the links check to hold.
        fn.locs = {{60, "L", 2, 5, 1.5, "loc", {{70, 1, 54}}}};
        GVar speed{23, "5", 0, 1, 1, 1, 1, "speed", 1};
        speed.fcns = {{42, 15, "Pick", "VFtestset", {{55, "n", 2, 0, 0, 8}}}};
        fn.vars = {speed};
        g.sources.push_back(fn);
        // temp: the init call's argument, after a reference of kind 9 that
        // is dropped and one of kind 2 that needs version 15 and an object.
        if (v != 11)
            g.sources[0].vars[0].refs = {{71, 9, 53}, {72, 1, 53}};
    }
    return g;
}

struct OldCase {
    // Release and flavour together select the version the reader settles on, so the same release
    // string can stand for different layouts.
    const char *release;
    const char *flavour;
    int32_t writeVersion;   // the layout the file is in
    int32_t readVersion;    // the version the view says it came from
};

void expect_fixture(VIEW *view, const GView &g, const OldCase &c)
{
    int32_t v = c.readVersion;
    ASSERT_NE(view, nullptr) << c.release;
    EXPECT_EQ(view->version, v);
    EXPECT_EQ(view->iterations, g.iterations);
    EXPECT_EQ(view->delay, g.delay);
    // The same two ranges as in the generator. For 130, for example, the spacings are not in the
    // file and the view must show the defaults of a fresh MCview().
    bool spacings = (v >= 46 && v <= 129) || v >= 132;
    VIEW *fresh = MCview();
    EXPECT_EQ(view->gridSpacing, spacings ? g.spacing[0] : fresh->gridSpacing);
    EXPECT_EQ(view->majorTicks, spacings ? g.spacing[3] : fresh->majorTicks);
    MRview(fresh);
    if (v >= 7)
        EXPECT_STREQ(view->comment, g.comment.c_str());
    else
        EXPECT_EQ(view->comment, nullptr);
    ASSERT_NE(view->dsl, nullptr);
    // One view holds the list, and the links between view and list must agree even for versions
    // below 6, whose files have no list record at all.
    EXPECT_EQ(view->dsl->refcount, 1);
    EXPECT_EQ(view->dsl->view, view);
    DATASOURCE *file = view->dsl->first;
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->name, "plant.dat");
    EXPECT_EQ(file->state, M_DS_CLOSED);
    EXPECT_EQ(file->stream, nullptr);
    EXPECT_EQ(file->list, view->dsl);
    EXPECT_EQ(file->varSep, ';');
    DSVAR *temp = file->vars;
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->dsrc, file);
    EXPECT_FLOAT_EQ(temp->initval, 21.5f);
    EXPECT_EQ(temp->columns, 4);
    EXPECT_EQ(temp->rows, 2);
    EXPECT_EQ(temp->bufferCount, 8);
    // The word exists from version 16. A 14 file drops the fixture's 2, and the reader fills in 1.
    EXPECT_EQ(temp->global, v >= 16 ? 2 : 1);
    DSVAR *label = temp->next;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->delimiter, '|');
    EXPECT_EQ(MGvdtexttype(label), 100);
    DSVAR *bytes = label->next;
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->delimiter, 0);
    EXPECT_EQ(MGvdstype(bytes), 1);
    EXPECT_EQ(bytes->next, nullptr);
    if (v < 11) {
        EXPECT_EQ(file->next, nullptr);
        return;
    }
    DATASOURCE *fn = file->next;
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn->type, M_DS_FUNCTION);
    EXPECT_EQ(text_of(fn->fdsName), v >= 13 ? "\"VFtestset\"" : "(null)");
    FCN *read = fn->fcns[V_FDS_READ];
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->name, "Read");
    EXPECT_EQ(read->desc, test_set(0)[1]);
    EXPECT_EQ(read->owner, fn);
    ASSERT_NE(fn->locdat, nullptr);
    EXPECT_STREQ(fn->locdat->name, "L");
    EXPECT_EQ(fn->locdat->integer, 5);
    DSVAR *speed = fn->vars;
    ASSERT_NE(speed, nullptr);
    // A variable's function table starts at M_DSV_FCN0, so the function code has to be reduced by
    // it, whereas a source's table is indexed by the code itself.
    FCN *pick = speed->fcns[V_FDS_SELECT - M_DSV_FCN0];
    ASSERT_NE(pick, nullptr);
    EXPECT_STREQ(pick->name, "Pick");
    EXPECT_EQ(pick->owner, fn);
    if (v == 11) {
        // Only a read function: the init and terminate pointers were 0.
        EXPECT_EQ(fn->fcns[V_FDS_INIT], nullptr);
        EXPECT_EQ(fn->fcns[V_FDS_TERM], nullptr);
        EXPECT_EQ(temp->refs, nullptr);
        return;
    }
    FCN *init = fn->fcns[V_FDS_INIT];
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->desc, test_set(0)[0]);
    ARG *count = init->args;
    ASSERT_NE(count, nullptr);
    if (v >= 14) {
        EXPECT_STREQ(count->name, "count");
        EXPECT_EQ(count->integer, 17);  // the value kept by the rebinding
    } else if (v >= 13) {
        // No names before 14: the set's binding gives the parameters'
        // names and defaults.
        EXPECT_STREQ(count->name, "count");
        EXPECT_EQ(count->integer, 3);
    } else {
        EXPECT_EQ(count->name, nullptr);  // no set to bind to before 13
        EXPECT_EQ(count->integer, 17);
    }
    // The fourth argument, after count, scale and label. The argument after it is the one tied to
    // the local datum.
    ARG *input = count->next->next->next;
    ASSERT_NE(input, nullptr);
    ARG *loc = input->next;
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(loc->kind, M_ARG_LOCDAT);
    EXPECT_EQ(loc->locdat, fn->locdat);
    ASSERT_NE(fn->locdat->links, nullptr);
    // A reference holds its target as an integer. After reading it must be the address of the
    // argument in memory and no longer the file id 54.
    EXPECT_EQ(fn->locdat->links->referent, reinterpret_cast<intptr_t>(loc));
    if (v >= 14) {
        EXPECT_EQ(input->kind, M_ARG_DSVAR);
        EXPECT_EQ(input->dsvar, temp);
        // The kind-9 reference is dropped; the argument's takes its place.
        ASSERT_NE(temp->refs, nullptr);
        EXPECT_EQ(temp->refs->kind, M_GVC_ARG);
        EXPECT_EQ(temp->refs->referent, reinterpret_cast<intptr_t>(input));
        EXPECT_EQ(temp->refs->next, nullptr);
    }
}

class OldFiles : public ::testing::TestWithParam<OldCase> {
protected:
    void SetUp() override
    {
        // Both calls come before any load: the fixture's functions are matched to the registered
        // set, and expect_fixture compares their descriptors with test_set(0).
        vf::vf_install();
        register_set();
    }
};

TEST_P(OldFiles, GeneratedFileReadsBackInBothForms)
{
    OldCase c = GetParam();
    // The same description is written in both forms of stream, and the reader must give equal
    // results for them.
    for (int access : {'w', 'W'}) {
        GView g = fixture(c.writeVersion);
        Gen gen(access, c.writeVersion);
        // The flavour is a second header string from version 36. A case with a null flavour still
        // writes that string as null, which sets the second 12.0 row apart from the first.
        gen.header(c.release, c.flavour, c.writeVersion >= 36 || c.readVersion == 43);
        gen.view(g);
        std::string bytes = gen.bytes();
        TempDir dir;
        std::string path = dir.file("old.qnv");
        write_file(path, bytes);
        Reports reports;
        auto *view = static_cast<VIEW *>(MArestore(path.c_str()));
        // An ASSERT in the helper leaves only the helper. The test goes on after it, so view may
        // still be null below and is checked before it is destroyed.
        expect_fixture(view, g, c);
        // The message is built only when the check fails, and then texts is not empty, so front()
        // is valid there.
        EXPECT_TRUE(reports.texts.empty()) << c.release << ": " << reports.texts.front();
        EXPECT_EQ(M_svstversion, 0);
        if (view)
            TviDestroy(view);
    }
}

// The three 12.0 rows show the flavour at work: "Classic 11.0" and a null flavour both give 130,
// while "Other 12.0" gives 43. The rows 9.8 and 9.8nh share layout 29 and differ in their object
// words, which the next test covers.
INSTANTIATE_TEST_SUITE_P(
    Releases, OldFiles,
    ::testing::Values(OldCase{"3.0a", nullptr, 1, 1}, OldCase{"4.0a", nullptr, 5, 5},
                      OldCase{"5.0a", nullptr, 6, 6}, OldCase{"6.0b", nullptr, 7, 7},
                      OldCase{"7.0a", nullptr, 11, 11}, OldCase{"7.0c", nullptr, 13, 13},
                      OldCase{"7.0d", nullptr, 14, 14}, OldCase{"9.0", nullptr, 16, 16},
                      OldCase{"9.0a", nullptr, 17, 17}, OldCase{"9.8", nullptr, 29, 29},
                      OldCase{"9.8nh", nullptr, 29, 29}, OldCase{"10.1c", "Classic 11.0", 36, 36},
                      OldCase{"10.1d", "Classic 11.0", 38, 38}, OldCase{"11.0", "Classic 11.0", 39, 39},
                      OldCase{"12.0", "Classic 11.0", 130, 130}, OldCase{"12.0", nullptr, 130, 130},
                      OldCase{"12.0", "Other 12.0", 43, 43}, OldCase{"12.1", "Classic 11.0", 131, 131},
                      OldCase{"12.2", "Classic 11.0", 132, 132}));

// "9.8nh" keeps object words as saved handles with type and flags (the
// address flag), while its other fields are laid out as "9.8".
TEST(OldFileForms, NinePointEightNhReadsObjectWordsWithTheirTypes)
{
    vf::vf_install();
    for (int access : {'w', 'W'}) {
        VOhandle dr = VOdrCreate();
        VOdrObAdd(dr, VOreCreate(VOptCreate('w', 1, 2, 0), VOptCreate('w', 3, 4, 0), nullptr));
        GView g = fixture(29);
        Gen gen(access, 29);
        gen.header("9.8nh", nullptr, false);
        // The drawing is written by the library's own VOdrSave and not field by field, so the
        // global version is set to the layout's for that call and put back before the load.
        int32_t keep = M_svstversion;
        M_svstversion = 29;
        gen.view(g, dr, true);
        M_svstversion = keep;
        // The drawing is in the stream by now, so this reference can go. What the load returns has
        // a drawing of its own.
        VOdrDereference(dr);
        auto *view = static_cast<VIEW *>(load_from_memory(gen.bytes()));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->version, 29);
        ASSERT_NE(view->drawing, 0u);
        EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(view->drawing)), 1);
        TviDestroy(view);
    }
}

// Views of 11 to 14 kept rules as text after the first line of an object's
// name; they become rules, with their variables found by the file's ids.
TEST(OldFileForms, TextualRulesOfVersion14BecomeRules)
{
    vf::vf_install();
    register_set();
    VOhandle dr = VOdrCreate();
    VOhandle rect = VOreCreate(VOptCreate('w', 1, 2, 0), VOptCreate('w', 3, 4, 0), nullptr);
    // The 20 in the rule text is the file id of the variable temp. Reading must leave "Valve" as
    // the name and turn the second line into a rule bound to that variable.
    VOdrObAddNamed(dr, rect, "Valve\nE1:C4 20 = 3.5:A12");
    GView g = fixture(14);
    Gen gen('w', 14);
    gen.header("7.0d", nullptr, false);
    int32_t keep = M_svstversion;
    M_svstversion = 14;
    gen.view(g, dr);
    M_svstversion = keep;
    VOdrDereference(dr);
    auto *view = static_cast<VIEW *>(load_from_memory(gen.bytes()));
    ASSERT_NE(view, nullptr);
    // Deque positions count from 1, so this is the first and only object.
    VOhandle back = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(view->drawing), 1);
    EXPECT_STREQ(VOdrGetName(view->drawing, back), "Valve");
    VOhandle ru = VOruGetFromOb(back, 1);
    ASSERT_NE(ru, 0u);
    int32_t kind = 0;
    intptr_t *args = nullptr;
    ASSERT_EQ(VOruGetInfoArgs(ru, 2, &kind, &args), 1);
    // The number after C in the text, 4, comes back as the condition's kind, and args[0] holds the
    // variable's address in place of the id 20.
    EXPECT_EQ(kind, 4);
    DSVAR *temp = view->dsl->first->vars;
    EXPECT_EQ(args[0], reinterpret_cast<intptr_t>(temp));
    int ruleRefs = 0;
    // Each comparison adds 0 or 1. Exactly one reference may name the rule: none would leave the
    // variable free to be released under it, and two would mean it was registered twice.
    for (GVC *r = temp->refs; r; r = r->next)
        ruleRefs += r->kind == M_GVC_OBJECT && (VOhandle)r->referent == ru;
    EXPECT_EQ(ruleRefs, 1);
    TviDestroy(view);
}

// ---- Save-back ----

class SaveBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        vf::vf_install();
        register_set();
        view_ = TviCreate();
        build_data_side(view_);
        MPviewcomment(view_, "written back");
        VOhandle rect = VOreCreate(VOptCreate('w', 10, 10, 0), VOptCreate('w', 50, 40, 0), nullptr);
        VOdrObAdd(view_->drawing, rect);
        // Added after the rectangle, so it is entry 2 in the drawing, the position the save-back
        // checks look at.
        sf_ = VOsfCreate("scalable", VOptCreate('w', 100, 100, 0), nullptr);
        VOdrObAdd(view_->drawing, sf_);
    }
    void TearDown() override { TviDestroy(view_); }
    VIEW *view_ = nullptr;
    VOhandle sf_ = 0;
};

TEST_F(SaveBack, EachOlderReleaseReadsBack)
{
    const struct {
        int32_t version;
        const char *release;
        bool flavour;
        int lastType;   // the scalable text becomes a text below 29
    } cases[] = {{25, "9.7", false, VO_TEXT}, {28, "9.7mv", false, VO_TEXT},
                 {29, "9.8", false, VO_SFTEXT}, {130, "12.0", true, VO_SFTEXT}};
    TempDir dir;
    for (const auto &c : cases) {
        std::string path = dir.file(std::string("back") + c.release);
        // The flag is on only for the save. The checks below search the file as text, so they
        // depend on it.
        MAwrite_flag_set(1);
        ASSERT_EQ(MAsaveback(view_, path.c_str(), c.version), 1) << c.release;
        MAwrite_flag_set(0);
        EXPECT_EQ(M_svstversion, 0);
        std::string text = read_file(path);
        // For 9.7 the file must begin with OEXP, a line break, four spaces and C"9.7".
        std::string head = std::string("OEXP\n    C\"") + c.release + "\"";
        EXPECT_EQ(text.substr(0, head.size()), head) << c.release;
        EXPECT_EQ(text.find("Classic 11.0") != std::string::npos, c.flavour) << c.release;
        // Old releases: pointer ids and object words in the packed form.
        EXPECT_EQ(text.find("\nP: 0x") != std::string::npos, c.version >= 41) << c.release;
        auto *back = static_cast<VIEW *>(MArestore(path.c_str()));
        ASSERT_NE(back, nullptr) << c.release;
        EXPECT_EQ(back->version, c.version);
        EXPECT_STREQ(back->comment, "written back");
        // Compared with the original view and not with fixed values, so what is checked follows
        // build_data_side.
        expect_same_sources(view_->dsl->first, back->dsl->first, back->dsl);
        VOhandle dq = VOdrGetObjectDeque(back->drawing);
        ASSERT_EQ(VOdqSize(dq), 2) << c.release;
        VOhandle last = (VOhandle)VOdqGetEntry(dq, 2);
        EXPECT_EQ(VOobType(last), c.lastType) << c.release;
        if (c.lastType == VO_TEXT) {
            EXPECT_STREQ(VOtxGetString(last), "scalable");
            // The text that stands in for the scalable one must keep its string and get this text
            // position.
            VOattr attr;
            VOobAtGet(last, &attr);
            EXPECT_EQ(attr.textPosition, 6);
        }
        TviDestroy(back);
    }
    // The view itself is unchanged.
    EXPECT_EQ(VOobType((VOhandle)VOdqGetEntry(VOdrGetObjectDeque(view_->drawing), 2)), VO_SFTEXT);
}

TEST_F(SaveBack, OtherVersionsAreRefused)
{
    TempDir dir;
    // Neighbours of the accepted versions 25, 28, 29 and 130 are tried, and 132, the layout the
    // other tests use as current. A refusal must also leave no file behind, as the next check
    // shows.
    for (int32_t v : {0, 24, 26, 41, 43, 131, 132})
        EXPECT_EQ(MAsaveback(view_, dir.file("x").c_str(), v), 0) << v;
    EXPECT_TRUE(dir.names().empty());
}

// ---- Damaged and hostile files ----

class Hostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        vf::vf_install();
        register_set();
    }
    // A current-release file of the view description.
    static std::string file_of(const GView &g, int access = 'w')
    {
        // 132 goes with the 12.2 header used here; header and layout have to be changed together.
        Gen gen(access, 132);
        gen.header("12.2", "Classic 11.0", true);
        gen.view(g);
        return gen.bytes();
    }
    // Loads bytes that must be refused with a report naming what.
    static void expect_refused(const std::string &bytes, const std::string &what)
    {
        Reports reports;
        void *r = load_from_memory(bytes);
        EXPECT_EQ(r, nullptr) << what;
        // On the expected path r is null. If a damaged file is accepted after all, this frees the
        // result so that the failure does not leak into later tests.
        release_record(r);
        EXPECT_TRUE(reports.saw(what)) << what << (reports.texts.empty() ? "" : ": " + reports.texts[0]);
        // A refused load has to clear the version and the symbol table just as a good one does, or
        // the next load would start from leftover state.
        EXPECT_EQ(M_svstversion, 0);
        EXPECT_EQ(V_read_symbol_table, nullptr);
    }
};

TEST_F(Hostile, VariableSizesAreCheckedBeforeAnythingIsMade)
{
    const struct {
        int32_t columns, rows, count;
        const char *format;
    } cases[] = {
        {100000, 100000, 1, "%f"},   // rows x columns x 4 beyond the limit
        {1, 1, 1 << 28, "8"},        // a buffer count of 2 GiB doubles
        {-1, 1, 1, "%f"},            // negative dimensions
        {1, -5, 1, "%f"},
        {1, 1, -1, "%f"},
        {1, 1, 1, "x"},              // no element type
    };
    // The first two cases need arithmetic wider than 32 bits: 100000 x 100000 x 4 is 40000000000,
    // which would wrap to the harmless looking 1345294336, and 2^28 x 8 is 2^31, one more than an
    // int32_t holds.
    for (const auto &c : cases) {
        GView g = fixture(132);
        g.sources[0].vars[0].columns = c.columns;
        g.sources[0].vars[0].rows = c.rows;
        g.sources[0].vars[0].count = c.count;
        g.sources[0].vars[0].format = c.format;
        expect_refused(file_of(g), "View file damaged");
    }
}

TEST_F(Hostile, AllVariablesTogetherAreBounded)
{
    GView g = fixture(132);
    std::vector<GVar> vars;
    for (uint32_t i = 0; i < 6; i++)
        vars.push_back(GVar{100 + i, "8", 0, 0, 1024, 7000, 7000 * 1024, "big" + std::to_string(i), 1});
    g.sources[0].vars = vars;
    expect_refused(file_of(g), "more memory than a view may take");
}

TEST_F(Hostile, BufferCountBelowTheCellsIsRaisedToThem)
{
    GView g = fixture(132);
    g.sources[0].vars[0].count = 1;  // 4 x 2 cells
    auto *view = static_cast<VIEW *>(load_from_memory(file_of(g)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->dsl->first->vars->bufferCount, 8);
    // Eight cells of four bytes each give the lower bound of 32. The allocation must follow the
    // raised count and not the 1 in the file.
    EXPECT_GE(view->dsl->first->vars->bufferBytes, 32);
    TviDestroy(view);
}

TEST_F(Hostile, AnIdNamesOneKindOfRecord)
{
    GView g = fixture(132);
    // The init call's variable argument names the local datum's id.
    g.sources[1].fcns[0].args[3].ref = 60;
    expect_refused(file_of(g), "one id names records of two kinds");
    // A back reference of kind 0 naming an argument's id.
    g = fixture(132);
    g.sources[0].vars[0].refs = {{72, 1, 53}, {73, 0, 53}};
    expect_refused(file_of(g), "a back reference names a record of another kind");
}

TEST_F(Hostile, ARecordWrittenTwiceIsRefused)
{
    GView g = fixture(132);
    // Both records now carry id 20. The second must not overwrite the first, which other records
    // may already point to.
    g.sources[0].vars[1].id = g.sources[0].vars[0].id;
    expect_refused(file_of(g), "a record is written twice");
    g = fixture(132);
    // A function in this layout is announced by its index, so a zero id does not read as an empty
    // slot but as a record without an id.
    g.sources[1].fcns[0].id = 0;
    expect_refused(file_of(g), "a record has no id");
}

TEST_F(Hostile, UnknownTagEndsItsChainAndTheRecordIsZero)
{
    // A top record of no kind.
    Gen top('w', 132);
    top.header("12.2", "Classic 11.0", true);
    top.i32(999);
    top.ptr(1);
    EXPECT_EQ(load_from_memory(top.bytes()), nullptr);
    // The last variable of the last source: that element is 0.
    GView g = fixture(132);
    // With the function source gone, the last tag 444 in the file belongs to the variable bytes,
    // which is the one rfind has to hit.
    g.sources.pop_back();
    std::string bytes = file_of(g);
    // The length is given because the pattern contains zero bytes, which would otherwise end the
    // string early.
    size_t at = bytes.rfind(std::string("\xbc\x01\x00\x00", 4));
    ASSERT_NE(at, std::string::npos);
    // 999 is 0x3e7, so the two low bytes become e7 03; the upper two are zero in both tags.
    bytes[at] = (char)0xe7;
    bytes[at + 1] = 0x03;
    auto *view = static_cast<VIEW *>(load_from_memory(bytes));
    ASSERT_NE(view, nullptr);
    DSVAR *v = view->dsl->first->vars;
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->next, nullptr);
    // temp and label are kept, and the chain stops where the unknown record stood. The load as a
    // whole still succeeds.
    EXPECT_EQ(v->next->next, nullptr);
    TviDestroy(view);
}

TEST_F(Hostile, ATagOfAnotherKindIsRefused)
{
    GView g = fixture(132);
    g.sources.pop_back();
    std::string bytes = file_of(g);
    size_t at = bytes.rfind(std::string("\xbc\x01\x00\x00", 4));
    // 333 is 0x14d and 444 is 0x1bc. They share the second byte, so changing the first is enough.
    // Unlike an unknown tag, a known one in the wrong place refuses the whole file.
    bytes[at] = 0x4d;  // 333: a data source where a variable belongs
    expect_refused(bytes, "a record of another kind");
}

TEST_F(Hostile, BackReferencesMustNameTheirVariableBack)
{
    GView g = fixture(132);
    // temp's list names an argument that names bytes, the init argument
    // (which names temp), a record never read and that argument again;
    // bytes has none though an extra argument of speed's call names it.
    g.sources[0].vars[0].refs = {{72, 1, 56}, {73, 1, 53}, {74, 1, 999}, {75, 1, 53}};
    // Argument 56 names variable 22, which is bytes, so reference 72 in temp's list is false and
    // bytes lacks the one it should have.
    g.sources[1].vars[0].fcns[0].args.push_back(GArg{56, "", 0, 22});
    auto *view = static_cast<VIEW *>(load_from_memory(file_of(g)));
    ASSERT_NE(view, nullptr);
    DSVAR *temp = view->dsl->first->vars;
    DSVAR *bytes = temp->next->next;
    ASSERT_NE(temp->refs, nullptr);
    // Of the four references only 73 stays: 72 leads to an argument of another variable, 74 to
    // nothing, and 75 repeats 73.
    EXPECT_EQ(temp->refs->next, nullptr);
    ARG *input = view->dsl->first->next->fcns[V_FDS_INIT]->args->next->next->next;
    EXPECT_EQ(temp->refs->referent, reinterpret_cast<intptr_t>(input));
    // The argument that names bytes got its back reference.
    ASSERT_NE(bytes->refs, nullptr);
    EXPECT_EQ(bytes->refs->kind, M_GVC_ARG);
    Reports reports;
    EXPECT_EQ(MRvspc(nullptr, bytes), 0);  // so it cannot be released under it
    TviDestroy(view);
}

TEST_F(Hostile, LinksToRecordsNeverReadAreCut)
{
    GView g = fixture(132);
    // Arguments 3 and 4 are input and the one tied to the local datum. Their kinds must stay,
    // while the pointers become null instead of keeping the raw ids.
    g.sources[1].fcns[0].args[3].ref = 500;   // a variable that is not in the file
    g.sources[1].fcns[0].args[4].ref = 501;   // a local datum that is not either
    auto *view = static_cast<VIEW *>(load_from_memory(file_of(g)));
    ASSERT_NE(view, nullptr);
    ARG *input = view->dsl->first->next->fcns[V_FDS_INIT]->args->next->next->next;
    EXPECT_EQ(input->kind, M_ARG_DSVAR);
    EXPECT_EQ(input->dsvar, nullptr);
    EXPECT_EQ(input->next->locdat, nullptr);
    EXPECT_EQ(view->dsl->first->vars->refs, nullptr);  // its back reference went too
    TviDestroy(view);
}

TEST_F(Hostile, BackReferenceToAnObjectMustBeARuleThatUsesTheVariable)
{
    VOhandle dr = VOdrCreate();
    VOhandle rect = VOreCreate(VOptCreate('w', 1, 2, 0), VOptCreate('w', 3, 4, 0), nullptr);
    VOdrObAdd(dr, rect);
    GView g = fixture(132);
    // The rectangle's handle serves as the target id, so the reference names an object in the
    // file's own drawing. Reference 73 is sound and shows that the list goes on after a dropped
    // entry.
    g.sources[0].vars[0].refs = {{72, 2, (uint32_t)rect}, {73, 1, 53}};
    Gen gen('w', 132);
    gen.header("12.2", "Classic 11.0", true);
    gen.view(g, dr);
    VOdrDereference(dr);
    auto *view = static_cast<VIEW *>(load_from_memory(gen.bytes()));
    ASSERT_NE(view, nullptr);
    GVC *refs = view->dsl->first->vars->refs;
    ASSERT_NE(refs, nullptr);
    EXPECT_EQ(refs->kind, M_GVC_ARG);  // the rectangle is no rule: dropped
    EXPECT_EQ(refs->next, nullptr);
    TviDestroy(view);
}

TEST_F(Hostile, RuleBindingsSurviveARoundTrip)
{
    VIEW *view = TviCreate();
    DATASOURCE *s = MCdsrc(view);
    DSVAR *v = MCdsvarmake(s);
    MPvdsname(v, "watched");
    VOhandle rect = VOreCreate(VOptCreate('w', 1, 2, 0), VOptCreate('w', 3, 4, 0), nullptr);
    VOdrObAdd(view->drawing, rect);
    VOhandle ru = VOruCreate();
    // The variable goes in as the first value of the condition, so it is what args[0] is compared
    // with after the round trip.
    ASSERT_EQ(VOruSetInfo(ru, 2, 4, (intptr_t)v, (intptr_t)1, (intptr_t) "3.5", 0), 1);
    ASSERT_EQ(VOruAddToOb(rect, ru, -1), 1);
    for (int access : {'w', 'W'}) {
        auto *back = static_cast<VIEW *>(load_from_memory(save_to_memory(view, access)));
        ASSERT_NE(back, nullptr);
        DSVAR *bv = back->dsl->first->vars;
        VOhandle brect = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(back->drawing), 1);
        VOhandle bru = VOruGetFromOb(brect, 1);
        ASSERT_NE(bru, 0u);
        int32_t kind = 0;
        intptr_t *args = nullptr;
        ASSERT_EQ(VOruGetInfoArgs(bru, 2, &kind, &args), 1);
        EXPECT_EQ(args[0], reinterpret_cast<intptr_t>(bv));
        ASSERT_NE(bv->refs, nullptr);
        EXPECT_EQ(bv->refs->kind, M_GVC_OBJECT);
        // Both directions are checked, the rule's argument to the variable and the variable's
        // reference to the rule, because a release is refused on the strength of the second.
        EXPECT_EQ((VOhandle)bv->refs->referent, bru);
        EXPECT_EQ(bv->refs->next, nullptr);
        Reports reports;
        EXPECT_EQ(MRvspc(nullptr, bv), 0);
        TviDestroy(back);
    }
    TviDestroy(view);
}

TEST_F(Hostile, RuleNamingAVariableNeverReadLosesIt)
{
    VIEW *view = TviCreate();
    DATASOURCE *s = MCdsrc(view);
    DSVAR *v = MCdsvarmake(s);
    VOhandle rect = VOreCreate(VOptCreate('w', 1, 2, 0), VOptCreate('w', 3, 4, 0), nullptr);
    VOdrObAdd(view->drawing, rect);
    VOhandle ru = VOruCreate();
    VOruSetInfo(ru, 2, 4, (intptr_t)v, (intptr_t)1, (intptr_t) "3.5", 0);
    VOruAddToOb(rect, ru, -1);
    // The view without its list: the rule's variable is named, never read.
    DATASOURCELIST *list = view->dsl;
    // The list is detached for the save alone and put back at once, so that the variable is still
    // there for the rule and is released with the view at the end.
    view->dsl = nullptr;
    std::string bytes = save_to_memory(view, 'w');
    view->dsl = list;
    auto *back = static_cast<VIEW *>(load_from_memory(bytes));
    ASSERT_NE(back, nullptr);
    VOhandle bru = VOruGetFromOb((VOhandle)VOdqGetEntry(VOdrGetObjectDeque(back->drawing), 1), 1);
    int32_t kind = 0;
    intptr_t *args = nullptr;
    ASSERT_EQ(VOruGetInfoArgs(bru, 2, &kind, &args), 1);
    // The rule itself survives with a null variable; a leftover id here would later be used as an
    // address.
    EXPECT_EQ(args[0], 0);
    TviDestroy(back);
    TviDestroy(view);
}

TEST_F(Hostile, EveryPrefixOfAGoodFileIsRefusedQuietlyOrRead)
{
    VIEW *view = TviCreate();
    build_data_side(view);
    VOdrObAdd(view->drawing, VOreCreate(VOptCreate('w', 1, 2, 0), VOptCreate('w', 3, 4, 0), nullptr));
    for (int access : {'w', 'W'}) {
        std::string bytes = save_to_memory(view, access);
        size_t step = access == 'w' ? 1 : 7;
        // Starts with the empty input. The 'w' form is cut at each byte, the 'W' form at every
        // seventh length and not in its last two characters, so those lengths are not covered.
        for (size_t n = 0; n < bytes.size() - (access == 'W' ? 2 : 0); n += step) {
            Reports reports;
            void *r = load_from_memory(bytes.substr(0, n));
            EXPECT_EQ(r, nullptr) << n;
            release_record(r);
            // Checked for each length, as a cut can fall inside any record and each way out of the
            // reader has to restore the globals.
            EXPECT_EQ(M_svstversion, 0);
            EXPECT_EQ(V_read_symbol_table, nullptr);
        }
    }
    TviDestroy(view);
}

TEST_F(Hostile, ExportedReadersWorkOnTheirOwn)
{
    // A source record on a stream of its own, with no restore around it.
    GSrc src = fixture(132).sources[1];
    Gen gen('w', 132);
    gen.source(src, 0, 0);
    std::string bytes = gen.bytes();
    VOhandle sm = VOsmCreate('r', nullptr, bytes.data(), (int32_t)bytes.size(), nullptr);
    uint8_t tag[4];
    // MAdsrcrst starts after the tag, so the caller has to consume these four bytes first. The
    // stream reads from bytes, which must live until it is closed.
    ASSERT_EQ(VOsmRead(sm, tag, 4), 4);
    DATASOURCE *s = MAdsrcrst(sm);
    VOsmClose(sm);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "fn");
    ASSERT_NE(s->fcns[V_FDS_INIT], nullptr);
    // The argument names variable 20, which belongs to the other source. Even without a restore to
    // resolve ids, it must end as null and not as the number 20.
    EXPECT_EQ(s->fcns[V_FDS_INIT]->args->next->next->next->dsvar, nullptr);  // not in this record
    MRdsrc(s);
    // The stand-alone read must leave no symbol table behind, so a lookup finds nothing.
    EXPECT_EQ(MAfind_entry(5, sizeof(DSVAR)), nullptr);  // outside a restore
}

}  // namespace
