/* The object stream: forms, item layouts, strings, references, the old
 * packed form, memory blocks and files. */
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include "qn_blink.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_transform.h"
#include "qnkit/objects/objects_internal.h"
#include "testtype.h"

namespace {

/* Writes with fn into a memory stream and returns the bytes. */
std::string written(int access, const std::function<void(VOhandle)> &fn, int32_t version = VC_vernum)
{
    // No file and no block means that the stream grows its own memory block. The version is set
    // before fn runs because it decides how references are written. The finished block is copied
    // into the string and then freed, since closing hands it to the caller.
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
    // The stream gets the string's own storage. The caller must therefore keep the string alive
    // and unchanged until the stream is closed, which is why a temporary is not accepted. One
    // access letter serves both forms, as the first four bytes tell them apart.
    return VOsmCreate('r', nullptr, bytes.data(), (int32_t)bytes.size(), nullptr);
}

TEST(Stream, MagicDecidesTheForm)
{
    ReportCapture reports;
    // OEXP announces the text form, where numbers are hexadecimal: 2a is 2 * 16 + 10 = 42.
    std::string text = "OEXP d: 2a\n";
    VOhandle r = reader(text);
    ASSERT_NE(r, 0u);
    int32_t v = 0;
    EXPECT_EQ(VOsmRead(r, &v, 4), 4);
    EXPECT_EQ(v, 42);
    VOsmClose(r);
    // Neither OEXP nor OBIN, so no stream is made and the caller gets 0.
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
        // Seven numbers are one more than the line takes after the string, so the seventh starts a
        // new line. The array read below must cross that line break.
        for (int32_t i = 1; i <= 7; i++)
            VOsmWrite(w, &i, 4);
        // A double quote in the text makes the writer enclose it in single quotes. The next string
        // holds both kinds and is written with its length, 5, in place of quotes.
        VOsmStrWrite(w, "say \"hi\"");
        VOsmStrWrite(w, "\"'$!@");
        // A single byte is printed as a signed number widened to 32 bits, so 0x80 appears as
        // ffffff80. Reading one byte takes the low 8 bits and gives 0x80 back.
        uint8_t b = 0x80;
        VOsmWrite(w, &b, 1);
    });
    // The zero byte that ends the text form is joined on separately, because a string built from a
    // literal stops at the first zero.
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
            // A null string and an empty one are different values and must stay so in both forms:
            // the reader answers a null pointer for the first and a pointer to "" for the second.
            VOsmStrWrite(w, nullptr);
            VOsmStrWrite(w, "");
            VOsmStrWrite(w, std::string(600, 'x').c_str());
            // Neither -1/3 nor 0.1f has an exact short decimal form. The comparisons below are
            // exact, so the text form may not lose a bit.
            double d = -1.0 / 3;
            float f = 0.1f;
            VOsmNumWrite(w, &d, VO_SM_DOUBLE);
            VOsmNumWrite(w, &f, VO_SM_FLOAT);
            int16_t h = -2;
            VOsmWrite(w, &h, 2);
            // Three bytes match no number size, and they include one above 127 and a blank, which
            // a text reader could mistake for a separator.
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
        // An RGB colour is held in the handle itself, so it comes back unchanged without any
        // object being looked up, and its type, 18, with it.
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
            // In the old form an object is named by its type, its flags and a number given at
            // first use. a gets 1, b gets 2, and asking for a again must answer 1 and not 3.
            EXPECT_EQ(VOsmNew2Old(w, a), (uint32_t)(TT_TYPE << 24 | 0x80 << 16 | 1));
            EXPECT_EQ(VOsmNew2Old(w, b), (uint32_t)(TT_TYPE << 24 | 0x80 << 16 | 2));
            EXPECT_EQ(VOsmNew2Old(w, a), (uint32_t)(TT_TYPE << 24 | 0x80 << 16 | 1));
            VOsmObWrite(w, 0xFF80004B);
        },
        40);
    // Four bytes of magic and one packed word of four bytes. The calls to VOsmNew2Old number
    // objects but write nothing.
    EXPECT_EQ(s.size(), 8u);
    VOhandle r = reader(s);
    // The eight bytes hold no release number, so the reader must be told it before the first
    // reference is read.
    VOsmSetVersion(r, 40);
    VOsmObRef ref;
    // Packed as type, red, green and blue: 18, 255, 128 and 0 make 0x12FF8000. The red component
    // stands where other references keep their flags.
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
    // Asking for the buffer leaves the stream open and does not end the text: 4 bytes of magic and
    // 5 of " d: 1" make 9. Closing then adds the line end and the zero byte, hence 11 below.
    EXPECT_EQ(VOsmQueryBuf(w, &q, &written_so_far), 9); /* "OEXP d: 1" */
    void *block;
    int32_t size;
    VOsmCloseBuf(w, &block, &size);
    EXPECT_EQ(size, 9 + 2);
    EXPECT_EQ(static_cast<char *>(block)[size - 1], 0);
    VUfree(block);

    // Static, because a lambda passed as a plain function pointer cannot capture a local. It is
    // set to 0 separately so that a repeated run of the test starts afresh.
    static int grows;
    grows = 0;
    auto grow = [](void *p, size_t n) -> void * {
        grows++;
        return VUrealloc(p, n);
    };
    // Ten bytes hold the magic and one number, 4 + 4 = 8. The second number needs 12 and makes the
    // stream call grow once.
    void *caller = VUmalloc(10);
    w = VOsmCreate('w', nullptr, caller, 10, grow);
    int32_t v = 1;
    VOsmWrite(w, &v, 4);
    EXPECT_EQ(grows, 0);
    VOsmWrite(w, &v, 4);
    EXPECT_EQ(grows, 1);
    VOsmCloseBuf(w, &block, &size);
    EXPECT_EQ(size, 12);
    // Growing may have moved the block, so the pointer from VOsmCloseBuf is the one to free;
    // caller may be stale by now.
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
    // A read past the end answers 0 and is reported, and a string read after it gives a null
    // pointer.
    EXPECT_EQ(VOsmRead(r, &v, 4), 0);
    EXPECT_TRUE(reports.saw("Reading beyond buffer size given. [VOsmRead]"));
    EXPECT_EQ(VOsmStrRead(r), nullptr);
    VOsmClose(r);
}

