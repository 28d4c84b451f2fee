#include "engine/expr_plan.h"

#include <functional>
#include <unordered_map>

#include "engine/ops_arith.h"
#include "engine/ops_unary.h"

namespace exprplan {

Recorder *g_recorder = nullptr;
bool g_scan_only = false;

bool is_planned_handler(zemloCmdFunc handler) {
    return handler == zemloCommandMath || handler == zemloCommandRelational ||
           handler == zemloCommandNot || handler == zemloCommandStrCompare;
}

Direct direct_of(zemloCmdFunc handler, size_t operands) {
    if (handler == zemloCommandMath && operands == 2) return kArithmetic;
    if (handler == zemloCommandRelational && operands == 2) return kRelational;
    if (handler == zemloCommandNot && operands == 1) return kNegation;
    return kByCommand;
}

namespace {

// Plans are dropped, all at once, when they take more than this.
const size_t kBudget = 1024 * 1024;

struct Store {
    std::unordered_map<std::string, std::shared_ptr<const Plan>> plans;
    size_t bytes = 0;
    size_t seen[1024] = {};
    // The plans found last: a loop runs a few texts over and over.
    static const int kRecent = 4;
    struct Recent {
        std::string text;
        std::shared_ptr<const Plan> plan;
    } recent[kRecent];
    int next_recent = 0;
};

Store &store() {
    static Store *s = new Store();
    return *s;
}

size_t plan_bytes(const std::string &text, const Plan &p) {
    size_t n = text.size() + sizeof(Plan) + 64 + p.steps.size() * sizeof(Step) +
               (p.final_stack.size()) * sizeof(Ref);
    // Each literal, and what a replay notes of it (its kind, name, readings and lookup memo).
    for (const std::string &l : p.literals)
        n += 2 * (l.size() + sizeof(std::string)) + 1 + sizeof(LiteralReading) + sizeof(zemloVarMemo);
    // A command piece, and a step whose line goes to eval, hold a prepared
    // script once run: about a few times its text.
    const size_t kHeld = 256;
    for (const Piece &piece : p.pieces)
        n += piece.text.size() + sizeof(Piece) + (piece.command ? kHeld + 4 * piece.text.size() : 0);
    for (const Step &s : p.steps) {
        n += s.args.size() * sizeof(Ref) + kHeld;
        for (const Ref &r : s.args)
            if (r.kind == kLiteral) n += 4 * p.literals[(size_t)r.index].size();
    }
    return n;
}

}  // namespace

std::shared_ptr<const Plan> find(std::string_view text) {
    Store &st = store();
    if (st.plans.empty() || g_scan_only) return nullptr;
    for (const Store::Recent &r : st.recent)
        if (r.plan && r.text == text) return r.plan;
    auto it = st.plans.find(std::string(text));
    if (it == st.plans.end()) return nullptr;
    Store::Recent &r = st.recent[st.next_recent];
    st.next_recent = (st.next_recent + 1) % Store::kRecent;
    r.text.assign(text.data(), text.size());
    r.plan = it->second;
    return it->second;
}

bool worth_recording(std::string_view text) {
    if (g_scan_only) return false;
    size_t h = std::hash<std::string_view>()(text);
    size_t &slot = store().seen[h & 1023];
    if (slot == h) return true;
    slot = h;
    return false;
}

void keep(std::string_view text, std::shared_ptr<const Plan> plan) {
    Store &st = store();
    std::string key(text);
    size_t cost = plan_bytes(key, *plan);
    if (st.bytes + cost > kBudget) {
        st.plans.clear();
        st.bytes = 0;
        for (Store::Recent &r : st.recent) r = Store::Recent();
    }
    st.bytes += cost;
    st.plans[key] = std::move(plan);
}

}  // namespace exprplan
