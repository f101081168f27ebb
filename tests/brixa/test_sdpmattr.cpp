/* The sub-drawing, pixmap, image and icon rows of the graphical-object
 * attribute table on real objects, through obj-attr-get and obj-attr-set. */
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "brixa_test.h"
#include "qn_drawing.h"
#include "qn_icon.h"
#include "qn_image.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_pixmap.h"
#include "qn_point.h"
#include "qn_subdrawing.h"

namespace {

using brixa_test::eval;

std::string text_of(VOhandle ob) { return BObject2Str(ob); }

// The command stores the value in the global ::h10v and the trailing set turns it into the
// script's result. When the read fails, Tcl stops before that set, so a value left by an earlier
// read can't pass for this one; the message comes back behind "ERROR: " instead. Messages that
// themselves begin with a space therefore show two spaces after the colon.
std::string get(VOhandle ob, const std::string &attr)
{
    int code = 0;
    std::string r = eval("obj-attr-get " + text_of(ob) + " -" + attr + " ::h10v; set ::h10v", &code);
    return code == TCL_OK ? r : "ERROR: " + r;
}

// The braces make the value one Tcl word, so lists, spaces and the empty string reach the command
// intact; a value with unbalanced braces would break the script. A successful write is expected to
// return the empty string.
std::string set(VOhandle ob, const std::string &attr, const std::string &value)
{
    int code = 0;
    std::string r = eval("obj-attr-set " + text_of(ob) + " -" + attr + " {" + value + "}", &code);
    return code == TCL_OK ? r : "ERROR: " + r;
}

// The source argument is a new drawing's handle cast to an integer, not a file name. The caller
// releases the result with VOobDereference.
VOhandle make_subdrawing()
{
    return VOsdCreate(nullptr, static_cast<intptr_t>(VOdrCreate()), VOptCreate('w', 5, 5, 0), 1.0, nullptr);
}

TEST(BrixaSdAttr, PlacementRows)
{
    BRIXA_NEED_INTERP();
    VOhandle sd = make_subdrawing();
    ASSERT_TRUE(sd);
    // The text written and the text expected back, which differ where the attribute normalizes its
    // value.
    struct Case {
        const char *attr, *value, *reads;
    };
    // The rows run in order on one object. Angles wrap into one turn: 370 - 360 reads 10.0 and -90
    // + 360 reads 270.0. Writing xscale 2 twice still reads 2.0, not 4.0, so the scale is
    // absolute. The last xscale written is what the refusal check further down expects to find.
    const Case cases[] = {
        {"angle", "370", "10.0"},        {"angle", "-90", "270.0"},   {"angle", "0", "0.0"},
        {"xscale", "2", "2.0"},          {"xscale", "2", "2.0"},      {"yscale", "0.5", "0.5"},
        {"processrules", "1", "1"}, {"processrules", "no", "0"},
        {"keepflag", "included", "included"}, {"keepflag", "referenced", "referenced"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(set(sd, c.attr, c.value), "") << c.attr << " " << c.value;
        EXPECT_EQ(get(sd, c.attr), c.reads) << c.attr << " " << c.value;
    }
    /* a view without dynamics keeps its dynamic flag "none" in qnkit */
    EXPECT_EQ(get(sd, "dynamicflag"), "none");
    EXPECT_EQ(set(sd, "dynamicflag", "enabled"), "");
    EXPECT_EQ(set(sd, "xscale", "0"), "ERROR:  Invalid x scale factor. Unable to set attribute 'xscale'.");
    // The refused zero left the 2.0 from the table in place.
    EXPECT_EQ(get(sd, "xscale"), "2.0");
    EXPECT_EQ(set(sd, "yscale", "big"), "ERROR:  Invalid y scale factor. Unable to set attribute 'yscale'.");
    EXPECT_EQ(set(sd, "angle", "x"), "ERROR:  Invalid angle. Unable to set attribute 'angle'.");
    EXPECT_EQ(set(sd, "dynamicflag", "on"),
              "ERROR:  Invalid dynamic flag specified. Unable to set attribute 'dynamicflag'.");
    EXPECT_EQ(set(sd, "keepflag", "x"), "ERROR:  invalid keep spec. Unable to set attribute 'keepflag'.");
    EXPECT_EQ(set(sd, "processrules", "x"),
              "ERROR:  Invalid process rule flag specified. Unable to set attribute 'processrules'.");
    VOobDereference(sd);
}

TEST(BrixaSdAttr, ViewFileAndMapping)
{
    BRIXA_NEED_INTERP();
    VOhandle sd = make_subdrawing();
    ASSERT_TRUE(sd);
    /* a sub-drawing made from a drawing has no file to replace */
    EXPECT_EQ(get(sd, "filename"), "");
    EXPECT_EQ(set(sd, "filename", "other.v"),
              "ERROR: Can't set filename for suddrawing without file. Unable to set attribute 'filename'.");
    // A view can be written but not read, so the two directions fail with different messages.
    EXPECT_EQ(get(sd, "view"), "ERROR:  Unreadable attribute 'view'.");
    EXPECT_EQ(set(sd, "view", "vinst-0"), "ERROR: Invalid view 'vinst-0'. Unable to set attribute 'view'.");
    std::string drawing = get(sd, "drawing");
    EXPECT_EQ(drawing, text_of(VOsdDrGet(sd)));
    EXPECT_EQ(get(sd, "dpslist"), "");
    EXPECT_EQ(get(sd, "fulldpslist"), "");
    EXPECT_EQ(get(sd, "varmapping"), "");
    /* a pair that names no live variable is refused before qnkit sees it */
    EXPECT_EQ(set(sd, "varmapping", "{dp-1234 {}}"),
              "ERROR: Invalid mapping specified'dp-1234 {}'. Unable to set attribute 'varmapping'.");
    // Three elements don't form a pair, which gives another message than a pair whose variable is
    // unknown. The helper's own braces are stripped by Tcl, so the command sees a list holding one
    // element, a b c.
    EXPECT_EQ(set(sd, "varmapping", "{a b c}"),
              "ERROR: Invalid mapping 'a b c'. Unable to set attribute 'varmapping'.");
    /* the rows apply to sub-drawings only */
    VOhandle ln = VOlnCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), nullptr);
    // A line is a valid object, so the refusal comes from its type and not from a bad handle.
    EXPECT_EQ(get(ln, "angle"), "ERROR: Invalid attribute '-angle' for object.");
    VOobDereference(ln);
    VOobDereference(sd);
}

