/* The object stream: forms, item layouts, strings, references, the old
 * packed form, memory blocks and files. */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "qn_memory.h"
#include "qn_stream.h"
#include "testtype.h"

namespace {

/* Writes with fn into a memory stream and returns the bytes. */
std::string written(int access, const std::function<void(VOhandle)> &fn, int32_t version = VC_vernum)
{
    VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    VOsmSetVersion(w, version);
    fn(w);
    void *block;
    int32_t size;
    VOsmCloseBuf(w, &block, &size);
    std::string s(static_cast<char *>(block), (size_t)size);
    VUfree(block);
    return s;
}

VOhandle reader(std::string &bytes)
{
    return VOsmCreate('r', nullptr, bytes.data(), (int32_t)bytes.size(), nullptr);
}

TEST(Stream, MagicDecidesTheForm)
{
    ReportCapture reports;
    std::string text = "OEXP d: 2a\n";
    VOhandle r = reader(text);
    ASSERT_NE(r, 0u);
    int32_t v = 0;
    EXPECT_EQ(VOsmRead(r, &v, 4), 4);
    EXPECT_EQ(v, 42);
    VOsmClose(r);
    std::string bad = "OBOE....";
    EXPECT_EQ(reader(bad), 0u);
    EXPECT_TRUE(reports.saw("File not of proper type. [VOsmCreate]"));
    EXPECT_EQ(VOsmCreate('x', nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_TRUE(reports.saw("Bad access code: Use 'r', 'W', or 'w'."));
    EXPECT_EQ(VOsmCreate('r', nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_TRUE(reports.saw("No memory block or size given."));
}

TEST(Stream, TextLayout)
{
    std::string s = written('W', [](VOhandle w) {
        VOsmStrWrite(w, "abc");
        for (int32_t i = 1; i <= 7; i++)
            VOsmWrite(w, &i, 4);
        VOsmStrWrite(w, "say \"hi\"");
        VOsmStrWrite(w, "\"'$!@");
        uint8_t b = 0x80;
        VOsmWrite(w, &b, 1);
    });
    EXPECT_EQ(s, std::string("OEXP\n    C\"abc\" d: 1 d: 2 d: 3 d: 4 d: 5 d: 6\n     d: 7"
                             "\n    C'say \"hi\"'\n    C: 5 \"'$!@ d: ffffff80\n") +
                     std::string(1, '\0'));
    VOhandle r = reader(s);
    EXPECT_STREQ(VOsmStrRead(r), "abc");
    int32_t v[7];
    EXPECT_EQ(VOsmArrayRead(r, v, 4, 7), 7);
    EXPECT_EQ(v[6], 7);
    EXPECT_STREQ(VOsmStrRead(r), "say \"hi\"");
    EXPECT_STREQ(VOsmStrRead(r), "\"'$!@");
    uint8_t b = 0;
    EXPECT_EQ(VOsmRead(r, &b, 1), 1);
    EXPECT_EQ(b, 0x80);
    VOsmClose(r);
}

TEST(Stream, ItemsRoundTripInBothForms)
{
    for (int access : {'w', 'W'}) {
        std::string s = written(access, [](VOhandle w) {
            VOsmStrWrite(w, nullptr);
            VOsmStrWrite(w, "");
            VOsmStrWrite(w, std::string(600, 'x').c_str());
            double d = -1.0 / 3;
            float f = 0.1f;
            VOsmNumWrite(w, &d, VO_SM_DOUBLE);
            VOsmNumWrite(w, &f, VO_SM_FLOAT);
            int16_t h = -2;
            VOsmWrite(w, &h, 2);
            uint8_t odd[3] = {1, 200, ' '};
            VOsmWrite(w, odd, 3);
            VOsmWrite(w, "ABCDE", 5);
            VOsmPtrWrite(w, 0xDEADBEEF);
            VOsmObWrite(w, 0xFF80004B);
        });
        VOhandle r = reader(s);
        EXPECT_EQ(VOsmStrRead(r), nullptr) << (char)access;
        const char *empty = VOsmStrRead(r);
        ASSERT_NE(empty, nullptr);
        EXPECT_STREQ(empty, "");
        EXPECT_EQ(std::string(VOsmStrRead(r)), std::string(600, 'x'));
        double d = 0;
        float f = 0;
        VOsmNumRead(r, &d, VO_SM_DOUBLE);
        VOsmNumRead(r, &f, VO_SM_FLOAT);
        EXPECT_EQ(d, -1.0 / 3);
        EXPECT_EQ(f, 0.1f);
        int16_t h = 0;
        VOsmRead(r, &h, 2);
        EXPECT_EQ(h, -2);
        uint8_t odd[3] = {};
        EXPECT_EQ(VOsmRead(r, odd, 3), 3);
        EXPECT_EQ(odd[1], 200);
        EXPECT_EQ(odd[2], ' ');
        char five[6] = {};
        EXPECT_EQ(VOsmRead(r, five, 5), 5);
        EXPECT_STREQ(five, "ABCDE");
        EXPECT_EQ(VOsmPtrRead(r), 0xDEADBEEFu);
        VOsmObRef ref;
        EXPECT_EQ(VOsmObRead(r, &ref), 0xFF80004Bu);
        EXPECT_EQ(ref.type, 18);
        EXPECT_EQ(ref.flags, 0);
        VOsmClose(r);
    }
}

TEST(Stream, OldPackedReferences)
{
    VOhandle a = VOobReference(tt_make(0, 0, 1, 1)), b = VOobReference(tt_make(0, 0, 1, 1));
    std::string s = written(
        'w',
        [&](VOhandle w) {
            EXPECT_EQ(VOsmNew2Old(w, a), (uint32_t)(TT_TYPE << 24 | 0x80 << 16 | 1));
            EXPECT_EQ(VOsmNew2Old(w, b), (uint32_t)(TT_TYPE << 24 | 0x80 << 16 | 2));
            EXPECT_EQ(VOsmNew2Old(w, a), (uint32_t)(TT_TYPE << 24 | 0x80 << 16 | 1));
            VOsmObWrite(w, 0xFF80004B);
        },
        40);
    EXPECT_EQ(s.size(), 8u);
    VOhandle r = reader(s);
    VOsmSetVersion(r, 40);
    VOsmObRef ref;
    EXPECT_EQ(VOsmObRead(r, &ref), (uint32_t)(18 << 24 | 255 << 16 | 128 << 8));
    EXPECT_EQ(ref.type, 18);
    EXPECT_EQ(ref.flags, 255); /* the red component */
    VOsmClose(r);
    VOobDereference(a);
    VOobDereference(b);
}

TEST(Stream, MemoryBlocks)
{
    VOhandle w = VOsmCreate('W', nullptr, nullptr, 0, nullptr);
    uint8_t one = 1;
    VOsmWrite(w, &one, 1);
    void *q = nullptr;
    int32_t written_so_far = 0;
    EXPECT_EQ(VOsmQueryBuf(w, &q, &written_so_far), 9); /* "OEXP d: 1" */
    void *block;
    int32_t size;
    VOsmCloseBuf(w, &block, &size);
    EXPECT_EQ(size, 9 + 2);
    EXPECT_EQ(static_cast<char *>(block)[size - 1], 0);
    VUfree(block);

    static int grows;
    grows = 0;
    auto grow = [](void *p, size_t n) -> void * {
        grows++;
        return VUrealloc(p, n);
    };
    void *caller = VUmalloc(10);
    w = VOsmCreate('w', nullptr, caller, 10, grow);
    int32_t v = 1;
    VOsmWrite(w, &v, 4);
    EXPECT_EQ(grows, 0);
    VOsmWrite(w, &v, 4);
    EXPECT_EQ(grows, 1);
    VOsmCloseBuf(w, &block, &size);
    EXPECT_EQ(size, 12);
    VUfree(block);

    /* A caller block of size 0 still leaves a byte after the data. */
    w = VOsmCreate('w', nullptr, VUmalloc(4), 0, nullptr);
    VOsmCloseBuf(w, &block, &size);
    EXPECT_EQ(size, 4);
    VUfree(block);
}

TEST(Stream, ReadingBeyondTheBlockFails)
{
    ReportCapture reports;
    std::string s = written('w', [](VOhandle w) {
        int32_t v = 5;
        VOsmWrite(w, &v, 4);
    });
    VOhandle r = reader(s);
    int32_t v = 0;
    EXPECT_EQ(VOsmRead(r, &v, 4), 4);
    EXPECT_EQ(VOsmRead(r, &v, 4), 0);
    EXPECT_TRUE(reports.saw("Reading beyond buffer size given. [VOsmRead]"));
    EXPECT_EQ(VOsmStrRead(r), nullptr);
    VOsmClose(r);
}

TEST(Stream, OverlongStringsAreCut)
{
    ReportCapture reports;
    std::string big(40000, 'y');
    std::string s = written('w', [&](VOhandle w) { VOsmStrWrite(w, big.c_str()); });
    EXPECT_TRUE(reports.saw("cut to 32767 bytes"));
    VOhandle r = reader(s);
    EXPECT_EQ(strlen(VOsmStrRead(r)), 32767u);
    VOsmClose(r);
}

TEST(Stream, LiveCountAndValidity)
{
    int32_t live = VOsmStatistic(99);
    VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(VOsmValid(w), 1);
    EXPECT_EQ(VOobValid(w), 1);
    EXPECT_EQ(VOsmStatistic(99), live + 1);
    VOobDestroy(w);
    EXPECT_EQ(VOsmStatistic(99), live);
}

TEST(Stream, FilesThatCannotBeOpened)
{
    ReportCapture reports;
    EXPECT_EQ(VOsmFOpen("/nonexistent-dir/x.dat", 'w'), 0u);
    EXPECT_TRUE(reports.saw("2/18 /nonexistent-dir/x.dat [VOsmFOpen]"));
    EXPECT_EQ(VOsmFOpen(std::string(2000, 'a').c_str(), 'w'), 0u);
}

} // namespace
