/* The graph rows of the object attribute table through obj-attr-get and
 * obj-attr-set, on graphs made by dg-create over variables made here:
 * format, layout and formatter arguments; titles, labels, colours with
 * default, fonts and tick-label sources; context flags, grid and legend;
 * the per-variable rows; and formats from scripts drawn on a metafile. */
#include <string.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "qn_datagroup.h"
#include "qn_dsapi.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_formatter.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_tscreen.h"
#include "qn_transform.h"
#include "qn_viewapi.h"

namespace {

using brixa_test::eval;

// One script and the exact text it must return. Most scripts end in a list, so one string covers
// values, catch codes and messages together.
struct Case {
    const char *script;
    const char *expected;
};

// Gives each test an instance, a data source and four variables of its own, reachable from C
// through the members and from scripts through the globals v1, v2, v3 and t1. Scripts make graphs
// with mkg, which notes them in ::made so that TearDown can delete them.
class GrAttr : public testing::Test {
protected:
    void SetUp() override
    {
        BRIXA_NEED_INTERP();
        vi = VinstCreate(brixa_test::interp());
        ds = BDpSeqCreate(vi, nullptr);
        const char *names[] = {"v1", "v2", "v3", "t1"};
        for (int i = 0; i < 4; i++) {
            vars[i] = BDpSeqCreateVar(ds);
            // The first three variables are set up with 8 and t1 with 9; t1 is the one that
            // ScriptFormatsDrawOnAMetafile fills with the text hello.
            TdsvEditAttributes(vars[i], names[i], i == 3 ? 9 : 8, -1, -1, -1);
            // The handle text goes into a global variable, since the cases use $v1 at the top
            // level and mkg reaches it as $::v1.
            Tcl_SetVar(brixa_test::interp(), names[i], BVar2Str(vars[i]), TCL_GLOBAL_ONLY);
        }
        /* A graph of three variables, optionally in another format. */
        eval("proc mkg {{format {}}} {"
             "  set g [dg-create [pt-create 0 0] [pt-create 100 100] $::v1];"
             "  obj-attr-set $g -v2dp $::v2 -v3dp $::v3;"
             "  if {$format ne {}} {obj-attr-set $g -format $format};"
             "  obj-reference $g; lappend ::made $g;"
             "  return $g }");
        // The interpreter outlives the fixture, so the list is emptied here and again in TearDown;
        // a stale handle in it would be deleted a second time.
        eval("set ::made {}");
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp gave up early. Without an interpreter there are no graphs
        // and no instance to remove.
        if (!brixa_test::interp())
            return;
        // The graphs are bound to variables of this instance, so they go before it.
        eval("foreach g $::made {obj-delete $g}; set ::made {}");
        VinstDelete(vi);
        // Runs the idle callbacks still queued until none is left, so that work put off by this
        // test does not run during the next one. TCL_DONT_WAIT makes the loop end instead of
        // blocking.
        while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
        }
    }
    // Runs the cases in order in one interpreter, and their variables carry over: a case that does
    // not call mkg works on the $g left by an earlier one, so such cases cannot be moved or run
    // alone. A mismatch is recorded and the following cases still run.
    static void run(const std::vector<Case> &cases)
    {
        for (const Case &c : cases)
            EXPECT_EQ(eval(c.script), c.expected) << c.script;
    }
    // Turns the handle text that a script returns into the handle the C calls take.
    static VOhandle graph(const std::string &text) { return BStr2Object(text.c_str()); }

    Vinst *vi = nullptr;
    DATASOURCE *ds = nullptr;
    // In the order v1, v2, v3, t1.
    DSVAR *vars[4] = {};
};

// obj-attr-get stores each value in the variable named after the attribute and itself returns an
// empty string. That is the {} standing between message and value in many expected lists. Reading
// after a failed set shows that the old value stayed: samples is still 10 after -1 was refused.
TEST_F(GrAttr, FormatAndLayout)
{
    // The scroll amount may equal the number of samples but not exceed it: with 20 samples, 20 is
    // taken and 21 refused. Messages are built up in stages: Tcl's own complaint if there is one,
    // then the attribute's text after a space, then the "Unable to set" part. With no complaint
    // from Tcl the text therefore begins with the space.
    run({
        {"set g [mkg]; obj-attr-get $g -format f -numvalues n; list $f $n", "{Line Graph} 3"},
        {"set g [mkg]; list [catch {obj-attr-set $g -format Nope} m] $m [obj-attr-get $g -format f] $f",
         "1 {Unknown format 'Nope'. Unable to set attribute 'format'.} {} {Line Graph}"},
        {"set g [mkg {Bar Chart}]; obj-attr-get $g -format f; set f", "Bar Chart"},
        {"set g [mkg]; list [catch {obj-attr-set $g -samples -1} m] $m [obj-attr-get $g -samples s] $s",
         "1 { Invalid number of slots. Unable to set attribute 'samples'.} {} 10"},
        {"set g [mkg]; list [catch {obj-attr-set $g -samples abc} m] $m",
         "1 {expected integer but got \"abc\" Invalid number of slots. Unable to set attribute 'samples'.}"},
        {"set g [mkg]; obj-attr-set $g -samples 20 -scrollamount 20;"
         " list [catch {obj-attr-set $g -scrollamount 21} m] $m [obj-attr-get $g -scrollamount s] $s",
         "1 { Invalid scroll amount. Unable to set attribute 'scrollamount'.} {} 20"},
        {"set g [mkg]; list [catch {obj-attr-set $g -scrollamount -1} m] $m",
         "1 { Invalid scroll amount. Unable to set attribute 'scrollamount'.}"},
        {"set g [mkg]; obj-attr-set $g -timestart 2.5 -timeincrement 0.1;"
         " obj-attr-get $g -timestart a -timeincrement b; list $a $b",
         "2.5 0.1"},
        {"set g [mkg]; obj-attr-set $g -timeincrement 3; obj-attr-get $g -timestart a -timeincrement b; list $a $b",
         "1.0 3.0"},
        {"set g [mkg]; list [catch {obj-attr-set $g -timestart x} m] $m [catch {obj-attr-set $g -timeincrement y} m2] $m2",
         "1 {expected floating-point number but got \"x\" Invalid time start. Unable to set attribute 'timestart'.}"
         " 1 {expected floating-point number but got \"y\" Invalid time increment. Unable to set attribute "
         "'timeincrement'.}"},
        {"set g [mkg]; obj-attr-set $g -bevelbar yes -frametype box; obj-attr-get $g -bevelbar b -frametype f;"
         " set r [list $b $f]; obj-attr-set $g -frametype default -bevelbar 0; obj-attr-get $g -frametype f -bevelbar b;"
         " lappend r $f $b [catch {obj-attr-set $g -frametype oval} m] $m [catch {obj-attr-set $g -bevelbar maybe} m2] $m2",
         "1 box none 0 1 { Invalid frametype. Unable to set attribute 'frametype'.} 1 {expected boolean value but got "
         "\"maybe\" Invalid bevelbar flag. Unable to set attribute 'bevelbar'.}"},
        {"set g [mkg]; obj-attr-set $g -databackgroundcolor {255 0 0}; obj-attr-get $g -databackgroundcolor c;"
         " list $c [catch {obj-attr-set $g -databackgroundcolor nosuch} m] $m",
         "{255 0 0} 1 {Bad color spec 'nosuch'. Unable to set attribute 'databackgroundcolor'.}"},
    });
}

