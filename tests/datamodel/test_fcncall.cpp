// Function calls of function data sources: argument passing in both call
// styles, descriptor binding, argument values, cycles, the random
// defaults, bindings to variables, local data and the signal guard.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_files.h"
#include "qn_memory.h"
#include "qn_random.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/runtime/runtime_internal.h"

namespace {

// Everything the error reporter shows while it lives.
class Messages {
public:
    // Hooks the reporter by swapping in keep and holding on to the function that was there. The
    // collected text is shared by all instances and emptied here, so a Messages created while
    // another lives discards what the first had gathered.
    Messages() : previous_(VEdspfunset(keep)) { text().clear(); }
    // Puts back the function found at construction. Nested instances therefore have to end in
    // reverse order, which plain block scope gives.
    ~Messages() { VEdspfunset(previous_); }
    static std::string &text()
    {
        // The display callback receives only the text and no object pointer, so the storage has to
        // be reachable without an instance. A function-local static does that and is built on
        // first use.
        static std::string t;
        return t;
    }
    // A substring match over everything shown so far: pieces are appended without separators, and
    // a test need only name the part of the message it cares about.
    bool saw(const std::string &piece) const { return text().find(piece) != std::string::npos; }

private:
    static int32_t keep(const char *s)
    {
        text() += s;
        return 0;
    }
    VEdisplayFunction previous_;
};

// What the last called test function received.
struct Received {
    int calls = 0;
    DATASOURCE *source = nullptr;
    DSVAR *variable = nullptr;
    // Starts at -1 so that a function that was not called can be told from one called with no
    // arguments.
    int32_t argc = -1;
    // The argument words as passed. Several are addresses inside the call's arguments, so they are
    // good only for as long as that call exists.
    std::vector<void *> words;
    intptr_t clientData = 0;
    DATASOURCE *current = nullptr;
    DSVAR *currentVar = nullptr;
    std::vector<MfcnExtraArg> extra;  // the extra-argument list as it was seen
};
Received got;

// Walks the extra-argument list up to the entry whose type is 0 and copies each entry before it.
// An empty list is thus a lone entry of type 0, not a null pointer. The copies let a test examine
// the entries after the call has returned.
void keep_extra(void *list)
{
    for (auto *e = static_cast<MfcnExtraArg *>(list); e->type; e++)
        got.extra.push_back(*e);
}

// A positional function of two described words and the extra list; it
// doubles the number it is given through its pointer.
int positional2(void *first, void *second, void *list)
{
    // The two current-object globals are recorded during the call because the caller clears them
    // again afterwards. The writes below go through the pointers into the arguments themselves:
    // 1.5 becomes 3.0 and 7 becomes 8, and the test reads both back.
    got.calls++;
    got.words = {first, second, list};
    got.current = M_dscurrent;
    got.currentVar = M_dsvcurrent;
    keep_extra(list);
    *static_cast<double *>(first) *= 2.0;
    *static_cast<int32_t *>(second) += 1;
    return 7;
}

// Receives source, variable and client data as parameters. argv[0] is the extra list and counts in
// argc, so the described words start at argv[1]: two described parameters give an argc of 3.
int style1(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData)
{
    got.calls++;
    got.source = source;
    got.variable = variable;
    got.argc = argc;
    got.words.assign(argv, argv + argc);
    got.clientData = clientData;
    got.current = M_dscurrent;
    keep_extra(argv[0]);
    return 5;
}

// Call-style-1 recorder for cycles: records the client data (the id) and
// answers what answers[id] says.
std::vector<intptr_t> order;
// Indexed by client data without a range check, so a descriptor that uses cycle_fn needs an id
// from 0 to 7. The fixture sets each answer to 1 before a test; a test lowers one to 0 to break a
// cycle, or picks an unusual value to see it come back as the result.
int answers[8];
int cycle_fn(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t id)
{
    order.push_back(id);
    return answers[id];
}

// Positional functions of each arity that record the words they receive.
template <std::size_t>
using word = void *;
// Only the specialization for an index sequence is defined. It turns the indices into a parameter
// list: word<I> discards its index and is void * each time, so the indices 0, 1, 2 yield a
// function of three void * parameters.
template <class Seq>
struct Recorder;
template <std::size_t... I>
struct Recorder<std::index_sequence<I...>> {
    static int fn(word<I>... w)
    {
        // The trailing nullptr keeps the array from having zero elements when the function takes
        // no parameters. The assign below stops at sizeof...(I), so that filler is not recorded.
        void *ws[] = {w..., nullptr};
        got.calls++;
        got.words.assign(ws, ws + sizeof...(I));
        // The result encodes the arity, so a caller sees which function ran: 103 for three
        // parameters. It also differs from the 0 of a refused call.
        return 100 + (int)sizeof...(I);
    }
};
template <std::size_t N>
void *recorder() { return reinterpret_cast<void *>(&Recorder<std::make_index_sequence<N>>::fn); }

constexpr FcnParam end_param = {nullptr, 0, 0, 0, 0.0, nullptr, 0};

// Builds a descriptor from value-initialized memory, so the entries after the given parameters
// keep a null name. The name and text pointers are stored as passed and must outlive the
// descriptor, which string literals do. The parameter list has to fit the descriptor's fixed
// array.
FcnDesc make_desc(uint32_t type, void *function, const char *name, uint32_t style, intptr_t cd,
                  std::initializer_list<FcnParam> params)
{
    FcnDesc d{};
    d.type = type;
    d.function = function;
    d.name = name;
    d.clientData = cd;
    d.callStyle = style;
    int i = 0;
    for (const FcnParam &p : params)
        d.params[i++] = p;
    return d;
}

// The three makers put the value in the field that belongs to its kind and leave the other value
// fields zero or null.
FcnParam number_param(const char *name, double v) { return {name, M_PARAM_NUMBER, 0, 0, v, nullptr, 0}; }
FcnParam integer_param(const char *name, int32_t v) { return {name, M_PARAM_INTEGER, v, 0, 0.0, nullptr, 0}; }
FcnParam text_param(const char *name, const char *v) { return {name, M_PARAM_TEXT, 0, 0, 0.0, v, 0}; }

// The registered test set: INIT, READ, two SELECTs.
FcnDesc set_init = make_desc(V_FDS_INIT, reinterpret_cast<void *>(&cycle_fn), "Open", 1, 0, {});
// The client data of the set's functions, 0 to 3, serves both as index into answers and as the id
// that shows up in order, so a test can read off which functions ran and in which sequence.
FcnDesc set_read = make_desc(V_FDS_READ, reinterpret_cast<void *>(&cycle_fn), "Read all", 1, 1, {});
FcnDesc set_sel_a = make_desc(V_FDS_SELECT, reinterpret_cast<void *>(&cycle_fn), "Select A", 1, 2, {});
FcnDesc set_sel_b = make_desc(V_FDS_SELECT, reinterpret_cast<void *>(&cycle_fn), "Select B", 1, 3, {});
// Ends with a null pointer. The order counts too: Select A stands before Select B, and lookups by
// number rely on it.
FcnDesc *test_set[] = {&set_init, &set_read, &set_sel_a, &set_sel_b, nullptr};

FDS_DESC test_set_getter(intptr_t) { return test_set; }

// Registers the getter under a name and fetches the set back through that name, so the registry is
// exercised as well. It uses EXPECT because the fatal ASSERT macros cannot be used in a function
// that returns a value.
FDS_DESC registered_set()
{
    VIregFcnDesc("FCtestset", test_set_getter);
    FDS_DESC set = nullptr;
    EXPECT_EQ(VIusrfds("FCtestset", &set), 1);
    return set;
}

// Reads argument n and also checks the type code reported with it: 8 for a number here, 5 for an
// integer and 9 for text in the two helpers below. The argument's position counts from 1.
double number_of(FCN *fcn, int32_t n)
{
    int32_t type = 0;
    double v = -1;
    EXPECT_EQ(MGfcnArgValue(fcn, n, &type, &v), 1);
    EXPECT_EQ(type, 8);
    return v;
}

int32_t integer_of(FCN *fcn, int32_t n)
{
    int32_t type = 0, v = -1;
    EXPECT_EQ(MGfcnArgValue(fcn, n, &type, &v), 1);
    EXPECT_EQ(type, 5);
    return v;
}

std::string text_of(FCN *fcn, int32_t n)
{
    int32_t type = 0;
    char *v = nullptr;
    EXPECT_EQ(MGfcnArgValue(fcn, n, &type, &v), 1);
    EXPECT_EQ(type, 9);
    // Building a std::string from a null pointer is undefined, so an argument without text is
    // shown as a marker instead.
    return v ? v : "(none)";
}

// Counts the references of one kind, or of every kind when kind is negative. A null list gives 0.
int gvc_count(GVC *g, int kind = -1)
{
    int n = 0;
    for (; g; g = g->next)
        if (kind < 0 || g->kind == kind)
            n++;
    return n;
}

// Gives each test a fresh function source with no calls set by the test, and resets the globals
// got, order and answers. Those are global because the called test functions have no fixture
// object to write to. A call that a test attaches to the source is released in TearDown; one that
// it keeps to itself it must release with MRfcncall.
class FcnCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        got = Received{};
        order.clear();
        for (int &a : answers)
            a = 1;
        source = MCdsrcTyped(nullptr, M_DS_FUNCTION);
        ASSERT_NE(source, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, and then there is no source to
        // release.
        if (source) {
            MRdsrcfcns(source);
            MRdsrc(source);
        }
    }
    DATASOURCE *source = nullptr;
};

