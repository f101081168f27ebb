// What a read of a function data source tells the dynamics. A read whose
// calls are all of the expression language's set ("FDSeval"), with no
// report, tells each stored variable through its store and nothing more;
// any other call, or a report during the read, tells a change of links as
// well (the call might have written values or storage no store told). The
// frames of scenes driven by reads must not depend on which was told: every
// scene is run once as read and once with a change of links told after each
// read (what every function read told before), with the same edits between
// reads (expressions, the read program, a variable added or removed, the
// data closed and opened again), and the two give the same pixels, boxes
// and colours frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamodel/reports_fixture.h"
#include "qn_datasource.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"
#include "qn_fdseval.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

#include "dyscene_util.h"

namespace {

constexpr int W = 200, H = 150;
constexpr int PALETTE = 4;

void set_text_arg(DSVAR *v, int32_t n, const char *text)
{
    char *t = const_cast<char *>(text);
    EXPECT_EQ(TdsvSetFcnArg(v, V_FDS_SELECT, n, V_T_TYPE, &t), 1);
}

void set_program(DATASOURCE *ds, int32_t type, const char *text)
{
    char *t = const_cast<char *>(text);
    EXPECT_EQ(TdsSetFcnArg(ds, type, 1, V_T_TYPE, &t), 1);
}

// A variable of the function source selected by an expression (with the
// select function of the given name).
DSVAR *fds_var(DATASOURCE *ds, const char *name, const char *expression, const char *select = "Eval String")
{
    DSVAR *v = TdsCreateDsVar(ds);
    TdsvEditAttributes(v, name, 8, -1, -1, -1);
    if (std::strcmp(TdsvGetFcnName(v, V_FDS_SELECT), select) != 0) {
        EXPECT_EQ(TdsvSetFcnByName(v, V_FDS_SELECT, select), 1);
    }
    set_text_arg(v, 1, expression);
    return v;
}

// The raw value a custom select writes into its target's element,
// unknown to any store: the element changes with no notice.
DSVAR *raw_target = nullptr;
double raw_value = 0.0;

int raw_select(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t)
{
    if (raw_target && raw_target->buffer)
        std::memcpy(raw_target->buffer, &raw_value, sizeof raw_value);
    return 1;
}

FcnDesc raw_desc = {V_FDS_SELECT, reinterpret_cast<void *>(&raw_select), "Raw Select", 0, 1, 0, {}};

// A memory source of its own, in no view's list: the reads of a view do
// not read it, so its variables change only by stores and raw writes.
DATASOURCE *outside_memory()
{
    DATASOURCE *source = TdsCreate();
    TdsEditAttributes(source, M_DS_MEMORY, -1, "outside");
    return source;
}

class FdsReadNotice : public DysceneTest {
protected:
    void TearDown() override
    {
        raw_target = nullptr;
        DysceneTest::TearDown();
    }

