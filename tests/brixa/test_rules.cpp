/* Rules evaluated for input through a window context: the comparison and
 * condition tests, picking through overlapping objects, groups and
 * sub-drawings, the paths of findobj, what _rulectxt shows while an action
 * runs, view rules, and scripts that remove rules, delete objects or take
 * the view away while the rules run. The context is built on a metafile
 * screen with its own drawport and location; no scene widget is needed. */
#include <string.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "rules.h"
#include "winctx.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_grlocator.h"
#include "qn_location.h"
#include "qn_poll.h"
#include "qn_rule.h"
#include "qn_subdrawing.h"
#include "qn_transform.h"
#include "qn_tscreen.h"
#include "qn_viewapi.h"

namespace {

using brixa_test::eval;

// Scripts name objects by text while the library calls take handles; this turns the one into the
// other, as BObject2Str does the reverse.
VOhandle obj(const std::string &text) { return BStr2Object(text.c_str()); }

/* A view instance on a metafile screen with a drawport over the drawing
 * area 0..1000 in x and y, and a location object bound to it. */
struct RuleScene {
    Tcl_Interp *interp = nullptr;
    VOhandle screen = 0;
    // The screen that was current before this scene opened its own; the destructor makes it
    // current again. Zero means there was none, and then nothing is restored.
    VOhandle previous = 0;
    // The same view instance as vi, for C calls. Null when the text names no view, which ready()
    // reports.
    Vinst *vinst = nullptr;
    std::string vi;
    // The text of the view's top drawing, the container to which the tests add their objects and
    // rules.
    std::string drawing;
    // Handed by address to the rule functions and to the test commands, so it must stay in place
    // as long as a command that carries it is registered.
    WinContext context;

    // A step that fails leaves a null or zero behind instead of stopping the test, because fatal
    // assertions cannot be used in a constructor. Each test therefore asserts ready() first.
    RuleScene()
    {
        interp = brixa_test::interp();
        // Has to come before the fields are filled in; whatever the constructor does not set
        // afterwards reads as zero or null.
        memset(&context, 0, sizeof context);
        vi = eval("v-create");
        vinst = Text2Vinst(vi.c_str());
        // v-attr-get stores the drawing in the Tcl variable d, and the "set d" after it makes that
        // value the result of the script.
        drawing = eval("v-attr-get " + vi + " -drawing d; set d");
        // Asked before the metafile screen is opened, so that it is the earlier screen that gets
        // remembered.
        previous = TscSetCurrentScreen(0);
        screen = TscOpenSet("metafile:ascii::o/dev/null", nullptr, 0);
        static const double area[4] = {0.0, 0.0, 1000.0, 1000.0};
        context.name = const_cast<char *>(".rules");
        context.screen = screen;
        // Needs both the screen and the view; if either is missing the drawport stays null and
        // ready() answers false.
        context.drawport = screen && vinst ? TdpCreateStretch(screen, VinstView(vinst), nullptr, area) : nullptr;
        context.location = VOloReference(VOloCreate()); /* held, as the widget holds it */
        context.settings.vinst = vinst;
        context.runmode = 3;
        // The rules of the tests append to this global list, and the tests read from it which
        // actions ran and in what order.
        eval("set ::log {}");
    }
    ~RuleScene()
    {
        // The drawport goes first, while the screen and the view it was created from still exist;
        // the screen is closed next and the view deleted near the end.
        if (context.drawport) {
            TdpErase(context.drawport);
            TdpDestroy(context.drawport);
        }
        if (context.location)
            VOloDereference(context.location);
        if (screen)
            TscClose(screen);
        // Done after the close, so that the screen left current is not the one that has just gone.
        if (previous)
            TscSetCurrentScreen(previous);
        // The catch is needed because a rule may already have deleted the view, as in
        // DeletingTheViewInstanceEndsEvaluation.
        eval("catch {v-delete " + vi + "}");
        eval("unset -nocomplain ::log");
    }
    bool ready() const { return vinst && screen && context.drawport && context.location; }

    /* An event of the type at the drawing point (x, y). */
    void event_at(uint32_t type, double x, double y, int button = 1, int key = 0)
    {
        // Tests think in drawing coordinates, but an event carries screen coordinates, so the
        // point is taken through the drawport first.
        double in[2] = {x, y}, out[2] = {0, 0};
        TdpWorldToScreen(context.drawport, in, out);
        GRwindow_event ev;
        GXwe_clear(&ev);
        ev.type = type;
        ev.x = out[0];
        ev.y = out[1];
        ev.button = button;
        ev.character = key;
        // Fixed values, unrelated to x and y, so that the context test can recognise them as 11.0
        // and 22.0 in the elements wx and wy.
        ev.window_x = 11;
        ev.window_y = 22;
        // The event is stored in the location, which is where BHandleRules and BSelectedObject
        // find it. It stays there until the next call, so one event can be evaluated several times
        // in a row.
        TloWinEventSetup(context.location, &ev, screen, context.drawport);
    }

