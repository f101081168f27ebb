/* The text editor class (VNtextedit): binds a text variable to the engine
 * of texteditor_cmds.cpp, lays the text area over "Text_Echo.area", posts
 * its requests and buttons through the support layer (support.cpp,
 * support_draw.cpp), and turns events and child reports into commands. */
#include <cstdio>
#include <cstring>

#include "input_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_graphrec.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_string.h"
#include "qn_texteditor.h"
#include "qn_transform.h"
#include "qnkit/core/core_internal.h"
#include "texteditor_internal.h"

struct DRAWPORT;

namespace {

const char *const te_word = "VNtextedit";

// Index of the class word that holds the TeInst pointer; Setup stores the pointer there, and
// Cleanup puts 0 back once the instance is deleted.
enum { TE_WORD_INST = 0 };

/* Labels of the requests, buttons and bars. */
enum { L_DONE = 1, L_CANCEL = 2, L_RESTORE = 3, L_CLEAR = 4, L_UP = 6, L_DOWN = 7, L_LEFT = 8,
       L_RIGHT = 9, L_HELP = 18, L_COPY = 19, L_CUT = 20, L_PASTE = 21, L_MODE = 22, L_MARK = 23,
       // L_VBAR and L_HBAR must stay consecutive, because Input finds a bar's command in
       // te_bar_commands by subtracting L_VBAR from the label.
       L_VBAR = 24, L_HBAR = 25, L_TEXT = 1001, M_MOTION = 105, M_COMPLETED = 106, M_SET = 27 };

/* The template's named objects while bound. */
struct TeBound {
    VOhandle layout, echoArea, echoText, promptArea, promptText, vArea, hArea, vObject, hObject;
    VOhandle area[14], text[14], button[14];
};
// One table shared by all editor objects, so its handles count only from te_bind until Setup or
// Draw clears it again; te_draw_buttons must run inside that span.
TeBound te_bound = {};

/* The buttons in binding order: name, label, key type, command (left to
 * right commands swap for right to left). */
struct TeButton {
    const char *name;
    int32_t label;
    int32_t keyType;
    int32_t command;
};
// The position in this table matters as well as the label: Setup stores its margin areas at
// indexes 6, 5, 7 and 4 for Up, Right, Down and Left, so moving an entry means changing those
// numbers too.
constexpr TeButton te_buttons[14] = {
    {"Done", L_DONE, VUER_DONE_KEYS, 257},       {"Cancel", L_CANCEL, VUER_CANCEL_KEYS, 258},
    {"Restore", L_RESTORE, VUER_RESTORE_KEYS, 286}, {"Clear", L_CLEAR, VUER_CLEAR_KEYS, 287},
    {"Left", L_LEFT, 0, 271},                    {"Right", L_RIGHT, 0, 272},
    {"Up", L_UP, 0, 270},                        {"Down", L_DOWN, 0, 269},
    {"Help", L_HELP, 0, 278},                    {"Copy", L_COPY, 0, 284},
    {"Cut", L_CUT, 0, 283},                      {"Paste", L_PASTE, 0, 285},
    {"Mode", L_MODE, 0, 279},                    {"Mark", L_MARK, 0, 289},
};
// Vertical bar first, then horizontal, in the order of their labels.
constexpr int32_t te_bar_commands[2] = {292, 293};

// Can return an instance that has no record yet; code that works on the record goes through te_of,
// which returns null in that case.
TeInst *te_inst(SDP *s)
{
    return s ? reinterpret_cast<TeInst *>(s->classWords[TE_WORD_INST]) : nullptr;
}

/* The instance with the shared text fields brought in. */
TeInst *te_of(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return nullptr;
    TeInst *t = te_inst(o->sdp);
    // The text fields are copied from the SDP on each call, because Update can replace the edit
    // buffer by a new allocation. An instance pointer kept across such a change holds a stale
    // buffer until te_of is called again.
    if (t && t->ed) {
        t->buffer = o->sdp->editBuffer;
        t->capacity = o->sdp->editSize;
        t->initial = o->sdp->beforeEdit;
    }
    return t && t->ed ? t : nullptr;
}

VOhandle te_templ(VOhandle ob)
{
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

/* Binds the template; 0 for a foreign one. Names: the table above plus
 * the fixed ones. collection receives the other objects of the layout. */
int32_t te_bind(VOhandle ob, VOhandle *collection, TeInst *t)
{
    // Cleared first, so that a template lacking some names leaves 0 in their slots and not the
    // handles of an earlier binding.
    te_bound = TeBound{};
    if (collection)
        *collection = 0;
    VOhandle templ = te_templ(ob);
    // An object without a template is accepted: the handles stay 0, the flags are not read, and
    // the defaults Setup stored before the call stand.
    if (!templ)
        return 1;
    VOhandle type = 0, post = 0, bell = 0, flash = 0, edit = 0, dir = 0, scroll = 0, cursor = 0;
    VNXtod flags[] = {{"VNtype.flag", &type, 0, 0},       {"PostType.flag", &post, 0, 0},
                      {"Bell.flag", &bell, 0, 0},         {"Flash.flag", &flash, 0, 0},
                      {"Edit.flag", &edit, 0, 0},         {"Direction.flag", &dir, 0, 0},
                      {"ScrollOnUpdate.flag", &scroll, 0, 0}, {"Cursor.flag", &cursor, 0, 0},
                      {nullptr, nullptr, 0, 0}};
    VNXExtractObjects(templ, "Flags.area", flags, nullptr);
    // A template without the type flag passes; one that has it must name either the plain text
    // class or this one.
    if (type && !VNXCheckTemplateType(type, "VNtext") && !VNXCheckTemplateType(type, te_word))
        return 0;
    // Draw passes no instance, so the flags are read during Setup only.
    if (t) {
        t->bell = (uint8_t)VNXGetTwoStateFlag(bell, nullptr, nullptr, 1, 0, 1);
        t->flash = (uint8_t)VNXGetTwoStateFlag(flash, nullptr, nullptr, 1, 0, 1);
        // The flag can only add the read-only state. It does not lift the one Setup derived from
        // the variable's storage.
        if (VNXGetTwoStateFlag(edit, nullptr, nullptr, 1, 0, 1) == 0)
            t->readOnly = 1;
        t->direction = VNXGetTwoStateFlag(dir, ": *R_to_L", nullptr, -1, 1, 1);
        t->scrollOnUpdate = VNXGetTwoStateFlag(scroll, ": *Bottom", nullptr, 1, 0, 0);
        // Cursor styles: 0 keeps the text area's own cursor, 1 is the underscore, 2 is reverse,
        // and 3 uses the two colours packed below. A colour cursor lacking either colour falls
        // back to 2.
        t->cursorStyle = 0;
        if (cursor) {
            if (VNXGetTwoStateFlag(cursor, ": *COLOR", nullptr, 1, 0, 0)) {
                VOattr a;
                VOuAtInit(&a);
                VOobAtGet(cursor, &a);
                bool both = a.foreground && a.background && a.foreground != VO_UNSET_COLOR &&
                            a.background != VO_UNSET_COLOR;
                t->cursorStyle = both ? 3 : 2;
                // Foreground index in the high four bits, background in the low four: indexes 4
                // and 1 give 4 * 16 + 1 = 65. The modulo keeps each index within its four bits, so
                // index 18 is stored as 2.
                if (both)
                    t->cursorColour = (uint8_t)(((VOcoIndex(a.foreground) % 16) << 4) | (VOcoIndex(a.background) % 16));
            } else if (VNXGetTwoStateFlag(cursor, ": *Reverse", nullptr, 1, 0, 0)) {
                t->cursorStyle = 2;
            } else if (VNXGetTwoStateFlag(cursor, ": *Underscore", nullptr, 1, 0, 0)) {
                t->cursorStyle = 1;
            }
        }
    }
    TeBound &b = te_bound;
    // The layout entries point into these arrays, so the names must live until VNXExtractObjects
    // has returned.
    char names[3][14][24];
    // Nine fixed names, 42 button names and the terminator take 52 of the 54 entries; adding more
    // than two fixed names needs a larger array.
    VNXtod layout[3 * 14 + 12];
    int n = 0;
    auto add = [&](const char *name, VOhandle *where) { layout[n++] = VNXtod{name, where, 0, 0}; };
    add("Layout.area", &b.layout);
    add("Text_Echo.area", &b.echoArea);
    add("Text_Echo.text", &b.echoText);
    add("Prompt.area", &b.promptArea);
    add("Prompt.text", &b.promptText);
    add("Vscroll.area", &b.vArea);
    add("Hscroll.area", &b.hArea);
    add("Vscroll.object", &b.vObject);
    add("Hscroll.object", &b.hObject);
    for (int i = 0; i < 14; i++) {
        std::snprintf(names[0][i], sizeof names[0][i], "%s.area", te_buttons[i].name);
        std::snprintf(names[1][i], sizeof names[1][i], "%s.text", te_buttons[i].name);
        std::snprintf(names[2][i], sizeof names[2][i], "%s.button", te_buttons[i].name);
        add(names[0][i], &b.area[i]);
        add(names[1][i], &b.text[i]);
        add(names[2][i], &b.button[i]);
    }
    layout[n] = VNXtod{nullptr, nullptr, 0, 0};
    VNXExtractObjects(templ, "Layout.area", layout, collection);
    return 1;
}

// Needs te_bound filled. The object is looked up again before each button and bar, so drawing
// stops as soon as the handle no longer resolves.
void te_draw_buttons(VOhandle ob)
{
    for (int i = 0; i < 14; i++) {
        if (!in_get(ob))
            return;
        if (te_bound.area[i])
            VNXDrawButton(ob, te_bound.area[i], te_bound.text[i], te_bound.button[i], te_buttons[i].label,
                          te_buttons[i].keyType, 0);
    }
    // A bar needs both its area and its object; with just one of them in the template it is left
    // out.
    if (te_bound.vArea && te_bound.vObject && in_get(ob))
        VNXDrawEmbedded(ob, te_bound.vArea, te_bound.vObject, L_VBAR, 0, 1, 1);
    if (te_bound.hArea && te_bound.hObject && in_get(ob))
        VNXDrawEmbedded(ob, te_bound.hArea, te_bound.hObject, L_HBAR, 0, 0, 1);
}

// True when nothing is left after taking one unit off each side: a box from 0 to 2 still passes,
// since 1 is not less than 1, while one from 0 to 1 is empty.
bool te_empty_inside(const double *box)
{
    return box[2] - 1 < box[0] + 1 || box[3] - 1 < box[1] + 1;
}

/* Draws the cells: refilled on a full redraw or a new environment. */
void te_draw_area(VOhandle ob, TeInst *t, bool full)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp || o->sdp->collapsed || !t->ed->area)
        return;
    GDP *g = o->gdp;
    TeRecord *r = t->ed;
    // The intersection serves only as a visibility test: when the inset echo box lies outside the
    // clip box, drawing is skipped.
    double box[4] = {g->echoBox[0] + 1, g->echoBox[1] + 1, g->echoBox[2] - 1, g->echoBox[3] - 1};
    if (box[0] > box[2] || box[1] > box[3] || !VOuVpIntersect(box, g->clipBox, box))
        return;
    // te_refill colours the marked region again by itself, so the separate marking step is needed
    // only when the cells were not refilled.
    if (t->fullRedraw || VOinNewDE(ob))
        te_refill(t);
    else if (t->markChanged && r->marked)
        te_mark_cells(t, 1);
    bool redraw = t->fullRedraw || full || VOinFullDraw(ob);
    // Right-to-left text is stored reversed in the line list, so it must be drawn by the reversed
    // calls to read correctly.
    if (t->direction < 0)
        redraw ? VUtaRedrawReversed(r->area, nullptr) : VUtaDrawReversed(r->area, nullptr);
    else
        redraw ? VUtaRedraw(r->area, nullptr) : VUtaDraw(r->area, nullptr);
    t->markChanged = 0;
    g->redrawRequest = 1;
}