    // Runs the scene for a number of frames: a function source counting
    // its reads drives rectangles, ellipses, lines and texts (a colour
    // table on one variable, moves on two more), and through a variable
    // argument of one of its selects a variable of a memory source, which
    // drives more objects of its own. told: a change of links is told
    // after every read. Between reads the scene is edited; the frames after
    // every read are returned.
    std::vector<DysceneFrame> run(bool told, int frames)
    {
        std::vector<DysceneFrame> out;
        VOhandle screen = dyscene_open_screen(W, H);
        EXPECT_NE(screen, 0u);
        if (!screen)
            return out;
        DysceneView scene = dyscene_view("memory");
        VIEW *view = scene.view;
        DATASOURCE *memory = outside_memory();
        DSVAR *m = dyscene_var(memory, "m");
        DATASOURCE *fds = TdsFdsCreate("FDSeval");
        EXPECT_NE(fds, nullptr);
        if (!fds)
            return out;
        TdsEditAttributes(fds, -1, -1, "counting");
        set_program(fds, V_FDS_INIT, "i = 0");
        set_program(fds, V_FDS_READ, "i = i + 1");
        DSVAR *phase = fds_var(fds, "phase", "(fmod(i, 4) + 0.5) / 4");
        DSVAR *dx = fds_var(fds, "dx", "2 * fmod(i, 2) - 1");
        DSVAR *dy = fds_var(fds, "dy", "fmod(i, 3) - 1");
        DSVAR *copy = fds_var(fds, "copy", "$1 = (fmod(i, 5) + 0.5) / 5", "Read Data Source Value");
        EXPECT_EQ(TdsvSetFcnArg(copy, V_FDS_SELECT, 2, V_T_DSVAR, &m), 1);
        DSVAR *spare = fds_var(fds, "spare", "i * 2");
        TdlAddDataSource(TviGetDataSourceList(view), fds, nullptr);

        VOhandle colours[PALETTE];
        dyscene_palette(colours, PALETTE);
        std::vector<VOhandle> obs;
        auto shape = [&](int i, double x0, double y0) {
            VOattr a;
            VOuAtInit(&a);
            a.foreground = colours[0];
            a.fillStatus = i % 3 ? 'f' : 'h';
            double x1 = x0 + 18, y1 = y0 + 12;
            switch (i % 4) {
            case 0: return VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
            case 1:
                return VOelCreate(VOptCreate('w', x1, (y0 + y1) / 2, 0),
                                  VOptCreate('w', (x0 + x1) / 2, (y0 + y1) / 2, 0),
                                  VOptCreate('w', (x0 + x1) / 2, y1, 0), &a);
            case 2: return VOlnCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
            default: return VOtxCreate("Tk", VOptCreate('w', x0, y0, 0), &a);
            }
        };
        for (int i = 0; i < 16; i++) {
            VOhandle ob = shape(i, 10 + (i % 4) * 45, 10 + (i / 4) * 25);
            VOhandle table = dyscene_colour_table(VOvdCreate(phase, 'n', 0), colours, PALETTE, i);
            dyscene_colour_and_move(ob, table, VOvdCreate(dx, 'n', 0), VOvdCreate(dy, 'n', 0));
            VOdrObAdd(scene.drawing, ob);
            obs.push_back(ob);
        }
        // Objects of the memory variable alone: watched, so that the pass
        // leaves them out unless their variable told a change.
        for (int i = 0; i < 4; i++) {
            VOhandle ob = dyscene_filled_rect(10 + i * 45, 120, 40 + i * 45, 140, colours[0]);
            VOhandle dyn = VOdyCreate();
            VOdyAttachData(dyn, VO_DY_FORE_COLOR,
                           dyscene_colour_table(VOvdCreate(m, 'n', 0), colours, PALETTE, i), nullptr, nullptr,
                           0, 0);
            VOobDySet(ob, dyn);
            VOdrObAdd(scene.drawing, ob);
            obs.push_back(ob);
        }

        DysceneStart start = dyscene_start(screen, view, {m}, W, H);
        DSVAR *added = nullptr;
        bool spareGone = false;
        for (int f = 0; start.dp && start.surface && f < frames; f++) {
            switch (f) {
            case 4:
                // Edited texts take effect at the next open.
                set_text_arg(phase, 1, "(fmod(i, 3) + 0.5) / 4");
                set_text_arg(copy, 1, "$1 = (fmod(i, 2) + 0.5) / 2");
                set_program(fds, V_FDS_READ, "i = i + 3");
                break;
            case 7:
                TviCloseData(view);
                TviOpenData(view);
                break;
            case 10: {
                // A variable added, and an object that moves by it.
                added = fds_var(fds, "dz", "fmod(i, 4) - 2");
                VOhandle ob = shape(3, 150, 60);
                VOhandle dyn = VOdyCreate();
                VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(added, 'n', 0), nullptr, nullptr, 0, 0);
                VOobDySet(ob, dyn);
                VOdrObAdd(scene.drawing, ob);
                obs.push_back(ob);
                break;
            }
            case 13:
                // A variable nobody reads goes, then one the moves read.
                EXPECT_EQ(TdsDeleteDsVar(fds, spare), 1);
                spareGone = true;
                EXPECT_EQ(TdsDeleteDsVar(fds, dy), 1);
                break;
            case 16:
                set_text_arg(dx, 1, "fmod(i, 2) * 3 - 1");
                TviCloseData(view);
                TviOpenData(view);
                break;
            default:
                break;
            }
            TviReadData(view);
            if (told)
                dm_links_changed();
            TdpDrawNext(start.dp);
            TscFlush(screen);
            out.push_back(dyscene_frame(start.surface, obs, colours, PALETTE));
        }
        dyscene_close(start.dp, view, {}, screen);
        TdsDestroy(memory);
        if (spareGone) {
            TdsvDestroy(spare);
            TdsvDestroy(dy);
        }
        return out;
    }
};