// ---- Argument passing ----

TEST_F(FcnCall, PositionalGetsDescribedWordsThenExtraListAndKeepsChanges)
{
    // Call style 0 selects the positional form. The two parameters become arguments 1 and 2, so
    // setting position 3 appends an undescribed one, which travels in the extra list.
    FcnDesc desc = make_desc(V_FDS_READ, reinterpret_cast<void *>(&positional2), "pos", 0, 0,
                             {number_param("x", 1.5), integer_param("n", 7)});
    FCN *fcn = MGfcndescFcn(source, &desc);
    double extra = 2.25;
    ASSERT_EQ(MPfcnArgValue(fcn, 3, 8, &extra), 1);
    DSVAR *var = MCdsvarmake(source);

    EXPECT_EQ(CallFcnCall(source, var, fcn), 7);
    ASSERT_EQ(got.calls, 1);
    ARG *first = MGfcnarg(fcn, 1), *second = MGfcnarg(fcn, 2);
    // The function gets the addresses of the value fields inside the arguments, not copies. That
    // is what makes its writes last beyond the call.
    EXPECT_EQ(got.words[0], &first->number);
    EXPECT_EQ(got.words[1], &second->integer);
    ASSERT_EQ(got.extra.size(), 1u);
    EXPECT_EQ(got.extra[0].type, 8u);
    EXPECT_DOUBLE_EQ(got.extra[0].value.number, 2.25);
    // A positional function has no parameter for source or variable and finds them in these
    // globals. They are set for the duration of the call only, hence the null checks after it.
    EXPECT_EQ(got.current, source);
    EXPECT_EQ(got.currentVar, var);
    EXPECT_EQ(M_dscurrent, nullptr);
    EXPECT_EQ(M_dsvcurrent, nullptr);
    // What the function wrote through its pointers stays in the arguments.
    EXPECT_DOUBLE_EQ(number_of(fcn, 1), 3.0);
    EXPECT_EQ(integer_of(fcn, 2), 8);
    EXPECT_DOUBLE_EQ(number_of(fcn, 3), 2.25);
    // Hands the call over to the source's READ slot, so the fixture's TearDown releases it and the
    // test must not.
    MPdsrcfcncall(source, V_FDS_READ, fcn);
}

TEST_F(FcnCall, ExtraListHoldsOneEntryPerExtraArgumentInOrder)
{
    FcnDesc desc = make_desc(V_FDS_READ, reinterpret_cast<void *>(&style1), "s1", 1, 0, {});
    FCN *fcn = MGfcndescFcn(source, &desc);
    DSVAR *var = MCdsvarmake(source);
    double d = 4.5;
    int32_t i = -3;
    const char *t = "word";
    ASSERT_EQ(MPfcnArgValue(fcn, 1, 10, &var), 1);
    ASSERT_EQ(MPfcnArgValue(fcn, 2, 8, &d), 1);
    ASSERT_EQ(MPfcnArgValue(fcn, 3, 5, &i), 1);
    ASSERT_EQ(MPfcnArgValue(fcn, 4, 9, &t), 1);
    // A local datum passes its own value.
    LOCDAT *loc = MClocdat();
    // Builds the local-datum argument by hand in three parts: the datum's own value and type, the
    // argument's kind and pointer to the datum, and the back link from datum to argument made by
    // MBargloc. The link is what the test later expects to vanish with the call.
    MPlocinum(loc, 77);
    MPloctype(loc, M_ARG_INTEGER);
    ARG *a = MCfcnarg(fcn);
    MPargtype(a, M_ARG_LOCDAT);
    MParglocdat(a, loc);
    MBargloc(loc, a);
    MPfcnarg(fcn, a);

    std::vector<MfcnExtraArg> seen;
    // A static member of a local struct stands in for a local function. The vector's address
    // travels as client data, so it has to stay alive until the call is over.
    struct Peek {
        static int fn(DATASOURCE *, DSVAR *, int32_t, void **argv, intptr_t data)
        {
            auto *out = reinterpret_cast<std::vector<MfcnExtraArg> *>(data);
            for (auto *e = static_cast<MfcnExtraArg *>(argv[0]); e->type; e++)
                out->push_back(*e);
            return 1;
        }
    };
    desc.function = reinterpret_cast<void *>(&Peek::fn);
    desc.clientData = reinterpret_cast<intptr_t>(&seen);
    // The call holds its own function pointer, taken when the descriptor was bound, so changing
    // the descriptor alone would still run style1. The client data is different: it is read from
    // the descriptor at call time, and Peek gets the value set just above.
    fcn->function = desc.function;
    EXPECT_EQ(CallFcnCall(source, nullptr, fcn), 1);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type, 10u);
    EXPECT_EQ(seen[0].value.dsvar, var);
    EXPECT_EQ(seen[1].type, 8u);
    EXPECT_DOUBLE_EQ(seen[1].value.number, 4.5);
    EXPECT_EQ(seen[2].type, 5u);
    EXPECT_EQ(seen[2].value.integer, -3);
    EXPECT_EQ(seen[3].type, 9u);
    EXPECT_STREQ(seen[3].value.text, "word");
    // A local datum arrives under the type of its value, 5 for an integer, and not under a type of
    // its own. The receiver cannot tell it from a plain integer argument.
    EXPECT_EQ(seen[4].type, 5u);
    EXPECT_EQ(seen[4].value.integer, 77);
    // Releasing the call has to undo both bindings, the datum's link and the variable's reference.
    // Only then may the datum be deleted on its own.
    MRfcncall(fcn);
    EXPECT_EQ(loc->links, nullptr);
    EXPECT_EQ(var->refs, nullptr);
    Mlocdelete(loc);
}

