/* Shared between the expression language's parser (fdseval_parse.cpp) and
 * its evaluator and function set (fdseval.cpp): the parse-tree node, the
 * flat code a program runs as, the evaluation context of one data source,
 * and the limits that keep hostile program text bounded. */
#ifndef QN_FDSEVAL_INTERNAL_H
#define QN_FDSEVAL_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qn_datarec.h"

struct FDSevalCtx;

/* The operation of a node: the context (whose current node is the node
 * itself) and the values of its up to three operands. */
typedef double (*FDSevalOp)(FDSevalCtx *ctx, double a, double b, double c);
typedef void (*FDSevalRelease)(void *state);

/* A parse-tree node. A constant has no operation and yields its value; any
 * other node keeps the value it computed last. The state word is the
 * value slot of a named variable, the digit of a $n, or the per-call-site
 * record of a running function (released with the tree). */
struct FDSevalNode {
    double value;
    FDSevalOp op;
    void *state;
    FDSevalRelease release;
    FDSevalNode *operand[3];
};

/* A program runs as flat code over a value stack, so that neither a long
 * chain of operators nor deep nesting costs native stack: operands come
 * before their operation (postfix order), and a choice is a branch over
 * its middle part and a jump over its last part. */
enum FeCode : uint8_t {
    FE_PUSH,    // push the node's constant value
    FE_OP0,     // call the node's operation with 0..3 operands from the stack
    FE_OP1,
    FE_OP2,
    FE_OP3,
    FE_BRANCH,  // pop the condition; zero or NaN jumps to target
    FE_JUMP,    // continue at target
    FE_CHOICE,  // the choice node keeps the value on top of the stack
    FE_END,     // end of a statement: pop its value
};

struct FeInstr {
    FeCode code;
    int32_t target;
    FDSevalNode *node;
};

/* A parsed program: its statements as one stretch of code, the value stack
 * sized for it, and every node it made. */
struct FDSevalProgram {
    uint64_t owner = 0;  // serial of the context it was parsed in
    int32_t statements = 0;
    bool running = false;
    std::vector<FeInstr> code;
    std::vector<double> stack;
    std::vector<std::unique_ptr<FDSevalNode[]>> blocks;
    size_t used = 0;  // nodes used in the last block
};

/* One named variable of a source: its name number and its value. */
struct FeVar {
    int32_t name;
    double value;
};

/* The evaluation context of one data source. The named variables keep
 * their addresses for as long as the context lives (nodes point at them). */
struct FDSevalCtx {
    FDSevalNode *current = nullptr;      // node whose operation runs
    FDSevalProgram *statements = nullptr; // the program being parsed
    char *text = nullptr;                 // copy of the text being parsed
    size_t pos = 0;                       // read position in it
    int32_t fcnType = 1;                  // 1, 2 or 15: the running call
    const char *phase = nullptr;
    DATASOURCE *source = nullptr;
    DSVAR *variable = nullptr;
    FDSevalProgram *update = nullptr;
    std::deque<FeVar> vars;
    std::unordered_map<int32_t, double *> varIndex;
    uint64_t serial = 0;
};

/* ---- Limits -------------------------------------------------------------- */

constexpr size_t fe_parse_stack_max = 10000;     // parser stack entries
constexpr int32_t fe_include_depth_max = 16;     // files open inside each other
constexpr int32_t fe_include_count_max = 1024;   // includes in one parse
constexpr size_t fe_text_max = 16u << 20;        // program text grown by includes
constexpr int32_t fe_window_max = 65535;         // ring of a running function

/* Test seam: when positive, counts down on every buffer the scanner asks
 * for, and the allocation that brings it to 0 fails (as an exhausted
 * heap would). */
extern int32_t fe_scanner_fail_countdown;

/* ---- Parser (fdseval_parse.cpp) ------------------------------------------- */

// The program of text (null counts as empty) parsed for ctx: its
// statements, or the one constant-0 statement when the text holds none or
// fails to parse (errors are reported). Null only when even that program
// could not be made.
FDSevalProgram *fe_parse(FDSevalCtx *ctx, const char *text);
// Releases a program with the state of every node; null is ignored.
void fe_program_free(FDSevalProgram *program);
// The report of a syntax or call error m seen at read position p of text
// (length len): m, the shown line and the carets under it.
std::string fe_caret_report(const char *text, size_t len, size_t p, std::string_view m);
// The number of name in the process-wide table (entered when new, counting
// from 1).
int32_t fe_name_number(std::string_view name);
// Forgets every name number (numbering starts again at 1).
void fe_names_reset();
// The decimal number at the start of text (at most n characters are
// read): white space, a sign, digits with a '.', an exponent; 0 when no
// digit stands there.
double fe_decimal_prefix(const char *text, size_t n);

/* ---- Evaluator (fdseval.cpp) ---------------------------------------------- */

// A new context for source (may be null); null when memory runs out.
FDSevalCtx *fe_ctx_new(DATASOURCE *source);
// Releases the context, its update program and its named variables.
void fe_ctx_free(FDSevalCtx *ctx);
// The value slot of the named variable number in ctx, made with value 0
// when new.
double *fe_var_slot(FDSevalCtx *ctx, int32_t name);
// Runs every statement of the program; the value of the last (0 for a null
// program or none).
double fe_run(FDSevalCtx *ctx, FDSevalProgram *program);
// Reports message through the language's warning format.
void fe_report(FDSevalCtx *ctx, std::string_view message);

// Operations the parser builds nodes with.
double fe_op_var(FDSevalCtx *ctx, double, double, double);
double fe_op_setvar(FDSevalCtx *ctx, double a, double, double);
double fe_op_arg(FDSevalCtx *ctx, double, double, double);
double fe_op_setarg(FDSevalCtx *ctx, double a, double, double);
double fe_op_choice(FDSevalCtx *ctx, double, double, double);
double fe_op_neg(FDSevalCtx *ctx, double a, double, double);
// The operation of binary operator token t ('+', '-', ..., or one of the
// comparison token codes below), or null.
FDSevalOp fe_binary_op(int t);
// The built-in function named name number: its operation and argument
// count, or null.
FDSevalOp fe_builtin(int32_t name, int32_t *argc);

// Token codes of the comparison operators (beyond any character).
constexpr int FE_T_EQ = 261, FE_T_NE = 262, FE_T_LE = 263, FE_T_LT = 264, FE_T_GE = 265, FE_T_GT = 266;

#endif