TEST_F(FdsReadNotice, FramesAreTheSameWhetherOrNotTheReadTellsAChangeOfLinks)
{
    const int frames = 20;
    std::vector<DysceneFrame> read = run(false, frames);
    std::vector<DysceneFrame> told = run(true, frames);
    ASSERT_EQ(read.size(), (size_t)frames);
    ASSERT_EQ(told.size(), (size_t)frames);
    for (int f = 0; f < frames; f++) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(read[f].pixels, told[f].pixels);
        EXPECT_EQ(read[f].boxes, told[f].boxes);
        EXPECT_EQ(read[f].colours, told[f].colours);
    }
    // The scene does change: the colours of the memory variable's objects
    // follow the copy the read stores into it.
    bool memoryColoursMoved = false;
    for (int f = 1; f < frames; f++)
        memoryColoursMoved |= read[f].colours.back() != read[f - 1].colours.back() ||
                              read[f].colours[16] != read[f - 1].colours[16];
    EXPECT_TRUE(memoryColoursMoved);
}

// Which reads tell a change of links: one of the expression language's
// calls alone does not; a report during the read or a call of another
// function does.
TEST_F(FdsReadNotice, OnlyReadsOfCallsThatTellTheirStoresLeaveTheLinksAlone)
{
    struct Case {
        const char *what;
        const char *expression;  // of the one Eval String variable
        bool rawSelect;          // a second variable with a select of its own
        bool linksChange;
    } cases[] = {
        {"expressions only", "i * 2", false, false},
        {"a report during the read", "1 / (i - i)", false, true},
        {"a select of another function", "i * 2", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dmtest::Reports reports;
        DATASOURCE *fds = TdsFdsCreate("FDSeval");
        ASSERT_NE(fds, nullptr);
        DSVAR *v = fds_var(fds, "v", c.expression);
        DSVAR *other = nullptr;
        if (c.rawSelect) {
            other = TdsCreateDsVar(fds);
            MPvdsfcncall(other, V_FDS_SELECT, MGfcndescFcn(fds, &raw_desc));
        }
        ASSERT_NE(TdsOpenData(fds), 0);
        for (int read = 1; read <= 3; read++) {
            uint32_t before = dy_links_serial;
            uint64_t untold = dm_untold_calls;
            ASSERT_EQ(TdsReadData(fds), 1);
            EXPECT_EQ(dy_links_serial != before, c.linksChange) << "read " << read;
            EXPECT_EQ(dm_untold_calls != untold, c.rawSelect) << "read " << read;
        }
        double value = -1;
        EXPECT_EQ(TdsvGetValue(v, &value, 0, 0), 1);
        EXPECT_EQ(value, c.linksChange && !c.rawSelect ? 0.0 : 6.0);
        TdsCloseData(fds);
        TdsDestroy(fds);
    }
}

// A select of a function of the caller's writes the element of a memory
// variable (of a source the view does not read) with no store: the objects
// of that variable, which the pass leaves out while their variable tells
// nothing, still show the value after the read, since the read told a
// change of links.
TEST_F(FdsReadNotice, ARawWriteOfAnotherFunctionStillReachesTheObjects)
{
    VOhandle screen = dyscene_open_screen(W, H);
    ASSERT_NE(screen, 0u);
    DysceneView scene = dyscene_view("memory");
    DATASOURCE *memory = outside_memory();
    DSVAR *m = dyscene_var(memory, "m");
    DATASOURCE *fds = TdsFdsCreate("FDSeval");
    ASSERT_NE(fds, nullptr);
    fds_var(fds, "count", "i");
    DSVAR *raw = TdsCreateDsVar(fds);
    MPvdsfcncall(raw, V_FDS_SELECT, MGfcndescFcn(fds, &raw_desc));
    TdlAddDataSource(TviGetDataSourceList(scene.view), fds, nullptr);
    VOhandle colours[PALETTE];
    dyscene_palette(colours, PALETTE);
    VOhandle ob = dyscene_filled_rect(20, 20, 80, 60, colours[0]);
    VOhandle dyn = VOdyCreate();
    VOdyAttachData(dyn, VO_DY_FORE_COLOR, dyscene_colour_table(VOvdCreate(m, 'n', 0), colours, PALETTE), nullptr,
                   nullptr, 0, 0);
    VOobDySet(ob, dyn);
    VOdrObAdd(scene.drawing, ob);

    DysceneStart start = dyscene_start(screen, scene.view, {m}, W, H);
    ASSERT_NE(start.dp, nullptr);
    raw_target = m;
    const double values[] = {0.6, 0.1, 0.9, 0.35, 0.35, 0.8};
    for (double v : values) {
        SCOPED_TRACE(v);
        raw_value = v;
        TviReadData(scene.view);
        TdpDrawNext(start.dp);
        TscFlush(screen);
        EXPECT_EQ(dyscene_colour_index(ob, colours, PALETTE), (int)(v * PALETTE));
    }
    raw_target = nullptr;
    dyscene_close(start.dp, scene.view, {}, screen);
    TdsDestroy(memory);
}

}  // namespace
