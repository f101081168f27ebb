/* The graphical-object attribute table on real objects through
 * obj-attr-get, obj-attr-set and obj-attr-info: the attribute-record rows,
 * the common rows (extension slots, type, points, box, rules, level of
 * detail, blinking, visibility and layers) and the table's order. */
#include <stdio.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "qn_color.h"
#include "qn_dynamic.h"
#include "qn_filleffect.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_text.h"
#include "qn_vtext.h"

namespace {

using brixa_test::eval;

// Checks object attributes by running Tcl commands against real qnkit objects. text_of turns a
// handle into the text the commands accept; get and set build one command around it, run it
// through eval and fold a failure into an "ERROR: " string, so one comparison covers both outcome
// and message. The attribute tests create objects, write values, read them back and then release
// what they hold. All reads share the global Tcl variable ::h10v. The last two tests bypass the
// commands and look at converter tables directly, one for row order and one for pattern lookup.
std::string text_of(VOhandle ob) { return BObject2Str(ob); }

/* obj-attr-get of one attribute: the value read, or the error text after
 * "ERROR: ". */
std::string get(VOhandle ob, const std::string &attr)
{
    int code = 0;
    // The command stores its value in a Tcl variable, and the trailing "set ::h10v" makes that
    // value the script's result. If obj-attr-get fails, the script stops before that step, so a
    // value left by an earlier read cannot pass for a fresh one.
    std::string r = eval("obj-attr-get " + text_of(ob) + " -" + attr + " ::h10v; set ::h10v", &code);
    return code == TCL_OK ? r : "ERROR: " + r;
}

/* obj-attr-set of one attribute: "" on success, else "ERROR: " and the
 * message. */
std::string set(VOhandle ob, const std::string &attr, const std::string &value)
{
    int code = 0;
    // Braces keep Tcl from substituting inside the value and pass a value with spaces as one
    // argument. The value must therefore have balanced braces itself; "{a" would break the script
    // before obj-attr-set ran.
    std::string r = eval("obj-attr-set " + text_of(ob) + " -" + attr + " {" + value + "}", &code);
    return code == TCL_OK ? r : "ERROR: " + r;
}

// Builds a rectangle from two opposite corners with no attribute record, so its attributes start
// at qnkit's defaults. Callers keep only the rectangle's handle and release only that.
VOhandle make_rect(double x1, double y1, double x2, double y2)
{
    return VOreCreate(VOptCreate('w', x1, y1, 0), VOptCreate('w', x2, y2, 0), nullptr);
}

TEST(BrixaObjAttr, AttributeRecordRows)
{
    BRIXA_NEED_INTERP();
    VOhandle re = make_rect(0, 0, 10, 10);
    ASSERT_TRUE(re);
    struct Case {
        const char *attr, *value, *reads; /* reads null: the set is refused */
    };
    // The rows share one rectangle and run in order, so each starts from the state the previous
    // one left. Width 300 reads back as 44 because only the low eight bits survive: 300 - 256 =
    // 44. Line type 17 is refused, one past the highest listed type, 16.
    const Case cases[] = {
        {"linewidth", "300", "44"},       {"linewidth", "thick", nullptr}, {"linewidth", "default", "1"},    {"linetype", "solid", "1"},      {"linetype", "7", "7"},
        {"linetype", "17", nullptr},      {"fillstatus", "default", "edge"}, {"fillstatus", "fill", "fill"},
        {"fillstatus", "fillwithedge", "fillwithedge"}, {"fillstatus", "bogus", nullptr},
        {"foregroundcolor", "default", "empty"}, {"backgroundcolor", "empty", "empty"},
    };
    for (const Case &c : cases) {
        // Read before the set, so that a refused value can be shown to have changed nothing. For
        // "thick" this holds "44", left by the row before.
        std::string before = get(re, c.attr);
        std::string r = set(re, c.attr, c.value);
        if (c.reads) {
            EXPECT_EQ(r, "") << c.attr << " " << c.value;
            EXPECT_EQ(get(re, c.attr), c.reads) << c.attr << " " << c.value;
        } else {
            // Two spaces follow the colon: one ends the prefix added by set, the other begins the
            // command's own message.
            EXPECT_EQ(r, std::string("ERROR:  Unable to set attribute '") + c.attr + "'.") << c.value;
            EXPECT_EQ(get(re, c.attr), before) << c.attr << " " << c.value;
        }
    }
    /* "empty" hands qnkit its unset marker, which its records take as
     * "leave the field as it is" */
    EXPECT_EQ(set(re, "linewidth", "7"), "");
    EXPECT_EQ(set(re, "linewidth", "empty"), "");
    // Still 7, which tells "empty" apart from "default"; the latter would have put the width back
    // to 1.
    EXPECT_EQ(get(re, "linewidth"), "7");
    /* a colour name reads back as a colour; the empty text leaves it */
    EXPECT_EQ(set(re, "foregroundcolor", "1 2 3"), "");
    std::string colour = get(re, "foregroundcolor");
    EXPECT_NE(colour, "empty");
    // A search from position 0 can only match at the start, so npos means the text does not begin
    // with ERROR. Without this check a failed read would satisfy the comparison with "empty"
    // above. The exact colour text is not compared.
    EXPECT_EQ(colour.rfind("ERROR", 0), std::string::npos);
    EXPECT_EQ(set(re, "foregroundcolor", ""), "");
    EXPECT_EQ(get(re, "foregroundcolor"), colour);
    /* a text has no line attributes */
    VOhandle tx = VOtxCreate("abc", VOptCreate('w', 1, 1, 0), nullptr);
    // An attribute that the object's type lacks fails at lookup, with a different message from the
    // one for a refused value.
    EXPECT_EQ(get(tx, "linewidth"), "ERROR: Invalid attribute '-linewidth' for object.");
    VOobDereference(re);
    VOobDereference(tx);
}

// Covers rows that apply to some object types only: fill effects on a rectangle, curve type on a
// polygon, and the separate text attributes of vector text and plain text.
TEST(BrixaObjAttr, FillEffectCurveAndTextRows)
{
    BRIXA_NEED_INTERP();
    VOhandle re = make_rect(0, 0, 5, 5);
    VOhandle ln = VOlnCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), nullptr);
    VOhandle fe = VOfeCreate();
    ASSERT_TRUE(re && ln && fe);
    // The line is a live object with a well-formed handle text, so the refusal rests on its type.
    // The message repeats the handle that was given.
    EXPECT_EQ(set(re, "filleffect", text_of(ln)),
              "ERROR: Invalid filleffect '" + text_of(ln) + "'. Unable to set attribute 'filleffect'.");
    EXPECT_EQ(set(re, "filleffect", text_of(fe)), "");
    EXPECT_EQ(get(re, "filleffect"), text_of(fe));
    // Here the empty text removes the fill effect, unlike a colour row, where it leaves the value
    // alone.
    EXPECT_EQ(set(re, "filleffect", ""), "");
    EXPECT_EQ(get(re, "filleffect"), "");

    // Reading the rectangle's attributes first gives a fully filled record to create the polygon
    // from, with only curveType overridden.
    VOattr attr{};
    VOobAtGet(re, &attr);
    attr.curveType = 0;
    VOhandle py = VOpyCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 3, 4, 0), &attr);
    ASSERT_TRUE(py);
    // The field is cleared again on the polygon itself, so the next read starts from a known 0
    // whatever creation stored. A curveType of 0 reads as "default".
    VOobAtGet(py, &attr);
    attr.curveType = 0;
    VOobAtSet(py, &attr);
    EXPECT_EQ(get(py, "curvetype"), "default");
    EXPECT_EQ(set(py, "curvetype", "closed"), "");
    EXPECT_EQ(get(py, "curvetype"), "closed");

    VOhandle vt = VOvtCreate("abc", VOptCreate('w', 2, 2, 0), nullptr);
    ASSERT_TRUE(vt);
    EXPECT_EQ(set(vt, "textwidth", "default"), "");
    EXPECT_EQ(get(vt, "textwidth"), "1.0");
    EXPECT_EQ(set(vt, "textwidth", "empty"), "");
    // "empty" after "default" leaves the width at 1.0, the same rule as for line width.
    EXPECT_EQ(get(vt, "textwidth"), "1.0");
    EXPECT_EQ(set(vt, "textangle", "default"), "");
    EXPECT_EQ(get(vt, "textangle"), "0.0");
    EXPECT_EQ(set(vt, "textheight", "2.5"), "");
    EXPECT_EQ(get(vt, "textheight"), "2.5");
    EXPECT_EQ(set(vt, "textfontname", "default"), "");
    EXPECT_EQ(get(vt, "textfontname"), "roman.vf");
    VOhandle tx = VOtxCreate("abc", VOptCreate('w', 1, 1, 0), nullptr);
    // Vector text and plain text do not share all rows: a plain text has a position but no
    // justification.
    EXPECT_EQ(get(tx, "textjustification"), "ERROR: Invalid attribute '-textjustification' for object.");
    EXPECT_EQ(set(tx, "textposition", "top-left"), "");
    EXPECT_EQ(get(tx, "textposition"), "top-left");
    EXPECT_EQ(set(tx, "textsize", "default"), "");
    EXPECT_EQ(get(tx, "textsize"), "2");
    for (VOhandle h : {re, ln, py, vt, tx})
        VOobDereference(h);
}

