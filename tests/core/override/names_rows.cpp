// A qnnames library with user rows, built for the test that proves the
// user tables are searched before the built-in ones.
#include "qn_names.h"
#include "qn_registry.h"

namespace {
int user_bar() { return 10; }
int user_graph() { return 11; }
int user_function() { return 12; }
FcnDesc *user_set[] = {nullptr};
FDS_DESC user_getter() { return reinterpret_cast<FDS_DESC>(user_set); }
// Plain data that must never be called: not code at all.
const unsigned char not_code[] = {0xde, 0xad, 0xbe, 0xef};
int user_datum = 42;
}  // namespace

extern "C" QN_API void *user_bar_word;
extern "C" QN_API void *user_graph_word;
void *user_bar_word = reinterpret_cast<void *>(&user_bar);
void *user_graph_word = reinterpret_cast<void *>(&user_graph);

const M_usrRow M_usrGraphs[] = {
    {"VDbar", &user_bar_word, 0},
    {"VDusergraph", &user_graph_word, 0},
    {nullptr, nullptr, 0},
};
const M_usrRow M_usrData[] = {
    {"FDSdata", not_code, 0},
    {"userdatum", &user_datum, 0},
    {nullptr, nullptr, 0},
};
const M_usrRow M_usrFunctions[] = {
    {"userfunction", reinterpret_cast<const void *>(&user_function), 0},
    {nullptr, nullptr, 0},
};
const M_usrRow M_usrFcnDescs[] = {
    {"FDSrandom", reinterpret_cast<const void *>(&user_getter), 0},
    {"FDSuser", reinterpret_cast<const void *>(&user_getter), 0},
    {nullptr, nullptr, 0},
};
