#include "engine/compiled/expr_compile.h"

#include <string.h>

#include <algorithm>

#include "engine/compiled/expr_literals.h"
#include "engine/expr/expr_general.h"
#include "engine/expr/expr_normalise.h"
#include "engine/expr/expr_operands.h"
#include "engine/expr/expr_operators.h"
#include "engine/expr/expr_scan.h"
#include "engine/expr/mathfunc_table.h"
#include "incw/texttest.h"

namespace compiled {

std::string child_marker(size_t k) {
    std::string m(kMarkerLength, '\x01');
    m[1] = (char)('A' + k / 26);
    m[2] = (char)('A' + k % 26);
    m[3] = '\x02';
    return m;
}

bool read_child_marker(const char *p, size_t *k) {
    if (p[0] != '\x01' || p[1] < 'A' || p[1] > 'Z' || p[2] < 'A' || p[2] > 'Z' || p[3] != '\x02') return false;
    *k = (size_t)(p[1] - 'A') * 26 + (size_t)(p[2] - 'A');
    return true;
}

namespace {

using exprscan::is_blank;

// What the working copy of a text is made of (as zemloEvalExpr's
// preparation makes it): written text and the children, each child's value
// standing in the copy as its marker followed by a blank. False when the
// text holds the marker bytes itself or has too many children.
bool working_copy(const std::string &text, Code &code) {
    if (text.find('\x01') != std::string::npos || text.find('\x02') != std::string::npos) return false;
    return exprscan::working_copy(text.c_str(), code.copy, [&](const std::string &inner) {
        if (code.children.size() >= kMostChildren) return 1;
        Child child;
        child.text = inner;
        child.nested = child.text.find('[') != std::string::npos;
        code.copy += child_marker(code.children.size());
        code.children.push_back(std::move(child));
        return 0;
    }) == 0;
}

// An operand as the scan holds it: a literal (its text written in the
// expression) or a value in a cell.
struct Sym {
    Ref ref;
    bool value = false;
    std::string text;  // a literal's
};

class Compiler {
public:
    explicit Compiler(Code &code) : code(code) {}
    Code &code;
    bool failed = false;
    int depth = 0;

    uint16_t cell() {
        if (code.cells == UINT16_MAX) failed = true;
        return failed ? 0 : code.cells++;
    }
    Ref literal(const std::string &text) {
        Literal l;
        l.text = text;
        read_literal(l);
        code.literals.push_back(std::move(l));
        if (code.literals.size() > UINT16_MAX) failed = true;
        return Ref{From::kLiteral, (uint16_t)(code.literals.size() - 1)};
    }
    uint32_t emit(const Instr &i) {
        code.instrs.push_back(i);
        return (uint32_t)code.instrs.size() - 1;
    }
};

// One scanner level, read as Scanner (engine/expr/expr_infix.cpp) reads it
// (exprscan::InfixScan), writing instructions instead of running operators.
class ScanLevel : public exprscan::InfixScan<ScanLevel, Sym> {
public:
    ScanLevel(Compiler &c, const char *text, uint32_t base, int parent);
    // The level's index in Code::levels, its instructions written.
    uint16_t compile();

private:
    friend class exprscan::InfixScan<ScanLevel, Sym>;
    Compiler &c;
    std::string own;       // the level's text
    const char *start;
    uint32_t base;         // where own starts in the working copy
    uint16_t index = 0;
    bool word_started = false;
    bool ended = false;    // a ternary's branch or a missing function ended it