TEST_F(FcnCall, Style1GetsArgcThreeAndListFirstSecond)
{
    FcnDesc desc = make_desc(V_FDS_SELECT, reinterpret_cast<void *>(&style1), "s1", 1, 0x5eed,
                             {number_param("x", 1.0), text_param("s", "abc")});
    FCN *fcn = MGfcndescFcn(source, &desc);
    DSVAR *var = MCdsvarmake(source);
    EXPECT_EQ(CallFcnCall(source, var, fcn), 5);
    EXPECT_EQ(got.source, source);
    EXPECT_EQ(got.variable, var);
    // One word for the extra list plus two described words. The list is passed even when it is
    // empty.
    ASSERT_EQ(got.argc, 3);
    EXPECT_TRUE(got.extra.empty());
    EXPECT_EQ(got.words[1], &MGfcnarg(fcn, 1)->number);
    // Text is passed as the character pointer itself, whereas a number is passed as the address of
    // its field.
    EXPECT_STREQ(static_cast<char *>(got.words[2]), "abc");
    EXPECT_EQ(got.clientData, 0x5eed);
    // Style 1 hands the source over as a parameter, so the global stays null during the call.
    EXPECT_EQ(got.current, nullptr);
    MRfcncall(fcn);
}

// Checks the word order for each argc from 0 to 11. words[0] holds the list but is passed last:
// with argc 3 the words 0x1000, 0x1001, 0x1002 arrive as 0x1001, 0x1002, 0x1000. The words are
// invented addresses that the recorders store without following them.
TEST(FcnDosubr, EachArityGetsDescribedWordsThenTheListLast)
{
    void *words[12];
    for (int i = 0; i < 12; i++)
        words[i] = reinterpret_cast<void *>((intptr_t)(0x1000 + i));
    void *fns[] = {recorder<0>(), recorder<1>(), recorder<2>(), recorder<3>(), recorder<4>(),  recorder<5>(),
                   recorder<6>(), recorder<7>(), recorder<8>(), recorder<9>(), recorder<10>(), recorder<11>()};
    for (int argc = 0; argc <= 11; argc++) {
        got = Received{};
        EXPECT_EQ(dosubr(fns[argc], words, argc), 100 + argc) << argc;
        std::vector<void *> expect;
        for (int i = 1; i < argc; i++)
            expect.push_back(words[i]);
        if (argc > 0)
            expect.push_back(words[0]);
        EXPECT_EQ(got.words, expect) << argc;
    }
    Messages m;
    got = Received{};
    // Twelve words are eleven described ones and the list, one more than the ten described
    // arguments allowed. The function is not entered and the result is 0.
    EXPECT_EQ(dosubr(fns[11], words, 12), 0);
    EXPECT_EQ(got.calls, 0);
    EXPECT_TRUE(m.saw("dosubr: maximum of 10 arguments"));
}

TEST_F(FcnCall, MoreThanTenDescribedArgumentsAreRefusedPositionally)
{
    FcnDesc desc = make_desc(V_FDS_READ, recorder<11>(), "many", 0, 0, {});
    FCN *fcn = MGfcndescFcn(source, &desc);
    FcnParam p = integer_param("i", 1);
    // The descriptor has no parameters, so the eleven arguments are attached one by one, each
    // pointing at the same parameter to count as described. An argument keeps that pointer, so p
    // must live as long as the call.
    for (int i = 0; i < 11; i++) {
        ARG *a = MCfcnarg(fcn);
        MPargdesc(a, &p);
        MPfcnarg(fcn, a);
    }
    Messages m;
    EXPECT_EQ(CallFcnCall(source, nullptr, fcn), 0);
    EXPECT_EQ(got.calls, 0);
    EXPECT_TRUE(m.saw("maximum of 10 arguments"));
    MRfcncall(fcn);
}

TEST_F(FcnCall, FailuresOfTheCallItself)
{
    Messages m;
    // A call without a function and a name no function table knows.
    FCN *fcn = MCfcncall(source);
    // The name is looked up only when the call has no function. Here the default name remains and
    // is not in the tables, so the call fails with a message.
    fcn->function = nullptr;
    EXPECT_EQ(CallFcnCall(source, nullptr, fcn), 0);
    EXPECT_TRUE(m.saw("CallFcnCall: Function name, `V_FDS_DEFAULT_NAME`, not in function tables"));
    // A new call answers 0 without calling anything.
    FCN *fresh = MCfcncall(source);
    EXPECT_EQ(CallFcnCall(source, nullptr, fresh), 0);
    // A described local-datum argument: no call.
    FcnDesc desc = make_desc(V_FDS_READ, reinterpret_cast<void *>(&style1), "s1", 1, 0, {integer_param("i", 1)});
    FCN *bad = MGfcndescFcn(source, &desc);
    // Forces a kind that no described argument may have. The call is given up before the function
    // is entered, as the count of 0 below shows.
    MGfcnarg(bad, 1)->kind = M_ARG_LOCDAT;
    EXPECT_EQ(CallFcnCall(source, nullptr, bad), 0);
    EXPECT_EQ(got.calls, 0);
    EXPECT_TRUE(m.saw("CallFcnCall: internal error - unrecognized fcn arg type"));
    EXPECT_EQ(CallFcnCall(source, nullptr, nullptr), 0);
    MRfcncall(bad);
    MRfcncall(fresh);
    MRfcncall(fcn);
}

// ---- Descriptors ----

TEST_F(FcnCall, RebindingUnderTheSameNameKeepsValuesAndAddsDefaults)
{
    FcnDesc one = make_desc(V_FDS_READ, reinterpret_cast<void *>(&style1), "calc", 1, 0, {number_param("x", 1.0)});
    FcnDesc more = make_desc(V_FDS_READ, reinterpret_cast<void *>(&positional2), "calc", 0, 0,
                             {number_param("x", 5.0), integer_param("n", 9), text_param("s", "hi")});
    FCN *fcn = MGfcndescFcn(source, &one);
    double three = 3.0;
    // Moves x away from its default, so that the checks after rebinding can tell a kept value,
    // 3.0, from the new descriptor's default, 5.0.
    ASSERT_EQ(MPfcnArgValue(fcn, 1, 8, &three), 1);
    ASSERT_EQ(MPfcndesc(fcn, &more), 1);
    EXPECT_EQ(fcn->desc, &more);
    EXPECT_STREQ(MGfcnname(fcn), "calc");
    EXPECT_EQ(fcn->function, reinterpret_cast<void *>(&style1));  // kept
    // Position 0 yields the number of arguments, carried in the pointer result.
    EXPECT_EQ((intptr_t)MGfcnarg(fcn, 0), 3);
    EXPECT_DOUBLE_EQ(number_of(fcn, 1), 3.0);
    EXPECT_EQ(integer_of(fcn, 2), 9);
    EXPECT_EQ(text_of(fcn, 3), "hi");
    EXPECT_EQ(MGfcnarg(fcn, 3)->param, &more.params[2]);

    // The same name with another parameter type takes the new default.
    FcnDesc retyped = make_desc(V_FDS_READ, nullptr, "calc", 0, 0, {integer_param("x", 11)});
    // A value survives only if both the name and the type of the parameter match. x was a number
    // and is now an integer, so 3.0 is dropped for the default 11. The null function in this
    // descriptor is no obstacle.
    ASSERT_EQ(MPfcndesc(fcn, &retyped), 1);
    EXPECT_EQ(integer_of(fcn, 1), 11);
    EXPECT_EQ((intptr_t)MGfcnarg(fcn, 0), 3);  // arguments beyond the parameters stay

    // Another name replaces everything.
    FcnDesc other = make_desc(V_FDS_READ, reinterpret_cast<void *>(&positional2), "other", 0, 0,
                              {integer_param("k", 4)});
    // The descriptor's name decides: a different one discards the old arguments and function.
    // Three arguments shrink to the single k, and the function finally changes.
    ASSERT_EQ(MPfcndesc(fcn, &other), 1);
    EXPECT_STREQ(MGfcnname(fcn), "other");
    EXPECT_EQ(fcn->function, reinterpret_cast<void *>(&positional2));
    EXPECT_EQ((intptr_t)MGfcnarg(fcn, 0), 1);
    EXPECT_EQ(integer_of(fcn, 1), 4);
    EXPECT_STREQ(MGargname(MGfcnarg(fcn, 1)), "k");

    // Unbinding strips descriptor, name, function and arguments but leaves the call itself, which
    // still has to be released.
    ASSERT_EQ(MRfcndesc(fcn), 1);
    EXPECT_EQ(fcn->desc, nullptr);
    EXPECT_EQ(fcn->name, nullptr);
    EXPECT_EQ(fcn->function, nullptr);
    EXPECT_EQ(fcn->args, nullptr);
    MRfcncall(fcn);
}