/* Writes the edit buffer into the variable's text, bounded. */
void te_write_variable(SDP *s)
{
    if (!s->dataVar || !s->editBuffer)
        return;
    int32_t size = 0, delimited = 0;
    char *storage = VNXGetVdpString(s->dataVar, &size, &delimited);
    if (!storage || size <= 0)
        return;
    size_t len = std::strlen(s->editBuffer);
    // Leaves room for the terminator: storage of 10 bytes takes at most 9 characters.
    if ((int64_t)len >= size)
        len = (size_t)size - 1;
    std::memmove(storage, s->editBuffer, len);
    storage[len] = 0;
}

/* The end of an input: the engine's step, then the update and the
 * write-back; the input result. */
int32_t te_finish(VOhandle ob, TeInst *t)
{
    InputObject *o = in_get(ob);
    // The engine's step comes first, because it is what puts the edited lines into the edit buffer
    // that is announced and written back below.
    int32_t result = te_end_input(t);
    if (!(o = in_get(ob)) || !o->sdp || !o->gdp)
        return result;
    /* The pending text is the edit buffer itself. */
    SDP *s = o->sdp;
    // A pending text is owned by the SDP and freed here, unless it is the edit buffer, which must
    // survive.
    if (s->incoming && s->incoming != s->editBuffer)
        VUfree(s->incoming);
    // With the edit buffer itself as pending text, Update sees that data is waiting but skips the
    // copy, since source and target are the same.
    s->incoming = s->editBuffer;
    s->incomingSize = s->editSize;
    VOevalCtx c = o->gdp->ctx;
    VOinEval(ob, 10, &c, nullptr);
    VOinEval(ob, 2, &c, nullptr);
    // The evaluations can run other code, so the object and, further down, the instance are
    // fetched again before use.
    if (!(o = in_get(ob)) || !o->sdp)
        return result;
    /* The standard take-data and data-reset free a pending text: it must
     * never stay the edit buffer itself. */
    if (o->sdp->incoming == o->sdp->editBuffer)
        o->sdp->incoming = nullptr;
    // While help is shown the variable is left alone, and a read-only text is not written back at
    // all.
    if ((t = te_inst(o->sdp)) && t->ed && !t->readOnly && !t->ed->helpShown)
        te_write_variable(o->sdp);
    return result;
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNtextedit = VNtexteditClass;

// Fills the caller's table, or a static one when table is null, and returns the one it filled. The
// initialiser is positional, so the methods must follow the member order of VNclass.
VNclass *VNtexteditClass(VNclass *table)
{
    static VNclass own;
    VNclass *t = table ? table : &own;
    *t = VNclass{VNtexteditSetup,     VNtexteditDraw,     VNtexteditUpdate,  VNtexteditInput,  VNtexteditTakeData,
                 VNtexteditDataReset, VNtexteditUserEcho, VNtexteditCleanup, VNtexteditFreeData};
    return t;
}

// Can run again on an object that already has an instance: the instance and its text are kept,
// while the edit buffer, transform, record and text area are made anew. Returns 1 on success and 0
// when the object, variable or template does not fit.
int32_t VNtexteditSetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        s->className = te_word;
        VDP **vars = VNXGetVarList(ob);
        if (!vars || !vars[0])
            return 0;
        s->dataVar = vars[0];
        TeInst *t = te_inst(s);
        if (!t) {
            t = new TeInst();
            s->classWords[TE_WORD_INST] = reinterpret_cast<intptr_t>(t);
        }
        t->ob = ob;
        int32_t size = 0, delimited = 0;
        char *storage = VNXGetVdpString(s->dataVar, &size, &delimited);
        /* A text held by pointer has exactly the room of its text: it is
         * edited only when it has storage at all. */
        t->readOnly = (!storage || size <= 0 || delimited) ? 1 : 0;
        // The edit buffer gets exactly the variable's size, and earlier text is carried over, cut
        // to fit: with size 8, a text of 12 characters keeps 7 and the terminator.
        if (size > 0) {
            char *fresh = static_cast<char *>(VUmalloc((size_t)size));
            fresh[0] = 0;
            if (s->editBuffer) {
                size_t len = std::strlen(s->editBuffer);
                if ((int64_t)len > size - 1)
                    len = (size_t)size - 1;
                std::memcpy(fresh, s->editBuffer, len);
                fresh[len] = 0;
                VUfree(s->editBuffer);
            }
            s->editBuffer = fresh;
        }
        s->editSize = size > 0 ? size : 0;
        s->incomingSize = s->editSize;
        // These defaults must be set before te_bind, which overwrites them from the template's
        // flags or, without a template, leaves them as they are.
        t->cursorStyle = 0;
        t->cursorColour = 0;
        t->caret = 1;
        t->direction = 1;
        t->bell = t->flash = 1;

        if (!te_bind(ob, nullptr, t)) {
            te_bound = TeBound{};
            delete t;   /* an object whose setup failed is never cleaned up */
            s->classWords[TE_WORD_INST] = 0;
            VEerrsignal(VE_SEVERE, 24, "Supplied template is not a textedit template. Check VNtype.flag.", te_word);
            return 0;
        }
        // The terminal's erase and kill characters must be known before te_keys_init enters them
        // in the key table.
        VIttyparams(&t->erase, &t->kill);
        TeBound &b = te_bound;
        // The transform of an earlier setup is released before its pointer is replaced.
        if (s->refTransform)
            VOxfDereference(s->refTransform);
        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);

        /* The echo box; without a template four margins act as the
         * scrolling buttons for the duration of the setup. */
        VOhandle margins[4] = {0, 0, 0, 0};
        if (b.echoArea) {
            VNXGetRectangle(b.echoArea, s->refTransform, g->echoBox);
        } else {
            std::memcpy(g->echoBox, g->screenBox, sizeof g->echoBox);
            double *e = g->echoBox;
            // Margins are cut only when the box is at least 30 units each way, which leaves 10 or
            // more for the text: a side from 0 to 100 becomes 10 to 90. A template that merely
            // lacks an echo area gets no margins.
            if (!te_templ(ob) && e[2] - e[0] >= 30 && e[3] - e[1] >= 30) {
                const double o10 = 10;
                double boxes[4][4] = {{e[0], e[3] - o10, e[2], e[3]},
                                      {e[2] - o10, e[1], e[2], e[3]},
                                      {e[0], e[1], e[2], e[1] + o10},
                                      {e[0], e[1], e[0] + o10, e[3]}};
                e[0] += o10, e[1] += o10, e[2] -= o10, e[3] -= o10;
                // Same order as the boxes above: top, right, bottom, left.
                const int slots[4] = {6, 5, 7, 4};   /* Up, Right, Down, Left */
                for (int i = 0; i < 4; i++) {
                    margins[i] = VNXCreateDefaultArea(boxes[i]);
                    if (margins[i]) {
                        // This reference is given back after te_draw_buttons, when the margin
                        // areas have served their purpose.
                        VOobReference(margins[i]);
                        b.area[slots[i]] = margins[i];
                    }
                }
            }
        }
        int32_t fore = 1, back = 0, font = 0, cw = 0, ch = 0;
        VNXGetTextInfo(ob, b.echoText, &fore, &back, &font);
        VNXFitFont(&font, g->echoBox, &cw, &ch);
        t->font = font;
        t->cellWidth = cw;
        t->charHeight = ch;

        // A repeated setup drops the old record together with its text area before making the new
        // one.
        if (t->ed)
            te_record_free(t->ed);
        const char *text = s->editBuffer ? s->editBuffer : "";
        t->ed = te_record_create(text, t->direction);
        TeRecord *r = t->ed;
        GRpoint centre{(g->echoBox[0] + g->echoBox[2]) / 2, (g->echoBox[1] + g->echoBox[3]) / 2};
        // Inclusive size less five units of margin: an echo box from 10 to 90 gives 81 - 5 = 76.
        double extent[2] = {g->echoBox[2] - g->echoBox[0] + 1 - 5, g->echoBox[3] - g->echoBox[1] + 1 - 5};
        int16_t cells[2] = {1, 1};
        r->area = VUtaCreate(240, &centre, extent, cells, font, nullptr);
        // If the first form cannot be made, a second attempt uses other flags and the greatest
        // width. If that fails too, the area stays null and the engine works on the lines without
        // cells.
        if (!r->area) {
            int16_t one[2] = {1, (int16_t)VUtaGetMaxWidth()};
            r->area = VUtaCreate(224, &centre, extent, one, font, nullptr);
        }
        if (r->area) {
            // Taken from the area actually made. Without one both counts stay 0, and
            // te_keep_visible then leaves the view alone.
            r->rows = (uint16_t)VUtaGetHeight(r->area);
            r->columns = (uint16_t)VUtaGetWidth(r->area);
            VUtaSetColor(r->area, 0, fore);
            VUtaSetColor(r->area, 1, back);
            if (t->cursorStyle)
                VUtaSetCursorStyle(r->area, (uint32_t)t->cursorStyle, t->cursorColour);
        }
        // te_load_positions clamps the last update's cursor and view to the new text, so a
        // repeated setup keeps its place where that still exists.
        te_load_positions(t, t->atUpdate);
        te_save_positions(t, t->beforeCommand);
        te_keys_init(t);
        t->fullRedraw = 1;

        g->ctx.transform = s->refTransform;
        s->collapsed = te_empty_inside(g->screenBox) ? 1 : 0;
        if (!s->collapsed) {
            auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
            double rect[4];
            // The request covers the clip box, or the whole screen box when the clip box is empty.
            std::memcpy(rect, g->clipBox, sizeof rect);
            if (rect[2] <= rect[0] || rect[3] <= rect[1])
                std::memcpy(rect, g->screenBox, sizeof rect);
            // This request, labelled L_TEXT, is what sends events over the text to te_key by way
            // of Input.
            VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, rect, 1, "", L_TEXT, dp, g->clipBox);
        }
        te_draw_buttons(ob);
        for (VOhandle m : margins)
            if (m)
                VOobDereference(m);
        te_bound = TeBound{};
        // The vertical value runs downwards: 1 is the top of the text and 0 its last line. The
        // horizontal value starts at 0 on the left.
        t->vValue = t->vShown = 1.0;
        t->hValue = t->hShown = 0.0;
        return in_get(ob) ? 1 : 0;
    } catch (...) {
        te_bound = TeBound{};
        return 0;
    }
}