// A group made directly in C has no axis record, unlike a graph whose time attributes a script has
// set. Reading the start and the increment must then give the default 1.0 for both.
TEST_F(GrAttr, TimeStartWithoutAxisRecord)
{
    BRIXA_NEED_INTERP();
    QN_DATAGROUP *dg = VPdgcreate();
    ASSERT_NE(dg, nullptr);
    ASSERT_EQ(dg->axes, nullptr);
    VOhandle g = VOdgCreate(dg, VOptCreate(0, 0, 0, 0), VOptCreate(0, 10, 10, 0), nullptr);
    ASSERT_NE(g, 0u);
    ASSERT_EQ(VOdgGetDgp(g), dg);
    // Checked again after VOdgCreate: if making the graph had added the record, the read below
    // would no longer test the missing one.
    ASSERT_EQ(dg->axes, nullptr);
    // Hands the graph to the script under the name the other tests use.
    Tcl_SetVar(brixa_test::interp(), "g", BObject2Str(g), TCL_GLOBAL_ONLY);
    EXPECT_EQ(eval("obj-attr-get $g -timestart a -timeincrement b; list $a $b"), "1.0 1.0");
    /* No formatter bound: the format reads unknown. */
    VPdgdf(dg, 0);
    EXPECT_EQ(eval("obj-attr-get $g -format f; set f"), "unknown");
    // This graph was not made by mkg, so TearDown does not know it. Taking a reference and
    // dropping it again lets go of it here.
    VOobDereference(VOobReference(g));
}

// The argument list is merged, not replaced. An entry with a value sets its key and an entry with
// the key alone removes it, so {{a 1} {b 2}} followed by {{a 3} b} leaves only {a 3}. Entries take
// effect one by one: {c 1} stays although the next entry is refused, and {d 2} is not reached.
TEST_F(GrAttr, FormatterArguments)
{
    // justify and cformat are other views of the same list on a Digital Readout: Left shows up in
    // plist as {Justify Left}, and %5.2f as {{Value Format} %5.2f}. Center is the default and is
    // kept by having no entry, so plist reads empty after it. A Bar Chart does not have these two
    // attributes.
    run({
        {"set g [mkg]; obj-attr-set $g -plist {{a 1} {b 2}}; obj-attr-set $g -plist {{a 3} b};"
         " obj-attr-get $g -plist p; set p",
         "{a 3}"},
        {"set g [mkg]; list [catch {obj-attr-set $g -plist {{c 1} {x y z} {d 2}}} m] $m [obj-attr-get $g -plist p] $p",
         "1 {Bad entry 'x y z'. Unable to set attribute 'plist'.} {} {{c 1}}"},
        {"set g [mkg]; catch {obj-attr-set $g -plist \"\\{a\"} m; set m",
         "Bad list '{a'. Unable to set attribute 'plist'."},
        {"set g [mkg]; catch {obj-attr-set $g -plist {{c 1} \"\\{x\"}} m; set m",
         "Bad item'{x,. Unable to set attribute 'plist'."},
        {"set g [mkg {Digital Readout}]; obj-attr-get $g -justify j; set r $j;"
         " obj-attr-set $g -justify Left; obj-attr-get $g -justify j -plist p; lappend r $j $p;"
         " obj-attr-set $g -justify Center; obj-attr-get $g -justify j -plist p; lappend r $j $p;"
         " obj-attr-set $g -justify center; obj-attr-get $g -justify j; lappend r $j",
         "Center Left {{Justify Left}} Center {} center"},
        {"set g [mkg {Digital Readout}]; obj-attr-set $g -cformat %5.2f; obj-attr-get $g -cformat c -plist p;"
         " set r [list $c $p]; obj-attr-set $g -cformat {}; obj-attr-get $g -cformat c; lappend r $c",
         "%5.2f {{{Value Format} %5.2f}} {}"},
        {"set g [mkg {Bar Chart}]; list [catch {obj-attr-get $g -cformat c} m] $m"
         " [catch {obj-attr-set $g -justify Left} m2] $m2",
         "1 {Invalid attribute '-cformat' for object.} 1 {Invalid attribute '-justify' for object.}"},
    });
}

// A text and a variable exclude each other for the title and the axis labels. Binding a variable
// drops the text, and unbinding it again does not bring the text back, so both read empty
// afterwards.
TEST_F(GrAttr, TitlesAndLabels)
{
    // Options in one command apply from left to right, so -title x -title {} ends empty. The
    // accented title is compared inside Tcl, which keeps the expected string plain ASCII and
    // independent of the encoding in which the result comes back. A d1labelvar of three elements
    // is accepted and binds nothing, whereas a two-element spec with an unknown variable is an
    // error.
    run({
        {"set g [mkg]; obj-attr-set $g -title \"caf\\u00e9\" -tlabel T -d2label D;"
         " obj-attr-get $g -title t -tlabel a -d1label b -d2label c; list [string equal $t \"caf\\u00e9\"] $a $b $c",
         "1 T {} D"},
        {"set g [mkg]; obj-attr-set $g -title x -title {}; obj-attr-get $g -title t; set t", ""},
        {"set g [mkg]; obj-attr-set $g -titlevar [list $v1 %5.1f]; obj-attr-get $g -titlevar tv;"
         " string equal $tv [list $v1 %5.1f]",
         "1"},
        {"set g [mkg]; obj-attr-set $g -title hello -titlevar [list $v1 %g]; obj-attr-set $g -titlevar {{} %g};"
         " obj-attr-get $g -titlevar tv -title t; list $tv $t",
         "{{} {}} {}"},
        {"set g [mkg]; list [catch {obj-attr-set $g -titlevar {dp-1 %g}} m] $m",
         "1 {Bad label spec 'dp-1 %g'.Invalid spec 'dp-1 %g'. Unable to set attribute 'titlevar'.}"},
        {"set g [mkg]; obj-attr-set $g -tlabel hello -tlabelvar [list $v2 %g]; obj-attr-get $g -tlabelvar lv;"
         " string equal $lv [list $v2 %g]",
         "1"},
        {"set g [mkg]; obj-attr-set $g -d1labelvar {a b c}; obj-attr-get $g -d1labelvar lv; set lv", "{} {}"},
        {"set g [mkg]; obj-attr-set $g -tlabel hello -tlabelvar [list $v2 %g]; obj-attr-set $g -tlabelvar {};"
         " obj-attr-get $g -tlabelvar lv -tlabel t; list $lv $t",
         "{{} {}} {}"},
        {"set g [mkg]; list [catch {obj-attr-set $g -tlabelvar {junk %g}} m] $m",
         "1 {'junk' is not a valid dp. Unable to set attribute 'tlabelvar'.}"},
        {"set g [mkg]; obj-attr-set $g -d2labelvar {{} {}}; obj-attr-get $g -d2labelvar lv; set lv", "{} {}"},
    });
}