/* A 2 wide, 3 high binary PPM whose pixel bytes hold NULs. */
std::string small_ppm()
{
    std::string data = "P6\n2 3\n255\n";
    // 2 x 3 pixels of 3 bytes make 18; each pixel is 0, 200, 200.
    for (int i = 0; i < 18; i++)
        data += static_cast<char>(i % 3 == 0 ? 0 : 200);
    return data;
}

/* Files go to the run's private folder and are removed by their test: the
 * folder must be empty when the standard-screen tests look at it. */
std::string write_file(const std::string &name, const std::string &bytes)
{
    std::string path = brixa_test::temp_dir() + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        // The length comes from the string, not from a terminator, so NUL bytes are written too.
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}

TEST(BrixaPmAttr, PixmapRows)
{
    BRIXA_NEED_INTERP();
    std::string path = write_file("h10small.ppm", small_ppm());
    VOhandle pm = VOpmCreate(path.c_str(), nullptr);
    ASSERT_TRUE(pm);
    EXPECT_EQ(get(pm, "height"), "3");
    EXPECT_EQ(get(pm, "width"), "2");
    EXPECT_EQ(get(pm, "imagefile"), path);
    EXPECT_EQ(set(pm, "height", "4"), "ERROR:  Unwritable attribute 'height'.");
    EXPECT_EQ(get(pm, "rawdata"), "ERROR:  Unreadable attribute 'rawdata'.");
    EXPECT_EQ(set(pm, "includepixel", "1"), "");
    EXPECT_EQ(get(pm, "includepixel"), "1");
    // rfind with position 0 gives 0 only when the message starts with this text; what follows is
    // left open.
    EXPECT_EQ(set(pm, "includepixel", "x").rfind("ERROR: expected boolean value but got \"x\"", 0), 0u);

    /* rawdata: the bytes of a binary read, NULs included, 4 wide 1 high */
    std::string other = "P6\n4 1\n255\n" + std::string(12, '\0');
    std::string otherPath = write_file("h10raw.ppm", other);
    int code = 0;
    // The bytes travel in a Tcl variable instead of being pasted into the script, and the rb mode
    // keeps newline and encoding translation away from them.
    eval("set f [open {" + otherPath + "} rb]; set ::h10raw [read $f]; close $f; obj-attr-set " + text_of(pm) +
             " -rawdata $::h10raw",
         &code);
    EXPECT_EQ(code, TCL_OK) << brixa_test::result();
    EXPECT_EQ(get(pm, "width"), "4");
    EXPECT_EQ(get(pm, "height"), "1");
    /* data qnkit cannot load fails the write and keeps the pixels */
    eval("obj-attr-set " + text_of(pm) + " -rawdata {P6 junk}", &code);
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_NE(brixa_test::result().find(" Unable to set attribute 'rawdata'."), std::string::npos);
    // 4 is the width of the raw data, 2 that of the first file, so this shows which pixels
    // survived.
    EXPECT_EQ(get(pm, "width"), "4");
    /* so does a file it cannot load */
    EXPECT_EQ(set(pm, "imagefile", brixa_test::temp_dir() + "/none.ppm").rfind("ERROR:", 0), 0u);
    EXPECT_EQ(get(pm, "width"), "4");
    VOobDereference(pm);
    unlink(path.c_str());
    unlink(otherPath.c_str());
}