// Draws the surroundings of the text: layout box, prompt, echo area, other layout objects, then
// buttons and bars. The text cells are left to Update.
void VNtexteditDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        VOhandle collected = 0;
        te_bind(ob, &collected, nullptr);
        VNXDrawLayoutBox(ob, te_templ(ob), te_bound.layout);
        if ((o = in_get(ob)) && o->gdp) {
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            if (te_bound.promptText && te_bound.promptArea)
                VNXFitDrawText(te_bound.promptArea, te_bound.promptText, &c);
            if ((o->flags & IN_ECHOBOUND) && te_bound.echoArea)
                VOobEval(te_bound.echoArea, 1, &c, nullptr);
            // Deque entries are numbered from 1. They are drawn before the buttons, which
            // therefore end up on top.
            if (collected)
                for (int32_t i = 1; i <= VOdqSize(collected); i++)
                    VOobEval((VOhandle)VOdqGetEntry(collected, i), 1, &c, nullptr);
            te_draw_buttons(ob);
        }
        if (collected)
            VOdqDereference(collected);
        te_bound = TeBound{};
    } catch (...) {
        te_bound = TeBound{};
    }
}

// Takes over pending data, clamps the cursor to the text, draws the cells and reports the view to
// the scroll bars. Pending data is consumed here, so it is null afterwards.
void VNtexteditUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        TeInst *t = te_of(ob);
        if (!o || !t || !o->gdp)
            return;
        SDP *s = o->sdp;
        bool fullDraw = VOinFullDraw(ob) != 0;
        bool updating = VOinGetUpdateState(ob) != 0;
        if (!fullDraw && !t->fullRedraw && (!updating || !s->incoming))
            return;
        if (updating && s->incoming) {
            // The variable's size changed: the edit buffer is reallocated to match before the new
            // text is copied in.
            if (s->incomingSize > 0 && s->incomingSize != s->editSize) {
                char *fresh = static_cast<char *>(VUmalloc((size_t)s->incomingSize));
                fresh[0] = 0;
                if (s->editBuffer) {
                    size_t len = std::strlen(s->editBuffer);
                    if ((int64_t)len >= s->incomingSize)
                        len = (size_t)s->incomingSize - 1;
                    std::memcpy(fresh, s->editBuffer, len);
                    fresh[len] = 0;
                    VUfree(s->editBuffer);
                }
                s->editBuffer = fresh;
                s->editSize = s->incomingSize;
            }
            // Skipped when the pending text is the edit buffer itself, as te_finish arranges.
            if (s->incoming != s->editBuffer && s->editBuffer && s->editSize > 0) {
                size_t len = std::strlen(s->incoming);
                if ((int64_t)len >= s->editSize)
                    len = (size_t)s->editSize - 1;
                std::memmove(s->editBuffer, s->incoming, len);
                s->editBuffer[len] = 0;
            }
            t = te_of(ob);
            // After the editor's own input the lines already hold the text. Otherwise they are
            // rebuilt from the edit buffer.
            if (!VOinTakeInput(ob)) {
                t->fullRedraw = 1;
                te_set_lines(t, s->editBuffer ? s->editBuffer : "");
                if (t->scrollOnUpdate) {
                    TeRecord *r = t->ed;
                    int32_t n = te_count(r);
                    int32_t pos[4] = {n - 1, (int32_t)std::strlen(te_line(r, n - 1)), n - r->rows, 0};
                    te_load_positions(t, pos);
                } else {
                    te_load_positions(t, t->afterInput);
                }
            }
        }
        if (s->incoming && s->incoming != s->editBuffer)
            VUfree(s->incoming);
        s->incoming = nullptr;
        te_save_positions(t, t->atUpdate);
        te_load_positions(t, t->atUpdate);
        te_save_positions(t, t->beforeCommand);
        bool full = t->fullRedraw != 0;
        te_draw_area(ob, t, full);
        if (!(o = in_get(ob)) || !o->gdp)
            return;
        if (full || fullDraw) {
            double v, h, vs, hs;
            te_scroll_values(t, &v, &h, &vs, &hs);
            t->vValue = v;
            t->hValue = h;
            t->vStep = vs;
            t->hStep = hs;
            s->scrollFirst = vs;
            s->scrollSecond = hs;
            if (o->gdp->children) {
                // The bar that caused this change is not sent its own value back; the other one
                // still is.
                if (t->barSource != (VOhandle)L_VBAR)
                    VNXSendMessageDown(ob, L_VBAR, M_SET, 0, v, 0);
                if ((o = in_get(ob)) && t->barSource != (VOhandle)L_HBAR)
                    VNXSendMessageDown(ob, L_HBAR, M_SET, 0, h, 0);
            }
        }
        t->fullRedraw = 0;
        if (VOinTakeInput(ob))
            GRflush();
    } catch (...) {
    }
}