// A handle text that was once good must be refused as firmly as one that was never good, in each
// attribute that takes a variable.
TEST_F(GrAttr, DeletedVariableHandlesAreRefused)
{
    BRIXA_NEED_INTERP();
    DSVAR *gone = BDpSeqCreateVar(ds);
    TdsvEditAttributes(gone, "gone", 8, -1, -1, -1);
    // The text has to be taken while the variable still exists; afterwards only this copy of it
    // remains to try on the attributes.
    std::string text = BVar2Str(gone);
    // BVarDelete answers 1 for success. The assertion matters because the cases below mean nothing
    // if the variable is still alive.
    ASSERT_EQ(BVarDelete(gone), 1);
    Tcl_SetVar(brixa_test::interp(), "gone", text.c_str(), TCL_GLOBAL_ONLY);
    // The reads after each failed set show that no binding was left half made. Each kind has its
    // own empty form: {{} {}} for a label or range pair, {{} {} 0} for tick labels with a length,
    // and {{} {} 0 0} for time labels with a length and an increment.
    run({
        {"set g [mkg]; list [catch {obj-attr-set $g -v1dp $gone} m] [string equal $m"
         " \"'$gone' is not a valid dp. Unable to set attribute 'v1dp'.\"]",
         "1 1"},
        {"set g [mkg]; list [catch {obj-attr-set $g -v4dp $gone} m] $m",
         "1 {Invalid index in 'v4dp'. Unable to set attribute 'v4dp'.}"},
        {"set g [mkg]; list [catch {obj-attr-set $g -titlevar [list $gone %g]} m] [obj-attr-get $g -titlevar tv] $tv",
         "1 {} {{} {}}"},
        {"set g [mkg]; list [catch {obj-attr-set $g -tlabelvar [list $gone %g]} m] [obj-attr-get $g -tlabelvar tv] $tv",
         "1 {} {{} {}}"},
        {"set g [mkg]; list [catch {obj-attr-set $g -tticlabelvar [list $gone %g 3]} m]"
         " [catch {obj-attr-set $g -tticlabeltime [list $gone %g 3 4]} m] [catch {obj-attr-set $g -v1rangevars"
         " [list $gone {}]} m] [obj-attr-get $g -tticlabelvar a -tticlabeltime b -v1rangevars c] $a $b $c",
         "1 1 1 {} {{} {} 0} {{} {} 0 0} {{} {}}"},
    });
}

TEST_F(GrAttr, ColoursWithDefaultReadAsTheFrameColour)
{
    BRIXA_NEED_INTERP();
    // Leaves the graph in the global g for the cases and keeps its text here for the C calls.
    std::string g = eval("set g [mkg]");
    // Two colours that differ from each other, so that a reading shows which of them an unset
    // attribute falls back to.
    VPdgfrrgb(VOdgGetDgp(graph(g)), 10, 20, 30);
    VPdgbkrgb(VOdgGetDgp(graph(g)), 0, 0, 255);
    // For titles and labels, both "empty" and {} remove the own colour and the reading returns to
    // 10 20 30. The grid colour behaves differently: the same two words leave it alone, so it
    // still reads 0 255 0. The per-variable label colour reports a bad name without the "Bad color
    // spec" text.
    run({
        /* Without a colour object of its own the data background reads as
         * the colour the group draws it with: its background colour. */
        {"obj-attr-get $g -databackgroundcolor c; set c", "0 0 255"},
        {"obj-attr-get $g -titlecolor a -tlabelcolor b -d1ticlabelcolor c -gridcolor d -v1labelcolor e"
         " -v2ticlabelcolor f; list $a $b $c $d $e $f",
         "{10 20 30} {10 20 30} {10 20 30} {10 20 30} {10 20 30} {10 20 30}"},
        {"obj-attr-set $g -titlecolor {255 0 0} -d2labelcolor blue; obj-attr-get $g -titlecolor a -d2labelcolor b;"
         " list $a $b",
         "{255 0 0} {0 0 255}"},
        {"obj-attr-set $g -titlecolor empty -d2labelcolor {}; obj-attr-get $g -titlecolor a -d2labelcolor b; list $a $b",
         "{10 20 30} {10 20 30}"},
        {"list [catch {obj-attr-set $g -titlecolor bogus} m] $m", "1 {Bad color spec 'bogus'. Unable to set attribute "
                                                                  "'titlecolor'.}"},
        {"list [catch {obj-attr-set $g -v1labelcolor bogus} m] $m", "1 { Unable to set attribute 'v1labelcolor'.}"},
        {"obj-attr-set $g -gridcolor {0 255 0} -gridcolor empty -gridcolor {}; obj-attr-get $g -gridcolor c; set c",
         "0 255 0"},
        {"list [catch {obj-attr-set $g -gridcolor bogus} m] $m",
         "1 {Bad color spec 'bogus'. Unable to set attribute 'gridcolor'.}"},
    });
}

