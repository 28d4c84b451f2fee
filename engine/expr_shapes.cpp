#include "engine/expr_shapes.h"

#include <string.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expr_normalise.h"
#include "engine/expr_operands.h"
#include "engine/expr_replay.h"
#include "incw/heapstr.h"

namespace exprshape {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_run_char(char c) { return is_digit(c) || c == '.'; }

// Blanks, parentheses and the characters of the arithmetic, relational and
// logical operators: nothing the scanner reads as a name or a script.
bool is_shape_char(char c) {
    switch (c) {
    case ' ': case '\t': case '+': case '-': case '*': case '/': case '%': case '(': case ')':
    case '<': case '>': case '=': case '!': case '&': case '|':
        return true;
    default:
        return false;
    }
}

// Where a literal of the plan comes from: a number of the text (with the
// sign the scanner took with it), or the text it was recorded with (a zero
// the normaliser added).
struct Source {
    int16_t run = -1;
    bool minus = false;
};

}  // namespace

struct Entry {
    std::string shape;
    std::shared_ptr<exprplan::Plan> plan;  // null: the shape has no plan to serve
    std::vector<Source> sources;           // one per literal of the plan
    std::vector<int> taken;                // the literals made from the text's numbers
    bool in_use = false;
};

namespace {

const int kEntries = 8;
Entry *const g_entries = new Entry[kEntries];
int g_next = 0;

Entry *find_entry(const Reading &r) {
    for (int i = 0; i < kEntries; i++) {
        Entry &e = g_entries[i];
        if (e.shape.size() == r.len && memcmp(e.shape.data(), r.shape, r.len) == 0) return &e;
    }
    return nullptr;
}

using Runs = std::vector<std::string_view>;

// The numbers of a normal form, in order; false when a run of digits and
// points does not start with a digit (the reading would not take it).
bool runs_of(const char *text, Runs *out) {
    for (const char *p = text; *p;) {
        if (!is_run_char(*p)) {
            p++;
            continue;
        }
        if (!is_digit(*p)) return false;
        const char *q = p;
        while (is_run_char(*q)) q++;
        out->emplace_back(p, (size_t)(q - p));
        p = q;
    }
    return true;
}

// The normal form of the shape with number k written as 1000 + k: each of
// its numbers is one of the text's, named by its digits, or a zero the
// normaliser added (no two probes or a zero and a probe make a probe).
bool probe_runs(const Reading &r, std::string *normal, Runs *runs) {
    std::string probe;
    int k = 0;
    for (size_t i = 0; i < r.len; i++) {
        if (r.shape[i] == '#') probe += std::to_string(1000 + k++);
        else probe += r.shape[i];
    }
    char *text = nullptr;
    heapstr_append(&text, probe.c_str(), -1);
    if (!text || aop(&text) != 0) {
        heapstr_free(&text);
        return false;
    }
    *normal = text;
    heapstr_free(&text);
    return runs_of(normal->c_str(), runs);
}

// Which of the text's numbers each number of its normal form is (-1: an
// added zero); false when the two normal forms do not pair up.
bool pair_runs(const Reading &r, const Runs &normal, const Runs &probe, std::vector<int> *of) {
    if (normal.size() != probe.size()) return false;
    for (size_t i = 0; i < probe.size(); i++) {
        if (probe[i] == "0") {
            if (normal[i] != "0") return false;
            of->push_back(-1);
            continue;
        }
        if (probe[i].size() != 4 || probe[i][0] != '1') return false;
        const int k = std::stoi(std::string(probe[i])) - 1000;
        if (k < 0 || k >= r.runs) return false;
        if (normal[i] != std::string_view(r.run_at[k], r.run_len[k])) return false;
        of->push_back(k);
    }
    return true;
}

// The scanner records a literal for each number of the normal form, in
// order, some with the minus before it: each is found so.
bool source_literals(const exprplan::Plan &plan, const Runs &normal, const std::vector<int> &of, Entry &e) {
    if (plan.literals.size() != normal.size()) return false;
    for (size_t j = 0; j < normal.size(); j++) {
        const std::string &lit = plan.literals[j];
        Source s;
        if (lit == normal[j]) s.minus = false;
        else if (lit.size() == normal[j].size() + 1 && lit[0] == '-' && normal[j] == lit.c_str() + 1) s.minus = true;
        else return false;
        if (exprop::literal_kind(lit) != 0) return false;
        s.run = (int16_t)of[j];
        if (s.run >= 0) e.taken.push_back((int)j);
        e.sources.push_back(s);
    }
    return true;
}

bool learn_plan(const Reading &r, const char *normal, Entry &e) {
    std::shared_ptr<const exprplan::Plan> found = exprplan::find(normal);
    // The text has no bracketed command: its working copy is the text.
    if (!found || !found->usable || found->brackets) return false;
    Runs normal_runs, probe_normal_runs;
    std::string probe_normal;
    std::vector<int> of;
    if (!runs_of(normal, &normal_runs) || !probe_runs(r, &probe_normal, &probe_normal_runs) ||
        !pair_runs(r, normal_runs, probe_normal_runs, &of) || !source_literals(*found, normal_runs, of, e))
        return false;
    e.plan = std::make_shared<exprplan::Plan>(*found);
    // What a replay works out from the literals and the command table is
    // worked out again for this copy's own texts.
    e.plan->literal_kinds.clear();
    e.plan->checked_interp = nullptr;
    return true;
}

}  // namespace

