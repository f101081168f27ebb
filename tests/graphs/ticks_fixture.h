// The fixture of the tick and axis tests: the graph-record fixture with a
// metafile device open and selected (its fixed 7 x 9 character cells
// measure every label, whatever fonts are installed), the commands it
// wrote since a mark, the label settings put back after each test, and
// report capture. Header-only.
#ifndef QN_TESTS_GRAPHS_TICKS_FIXTURE_H
#define QN_TESTS_GRAPHS_TICKS_FIXTURE_H

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "graphs_fixture.h"
#include "qn_axis.h"
#include "qn_ticks.h"

namespace ticktest {

using mftest::Command;

class TicksTest : public gtest_graphs::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        mftest::reset_frontend();
        mf_ = std::make_unique<mftest::Metafile>(dir_);
        ASSERT_TRUE(mf_->open());
        style_ = VXtdcurrentlabelstyle();
        format_ = VXtdgetlabelformat();
        reports_ = std::make_unique<gtest_graphs::Reports>();
    }
    void TearDown() override {
        reports_.reset();
        VXtdusenewlabelstyle(style_);
        VXtdsetlabelformat(format_.c_str());
        mf_.reset();
        mftest::reset_frontend();
        GraphTest::TearDown();
    }

    std::vector<Command> all_commands() {
        mftest::Stream s = mftest::decode(mf_->contents());
        EXPECT_TRUE(s.ok) << s.error;
        return s.commands;
    }
    void mark() { mark_ = all_commands().size(); }
    // The commands written since the last mark.
    std::vector<Command> since_mark() {
        std::vector<Command> all = all_commands();
        return std::vector<Command>(all.begin() + (long)std::min(mark_, all.size()), all.end());
    }
    static std::vector<Command> only(const std::vector<Command> &cs, char letter) {
        std::vector<Command> out;
        for (const Command &c : cs)
            if (c.letter == letter)
                out.push_back(c);
        return out;
    }
    // The texts drawn since the mark.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const Command &c : only(since_mark(), 't'))
            out.push_back(c.text);
        return out;
    }
    // The same without the blanks that pad each label to its width.
    std::vector<std::string> stripped_texts() {
        std::vector<std::string> out;
        for (std::string t : texts()) {
            size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
            out.push_back(a == std::string::npos ? std::string() : t.substr(a, b - a + 1));
        }
        return out;
    }
    // The word the device writes in its colour command for an index.
    long colour_word(int index) {
        int previous = 0;
        GRg_color(&previous);
        size_t before = mark_;
        GRpoint p = {0, 0};
        GRcolor(index == 0 ? 1 : 0);
        GRmove_and_vector(&p, &p);
        mark();
        GRcolor(index);
        GRmove_and_vector(&p, &p);
        std::vector<Command> c = only(since_mark(), 'C');
        long word = c.empty() ? -1 : c.back().ints[0];
        GRcolor(previous);
        GRmove_and_vector(&p, &p);
        mark_ = before;
        return word;
    }
    bool saw(const std::string &part) const { return reports_->saw(part); }
    size_t report_count() const { return reports_->texts.size(); }

    mftest::TempDir dir_;
    std::unique_ptr<mftest::Metafile> mf_;
    std::unique_ptr<gtest_graphs::Reports> reports_;
    size_t mark_ = 0;
    int32_t style_ = 1;
    std::string format_;
};

// A tick descriptor with the given range, pixel length and gaps (freed by
// the holder).
struct Td {
    VItd *td;
    Td(double lo, double hi, int16_t length = 100, int16_t tickGap = 0, int16_t labelGap = 0)
        : td(VItdcreate(lo, hi)) {
        td->pixelLength = length;
        td->minTickGap = tickGap;
        td->minLabelGap = labelGap;
    }
    ~Td() { VItdfree(td); }
    Td(const Td &) = delete;
    Td &operator=(const Td &) = delete;
    VItd *operator->() { return td; }
};

// A label function with a chosen extent and text (its block holds both).
struct FakeLabel {
    VXlblextent extent;
    const char *text;
};
inline int fake_label(void *args, double *value, char *out, VItd *) {
    const FakeLabel *f = static_cast<const FakeLabel *>(args);
    if (!value)
        std::memcpy(out, &f->extent, sizeof f->extent);
    else
        std::snprintf(out, VX_TICLABEL_ROOM, "%s", f->text);
    return 1;
}
// A tick-label descriptor with that function (no tick descriptor).
inline VItld *fake_tld(int32_t width, uint16_t lines, uint16_t perLine, const char *text) {
    VItld *tld = VItldcreate();
    FakeLabel f = {{width, lines, perLine}, text};
    tld->fn = fake_label;
    tld->args = VIargcreate(&f, sizeof f);
    return tld;
}

}  // namespace ticktest

#endif