TEST(BrixaObjAttr, TypePointsAndBox)
{
    BRIXA_NEED_INTERP();
    VOhandle pt = VOptFCreate('w', 10.5, 20, 0);
    ASSERT_TRUE(pt);
    // The box reads as two corners followed by the centre. A point has no extent, so both corners
    // and the centre are the same.
    EXPECT_EQ(get(pt, "box"), "{{10.5 20.0} {10.5 20.0}} {10.5 20.0}");
    EXPECT_EQ(get(pt, "type"), "pt");
    VOhandle p1 = VOptCreate('w', 30, 5, 0), p2 = VOptCreate('w', 10, 15, 0);
    VOhandle ln = VOlnCreate(p1, p2, nullptr);
    ASSERT_TRUE(ln);
    // The corners are sorted per axis, not taken in point order. From (30,5) and (10,15) come the
    // minimum (10,5), the maximum (30,15) and the centre ((10+30)/2, (5+15)/2) = (20,10).
    EXPECT_EQ(get(ln, "box"), "{{10.0 5.0} {30.0 15.0}} {20.0 10.0}");
    EXPECT_EQ(get(ln, "type"), "ln");
    EXPECT_EQ(get(ln, "numpoints"), "2");
    // Points keep the order in which the line was created, unlike the sorted corners of the box.
    EXPECT_EQ(get(ln, "points"), text_of(p1) + " " + text_of(p2));
    // Compared with qnkit's live count rather than a fixed number, so the test does not depend on
    // how many references creation takes.
    EXPECT_EQ(get(ln, "refcount"), std::to_string(VOobRefCount(ln)));
    EXPECT_EQ(set(ln, "type", "re"), "ERROR:  Unwritable attribute 'type'.");
    VOobDereference(ln);
    VOobDereference(pt);
}

