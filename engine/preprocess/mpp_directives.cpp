// The # directives of the first pass.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/debug_state.h"
#include "engine/core/handler_run.h"
#include "engine/core/options.h"
#include "engine/eval/eval.h"
#include "engine/eval/startup.h"
#include "engine/preprocess/mpp_firstpass_impl.h"
#include "engine/preprocess/preprocess_builtins.h"
#include "incw/assoclist.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"

using namespace mpp;

namespace {

// Bounds the walk in finish_define_value, so that macros naming each other in a ring cannot keep
// it going for ever.
const int kDefineChainSteps = 1000;

bool messages_on() { return opt_verbose || zemlo_debug; }

void rtrim(std::string &s) {
    while (!s.empty() && strchr(" \t\r\n", s.back())) s.pop_back();
}

void trim(std::string &s) {
    rtrim(s);
    size_t b = 0;
    while (b < s.size() && strchr(" \t\r\n", s[b])) b++;
    s.erase(0, b);
}

bool ieq(const std::string &a, const char *b) {
    // The length test turns the prefix match into a match of the whole word: "NDEBUG" equals
    // "ndebug", "ndebugx" does not.
    return a.size() == strlen(b) && prefix_nocase(a.c_str(), b);
}

// Cuts at the first "#"; false when a "/*" is left open, else cuts at "/*".
bool cut_comments(std::string &s) {
    size_t hash = s.find('#');
    if (hash != std::string::npos) s.erase(hash);
    size_t open = s.find("/*");
    if (open == std::string::npos) return true;
    if (s.find("*/", open + 2) == std::string::npos) return false;
    s.erase(open);
    return true;
}

// Removes one layer at most, so "{{x}}" becomes "{x}". A lone quote is too short to be a pair.
void strip_enclosing_pair(std::string &s) {
    if (s.size() < 2) return;
    const char a = s.front(), z = s.back();
    if ((a == '"' && z == '"') || (a == '{' && z == '}') || (a == '[' && z == ']'))
        s = s.substr(1, s.size() - 2);
}

}  // namespace

MppFirstPass::~MppFirstPass() {
    // The interpreter exists only if evaluate made one, and only then does saved_global hold a
    // value worth putting back.
    if (if_interp) {
        zemloFreeInterp(if_interp);
        free(if_interp);
        _pglobal_interp = saved_global;
    }
}

// At i stands a "#" that starts no comment by its next character. Returns
// false when no directive is named there (the line is then a comment).
bool MppFirstPass::directive() {
    // The character after a name is read only once the name has matched, which keeps the
    // look-ahead inside the text. The offsets passed on point just past that character, so
    // "define" with its blank gives 7.
    const char *p = src + i + 1;
    const size_t at_name = i + 1;
    const int previous_directive_line = c.last_directive_line;
    // Set before the name is known, so that each directive finds its own line there; the last
    // branch puts the old value back.
    c.last_directive_line = line();
    if (prefix_nocase(p, "define") && is_blank(p[6])) {
        define(at_name + 7);
    } else if (prefix_nocase(p, "undef") && is_blank(p[5])) {
        undef(at_name + 6);
    } else if (prefix_nocase(p, "ifdef") && is_blank(p[5])) {
        ifdef(at_name + 6, true);
    } else if (prefix_nocase(p, "ifndef") && is_blank(p[6])) {
        ifdef(at_name + 7, false);
    } else if (prefix_nocase(p, "if") && is_blank(p[2])) {
        // A false return means the pass has stopped. The directive was still recognised, so the
        // answer is true and the line is not taken for a comment.
        if (!if_exec(at_name + 3, true)) return true;
    } else if (prefix_nocase(p, "exec") && is_blank(p[4])) {
        if (!if_exec(at_name + 5, false)) return true;
    } else if (prefix_nocase(p, "exit")) {
        return exit_directive(at_name + 4);
    } else if (prefix_nocase(p, "echo") && strchr(" \t\r\n", p[4])) {
        // strchr also finds the terminating zero, so an #echo at the very end of the text is
        // accepted.
        echo(at_name + 4);
        if (stopped) return true;
    } else if (prefix_nocase(p, "deflist")) {
        deflist();
    } else {
        c.last_directive_line = previous_directive_line;   // a comment
        return false;
    }
    // Leaves the line feed in place, so the main loop counts the line.
    drop_rest_of_line();
    return true;
}

std::string MppFirstPass::line_rest(size_t from) const {
    size_t k = from;
    while (at(k) && !is_line_end(at(k))) k++;
    return std::string(src + from, k - from);
}

std::string MppFirstPass::directive_name(size_t from) const {
    size_t k = from;
    while (at(k) && !strchr("\r\n\t ", at(k))) k++;
    return std::string(src + from, k - from);
}

