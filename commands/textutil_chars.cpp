// Single characters: chr (a character from its code), . (the first
// character) and replacechar (replace or delete characters in place).
#include <stdint.h>
#include <string.h>

#include <string>

#include "commands/string_util.h"
#include "commands/text_utilities.h"
#include "engine/core/errors.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/radix.h"
#include "incw/texttest.h"

using namespace strcmd;

// The code by its prefix: 0x/&h hexadecimal (32-bit reader), 0b/&b binary
// and 0o octal (low 32 bits), anything else decimal.
static int32_t char_code(const char *w) {
    char p = w[0], q = w[0] ? w[1] : '\0';
    if ((p == '0' && (q == 'x' || q == 'X')) || (p == '&' && (q == 'h' || q == 'H'))) return hex_to_int32(w);
    if ((p == '0' || p == '&') && (q == 'b' || q == 'B'))
        return static_cast<int32_t>(static_cast<uint32_t>(bin_to_int64(w)));
    if (p == '0' && q == 'o') return static_cast<int32_t>(static_cast<uint32_t>(octal_to_int64(w)));
    return crt_atoi(w);
}

int zemloCommandChr(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // Summed wide, so that no code near the 32-bit limit wraps past the test.
    int64_t sum = char_code(argv[1]);
    if (argc == 3) sum += crt_atoi(argv[2]) & 0xFF;
    if (sum > 255)
        return zemloReportError(interp, "%s: Overflow in '%s' at level %i in %s\r\n", "chr", argv[1], level(interp),
                                proc(interp));
    char byte = static_cast<char>(sum & 0xFF);
    return set_result(interp, byte ? std::string(1, byte) : std::string());
}

int zemloCommandFirstChar(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *text = argv[1];
    if (argc > 2 && strcmp(argv[2], "-var") == 0) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        if (v && zemloVarText(v) && *zemloVarText(v)) text = zemloVarText(v);
    }
    return set_result(interp, std::string(text, *text ? 1 : 0));
}

namespace {

// Edits s in place: each match is overwritten by repl, or removed when repl
// is NUL. Returns the number of matches.
long edit_chars(char *s, const char *find, bool mask, char repl) {
    long count = 0;
    if (!*find) return 0;
    char *w = s;
    for (const char *r = s; *r; r++) {
        bool hit = mask ? strchr(find, *r) != nullptr : *r == find[0];
        if (!hit) {
            *w++ = *r;
            continue;
        }
        count++;
        if (repl) *w++ = repl;
    }
    *w = '\0';
    return count;
}

struct Target {
    zemloVar *var = nullptr;
    std::string subscript;
};

// NAME(SUB) names an element of the array NAME; the subscript runs to the
// bracket matching the first "(".
Target find_target(zemloInterp *interp, const char *name) {
    Target t;
    const char *open = strchr(name, '(');
    if (!open) {
        t.var = zemloGetVar(interp, name, -1);
        return t;
    }
    std::string base(name, static_cast<size_t>(open - name));
    t.var = zemloGetVar(interp, base.c_str(), -1);
    int close = match_bracket(open, '(', ')');
    if (close >= 2) t.subscript.assign(open + 1, static_cast<size_t>(close - 2));
    return t;
}

}  // namespace

int zemloCommandReplacechar(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    const char *name = argv[1];
    const char *find = argv[2];
    char repl = argv[3][0];
    bool mask = argc > 4 && strcmp(argv[4], "-mask") == 0;
    Target t = find_target(interp, name);
    if (!t.var)
        return zemloReportError(interp, "%s: '%s' not found at level %i in %s\r\n", argv[0], name, level(interp),
                                proc(interp));
    if (t.var->is_constant) return const_refused(interp, argv[0], name);
    if (t.var->type == ZEMLO_VT_ARRAY) {
        hash_node *n = t.subscript.empty() || !t.var->table ? nullptr : t.var->table->find_entry(t.subscript.c_str());
        if (!n) {
            zemloReportError(interp, "%s: Error processing array element '%s' at level %i in %s\r\n", argv[0], name,
                             level(interp), proc(interp));
            zemloSetResult(interp, "0", 0);
            return 1;
        }
        // The element keeps its storage (the edit never lengthens it) unless
        // other holders share its text: they keep theirs, it gets a copy.
        if (char *own = t.var->table->value_for_edit(n)) {
            long count = *own ? edit_chars(own, find, mask, repl) : 0;
            if (count) t.var->table->value_edited(n);
            return set_result_long(interp, count);
        }
        std::string value = n->value;
        long count = value.empty() ? 0 : edit_chars(&value[0], find, mask, repl);
        if (count) t.var->table->set_value(n, value.c_str(), strlen(value.c_str()));
        return set_result_long(interp, count);
    }
    if (t.var->type != ZEMLO_VT_AUTO)
        return zemloReportError(interp, "%s: Variable '%s' is not a string at level %i in %s\r\n", argv[0], name,
                                level(interp), proc(interp));
    if (!zemloVarText(t.var) || !*zemloVarText(t.var)) return set_result(interp, "0");
    char *stored = zemloVarWritableText(t.var);
    long count = edit_chars(stored, find, mask, repl);
    if (count) {
        zemloVarTextEdited(t.var);
        store_value(t.var, stored);
    }
    return set_result_long(interp, count);
}