TEST(BrixaObjAttr, ExtensionSlotsAndName)
{
    BRIXA_NEED_INTERP();
    VOhandle re = make_rect(0, 0, 1, 1);
    ASSERT_TRUE(re);
    // Reading a text slot that was never set is an error, not an empty result.
    EXPECT_EQ(get(re, "extt3"), "ERROR: Retrieving extension 'extt3' failed. Unable to read attribute 'extt3'.");
    EXPECT_EQ(set(re, "extt3", "abc"), "");
    EXPECT_EQ(get(re, "extt3"), "abc");
    // Text that names no object is accepted without an error, but the slot then reads as empty.
    EXPECT_EQ(set(re, "exto0", "no handle"), "");
    EXPECT_EQ(get(re, "exto0"), "");
    VOhandle pt = VOptCreate('w', 0, 0, 0);
    EXPECT_EQ(set(re, "exto1", text_of(pt)), "");
    EXPECT_EQ(get(re, "exto1"), text_of(pt));
    // Slots run from 0 to 7, so extt8 matches no row and fails at lookup, unlike the unset extt3.
    EXPECT_EQ(get(re, "extt8"), "ERROR: Invalid attribute '-extt8' for object.");
    // The last character takes two bytes in UTF-8 and has to come back unchanged.
    EXPECT_EQ(set(re, "name", "caf\xc3\xa9"), "");
    EXPECT_EQ(get(re, "name"), "caf\xc3\xa9");
    EXPECT_EQ(set(re, "name", ""), "");
    EXPECT_EQ(get(re, "name"), "");
    VOobDereference(re);
    VOobDereference(pt);
}