// A descriptor has exactly eight elements: the font name, three booleans, an integer and three
// floating-point numbers. Seven are refused.
TEST_F(GrAttr, FontDescriptors)
{
    BRIXA_NEED_INTERP();
    std::string g = eval("set g [mkg]");
    QN_DATAGROUP *dg = VOdgGetDgp(graph(g));
    // Values come back in normal form, not as they were typed: no and yes read as 0 and 1, and 90
    // in the last place reads as 90.0. A graph without a font of its own reads as an empty string.
    run({
        {"obj-attr-get $g -titlefont f; set f", ""},
        {"obj-attr-set $g -titlefont {Arial 1 1 0 120 0 0 0}; obj-attr-get $g -titlefont f; set f",
         "Arial 1 1 0 120 0.0 0.0 0.0"},
        {"obj-attr-set $g -tlabelfont {Courier no no yes 0 1.5 2.5 90}; obj-attr-get $g -tlabelfont f; set f",
         "Courier 0 0 1 0 1.5 2.5 90.0"},
        {"list [catch {obj-attr-set $g -titlefont {Arial 1 1 0 120 0 0}} m] $m",
         "1 { Invalid font descriptor. Unable to set attribute 'titlefont'.}"},
        {"list [catch {obj-attr-set $g -d1ticlabelfont {A x 0 0 0 0 0 0}} m] $m",
         "1 {expected boolean value but got \"x\" Invalid font descriptor. Unable to set attribute 'd1ticlabelfont'.}"},
        {"obj-attr-set $g -v2labelfont {B 0 1 0 80 0 0 0} -v3ticlabelfont {C 1 0 0 0 1 1 0};"
         " obj-attr-get $g -v2labelfont a -v3ticlabelfont b; list $a $b",
         "{B 0 1 0 80 0.0 0.0 0.0} {C 1 0 0 0 1.0 1.0 0.0}"},
    });
    /* Bold false stores weight 400, italic true a slant of 20.0. */
    EXPECT_EQ(eval("obj-attr-set $g -titlefont {Arial 0 1 0 120 0 0 0}"), "");
    // Looks at the record the setter stored in the group, because the descriptor shows bold and
    // italic only as 0 or 1.
    const VItitlefont *font = VGdgtitlefont(dg);
    ASSERT_NE(font, nullptr);
    float slant = 0;
    // The slant is a float kept in an integer word. Copying the bytes keeps its bit pattern, where
    // a plain conversion of the word would give a different number.
    memcpy(&slant, &font->word[3], sizeof slant);
    EXPECT_EQ(font->word[5], 400);
    EXPECT_EQ(slant, 20.0f);
    /* A weight of exactly 400 is not bold, one above is; a slant of
     * exactly 20.0 is italic, one below is not. */
    struct {
        int32_t weight;
        float slant;
        const char *expected;
    } records[] = {
        {400, 20.0f, "0 1"},
        {401, 19.9f, "1 0"},
    };
    // Puts a record straight into the group, past the descriptor parser, which can store only its
    // own fixed weights and slants. So 400 with 20.0 must read "0 1", and 401 with 19.9 must read
    // "1 0".
    for (const auto &r : records) {
        // Clears the words the loop does not set, since the getter reads the whole record to build
        // its descriptor.
        VItitlefont f{};
        f.word[5] = r.weight;
        memcpy(&f.word[3], &r.slant, sizeof r.slant);
        VPdgtitlefont(dg, &f);
        // Elements 1 and 2 of the descriptor are bold and italic; the other elements do not matter
        // here.
        EXPECT_EQ(eval("obj-attr-get $g -titlefont f; lrange $f 1 2"), r.expected);
    }
    // An empty descriptor removes the font, and the attribute reads as it did before one was set.
    EXPECT_EQ(eval("obj-attr-set $g -titlefont {}; obj-attr-get $g -titlefont f; set f"), "");
}

// The time axis takes its tick labels from one source at a time: fixed strings, a variable, or a
// variable holding a time. Setting one clears the reading of the source before it.
TEST_F(GrAttr, TickLabelKindsReplaceEachOther)
{
    // These cases form one sequence on a single graph. The refused spec {{} %g 5} must leave the
    // time source set just before it in place, while {{} x y z} is accepted and clears that source
    // without looking at its last three words. An empty list clears strings in the same way, and
    // the d1, d2 and v1 strings are kept apart from each other.
    run({
        {"set g [mkg]; obj-attr-set $g -tticlabelstrings {a b c}; obj-attr-get $g -tticlabelstrings s -tticlabelvar tv;"
         " list $s $tv",
         "{a b c} {{} {} 0}"},
        {"obj-attr-set $g -tticlabelvar [list $v1 %3.0f 4]; obj-attr-get $g -tticlabelstrings s -tticlabelvar tv;"
         " list $s [string equal $tv [list $v1 %3.0f 4]]",
         "{} 1"},
        {"obj-attr-set $g -tticlabelvar [list $v2 %4.1f 6]; obj-attr-get $g -tticlabelvar tv;"
         " string equal $tv [list $v2 %4.1f 6]",
         "1"},
        {"obj-attr-set $g -tticlabeltime [list $v1 %H:%M 5 60]; obj-attr-get $g -tticlabelvar tv -tticlabeltime tt;"
         " list $tv [string equal $tt [list $v1 %H:%M 5 60]]",
         "{{} {} 0} 1"},
        {"list [catch {obj-attr-set $g -tticlabelvar {{} %g 5}} m] $m [obj-attr-get $g -tticlabeltime tt]"
         " [string equal $tt [list $v1 %H:%M 5 60]]",
         "1 {Bad tick label spec '{} %g 5'. Unable to set attribute 'tticlabelvar'.} {} 1"},
        {"obj-attr-set $g -tticlabeltime {{} x y z}; obj-attr-get $g -tticlabeltime tt; set tt", "{} {} 0 0"},
        {"obj-attr-set $g -tticlabelstrings {p q} -tticlabelstrings {}; obj-attr-get $g -tticlabelstrings s; set s", ""},
        {"obj-attr-set $g -d1ticlabelstrings {x y} -d2ticlabelstrings {\"two words\"};"
         " obj-attr-get $g -d1ticlabelstrings a -d2ticlabelstrings b -v1ticlabelstrings c; list $a $b $c",
         "{x y} {{two words}} {}"},
        {"obj-attr-set $g -v1ticlabelstrings {lo hi}; obj-attr-get $g -v1ticlabelstrings c; set c", "lo hi"},
    });
}