// A string beyond the 16-bit length is refused and fails the save; the
// stream stays readable (a null string stands in its place), and a string
// of the largest length still goes through whole.
TEST(Stream, OverlongStringsFailTheSave)
{
    for (char form : {'w', 'W'}) {
        ReportCapture reports;
        // The failure mark belongs to no single stream, as neither call takes a handle. It is
        // cleared before the write so that an older failure is not counted here, and again
        // afterwards so that this one does not reach later saves.
        VOsmClearSaveFailed();
        // 32767 is the largest signed 16-bit number. The first string is beyond it and the second
        // exactly on it.
        std::string big(40000, 'y'), largest(32767, 'z');
        // Starts at -1 so that the 0 checked later must have come from the refused write.
        int32_t refused = -1;
        std::string s = written(form, [&](VOhandle w) {
            refused = VOsmStrWrite(w, big.c_str());
            VOsmStrWrite(w, largest.c_str());
        });
        EXPECT_EQ(refused, 0);
        EXPECT_TRUE(reports.saw("not saved"));
        EXPECT_EQ(VOsmGetSaveFailed(), 1);
        VOsmClearSaveFailed();
        VOhandle r = reader(s);
        EXPECT_EQ(VOsmStrRead(r), nullptr);
        const char *back = VOsmStrRead(r);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(strlen(back), 32767u);
        VOsmClose(r);
    }
}

TEST(Stream, LiveCountAndValidity)
{
    int32_t live = VOsmStatistic(99);
    VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(VOsmValid(w), 1);
    EXPECT_EQ(VOobValid(w), 1);
    EXPECT_EQ(VOsmStatistic(99), live + 1);
    // The generic destroy must close a stream just as its own close call does, which the count
    // going back to live shows.
    VOobDestroy(w);
    EXPECT_EQ(VOsmStatistic(99), live);
}

