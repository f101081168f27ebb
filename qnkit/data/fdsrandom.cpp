/* The random function data source set and the two database names of the
 * built-in table of sets. The function-call layer (fcncall.cpp) calls the
 * set's functions; they draw from the shared generator (VUsrand, VUfrand)
 * and store through TdsvSetTypedValue. The rows are filled into the core's
 * built-in table when the library is loaded. */
#include "qn_fdsrandom.h"

#include <cstring>

#include "qn_dsapi.h"
#include "qn_random.h"
#include "../core/core_internal.h"
#include "data_internal.h"

namespace {

constexpr int32_t fr_default_seed = 654321;

// Value types handed to TdsvSetTypedValue.
constexpr int32_t fr_vt_byte = 1, fr_vt_word = 3, fr_vt_long = 5, fr_vt_float = 7, fr_vt_double = 8;

constexpr FcnParam fr_end = {nullptr, 0, 0, 0, 0.0, nullptr, 0};

constexpr FcnParam fr_number(const char *name, double value) { return {name, M_PARAM_NUMBER, 0, 0, value, nullptr, 0}; }

// A descriptor of the set; client data 0, parameters ended by fr_end.
FcnDesc fr_desc(uint32_t type, void *function, const char *name, uint32_t style, FcnParam first = fr_end,
                FcnParam second = fr_end)
{
    FcnDesc d{};
    d.type = type;
    d.function = function;
    d.name = name;
    d.clientData = 0;
    d.callStyle = style;
    d.reserved = 0;
    d.params[0] = first;
    d.params[1] = second;
    for (int i = 2; i < 10; i++)
        d.params[i] = fr_end;
    return d;
}

template <typename F>
void *fr_fn(F *function)
{
    return reinterpret_cast<void *>(function);
}

// The number that argv[index] points to, or fallback when the call did not
// hand one over.
double fr_arg(int32_t argc, void **argv, int32_t index, double fallback)
{
    if (!argv || argc <= index || !argv[index])
        return fallback;
    double v;
    std::memcpy(&v, argv[index], sizeof v);
    return v;
}

// One draw scaled to the call's range: frand * (max - min) + min. The
// defaults are the descriptors' own, used when an argument is missing.
double fr_draw(int32_t argc, void **argv, double defaultMax)
{
    double lo = fr_arg(argc, argv, 1, 0.0);
    double hi = fr_arg(argc, argv, 2, defaultMax);
    return VUfrand() * (hi - lo) + lo;
}

// Integer kinds keep the low bits of the value truncated toward zero
// (saturated first, so that no conversion is undefined).
int8_t fr_byte(double v) { return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint64_t>(dm_sat_i64(v)))); }
int16_t fr_word(double v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(dm_sat_i64(v)))); }
int32_t fr_long(double v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(dm_sat_i64(v)))); }

// Draws one value and stores it as value type vtype into element (0, 0).
int32_t fr_select(DSVAR *variable, int32_t argc, void **argv, int32_t vtype)
{
    double v = fr_draw(argc, argv, 100.0);
    switch (vtype) {
    case fr_vt_byte: { int8_t b = fr_byte(v); TdsvSetTypedValue(variable, vtype, &b, 0, 0); break; }
    case fr_vt_word: { int16_t w = fr_word(v); TdsvSetTypedValue(variable, vtype, &w, 0, 0); break; }
    case fr_vt_long: { int32_t l = fr_long(v); TdsvSetTypedValue(variable, vtype, &l, 0, 0); break; }
    case fr_vt_float: { float f = dm_narrow_float(v); TdsvSetTypedValue(variable, vtype, &f, 0, 0); break; }
    default: TdsvSetTypedValue(variable, fr_vt_double, &v, 0, 0); break;
    }
    return 1;
}

}  // namespace