    /* A rectangle of the drawing from (x1, y1) to (x2, y2), named. */
    std::string rect(const std::string &container, double x1, double y1, double x2, double y2,
                     const std::string &name = "")
    {
        std::string r = eval("re-create [pt-create " + std::to_string(x1) + " " + std::to_string(y1) + "] [pt-create " +
                             std::to_string(x2) + " " + std::to_string(y2) + "]");
        /* filled: an edge-only rectangle is hit on its outline alone */
        eval("obj-attr-set " + r + " -fillstatus fill; cont-add " + container + " " + r);
        // Without a name the paths show the rectangle as a {container object} pair instead of
        // /name.
        if (!name.empty())
            eval("cont-elem-name " + container + " " + r + " " + name);
        return r;
    }
};

/* A rule with the event and command, given to the object (after its other
 * rules), which then holds it; the rule's text. */
std::string add_rule(const std::string &object, const std::string &event, const std::string &command,
                     const std::string &condition = "always")
{
    // No -event or -condition is set yet; both come from the arguments in the next step.
    std::string r = eval("ru-create");
    int code = 0;
    // Condition and command are put in braces, so that $_rulectxt and bracketed commands in them
    // are substituted when the rule runs, not when it is made. The text passed in must therefore
    // have balanced braces.
    eval("ru-attr-set " + r + " -event " + event + " -condition {" + condition + "} -command {" + command + "}",
         &code);
    EXPECT_EQ(code, TCL_OK) << brixa_test::result();
    // Setting -rules replaces the whole list, so the old rules are read first and the new one is
    // put behind them. The tests rely on this order when they compare the log.
    eval("obj-attr-get " + object + " -rules old; obj-attr-set " + object + " -rules [concat $old " + r + "]", &code);
    EXPECT_EQ(code, TCL_OK) << brixa_test::result();
    return r;
}

/* ---- RuleCompare ------------------------------------------------------- */

struct CompareCase {
    const char *a;
    const char *b;
    // A BX_RU_OP_ value, or 0 or 7 for an operator that does not exist.
    int op;
    // The type of value to compare as: 9 compares texts, 0 and 10 are outside the known types.
    int type;
    // Compared as a truth value, so the test does not depend on which nonzero number stands for
    // yes.
    int want;
};

TEST(BrixaRules, CompareByTypeAndOperator)
{
    // The same operands can give opposite answers: "10" is greater than "9" under type 1, but less
    // under type 9, because '1' sorts before '9'. Likewise "10" and "10.0" are equal under type 8
    // and differ under type 9. An unknown type or operator answers 0 even for equal operands.
    const CompareCase cases[] = {
        {"10", "9", BX_RU_OP_GT, 1, 1},     {"10", "9", BX_RU_OP_LT, 9, 1},  /* as texts 10 is less */
        {"10", "10.0", BX_RU_OP_EQ, 8, 1},  {"10", "10.0", BX_RU_OP_EQ, 9, 0},
        {"1.5", "1.5", BX_RU_OP_NE, 5, 0},  {"2", "3", BX_RU_OP_NE, 4, 1},
        {"2", "3", BX_RU_OP_LE, 2, 1},      {"3", "3", BX_RU_OP_LE, 3, 1},
        {"4", "3", BX_RU_OP_LE, 6, 0},      {"3", "3", BX_RU_OP_GE, 7, 1},
        {"2", "3", BX_RU_OP_GE, 1, 0},      {"abc", "abd", BX_RU_OP_LT, 9, 1},
        {"ab", "abc", BX_RU_OP_LT, 9, 1},   {"abc", "ab", BX_RU_OP_GT, 9, 1},
        {"abc", "abc", BX_RU_OP_EQ, 9, 1},  {"abc", "abc", BX_RU_OP_GE, 9, 1},
        {"x", "x", BX_RU_OP_EQ, 0, 0},      {"x", "x", BX_RU_OP_EQ, 10, 0},
        {"1", "1", 0, 1, 0},                {"1", "1", 7, 9, 0},
        {"junk", "0", BX_RU_OP_EQ, 1, 1}, /* atof reads junk as 0 */
    };
    for (const CompareCase &c : cases)
        EXPECT_EQ(RuleCompare(c.a, c.b, c.op, c.type) != 0, c.want != 0)
            << c.a << " op " << c.op << " " << c.b << " type " << c.type;
    // A null operand makes the comparison fail; it is not read as an empty text or as zero.
    EXPECT_EQ(RuleCompare(nullptr, "1", BX_RU_OP_EQ, 1), 0);
}

/* ---- RuleCondition --------------------------------------------------------- */

TEST(BrixaRules, ConditionsOnKeysButtonsAndVariables)
{
    // Must stand before the scene, whose constructor already evaluates scripts.
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string ds = eval("v-dpscreate " + s.vi);
    std::string dp = eval("dps-dpcreate " + ds);
    // The conditions below carry this pointer as an integer, the form in which VOruCond holds its
    // arguments.
    DSVAR *var = BStr2Var(dp.c_str());
    ASSERT_NE(var, nullptr);
    int code = 0;
    eval("dp-set " + dp + " 10", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    // Not fixed by this test, yet one row depends on it: 10 > 9 holds for numbers but not for
    // texts, so that row expects type != 9.
    int type = TdsvGetType(var);

    VOhandle loc = s.context.location;
    // The conditions keep the addresses of these arrays as integers, so the arrays have to live as
    // long as the table.
    char abc[] = "abc";
    char ten[] = "10";
    char nine[] = "9";
    struct Case {
        const char *what;
        // Serves as button number and as character. Values 1 to 3 are sent as a button press,
        // other values as a key press.
        int key;
        // For the button and key conditions the third argument counts: the button number, or a
        // text of which any character may match. Key 0 must not match the zero that ends "abc".
        VOruCond cond;
        // An unknown kind of condition holds, like "always", whereas a known kind with a missing
        // variable or text does not.
        int want;
    } cases[] = {
        {"always", 0, {BX_RU_COND_ALWAYS, {0, 0, 0}}, 1},
        {"unknown kind", 0, {42, {0, 0, 0}}, 1},
        {"script", 0, {BX_RU_COND_SCRIPT, {(intptr_t)abc, 0, 0}}, 0},
        {"pickbutton 2 with 2", 2, {BX_RU_COND_PICKBUTTON, {0, 0, 2}}, 1},
        {"pickbutton 1 with 3", 3, {BX_RU_COND_PICKBUTTON, {0, 0, 1}}, 0},
        {"pickascii a", 'a', {BX_RU_COND_PICKASCII, {0, 0, (intptr_t)abc}}, 1},
        {"pickascii b", 'b', {BX_RU_COND_PICKASCII, {0, 0, (intptr_t)abc}}, 1},
        {"pickascii c", 'c', {BX_RU_COND_PICKASCII, {0, 0, (intptr_t)abc}}, 1},
        {"pickascii d", 'd', {BX_RU_COND_PICKASCII, {0, 0, (intptr_t)abc}}, 0},
        {"pickascii key 0", 0, {BX_RU_COND_PICKASCII, {0, 0, (intptr_t)abc}}, 0},
        {"pickascii no text", 'a', {BX_RU_COND_PICKASCII, {0, 0, 0}}, 0},
        {"dpvalue == 10", 0, {BX_RU_COND_DPVALUE, {(intptr_t)var, BX_RU_OP_EQ, (intptr_t)ten}}, 1},
        {"dpvalue > 9", 0, {BX_RU_COND_DPVALUE, {(intptr_t)var, BX_RU_OP_GT, (intptr_t)nine}}, type != 9},
        {"dpvalue of no variable", 0, {BX_RU_COND_DPVALUE, {0, BX_RU_OP_EQ, (intptr_t)ten}}, 0},
        {"dpvalue of a junk word", 0, {BX_RU_COND_DPVALUE, {(intptr_t)abc, BX_RU_OP_EQ, (intptr_t)ten}}, 0},
        {"dpdp ==", 0, {BX_RU_COND_DPDP, {(intptr_t)var, BX_RU_OP_EQ, (intptr_t)var}}, 1},
        {"dpdp !=", 0, {BX_RU_COND_DPDP, {(intptr_t)var, BX_RU_OP_NE, (intptr_t)var}}, 0},
        {"objdpvalue without variable", 0, {BX_RU_COND_OBJDPVALUE, {0, BX_RU_OP_EQ, (intptr_t)ten}}, 0},
        {"scalefactor without variable", 0, {BX_RU_COND_SCALEFACTOR, {0, BX_RU_OP_GE, (intptr_t)nine}}, 0},
    };
    std::string r = s.rect(s.drawing, 0, 0, 10, 10);
    for (const Case &c : cases) {
        GRwindow_event ev;
        GXwe_clear(&ev);
        // Both button and character get the same number; the event type decides which of them the
        // location reports as its key.
        ev.type = c.key > 0 && c.key < 4 ? V_BUTTONPRESS : V_KEYPRESS;
        ev.button = c.key;
        ev.character = c.key;
        TloWinEventSetup(loc, &ev, s.screen, s.context.drawport);
        // Checks first that the location took over the key, so that a failure in the setup is not
        // blamed on RuleCondition.
        if (c.cond.kind == BX_RU_COND_PICKBUTTON || c.cond.kind == BX_RU_COND_PICKASCII)
            ASSERT_EQ(VOloKey(loc), c.key) << c.what;
        EXPECT_EQ(RuleCondition(&s.context, loc, obj(r), &c.cond) != 0, c.want != 0) << c.what;
    }
    /* The pick conditions need a location. */
    VOruCond button = {BX_RU_COND_PICKBUTTON, {0, 0, 0}};
    EXPECT_EQ(RuleCondition(&s.context, 0, obj(r), &button), 0);
    // A missing condition does not hold, in contrast to an "always" condition.
    EXPECT_EQ(RuleCondition(&s.context, loc, obj(r), nullptr), 0);
}

TEST(BrixaRules, TextVariablesCompareAsTexts)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string ds = eval("v-dpscreate " + s.vi);
    int code = 0;
    std::string dp = eval("dps-dpcreate " + ds + " -type text", &code);
    ASSERT_EQ(code, TCL_OK) << dp;
    DSVAR *var = BStr2Var(dp.c_str());
    // The expectations below rest on this type; with a number type the first of them would fail,
    // as 10 is not less than 9.
    ASSERT_EQ(TdsvGetType(var), 9);
    eval("dp-set " + dp + " 10", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    char nine[] = "9";
    // Holds for texts alone: "10" sorts before "9", though the number is greater.
    VOruCond less = {BX_RU_COND_DPVALUE, {(intptr_t)var, BX_RU_OP_LT, (intptr_t)nine}};
    // No object is passed, since a condition on a variable's value does not need one.
    EXPECT_EQ(RuleCondition(&s.context, s.context.location, 0, &less), 1);
    /* a text with a blank compares as the text itself */
    eval("dp-set " + dp + " {a b}", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    char ab[] = "a b";
    // The braces in the script above are Tcl quoting. The value has three characters, and the
    // comparison must not see it in its quoted list form.
    VOruCond same = {BX_RU_COND_DPVALUE, {(intptr_t)var, BX_RU_OP_EQ, (intptr_t)ab}};
    EXPECT_EQ(RuleCondition(&s.context, s.context.location, 0, &same), 1);
}

/* ---- Picking and the rule runs ------------------------------------------------- */

TEST(BrixaRules, TopmostOfOverlappingObjectsRunsItsRules)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    // The two rectangles share the area from 200 to 400. The one added later lies on top, so the
    // order of these two lines decides the expected log.
    std::string below = s.rect(s.drawing, 100, 100, 400, 400, "below");
    std::string above = s.rect(s.drawing, 200, 200, 500, 500, "above");
    add_rule(below, "mouse_pick", "lappend ::log below");
    add_rule(above, "mouse_pick", "lappend ::log above");
    add_rule(s.drawing, "mouse_pick", "lappend ::log drawing");

    s.event_at(V_BUTTONPRESS, 300, 300);
    // The answer is a mask of event bits: mouse_pick is bit 1, which gives 2. The log shows that
    // neither the covered rectangle nor the drawing had its turn.
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    EXPECT_EQ(eval("set ::log"), "above");
    eval("set ::log {}");
    // 150 lies inside "below" (100 to 400) but short of "above", which starts at 200.
    s.event_at(V_BUTTONPRESS, 150, 150);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    EXPECT_EQ(eval("set ::log"), "below");

    /* findobj: the path of the picked object */
    s.event_at(V_BUTTONPRESS, 300, 300);
    // The last argument selects the form of the path, 1 for names and 0 for {container object}
    // pairs. The path itself is left as the interpreter's result.
    EXPECT_EQ(BSelectedObject(s.interp, &s.context, 1), TCL_OK);
    EXPECT_EQ(brixa_test::result(), "/above");
    BSelectedObject(s.interp, &s.context, 0);
    EXPECT_EQ(brixa_test::result(), "{" + s.drawing + " " + above + "}");
}

TEST(BrixaRules, NothingUnderThePointRunsNoRule)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string r = s.rect(s.drawing, 100, 100, 200, 200);
    add_rule(r, "key_pick", "lappend ::log key");
    add_rule(s.drawing, "key_pick", "lappend ::log drawing");
    // Outside the rectangle, and a hit on the empty drawing area does not count as picking the
    // drawing, so its rule stays silent as well.
    s.event_at(V_KEYPRESS, 800, 800, 0, 'k');
    // This 0 does not settle it, since a key press on the object also answers 0; the log tells the
    // two cases apart.
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 0);
    EXPECT_EQ(eval("set ::log"), "");
    BSelectedObject(s.interp, &s.context, 1);
    EXPECT_EQ(brixa_test::result(), "");
    /* the key press on the object: key_pick is bit 31, which the answer drops */
    s.event_at(V_KEYPRESS, 150, 150, 0, 'k');
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 0);
    EXPECT_EQ(eval("set ::log"), "key");
}