TEST_F(GrAttr, ContextFlagsGridAndLegend)
{
    BRIXA_NEED_INTERP();
    // Each flag has its own complaint, so the table pairs the attribute with its text; a message
    // wired to the wrong attribute shows up by name.
    struct {
        const char *name, *message;
    } flags[] = {
        {"context", "Invalid context spec."},
        {"outline", "Invalid outline spec."},
        {"opaque", "Invalid opaque spec."},
        {"timegrid", "Invalid time grid spec."},
        {"valuegrid", "Invalid value grid spec."},
        {"ttics", "Invalid time tic spec."},
        {"d1tics", "Invalid d1 tic spec."},
        {"d2tics", "Invalid d2 tic spec."},
        {"rolltics", "Invalid roll tic spec."},
        {"pitchtics", "Invalid pitch tic spec."},
        {"vtics", "Invalid value tic spec."},
        {"tticlabels", "Invalid time tic label spec."},
        {"d1ticlabels", "Invalid d1 tic label spec."},
        {"d2ticlabels", "Invalid d2 tic label spec."},
        {"rollticlabels", "Invalid roll tic label spec."},
        {"pitchticlabels", "Invalid pitch tic label spec."},
        {"vticlabels", "Invalid value tic label spec."},
        {"minttics", "Invalid min time tic spec."},
        {"mind1tics", "Invalid min d1 tic spec."},
        {"mind2tics", "Invalid min d2 tic spec."},
        {"minvtics", "Invalid min value tic spec."},
    };
    // One graph serves the whole loop, so a flag is tested while those before it are already
    // switched on.
    eval("set g [mkg]");
    for (const auto &f : flags) {
        std::string n = f.name;
        // Sets both states explicitly and reads after each, so the result "0 1" does not depend on
        // the flag's default. It leaves the flag on for the next check.
        EXPECT_EQ(eval("obj-attr-set $g -" + n + " 0; obj-attr-get $g -" + n + " a; obj-attr-set $g -" + n +
                       " yes; obj-attr-get $g -" + n + " b; list $a $b"),
                  "0 1")
            << n;
        // The refused word must leave the 1 from the step before. In these messages a newline, not
        // a space, separates Tcl's complaint from the flag's own text.
        EXPECT_EQ(eval("list [catch {obj-attr-set $g -" + n + " foo} m] $m [obj-attr-get $g -" + n + " c] $c"),
                  "1 {expected boolean value but got \"foo\"\n" + std::string(f.message) +
                      " Unable to set attribute '" + n + "'.} {} 1")
            << n;
    }
    // The two pitch attributes are switched in opposite directions to show that they do not share
    // one flag. The legend word "default" reads back as horizontal. A grid line type that was not
    // set reads "empty", and solid reads back as its number, 1.
    run({
        {"obj-attr-set $g -pitchtics 1 -pitchticlabels 0; obj-attr-get $g -pitchtics a -pitchticlabels b;"
         " obj-attr-set $g -pitchticlabels 1 -pitchtics 0; obj-attr-get $g -pitchtics c -pitchticlabels d;"
         " list $a $b $c $d",
         "1 0 0 1"},
        {"obj-attr-set $g -legend default; obj-attr-get $g -legend a; obj-attr-set $g -legend none;"
         " obj-attr-get $g -legend b; obj-attr-set $g -legend vertical; obj-attr-get $g -legend c;"
         " obj-attr-set $g -legend none -legend horizontal; obj-attr-get $g -legend d; list $a $b $c $d",
         "horizontal none vertical horizontal"},
        {"list [catch {obj-attr-set $g -legend up} m] $m [obj-attr-get $g -legend l] $l",
         "1 { Invalid legend spec 'up'. Unable to set attribute 'legend'.} {} horizontal"},
        {"set g2 [mkg]; obj-attr-get $g2 -gridlinetype a; obj-attr-set $g2 -gridlinetype 3; obj-attr-get $g2"
         " -gridlinetype b; obj-attr-set $g2 -gridlinetype solid; obj-attr-get $g2 -gridlinetype c; list $a $b $c"
         " [catch {obj-attr-set $g2 -gridlinetype x} m] $m [obj-attr-get $g2 -gridlinetype d] $d",
         "empty 3 1 1 {Invalid line type 'x'. Unable to set attribute 'gridlinetype'.} {} 1"},
    });
}

// Variables are numbered from 1 without gaps. Setting the index just past the last one appends, so
// v4dp works on three variables and v5dp does not. Setting an empty value removes the variable and
// moves the later ones down, after which v2dp reads what was v3.
TEST_F(GrAttr, VariableList)
{
    // Attribute names and indexes fail at different stages. v0dp and v01dp do not fit the pattern
    // [1-9][0-9]* and so are no attributes at all. v99999999999dp fits it, but the number is
    // beyond a 32-bit integer and is reported as a bad index. One case first loads variable 2 with
    // range variables, strings, a font and colours, so that its removal has to deal with them too.
    run({
        {"set g [mkg]; obj-attr-get $g -numvalues n -v1dp a -v2dp b -v3dp c;"
         " list $n [string equal [list $a $b $c] [list $v1 $v2 $v3]]",
         "3 1"},
        {"set g [mkg]; obj-attr-set $g -v4dp $v1; obj-attr-get $g -numvalues n -v4dp d; list $n [string equal $d $v1]",
         "4 1"},
        {"set g [mkg]; list [catch {obj-attr-set $g -v5dp $v1} m] $m [obj-attr-get $g -numvalues n] $n",
         "1 {Invalid index in 'v5dp'. Unable to set attribute 'v5dp'.} {} 3"},
        {"set g [mkg]; obj-attr-set $g -v2dp {}; obj-attr-get $g -numvalues n -v2dp b; list $n [string equal $b $v3]",
         "2 1"},
        {"set g [mkg]; obj-attr-set $g -v1dp $v3; obj-attr-get $g -v1dp a; string equal $a $v3", "1"},
        {"set g [mkg]; obj-attr-set $g -v2rangevars [list $v1 $v1] -v2ticlabelstrings {a b}"
         " -v2labelfont {A 0 0 0 0 0 0 0} -v2color {{5 red}}; obj-attr-set $g -v2dp {};"
         " obj-attr-get $g -numvalues n -v2dp b; list $n [string equal $b $v3]",
         "2 1"},
        {"set g [mkg]; list [catch {obj-attr-set $g -v1dp junk} m] $m",
         "1 {'junk' is not a valid dp. Unable to set attribute 'v1dp'.}"},
        {"set g [mkg]; list [catch {obj-attr-get $g -v0dp x} m] $m [catch {obj-attr-get $g -v01dp x} m2] $m2",
         "1 {Invalid attribute '-v0dp' for object.} 1 {Invalid attribute '-v01dp' for object.}"},
        {"set g [mkg]; list [catch {obj-attr-get $g -v99999999999dp x} m] $m"
         " [catch {obj-attr-set $g -v99999999999dp $v1} m2] $m2",
         "1 {Invalid index in 'v99999999999dp'. Unable to read attribute 'v99999999999dp'.} 1 {Invalid index in "
         "'v99999999999dp'. Unable to set attribute 'v99999999999dp'.}"},
        {"set g [mkg]; list [catch {obj-attr-get $g -v4name x} m] $m",
         "1 {Invalid index in 'v4name'. Unable to read attribute 'v4name'.}"},
    });
}