FDS_DESC FDSrandom(void)
{
    // Made on the first call, so that a lookup during the loading of the
    // library never sees the table half filled.
    static FcnDesc descs[] = {
        fr_desc(V_FDS_INIT, fr_fn(FDSrandomSeed), "Set random # seed", 0,
                FcnParam{"seed", M_PARAM_INTEGER, fr_default_seed, 0, 0.0, nullptr, 0}),
        fr_desc(V_FDS_TERM, fr_fn(FDSrandomTerm), "Terminate", 0),
        fr_desc(V_FDS_READ, fr_fn(FDSrandomRead), "Read", 0),
        fr_desc(V_FDS_SELECT, fr_fn(FDSrandomByte), "Get byte random datum", 1, fr_number("Minimum Value", 0.0),
                fr_number("Maximum Value", 100.0)),
        fr_desc(V_FDS_SELECT, fr_fn(FDSrandomWord), "Get word random datum", 1, fr_number("Minimum Value", 0.0),
                fr_number("Maximum Value", 100.0)),
        fr_desc(V_FDS_SELECT, fr_fn(FDSrandomLong), "Get long random datum", 1, fr_number("Minimum Value", 0.0),
                fr_number("Maximum Value", 100.0)),
        fr_desc(V_FDS_SELECT, fr_fn(FDSrandomFloat), "Get float random datum", 1, fr_number("Minimum Value", 0.0),
                fr_number("Maximum Value", 100.0)),
        fr_desc(V_FDS_SELECT, fr_fn(FDSrandomDouble), "Get double random datum", 1,
                fr_number("Minimum Value", 0.0), fr_number("Maximum Value", 100.0)),
        fr_desc(V_FDS_SELECT, fr_fn(FDSrandomMatrix), "Random data for matrix variables", 1,
                fr_number("Minimum Value", 0.0), fr_number("Maximum Value", 1.0)),
    };
    static FcnDesc *set[] = {&descs[0], &descs[1], &descs[2], &descs[3], &descs[4],
                             &descs[5], &descs[6], &descs[7], &descs[8], nullptr};
    static_assert(sizeof set / sizeof set[0] == sizeof descs / sizeof descs[0] + 1, "one pointer per descriptor");
    return set;
}

// The database sets are not provided: their getters yield no set, so a
// lookup by name finds nothing.
FDS_DESC FDSsybase(void) { return nullptr; }
FDS_DESC FDStekbase(void) { return nullptr; }

// Reseeds the shared generator, so that every open of a source on this
// set restarts the same sequence.
int32_t FDSrandomSeed(int32_t *seed, MfcnExtraArg *)
{
    VUsrand(static_cast<uint32_t>(seed ? *seed : fr_default_seed));
    return 1;
}

int32_t FDSrandomTerm(MfcnExtraArg *) { return 1; }
int32_t FDSrandomRead(MfcnExtraArg *) { return 1; }

int32_t FDSrandomByte(DATASOURCE *, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    return fr_select(variable, argc, argv, fr_vt_byte);
}

int32_t FDSrandomWord(DATASOURCE *, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    return fr_select(variable, argc, argv, fr_vt_word);
}

int32_t FDSrandomLong(DATASOURCE *, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    return fr_select(variable, argc, argv, fr_vt_long);
}

int32_t FDSrandomFloat(DATASOURCE *, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    return fr_select(variable, argc, argv, fr_vt_float);
}

int32_t FDSrandomDouble(DATASOURCE *, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    return fr_select(variable, argc, argv, fr_vt_double);
}

// Fills every element, row by row, with a new draw rounded to a float.
int32_t FDSrandomMatrix(DATASOURCE *, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    if (!variable || variable->check != M_CHK_DSVAR)
        return 1;
    for (int32_t row = 0; row < variable->rows; row++) {
        for (int32_t column = 0; column < variable->columns; column++) {
            float f = dm_narrow_float(fr_draw(argc, argv, 1.0));
            TdsvSetTypedValue(variable, fr_vt_float, &f, row, column);
        }
    }
    return 1;
}

int32_t sql_query_and_result(void) { return 0; }
int32_t sql_get_db_list(void) { return 0; }
int32_t sql_get_rel_list(void) { return 0; }
int32_t sql_get_col_list(void) { return 0; }
int32_t sql_valid_check(void) { return 0; }
void sql_open_db(void) {}
void sql_close_db(void) {}
void sql_construct(void) {}

namespace {

// Fills the three rows of the built-in table of sets when the library is
// loaded.
[[maybe_unused]] const bool fr_registered = [] {
    VI_register_builtin_fds("FDSrandom", FDSrandom);
    VI_register_builtin_fds("FDSsybase", FDSsybase);
    VI_register_builtin_fds("FDStekbase", FDStekbase);
    return true;
}();

}  // namespace