TEST(FcnDescriptors, LookupsInASet)
{
    FDS_DESC set = registered_set();
    ASSERT_NE(set, nullptr);
    // Numbers count from 1, and one past the last match gives the last: 5 still finds the only
    // READ, and 3 finds the second SELECT. Number 0 returns the count of matches in the pointer. A
    // type that the set lacks gives null, or a count of 0.
    EXPECT_EQ(MGfdsfcn(set, V_FDS_READ, 5), &set_read);
    EXPECT_EQ(MGfdsfcn(set, V_FDS_READ, 1), &set_read);
    EXPECT_EQ((intptr_t)MGfdsfcn(set, V_FDS_SELECT, 0), 2);
    EXPECT_EQ(MGfdsselect(set, 2), &set_sel_b);
    EXPECT_EQ(MGfdsselect(set, 3), &set_sel_b);
    EXPECT_EQ(MGfdsfcn(set, V_FDS_TERM, 1), nullptr);
    EXPECT_EQ((intptr_t)MGfdsfcn(set, V_FDS_TERM, 0), 0);
    EXPECT_EQ(MGfdsfcnbyname(set, V_FDS_SELECT, "Select B"), &set_sel_b);
    EXPECT_EQ(MGfdsfcnbyname(set, V_FDS_SELECT, nullptr), &set_sel_a);
    // The name has to belong to a function of the type asked for; Select B exists, but not as a
    // READ. With no name, the first function of the type is taken.
    EXPECT_EQ(MGfdsfcnbyname(set, V_FDS_READ, "Select B"), nullptr);
    EXPECT_STREQ(MGfdsfcnname(&set_sel_a), "Select A");
}

TEST(FcnDescriptors, TypeIndexTableBothWays)
{
    // Each pair is a type and its index, tested in both directions, for example 4 to 5 and 5 back
    // to 4. The indices cover 1 to 14 without gaps, while the types do not run on, so neither can
    // be computed from the other by one offset. Unlisted values map to 0.
    const int32_t pairs[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 6}, {6, 9}, {7, 10},
                                {8, 14}, {9, 12}, {15, 4}, {16, 7}, {17, 8}, {20, 11}, {21, 13}};
    for (const auto &p : pairs) {
        EXPECT_EQ(MGfdstypetoindex(p[0]), p[1]) << p[0];
        EXPECT_EQ(MGfdsindextotype(p[1]), p[0]) << p[1];
    }
    EXPECT_EQ(MGfdstypetoindex(10), 0);
    EXPECT_EQ(MGfdsindextotype(0), 0);
    EXPECT_EQ(MGfdsindextotype(15), 0);
}

TEST(FcnDescriptors, NameResolvesOnlyAmongFunctions)
{
    // Static, so that its address stays valid for as long as the registry may hold it.
    static intptr_t formatter_word = 0x1234;
    ASSERT_EQ(VI_register_builtin_graph("VDpig", &formatter_word), 1);
    void *any = nullptr;
    EXPECT_EQ(VIusrsubr("VDpig", &any), 1);  // a graph formatter is found there...
    FCN *fcn = MCfcncall(nullptr);
    void *before = fcn->function;
    {
        Messages m;
        EXPECT_EQ(MPfcnname(fcn, "VDpig"), 0);  // ...but is no function
        EXPECT_TRUE(m.saw("MPfcnname: Function name, `VDpig`, not in function tables"));
    }
    // A name that cannot be resolved leaves the call as it was, with the old name and the old
    // function.
    EXPECT_STREQ(fcn->name, "V_FDS_DEFAULT_NAME");
    EXPECT_EQ(fcn->function, before);
    VI_register_builtin_graph("VDpig", nullptr);
    MRfcncall(fcn);
}

// ---- Argument values ----

TEST_F(FcnCall, ArgumentValuesByPosition)
{
    FcnDesc desc = make_desc(V_FDS_READ, reinterpret_cast<void *>(&style1), "d", 1, 0,
                             {integer_param("i", 2), text_param("t", "x")});
    FCN *fcn = MGfcndescFcn(source, &desc);
    double d = 1.0;
    int32_t i = 3;
    // A described argument takes only the value type of its kind.
    EXPECT_EQ(MPfcnArgValue(fcn, 1, 8, &d), 0);
    EXPECT_EQ(MPfcnArgValue(fcn, 1, 5, &i), 1);
    EXPECT_EQ(integer_of(fcn, 1), 3);
    const char *t = "new";
    EXPECT_EQ(MPfcnArgValue(fcn, 2, 9, &t), 1);
    EXPECT_EQ(text_of(fcn, 2), "new");
    // count + 1 appends an extra argument, count + 2 is refused.
    EXPECT_EQ(MPfcnArgValue(fcn, 4, 8, &d), 0);
    // With two arguments present, position 3 is the next free one and is appended; the count is
    // then 3, which makes position 5 too far in turn.
    EXPECT_EQ(MPfcnArgValue(fcn, 3, 8, &d), 1);
    EXPECT_EQ(MPfcnArgValue(fcn, 5, 8, &d), 0);
    int32_t described = -1, extra = -1;
    EXPECT_EQ(MGfcnArgCount(fcn, &described, &extra), 1);
    EXPECT_EQ(described, 2);
    EXPECT_EQ(extra, 1);
    // An extra argument takes any type.
    EXPECT_EQ(MPfcnArgValue(fcn, 3, 5, &i), 1);
    EXPECT_EQ(integer_of(fcn, 3), 3);
    // Only extra arguments can be removed.
    EXPECT_EQ(MRfcnArgValue(fcn, 1), 0);
    EXPECT_EQ(MRfcnArgValue(fcn, 4), 0);
    EXPECT_EQ(MRfcnArgValue(fcn, 3), 1);
    EXPECT_EQ((intptr_t)MGfcnarg(fcn, 0), 2);
    int32_t type = 0;
    // The removal lowered the count to 2, so position 3 no longer has a value. Position 0 has none
    // either, although MGfcnarg uses it for the count.
    EXPECT_EQ(MGfcnArgValue(fcn, 3, &type, &i), 0);
    EXPECT_EQ(MGfcnArgValue(fcn, 0, &type, &i), 0);
    MRfcncall(fcn);
}