    uint32_t at() const { return base + (uint32_t)(p - start); }
    int take_value();
    size_t value_length(const char *q) {
        size_t child = 0;
        return read_child_marker(q, &child) ? kMarkerLength : 0;
    }
    bool started() const { return word_started; }
    void start_word() { word_started = true; }
    void push(Sym s);
    void push_word();
    Sym literal(const std::string &text);
    bool function_call();
    bool apply(const char *op, std::vector<Sym> args);
    void group_value(const std::string &inner, size_t close);
    bool ternary();
    // Reported by the scan, which the program leaves these to.
    bool bad_operator(const char *, int) {
        c.failed = true;
        return false;
    }
    bool missing_operand(int) {
        c.failed = true;
        return false;
    }
    void look_up(Sym top);
    uint32_t refs_of(const std::vector<Sym> &syms);
    uint16_t resume(uint32_t at, bool after_call);
};

ScanLevel::ScanLevel(Compiler &c, const char *text, uint32_t base, int parent)
    : InfixScan(nullptr), c(c), own(text), base(base) {
    start = own.c_str();
    p = start;
    compiled::Level l;
    l.begin = base;
    l.end = base + (uint32_t)own.size();
    l.parent = (int16_t)parent;
    c.code.levels.push_back(l);
    index = (uint16_t)(c.code.levels.size() - 1);
}

uint16_t ScanLevel::compile() {
    Code &code = c.code;
    // The scan's own reports (an empty text, too deep a nesting) are the scanner's.
    if (!*p || c.depth + 1 >= ZEMLO_EXPR_MAX_DEPTH) {
        c.failed = true;
        return index;
    }
    c.depth++;
    if (c.depth > code.nesting) code.nesting = c.depth;
    const uint16_t cell = c.cell();
    code.levels[index].cell = cell;
    Instr enter;
    enter.op = Op::kEnterLevel;
    enter.a = index;
    enter.out = cell;
    c.emit(enter);
    bool go_on = true;
    while (*p && go_on && !c.failed) go_on = step();
    if (go_on && !ended && !c.failed) finish();
    if (!ended) {
        Instr end;
        end.op = Op::kEndLevel;
        end.a = index;
        end.out = cell;
        end.argc = (uint8_t)(stack.size() > 255 ? 255 : stack.size());
        if (stack.size() > 255) c.failed = true;
        end.arg = refs_of(stack);
        c.emit(end);
    }
    code.levels[index].after = (uint32_t)code.instrs.size();
    c.depth--;
    return index;
}

uint32_t ScanLevel::refs_of(const std::vector<Sym> &syms) {
    const uint32_t first = (uint32_t)c.code.refs.size();
    for (const Sym &s : syms) c.code.refs.push_back(s.ref);
    return first;
}

// The scanner's state now, noted for the general scanner to take up from.
uint16_t ScanLevel::resume(uint32_t from, bool after_call) {
    Resume r;
    r.level = index;
    r.at = from;
    r.after_call = after_call;
    memcpy(r.pending, pending, sizeof r.pending);
    r.stack = refs_of(stack);
    r.depth = (uint16_t)stack.size();
    c.code.resumes.push_back(r);
    if (c.code.resumes.size() > UINT16_MAX) c.failed = true;
    return (uint16_t)(c.code.resumes.size() - 1);
}

void ScanLevel::push(Sym s) {
    if (!s.value && s.text.empty()) return;
    if ((int)stack.size() >= exprop::kOperandCapacity) {
        // A push past the capacity is dropped: a course no program follows.
        c.failed = true;
        return;
    }
    stack.push_back(std::move(s));
}

void ScanLevel::push_word() {
    if (word_started) {
        if (!word.value) word.ref = c.literal(word.text);
        push(std::move(word));
    }
    word = Sym();
    word_started = false;
}

// A child's value at p, where the copy holds its marker.
int ScanLevel::take_value() {
    size_t child = 0;
    if (!read_child_marker(p, &child)) return -1;
    // A value joined to written text is a value the program does not hold.
    if (word_started) {
        c.failed = true;
        return 0;
    }
    word.ref = Ref{From::kCell, (uint16_t)child};
    word.value = true;
    word_started = true;
    p += kMarkerLength;
    push_word();
    return 1;
}

Sym ScanLevel::literal(const std::string &text) {
    Sym s;
    s.text = text;
    s.ref = c.literal(text);
    return s;
}

bool ScanLevel::function_call() {
    const std::string name = word.text;
    word = Sym();
    word_started = false;
    if (!zemloIsMathFunction(name.c_str())) {
        // The scan stops with nothing: the level gives no value.
        Instr none;
        none.op = Op::kNoFunction;
        none.a = index;
        c.emit(none);
        ended = true;
        return false;
    }
    // zemloCallMathFunction's reading of the call: p is at its "(".
    int end = match_bracket(p, '(', ')');
    if (end <= 0) {
        c.failed = true;  // it reports the parentheses itself
        return false;
    }
    const std::string inside(p + 1, (size_t)end - 2);
    const uint32_t inside_at = at() + 1;
    Function f;
    f.name = name;
    for (char ch : name) f.lower += (char)((ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch);
    // The first comma outside parentheses splits the arguments.
    size_t comma = std::string::npos;
    int depth = 0;
    for (size_t k = 0; k < inside.size() && comma == std::string::npos; k++) {
        if (inside[k] == '(') depth++;
        else if (inside[k] == ')') depth--;
        else if (inside[k] == ',' && depth == 0) comma = k;
    }
    f.count = inside.empty() ? 0 : (comma == std::string::npos ? 1 : 2);
    for (int k = 0; k < f.count; k++) {
        const size_t from = k == 0 ? 0 : comma + 1;
        const size_t len = k == 0 ? (comma == std::string::npos ? inside.size() : comma) : inside.size() - from;
        const std::string arg = inside.substr(from, len);
        if (arg.empty()) {
            f.args[k] = kNoArgument;
            continue;
        }
        ScanLevel sub(c, arg.c_str(), inside_at + (uint32_t)from, index);
        const uint16_t li = sub.compile();
        f.args[k] = c.code.levels[li].cell;
    }
    p += end - 1;  // the call's ")"
    Instr call;
    call.op = Op::kFunction;
    call.a = (uint16_t)c.code.functions.size();
    c.code.functions.push_back(f);
    call.out = c.cell();
    call.b = resume(at(), true);
    c.emit(call);
    Sym r;
    r.value = true;
    r.ref = Ref{From::kCell, call.out};
    push(std::move(r));
    if (!apply_pending()) return false;
    if (*p) p++;
    return true;
}

bool ScanLevel::apply(const char *op, std::vector<Sym> args) {
    Instr i;
    i.op = Op::kApply;
    i.a = (uint16_t)c.code.operators.size();
    i.b = index;
    Operator o;
    strncpy(o.name, op, sizeof o.name - 1);
    o.name_len = (uint8_t)strlen(o.name);
    o.argc = (uint8_t)args.size();
    c.code.operators.push_back(o);
    i.argc = (uint8_t)args.size();
    i.arg = refs_of(args);
    i.out = c.cell();
    c.emit(i);
    pending[0] = '\0';
    Sym r;
    r.value = true;
    r.ref = Ref{From::kCell, i.out};
    push(std::move(r));
    return true;
}

// The group at p, whose ")" (or the end) is at p + close: a level of its own.
void ScanLevel::group_value(const std::string &inner, size_t close) {
    ScanLevel sub(c, inner.c_str(), at() + 1, index);
    const uint16_t li = sub.compile();
    const uint16_t cell = c.code.levels[li].cell;
    // Past the group the scan goes on at its ")" and the step after it.
    const char *next = p + close;
    const uint32_t from = base + (uint32_t)(next - start) + (*next ? 1 : 0);
    Instr check;
    check.op = Op::kCheckGroup;
    check.out = cell;
    check.b = resume(from, false);
    c.emit(check);
    Sym s;
    s.value = true;
    s.ref = Ref{From::kCell, cell};
    push(std::move(s));
}

// The branch of a ternary, as Scanner::run_branch runs it.
Branch branch_of(const std::string &part) {
    Branch b;
    size_t k = 0;
    while (k < part.size() && is_blank(part[k])) k++;
    size_t child = 0;
    if (read_child_marker(part.c_str() + k, &child)) {
        b.kind = Branch::kValue;
        b.child = (uint16_t)child;
        return b;
    }
    if (k < part.size() && part[k] == '$') {
        size_t e = k;
        while (e < part.size() && !is_blank(part[e])) e++;
        b.kind = Branch::kReference;
        b.text = part.substr(k, e - k);
        return b;
    }
    b.kind = Branch::kScript;
    b.text = part;
    b.markers = part.find('\x01') != std::string::npos;
    return b;
}

// "cond ? then : else": the chosen branch runs as a script and its result
// ends the scan; a true condition with no then-part scans on to the end.
bool ScanLevel::ternary() {
    Sym cond = pop();
    std::string then_part, else_part;
    take_branches(then_part, else_part);
    Instr t;
    t.op = Op::kTernary;
    t.argc = 1;
    t.arg = refs_of({cond});
    const uint32_t ti = c.emit(t);
    auto branch = [&](const std::string &part) {
        Instr b;
        b.op = Op::kBranch;
        b.a = (uint16_t)c.code.branches.size();
        b.b = index;
        c.code.branches.push_back(branch_of(part));
        return c.emit(b);
    };
    if (!then_part.empty()) c.code.instrs[ti].jump2 = branch(then_part);
    c.code.instrs[ti].jump = branch(else_part);
    if (!then_part.empty()) {
        ended = true;
        return false;
    }
    // A true condition with nothing to run: the scan goes on (at the end).
    c.code.instrs[ti].jump2 = (uint32_t)c.code.instrs.size();
    pending[0] = '\0';
    return true;
}

// The last operand, alone at the end of the level: looked up.
void ScanLevel::look_up(Sym top) {
    Instr look;
    look.op = Op::kLookup;
    look.argc = 1;
    look.arg = refs_of({top});
    look.out = c.cell();
    c.emit(look);
    Sym r;
    r.value = true;
    r.ref = Ref{From::kCell, look.out};
    stack.push_back(std::move(r));
}

// A shape's numbers: each literal that is one of the probes (or a sign and
// one) becomes that parameter; every probe in the copy must be such a literal.
bool take_probes(Code &code, const std::vector<std::string> &probes) {
    size_t taken = 0;
    for (Literal &l : code.literals) {
        for (size_t k = 0; k < probes.size(); k++) {
            const std::string &n = probes[k];
            const bool minus = l.text.size() == n.size() + 1 && l.text[0] == '-' && l.text.compare(1, n.size(), n) == 0;
            if (l.text != n && !minus) continue;
            l.param = (int16_t)k;
            l.prefix = minus ? "-" : "";
            l.recipe = Recipe::kText;
            taken++;
            break;
        }
    }
    code.probes_at.clear();
    for (size_t k = 0; k < probes.size(); k++) {
        const std::string &n = probes[k];
        for (size_t at = code.copy.find(n); at != std::string::npos; at = code.copy.find(n, at + n.size()))
            code.probes_at.push_back(Code::ProbeAt{(uint32_t)at, (uint16_t)k});
    }
    std::sort(code.probes_at.begin(), code.probes_at.end(),
              [](const Code::ProbeAt &x, const Code::ProbeAt &y) { return x.at < y.at; });
    code.probe_len = probes.empty() ? 0 : (uint8_t)probes[0].size();
    code.params = (int)probes.size();
    return code.probes_at.size() == taken;
}

size_t bytes_of(const Code &code) {
    size_t n = sizeof(Code) + code.copy.size() + code.instrs.size() * sizeof(Instr) +
               code.refs.size() * sizeof(Ref) + code.operators.size() * sizeof(Operator) +
               code.levels.size() * sizeof(Level) + code.resumes.size() * sizeof(Resume);
    for (const Literal &l : code.literals)
        n += sizeof(Literal) + l.text.size() + l.value.size() + l.name.size() + l.key.size() +
             l.key_parts.size() * sizeof(Literal::KeyPart);
    // A child or a branch holds a prepared script once run: a few times its text.
    const size_t kHeld = 256;
    for (const Child &ch : code.children) n += sizeof(Child) + kHeld + 5 * ch.text.size();
    for (const Branch &b : code.branches) n += sizeof(Branch) + kHeld + 5 * b.text.size();
    for (const Function &f : code.functions) n += sizeof(Function) + 2 * f.name.size();
    return n;
}

}  // namespace

std::shared_ptr<const Code> compile_expression(const std::string &text, const std::vector<std::string> *probes) {
    auto code = std::make_shared<Code>();
    Compiler c(*code);
    bool ok = working_copy(text, *code) && bracket_balance(code->copy.c_str(), "(", ")") == 0;
    if (ok) {
        c.code.cells = (uint16_t)code->children.size();
        for (uint16_t k = 0; k < code->children.size(); k++) {
            Instr run;
            run.op = Op::kRunChild;
            run.a = k;
            run.out = k;
            c.emit(run);
        }
        ScanLevel top(c, code->copy.c_str(), 0, -1);
        top.compile();
        Instr end;
        end.op = Op::kEnd;
        c.emit(end);
        ok = !c.failed && (!probes || take_probes(*code, *probes));
    }
    if (!ok) {
        auto none = std::make_shared<Code>();
        none->bytes = sizeof(Code) + text.size();
        return none;
    }
    code->compiled = true;
    code->bytes = bytes_of(*code);
    return code;
}

}  // namespace compiled
