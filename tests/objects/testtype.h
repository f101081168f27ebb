/* A small object type installed under the free type code 6 for the object
 * tests: a pooled record with a box, slots, a display environment, a
 * save/retrieve body and an eval operation that records what it was asked.
 * Also captures error reports and resets the service seams. */
#ifndef QN_TESTS_OBJECTS_TESTTYPE_H
#define QN_TESTS_OBJECTS_TESTTYPE_H

#include <functional>
#include <string>
#include <vector>
#include "qn_objects.h"

constexpr int TT_TYPE = 6;

struct TestOb {
    VOheader h;
    VOhandle slots;
    VOhandle env;
    double box[4];
    int32_t id;
    int32_t hasExtent;  /* 0: XformBox answers 0 */
};

/* Installs type 6 (once per process). */
void tt_install();
/* A new test object with the box (count 0). */
VOhandle tt_make(double x0, double y0, double x1, double y1, int32_t id = 0);
TestOb *tt_rec(VOhandle h);
int32_t tt_live();

/* (object id, mode) of every eval call since the last clear. */
struct EvalCall {
    int32_t id;
    int32_t mode;
    bool clip;
    bool list;
};
extern std::vector<EvalCall> tt_evals;

/* Error reports captured while a ReportCapture lives. */
struct ReportCapture {
    ReportCapture();
    ~ReportCapture();
    bool saw(const std::string &text) const;
    std::vector<std::string> texts;
};

/* Writes with writer into a new stream of the given form ('w' binary, 'W'
 * text), in memory or through a file in a temporary folder, then reads it
 * back with reader. */
enum class Medium { Memory, File };
void tt_roundtrip(int access, Medium medium, const std::function<void(VOhandle)> &writer,
                  const std::function<void(VOhandle)> &reader);

/* Puts every service seam back to null. */
void tt_reset_services();

#endif
