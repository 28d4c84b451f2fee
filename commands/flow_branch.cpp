// if, on and switch.
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/flow.h"
#include "commands/flow_util.h"
#include "engine/eval/eval.h"
#include "engine/expr/expr_infix.h"
#include "engine/vars/kept_items.h"
#include "engine/vars/variables.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "incw/texttest.h"

namespace {

// Expression-mode first condition: substituted, then evaluated.
int first_condition_expr(zemloInterp *interp, const char *cond, bool *truth)
{
    zemloExprValue value;
    const int rc = zemloEvalSubstitutedExpr(interp, cond, value);
    *truth = rc == 0 && value.reads_nonzero();
    return rc;
}

// The body if ends with: its result is if's own.
int run_branch(zemloInterp *interp, char **argv, int i) { return zemloEvalWord(interp, argv, i); }

} // namespace

int zemloCommandIf(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3 || argc == 4 || argc == 7) return zemloArityError(interp, argc, argv);
    bool truth = false;
    int rc = opt_flow_uses_eval ? flow::word_truth(interp, argv, 1, &truth)
                                : first_condition_expr(interp, argv[1], &truth);
    if (rc) return rc;
    if (truth) return run_branch(interp, argv, 2);
    if (argc == 3) return 0;

    bool has_else = flow::is_keyword(argv[argc - 2], "else");
    int limit = has_else ? argc - 2 : argc;
    for (int i = 3; i < limit; i += 3) {
        if (!flow::is_keyword(argv[i], "elseif")) {
            printf("%s: expected 'elseif' / 'else': found '%s' as arg %i...\r\n", argv[0], argv[i], i);
            return 1;
        }
    }
    for (int i = 3; i < limit; i += 3) {
        const char *cond = i + 1 < limit ? argv[i + 1] : "";
        if (!opt_flow_uses_eval)
            rc = flow::expr_truth(interp, cond, &truth);
        else
            rc = i + 1 < limit ? flow::word_truth(interp, argv, i + 1, &truth) : flow::script_truth(interp, "", &truth);
        if (rc) return rc;
        if (!truth) continue;
        if (i + 2 < limit) return run_branch(interp, argv, i + 2);
        return 0;
    }
    if (has_else) return run_branch(interp, argv, argc - 1);
    return 0;
}

int zemloCommandOn(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    int n = crt_atoi(argv[1]);
    if (n < 1) n = 1;
    int after_n = argc - 2;
    const char *body = NULL;
    if (n > after_n) {
        for (int i = argc - 2; i >= 2; i--) {
            if (!strcmp(argv[i], "-default")) {
                body = argv[i + 1];
                break;
            }
        }
        if (!body) {
            zemloReportError(interp,
                             "%s: Jump %s out of range (%i case) and no default case was found) at level %i in %s\r\n",
                             argv[0], argv[1], after_n, flow::level(interp), zemloProcName(interp));
            return 1;
        }
    } else if (!strcmp(argv[n + 1], "-default")) {
        int following = argc - (n + 2);
        body = following >= 2 ? argv[n + 3] : following == 1 ? argv[n + 2] : "";
    } else {
        body = argv[n + 1];
    }
    if (zemloSetVarAs(interp, argv[0], "this", argv[1])) return 1;
    if (!body[0]) return 0;
    return zemloEval(interp, body, 0);
}

// ---- switch ----

