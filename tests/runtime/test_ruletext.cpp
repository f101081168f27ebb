// Rules kept as text after the first line of object names: a table of
// names with the name each keeps and the rules each becomes, all converted
// in one walk of one drawing.
#include "rule_fixture.h"

#include <sstream>

namespace rutest {
namespace {

// A rule in short: event, condition and action kinds with the arguments
// their kinds have (numbers, 'texts', v1/v2 for the test's variables).
class Describe {
public:
    Describe(const DSVAR *v1, const DSVAR *v2) : v1_(v1), v2_(v2) {}
    std::string operator()(VOhandle ru) const
    {
        Data d = data_of(ru);
        std::ostringstream o;
        o << "E" << d.event << " C" << d.cond;
        switch (d.cond) {
        case 2: o << " " << d.c[2]; break;
        case 3: o << " " << text(d.c[2]); break;
        case 4: o << " " << var(d.c[0]) << " op" << d.c[1] << " " << text(d.c[2]); break;
        case 5: o << " " << var(d.c[0]) << " op" << d.c[1] << " " << var(d.c[2]); break;
        case 6: case 7: o << " op" << d.c[1] << " " << text(d.c[2]); break;
        case 8: o << " " << text(d.c[0]); break;
        default: break;
        }
        o << " A" << d.action;
        if (d.action == 1 || d.action == 3 || d.action == 4 || d.action == 13)
            o << " " << text(d.a[0]);
        else if (d.action >= 5 && d.action <= 8)
            o << " " << text(d.a[0]) << " " << text(d.a[1]);
        return o.str();
    }

private:
    static std::string text(intptr_t word) { return "'" + text_of(word) + "'"; }
    std::string var(intptr_t word) const
    {
        return word == w(v1_) ? "v1" : word == w(v2_) ? "v2" : word == 0 ? "0" : "?";
    }
    const DSVAR *v1_;
    const DSVAR *v2_;
};

struct Case {
    const char *name;
    const char *kept;
    std::vector<std::string> rules;
};

const Case cases[] = {
    {"Valve\nE1:C1:A1 Main", "Valve", {"E1 C1 A1 'Main'"}},
    {"Pump\nE1:C2 x = 3:A13 run", "Pump", {"E1 C2 3 A13 'run'"}},
    // One argument takes the blanks with it; two are split at the blank.
    {"Tank\nE1:C1:A1 Main View", "Tank", {"E1 C1 A1 'Main View'"}},
    {"Gate\nE1:C1:A5 first second", "Gate", {"E1 C1 A5 'first' 'second'"}},
    {"Two\nE1:C1:A1 Main\nE2:C1:A3 Other", "Two", {"E1 C1 A1 'Main'", "E2 C1 A3 'Other'"}},
    {"Plain", "Plain", {}},
    {"Chars\nE1:C3 x = abc:A12", "Chars", {"E1 C3 'abc' A12"}},
    {"Le\nE1:C6 x ( 2.5:A12", "Le", {"E1 C6 op4 '2.500000' A12"}},
    {"Ge\nE1:C6 x ) 7:A12", "Ge", {"E1 C6 op6 '7.000000' A12"}},
    {"Eq\nE1:C6 x = -1e2:A12", "Eq", {"E1 C6 op1 '-100.000000' A12"}},
    {"Ne\nE1:C6 x ! 0:A12", "Ne", {"E1 C6 op2 '0.000000' A12"}},
    {"Lt\nE1:C6 x < 1:A12", "Lt", {"E1 C6 op3 '1.000000' A12"}},
    {"Gt\nE1:C6 x > 1:A12", "Gt", {"E1 C6 op5 '1.000000' A12"}},
    {"Other\nE1:C6 x ? 1:A12", "Other", {"E1 C6 op0 '1.000000' A12"}},
    // Record ids name the view's variables (1111 and 2222 here).
    {"Var\nE2:C4 1111 > 10:A20 x", "Var", {"E2 C4 v1 op5 '10.000000' A20"}},
    {"Vars\nE1:C5 1111 = 2222:A12", "Vars", {"E1 C5 v1 op1 v2 A12"}},
    {"NoVar\nE1:C4 9999 < 1:A12", "NoVar", {"E1 C4 0 op3 '1.000000' A12"}},
    // Missing parts keep a new rule's defaults; missing arguments are 0 or
    // empty; the scans end with the text.
    {"Empty\n", "Empty", {"E1 C1 A12"}},
    {"Words\nhello there", "Words", {"E1 C1 A12"}},
    {"Short\nE1:C2 x =", "Short", {"E1 C2 0 A12"}},
    {"Short2\nE1:C5 12", "Short2", {"E1 C5 0 op0 0 A12"}},
    {"Short3\nE1:C1:A5 one", "Short3", {"E1 C1 A5 'one' ''"}},
    {"Short4\nE1:C1:A1 ", "Short4", {"E1 C1 A1 ''"}},
    {"Short5\nE1:C4", "Short5", {"E1 C4 0 op0 '0.000000' A12"}},
    // Scans run on across lines: a rule without ":C" and ":A" takes those
    // of the next one.
    {"Cross\nE2\nE3:C2 a = 4:A1 x", "Cross", {"E2 C2 4 A1 'x'", "E3 C2 4 A1 'x'"}},
    // Kinds out of range are refused; the defaults stay.
    {"Bad\nE99:C12:A40", "Bad", {"E1 C1 A12"}},
    {"Edge\nE", "Edge", {"E1 C1 A12"}},
};

class RuleTextTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        RU_hooks.findEntry = find_entry;
        known_ids()[1111] = v1_;
        known_ids()[2222] = v2_;
        drawing_ = hold(VOdrCreate());
    }
    VOhandle add_named(const char *name)
    {
        VOhandle ob = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 5, 5, 0), nullptr);
        EXPECT_NE(VOdrObAdd(drawing_, ob), 0);
        VOdrAddName(drawing_, ob, name);
        return ob;
    }
    std::vector<std::string> described(VOhandle ob) const
    {
        Describe describe(v1_, v2_);
        std::vector<std::string> out;
        for (int32_t i = 1; i <= VOruNumInOb(ob); i++)
            out.push_back(describe(VOruGetFromOb(ob, i)));
        return out;
    }
    VOhandle drawing_ = 0;
};