bool read(int argc, char *const *argv, Reading *r) {
    r->len = 0;
    r->runs = 0;
    for (int k = 1; k < argc; k++) {
        const char *w = argv[k];
        if (!w || !*w) return false;
        if (k > 1) {
            if (r->len >= kLongest) return false;
            r->shape[r->len++] = ' ';
        }
        for (const char *p = w; *p;) {
            if (r->len >= kLongest) return false;
            if (is_digit(*p)) {
                if (r->runs == kMostRuns) return false;
                const char *q = p + 1;
                while (is_run_char(*q)) q++;
                r->run_at[r->runs] = p;
                r->run_len[r->runs++] = (uint32_t)(q - p);
                r->shape[r->len++] = '#';
                p = q;
                continue;
            }
            if (!is_shape_char(*p)) return false;
            r->shape[r->len++] = *p++;
        }
    }
    return r->runs > 0;
}

Use::Use(const Reading &r) {
    Entry *e = find_entry(r);
    if (!e) return;
    known_ = true;
    if (!e->plan || e->in_use) return;
    exprplan::Plan &plan = *e->plan;
    for (int j : e->taken) {
        const Source &s = e->sources[(size_t)j];
        std::string &lit = plan.literals[(size_t)j];
        const size_t k = (size_t)s.run;
        if (s.minus) lit.assign(1, '-').append(r.run_at[k], r.run_len[k]);
        else lit.assign(r.run_at[k], r.run_len[k]);
    }
    exprplan::literals_changed(plan, e->taken);
    e->in_use = true;
    entry_ = e;
    plan_ = &plan;
}

Use::~Use() {
    if (entry_) entry_->in_use = false;
}

void learn(const Reading &r, const char *normal) {
    if (!normal || find_entry(r)) return;
    int k = 0;
    while (k < kEntries && g_entries[(g_next + k) % kEntries].in_use) k++;
    if (k == kEntries) return;
    Entry &e = g_entries[(g_next + k) % kEntries];
    g_next = (g_next + k + 1) % kEntries;
    e = Entry();
    e.shape.assign(r.shape, r.len);
    if (!learn_plan(r, normal, e)) {
        e.plan.reset();
        e.sources.clear();
        e.taken.clear();
    }
}

void forget() {
    for (int i = 0; i < kEntries; i++)
        if (!g_entries[i].in_use) g_entries[i] = Entry();
}

}  // namespace exprshape