TEST(Stream, FilesThatCannotBeOpened)
{
    ReportCapture reports;
    EXPECT_EQ(VOsmFOpen("/nonexistent-dir/x.dat", 'w'), 0u);
    EXPECT_TRUE(reports.saw("2/18 /nonexistent-dir/x.dat [VOsmFOpen]"));
    // A name of 2000 characters is refused like a directory that does not exist: the caller gets
    // 0.
    EXPECT_EQ(VOsmFOpen(std::string(2000, 'a').c_str(), 'w'), 0u);
}

/* The items of a hand-made stream in either form, for inputs that no
 * writer makes. */
struct Items {
    // The form is fixed when the object is made, and each method then appends its item to s in
    // that form. One description of a stream thus yields both variants, and the calls can be
    // chained.
    bool text;
    std::string s;
    explicit Items(bool t) : text(t), s(t ? "OEXP" : "OBIN") {}
    // Appends the low bytes of v, lowest first: word(0x0102, 2) adds 02 and then 01.
    void word(uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; i++)
            s += (char)(uint8_t)(v >> (8 * i));
    }
    // The format attribute counts the hidden this as argument 1, hence 2 and 3. Output beyond 127
    // characters is cut off, so names given to str must stay short.
    void print(const char *fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[128];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        s += buf;
    }
    Items &u8(int v)
    {
        // The text form shows a byte widened with its sign, as the real writer does: 0x80 becomes
        // ffffff80. The binary form just takes the low byte.
        text ? print(" d: %x", (unsigned)(int32_t)(int8_t)v) : word((uint32_t)v, 1);
        return *this;
    }
    Items &u16(int v)
    {
        text ? print(" d: %x", (unsigned)(int32_t)(int16_t)v) : word((uint32_t)v, 2);
        return *this;
    }
    Items &u32(uint32_t v)
    {
        text ? print(" d: %x", v) : word(v, 4);
        return *this;
    }
    Items &ref(uint32_t h, int type, int flags)
    {
        if (text) {
            print("\nO: 0x%08X %d %d", h, type, flags);
        } else {
            // A binary reference takes six bytes: four for the handle and one each for type and
            // flags.
            word(h, 4);
            word((uint32_t)type, 1);
            word((uint32_t)flags, 1);
        }
        return *this;
    }
    Items &str(const char *t)
    {
        if (text) {
            // The text is put between double quotes as it is, so t must not contain one itself.
            print("\n    C\"%s\"", t);
        } else {
            word((uint32_t)strlen(t), 2);
            s += t;
        }
        return *this;
    }
    /* The stream as a writer closes it: the text form ends its last item
     * with a line end and a zero byte. */
    std::string done() const
    {
        // The length 2 takes in the literal's own closing zero, giving the line end and the zero
        // byte in one piece.
        return text ? s + std::string("\n", 2) : s;
    }
    /* A current-form drawing with an empty deque and no colours yet. */
    Items &drawing(uint32_t h, int flags = 0x80, uint32_t dq = 0x900)
    {
        // The caller still has to add the foreground and background colours and the count of
        // names. A stream with two drawings passes a different dq for each, or the second would
        // name the deque of the first.
        return u8(VO_DRAWING).ref(h, VO_DRAWING, flags).ref(dq, VO_DEQUE, 0).u32(0);
    }
};

// A snapshot of how many drawings, deques, slot tables, transforms, colours and test objects are
// alive. The counters are read as the object is made, so "Live before;" records them and "Live()
// == before" compares them with the present.
struct Live {
    int32_t dr = VOdrStatistic(99), dq = VOdqStatistic(99), st = VOstStatistic(99),
            xf = VOxfStatistic(99), co = vo_co_live(), tt = tt_live();
    bool operator==(const Live &o) const
    {
        return dr == o.dr && dq == o.dq && st == o.st && xf == o.xf && co == o.co && tt == o.tt;
    }
};

/* Streams that name an object as one of its own parts, name an object of
 * another kind than the reader expects, or carry counts the data cannot
 * hold. Each must fail the read with a report, in both forms, and leave no
 * object behind once the read has returned. */