// Reads the name and value, then stores the finished value. For SIZE "10" # x the quoted reader
// returns "10" with its quotes, finish_define_value takes them off, and the remaining comment is
// dropped by directive.
void MppFirstPass::define(size_t from) {
    size_t k = from;
    while (is_blank(at(k))) k++;
    std::string name = directive_name(k);
    k += name.size();
    while (is_blank(at(k))) k++;
    std::string value;
    if (at(k) == '"') {
        value = quoted_define_value(k);
    } else {
        value = plain_define_value(k);
        k += line_rest(k).size();
    }
    // A quoted value may have run over several lines. Reading goes on behind it, or its lines
    // would be read and counted twice.
    i = k;
    rtrim(value);
    // The name alone decides, in either case of letters; the value is not looked at.
    if (ieq(name, "ndebug")) zemlo_ndebug = 1;
    std::string defined = finish_define_value(value);
    if (defined.size() == 9 && mpp_builtin_at(defined.c_str(), 0)) {
        int available = 1;
        // The built-in is replaced at once, so a macro made from a line number keeps the line of
        // its definition, not of its use.
        std::string now = mpp_builtin_value(defined.c_str(), line(), &available);
        if (!available) return;   // no file, host or user name: nothing defined
        defined = now;
    }
    if (!name.empty() && !defined.empty()) macros->set_str(name.c_str(), defined.c_str());
}

// A value in double quotes, quotes included: \" does not end it, a backslash
// before a line end continues it on the next line, an LF ends it unclosed.
std::string MppFirstPass::quoted_define_value(size_t &k) {
    std::string value(1, '"');
    // Both enclosing quotes are counted but escaped ones are not. An unclosed value therefore
    // leaves the count odd, which line_feed reports as a mismatch.
    c.quotes++;
    k++;
    while (at(k) && at(k) != '\n') {
        if (at(k) == '\\' && at(k + 1) == '"') {
            value += "\\\"";
            k += 2;
        } else if (at(k) == '\\' && is_line_end(at(k + 1))) {
            k++;
            // Takes the whole run of line ends, empty lines included, but counts only line feeds,
            // so a CR LF pair is one line.
            while (is_line_end(at(k))) {
                if (at(k) == '\n') lines++;
                k++;
            }
        } else if (at(k) == '"') {
            value += '"';
            c.quotes++;
            k++;
            break;
        } else {
            value += at(k++);
        }
    }
    return value;
}

// The rest of the line, ended before a trailing "#" comment (not "\#").
std::string MppFirstPass::plain_define_value(size_t k) const {
    std::string rest = line_rest(k);
    // Starts at 1 so that a leading "#", which may begin a built-in name, is left for
    // finish_define_value to judge.
    for (size_t j = 1; j < rest.size(); j++) {
        if (rest[j] == '#' && rest[j - 1] != '\\') {
            rest.erase(j);
            break;
        }
    }
    return rest;
}

// Steps after reading: cut at "#", drop one pair of quotes, default "1",
// unescape \", follow a chain of macro names. A built-in name is kept as
// it stands for the caller to replace.
std::string MppFirstPass::finish_define_value(std::string value) {
    // A leading built-in name is nine characters with its "#" and is stepped over. Otherwise a "#"
    // in front empties the value: "#define A # note" defines A as 1.
    size_t start = mpp_builtin_at(value.c_str(), 1) ? 9 : 0;
    for (size_t j = start; j < value.size(); j++) {
        if (value[j] == '#' && (j == 0 || value[j - 1] != '\\')) {
            value.erase(j);
            break;
        }
    }
    rtrim(value);
    // The bare pair "" is exempt, so a macro defined as an empty string keeps its two quotes
    // instead of turning into 1.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"' && value != "\"\"")
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return "1";
    if (value.size() == 9 && mpp_builtin_at(value.c_str(), 0)) return value;
    std::string unescaped;
    for (size_t j = 0; j < value.size(); j++) {
        if (value[j] == '\\' && j + 1 < value.size() && value[j + 1] == '"') continue;
        unescaped += value[j];
    }
    const char *v = unescaped.c_str();
    std::string result = unescaped;
    // Names are resolved when defined: after "#define A 5", "#define B A" stores 5, and a later
    // change of A does not reach B. Meeting the same stored value again ends the walk for a macro
    // that names itself.
    for (int steps = 0; steps < kDefineChainSteps; steps++) {
        const char *next = macros->get_str(v);
        if (!next || next == v) break;
        result = next;
        v = next;
    }
    return result;
}

void MppFirstPass::undef(size_t from) {
    std::string name = directive_name(from);
    if (name.empty()) return;
    macros->remove(name.c_str(), 0);
    if (ieq(name, "ndebug")) zemlo_ndebug = 0;
}