TEST_F(FcnCall, VariableArgumentsBindAndUnbind)
{
    DSVAR *var = MCdsvarmake(source);
    FCN *fcn = MCfcncall(source);
    ASSERT_EQ(MPfcnArgValue(fcn, 1, 10, &var), 1);
    EXPECT_EQ(gvc_count(var->refs, M_GVC_ARG), 1);
    EXPECT_EQ(var->refs->referent, (intptr_t)MGfcnarg(fcn, 1));
    // Something that is no variable leaves the argument without one.
    intptr_t junk[4] = {0, 0, 0, 0};
    void *notvar = junk;
    // Setting something else over a variable succeeds, yet it first has to drop the old reference;
    // otherwise var would go on pointing to an argument that no longer uses it.
    ASSERT_EQ(MPfcnArgValue(fcn, 1, 10, &notvar), 1);
    EXPECT_EQ(MGargdsv(MGfcnarg(fcn, 1)), nullptr);
    EXPECT_EQ(var->refs, nullptr);
    ASSERT_EQ(MPfcnArgValue(fcn, 1, 10, &var), 1);
    // A clone binds its own argument anew.
    FCN *clone = MGfcnclone(fcn);
    EXPECT_EQ(gvc_count(var->refs, M_GVC_ARG), 2);
    // New references are put at the head of the list, so the first one belongs to the clone's
    // argument.
    EXPECT_EQ(var->refs->referent, (intptr_t)MGfcnarg(clone, 1));
    EXPECT_STREQ(MGfcnname(clone), "V_FDS_DEFAULT_NAME");
    // Compares addresses, not text: the clone has its own copy of the name, so releasing it leaves
    // the original's name intact.
    EXPECT_NE(MGfcnname(clone), MGfcnname(fcn));
    MRfcncall(clone);
    EXPECT_EQ(gvc_count(var->refs), 1);
    MRfcncall(fcn);
    EXPECT_EQ(var->refs, nullptr);
}