TEST(Stream, DamagedInputFailsTheRead)
{
    tt_install();
    // The case with the blink slot needs its key known to this process before the stream names it.
    VOobRegisterBlinkSlotkey();
    struct Case {
        const char *name;
        std::function<void(Items &)> build;
        const char *report;
        // Left at 0 the reader's settings are not touched; the case that gives 26 also has its
        // handles taken as addresses.
        int32_t version = 0;    /* read as a stream of this release (with addresses) */
    };
    const Case cases[] = {
        {"drawing of the old form as its own foreground",
         [](Items &i) { i.u8(9).ref(1, 9, 0).u16(0).u8(9).ref(1, 9, 0).u8(0); },
         "refers to itself"},
        {"drawing as its own background",
         [](Items &i) { i.drawing(1).u8(0).u8(9).ref(1, 9, 0x80); }, "refers to itself"},
        {"reference written as a deque naming the drawing being read",
         [](Items &i) { i.u8(9).ref(1, 9, 0).u16(0).u8(7).ref(1, 7, 0).u32(0); },
         "refers to itself"},
        {"finished drawing named again as a deque",
         [](Items &i) {
             // Drawing 1 is complete when handle 1 turns up again as a deque. The drawing is no
             // longer being read, so the fault is the type and not a reference to itself.
             i.u8(7).ref(2, 7, 0).u32(2).drawing(1).u8(0).u8(0).u32(0);
             i.u8(7).ref(1, 7, 0);
         },
         "of another type"},
        {"slot value naming the drawing, then a slot without a key",
         [](Items &i) {
             // A slot table stands where the foreground is expected, and its first value names
             // drawing 1, which is still being read. That must be reported before the missing
             // second key or the misplaced table is.
             i.drawing(1).u8(34).ref(3, 34, 0).ref(0, 0, 0).u32(2);
             i.u8(33).ref(4, 33, 0).str("stream.o").u32('o').u8(9).ref(1, 9, 0x80).u8(0);
         },
         "refers to itself"},
        {"slot table where a colour belongs",
         [](Items &i) { i.drawing(1).u8(34).ref(3, 34, 0).ref(0, 0, 0).u32(0).u8(0); },
         "of another type"},
        {"deque holding itself",
         [](Items &i) { i.u8(7).ref(1, 7, 0).u32(1).u8(7).ref(1, 7, 0); }, "refers to itself"},
        {"colour reference targeting itself",
         [](Items &i) { i.u8(38).ref(1, 38, 0).ref(1, 38, 0); }, "refers to itself"},
        {"colour reference of an old release whose dropped colour is itself",
         [](Items &i) {
             // Handle 1 comes up again after its target and two RGB colours, while its own record
             // is still being read.
             i.u8(38).ref(1, 38, 0).ref(2, 38, 0).ref(0xFF00004B, 18, 0).ref(0x0000FF4B, 18, 0);
             i.u8(0).ref(1, 38, 0).u8(0);
         },
         "refers to itself", 26},
        {"colour reference whose target is a drawing",
         [](Items &i) { i.drawing(1).u8(38).ref(2, 38, 0).ref(0x10000000, 9, 0x80); },
         "of another type"},
        {"RGB colour that is no RGB immediate",
         [](Items &i) { i.drawing(1).u8(18).ref(0x10000000, 18, 0); }, "colour is malformed"},
        {"index colour that is no index immediate",
         [](Items &i) { i.drawing(1).u8(4).ref(0x10000000, 4, 0); }, "colour is malformed"},
        {"slot key of 0x30000000 integers",
         [](Items &i) {
             // 0x30000000 elements of 4 bytes would take 0xC0000000 bytes, about 3 GB, yet the
             // stream ends right after the count. The count has to be compared with the data left
             // before room is made for it.
             i.u8(34).ref(1, 34, 0x80).ref(0, 0, 0).u32(1);
             i.u8(33).ref(2, 33, 0x80).str("stream.bigI").u32('I').u32(0x30000000);
         },
         "count exceeds the data left"},
        {"slot key of 0x30000000 floats",
         [](Items &i) {
             i.u8(34).ref(1, 34, 0x80).ref(0, 0, 0).u32(1);
             i.u8(33).ref(2, 33, 0x80).str("stream.bigF").u32('F').u32(0x30000000);
         },
         "count exceeds the data left"},
        {"deque where a slot key belongs",
         [](Items &i) { i.u8(34).ref(1, 34, 0).ref(0, 0, 0).u32(1).u8(7).ref(2, 7, 0).u32(0); },
         "of another type"},
        {"test object where a slot key belongs",
         [](Items &i) {
             // The object in the key's place is complete, with its number and four values of 8
             // bytes in the binary form. The read therefore fails over the type and not for want
             // of data.
             i.u8(34).ref(1, 34, 0).ref(0, 0, 0).u32(1).u8(TT_TYPE).ref(2, TT_TYPE, 0x80).u32(5);
             for (int k = 0; k < 4; k++)
                 i.s += i.text ? " 0" : std::string(8, '\0');
         },
         "of another type"},
        {"drawing naming itself",
         [](Items &i) { i.drawing(1).u8(0).u8(0).u32(1).ref(1, 9, 0x80).str("me"); },
         "cannot name"},
        {"slot table of another drawing",
         [](Items &i) {
             // Flags 0xC0 instead of 0x80 bring a slot table after the colours. Table 4 is read
             // with drawing 2 and names it as parent; drawing 5 then refers to the same table and
             // must not get it.
             i.u8(7).ref(1, 7, 0).u32(2);
             i.drawing(2, 0xC0, 3).u8(0).u8(0).ref(4, 34, 0).ref(2, 9, 0xC0).u32(0).u32(0);
             i.drawing(5, 0xC0, 6).u8(0).u8(0).ref(4, 34, 0).u32(0);
         },
         "belongs to another object"},
        {"deque of a million entries and no data",
         [](Items &i) { i.u8(7).ref(1, 7, 0).u32(1000000); }, "count exceeds the data left"},
        {"deque reference of the wrong type",
         [](Items &i) { i.u8(7).ref(1, 9, 0).u32(0); }, "of another type"},
        {"deque where a blink colour belongs",
         [](Items &i) {
             // The value of the blink slot starts with a colour, and here an intact, empty deque
             // stands in that place.
             i.u8(34).ref(1, 34, 0).ref(0, 0, 0).u32(1);
             i.u8(33).ref(2, 33, 0).str("V_BLINK_SLOT").u32('x').u8(7).ref(3, 7, 0).u32(0);
             i.u8(0).u32(500);
         },
         "of another type"},
        {"transform reference of the wrong type",
         [](Items &i) { i.u8(26).ref(1, 7, 's'); }, "of another type"},
        {"deques nested without end",
         [](Items &i) {
             // Handles 4, 8 and so on up to 4000 are all different, so no deque names itself. The
             // depth alone must stop the reader, before the data runs out at the thousandth.
             for (uint32_t k = 1; k <= 1000; k++)
                 i.u8(7).ref(k * 4, 7, 0).u32(1);
         },
         "nested too deep"},
    };
    for (const Case &c : cases)
        for (bool text : {false, true}) {
            Items items(text);
            c.build(items);
            std::string in = items.done();
            // Taken before the reader exists, so anything the failed read leaves behind shows as a
            // difference.
            Live before;
            ReportCapture reports;
            VOhandle r = reader(in);
            ASSERT_NE(r, 0u);
            if (c.version) {
                VOsmSetVersion(r, c.version);
                VOsmSetObjIsAddr(r, 1);
            }
            EXPECT_EQ(VOobRetrieve(r), 0u) << c.name << (text ? " (text)" : "");
            EXPECT_TRUE(reports.saw(std::string("Object stream damaged: ")))
                << c.name << (text ? " (text)" : "");
            EXPECT_TRUE(reports.saw(c.report)) << c.name << (text ? " (text)" : "");
            // Checked while the stream is still open: a failed read must release its objects at
            // once and not leave them for the close.
            EXPECT_TRUE(Live() == before) << c.name << (text ? " (text)" : "");
            // After damage the stream gives nothing more; a second read also answers 0 instead of
            // starting in the middle of the data.
            EXPECT_EQ(VOobRetrieve(r), 0u);
            VOsmClose(r);
            EXPECT_TRUE(Live() == before) << c.name << (text ? " (text)" : "");
        }
}