TEST(BrixaObjAttr, RulesAndLevelOfDetail)
{
    BRIXA_NEED_INTERP();
    VOhandle re = make_rect(0, 0, 1, 1);
    VOhandle r1 = VOruCreate(), r2 = VOruCreate();
    ASSERT_TRUE(re && r1 && r2);
    EXPECT_EQ(set(re, "rules", text_of(r1) + " " + text_of(r2)), "");
    EXPECT_EQ(get(re, "rules"), text_of(r1) + " " + text_of(r2));
    // The first entry is a valid rule and only the second is wrong. The old list must survive
    // whole, so a setter has to check every entry before it replaces anything.
    EXPECT_EQ(set(re, "rules", text_of(r2) + " " + text_of(re)),
              "ERROR:  Invalid non-rule object in rule list. Unable to set attribute 'rules'.");
    EXPECT_EQ(get(re, "rules"), text_of(r1) + " " + text_of(r2));
    int code = 0;
    // Sent straight through eval because the braces added by set cannot carry an unbalanced one.
    // Inside quotes Tcl passes the two characters {a on, and splitting them as a list is what
    // fails.
    EXPECT_EQ(eval("obj-attr-set " + text_of(re) + " -rules \"{a\"", &code),
              " Invalid rule list. Unable to set attribute 'rules'.");
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(get(re, "rules"), text_of(r1) + " " + text_of(r2));
    EXPECT_EQ(set(re, "rules", ""), "");
    EXPECT_EQ(get(re, "rules"), "");

    EXPECT_EQ(get(re, "lod"), "all");
    EXPECT_EQ(set(re, "lod", "5"), "");
    EXPECT_EQ(get(re, "lod"), "5");
    EXPECT_EQ(set(re, "lod", "all"), "");
    EXPECT_EQ(get(re, "lod"), "all");
    // Levels end at 10, so 11 is the first number past the range.
    EXPECT_EQ(set(re, "lod", "11"), "ERROR:  Invalid lod specifier '11'. Unable to set attribute 'lod'.");
    EXPECT_EQ(set(re, "lod", "default"), "");
    EXPECT_EQ(get(re, "lod"), "all");
    VOobDereference(re);
}