TEST(BrixaRules, EventMaskFromEventAndInputResult)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string r = s.rect(s.drawing, 100, 100, 200, 200);
    // One rule per event on the same rectangle. The last case logs in this order, with done before
    // accept, so the order of the rules decides and not that of the bits. The draw rule must never
    // show up, as input does not fire it.
    for (const char *ev : {"mouse_pick", "key_pick", "done", "accept", "cancel", "event_used", "draw"})
        add_rule(r, ev, std::string("lappend ::log ") + ev);
    struct Case {
        uint32_t type;
        // A set of bits, where 1 fires accept, 2 done, 4 cancel and 8 event_used. The 16 in one
        // case belongs to none of them and has to be ignored.
        int inputResult;
        // Of the input results, event_used alone reaches the answer, as 0x80. With a button press
        // that makes 0x80 + 2 = 0x82, although accept, done and cancel ran too.
        int answer;
        const char *log;
    } cases[] = {
        {V_BUTTONPRESS, 0, 2, "mouse_pick"},
        {V_KEYPRESS, 0, 0, "key_pick"},
        {V_MOTIONNOTIFY, 0, 0, ""},
        {V_BUTTONRELEASE, 16, 0, ""},
        {V_BUTTONRELEASE, 1, 0, "accept"},
        {V_BUTTONRELEASE, 2, 0, "done"},
        {V_BUTTONRELEASE, 4, 0, "cancel"},
        {V_BUTTONRELEASE, 8, 0x80, "event_used"},
        {V_BUTTONPRESS, 1 | 2 | 4 | 8, 0x82, "mouse_pick done accept cancel event_used"},
    };
    for (const Case &c : cases) {
        // The rules append, so without this reset every case would also see the names logged by
        // the cases before it.
        eval("set ::log {}");
        s.event_at(c.type, 150, 150, 1, c.type == V_KEYPRESS ? 'x' : 0);
        EXPECT_EQ(BHandleRules(s.interp, &s.context, c.inputResult), c.answer) << c.type << "/" << c.inputResult;
        EXPECT_EQ(eval("set ::log"), c.log) << c.type << "/" << c.inputResult;
    }
}