/* The two inputs of the report, byte for byte: a drawing that comes back
 * as its own foreground colour, in the binary form and, through a
 * reference written as a deque, in the text form. */
TEST(Stream, DrawingNeverItsOwnColour)
{
    static const char binary[] =
        "OBIN\x09\x01\x00\x00\x00\x09\x00\x00\x00\x09\x01\x00\x00\x00\x09\x00\x00";
    static const char text[] = "OEXPd: 9\nO:0x1 9 7\0d: 7\nO:0x1 7 \x01\n";
    // sizeof counts the zero that the compiler adds, hence the - 1. The assertion catches an edit
    // that changes the length, which is easily done with escapes and zeros inside the literals.
    static_assert(sizeof binary - 1 == 21 && sizeof text - 1 == 34);
    // Built with explicit lengths because both inputs contain zero bytes, where a plain conversion
    // would stop.
    const std::string inputs[] = {std::string(binary, sizeof binary - 1),
                                  std::string(text, sizeof text - 1)};
    // A copy and not a reference to const, since reader needs a string it may point into for
    // writing.
    for (std::string in : inputs) {
        Live before;
        ReportCapture reports;
        VOhandle r = reader(in);
        EXPECT_EQ(VOobRetrieve(r), 0u) << in.substr(0, 4);
        EXPECT_TRUE(reports.saw("refers to itself")) << in.substr(0, 4);
        VOsmClose(r);
        EXPECT_TRUE(Live() == before) << in.substr(0, 4);
    }
}