TEST_F(FcnCall, TraversalVisitsSourceCallsThenEachSelect)
{
    FcnDesc d1 = make_desc(V_FDS_INIT, nullptr, "a", 1, 0, {integer_param("a1", 1), integer_param("a2", 2)});
    FcnDesc d2 = make_desc(V_FDS_TERM, nullptr, "b", 1, 0, {integer_param("b1", 3)});
    FcnDesc d3 = make_desc(V_FDS_SELECT, nullptr, "c", 1, 0, {integer_param("c1", 4)});
    MPdsrcfcncall(source, V_FDS_INIT, MGfcndescFcn(source, &d1));
    // An empty slot between two filled ones, which the traversal has to step over.
    MPdsrcfcncall(source, V_FDS_READ, nullptr);
    MPdsrcfcncall(source, V_FDS_TERM, MGfcndescFcn(source, &d2));
    DSVAR *v1 = MCdsvarmake(source);
    DSVAR *v2 = MCdsvarmake(source);
    MPvdsfcncall(v1, V_FDS_SELECT, MGfcndescFcn(source, &d3));
    MPvdsfcncall(v2, V_FDS_SELECT, MGfcndescFcn(source, &d3));
    // Both variables use the same descriptor and would show 4 twice. Changing the second argument
    // makes the visiting order visible and shows that arguments belong to the call, not to the
    // descriptor.
    MGfcnarg(MGvdsfcncall(v2, V_FDS_SELECT), 1)->integer = 5;
    std::vector<int32_t> seen;
    // The result of one visit comes in as previous at the next, starting from 0. Adding 1 each
    // time makes the final result the number of arguments, 5.
    auto fn = [](ARG *arg, intptr_t previous, void *data) -> intptr_t {
        static_cast<std::vector<int32_t> *>(data)->push_back(arg->integer);
        return previous + 1;
    };
    EXPECT_EQ(MfcnargTraverse(source, fn, &seen), 5);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// ---- Calls through records and cycles ----

TEST_F(FcnCall, CallingByRecordAndType)
{
    DSVAR *var = MCdsvarmake(source);
    MPdsrcfcncall(source, V_FDS_READ, MGfcndescFcn(source, &set_read));
    MPvdsfcncall(var, V_FDS_SELECT, MGfcndescFcn(source, &set_sel_a));
    answers[1] = 6;
    answers[2] = 8;
    EXPECT_EQ(Mssfcncall(source, V_FDS_READ), 6);
    EXPECT_EQ(Mssfcncall(var, V_FDS_SELECT), 8);
    // A source accepts types 1 to 12 and a variable 15 to 24. Outside its range a record answers
    // 0, while an empty slot within the range answers 1, so a missing function does not stop a
    // cycle.
    EXPECT_EQ(Mssfcncall(source, V_FDS_SELECT), 0);  // outside 1..12
    EXPECT_EQ(Mssfcncall(source, 0), 0);
    EXPECT_EQ(Mssfcncall(var, V_FDS_READ), 0);  // outside 15..24
    EXPECT_EQ(Mssfcncall(source, V_FDS_DS_SAVE), 1);  // empty slot
    EXPECT_EQ(Mssfcncall(var, 24), 1);
    EXPECT_EQ(Mssfcncall(nullptr, V_FDS_READ), 0);
    FCN *fcn = MCfcncall(source);
    EXPECT_EQ(Mssfcncall(fcn, V_FDS_READ), 0);  // not a source or variable
    MRfcncall(fcn);
    // Only the two calls with a function behind them got through; the refused types and empty
    // slots ran nothing.
    EXPECT_EQ(order, (std::vector<intptr_t>{1, 2}));
}

// Uses id 7, apart from the ids of the registered set and the 4 to 6 that other tests take.
FcnDesc sel_c = make_desc(V_FDS_SELECT, reinterpret_cast<void *>(&cycle_fn), "Select C", 1, 7, {});

struct CycleCase {
    const char *what;
    int read, sel[3];  // answers of READ and of the SELECTs of three variables
    bool emptySecond;  // the second variable has no SELECT
    // The ids expected in order: 1 for READ, then 2, 3 and 7 for the SELECTs of the three
    // variables.
    std::vector<intptr_t> calls;
    int32_t result;
    int state;
};

// READ runs first, then the SELECTs in the order of the variables, until something answers 0. That
// 0 becomes the result and moves the source to the end-of-data state. With SELECT answers 0, 1, 1
// only the ids 1 and 2 run.
TEST_F(FcnCall, ReadCycle)
{
    const CycleCase cases[] = {
        {"all succeed", 1, {1, 1, 1}, false, {1, 2, 3, 7}, 1, M_DS_OPEN},
        {"READ 0 skips every SELECT", 0, {1, 1, 1}, false, {1}, 0, M_DS_EOD},
        {"SELECT 0 skips the rest", 1, {0, 1, 1}, false, {1, 2}, 0, M_DS_EOD},
        {"empty slot answers 1", 1, {1, 1, 1}, true, {1, 2, 7}, 1, M_DS_OPEN},
        {"last SELECT 0 ends the data", 1, {1, 1, 0}, false, {1, 2, 3, 7}, 0, M_DS_EOD},
    };
    for (const CycleCase &c : cases) {
        // Each case works on a source of its own, so neither the state nor the slots of one case
        // reach the next.
        DATASOURCE *s = MCdsrcTyped(nullptr, M_DS_FUNCTION);
        MPdsrcfcncall(s, V_FDS_READ, MGfcndescFcn(s, &set_read));
        DSVAR *v[3] = {MCdsvarmake(s), MCdsvarmake(s), MCdsvarmake(s)};
        MPvdsfcncall(v[0], V_FDS_SELECT, MGfcndescFcn(s, &set_sel_a));
        MPvdsfcncall(v[1], V_FDS_SELECT, c.emptySecond ? nullptr : MGfcndescFcn(s, &set_sel_b));
        MPvdsfcncall(v[2], V_FDS_SELECT, MGfcndescFcn(s, &sel_c));
        // Set by hand because no INIT call is made here; the cases check whether the state stays
        // open.
        s->state = M_DS_OPEN;
        order.clear();
        answers[1] = c.read;
        answers[2] = c.sel[0];
        answers[3] = c.sel[1];
        answers[7] = c.sel[2];
        EXPECT_EQ(Mssreadcall(s, nullptr), c.result) << c.what;
        EXPECT_EQ(order, c.calls) << c.what;
        EXPECT_EQ(s->state, c.state) << c.what;
        MRdsrcfcns(s);
        MRdsrc(s);
    }
}

TEST_F(FcnCall, ReadAndWriteOfOneVariable)
{
    FcnDesc write = make_desc(V_FDS_WRITE, reinterpret_cast<void *>(&cycle_fn), "W", 1, 4, {});
    FcnDesc wsel = make_desc(V_FDS_WRITE_SELECT, reinterpret_cast<void *>(&cycle_fn), "WS", 1, 5, {});
    MPdsrcfcncall(source, V_FDS_READ, MGfcndescFcn(source, &set_read));
    MPdsrcfcncall(source, V_FDS_WRITE, MGfcndescFcn(source, &write));
    DSVAR *a = MCdsvarmake(source);
    DSVAR *b = MCdsvarmake(source);
    MPvdsfcncall(a, V_FDS_SELECT, MGfcndescFcn(source, &set_sel_a));
    MPvdsfcncall(b, V_FDS_SELECT, MGfcndescFcn(source, &set_sel_b));
    MPvdsfcncall(a, V_FDS_WRITE_SELECT, MGfcndescFcn(source, &wsel));
    source->state = M_DS_OPEN;
    // Naming a variable runs only its own SELECT and leaves out the READ of the source, so the
    // order holds just 3.
    EXPECT_EQ(Mssreadcall(source, b), 1);
    EXPECT_EQ(order, (std::vector<intptr_t>{3}));
    order.clear();
    EXPECT_EQ(Msswritecall(source, nullptr), 1);  // b has no WRITE_SELECT: 1
    EXPECT_EQ(order, (std::vector<intptr_t>{4, 5}));
    order.clear();
    // A write cycle ends the data in the same way as a read: the 0 from WRITE_SELECT is returned
    // and the state changes.
    answers[5] = 0;
    EXPECT_EQ(Msswritecall(source, a), 0);
    EXPECT_EQ(order, (std::vector<intptr_t>{5}));
    EXPECT_EQ(source->state, M_DS_EOD);
}

int released[3];
void release_0(void *) { released[0]++; }
void release_1(void *) { released[1]++; }

TEST_F(FcnCall, CloseReleasesPrivateData)
{
    FcnDesc term = make_desc(V_FDS_TERM, reinterpret_cast<void *>(&cycle_fn), "T", 1, 6, {});
    MPdsrcfcncall(source, V_FDS_TERM, MGfcndescFcn(source, &term));
    DSVAR *a = MCdsvarmake(source);
    DSVAR *b = MCdsvarmake(source);
    int da = 0, db = 0, ds = 0;
    released[0] = released[1] = 0;
    a->aux = &da;
    a->auxRelease = release_0;
    b->aux = &db;  // no release function: kept
    source->aux = &ds;
    source->auxRelease = release_1;
    answers[6] = 9;
    // The result is TERM's own 9; releasing the private data afterwards does not alter it. Data
    // with a release function is passed to it once, and both pointers are cleared.
    EXPECT_EQ(Msstermcall(source), 9);
    EXPECT_EQ(order, (std::vector<intptr_t>{6}));
    EXPECT_EQ(released[0], 1);
    EXPECT_EQ(released[1], 1);
    EXPECT_EQ(a->aux, nullptr);
    EXPECT_EQ(a->auxRelease, nullptr);
    EXPECT_EQ(b->aux, &db);
    EXPECT_EQ(source->aux, nullptr);
    // The pointer refers to a local of this test and is cleared before TearDown releases the
    // variable.
    b->aux = nullptr;
}

// ---- Default functions ----

TEST_F(FcnCall, SourceWithoutSetRunsOnRandomDefaults)
{
    struct Want {
        int type;
        const char *name;
    };
    const Want calls[] = {{V_FDS_INIT, "Minitrandom"}, {V_FDS_READ, "Mreadrandom"}, {V_FDS_TERM, "Mtermrandom"}};
    ASSERT_EQ(Mssdefaultfcns(source), 1);
    for (const Want &w : calls) {
        ASSERT_NE(source->fcns[w.type], nullptr) << w.name;
        EXPECT_STREQ(source->fcns[w.type]->name, w.name);
        EXPECT_EQ(source->fcns[w.type]->args, nullptr);
        EXPECT_EQ(source->fcns[w.type]->desc, nullptr);
    }
    EXPECT_EQ(source->defaultFcns, 1);

    DSVAR *f = MCdsvarmake(source);
    DSVAR *i = MCdsvarmakeTyped(source, 5);
    DSVAR *t = MCdsvarmakeTyped(source, 9);
    // Fills in the default SELECT only for variables that do not have one yet. A variable's slots
    // start at M_DSV_FCN0, so that offset is subtracted from the function type.
    for (DSVAR *v : {f, i, t})
        if (!v->fcns[V_FDS_SELECT - M_DSV_FCN0])
            Mvdsdfltfcn(source, v);
    FCN *sel = MGvdsfcncall(f, V_FDS_SELECT);
    ASSERT_NE(sel, nullptr);
    EXPECT_STREQ(sel->name, "Mselectrandom");
    ASSERT_NE(sel->desc, nullptr);
    EXPECT_EQ(sel->desc->type, (uint32_t)V_FDS_SELECT);
    EXPECT_NE(sel->desc->callStyle, 0u);
    EXPECT_EQ(sel->desc->params[0].name, nullptr);

    // Opening seeds the generator with 4321; a read stores the next draws.
    EXPECT_EQ(Mssinitcall(source), 1);
    source->state = M_DS_OPEN;
    EXPECT_EQ(Mssreadcall(source, nullptr), 1);
    // Seeding again with the same value replays the numbers that the read drew.
    VUsrand(4321);
    // The elements of a braced list are evaluated from left to right, so the draws match the
    // variables in creation order: f, i, t.
    double draws[3] = {VUfrand(), VUfrand(), VUfrand()};
    double v = -1;
    ASSERT_EQ(TdsvGetValue(f, &v, 0, 0), 1);
    // The variable stores a float, so the draw has to be narrowed in the same way before the two
    // can agree.
    EXPECT_FLOAT_EQ((float)v, (float)draws[0]);
    ASSERT_EQ(TdsvGetValue(i, &v, 0, 0), 1);
    // Integers hold the draw times ten with the fraction cut off: 0.57 would give 5. The text
    // variable gets the same small number as the value of its first byte, not as a digit
    // character.
    EXPECT_EQ(v, (double)(int)(draws[1] * 10.0));
    EXPECT_EQ(((const int8_t *)t->buffer)[0], (int8_t)(int)(draws[2] * 10.0));
    EXPECT_EQ(source->state, M_DS_OPEN);
    EXPECT_EQ(Msstermcall(source), 1);

    // Installing again changes nothing.
    FCN *init = source->fcns[V_FDS_INIT];
    ASSERT_EQ(Mssdefaultfcns(source), 1);
    EXPECT_EQ(source->fcns[V_FDS_INIT], init);
}

TEST(FcnDefaults, SourceThatIsNoLongerAFunctionSourceDropsThem)
{
    DATASOURCE *s = MCdsrcTyped(nullptr, M_DS_FUNCTION);
    Mssdefaultfcns(s);
    ASSERT_NE(s->fcns[V_FDS_INIT], nullptr);
    // The type is changed behind the library's back. Installing the defaults on a source that is
    // not a function source then works the other way round: it empties the slots and clears the
    // flag.
    s->type = M_DS_FILE;
    s->defaultFcns = 1;
    ASSERT_EQ(Mssdefaultfcns(s), 1);
    EXPECT_EQ(s->defaultFcns, 0);
    for (FCN *f : s->fcns)
        EXPECT_EQ(f, nullptr);
    MRdsrc(s);
}

// ---- Bindings ----

TEST_F(FcnCall, ArgumentAndRuleBindingsAddAndRemoveReferences)
{
    DSVAR *var = MCdsvarmake(source);
    FCN *fcn = MCfcncall(source);
    ARG *a1 = MCfcnarg(fcn), *a2 = MCfcnarg(fcn);
    MPfcnarg(fcn, a1);
    MPfcnarg(fcn, a2);
    EXPECT_EQ(MBargds(nullptr, a1), 0);
    ASSERT_EQ(MBargds(var, a1), 1);
    // A rule is bound by a plain word instead of a pointer to an argument, and its reference is
    // kept in the same list under the kind M_GVC_OBJECT.
    ASSERT_EQ(MBruleds(var, 0x4444), 1);
    ASSERT_EQ(MBargds(var, a2), 1);
    // New references go to the head.
    ASSERT_EQ(gvc_count(var->refs), 3);
    EXPECT_EQ(var->refs->referent, (intptr_t)a2);
    EXPECT_EQ(var->refs->kind, M_GVC_ARG);
    EXPECT_EQ(var->refs->check, M_CHK_GVC);
    EXPECT_EQ(var->refs->next->kind, M_GVC_OBJECT);
    // Removal finds the reference further down too.
    MPargdsv(a1, var);
    // MRBargds is given only the argument, so the argument must name its variable for the
    // reference to be found. a1 lies at the tail of the list, behind a2 and the rule.
    MPargdsv(a2, var);
    EXPECT_EQ(MRBargds(a1), 1);
    EXPECT_EQ(gvc_count(var->refs), 2);
    // The reference is already gone, so a second removal answers 0 and leaves the other two in
    // place.
    EXPECT_EQ(MRBargds(a1), 0);
    EXPECT_EQ(MRBruleds(var, 0x5555), 0);
    EXPECT_EQ(MRBruleds(var, 0x4444), 1);
    EXPECT_EQ(MRBargds(a2), 1);
    EXPECT_EQ(var->refs, nullptr);
    MPargdsv(a1, nullptr);
    MPargdsv(a2, nullptr);
    MRfcncall(fcn);
}

TEST_F(FcnCall, DescriptorBindingFollowsTheVariable)
{
    DSVAR *var = MCdsvarmakeTyped(source, 5);
    MPvdsname(var, "speed");
    VDP *vd = VPvdcreate(nullptr, 8);
    ASSERT_NE(vd, nullptr);
    double low = 0, high = 0;
    // Set before binding to show that the descriptor keeps its own range, while type and name come
    // from the variable: type 8 turns into 5.
    VPvd_drange(vd, -5.0, 50.0);
    ASSERT_EQ(MBgphds(var, vd), 1);
    EXPECT_EQ(VGvdbase(vd), var);
    EXPECT_EQ(VGvd_accmode(vd), 3);
    EXPECT_STREQ(VGvdvarname(vd), "speed");
    EXPECT_EQ(VGvdtype(vd), 5);
    VGvd_drange(vd, &low, &high);
    EXPECT_EQ(low, -5.0);
    EXPECT_EQ(high, 50.0);
    ASSERT_EQ(gvc_count(var->refs), 1);
    EXPECT_EQ(var->refs->kind, M_GVC_VD);
    EXPECT_EQ(var->refs->referent, (intptr_t)vd);

    // Binding to another variable leaves the first.
    DSVAR *other = MCdsvarmake(source);
    // A descriptor has one variable at a time. Binding it again removes the reference from the
    // first, with no separate unbinding needed.
    ASSERT_EQ(MBgphds(other, vd), 1);
    EXPECT_EQ(var->refs, nullptr);
    EXPECT_EQ(gvc_count(other->refs), 1);

    ASSERT_EQ(MRBgphds(vd), 1);
    EXPECT_EQ(VGvdbase(vd), nullptr);
    EXPECT_EQ(VGvd_accmode(vd), 0);
    EXPECT_EQ(other->refs, nullptr);
    EXPECT_EQ(MRBgphds(vd), 0);

    // Deleting a bound descriptor unbinds it.
    ASSERT_EQ(MBgphds(var, vd), 1);
    // Without the unbinding, var would keep a reference to a deleted descriptor.
    VPvddelete(vd);
    EXPECT_EQ(var->refs, nullptr);
}

TEST(FcnSeams, InstalledAtLoad)
{
    // The test installs nothing itself; the hooks have to be in place already, as the deletion of
    // bound descriptors and the cleanup depend on them.
    EXPECT_NE(VG_hooks.unbindVd, nullptr);
    EXPECT_EQ(TI_hooks.fcnCleanup, &MMssfcncleanup);
}

// ---- Local data ----

TEST_F(FcnCall, LocalDataInUseIsKept)
{
    LOCDAT *loc = MClocdat();
    EXPECT_EQ(loc->check, M_CHK_LOCDAT);
    EXPECT_EQ(loc->kind, 1);
    // Sets the counter after the datum was created, and the name still follows it: 41 gives
    // Loc:42. The name is thus made when first asked for and then kept, so the second query does
    // not count on.
    MPlocnum(41);
    EXPECT_STREQ(MGlocname(loc), "Loc:42");
    EXPECT_STREQ(MGlocname(loc), "Loc:42");
    MPdsrcaddloc(source, loc);
    FCN *fcn = MCfcncall(source);
    ARG *a = MCfcnarg(fcn);
    MPfcnarg(fcn, a);
    MParglocdat(a, loc);
    ASSERT_EQ(MBargloc(loc, a), 1);
    {
        Messages m;
        // Refused while an argument is linked to the datum: the result is 0, a message names it,
        // and it stays in the source's list. Releasing the call removes the link, and the same
        // request then succeeds.
        EXPECT_EQ(MRdsrclocdat(source, loc), 0);
        EXPECT_TRUE(m.saw("Loc:42: Cannot delete local datum. Is used as an argument in a function call."));
    }
    EXPECT_EQ(source->locdat, loc);
    MRfcncall(fcn);
    EXPECT_EQ(loc->links, nullptr);
    LOCDAT *stray = MClocdat();
    // A datum that was not added to this source is turned down, so the test deletes it directly.
    EXPECT_EQ(MRdsrclocdat(source, stray), 0);
    Mlocdelete(stray);
    EXPECT_EQ(MRdsrclocdat(source, loc), 1);
    EXPECT_EQ(source->locdat, nullptr);
}

// ---- Default variables ----

TEST(FcnViews, SomeVariableOfTheView)
{
    // M_view is global, so the test saves it, works with none and then with an empty view, and
    // restores it at the end.
    VIEW *saved = M_view;
    M_view = nullptr;
    EXPECT_EQ(MGvdsany(), nullptr);
    int32_t created = 5;
    EXPECT_EQ(MGvdsanyTyped(0, 7, 1, nullptr, &created), nullptr);
    M_view = MCview();
    // The empty view has no variable, so a file source with one is created. Asking again finds
    // that one and creates no second.
    DSVAR *any = MGvdsany();
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->dsrc->type, M_DS_FILE);
    EXPECT_EQ(MGvdsany(), any);
    // The first float variable exists; a second one is made.
    EXPECT_EQ(MGvdsanyTyped(0, 7, 0, nullptr, &created), any);
    EXPECT_EQ(created, 0);
    // The third argument counts among the matching variables. Only one float variable exists, so
    // asking for the second creates it in the existing source and reports that through created.
    // The next request finds it.
    DSVAR *second = MGvdsanyTyped(0, 7, 2, "default.dat", &created);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(second->dsrc, any->dsrc);
    EXPECT_EQ(MGvdsanyTyped(0, 7, 2, nullptr, nullptr), second);
    // Of a source type that has none: a new source of that type.
    DSVAR *mem = MGvdsanyTyped(M_DS_MEMORY, 5, 1, "nosuch", &created);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(mem->dsrc->type, M_DS_MEMORY);
    EXPECT_EQ(MGvdstype(mem), 5);
    MRview(M_view);
    M_view = saved;
}