TEST(BrixaRules, ContextIsPublishedOnlyWhileTheActionRuns)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string r = s.rect(s.drawing, 100, 100, 400, 400, "box");
    // Every value is appended as a list element of its own. Element 0 holds the sorted names of
    // the array, and the values follow from 1 (obj) to 10 (wy), which is what the lindex calls
    // below count on.
    std::string rule = add_rule(r, "mouse_pick", "lappend ::log [lsort [array names _rulectxt]] "
                                                 "$_rulectxt(obj) $_rulectxt(objname) $_rulectxt(objstack) "
                                                 "$_rulectxt(widget) $_rulectxt(button) $_rulectxt(cmd) "
                                                 "$_rulectxt(x) $_rulectxt(y) $_rulectxt(wx) $_rulectxt(wy)");
    // An element left from before must not be visible to the action: the sorted names below do not
    // contain "stale".
    eval("set _rulectxt(stale) 1");
    s.event_at(V_BUTTONPRESS, 250, 150, 1);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    std::string log = eval("lindex $::log 0");
    EXPECT_EQ(log, "button cmd key keysym maxx maxy obj objname objstack sx sy widget wx wy x y");
    EXPECT_EQ(eval("lindex $::log 1"), r);
    EXPECT_EQ(eval("lindex $::log 2"), "/box");
    // The stack is a list of {container object} pairs; with one step it is a list of one pair,
    // hence the outer braces.
    EXPECT_EQ(eval("lindex $::log 3"), "{" + s.drawing + " " + r + "}");
    EXPECT_EQ(eval("lindex $::log 4"), ".rules");
    EXPECT_EQ(eval("lindex $::log 5"), "1");
    // The published cmd is checked against the command read back from the rule, not against the C
    // string, so the two need not be formatted alike.
    EXPECT_EQ(eval("lindex $::log 6"), eval("ru-attr-get " + eval("lindex [obj-attr-get " + r +
                                                                  " -rules l; set l] 0") + " -command c; set c"));
    // The point has gone to screen coordinates and back, so it is compared within 3 drawing units
    // and not for equality.
    EXPECT_EQ(eval("expr {abs([lindex $::log 7] - 250) < 3 && abs([lindex $::log 8] - 150) < 3}"), "1");
    EXPECT_EQ(eval("lrange $::log 9 10"), "11.0 22.0");
    // The whole array is gone after the run, including the part that the test itself had set.
    EXPECT_EQ(eval("info exists _rulectxt"), "0");

    /* an error in the action is reported and the next rule still runs */
    eval("set ::log {}; proc ::brixa::error {info} { lappend ::log error }");
    // Removes the logging rule from above, which would otherwise run first and add its list to the
    // log.
    eval("obj-attr-set " + r + " -rules {}");
    add_rule(r, "mouse_pick", "error boom");
    // Logs 1 if cmd is published for this action as well, although the action before it failed.
    add_rule(r, "mouse_pick", "lappend ::log [info exists _rulectxt(cmd)]");
    BHandleRules(s.interp, &s.context, 0);
    EXPECT_EQ(eval("set ::log"), "error 1");
    EXPECT_EQ(eval("info exists _rulectxt"), "0");
    // The procedure belongs to the interpreter and not to the scene, so the destructor does not
    // undo the change. From here on errors are printed instead of logged.
    eval("proc ::brixa::error {info} { puts stderr $info }");
}