/* A count is bounded by what a file holds, as it is by a memory block. */
TEST(Stream, CountsBeyondAFileFail)
{
    Items items(false);
    items.u8(34).ref(1, 34, 0x80).ref(0, 0, 0).u32(1);
    items.u8(33).ref(2, 33, 0x80).str("stream.fileI").u32('I').u32(0x30000000);
    // An array and not a pointer to a literal: mkstemp writes the name it chose over the X
    // characters.
    char path[] = "/tmp/qn_stream_countXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // fdopen takes over the descriptor, so fclose closes both. It also has to come before the
    // reader opens the path, or the data might still be in the buffer.
    FILE *f = fdopen(fd, "wb");
    fwrite(items.s.data(), 1, items.s.size(), f);
    fclose(f);
    ReportCapture reports;
    VOhandle r = VOsmFOpen(path, 'r');
    ASSERT_NE(r, 0u);
    int32_t tables = VOstStatistic(99);
    EXPECT_EQ(VOobRetrieve(r), 0u);
    EXPECT_TRUE(reports.saw("count exceeds the data left"));
    // The refused key must not stay declared, because its name would then be taken for later
    // streams.
    EXPECT_EQ(VOskFind("stream.fileI"), 0u);
    EXPECT_EQ(VOstStatistic(99), tables);
    VOsmClose(r);
    remove(path);
}

/* Shared parts still resolve: a colour reference and a deque named twice
 * come back as one object each, and objects nested a few dozen deep read. */