// ---- The signal guard ----

void set_catch_signal(bool on)
{
    // The entry is a separately allocated byte, or null when unset. The old one is freed before it
    // is replaced, so whatever is stored here has to come from VUmalloc.
    if (VUconfigOut[118]) {
        VUfree(VUconfigOut[118]);
        VUconfigOut[118] = nullptr;
    }
    if (on) {
        auto *b = static_cast<uint8_t *>(VUmalloc(1));
        *b = 1;
        VUconfigOut[118] = b;
    }
}

// Signals and names are parallel arrays: the name at an index belongs to the signal at the same
// index, and VI_numsigs gives the length of both.
int32_t guard_signals[] = {SIGUSR1};
char guard_name[] = "SIGUSR1";
char *guard_names[] = {guard_name};

bool usr1_is_default()
{
    struct sigaction now {};
    // With a null new action, sigaction only reports the present one and changes nothing.
    sigaction(SIGUSR1, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

// -1 means the function did not run, 0 that the default action was in force during the call, 1
// that a handler was installed.
int handler_seen = -1;
int look_at_handler(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t)
{
    handler_seen = usr1_is_default() ? 0 : 1;
    return 3;
}

int raise_usr1(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t)
{
    raise(SIGUSR1);
    return 3;
}

// Runs a call of fn in a child with the guard armed on SIGUSR1; its exit
// status (-1 when it did not exit) and what it printed.
std::pair<int, std::string> run_guarded_child(MfcnStyle1 fn)
{
    int out[2];
    if (pipe(out) != 0)
        return {-2, ""};
    // Buffered output would be copied into the child by fork and then come out of the pipe as if
    // the child had printed it.
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        // These settings change only the child's copy of the globals, so nothing has to be put
        // back.
        VI_signals = guard_signals;
        VI_sigstrs = guard_names;
        VI_numsigs = 1;
        set_catch_signal(true);
        FcnDesc desc = make_desc(V_FDS_READ, reinterpret_cast<void *>(fn), "boom", 1, 0, {});
        FCN *fcn = MGfcndescFcn(nullptr, &desc);
        int r = CallFcnCall(nullptr, nullptr, fcn);
        // _exit does not flush stdio buffers, so anything printed has to be pushed into the pipe
        // first.
        fflush(stdout);
        // Leaves without running exit handlers or the rest of the test program in the child. 42
        // means that the call returned the expected 3, 43 that it returned something else; the
        // guard's own exit shows up as 1.
        _exit(r == 3 ? 42 : 43);
    }
    // The parent's copy of the write end has to go, or the read loop below would not see the end
    // of the data once the child is gone.
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    // The pipe is drained before waiting. In the other order a child with more output than the
    // pipe holds would block, and both processes would wait for each other.
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, (size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(FcnSignalGuard, CaughtSignalEndsTheProcessWithFailure)
{
    auto [status, text] = run_guarded_child(raise_usr1);
    // Status 1 comes from the guard's handler. Had the signal kept its default action, the child
    // would have been killed and the status would be -1.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(text, "Signal SIGUSR1 caught. Error in datasource function boom.\nExiting...\n");
}

TEST(FcnSignalGuard, ArmedGuardWithoutSignalReturnsTheResult)
{
    auto [status, text] = run_guarded_child(look_at_handler);
    EXPECT_EQ(status, 42);
    EXPECT_EQ(text, "");
}

TEST(FcnSignalGuard, HandlerOnlyWhileArmedAndOnlyWhenSet)
{
    // This test runs in the test process itself, so the signal tables are saved here and restored
    // at the end.
    int32_t *old_signals = VI_signals;
    char **old_names = VI_sigstrs;
    int32_t old_count = VI_numsigs;
    VI_signals = guard_signals;
    VI_sigstrs = guard_names;
    VI_numsigs = 1;
    FcnDesc desc = make_desc(V_FDS_READ, reinterpret_cast<void *>(&look_at_handler), "look", 1, 0, {});
    FCN *fcn = MGfcndescFcn(nullptr, &desc);
    testing::internal::CaptureStdout();
    set_catch_signal(false);
    handler_seen = -1;
    EXPECT_EQ(CallFcnCall(nullptr, nullptr, fcn), 3);
    EXPECT_EQ(handler_seen, 0);  // unset: no handler
    // The entry has three states: null, a byte of 0 and a byte of 1. Only the last arms the guard.
    // This byte is freed by the set_catch_signal call that follows.
    auto *off = static_cast<uint8_t *>(VUmalloc(1));
    *off = 0;
    VUconfigOut[118] = off;
    handler_seen = -1;
    EXPECT_EQ(CallFcnCall(nullptr, nullptr, fcn), 3);
    EXPECT_EQ(handler_seen, 0);  // false: no handler
    set_catch_signal(true);
    handler_seen = -1;
    EXPECT_EQ(CallFcnCall(nullptr, nullptr, fcn), 3);
    EXPECT_EQ(handler_seen, 1);  // armed during the call
    EXPECT_TRUE(usr1_is_default());  // and gone after it
    set_catch_signal(false);
    // Arming and disarming without a signal must print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    MRfcncall(fcn);
    VI_signals = old_signals;
    VI_sigstrs = old_names;
    VI_numsigs = old_count;
}

}  // namespace