TEST(BrixaRules, ActionsOtherThanCommandsGoToUnknownRule)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string r = s.rect(s.drawing, 100, 100, 400, 400);
    eval("rename ::brixa::unknown-rule ::brixa::unknown-rule-saved; "
         "proc ::brixa::unknown-rule {action rule} { lappend ::log $action [string match ru-* $rule] "
         "[info exists ::_rulectxt(cmd)] [info exists ::_rulectxt(obj)] }");
    std::string nop = eval("ru-create");
    // None of the three rules sets -event; they run on the button press because a new rule has
    // event kind 1, mouse_pick.
    eval("ru-attr-set " + nop + " -command {qnrule {qnru-nop {} {}} x}");
    std::string redraw = eval("ru-create");
    eval("ru-attr-set " + redraw + " -command {qnrule {qnru-redraw-screen {} {}} x}");
    std::string lod = eval("ru-create");
    eval("ru-attr-set " + lod + " -command {qnrule {qnru-set-lod 3 {}} x}");
    eval("obj-attr-set " + r + " -rules [list " + nop + " " + redraw + " " + lod + "]");
    s.event_at(V_BUTTONPRESS, 250, 250);
    BHandleRules(s.interp, &s.context, 0);
    // Two calls of four items each. The nop rule makes no call at all, and for the others obj is
    // published but cmd is not, as there is no command to show.
    EXPECT_EQ(eval("set ::log"), "redraw 1 0 1 {set LOD} 1 0 1");
    eval("rename ::brixa::unknown-rule {}; rename ::brixa::unknown-rule-saved ::brixa::unknown-rule");
}

TEST(BrixaRules, GroupsAreHitThroughTheirMembers)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    // A group is a plain deque put into the drawing as one of its objects. It takes members
    // through cont-add like a drawing, so rect() can fill it.
    VOhandle group = VOdqCreate(2);
    VOhandle dr = obj(s.drawing);
    ASSERT_TRUE(VOdrObAddNamed(dr, group, "grp"));
    std::string g = BObject2Str(group);
    std::string inner = s.rect(g, 100, 100, 200, 200);
    add_rule(inner, "mouse_pick", "lappend ::log inner $_rulectxt(objname)");
    add_rule(s.drawing, "mouse_pick", "lappend ::log drawing");

    s.event_at(V_BUTTONPRESS, 150, 150);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    // The path mixes both forms: the group has a name and appears as /grp, its member has none and
    // appears as the pair of group and member.
    EXPECT_EQ(eval("set ::log"), "inner {/grp {" + g + " " + inner + "}}");
    BSelectedObject(s.interp, &s.context, 0);
    EXPECT_EQ(brixa_test::result(), "{" + s.drawing + " " + g + "} {" + g + " " + inner + "}");
    BSelectedObject(s.interp, &s.context, 1);
    EXPECT_EQ(brixa_test::result(), "/grp {" + g + " " + inner + "}");

    eval("set ::log {}");
    // Misses the member at 100 to 200. The group has no area of its own, so the drawing's rule
    // does not run either.
    s.event_at(V_BUTTONPRESS, 600, 600);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 0);
    EXPECT_EQ(eval("set ::log"), "");
}

TEST(BrixaRules, AGroupThatHoldsItselfEndsThePick)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    VOhandle group = VOdqCreate(2);
    std::string g = BObject2Str(group);
    s.rect(g, 100, 100, 200, 200);
    // Added after the rectangle, so the group meets itself as its own topmost member, and a pick
    // that follows members without a limit would not return.
    VOdqAdd(group, 't', static_cast<intptr_t>(group));
    ASSERT_TRUE(VOdrObAdd(obj(s.drawing), group));
    s.event_at(V_BUTTONPRESS, 150, 150);
    // No rule exists in this scene and the answer is still 2: it reports the event on a picked
    // object, not that an action ran.
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    BSelectedObject(s.interp, &s.context, 0);
    // rfind with position 0 tests for a prefix. The first step and the container of the second are
    // fixed, while the member at the end of the path is left open.
    EXPECT_EQ(brixa_test::result().rfind("{" + s.drawing + " " + g + "} {" + g + " ", 0), 0u)
        << brixa_test::result();
    /* the cycle is broken again so the drawing can go */
    VOdqDelete(group, static_cast<intptr_t>(group));
}