// Called in two forms. With a request, label is the request's number and location holds the event;
// without one, label is really a pointer to a child's message, and the child's own label replaces
// it.
int32_t VNtexteditInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location)
{
    try {
        TeInst *t = te_of(ob);
        if (!t)
            return VN_NOT_HANDLED;
        int32_t type = 1;
        if (request) {
            type = VOloType(location);
            if (type == 2 || type == 8) {
                if (label != L_TEXT)
                    return VN_NOT_HANDLED;
            }
        } else {
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            if (!m)
                return VN_NOT_HANDLED;
            if (m->label == L_VBAR || m->label == L_HBAR) {
                static const int32_t reports[] = {106, 105, 2, 3, 6, 7};
                bool ok = false;
                for (int32_t c : reports)
                    ok = ok || m->code == c;
                if (!ok)
                    return VN_NOT_HANDLED;
                (m->label == L_VBAR ? t->vValue : t->hValue) = m->reported;
                t->barSource = (VOhandle)m->label;
            } else {
                // Buttons act on their completion message alone; other reports from them are
                // declined.
                bool known = m->code == M_COMPLETED && m->label != L_TEXT;
                bool listed = false;
                for (const TeButton &b : te_buttons)
                    listed = listed || b.label == m->label;
                if (!known || !listed)
                    return VN_NOT_HANDLED;
            }
            label = m->label;
        }
        t->refused = 0;
        InputObject *o = in_get(ob);
        // User input displaces data still waiting to be shown. te_finish then makes the edit
        // buffer the pending text.
        if (o->sdp->incoming && o->sdp->incoming != o->sdp->editBuffer)
            VUfree(o->sdp->incoming);
        o->sdp->incoming = nullptr;
        if (label == L_TEXT) {
            int32_t key = 0, sym = 0;
            if (type == 1 || type == 4) {
                key = VOloKey(location);
                sym = VOloKeySym(location);
            }
            te_key(t, type, key, sym, location);
        } else {
            int32_t cmd = 0;
            for (const TeButton &b : te_buttons)
                if (b.label == label)
                    cmd = b.command;
            if (label == L_VBAR || label == L_HBAR)
                cmd = te_bar_commands[label - L_VBAR];
            // The lines are stored reversed for right-to-left text, so scrolling left on the
            // screen means moving right in the store.
            if (t->direction < 0 && (cmd == 271 || cmd == 272))
                cmd = cmd == 271 ? 272 : 271;
            if (!cmd)
                return VN_NOT_HANDLED;
            te_run(t, cmd);
        }
        int32_t result = te_finish(ob, t);
        // Cleared only after te_finish, so that an Update run during it can still tell which bar
        // reported.
        if ((t = te_of(ob)))
            t->barSource = 0;
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

// With help shown, the edit buffer is swapped for the set-aside text during the standard call. New
// data then becomes the set-aside text, and te_end_input puts it in place when help is left.
void VNtexteditTakeData(VOhandle ob)
{
    InputObject *o = in_get(ob);
    TeInst *t = te_of(ob);
    if (!o || !o->sdp)
        return;
    if (!t || !t->ed->helpShown) {
        VNXTakeData(ob);
        return;
    }
    /* The help text is shown: the data side works on the set-aside text. */
    SDP *s = o->sdp;
    char *keep = s->editBuffer;
    s->editBuffer = t->saved;
    VNXTakeData(ob);
    if ((o = in_get(ob)) && o->sdp) {
        s = o->sdp;
        s->editBuffer = keep;
        if (s->incoming) {
            if (t->saved)
                VUfree(t->saved);
            t->saved = s->incoming;
            s->incoming = nullptr;
        }
    }
}

// Forgets the cursor and view of the last input, so an update from outside starts at the first
// line unless it scrolls to the bottom.
void VNtexteditDataReset(VOhandle ob)
{
    VNXDataReset(ob);
    if (TeInst *t = te_of(ob))
        for (int i = 0; i < 4; i++)
            t->afterInput[i] = 0;
}

void VNtexteditUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

// Releases what the instance owns but not the edit buffer, which belongs to FreeData.
void VNtexteditCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        if (TeInst *t = te_inst(s)) {
            if (t->ed) {
                // The stacked modes must be undone before te_record_free, which does not follow
                // the records below.
                te_pop_all(t);
                te_record_free(t->ed);
            }
            if (t->saved)
                VUfree(t->saved);
            if (t->restore)
                VUfree(t->restore);
            delete t;
            // With the word at 0, a later Setup makes a new instance.
            s->classWords[TE_WORD_INST] = 0;
        }
        if (s->incoming && s->incoming != s->editBuffer)
            VUfree(s->incoming);
        s->incoming = nullptr;
        in_release_ref_transform(o);
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

void VNtexteditFreeData(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return;
    if (o->sdp->beforeEdit)
        VUfree(o->sdp->beforeEdit);
    o->sdp->beforeEdit = nullptr;
    if (o->sdp->editBuffer)
        VUfree(o->sdp->editBuffer);
    o->sdp->editBuffer = nullptr;
    o->sdp->editSize = 0;
}

QN_END_DECLS

namespace {

// Registers the class word in the graph-name table when the library loads.
[[maybe_unused]] const bool te_registered = [] {
    VI_register_builtin_graph("VNtextedit", &VNtextedit);
    return true;
}();

} // namespace