namespace {

size_t skip_space(const char *t, size_t i)
{
    while (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n') i++;
    return i;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// From an opening bracket, the index just past its balanced close (or the end).
size_t balanced_end(const char *t, size_t i, char open, char close)
{
    int depth = 0;
    for (; t[i]; i++) {
        if (t[i] == open) depth++;
        else if (t[i] == close && --depth == 0) return i + 1;
    }
    return i;
}

} // namespace

std::vector<std::string> zemloSplitSwitchBody(const char *text)
{
    std::vector<std::string> items;
    if (!text) return items;
    size_t i = skip_space(text, 0);
    while (text[i]) {
        std::string item;
        if (text[i] == '{') {
            size_t end = balanced_end(text, i, '{', '}');
            size_t inner_end = (end > i + 1 && text[end - 1] == '}') ? end - 1 : end;
            item.assign(text + i + 1, inner_end - (i + 1));
            i = end;
        } else if (text[i] == '"') {
            size_t j = i + 1;
            while (text[j] && !(text[j] == '"' && text[j - 1] != '\\')) j++;
            item.assign(text + i + 1, j - (i + 1));
            i = text[j] ? j + 1 : j;
            while (text[i] && !is_space(text[i])) item += text[i++];
        } else if (text[i] == '[') {
            size_t end = balanced_end(text, i, '[', ']');
            item.assign(text + i, end - i);
            i = end;
        } else {
            size_t j = i;
            while (text[j] && !is_space(text[j])) j++;
            item.assign(text + i, j - i);
            i = j;
        }
        items.push_back(item.empty() ? std::string("{}") : item);
        i = skip_space(text, i);
    }
    return items;
}

namespace {

struct SwitchOptions {
    bool glob = false;
    bool nocase = false;
    bool evaluate = false;
};

// Takes an option word; false when the word is no option.
bool take_option(const char *w, SwitchOptions &o)
{
    if (w[0] != '-') return false;
    if (!strcmp(w, "--")) return true;
    if (!strcmp(w, "-glob")) { o.glob = true; o.evaluate = false; return true; }
    if (!strcmp(w, "-nocase")) { o.nocase = true; return true; }
    if (!strcmp(w, "-exact")) { o.glob = false; o.evaluate = false; return true; }
    if (!strcmp(w, "-eval")) { o.evaluate = true; o.glob = false; return true; }
    return false;
}

// Whether a body is "-" (falls through) or "{}" (none): asked of every pair.
bool is_fall_through(const std::string &body) { return body.size() == 1 && body[0] == '-'; }
bool is_empty_body(const std::string &body) { return body.size() == 2 && body[0] == '{' && body[1] == '}'; }

// is_real_with_point, of a text that cannot be one at its first byte, at once.
bool reads_real(const char *t)
{
    const char c = t[0];
    return ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') && is_real_with_point(t);
}

// Whether a text beginning with c may read as a number: a letter or '_'
// never begins one (blanks, signs and digits may), so a word such as a
// command's name is not read any further.
bool may_be_number(char c)
{
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_');
}

// The value switch compares, with what its text reads as, found once for
// all its labels.
struct SwitchValue {
    const std::string &text;
    bool real, integer;
    explicit SwitchValue(const std::string &t)
        : text(t), real(reads_real(t.c_str())), integer(may_be_number(t[0]) && is_integer(t.c_str()) != 0) {}
};

bool labels_match(const SwitchValue &value, const std::string &label, const SwitchOptions &o)
{
    const char *v = value.text.c_str(), *l = label.c_str();
    if (value.real || reads_real(l)) return crt_atof(v) == crt_atof(l);
    if (value.integer && is_integer(l)) return crt_atoi64(v) == crt_atoi64(l);
    if (o.glob) return wildcard_match(v, l, o.nocase) != 0;
    if (o.nocase) return equal_nocase(v, l);
    return value.text == label;
}

// The label a pair is compared with: raw itself, or one made in made;
// returns NULL (with the code in *rc) when evaluating the label failed.
const std::string *effective_label(zemloInterp *interp, const std::string &raw, const SwitchOptions &o,
                                   std::string &made, int *rc)
{
    if (o.glob) return &raw;
    if (raw.size() > 1 && raw[0] == '$') {
        zemloVar *v = zemloGetVar(interp, raw.c_str() + 1, -1);
        made = (v && zemloVarText(v)) ? zemloVarText(v) : "";
        return &made;
    }
    if (!o.evaluate) return &raw;
    char *value = NULL;
    int code = zemloEvalExpr(interp, raw.c_str(), &value);
    made = value ? value : "";
    heapstr_free(&value);
    if (code == 1) {
        *rc = 1;
        return NULL;
    }
    return &made;
}

int run_switch_body(zemloInterp *interp, const std::string &body, const std::string &value)
{
    int rc = 0;
    if (!is_empty_body(body)) rc = zemloEval(interp, body.c_str(), 0);
    // An empty result counts as none, as everywhere: the body gives the value.
    zemloResultReady(interp);
    if (interp->last_code != 0 || !interp->result || !*interp->result) zemloSetResult(interp, value.c_str(), 0);
    return rc == 2 ? 0 : rc;
}

int walk_pairs(zemloInterp *interp, const std::vector<std::string> &items, const std::string &value,
               const SwitchOptions &o)
{
    bool falling = false;
    size_t pairs = items.size() / 2;
    // A label a "-" body before it replaced with the value (the items may be
    // kept with the body's text, so they stay as they are).
    size_t replaced = pairs;
    const SwitchValue compared(value);
    std::string made;
    for (size_t p = 0; p < pairs; p++) {
        const std::string &raw = p == replaced ? value : items[2 * p];
        const std::string &body = items[2 * p + 1];
        if (flow::is_keyword(raw.c_str(), "default")) {
            if (p + 1 != pairs) {
                zemloSetResult(interp, "", 0);
                zemloReportError(interp, "switch: default statement must appear last at level %i in %s\n",
                                 flow::level(interp), zemloProcName(interp));
                return 1;
            }
            if (body.empty() || is_empty_body(body)) {
                zemloSetResult(interp, "", 0);
                return 0;
            }
            return run_switch_body(interp, body, value);
        }
        bool dollar = !o.glob && raw.size() > 1 && raw[0] == '$';
        if (!o.glob && !dollar && is_fall_through(body)) {
            if (raw == value && p + 1 < pairs) replaced = p + 1;
            continue;
        }
        int rc = 0;
        const std::string *label = effective_label(interp, raw, o, made, &rc);
        if (!label) return rc;
        if (label->empty() || interp->last_code != 0) continue;
        if (!falling && !labels_match(compared, *label, o)) continue;
        if (is_fall_through(body)) {
            falling = true;
            continue;
        }
        return run_switch_body(interp, body, value);
    }
    zemloSetResult(interp, "", 0);
    zemloReportError(interp, "switch: No matching case for '%s' at level %i in %s\r\n", value.c_str(),
                     flow::level(interp), zemloProcName(interp));
    return 1;
}

typedef std::vector<std::string> Cases;

// The cases of short switch bodies, found by the body's text where it
// stands and compared with it: a body written in a script (too short to be
// a block that keeps them) is split once, not on every run. A switch holds
// the cases it walks, which a body it runs may push out of the table.
const size_t kShortBody = 256;
struct ShortBody {
    const char *at = nullptr;
    std::string text;
    std::shared_ptr<const Cases> cases;
};
const size_t kShortBodies = 16;
thread_local ShortBody t_short_bodies[kShortBodies];

std::shared_ptr<const Cases> short_body_cases(const char *text)
{
    const size_t len = strlen(text);
    if (len > kShortBody) return nullptr;
    ShortBody &slot = t_short_bodies[(reinterpret_cast<uintptr_t>(text) >> 3) % kShortBodies];
    if (slot.at == text && slot.text.size() == len && memcmp(slot.text.data(), text, len) == 0) return slot.cases;
    std::shared_ptr<const Cases> cases = std::make_shared<const Cases>(zemloSplitSwitchBody(text));
    slot.at = text;
    slot.text.assign(text, len);
    slot.cases = cases;
    return cases;
}

// `this` set to the value, as zemloSetVarAs sets it: a plain record of the
// running frame's is found through a memo (the same name, asked again and
// again) and written in one store.
int set_this(zemloInterp *interp, const char *cmd, const std::string &value)
{
    static zemloVarMemo memo;
    zemloVar *v = interp->callframe ? zemloGetVarMemo(interp, "this", &memo) : nullptr;
    if (v && !v->is_constant && v->type == ZEMLO_VT_AUTO && !v->parent)
        return zemloWriteVarN(interp, "this", v, value.c_str(), value.size());
    return zemloSetVarAs(interp, cmd, "this", value.c_str());
}

} // namespace

int zemloCommandSwitch(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    SwitchOptions o;
    // The words that are no options: most switches have two.
    int few[8];
    std::vector<int> many;
    int *words = few;
    if (argc > 9) {
        many.resize(static_cast<size_t>(argc));
        words = many.data();
    }
    size_t n_words = 0;
    for (int i = 1; i < argc; i++)
        if (!take_option(argv[i], o)) words[n_words++] = i;
    if (n_words < 2) {
        zemloReportError(interp, "switch: Invalid argument count at level %i in %s\r\n", flow::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    std::string value = argv[words[0]];
    std::vector<std::string> own;
    const std::vector<std::string> *found = &own;
    std::shared_ptr<const Cases> held;
    if (n_words == 2) {
        // A body run again keeps its cases with its text; a short one, which
        // is no block of its own, in the table of short bodies.
        const int body = words[1];
        zemloValue *block = zemloWordValue(interp, argv, body);
        held = block ? nullptr : short_body_cases(argv[body]);
        found = held ? held.get() : &zemloItemsOf(block, argv[body], zemloSplitSwitchBody, own);
    } else {
        if (n_words % 2 == 0) return zemloArityError(interp, argc, argv);
        for (size_t i = 1; i < n_words; i++) own.push_back(argv[words[i]]);
    }
    const std::vector<std::string> &items = *found;
    if (items.size() % 2) {
        zemloReportError(interp, "%s: Error: Odd number of switch argument pairs (%d) at level %i in %s\r\n",
                         argv[0], (int)items.size(), flow::level(interp), zemloProcName(interp));
        return 1;
    }
    if (set_this(interp, argv[0], value)) return 1;
    return walk_pairs(interp, items, value, o);
}