TEST(BrixaPmAttr, ImageAndIconRows)
{
    BRIXA_NEED_INTERP();
    std::string path = write_file("h10icon.ppm", small_ppm());
    VOhandle pm = VOpmCreate(path.c_str(), nullptr);
    VOhandle mask = VOpmCreate(path.c_str(), nullptr);
    ASSERT_TRUE(pm && mask);
    VOhandle ic = VOicCreate(pm, VOptCreate('w', 1, 1, 0), nullptr, 0);
    VOhandle im = VOimCreate(pm, VOptCreate('w', 0, 0, 0), VOptCreate('w', 9, 9, 0), nullptr, 0);
    ASSERT_TRUE(ic && im);
    /* the test's own hold: taking the mask off again releases it */
    VOobReference(mask);
    // A live object of the wrong type, for the refused image writes below.
    VOhandle ln = VOlnCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), nullptr);
    // Both objects share pm and take the same mask in turn. The first pass ends with the mask
    // taken off, so the test's hold is what keeps it alive for the second.
    for (VOhandle ob : {ic, im}) {
        EXPECT_EQ(get(ob, "image"), text_of(pm));
        EXPECT_EQ(get(ob, "maskimage"), "");
        EXPECT_EQ(set(ob, "image", text_of(ln)),
                  "ERROR: Invalid pixmap '" + text_of(ln) + "'. Unable to set attribute 'image'.");
        // An image can't be emptied, whereas an empty maskimage below removes the mask.
        EXPECT_EQ(set(ob, "image", ""), "ERROR: Invalid pixmap ''. Unable to set attribute 'image'.");
        EXPECT_EQ(get(ob, "image"), text_of(pm));
        EXPECT_EQ(set(ob, "maskimage", text_of(mask)), "");
        EXPECT_EQ(get(ob, "maskimage"), text_of(mask));
        EXPECT_EQ(set(ob, "maskimage", ""), "");
        EXPECT_EQ(get(ob, "maskimage"), "");
        EXPECT_EQ(get(ob, "height"), "ERROR: Invalid attribute '-height' for object.");
    }
    for (VOhandle h : {ic, im, ln, mask})
        VOobDereference(h);
    unlink(path.c_str());
}

} // namespace