TEST_F(RuleTextTest, NamesBecomeRules)
{
    std::vector<VOhandle> objects;
    for (const Case &c : cases)
        objects.push_back(add_named(c.name));
    Reports reports;
    EXPECT_EQ(VOUruConvert(drawing_), 0);
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.kept);
        const char *name = VOdrGetName(drawing_, objects[i]);
        EXPECT_STREQ(name, c.kept);
        EXPECT_EQ(described(objects[i]), c.rules);
    }
    // Variables named by conditions are bound to their rules.
    EXPECT_EQ(refs_to(v1_), 2);
    EXPECT_EQ(refs_to(v2_), 1);
    EXPECT_TRUE(reports.saw("Unknown rule event kind 99."));
    EXPECT_TRUE(reports.saw("Unknown rule condition kind 12."));
    EXPECT_TRUE(reports.saw("Unknown rule action kind 40."));
    EXPECT_TRUE(reports.saw("Unknown rule event kind 0."));
}

TEST_F(RuleTextTest, RulesFollowThoseTheObjectHas)
{
    VOhandle ob = add_named("Old\nE2:C1:A2\nE3:C1:A9");
    VOhandle first = VOruCreate();
    VOruSetRuleData(first, 3, 11, (intptr_t)0, (intptr_t)0, 0);
    VOruAddToOb(ob, first, -1);
    EXPECT_EQ(VOUruConvert(drawing_), 0);
    EXPECT_EQ(described(ob), (std::vector<std::string>{"E1 C1 A11", "E2 C1 A2", "E3 C1 A9"}));
    EXPECT_STREQ(VOdrGetName(drawing_, ob), "Old");
    // A second walk finds no text left to convert.
    EXPECT_EQ(VOUruConvert(drawing_), 0);
    EXPECT_EQ(VOruNumInOb(ob), 3);
}

TEST_F(RuleTextTest, WithoutTheViewFileVariablesAreNone)
{
    RU_hooks.findEntry = nullptr;
    VOhandle ob = add_named("Var\nE1:C5 1111 = 2222:A12");
    Reports reports;
    VOUruConvert(drawing_);
    EXPECT_EQ(described(ob), (std::vector<std::string>{"E1 C5 0 op1 0 A12"}));
    EXPECT_TRUE(reports.saw("no view file is being read"));
}

TEST_F(RuleTextTest, AnObjectWithoutNameOrDrawingIsLeftAlone)
{
    VOhandle ob = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 5, 5, 0), nullptr);
    VOdrObAdd(drawing_, ob);
    EXPECT_EQ(VOUruConvert(drawing_), 0);
    EXPECT_EQ(VOruNumInOb(ob), 0);
    EXPECT_EQ(VOUruConvert(0), 0);
}

}  // namespace
}  // namespace rutest