TEST(BrixaObjAttr, BlinkVisibilityAndLayers)
{
    BRIXA_NEED_INTERP();
    VOhandle re = make_rect(0, 0, 1, 1);
    ASSERT_TRUE(re);
    // With no blinking set, both colours read as "empty" and the rate as 0.
    EXPECT_EQ(get(re, "blinkinfo"), "empty empty 0");
    EXPECT_EQ(set(re, "blinkinfo", "{1 2 3} {4 5 6} 2"), "");
    std::string blink = get(re, "blinkinfo");
    // Only the list's shape and its rate are compared, not the colour texts. The second colour is
    // kept in back for the next step.
    EXPECT_EQ(eval("llength {" + blink + "}"), "3");
    EXPECT_EQ(eval("lindex {" + blink + "} 2"), "2");
    std::string back = eval("lindex {" + blink + "} 1");
    // An empty colour inside the list leaves that colour as it was, so the second element must
    // still equal back while the others change.
    EXPECT_EQ(set(re, "blinkinfo", "{7 8 9} {} 3"), "");
    EXPECT_EQ(eval("lindex {" + get(re, "blinkinfo") + "} 1"), back);
    EXPECT_EQ(set(re, "blinkinfo", "red blue -1"),
              "ERROR: Invalid blink rate '-1'. Unable to set attribute 'blinkinfo'.");
    EXPECT_EQ(set(re, "blinkinfo", "red blue"), "ERROR: Bad blink spec 'red blue'. Unable to set attribute 'blinkinfo'.");

    int32_t mask = 0;
    EXPECT_EQ(get(re, "visible"), "1");
    EXPECT_EQ(set(re, "visible", "false"), "");
    ASSERT_TRUE(VOobDyGetVisMask(re, &mask));
    // Hiding an object sets bit 30 of its visibility mask. No layer has been chosen yet, so the
    // lower bits are all zero.
    EXPECT_EQ(static_cast<uint32_t>(mask), 0x40000000u);
    EXPECT_EQ(get(re, "visible"), "0");
    EXPECT_EQ(set(re, "visible", "true"), "");
    // Showing the object again removes the mask altogether instead of storing a zero one, so the
    // call reports that there is none.
    EXPECT_FALSE(VOobDyGetVisMask(re, &mask));
    EXPECT_EQ(get(re, "visible"), "1");
    EXPECT_EQ(set(re, "visible", "maybe"), "ERROR:  Invalid visibility specifier. Unable to set attribute 'visible'.");
    EXPECT_EQ(set(re, "layer", "3"), "");
    EXPECT_EQ(get(re, "layer"), "3");
    // Layer and visibility share one mask, so writing one must preserve the other: layer 5 set on
    // a hidden object leaves it hidden.
    EXPECT_EQ(set(re, "visible", "0"), "");
    EXPECT_EQ(set(re, "layer", "5"), "");
    EXPECT_EQ(get(re, "layer"), "5");
    EXPECT_EQ(get(re, "visible"), "0");
    EXPECT_EQ(set(re, "visible", "1"), "");
    EXPECT_EQ(set(re, "layer", "0"), "");
    // Layer 0 on a visible object leaves no mask, and the layer then reads as 1073741823, which is
    // 2^30 - 1: all thirty bits below the hidden bit.
    EXPECT_EQ(get(re, "layer"), "1073741823");
    EXPECT_FALSE(VOobDyGetVisMask(re, &mask));
    EXPECT_EQ(set(re, "layer", "x"), "ERROR:  Invalid layer specifier. Unable to set attribute 'layer'.");
    VOobDereference(re);
}

TEST(BrixaObjAttr, InfoListsVisibleRowsOnly)
{
    BRIXA_NEED_INTERP();
    VOhandle re = make_rect(0, 0, 1, 1);
    int code = 0;
    std::string info = eval("obj-attr-info " + text_of(re), &code);
    ASSERT_EQ(code, TCL_OK) << info;
    // Each row of the info is a list of name, access and a label with its choices. Searching on
    // element 0 with -inline returns the whole row, whatever its position.
    EXPECT_EQ(eval("lsearch -inline -index 0 {" + info + "} linetype"),
              "linetype rw {Linetype 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 solid default}");
    EXPECT_EQ(eval("lsearch -inline -index 0 {" + info + "} lod"),
              "lod rw {{Level of Detail} all 1 2 3 4 5 6 7 8 9 10}");
    EXPECT_EQ(eval("lsearch -inline -index 0 {" + info + "} type"), "type r- {ObjectType}");
    EXPECT_EQ(eval("lsearch -inline -index 0 {" + info + "} box"), "box r- {}");
    // Rows whose table name starts with "-" work with get and set but are left out of the info;
    // the extension slots checked next follow the same rule.
    EXPECT_EQ(eval("lsearch -index 0 {" + info + "} -visible"), "-1");
    EXPECT_EQ(eval("lsearch -glob -index 0 {" + info + "} *extt*"), "-1");
    // textsize is a listed row, but not for a rectangle: rows that do not fit the object's type
    // are left out too.
    EXPECT_EQ(eval("lsearch -index 0 {" + info + "} textsize"), "-1");
    EXPECT_EQ(eval("obj-attr-info go-4", &code), "Invalid object 'go-4'.");
    EXPECT_EQ(code, TCL_ERROR);
    VOobDereference(re);
}