TEST(Stream, SharedAndNestedObjectsStillRead)
{
    for (bool text : {false, true}) {
        Items items(text);
        // The outer deque has three entries: drawing 2, deque 3 and the first of the nested
        // deques.
        items.u8(7).ref(1, 7, 0).u32(3);
        items.drawing(2, 0x80, 3).u8(38).ref(4, 38, 0).ref(0xFF00004B, 18, 0);
        // The background names colour reference 4, which the foreground has just defined, so no
        // target follows it. Deque 3 on the next line is likewise named without a count, having
        // been read as part of the drawing.
        items.u8(38).ref(4, 38, 0).u32(0);
        items.u8(7).ref(3, 7, 0);
        for (uint32_t k = 1; k <= 60; k++)
            items.u8(7).ref(0x1000 + 4 * k, 7, 0).u32(1);
        // The sixtieth deque announces one entry, and this zero tag is that entry: no object.
        items.u8(0);
        std::string in = items.done();
        Live before;
        ReportCapture reports;
        VOhandle r = reader(in);
        VOhandle dq = VOobReference(VOobRetrieve(r));
        ASSERT_EQ(VOdqSize(dq), 3) << text;
        // The message is evaluated just when the check fails, so texts[0] is not touched while the
        // list is empty.
        EXPECT_TRUE(reports.texts.empty()) << reports.texts[0];
        VOhandle dr = (VOhandle)VOdqGetEntry(dq, 1);
        // VO_UNSET_COLOR asks without setting. Equal handles show that both colours are one
        // object, not two alike.
        EXPECT_EQ(VOdrForecolor(dr, VO_UNSET_COLOR), VOdrBackcolor(dr, VO_UNSET_COLOR));
        EXPECT_EQ((VOhandle)VOdqGetEntry(dq, 2), VOdrGetObjectDeque(dr));
        VOhandle inner = (VOhandle)VOdqGetEntry(dq, 3);
        int depth = 0;
        while (VOdqSize(inner) == 1) {
            inner = (VOhandle)VOdqGetEntry(inner, 1);
            depth++;
        }
        // From the first nested deque to the sixtieth takes 59 steps. The loop stops there because
        // the empty entry was not kept and the size is not 1.
        EXPECT_EQ(depth, 59);
        VOsmClose(r);
        VOobDereference(dq);
        EXPECT_TRUE(Live() == before);
    }
}

/* An object read as the value of a key the reader cannot declare is
 * stepped over, but the stream can still name it later: it must stay
 * alive until the stream closes, and be released then. */
TEST(Stream, SkippedValuesStayNamedUntilClose)
{
    // Declared as an int here, while the streams below bring the same name with the letter for an
    // object, so the key is refused and its value skipped.
    VOskDeclare("stream.refused", 'i');
    for (bool text : {false, true}) {
        Items items(text);
        items.u8(34).ref(1, 34, 0).ref(0, 0, 0).u32(1);
        items.u8(33).ref(2, 33, 0).str("stream.refused").u32('o').u8(7).ref(9, 7, 0).u32(0);
        // Names deque 9 again without its contents. This can be resolved just because the reader
        // kept the skipped value.
        items.u8(7).ref(9, 7, 0).u8(0);
        std::string in = items.done();
        Live before;
        ReportCapture reports;
        VOhandle r = reader(in);
        VOhandle st = VOobReference(VOobRetrieve(r));
        EXPECT_EQ(VOstSize(st), 0);
        EXPECT_TRUE(reports.saw("but with different type"));
        // This reference of its own keeps the deque valid after the stream has closed and dropped
        // its hold, as checked below. Giving it back then frees the deque, and the counts match
        // again.
        VOhandle dq = VOobReference(VOobRetrieve(r));
        EXPECT_EQ(VOdqValid(dq), 1) << text;
        EXPECT_EQ(VOdqSize(dq), 0);
        VOsmClose(r);
        EXPECT_EQ(VOdqValid(dq), 1);
        VOobDereference(dq);
        VOobDereference(st);
        EXPECT_TRUE(Live() == before);
    }
}

/* A slot key saved alone, outside any table, is followed by no value: its
 * element count says nothing about the data after it. */
TEST(Stream, KeySavedAloneReadsBack)
{
    // With values, 64 floats would need 256 more bytes. The saved key has none after it, so the
    // check of counts against the data left must not be applied to it.
    VOhandle key = VOskDeclare("stream.alone", 'F', 64);
    for (int access : {'w', 'W'}) {
        std::string s = written(access, [&](VOhandle w) { VOobSave(key, w); });
        ReportCapture reports;
        VOhandle r = reader(s);
        // The key is found again by its name, so reading it answers the handle already declared
        // and makes no second key.
        EXPECT_EQ(VOobRetrieve(r), key) << (char)access;
        EXPECT_TRUE(reports.texts.empty()) << reports.texts[0];
        VOsmClose(r);
    }
}

} // namespace