// The first case makes the graph and the others go on with it, so a value set early, such as the
// range -5.0 5.0, is what a later refused set has to leave untouched.
TEST_F(GrAttr, VariableRows)
{
    // A line width of 300 reads back as 44, since only its low eight bits are kept: 300 - 256 =
    // 44. Either half of rangevars may be empty, but both must be given. The reason for a refused
    // marker reaches only ::errorInfo, so the case empties that variable first; marker names are
    // matched with their case, and Circle is not circle.
    run({
        {"set g [mkg]; obj-attr-set $g -v1range {-5 5}; obj-attr-get $g -v1range r; set r", "-5.0 5.0"},
        {"list [catch {obj-attr-set $g -v1range {5 1}} m] $m [obj-attr-get $g -v1range r] $r",
         "1 {Upper limit '1' not less than '5'. Unable to set attribute 'v1range'.} {} {-5.0 5.0}"},
        {"obj-attr-set $g -v1rangevars [list $v2 {}]; obj-attr-get $g -v1rangevars rv; string equal $rv [list $v2 {}]",
         "1"},
        {"obj-attr-set $g -v1rangevars [list {} $v3]; obj-attr-get $g -v1rangevars rv; string equal $rv [list {} $v3]",
         "1"},
        {"list [catch {obj-attr-set $g -v1rangevars {junk {}}} m] $m [catch {obj-attr-set $g -v1rangevars"
         " [list $v2]} m2] $m2",
         "1 { Unable to set attribute 'v1rangevars'.} 1 { Unable to set attribute 'v1rangevars'.}"},
        {"obj-attr-set $g -v1rangevars {{} {}}; obj-attr-get $g -v1rangevars rv; set rv", "{} {}"},
        {"obj-attr-set $g -v2log 1; obj-attr-get $g -v2log a -v1log b; list $a $b"
         " [catch {obj-attr-set $g -v2log x} m] $m",
         "1 0 1 {expected boolean value but got \"x\" Bad logarithmic spec. Unable to set attribute 'v2log'.}"},
        {"obj-attr-set $g -v3label \"\\u00e9t\\u00e9\" -v3name speed; obj-attr-get $g -v3label a -v3name b;"
         " set r [list [string equal $a \"\\u00e9t\\u00e9\"] $b]; obj-attr-set $g -v3label {} -v3name {};"
         " obj-attr-get $g -v3label a -v3name b; lappend r $a $b",
         "1 speed {} {}"},
        {"obj-attr-set $g -v1linetype solid; obj-attr-get $g -v1linetype a; obj-attr-set $g -v1linetype 16;"
         " obj-attr-get $g -v1linetype b; list $a $b [catch {obj-attr-set $g -v1linetype x} m] $m",
         "1 16 1 {Invalid line type 'x'. Unable to set attribute 'v1linetype'.}"},
        {"obj-attr-set $g -v1linewidth default; obj-attr-get $g -v1linewidth a; obj-attr-set $g -v1linewidth 300;"
         " obj-attr-get $g -v1linewidth b; obj-attr-set $g -v1linewidth empty; obj-attr-get $g -v1linewidth c;"
         " list $a $b $c [catch {obj-attr-set $g -v1linewidth thick} m] $m",
         "1 44 empty 1 {Invalid line width 'thick'. Unable to set attribute 'v1linewidth'.}"},
        {"obj-attr-set $g -v1marker circle; obj-attr-get $g -v1marker a; set ::errorInfo {};"
         " list $a [catch {obj-attr-set $g -v1marker Circle} m] $m [string match {*Invalid symbol specified.*}"
         " $::errorInfo] [obj-attr-get $g -v1marker b] $b",
         "circle 1 { Unable to set attribute 'v1marker'.} 1 {} circle"},
        {"obj-attr-set $g -v2marker default; obj-attr-get $g -v2marker a; set a", "default"},
    });
}

// A variable's colour is a list of thresholds, each with a colour. rgb is a short form that can be
// set but not read, and it stores a single entry with the highest threshold: {10 20 30} becomes
// {32767 {10 20 30}}.
TEST_F(GrAttr, ColourThresholdsAndRgb)
{
    // Thresholds run from 0 to 32767, so -1 and 32768 are refused. A list is taken whole or not at
    // all: in {{10 red} {1 2 3}} the first entry is good, yet the colour set earlier is still
    // there afterwards.
    run({
        {"set g [mkg]; obj-attr-set $g -v1rgb {10 20 30}; obj-attr-get $g -v1color c; set c", "{32767 {10 20 30}}"},
        {"obj-attr-set $g -v1color {{100 {1 2 3}} {32767 {4 5 6}}}; obj-attr-get $g -v1color c; set c",
         "{100 {1 2 3}} {32767 {4 5 6}}"},
        {"obj-attr-set $g -v1color {{0 red}}; obj-attr-get $g -v1color c; set c", "{0 {255 0 0}}"},
        {"list [catch {obj-attr-set $g -v1color {{32768 red}}} m] $m [catch {obj-attr-set $g -v1color {{-1 red}}} m2]"
         " $m2 [obj-attr-get $g -v1color c] $c",
         "1 { Invalid threshold spec '32768'. Unable to set attribute 'v1color'.} 1 { Invalid threshold spec '-1'. "
         "Unable to set attribute 'v1color'.} {} {{0 {255 0 0}}}"},
        {"list [catch {obj-attr-set $g -v1color {{10 red} {1 2 3}}} m] $m"
         " [catch {obj-attr-set $g -v1color {{5 nosuch}}} m2] $m2 [catch {obj-attr-set $g -v1color \"\\{\"} m3] $m3"
         " [obj-attr-get $g -v1color c] $c",
         "1 {tt value spec '1 2 3' is not list with 2 elements. Unable to set attribute 'v1color'.} 1 { Invalid color "
         "spec 'nosuch'. Unable to set attribute 'v1color'.} 1 {color spec not a valid list. Unable to set attribute "
         "'v1color'.} {} {{0 {255 0 0}}}"},
        {"list [catch {obj-attr-set $g -v1rgb {1 2}} m] $m [catch {obj-attr-set $g -v1rgb {1 2 x}} m2] $m2"
         " [obj-attr-get $g -v1color c] $c",
         "1 {Invalid RGB spec. Unable to set attribute 'v1rgb'.} 1 {expected integer but got \"x\" Unable to set "
         "attribute 'v1rgb'.} {} {{0 {255 0 0}}}"},
        {"list [catch {obj-attr-get $g -v1rgb x} m] $m", "1 { Unreadable attribute 'v1rgb'.}"},
        /* The two patterns without a closing '$'. */
        {"obj-attr-set $g -v2rgbx {7 8 9} -v2ticlabelcolorx {255 0 0}; obj-attr-get $g -v2color a -v2ticlabelcolor b;"
         " list $a $b",
         "{{32767 {7 8 9}}} {255 0 0}"},
    });
}