/* The rows built so far keep the table's order. */
TEST(BrixaObjAttr, RowOrder)
{
    // The complete sequence of row names. The table may lack some of them but may not swap any.
    // The two colour names appear twice on purpose, as they have two separate places.
    const std::vector<std::string> order = {
        "-@^extt[0-7]$", "-@^exto[0-7]$", "name", "type", "refcount", "numpoints", "points", "box", "rules",
        "lod", "foregroundcolor", "backgroundcolor", "foregroundcolor", "backgroundcolor", "style", "bands",
        "linewidth", "linetype", "fillstatus", "arcdirection", "curvetype", "filleffect", "blinkinfo", "x", "y",
        "relative", "string", "textfont", "textsize", "textdirection", "textposition", "textjustification",
        "textfontname", "textwidth", "textheight", "textangle", "textslant", "textcharspace", "textlinespace",
        "technique", "state", "layoutbound", "echobound", "saveraster", "redrawonupdate", "erasemethod",
        "@^dp[1-9][0-9]*$", "@^dp[1-9][0-9]*range$", "template", "itemlist", "donekeys", "usedonekeys",
        "cancelkeys", "usecancelkeys", "selectkeys", "useselectkeys", "restorekeys", "userestorekeys",
        "clearkeys", "useclearkeys", "togglepollingkeys", "usetogglepollingkeys", "drawing", "view", "dpslist",
        "fulldpslist", "filename", "dynamicflag", "processrules", "xscale", "yscale", "angle", "keepflag",
        "varmapping", "imagefile", "height", "width", "depth", "version", "includepixel", "rawdata", "image",
        "maskimage", "dfs",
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
        "@^v[1-9][0-9]*rgb", "-qdatabox", "-qclipping", "-qlegsize", "-qslotsize", "-qdataslotsize",
        "-qtitletextbox", "-qtitlecharsize", "-@qslotat .*", "-@qvalue .*", "-@qvalueat .*", "-@qfloor .*",
        "-@qsectorat .*", "-@qsample .*", "-@qsampleat .*",
        "-visible", "-layer"};
    size_t at = 0;
    int rows = 0;
    for (const BAttrConverter *row = bobjattrtab; row->name; row++, rows++) {
        // The position only moves forward, past names the table lacks. A misplaced row finds its
        // name already behind, runs to the end and fails the assertion. Stepping past a match
        // keeps one entry from serving two rows.
        while (at < order.size() && order[at] != row->name)
            at++;
        ASSERT_LT(at, order.size()) << "row " << rows << " " << row->name << " out of order";
        at++;
    }
    // A lower bound, since an empty or shortened table would otherwise pass the loop.
    EXPECT_GE(rows, 33);
}

} // namespace

namespace {

// A read function for the small table below. It ignores the row and both integer arguments and
// stores the requested attribute name as the value, so it needs no object.
int h10_read_name(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t, const char *var, const char *name)
{
    BAttrSetVar(interp, var, name, nullptr, 0);
    return 0;
}

/* Pattern rows whose literal head a quantifier makes optional still match:
 * the engine's cheap head test must never turn a match away. */
TEST(BrixaObjAttr, PatternHeadsNeverHideAMatch)
{
    BRIXA_NEED_INTERP();
    // "@" marks a name as a pattern, and a null name ends the table. In "^ab*c$" the b may be
    // missing, so a quick test for the literal head "ab" would wrongly reject "ac"; the next two
    // patterns make their first character optional.
    const BAttrConverter table[] = {
        {"@^ab*c$", nullptr, nullptr, h10_read_name, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
        {"@^x?y$", nullptr, nullptr, h10_read_name, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
        {"@^q{0,1}r$", nullptr, nullptr, h10_read_name, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
        {"@zz", nullptr, nullptr, h10_read_name, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
    };
    struct Case {
        const char *name;
        int row; /* -1: no row */
    };
    // "@zz" has no anchor, so it also matches inside "azz", while "bc" lacks the a that row 0
    // requires.
    const Case cases[] = {{"ac", 0}, {"abbc", 0}, {"bc", -1}, {"y", 1}, {"xy", 1}, {"r", 2}, {"qr", 2},
                          {"azz", 3}, {"zz", 3}, {"z", -1}};
    for (const Case &c : cases) {
        // The result points into the table, so subtracting its start gives the row index; a null
        // result becomes -1.
        const BAttrConverter *row = BAttrFindConverter(brixa_test::interp(), table, 0, 0, c.name);
        EXPECT_EQ(row ? static_cast<int>(row - table) : -1, c.row) << c.name;
    }
}

} // namespace