void MppFirstPass::ifdef(size_t from, bool want_defined) {
    // Raised even when the name is missing, because the matching #endif lowers it again. Without a
    // name the lines are kept in both forms.
    nesting++;
    std::string name = directive_name(from);
    if (name.empty()) {
        skip = false;
        return;
    }
    const bool defined = macros->find(name.c_str(), 0) != NULL;
    skip = want_defined ? !defined : defined;
}

// #if and #exec: false when the first pass stops.
bool MppFirstPass::if_exec(size_t from, bool is_if) {
    std::string text = line_rest(from);
    if (!cut_comments(text)) {
        if (messages_on()) printf("Error: Mismatched /* ... */ comment\r\n");
        stop();
        return false;
    }
    trim(text);
    strip_enclosing_pair(text);
    // Blanks inside the pair show only once it is gone: "{ x }" leaves " x ", then "x".
    trim(text);
    // Refreshed before each expansion, since the macro list holds a fixed text for it.
    macros->set_str("__LINE__", std::to_string(line()).c_str());
    // expand has already stopped the pass and set its code.
    if (!expand(text)) return false;
    if (is_if) nesting++;
    std::string result;
    if (!evaluate(text, result)) {
        if (messages_on())
            printf("Error: Error in #if or #exec macro expression '%s'\r\n", text.c_str());
        stop();
        return false;
    }
    // An empty result keeps the lines, as does 0.5; a result of 0 skips them. #exec runs the
    // script for its effects and ignores the result.
    if (is_if) skip = !result.empty() && crt_atof(result.c_str()) == 0;
    return true;
}

bool MppFirstPass::exit_directive(size_t from) {
    // Cleared so that an #if still open at this point is not passed on as unclosed.
    nesting = 0;
    // The code is set only if at least two characters follow the word, so an #exit that ends the
    // text, with or without one line feed, leaves it alone.
    if (strlen(src + from) >= 2) c.code = -12;
    stopped = true;
    return true;
}

void MppFirstPass::echo(size_t from) {
    size_t k = from;
    if (at(k) == ' ' || at(k) == '\t' || at(k) == '\r') k++;
    std::string text = line_rest(k);
    if (!cut_comments(text)) {
        printf("Error: Mismatched /* ... */ comment\r\n");
        stop();
        return;
    }
    trim(text);
    std::string decoded;
    // Decodes before macros are expanded, so this loop does not touch backslashes that come from
    // macro values.
    for (size_t j = 0; j < text.size(); j++) {
        const char n = j + 1 < text.size() ? (char)ascii_tolower((unsigned char)text[j + 1]) : 0;
        if (text[j] == '\\' && (n == 'r' || n == 'n' || n == 't')) {
            decoded += n == 'r' ? '\r' : n == 'n' ? '\n' : '\t';
            j++;
        } else {
            decoded += text[j];
        }
    }
    if (!decoded.empty() && decoded[0] == '"') {
        decoded.erase(0, 1);
        // A closing quote goes only if an opening one was removed.
        if (!decoded.empty() && decoded.back() == '"') decoded.pop_back();
    }
    macros->set_str("__LINE__", std::to_string(line()).c_str());
    if (!expand(decoded)) return;
    printf("%s\r\n", decoded.c_str());
    i = k;
}

void MppFirstPass::deflist() {
    set_text_color(13);
    printf("MPP deflist:\r\n------------\r\n");
    reset_text_attr();
    for (AssocNode *n = macros->head; n; n = n->next) {
        // An entry that is not text is shown as empty, because its datum cannot be printed as a
        // string.
        const char *key = assoc_is_text(n->key) ? (const char *)n->key.datum : "";
        const char *value = assoc_is_text(n->value) ? (const char *)n->value.datum : "";
        printf("%-15.15s\t%s\r\n", key, value);
    }
    printf("\n");
}

// Runs script in the preprocessor's own interpreter, made on first use.
bool MppFirstPass::evaluate(const std::string &script, std::string &result) {
    // One interpreter serves the whole pass, so what an #exec sets up is there for a later #if.
    if (!if_interp) {
        // Saved before the new interpreter is set up; the destructor puts it back.
        saved_global = _pglobal_interp;
        if_interp = (zemloInterp *)calloc(1, sizeof(zemloInterp));
        if (!if_interp) return false;
        zemloInitInterp(if_interp);
        zemloRegisterBuiltins(if_interp, 0);
        zemloSetStartupVars(if_interp, 0, NULL);
    }
    // Cleared so that an earlier directive's result cannot be taken for this one's.
    zemloSetResult(if_interp, "", 0);
    // An exit or stop there fails the directive, in the preprocessor's own interpreter only.
    int rc = zemloEvalTakingEndings(if_interp, script.c_str());
    result = zemloResultText(if_interp);
    return rc == 0;
}