// Each entry of obj-attr-info holds a name, the access allowed and a description of the values:
// numvalues is r- because it can only be read, and the rgb pattern is -w because it can only be
// set.
TEST_F(GrAttr, AttributeInformation)
{
    // cformat and justify are missing from a Line Graph's list, hence the two -1. Names such as
    // @^v[1-9][0-9]*rgb hold characters that lsearch would take as a glob pattern, so those
    // lookups need -exact. A list of choices starts with the name of its type, which is why Bar
    // Chart must be found at a position above 0.
    run({
        {"set g [mkg]; set i [obj-attr-info $g]; set names {}; foreach e $i {lappend names [lindex $e 0]};"
         " list [lsearch -exact $names cformat] [lsearch -exact $names justify]"
         " [lsearch -inline -index 0 $i numvalues] [lsearch -exact -inline -index 0 $i {@^v[1-9][0-9]*rgb}]"
         " [lsearch -inline -index 0 $i legend] [lsearch -inline -index 0 $i frametype]",
         "-1 -1 {numvalues r- {Integer}} {{@^v[1-9][0-9]*rgb} -w {rgb}} {legend rw {Legend none horizontal vertical}}"
         " {frametype rw {Frametype none box in out}}"},
        {"set g [mkg {Digital Readout}]; set i [obj-attr-info $g]; list [lsearch -inline -index 0 $i justify]"
         " [expr {[lsearch -exact [lindex [lsearch -inline -index 0 $i format] 2] {Bar Chart}] > 0}]"
         " [lindex [lsearch -inline -index 0 $i format] 2 0]"
         " [lrange [lindex [lsearch -exact -inline -index 0 $i {@^v[1-9][0-9]*marker$}] 2] 0 3]",
         "{justify rw {Justify Center Left Right}} 1 GraphFormat {Marker asterisk dot plus}"},
    });
    /* The graph rows stand in the table in their order, between "dfs" and
     * the query rows. */
    static const char *const graphRows[] = {
        "format", "databackgroundcolor", "bevelbar", "frametype", "samples", "scrollamount", "timestart",
        "timeincrement", "title", "titlevar", "titlecolor", "titlefont", "tlabel", "tlabelvar", "tlabelcolor",
        "tlabelfont", "tticlabelcolor", "tticlabelfont", "tticlabelvar", "tticlabelstrings", "tticlabeltime",
        "d1label", "d1labelvar", "d1labelcolor", "d1labelfont", "d1ticlabelcolor", "d1ticlabelfont",
        "d1ticlabelstrings", "d2label", "d2labelvar", "d2labelcolor", "d2labelfont", "d2ticlabelcolor",
        "d2ticlabelfont", "d2ticlabelstrings", "plist", "cformat", "justify", "gridcolor", "gridlinetype", "legend",
        "context", "outline", "opaque", "timegrid", "valuegrid", "ttics", "d1tics", "d2tics", "rolltics",
        "pitchtics", "vtics", "tticlabels", "d1ticlabels", "d2ticlabels", "rollticlabels", "pitchticlabels",
        "vticlabels", "minttics", "mind1tics", "mind2tics", "minvtics", "numvalues", "@^v[1-9][0-9]*dp$",
        "@^v[1-9][0-9]*range$", "@^v[1-9][0-9]*rangevars$", "@^v[1-9][0-9]*log$", "@^v[1-9][0-9]*label$",
        "@^v[1-9][0-9]*labelcolor$", "@^v[1-9][0-9]*labelfont$", "@^v[1-9][0-9]*ticlabelcolor",
        "@^v[1-9][0-9]*ticlabelfont$", "@^v[1-9][0-9]*ticlabelstrings$", "@^v[1-9][0-9]*name$",
        "@^v[1-9][0-9]*linetype$", "@^v[1-9][0-9]*linewidth$", "@^v[1-9][0-9]*marker$", "@^v[1-9][0-9]*color$",
        "@^v[1-9][0-9]*rgb",
    };
    // Finds the row from which the graph rows are counted; -1 means it is absent, and the
    // assertion then stops the test before the index is used.
    int dfs = -1;
    for (int i = 0; bobjattrtab[i].name; i++)
        if (strcmp(bobjattrtab[i].name, "dfs") == 0)
            dfs = i;
    ASSERT_GE(dfs, 0);
    for (size_t k = 0; k < sizeof graphRows / sizeof graphRows[0]; k++) {
        const BAttrConverter &row = bobjattrtab[dfs + 1 + k];
        // Ends the test if the table stops early, so that the comparison below is not given the
        // null name of the closing row.
        ASSERT_NE(row.name, nullptr) << k;
        EXPECT_STREQ(row.name, graphRows[k]);
        // Rows 36 and 37 are cformat and justify. They carry a narrower predicate than the other
        // graph rows, which matches their being refused on a Bar Chart and left out of a Line
        // Graph's information.
        EXPECT_EQ(row.predicate, (k == 36 || k == 37) ? BIsDigitsGraph : BIsGraph) << row.name;
    }
}

/* Formats from scripts go to qnkit's checked formatting: a title bound to
 * a text variable with a format of three conversions, and a readout whose
 * value format asks for a pointer write, draw on a metafile without harm. */