TEST(BrixaRules, SubdrawingsAreEnteredByRuleFlagOrFindobj)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    int code = 0;
    std::string sd = eval("sd-create [pt-create 0 0]", &code);
    ASSERT_EQ(code, TCL_OK) << sd;
    VOhandle sdh = obj(sd);
    ASSERT_NE(sdh, 0u);
    eval("cont-add " + s.drawing + " " + sd + "; cont-elem-name " + s.drawing + " " + sd + " sub");
    // The sub-drawing is the placed object, the drawing inside it a separate one with objects and
    // rules of its own. Both appear in the checks below.
    VOhandle inner = VOsdDrGet(sdh);
    ASSERT_NE(inner, 0u);
    std::string in = BObject2Str(inner);
    std::string r = s.rect(in, 100, 100, 300, 300, "part");
    add_rule(r, "mouse_pick", "lappend ::log part $_rulectxt(objname)");
    add_rule(sd, "mouse_pick", "lappend ::log sub $_rulectxt(objname)");
    add_rule(in, "mouse_pick", "lappend ::log innerdrawing");

    s.event_at(V_BUTTONPRESS, 200, 200);
    /* without the rule flag the sub-drawing is picked as a whole */
    VOsdSetRuleFlag(sdh, 0);
    ASSERT_EQ(VOsdGetRuleFlag(sdh), 0);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    // The sub-drawing is the end of the path here, so neither the rule of the part nor that of the
    // inner drawing runs.
    EXPECT_EQ(eval("set ::log"), "sub /sub");
    /* findobj enters it all the same */
    BSelectedObject(s.interp, &s.context, 1);
    EXPECT_EQ(brixa_test::result(), "/sub/part");
    BSelectedObject(s.interp, &s.context, 0);
    // The second pair starts with the inner drawing, not with the sub-drawing, because that is the
    // container which holds the rectangle.
    EXPECT_EQ(brixa_test::result(), "{" + s.drawing + " " + sd + "} {" + in + " " + r + "}");

    /* with it, the inner object's rules run first, then the sub-drawing's;
     * the sub-drawing's drawing is a step of the path, its rules run too */
    eval("set ::log {}");
    VOsdSetRuleFlag(sdh, 1);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    // The rules run from the innermost object outwards: the part, the drawing that holds it, then
    // the sub-drawing. The object name is shorter for the outer step, /sub instead of /sub/part.
    EXPECT_EQ(eval("set ::log"), "part /sub/part innerdrawing sub /sub");
}

TEST(BrixaRules, GroupsInsidePlacedSubdrawingsAreSeenThroughThePlacement)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    int code = 0;
    std::string sd = eval("sd-create [pt-create 500 500]", &code);
    ASSERT_EQ(code, TCL_OK) << sd;
    VOhandle sdh = obj(sd);
    eval("cont-add " + s.drawing + " " + sd + "; cont-elem-name " + s.drawing + " " + sd + " sub");
    VOhandle inner = VOsdDrGet(sdh);
    std::string in = BObject2Str(inner);
    /* a plain rectangle under the group: the sub-drawing is hit through
     * it (groups inside count for nothing in the library's own test) */
    std::string under = s.rect(in, 0, 0, 100, 100);
    VOhandle group = VOdqCreate(2);
    std::string g = BObject2Str(group);
    // Covers the same area as the plain rectangle. The group is added to the inner drawing later,
    // lies on top and is therefore the one to be picked.
    std::string r = s.rect(g, 0, 0, 100, 100);
    ASSERT_TRUE(VOdrObAddNamed(inner, group, "grp"));
    /* where the placement puts the rectangle */
    VOhandle placement = VOsdGetXform(sdh);
    ASSERT_NE(placement, 0u);
    // The middle of the rectangle in inner coordinates. VOxfPoint changes it in place to the point
    // of the outer drawing where the press has to go.
    double p[2] = {50, 50};
    VOxfPoint(placement, p);
    // Gives back the transform obtained from VOsdGetXform; the sub-drawing goes on using its
    // placement.
    VOxfDereference(placement);
    // Guards the last check of the test: if the placement left the rectangle near 0 to 100, a
    // press at 50, 50 would hit it and prove nothing.
    ASSERT_TRUE(p[0] > 150 || p[1] > 150) << "the placement must move the rectangle away from 0..100: " << p[0]
                                           << " " << p[1];

    s.event_at(V_BUTTONPRESS, p[0], p[1]);
    BSelectedObject(s.interp, &s.context, 0);
    // Three steps, from the drawing to the sub-drawing, from the inner drawing to the group, and
    // from the group to its rectangle. The placement has to be applied to members of the group
    // too.
    EXPECT_EQ(brixa_test::result(), "{" + s.drawing + " " + sd + "} {" + in + " " + g + "} {" + g + " " + r + "}");
    /* the rectangle's own coordinates in the outer drawing hold nothing */
    s.event_at(V_BUTTONPRESS, 50, 50);
    BSelectedObject(s.interp, &s.context, 0);
    EXPECT_EQ(brixa_test::result(), "");
}

