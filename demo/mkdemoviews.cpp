/* The generator of the demo views: builds the plant picture and its detail
 * view through the library's public calls (drawings, shapes, an "FDSeval"
 * data source, dynamics, threshold tables, rules, a bar graph, a dial and a
 * digital readout, a button and a toggle), and a view of one graph of each
 * further type, and saves them in the text form of the view file, as
 * plant.v, detail.v and graphs.v in the folder named on the command line. qnrun runs them; `make demo` shows them. */
#include <cstdio>
#include <string>
#include <vector>

#include "qnkit.h"
#include "qn_bar.h"
#include "qn_button.h"
#include "qn_circle.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_dial.h"
#include "qn_dsapi.h"
#include "qn_drawing.h"
#include "qn_dynamic.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_input.h"
#include "qn_line.h"
#include "qn_moin.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_readout.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_tablefile.h"
#include "qn_technique.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_toggle.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"

namespace {

/* ---- The data: one function data source on the expression language ----
 *
 * i counts the reads; every variable is a double computed from it: two
 * tank levels (sines, 5..95 %), a flow (a triangle wave), a valve opening
 * (a ramp), the pump's angle, the pressure and the gauge needle's angle,
 * and the position of a crate on the conveyor. Two switches keep what the
 * rules of the plant's button and toggle set: each is read back through
 * its own value ($1) on every read, wrapped to 0 or 1, so that a rule that
 * steps it by one flips it. The button and the toggle write their own
 * values into two more variables, which keep what was written. */

const char *const kInitProgram = "i = 0";
const char *const kReadProgram = "i = i + 1; p = 5 + 4 * sin(i / 6)";

struct Variable {
    const char *name;
    const char *expression;
    double low, high;  /* the range that ranged actions and tables see */
    bool held = false; /* a switch: the expression reads the variable ($1) */
    int elements = 1;  /* a vector of this many elements (the program fills element 0) */
    bool text = false; /* a text of elements - 1 characters (the program gives character 0) */
};

const Variable kVariables[] = {
    {"level_a", "50 + 45 * sin(i / 8)", 0, 100},
    {"level_b", "50 - 45 * sin(i / 11)", 0, 100},
    {"flow", "100 * tri(i, 30)", 0, 100},
    {"valve", "100 * saw(i, 24)", 0, 100},
    {"angle", "fmod(i * 15, 360)", 0, 360},
    {"pressure", "p", 0, 10},
    {"needle", "135 - 27 * p", -135, 135},
    {"crate", "260 * tri(i, 40)", 0, 260},
    {"pump_stop", "$1 % 2", 0, 1, true},  /* 0 the pump runs, 1 stopped */
    {"mode", "$1 % 2", 0, 1, true},       /* 0 automatic, 1 manual */
    /* what the button and the toggle write themselves, kept as written */
    {"pump_button", "$1", 0, 32767, true},
    {"mode_item", "$1", 1, 2, true},
    /* the real-time graphs' day and time of day (10000 units a second,
     * one second a read) and the spectrograms' vector */
    {"day", "0", 0, 10},
    {"clock", "i * 10000", 0, 300000},
    {"spectrum", "50 + 45 * sin(i / 5)", 0, 100, false, 16},
    /* one-letter texts: the valve's state (C closed below half, O open)
     * and the pressure's band (B to J); the moving crate's size */
    {"valve_state", "67 + 12 * floor(2 * saw(i, 24))", 0, 127, false, 2, true},
    {"band", "65 + floor(p)", 0, 127, false, 2, true},
    {"zoom", "0.8 + 0.3 * sin(i / 7)", 0.5, 1.1},
};

DSVAR *plant_variable(DATASOURCE *ds, const char *name)
{
    return TdsGetNamedDsVar(ds, name);
}

/* Adds the plant source to the view: the same programs in every view, so
 * each shown view computes the same values from its own reads. */
DATASOURCE *add_plant_source(VIEW *view)
{
    DATASOURCE *ds = TdsFdsCreate("FDSeval");
    if (!ds)
        return nullptr;
    TdsEditAttributes(ds, -1, -1, "plant");
    char *init = const_cast<char *>(kInitProgram), *read = const_cast<char *>(kReadProgram);
    TdsSetFcnArg(ds, V_FDS_INIT, 1, 9, &init);
    TdsSetFcnArg(ds, V_FDS_READ, 1, 9, &read);
    for (const Variable &v : kVariables) {
        DSVAR *var = TdsCreateDsVar(ds);
        TdsvEditAttributes(var, v.name, v.text ? V_T_TYPE : 8, v.elements > 1 ? 1 : -1,
                           v.elements > 1 ? v.elements : -1, -1);
        if (v.held)
            TdsvSetFcnByName(var, V_FDS_SELECT, "Read Data Source Value");
        char *text = const_cast<char *>(v.expression);
        TdsvSetFcnArg(var, V_FDS_SELECT, 1, 9, &text);
        if (v.held)
            TdsvSetFcnArg(var, V_FDS_SELECT, 2, V_T_DSVAR, &var);
    }
    TdlAddDataSource(TviGetDataSourceList(view), ds, nullptr);
    return ds;
}

/* A number-kind variable-descriptor object on the named variable, with
 * the variable's range. */
VOhandle number_of(DATASOURCE *ds, const char *name)
{
    VOhandle vd = VOvdCreate(plant_variable(ds, name), VO_VD_NUMBER, 0);
    for (const Variable &v : kVariables)
        if (std::string(v.name) == name)
            VPvd_drange(VOvdGetVdp(vd), v.low, v.high);
    return vd;
}

/* ---- Shapes ---- */

VOhandle rgb(int r, int g, int b) { return VOcoCreate('c', r, g, b); }

VOattr attr_of(VOhandle fore, uint8_t fill = 'f', uint8_t width = 1)
{
    VOattr a;
    VOuAtInit(&a);
    a.foreground = fore;
    a.fillStatus = fill;
    a.lineWidth = width;
    return a;
}

VOhandle pt(double x, double y) { return VOptCreate('w', x, y, 0); }

VOhandle add(VOhandle dr, VOhandle ob, const char *name = nullptr)
{
    if (name)
        VOdrObAddNamed(dr, ob, name);
    else
        VOdrObAdd(dr, ob);
    return ob;
}

VOhandle rect(VOhandle dr, double x0, double y0, double x1, double y1, VOhandle fore,
              uint8_t fill = 'f', const char *name = nullptr)
{
    VOattr a = attr_of(fore, fill, 2);
    return add(dr, VOreCreate(pt(x0, y0), pt(x1, y1), &a), name);
}

VOhandle line(VOhandle dr, double x0, double y0, double x1, double y1, VOhandle fore,
              uint8_t width, const char *name = nullptr)
{
    VOattr a = attr_of(fore, 'u', width);
    return add(dr, VOlnCreate(pt(x0, y0), pt(x1, y1), &a), name);
}

VOhandle polygon(VOhandle dr, const std::vector<std::pair<double, double>> &pts, VOhandle fore,
                 const char *name = nullptr)
{
    std::vector<VOhandle> h;
    for (const auto &p : pts)
        h.push_back(pt(p.first, p.second));
    VOattr a = attr_of(fore);
    return add(dr, VOpyPtlistCreate(h.data(), (int32_t)h.size(), &a), name);
}

/* A text centred on (x, y), on the drawing's background colour. */
VOhandle text(VOhandle dr, double x, double y, const char *s, VOhandle fore, VOhandle back,
              const char *name = nullptr)
{
    VOattr a = attr_of(fore);
    a.background = back;
    a.textPosition = 16;
    return add(dr, VOtxCreate(s, pt(x, y), &a), name);
}

/* ---- Dynamics ---- */

VOhandle dynamic_on(VOhandle ob, int32_t eraseMethod = 3)
{
    VOhandle dyn = VOdyCreate();
    VOobDySet(ob, dyn);
    VOdySetEraseMethod(dyn, eraseMethod);
    return dyn;
}

/* The fore colour of ob follows the variable through a table: below the
 * first limit the first colour, and so on (limits in the variable's own
 * units, turned into keys on the normalised value). */
void colour_by(VOhandle ob, DATASOURCE *ds, const char *name,
               const std::vector<std::pair<double, VOhandle>> &steps, VOhandle first)
{
    VOhandle vd = number_of(ds, name);
    double low = 0, high = 1;
    VGvd_drange(VOvdGetVdp(vd), &low, &high);
    VOhandle tt = VOttObCreate(vd, first);
    for (const auto &s : steps)
        VOttAddThresh(tt, (int32_t)((s.first - low) / (high - low) * 32767.0), (intptr_t)s.second);
    VOhandle dyn = VOobDyGet(ob) ? VOobDyGet(ob) : dynamic_on(ob);
    VOdyAttachData(dyn, 1, tt, nullptr, nullptr, 0, 0);
}

/* An action whose value is the variable's own (moves, angles) or, with a
 * range, the variable's place in its range mapped onto lo..hi (fills). */
void follow(VOhandle ob, int32_t kind, DATASOURCE *ds, const char *name, VOhandle refPoint = 0,
            const float *range = nullptr, int32_t eraseMethod = 3)
{
    VOhandle dyn = VOobDyGet(ob) ? VOobDyGet(ob) : dynamic_on(ob, eraseMethod);
    float lo = range ? range[0] : 0, hi = range ? range[1] : 0;
    VOdyAttachData(dyn, kind, number_of(ds, name), range ? &lo : nullptr, range ? &hi : nullptr,
                   refPoint, 0);
    VOdyReOrderActions(dyn);
}

/* A readout: the text shows the variable through the printf format. */
void readout(VOhandle tx, DATASOURCE *ds, const char *name, const char *format)
{
    VOhandle dyn = dynamic_on(tx);
    VOdyAttachData(dyn, 44, number_of(ds, name), nullptr, nullptr, 0, 0);
    VOdySetTextFormat(dyn, 44, format);
}

/* ---- Rules ---- */

/* Rule events: a pick, and the results an input object reports. */
enum { kPick = 1, kDone = 2, kAccept = 3 };

/* A rule on the event, without condition, with the action and its two
 * arguments; the rule keeps its own copies of them. */
void add_rule(VOhandle ob, int32_t event, int32_t action, intptr_t arg1, intptr_t arg2 = 0)
{
    VOhandle ru = VOruCreate();
    VOruSetRuleData(ru, 1, event, (intptr_t)0, 2, 1, (intptr_t)0, (intptr_t)0, (intptr_t)0, 3,
                    action, arg1, arg2, 0);
    VOruAddToOb(ob, ru, -1);
}

/* A pick rule (any button, any key) with the action and its argument on
 * each of the objects. */
void on_pick(const std::vector<VOhandle> &obs, int32_t action, const char *arg = nullptr)
{
    for (VOhandle ob : obs)
        add_rule(ob, kPick, action, (intptr_t)arg);
}

enum { kGoTo = 1, kBack = 2, kQuit = 11, kStepUp = 20 };

/* ---- Input objects ----
 *
 * An input object of the class over (x0, y0)..(x1, y1), dressed in the
 * class's shipped default template, with its item labels, its own value
 * on the variable own, and button 1 as its own select key, so that it
 * takes presses whatever key sets the host configured. Its rule steps the
 * switch sw by one on the result the class reports for a press. 0 when the
 * template cannot be loaded (the object is not added). */
VOhandle input_object(VOhandle dr, DATASOURCE *ds, VNclassFn cls, double x0, double y0, double x1,
                      double y1, const std::vector<const char *> &labels, const char *own,
                      const char *sw, int32_t event, const char *name)
{
    VOhandle ob = VOinCreate(pt(x0, y0), pt(x1, y1), nullptr);
    if (!ob)
        return 0;
    VOinTechnique(ob, VOitCreate(cls, 0));
    MOin_putnum_litems(ob, (int32_t)labels.size());
    if (MOin_putih(ob, cls, 1) != 1) {
        std::fprintf(stderr, "the default template of %s cannot be loaded\n", name);
        VOobDestroy(ob);
        return 0;
    }
    VOitPutList(VOinTechnique(ob, VO_UNSET_COLOR), 't', labels.data(), (int32_t)labels.size());
    VDP *vd = MCvd(plant_variable(ds, own));
    VOinPutVarList(ob, &vd, 1);
    MOin_putkeys(ob, 0, nullptr, 1, 0, 0);
    add_rule(ob, event, kStepUp, (intptr_t)plant_variable(ds, sw), (intptr_t)"1");
    return add(dr, ob, name);
}

/* A button: a framed rectangle named name with its label; both carry the
 * rule, since a pick on the label selects the label. */
void button(VOhandle dr, double x, double y, const char *label, const char *name,
            VOhandle face, VOhandle ink, int32_t action, const char *arg = nullptr)
{
    VOhandle box = rect(dr, x - 55, y - 18, x + 55, y + 18, face, 'f', name);
    VOhandle tx = text(dr, x, y, label, ink, face);
    on_pick({box, tx}, action, arg);
}

/* ---- The views ---- */

struct Palette {
    VOhandle back = rgb(24, 32, 48), frame = rgb(200, 200, 210), ink = rgb(240, 240, 240);
    VOhandle water = rgb(40, 110, 230), low = rgb(255, 150, 0), high = rgb(230, 40, 40);
    VOhandle idle = rgb(110, 110, 120), slow = rgb(40, 170, 80), fast = rgb(80, 255, 140);
    VOhandle closed = rgb(220, 50, 50), open = rgb(60, 220, 90), metal = rgb(150, 150, 160);
    VOhandle buttonFace = rgb(70, 90, 140), quitFace = rgb(140, 50, 50), crate = rgb(200, 150, 60);
};

/* A tank: frame, water that rises and falls (red when nearly full, orange
 * when nearly empty), a name and a readout of the level. */
void tank(VOhandle dr, DATASOURCE *ds, const Palette &c, double x, const char *label,
          const char *variable, const char *name)
{
    rect(dr, x - 50, -120, x + 50, 120, c.frame, 'u');
    VOhandle water = rect(dr, x - 46, -116, x + 46, 116, c.water, 'f', name);
    static const float kFraction[2] = {0, 1};
    follow(water, 41, ds, variable, 0, kFraction);
    colour_by(water, ds, variable, {{20, c.water}, {80, c.high}}, c.low);
    text(dr, x, -140, label, c.ink, c.back);
    readout(text(dr, x, -165, "  0.0 %", c.ink, c.back), ds, variable, "%5.1f %%");
}

VIEW *plant_view()
{
    Palette c;
    VIEW *view = TviCreate();
    TviPutComment(view, "qnkit demo: a small plant driven by one FDSeval source");
    VOhandle dr = TviGetDrawing(view);
    VOdrSetScale(dr, 1.0);
    VOdrBackcolor(dr, c.back);
    DATASOURCE *ds = add_plant_source(view);

    text(dr, 0, 215, "qnkit plant", c.ink, c.back);

    tank(dr, ds, c, -230, "Tank A", "level_a", "water_a");
    tank(dr, ds, c, 230, "Tank B", "level_b", "water_b");

    // Pipes from tank A to the pump and on to tank B: grey when the flow
    // is low, green, bright green when high.
    for (double x : {-180.0, 50.0}) {
        VOhandle pipe = line(dr, x, -80, x + 130, -80, c.idle, 8);
        colour_by(pipe, ds, "flow", {{30, c.slow}, {70, c.fast}}, c.idle);
    }
    // The valve on the second pipe: red while the ramp is below half.
    VOhandle valve = polygon(dr, {{100, -100}, {130, -60}, {130, -100}, {100, -60}}, c.closed,
                             "valve");
    colour_by(valve, ds, "valve", {{50, c.open}}, c.closed);
    text(dr, 115, -120, "valve", c.ink, c.back);

    // The pump: a housing and an impeller that turns about its centre.
    // The housing turns red while the Pump button has the pump stopped.
    VOattr housing = attr_of(c.metal);
    VOhandle body = add(dr, VOciCreate(pt(0, -80), pt(40, -80), &housing), "pump_housing");
    colour_by(body, ds, "pump_stop", {{0.5, c.closed}}, c.metal);
    VOhandle impeller = polygon(dr, {{0, -80}, {-30, -62}, {-30, -98}}, c.ink, "impeller");
    follow(impeller, 30, ds, "angle", pt(0, -80), nullptr, 6);
    text(dr, 0, -135, "pump", c.ink, c.back);

    // The pressure gauge: a dial and a needle, and the value as text.
    VOattr dial = attr_of(c.frame, 'u', 2);
    add(dr, VOciCreate(pt(0, 70), pt(48, 70), &dial));
    VOhandle needle = line(dr, 0, 70, 0, 110, c.high, 3, "needle");
    follow(needle, 30, ds, "needle", pt(0, 70), nullptr, 6);
    readout(text(dr, 0, 5, "Pressure  0.00 bar", c.ink, c.back, "pressure_text"), ds, "pressure",
            "Pressure %5.2f bar");

    // A crate that travels to and fro along the conveyor.
    line(dr, -150, 140, 150, 140, c.metal, 2);
    VOhandle crate = rect(dr, -150, 144, -130, 164, c.crate, 'f', "crate");
    follow(crate, 32, ds, "crate");

    button(dr, -100, -205, "Details", "details_button", c.buttonFace, c.ink, kGoTo, "detail.v");
    button(dr, 100, -205, "Quit", "quit_button", c.quitFace, c.ink, kQuit);

    // The Pump button stops and restarts the pump (its housing shows it);
    // the toggle picks the mode that the lamp beside it shows (blue
    // automatic, orange manual).
    VOhandle pump = input_object(dr, ds, VNbutton, -265, -223, -185, -187, {"Pump"},
                                 "pump_button", "pump_stop", kDone, "pump_button");
    // The shipped button pictures hold no text to fit the label into, and
    // the button draws over what lies under it: the label goes beside.
    text(dr, -292, -205, "Pump", c.ink, c.back);
    VOhandle mode = input_object(dr, ds, VNtoggle, 185, -223, 265, -187, {"Auto", "Manual"},
                                 "mode_item", "mode", kAccept, "mode_toggle");
    VOhandle lamp = rect(dr, 276, -215, 300, -195, c.water, 'f', "mode_lamp");
    colour_by(lamp, ds, "mode", {{0.5, c.low}}, c.water);
    if (!pump || !mode) {
        TviDestroy(view);
        return nullptr;
    }
    return view;
}

/* A graph of the type (the type's word: VDbar, VDdial, VDdigits) on the
 * named variables between (x0, y0) and (x1, y1): each variable over its
 * range, in its colour, with its name as the label, and a title; the
 * frame and back colours of the object are the graph's. */
struct GraphVariable {
    const char *variable, *label;
    int r, g, b;
};

VOhandle graph(VOhandle dr, DATASOURCE *ds, const Palette &c, VDbuilder type, double x0, double y0,
               double x1, double y1, const char *title, const std::vector<GraphVariable> &vars,
               const char *name)
{
    // A graph is bound to the value of its type's word: the builder.
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgdf(dg, reinterpret_cast<intptr_t>(type));
    VPdgtitle(dg, title);
    VPdgtitlergb(dg, 240, 240, 240);
    for (const GraphVariable &g : vars) {
        VDP *vd = MCvd(plant_variable(ds, g.variable));
        if (!vd)
            continue;
        for (const Variable &v : kVariables)
            if (std::string(v.name) == g.variable)
                VPvd_drange(vd, v.low, v.high);
        VPvdvarname(vd, g.label);
        VPvdrgb(vd, g.r, g.g, g.b);
        VPdgvdadd(dg, vd);
    }
    VOattr a = attr_of(c.frame);
    a.background = c.back;
    return add(dr, VOdgCreate(dg, pt(x0, y0), pt(x1, y1), &a), name);
}

/* The detail view: one row per value, a bar filling to the right and a
 * readout, beside a bar graph of the same values, a dial of the pressure
 * and a digital readout of the levels; a button back to the plant and one
 * that quits. */
VIEW *detail_view()
{
    Palette c;
    VIEW *view = TviCreate();
    TviPutComment(view, "qnkit demo: the plant's values in detail");
    VOhandle dr = TviGetDrawing(view);
    VOdrSetScale(dr, 1.0);
    VOdrBackcolor(dr, c.back);
    DATASOURCE *ds = add_plant_source(view);

    text(dr, 0, 215, "Plant details", c.ink, c.back);
    struct Row {
        const char *label, *variable, *format;
    };
    static const Row rows[] = {
        {"Tank A", "level_a", "%5.1f %%"},
        {"Tank B", "level_b", "%5.1f %%"},
        {"Flow", "flow", "%5.1f %%"},
        {"Pressure", "pressure", "%5.2f bar"},
    };
    static const float kFraction[2] = {0, 1};
    double y = 140;
    for (const Row &r : rows) {
        text(dr, -265, y, r.label, c.ink, c.back);
        rect(dr, -215, y - 16, -55, y + 16, c.frame, 'u');
        VOhandle bar = rect(dr, -212, y - 13, -58, y + 13, c.water);
        follow(bar, 40, ds, r.variable, 0, kFraction);
        colour_by(bar, ds, r.variable, {{20, c.water}, {80, c.high}}, c.low);
        readout(text(dr, 5, y, "  0.00", c.ink, c.back), ds, r.variable, r.format);
        y -= 70;
    }
    graph(dr, ds, c, VDbar, 70, 20, 185, 180, "Plant values",
          {{"level_a", "Tank A", 40, 110, 230},
           {"level_b", "Tank B", 200, 80, 220},
           {"flow", "Flow", 80, 220, 120},
           {"pressure", "Pressure", 255, 150, 0}},
          "values_graph");
    // Beside it the levels and the flow as shares of their sum.
    graph(dr, ds, c, VDpie, 195, 20, 310, 180, "Shares",
          {{"level_a", "Tank A", 40, 110, 230},
           {"level_b", "Tank B", 200, 80, 220},
           {"flow", "Flow", 80, 220, 120}},
          "values_pie");
    // Below it the pressure on a dial and the tank levels in figures.
    graph(dr, ds, c, VDdial, 70, -150, 185, 5, "Pressure", {{"pressure", "bar", 255, 150, 0}},
          "pressure_dial");
    graph(dr, ds, c, VDdigits, 195, -150, 310, 5, "Levels",
          {{"level_a", "Tank A", 40, 110, 230}, {"level_b", "Tank B", 200, 80, 220}},
          "levels_readout");
    // Under the rows the four values on a raster strip chart.
    VOhandle strip = graph(dr, ds, c, VDstripras, -265, -180, 55, -95, "Recent values",
                           {{"level_a", "Tank A", 40, 110, 230},
                            {"level_b", "Tank B", 200, 80, 220},
                            {"flow", "Flow", 80, 220, 120},
                            {"pressure", "Pressure", 255, 150, 0}},
                           "values_strip");
    VPdgslots(VOdgGetDgp(strip), 60);
    button(dr, -250, -205, "Graphs", "graphs_button", c.buttonFace, c.ink, kGoTo, "graphs.v");
    button(dr, -100, -205, "Back", "back_button", c.buttonFace, c.ink, kBack);
    button(dr, 100, -205, "Quit", "quit_button", c.quitFace, c.ink, kQuit);
    return view;
}

/* ---- The graphs view: one graph of each further type, live ----
 *
 * The view's area between the title and the buttons is a grid of 7
 * columns by 6 rows; graph k takes cell k, counted along the rows from the
 * top left. */
struct Cell {
    double x0, y0, x1, y1;
};

Cell graph_cell(int k)
{
    const int columns = 7, rows = 6;
    const double left = -315, right = 315, bottom = -180, top = 195, gap = 4;
    const double w = (right - left) / columns, h = (top - bottom) / rows;
    const int col = k % columns, row = (k / columns) % rows;
    const double x0 = left + col * w, y1 = top - row * h;
    return Cell{x0 + gap / 2, y1 - h + gap / 2, x0 + w - gap / 2, y1 - gap / 2};
}

/* A graph of the type in grid cell k. */
[[maybe_unused]] VOhandle cell_graph(VOhandle dr, DATASOURCE *ds, const Palette &c, VDbuilder type, int k,
                    const char *title, const std::vector<GraphVariable> &vars, const char *name)
{
    const Cell cell = graph_cell(k);
    return graph(dr, ds, c, type, cell.x0, cell.y0, cell.x1, cell.y1, title, vars, name);
}

/* Strip charts, waterfalls and stacked panels: cells 0 to 13. */
void add_strip_graphs(VOhandle dr, DATASOURCE *ds, const Palette &c)
{
    const std::vector<GraphVariable> four = {{"level_a", "Tank A", 40, 110, 230},
                                             {"level_b", "Tank B", 200, 80, 220},
                                             {"flow", "Flow", 80, 220, 120},
                                             {"valve", "Valve", 255, 150, 0}};
    const std::vector<GraphVariable> two(four.begin(), four.begin() + 2);
    const struct {
        VDbuilder type;
        const char *title, *name;
    } kinds[] = {
        {VDstrip, "Strip", "strip_graph"},
        {VDstripras, "Raster strip", "stripras_graph"},
        {VDvstrip, "Down strip", "vstrip_graph"},
        {VDvstrip_r, "Down raster", "vstrip_r_graph"},
        {VDwaterfall, "Waterfall", "waterfall_graph"},
        {VDwaterfall_r, "Up raster", "waterfall_r_graph"},
        {VDvstrip97, "Down rows", "vstrip97_graph"},
        {VDvstrip_r97, "Down rows raster", "vstrip_r97_graph"},
        {VDwaterfall97, "Up rows", "waterfall97_graph"},
        {VDwaterfall_r97, "Up rows raster", "waterfall_r97_graph"},
        {VDbarplstacked, "Bars", "barplstacked_graph"},
        {VDlinestacked, "Lines", "linestacked_graph"},
        {VDstripstacked, "Strips", "stripstacked_graph"},
        {VDlinefstacked, "Filled", "linefstacked_graph"},
    };
    int k = 0;
    for (const auto &g : kinds) {
        // Each keeps the last samples: 40 along a chart, 12 a stacked panel.
        VOhandle ob = cell_graph(dr, ds, c, g.type, k, g.title, k < 10 ? four : two, g.name);
        VPdgslots(VOdgGetDgp(ob), k < 10 ? 40 : 12);
        if (k >= 10)
            VPdgcontext(VOdgGetDgp(ob), V_CTX_LEGEND, 0);  // the panels need the room
        k++;
    }
}

/* Real-time, XY and spectrogram graphs: cells 14 to 24 (18 and 19 are
 * kept for the stacked spectrograms). */
void add_realtime_xy_graphs(VOhandle dr, DATASOURCE *ds, const Palette &c)
{
    const GraphVariable day = {"day", "Day", 200, 200, 200}, clock = {"clock", "Time", 200, 200, 200};
    const GraphVariable a = {"level_a", "Tank A", 40, 110, 230}, b = {"level_b", "Tank B", 200, 80, 220},
                        flow = {"flow", "Flow", 80, 220, 120}, valve = {"valve", "Valve", 255, 150, 0};
    VOhandle rt = cell_graph(dr, ds, c, VDrtline, 14, "Real-time", {day, clock, a, b}, "rtline_graph");
    VOhandle st = cell_graph(dr, ds, c, VDrtstep, 15, "Real-time steps", {day, clock, flow, valve}, "rtstep_graph");
    for (VOhandle g : {rt, st}) {
        VPdgslots(VOdgGetDgp(g), 30);
        VPdgdfaddarg(VOdgGetDgp(g), "Time Resolution", "10000");
    }
    // The spectrograms colour the vector by four thresholds.
    const VIctt heat[] = {{8191, 4}, {16383, 12}, {24575, 3}, {32767, 7}};
    const struct {
        VDbuilder type;
        const char *title, *name;
        int cell;
        int panels;
    } spectra[] = {{VDspectro, "Spectrogram", "spectro_graph", 16, 1},
                   {VDspectrointp, "Smooth spectrogram", "spectrointp_graph", 17, 1},
                   {VDspectrostacked, "Stacked spectrograms", "spectrostacked_graph", 18, 2},
                   {VDspectrointpstkd, "Stacked smooth spectrograms", "spectrointpstkd_graph", 19, 2}};
    for (const auto &g : spectra) {
        const GraphVariable spectrum = {"spectrum", "Spectrum", 255, 255, 255};
        VOhandle ob = cell_graph(dr, ds, c, g.type, g.cell, g.title,
                                 std::vector<GraphVariable>((size_t)g.panels, spectrum), g.name);
        QN_DATAGROUP *dg = VOdgGetDgp(ob);
        VPdgslots(dg, 30);
        VPdgscroll_amount(dg, 5);
        // A cell holds two stacked panels only bare (an outline, no title,
        // colour bar, axes or labels), each of the first 8 elements.
        if (g.panels > 1) {
            VPdgcontext(dg, ~0u, 0);
            VPdgcontext(dg, V_CTX_OPAQUE | V_CTX_OUTLINE, 1);
        }
        for (int i = 1; i <= g.panels; i++)
            if (VDP *vd = VGdgvd(dg, i)) {
                VPvddim(vd, 1, 1, g.panels > 1 ? 8 : 16);
                VPvdctt(vd, 4, heat);
            }
    }
    const struct {
        VDbuilder type;
        const char *title, *name;
        int cell;
        std::vector<GraphVariable> vars;
    } plots[] = {
        {VDscatter, "Scatter", "scatter_graph", 20, {a, b}},
        {VDweb, "Web", "web_graph", 21, {a, b, flow, valve}},
        {VDimpulse, "Impulses", "impulse_graph", 22, {a, flow}},
        {VDimpulseto0, "Impulses to zero", "impulseto0_graph", 23, {b, valve}},
        {VDmultiyweb, "Multi-axis web", "multiyweb_graph", 24, {a, b, flow, valve, b, a}},
    };
    for (const auto &g : plots) {
        VOhandle ob = cell_graph(dr, ds, c, g.type, g.cell, g.title, g.vars, g.name);
        VPdgslots(VOdgGetDgp(ob), 20);
    }
}

/* Text, shape, pie and meter graphs: cells 25 to 40. */
void add_text_shape_graphs(VOhandle dr, DATASOURCE *ds, const Palette &c)
{
    const GraphVariable a = {"level_a", "Tank A", 40, 110, 230}, b = {"level_b", "Tank B", 200, 80, 220},
                        flow = {"flow", "Flow", 80, 220, 120}, valve = {"valve", "Valve", 255, 150, 0},
                        pressure = {"pressure", "bar", 255, 150, 0}, angle = {"angle", "Angle", 200, 150, 60},
                        zoom = {"zoom", "Size", 200, 150, 60}, crate = {"crate", "Crate", 200, 150, 60},
                        state = {"valve_state", "Valve", 240, 240, 240}, band = {"band", "Band", 240, 240, 240};
    const struct {
        VDbuilder type;
        const char *title, *name;
        std::vector<GraphVariable> vars;
        int slots;
    } kinds[] = {
        {VDpie, "Pie", "pie_graph", {a, b, flow}, 1},
        {VDmeter, "Meter", "meter_graph", {pressure}, 1},
        {VDradial, "Radial", "radial_graph", {a, flow}, 16},
        {VDne_radial, "Radial trail", "ne_radial_graph", {b, valve}, 1},
        {VDrects, "Cells", "rects_graph", {a, b, flow}, 1},
        {VDcprects, "Compact cells", "cprects_graph", {a, b, flow}, 1},
        {VDbox, "Boxes", "box_graph", {a, b, flow}, 1},
        {VDcircle, "Circles", "circle_graph", {flow, a}, 1},
        {VDtriangle, "Triangles", "triangle_graph", {valve, a, b}, 1},
        {VDsize, "Sizes", "size_graph", {a, b}, 1},
        // The title names the view shown: the crate, turned by the angle,
        // sized by the zoom and moved along with the conveyor's crate.
        {VDmovedrawing, "crate.v", "movedrawing_graph", {angle, zoom, crate, a}, 1},
        {VDmessage, "Valve log", "message_graph", {state}, 4},
        {VDnull, "Empty", "null_graph", {a}, 1},
        {VDtext, "Band", "text_graph", {band, valve}, 1},
        {VDtitle, "Valve", "title_graph", {state}, 1},
        {VDvector, "Vector", "vector_graph", {a, b, flow}, 1},
    };
    int k = 25;
    for (const auto &g : kinds) {
        VOhandle ob = cell_graph(dr, ds, c, g.type, k++, g.title, g.vars, g.name);
        VPdgslots(VOdgGetDgp(ob), g.slots);
        if (g.type == VDmeter)
            VPdgcontext(VOdgGetDgp(ob), V_CTX_LEGEND, 0);  // the dial needs the room
    }
}

/* The small view the graphs view's moving drawing shows: a crate around
 * the origin. */
VIEW *crate_view()
{
    Palette c;
    VIEW *view = TviCreate();
    TviPutComment(view, "qnkit demo: the crate a moving drawing shows");
    VOhandle dr = TviGetDrawing(view);
    VOdrSetScale(dr, 1.0);
    rect(dr, -10, -8, 10, 8, c.crate);
    rect(dr, -10, -8, 10, 8, c.ink, 'u');
    line(dr, -10, -8, 10, 8, c.ink, 1);
    line(dr, -10, 8, 10, -8, c.ink, 1);
    return view;
}

VIEW *graphs_view()
{
    Palette c;
    VIEW *view = TviCreate();
    TviPutComment(view, "qnkit demo: the plant's values on more graph types");
    VOhandle dr = TviGetDrawing(view);
    VOdrSetScale(dr, 1.0);
    VOdrBackcolor(dr, c.back);
    DATASOURCE *ds = add_plant_source(view);

    text(dr, 0, 215, "Plant graphs", c.ink, c.back);
    add_strip_graphs(dr, ds, c);
    add_realtime_xy_graphs(dr, ds, c);
    add_text_shape_graphs(dr, ds, c);
    button(dr, -100, -205, "Back", "back_button", c.buttonFace, c.ink, kBack);
    button(dr, 100, -205, "Quit", "quit_button", c.quitFace, c.ink, kQuit);
    return view;
}

struct Output {
    const char *file;
    VIEW *(*make)();
};

const Output kOutputs[] = {
    {"plant.v", plant_view},
    {"detail.v", detail_view},
    {"graphs.v", graphs_view},
    {"crate.v", crate_view},
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n"
                             "writes the demo views plant.v, detail.v, graphs.v and crate.v into FOLDER\n",
                     argv[0]);
        return 2;
    }
    // Graphs are saved by the names of their display formats.
    Mloaddisptab(nullptr);
    int rc = 0;
    for (const Output &o : kOutputs) {
        std::string path = std::string(argv[1]) + "/" + o.file;
        VIEW *view = o.make();
        if (!view || !TviASCIISave(view, path.c_str())) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            rc = 1;
        } else {
            std::printf("wrote %s\n", path.c_str());
        }
        if (view)
            TviDestroy(view);
    }
    return rc;
}