TEST_F(GrAttr, ScriptFormatsDrawOnAMetafile)
{
    BRIXA_NEED_INTERP();
    // The text variable needs a value before the draw, so that the title's %s has something to
    // show.
    std::string text = eval("dp-set $t1 hello; dp-get $t1");
    EXPECT_EQ(text, "hello");
    // The formats ask for more arguments than the one value they are bound to, and %n would write
    // through a pointer. On the axis label and the tick labels they meet a numeric variable, on
    // the title a text.
    std::string g1 = eval("set g [mkg]; obj-attr-set $g -titlevar [list $t1 %s%n%s] -tlabelvar [list $v1 %n]"
                          " -tticlabelvar [list $v1 %n%n 5]; set g");
    std::string g2 = eval("set g2 [mkg {Digital Readout}]; obj-attr-set $g2 -cformat %s%n%s -v1label %n; set g2");
    // Setting does not reject or alter such a format: it reads back as written, so it is the
    // drawing that has to cope with it.
    EXPECT_EQ(eval("obj-attr-get $g -titlevar tv; lindex $tv 1"), "%s%n%s");
    // The metafile goes to /dev/null because its contents do not matter; the test is that drawing
    // and updating come through.
    VOhandle screen = TscOpenSet("metafile:ascii::o/dev/null", nullptr, 0);
    ASSERT_NE(screen, 0u);
    // Drawing goes to the current screen. The one before it is remembered and put back ahead of
    // TscClose, so that a closed screen does not stay current.
    VOhandle previous = TscSetCurrentScreen(screen);
    // The test holds its own reference while ctx carries the transform, and drops it once both
    // graphs are drawn.
    VOhandle xf = VOxfReference(VOxfStCreate(1.0, 0.0, 0.0));
    VOevalCtx ctx;
    // Leaves the other fields of the context zero; the transform is the only one this draw
    // supplies.
    memset(&ctx, 0, sizeof ctx);
    ctx.transform = xf;
    for (const std::string &h : {g1, g2}) {
        VOhandle g = graph(h);
        ASSERT_TRUE(VOdgValid(g)) << h;
        // Drawing and updating are both called, since each may have to format the values.
        VOdgDraw(g, &ctx);
        VOdgUpdate(g);
    }
    VOxfDereference(xf);
    if (previous)
        TscSetCurrentScreen(previous);
    TscClose(screen);
    // After the draw the title must not contain the raw conversion %n.
    EXPECT_EQ(eval("obj-attr-get $g -title t; string match *%n* $t"), "0");
}

/* The whole object table: its 179 rows in their fixed order. */
TEST(GrAttrTable, AllRowsInOrder)
{
    // foregroundcolor and backgroundcolor stand twice in a row on purpose, so a lookup by name
    // alone does not tell their rows apart. Names starting with @ hold patterns, and a leading -
    // is part of the name as the table stores it.
    static const char *const names[] = {
        "-@^extt[0-7]$", "-@^exto[0-7]$", "name", "type", "refcount", "numpoints", "points", "box", "rules", "lod",
        "foregroundcolor", "backgroundcolor", "foregroundcolor", "backgroundcolor", "style", "bands", "linewidth",
        "linetype", "fillstatus", "arcdirection", "curvetype", "filleffect", "blinkinfo", "x", "y", "relative",
        "string", "textfont", "textsize", "textdirection", "textposition", "textjustification", "textfontname",
        "textwidth", "textheight", "textangle", "textslant", "textcharspace", "textlinespace", "technique", "state",
        "layoutbound", "echobound", "saveraster", "redrawonupdate", "erasemethod", "@^dp[1-9][0-9]*$",
        "@^dp[1-9][0-9]*range$", "template", "itemlist", "donekeys", "usedonekeys", "cancelkeys", "usecancelkeys",
        "selectkeys", "useselectkeys", "restorekeys", "userestorekeys", "clearkeys", "useclearkeys",
        "togglepollingkeys", "usetogglepollingkeys", "drawing", "view", "dpslist", "fulldpslist", "filename",
        "dynamicflag", "processrules", "xscale", "yscale", "angle", "keepflag", "varmapping", "imagefile", "height",
        "width", "depth", "version", "includepixel", "rawdata", "image", "maskimage", "dfs", "format",
        "databackgroundcolor", "bevelbar", "frametype", "samples", "scrollamount", "timestart", "timeincrement",
        "title", "titlevar", "titlecolor", "titlefont", "tlabel", "tlabelvar", "tlabelcolor", "tlabelfont",
        "tticlabelcolor", "tticlabelfont", "tticlabelvar", "tticlabelstrings", "tticlabeltime", "d1label",
        "d1labelvar", "d1labelcolor", "d1labelfont", "d1ticlabelcolor", "d1ticlabelfont", "d1ticlabelstrings",
        "d2label", "d2labelvar", "d2labelcolor", "d2labelfont", "d2ticlabelcolor", "d2ticlabelfont",
        "d2ticlabelstrings", "plist", "cformat", "justify", "gridcolor", "gridlinetype", "legend", "context",
        "outline", "opaque", "timegrid", "valuegrid", "ttics", "d1tics", "d2tics", "rolltics", "pitchtics", "vtics",
        "tticlabels", "d1ticlabels", "d2ticlabels", "rollticlabels", "pitchticlabels", "vticlabels", "minttics",
        "mind1tics", "mind2tics", "minvtics", "numvalues", "@^v[1-9][0-9]*dp$", "@^v[1-9][0-9]*range$",
        "@^v[1-9][0-9]*rangevars$", "@^v[1-9][0-9]*log$", "@^v[1-9][0-9]*label$", "@^v[1-9][0-9]*labelcolor$",
        "@^v[1-9][0-9]*labelfont$", "@^v[1-9][0-9]*ticlabelcolor", "@^v[1-9][0-9]*ticlabelfont$",
        "@^v[1-9][0-9]*ticlabelstrings$", "@^v[1-9][0-9]*name$", "@^v[1-9][0-9]*linetype$",
        "@^v[1-9][0-9]*linewidth$", "@^v[1-9][0-9]*marker$", "@^v[1-9][0-9]*color$", "@^v[1-9][0-9]*rgb",
        "-qdatabox", "-qclipping", "-qlegsize", "-qslotsize", "-qdataslotsize", "-qtitletextbox", "-qtitlecharsize",
        "-@qslotat .*", "-@qvalue .*", "-@qvalueat .*", "-@qfloor .*", "-@qsectorat .*", "-@qsample .*",
        "-@qsampleat .*", "-visible", "-layer",
    };
    // Counts up to the closing row with the null name, which is not part of the total.
    size_t count = 0;
    while (bobjattrtab[count].name)
        count++;
    // This must hold before the loop, which uses the table's count to index names; a longer table
    // would otherwise be compared past the end of the array.
    ASSERT_EQ(count, sizeof names / sizeof names[0]);
    for (size_t i = 0; i < count; i++)
        EXPECT_STREQ(bobjattrtab[i].name, names[i]) << i;
}

} // namespace