TEST(BrixaRules, ViewRulesRunForTheirEventBits)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    // View rules are chosen by event bit and need no pick, so this test sets up no input event.
    add_rule(s.drawing, "draw", "lappend ::log draw $_rulectxt(obj)");
    add_rule(s.drawing, "after_attach", "lappend ::log attach");
    int code = 0;
    std::string sd = eval("sd-create [pt-create 0 0]", &code);
    ASSERT_EQ(code, TCL_OK) << sd;
    eval("cont-add " + s.drawing + " " + sd);
    VOhandle sdh = obj(sd);
    std::string in = BObject2Str(VOsdDrGet(sdh));
    add_rule(sd, "draw", "lappend ::log sd $_rulectxt(objstack)");
    add_rule(in, "draw", "lappend ::log inner");
    VOsdSetRuleFlag(sdh, 0);

    // With 0 as the last argument the sub-drawings are left out, and the top drawing's own rules
    // run alone.
    BHandleViewRules(s.interp, &s.context, BX_RU_MASK(BX_RU_EV_DRAW), 0);
    EXPECT_EQ(eval("set ::log"), "draw " + s.drawing);
    eval("set ::log {}");
    /* with sub-drawings: only those with the rule flag */
    BHandleViewRules(s.interp, &s.context, BX_RU_MASK(BX_RU_EV_DRAW), 1);
    EXPECT_EQ(eval("set ::log"), "draw " + s.drawing);
    eval("set ::log {}");
    VOsdSetRuleFlag(sdh, 1);
    BHandleViewRules(s.interp, &s.context, BX_RU_MASK(BX_RU_EV_DRAW), 1);
    // Runs from the inside out: the inner drawing, the sub-drawing, then the top drawing. The
    // stack is a list holding one pair and is itself one element of the log, which accounts for
    // the double braces.
    EXPECT_EQ(eval("set ::log"), "inner sd {{" + s.drawing + " " + sd + "}} draw " + s.drawing);
    eval("set ::log {}");
    BHandleViewRules(s.interp, &s.context, BX_RU_MASK(BX_RU_EV_AFTER_ATTACH), 1);
    EXPECT_EQ(eval("set ::log"), "attach");
    eval("set ::log {}");
    // An empty mask matches no rule, and the detach mask below finds none because no rule here has
    // that event.
    BHandleViewRules(s.interp, &s.context, 0, 1);
    BHandleViewRules(s.interp, &s.context, BX_RU_MASK(BX_RU_EV_AFTER_DETACH), 1);
    EXPECT_EQ(eval("set ::log"), "");
}

TEST(BrixaRules, EventKindsOutsideTheMaskNeverFire)
{
    // Kinds outside 0 to 31 have no bit. The mask is then 0 and matches nothing, where a plain
    // shift by such a count would be undefined in C++.
    EXPECT_EQ(BX_RU_MASK(-1), 0u);
    EXPECT_EQ(BX_RU_MASK(32), 0u);
    EXPECT_EQ(BX_RU_MASK(127), 0u);
    EXPECT_EQ(BX_RU_MASK(31), 0x80000000u);
    EXPECT_EQ(BX_RU_MASK(1), 2u);
    /* the library refuses such kinds outright */
    VOhandle r = VOruCreate();
    ASSERT_NE(r, 0u);
    // The refused kind leaves the rule as it was, so the kind read back below is still the 1 that
    // a new rule starts with.
    EXPECT_EQ(VOruSetInfo(r, 1, 40, 0), 0);
    int32_t kind = 0;
    VOruGetInfo(r, 1, &kind, 0);
    EXPECT_EQ(kind, 1);
    VOruDereference(r);
}

/* A Tcl command for the test's scripts: feeds the context's input to the
 * rules once more, as an action that presses on its own scene does. */
int nested_cmd(ClientData data, Tcl_Interp *interp, int, const char **)
{
    // Uses the same context and so the same stored event, and thus picks the same object again.
    // The action must guard against endless recursion itself.
    BHandleRules(interp, static_cast<WinContext *>(data), 0);
    return TCL_OK;
}

TEST(BrixaRules, NestedEvaluationKeepsTheOuterContext)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    // The command carries the address of a local object, so it has to be deleted before the test
    // returns.
    Tcl_CreateCommand(s.interp, "test-nested", nested_cmd, &s.context, nullptr);
    std::string r = s.rect(s.drawing, 100, 100, 400, 400, "box");
    eval("unset -nocomplain ::inner");
    // The first run sets ::inner and starts the nested one. The nested run finds the variable,
    // skips the block and just logs the object name.
    add_rule(r, "mouse_pick", "if {![info exists ::inner]} { set ::inner 1; test-nested; lappend ::log outer }; "
                              "lappend ::log $_rulectxt(objname)");
    s.event_at(V_BUTTONPRESS, 200, 200);
    BHandleRules(s.interp, &s.context, 0);
    // The nested run logs the first "/box", then the outer action goes on with "outer" and reads
    // its object name again. Had the nested run removed _rulectxt for good, that last read would
    // fail.
    EXPECT_EQ(eval("set ::log"), "/box outer /box");
    EXPECT_EQ(eval("info exists _rulectxt"), "0");
    Tcl_DeleteCommand(s.interp, "test-nested");
    eval("unset -nocomplain ::inner");
}

/* ---- Scripts that change what is being evaluated -------------------------------- */

TEST(BrixaRules, RulesRemovedByAnEarlierRuleAreSkipped)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string r = s.rect(s.drawing, 100, 100, 400, 400);
    // Empties the rule list while the evaluation is still going through it; the second rule must
    // not run from a list read earlier.
    add_rule(r, "mouse_pick", "lappend ::log first; obj-attr-set " + r + " -rules {}");
    add_rule(r, "mouse_pick", "lappend ::log second");
    add_rule(s.drawing, "mouse_pick", "lappend ::log drawing");
    s.event_at(V_BUTTONPRESS, 200, 200);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    // The drawing's rule does not step in for the rules that were removed.
    EXPECT_EQ(eval("set ::log"), "first");
    EXPECT_EQ(VOruNumInOb(obj(r)), 0);
}

