// Plans of expressions: what the left-to-right scanner of an expression text
// did, step by step (which operator commands it ran, on which operands, and
// how it joined what was left), recorded from one run and kept per text, so
// that later runs of the same text run those commands without scanning it
// again. A plan is made only where the scanner's course cannot depend on the
// values met: no ternary, no function call, no group that ends on a lone
// operand, operators whose commands always answer with a non-empty text.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval_internal.h"
#include "engine/ops_numbers.h"

struct zemloHeldScript;

namespace exprplan {

enum RefKind : uint8_t {
    kNone,      // not recorded
    kLiteral,   // text written in the expression (an operand eval reads as script)
    kBracket,   // the value of a bracketed command, by its order in the text
    kStep       // the value an earlier step produced
};

struct Ref {
    RefKind kind = kNone;
    int32_t index = 0;
};

// How a replay may run an operator step without its command: what the
// planned command found for it computes, on numbers.
enum Direct : uint8_t { kByCommand, kArithmetic, kRelational, kNegation };

struct Step {
    bool join = false;          // joins its operands with blanks (a group's value)
    bool lookup = false;        // a text, or the value of the variable it names
    char op[4] = "";            // the operator command run on them
    std::vector<Ref> args;
    evalx::CommandMemo memo;    // that command, found once
    // Found with the plan's check of the command table.
    mutable Direct direct = kByCommand;
    mutable OpsMathOp math;
    mutable OpsRelation relation = kRelNone;
    mutable uint8_t op_len = 0;
    // Its operands are all earlier steps, written numbers or plain variables.
    mutable bool quick = false;
    // Its operands are all written in the expression, one of them such that
    // only eval takes it (an element, a field): the command line it runs is
    // the same on every run, and is held prepared.
    mutable bool constant_line = false;
    mutable std::string line;
    mutable std::shared_ptr<zemloHeldScript> held;
};

// A literal as the operators read it when it goes as it stands.
struct LiteralReading {
    OpsMathOperand math;
    OpsCompareOperand compare;
};

// A piece of the working copy that the preparation of a text makes: text
// copied as it stands, or a bracketed command run for its value.
struct Piece {
    bool command = false;
    bool nested = false;        // the command's own text holds a "["
    std::string text;
    mutable std::shared_ptr<zemloHeldScript> held;  // a command's text, held prepared
};

// A leading step in the compact form a replay runs without asking per step
// what kind it is: an operator on numbers (each operand a written number, a
// plain variable or an earlier step's number), or a step whose value is an
// earlier step's number (a group of one, a lookup no variable answers).
struct QuickStep {
    enum Kind : uint8_t { kMath, kCompare, kTake, kTakeLookup } kind = kMath;
    enum From : uint8_t { kReading, kVariable, kNumber, kBracketValue };
    From from[2] = {kReading, kReading};
    OpsRelation relation = kRelNone;
    OpsMathOp math;
    int32_t index[2] = {0, 0};  // literal (kReading, kVariable), step (kNumber) or bracket
    const char *op = "";
};

struct Plan {
    bool usable = false;        // false: this text is always scanned
    std::vector<Piece> pieces;  // how its working copy is made
    std::vector<std::string> literals;
    // How each literal goes to an operator command, worked out on the first
    // replay: 0 as it stands, 1 as the variable it names (literal_names), 2
    // through eval of the command's text.
    mutable std::vector<int8_t> literal_kinds;
    mutable std::vector<std::string> literal_names;
    mutable std::vector<LiteralReading> literal_readings;
    // For kind 1, the record its name found last (variables.h).
    mutable std::vector<zemloVarMemo> literal_memos;
    std::vector<Step> steps;
    std::vector<Ref> final_stack;  // the outermost scanner's operands at the end
    bool final_lookup = false;     // it ended with no operator pending
    int nesting = 0;               // scanner levels the text takes
    // Past the last operator step run inside a parenthesised group (0: none).
    // A group whose operator fails gives no value and the scan goes on past
    // it (its own course, not the plan's): a replay runs only when it can
    // compute every step before this one before anything is run or counted.
    size_t grouped_end = 0;
    size_t brackets = 0;           // bracketed values the text has
    // Its leading steps in compact form, made with the check below, and the
    // most bytes the words of any of their commands would join to, but for
    // bracketed values (quick_brackets: some operand is one).
    mutable std::vector<QuickStep> quick;
    mutable size_t quick_joined = 0;
    mutable bool quick_brackets = false;
    // Every step is in compact form and the value is the last operator's (or
    // a group or lookup of it): a replay whose numbers are all integers runs
    // on integers alone, and one that meets reals on numbers alone.
    // integer_last: that operator step; integer_value: the step the value
    // is; integer_ops: the operator steps.
    mutable bool integer_run = false;
    mutable int32_t integer_last = 0, integer_value = 0;
    mutable uint32_t integer_ops = 0;
    // The operator steps alone, each operand of an earlier step named by the
    // operator step whose number it takes (through groups and lookups of
    // one), and whether a lookup is among the steps passed over (it needs
    // the check that no name is a number's text, once for the run).
    struct IntegerStep {
        QuickStep q;
        int32_t at = 0;  // its place among the steps
    };
    mutable std::vector<IntegerStep> integer_steps;
    mutable bool integer_lookups = false;
    // Replays left before integers alone are tried again: a plan that met a
    // real usually meets reals every time.
    mutable uint8_t integer_skip = 0;
    // The same for a replay on numbers of any kind, the next way tried.
    mutable uint8_t number_skip = 0;
    // The interpreter and command-table state in which its operators were
    // last found to be the planned commands.
    mutable const zemloInterp *checked_interp = nullptr;
    mutable uint64_t checked_epoch = 0;
};

// Whether an operator's command is one whose every success answers with a
// non-empty text and no other code than those the scanner treats alike.
bool is_planned_handler(zemloCmdFunc handler);
// What a step with that command and this many operands may compute itself.
Direct direct_of(zemloCmdFunc handler, size_t operands);

// The kept plan of an expression text, or an empty pointer; a plan handed
// out stays valid while it is held.
std::shared_ptr<const Plan> find(std::string_view text);
// Whether a run of text should be recorded (it has come before).
bool worth_recording(std::string_view text);
void keep(std::string_view text, std::shared_ptr<const Plan> plan);

// A plan being recorded; the scanners of one evaluation add to it.
struct Recorder {
    Plan plan;
    bool valid = true;
    bool failed = false;       // the run aborted
    int depth = 0;             // scanner levels now open
    int32_t group_step = -1;   // the join step of the group just ended, or -1
    unsigned table_serial = 0; // the value table of this evaluation

    Ref literal(const std::string &text) {
        plan.literals.push_back(text);
        return Ref{kLiteral, static_cast<int32_t>(plan.literals.size() - 1)};
    }
    Ref step(Step s) {
        plan.steps.push_back(std::move(s));
        return Ref{kStep, static_cast<int32_t>(plan.steps.size() - 1)};
    }
};

// The recorder of the evaluation now scanning, or NULL.
extern Recorder *g_recorder;

// While set, no plan is found or made (zemloExprScanOnly).
extern bool g_scan_only;

}  // namespace exprplan
