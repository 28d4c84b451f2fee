// The compiled form: a program of instructions, each reading operands from
// literals, bracketed values or the cells earlier instructions wrote, and
// writing at most one cell. Operands are read when an instruction uses them
// (a variable named by a literal is read when its operator runs, as eval
// would substitute it then), so the cells stand in for a value stack whose
// every place is known when the program is made. Expressions are compiled
// into it today (engine/compiled/expr_compile.h); the instructions are those
// of a script runner in general: push literal, local, element or child
// script, apply an operator, jump.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/eval/eval.h"
#include "engine/eval/eval_internal.h"
#include "engine/numbers/ops_numbers.h"
#include "engine/vars/variables.h"

namespace compiled {

// Where an operand comes from: a literal, read as its recipe says when used,
// or a cell an earlier instruction wrote (the first cells hold the values of
// the child scripts, run before anything else).
enum class From : uint8_t { kLiteral, kCell };
struct Ref {
    From from = From::kLiteral;
    uint16_t index = 0;
};

// How a literal written in the program goes to an operator: its text as it
// stands, or what eval makes of it as a word. Anything else goes to eval.
enum class Recipe : uint8_t {
    kText,     // `value` as it stands (a plain word, a quoted plain text, {} as empty)
    kVariable, // the value of variable `name` (prefixed by `prefix`: a sign)
    kElement,  // element `key` of array `name`; `key_var`: the key is that variable's value;
               // or the key `key_parts` make
    kEval      // only eval takes it
};

struct Literal {
    std::string text;        // as written in the expression
    Recipe recipe = Recipe::kEval;
    std::string value;       // kText: the word eval makes of it
    std::string name;        // kVariable, kElement: the variable
    std::string prefix;      // kVariable: text before the value
    std::string key;         // kElement: the subscript, or the name giving it
    bool key_var = false;
    // kElement: a subscript of several variables' values and text between
    // them ("$i,$j"), each part a variable's name or text as it stands.
    struct KeyPart {
        std::string text;
        bool var = false;
        mutable zemloVarMemo memo{};
    };
    std::vector<KeyPart> key_parts;
    // kText: how the operators read it.
    OpsMathOperand math;
    OpsCompareOperand compare;
    // A number of the expression's shape (expr_store.h): the text is that
    // number's, with prefix before it, and is given with each run.
    int16_t param = -1;
    mutable zemloVarMemo memo{};      // kVariable, kElement: the variable found last
    mutable zemloVarMemo key_memo{};  // kElement with key_var
};

// What an operator instruction computes with, decided when the program is
// checked against the command table: the command's own work on numbers,
// or the command run as eval runs it.
enum class Work : uint8_t { kByCommand, kArithmetic, kRelational, kNegation, kTextCompare };

struct Operator {
    char name[4] = "";
    uint8_t name_len = 0;
    uint8_t argc = 0;
    mutable evalx::CommandMemo memo;
    mutable Work work = Work::kByCommand;
    mutable OpsMathOp math;
    mutable OpsRelation relation = kRelNone;
};

// A child script: a bracketed command, run for its value before the scan.
struct Child {
    std::string text;
    bool nested = false;  // its text holds "[": other codes rules (see expr_run.cpp)
    mutable std::shared_ptr<zemloHeldScript> held;
};

// A math function call: its name as written and in lower case, the number
// of arguments and the cells their levels wrote (kNoArgument: an empty
// argument, which no level scans).
const uint16_t kNoArgument = UINT16_MAX;
struct Function {
    std::string name, lower;
    int count = 0;
    uint16_t args[2] = {0, 0};
};

// The branch of a ternary that runs: a value that is the answer, a
// reference eval substitutes, or a script.
struct Branch {
    enum Kind : uint8_t { kValue, kReference, kScript } kind = kScript;
    uint16_t child = 0;       // kValue: the child whose value it is
    std::string text;         // kReference, kScript (children as markers, see expr_compile.h)
    bool markers = false;     // kScript: holds children's values
    mutable std::shared_ptr<zemloHeldScript> held;  // kScript without markers
};

// A scanner level: the whole text, a parenthesised group or a function
// argument, with where its text lies in the program's template and the cell
// that receives its value.
struct Level {
    uint32_t begin = 0, end = 0;
    uint16_t cell = 0;
    uint32_t after = 0;   // the first instruction past the level
    int16_t parent = -1;  // -1: the whole text
};

// Where the scan of a level takes up again when a value it counted on is
// not there (a group or a call that gave nothing): the scanner's state
// then, to be handed to the general scanner.
struct Resume {
    uint16_t level = 0;
    uint32_t at = 0;          // template offset to read on from
    bool after_call = false;  // a call's result was pushed: its operator applies next
    char pending[4] = "";
    uint32_t stack = 0;       // the level's operands, Code::refs[stack .. stack + depth)
    uint16_t depth = 0;
};

enum class Op : uint8_t {
    kRunChild,    // a: child; its value into the child slot (all children run first)
    kEnterLevel,  // a: level, out its cell
    kApply,       // a: operator; refs[arg .. arg + argc) into cell out; b: its level
    kLookup,      // refs[arg] as the scan's end looks it up, into cell out (maybe absent)
    kEndLevel,    // a: level; its value joins refs[arg .. arg + argc) into the level's cell out
    kFunction,    // a: function, into cell out; b: resume when it gives nothing
    kCheckGroup,  // cell out must hold a value, else resume b
    kTernary,     // the truth of refs[arg]: false to jump, true to jump2
    kBranch,      // a: branch; its result ends level b
    kNoFunction,  // level a ends with no value (a name that is no math function)
    kJump,
    kEnd          // the value is the top level's cell
};

struct Instr {
    Op op = Op::kEnd;
    uint8_t argc = 0;
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t out = 0;
    uint32_t arg = 0;
    uint32_t jump = 0, jump2 = 0;
};

// A step of the quick course (expr_run.cpp): an arithmetic or relational
// operator on two numbers, each a slot (the cell a step wrote, through the
// groups and lookups that hand it on), a literal's reading (a shape's
// parameter's, for kParam), a plain variable's, an array element's or a
// child script's value (kChild: the cell it ran into).
struct QuickStep {
    enum From : uint8_t { kSlot, kReading, kParam, kVariable, kElement, kChild };
    bool compare = false;
    From from[2] = {kSlot, kSlot};
    uint16_t index[2] = {0, 0};  // slot or literal
    uint16_t out = 0;            // slot
    uint16_t op = 0;             // operator
};
const uint16_t kQuickSlots = 64;

// The expression as the general path reads it again, for a run that leaves
// the compiled course, and the state the program was last found sound in.
struct Code {
    // false: this text is always scanned (the compiler could not follow it).
    bool compiled = false;
    std::vector<Instr> instrs;
    std::vector<Ref> refs;
    std::vector<Literal> literals;
    std::vector<Operator> operators;
    std::vector<Child> children;
    std::vector<Function> functions;
    std::vector<Branch> branches;
    std::vector<Level> levels;
    std::vector<Resume> resumes;
    uint16_t cells = 0;
    int nesting = 0;       // scanner levels it opens at most
    int params = 0;        // numbers a shape's text gives
    // The working copy with each child's value as a marker (expr_compile.h):
    // a run whose children did not all give a value scans the copy made of it.
    std::string copy;
    // Where a shape's numbers stand in the copy: the probe each parameter was
    // compiled with, of probe_len bytes, which a run writes as its number.
    struct ProbeAt {
        uint32_t at;
        uint16_t param;
    };
    std::vector<ProbeAt> probes_at;
    uint8_t probe_len = 0;
    size_t bytes = 0;      // what it takes, for the store's budget
    // The command table in which its operators were last found to be
    // commands whose every success answers with a value, and whether they all
    // were: a program whose operator may answer with nothing is scanned.
    mutable const zemloInterp *checked_interp = nullptr;
    mutable uint64_t checked_epoch = 0;
    mutable bool sound = false;
    // Then too, when every step is one the runner computes itself and
    // values only pass from step to step: the steps as the quick course
    // takes them, the slot of the value, and whether a number is looked up.
    mutable std::vector<QuickStep> quick;
    mutable uint16_t quick_value = 0;
    mutable bool quick_lookups = false;
};

}  // namespace compiled