TEST(BrixaRules, ObjectsDeletedByARuleStayHeldUntilTheEnd)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    int code = 0;
    std::string sd = eval("sd-create [pt-create 0 0]", &code);
    ASSERT_EQ(code, TCL_OK) << sd;
    eval("cont-add " + s.drawing + " " + sd);
    VOhandle sdh = obj(sd);
    VOsdSetRuleFlag(sdh, 1);
    std::string in = BObject2Str(VOsdDrGet(sdh));
    std::string inner = s.rect(in, 100, 100, 200, 200);
    /* the inner rule empties the sub-drawing and removes it from the view */
    add_rule(inner, "mouse_pick", "lappend ::log inner; cont-clear " + in + "; cont-remove " + s.drawing + " " + sd);
    // Runs after the rectangle has been taken out of its container, and logs 1 if its handle still
    // names an object.
    add_rule(inner, "mouse_pick", "lappend ::log inner2 [obj-valid " + inner + "]");
    add_rule(sd, "mouse_pick", "lappend ::log sd [obj-valid " + sd + "]");
    s.event_at(V_BUTTONPRESS, 150, 150);
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 2);
    // Unlike rules taken off an object, the rules of objects that left the view still run, and
    // both objects are valid to the end because the evaluation holds them.
    EXPECT_EQ(eval("set ::log"), "inner inner2 1 sd 1");
    // The removal itself took effect at once; what was kept alive is no longer part of the
    // drawing.
    EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(obj(s.drawing))), 0);
}

/* A Tcl command for the test's scripts: takes the view away from the
 * context, as a -vinst change of the widget does. */
int drop_view_cmd(ClientData data, Tcl_Interp *, int, const char **)
{
    // Clears the context's pointer and leaves the view instance alone, so the test can put the
    // same view back later.
    static_cast<WinContext *>(data)->settings.vinst = nullptr;
    return TCL_OK;
}

TEST(BrixaRules, EvaluationEndsWhenTheContextShowsAnotherView)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    Tcl_CreateCommand(s.interp, "test-drop-view", drop_view_cmd, &s.context, nullptr);
    std::string r = s.rect(s.drawing, 100, 100, 400, 400);
    // Same area as the rectangle before it but added later, so it is on top and its rules are the
    // ones that run.
    std::string g = s.rect(s.drawing, 100, 100, 400, 400);
    add_rule(g, "mouse_pick", "lappend ::log first; test-drop-view");
    add_rule(g, "mouse_pick", "lappend ::log second");
    add_rule(r, "mouse_pick", "lappend ::log below");
    s.event_at(V_BUTTONPRESS, 200, 200);
    BHandleRules(s.interp, &s.context, 0);
    // The second rule belongs to the same object and is still attached; it is skipped because the
    // context no longer shows the view the run began with.
    EXPECT_EQ(eval("set ::log"), "first");
    EXPECT_EQ(eval("info exists _rulectxt"), "0");
    /* no view: nothing to pick, and findobj is empty */
    EXPECT_EQ(BHandleRules(s.interp, &s.context, 0), 0);
    BSelectedObject(s.interp, &s.context, 1);
    EXPECT_EQ(brixa_test::result(), "");
    Tcl_DeleteCommand(s.interp, "test-drop-view");
    // Returns the view that the command took away; RuleScene kept its own pointer to it all along.
    s.context.settings.vinst = s.vinst;
}

TEST(BrixaRules, DeletingTheViewInstanceEndsEvaluation)
{
    BRIXA_NEED_INTERP();
    RuleScene s;
    ASSERT_TRUE(s.ready());
    std::string r = s.rect(s.drawing, 100, 100, 400, 400);
    // Here the context is not told: its view pointer stays as it was while the view goes, so the
    // evaluation has to notice the deletion by other means than a changed pointer.
    add_rule(r, "mouse_pick", "lappend ::log first; v-delete " + s.vi);
    add_rule(r, "mouse_pick", "lappend ::log second");
    add_rule(s.drawing, "mouse_pick", "lappend ::log drawing");
    s.event_at(V_BUTTONPRESS, 200, 200);
    BHandleRules(s.interp, &s.context, 0);
    // Neither the next rule of the rectangle nor the drawing's rule runs once the view is gone.
    EXPECT_EQ(eval("set ::log"), "first");
    EXPECT_EQ(eval("info exists _rulectxt"), "0");
}

} // namespace

namespace {

/* The same through a real scene widget, so that the sanitizer build sees
 * the widget freed by a rule while the rules of its view run. */
TEST(BrixaRules, ARuleThatDestroysTheSceneEndsTheEvaluation)
{
    BRIXA_NEED_INTERP();
    int code = 0;
    // The rectangle covers 0 to 1000 and the press lands in the middle of the 200 by 150 window,
    // so it is hit. The first action destroys the widget during its own input. The results are
    // collected in res before the view and the log are removed, since the script must return them
    // last.
    std::string out = eval(R"(
        set vi [v-create]
        v-attr-get $vi -drawing dr
        set r [re-create [pt-create 0 0] [pt-create 1000 1000]]
        obj-attr-set $r -fillstatus fill
        cont-add $dr $r
        set ::log {}
        foreach cmd {{lappend ::log first; destroy .rs} {lappend ::log second}} {
            set ru [ru-create]
            ru-attr-set $ru -command $cmd
            obj-attr-get $r -rules old
            obj-attr-set $r -rules [concat $old $ru]
        }
        scene .rs -width 200 -height 150
        pack .rs
        update
        .rs configure -vinst $vi
        update
        .rs bpress 1 100 75 0 0 0
        update
        set res [list $::log [winfo exists .rs] [info exists _rulectxt] [llength [info commands .rs]]]
        v-delete $vi
        unset ::log
        set res
    )",
                           &code);
    EXPECT_EQ(code, TCL_OK) << out;
    // One action ran; after it the window, the _rulectxt array and the widget command are all
    // gone.
    EXPECT_EQ(out, "first 0 0 0");
}

} // namespace
