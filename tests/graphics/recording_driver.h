// A recording test driver: a device type (registered as "REC") whose every
// operation slot logs its slot number, name and arguments as text, answers
// from settings that a test chooses, and keeps a current point like a real
// driver. Other test programs may use it to check what the front end sends.
#ifndef QN_TESTS_GRAPHICS_RECORDING_DRIVER_H
#define QN_TESTS_GRAPHICS_RECORDING_DRIVER_H

#include <set>
#include <string>
#include <vector>

#include "qn_graphics.h"

namespace rec {

extern const char *const kType;  // "REC"

struct Call {
    int slot;
    std::string text;  // "8 vector (10,20)"
};

struct Settings {
    intptr_t result[GR_NUM_OPERATIONS];  // what each slot returns (default 1)
    std::set<int> refuseSelect;          // device numbers whose select fails
    GRpoint current{0, 0};               // the driver's current point
    GRcolor_table *table = nullptr;      // answer of g_color_table (null: fails)
    int rgb[3] = {0, 0, 0};              // indextorgb without a table
    int index = 0;                       // rgbtoindex without a table
    double scale = 1.0;                  // screen = virtual * scale
    uint8_t polling = 0;                 // flag answered by cr_status
    intptr_t printResult = 7;            // word stored by print_set
    int depth = 8;                       // answered by rassize
    intptr_t nextRaster = 100;           // rascreate / rasget hand these out
    GRpoint viewport[2] = {{0, 0}, {639, 479}};
    Settings();
};

// The maker registered for the type: a new table, every slot filled.
GRoperation *make_table();

// Brings the front end back to its first state (devices closed, table
// freed, no current device, colours and log hook reset), registers the
// type, and clears the settings and the log.
void reset_frontend();

Settings &settings();
const std::vector<Call> &calls();
std::vector<std::string> lines();       // the texts of the calls
std::vector<int> slots();               // the slot numbers of the calls
std::string joined();                   // lines separated by '\n'
void clear();

// The operation table of a device (for emptying slots in a test).
GRoperation *table_of(int device);

}  // namespace rec

#endif
