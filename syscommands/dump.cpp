// dump: the loaded script listed in colour, or one variable dissected with
// its data in hexadecimal and the chain of variables it links to.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "engine/cli.h"
#include "engine/core/errors.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/struct_fields.h"
#include "engine/vars/variables.h"
#include "incw/assoclist.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/stack.h"
#include "incw/strarray.h"
#include "platform/keys.h"
#include "syscommands/debug_commands.h"

namespace {

// Records are shown at the addresses the memory guard gives scripts, so that
// what `dump` names can be read back with `dumpmem` or `ofaddress`.
unsigned record_address(zemloVar *v) { return static_cast<unsigned>(v ? memguard_record_address(v) : 0); }

// The loaded script, one line per entry; a CR before a line feed goes
// with the line end, so files from either system list alike.
int list_script(zemloInterp *interp, bool crlf_marker) {
    char **lines = nullptr;
    // The split lines belong to this function, which may therefore edit them in place and must
    // free them with the same count.
    int count = split_on_str(zemloLoadedScript.text, &lines, "\n", 1);
    for (int i = 0; i < count; i++) {
        size_t n = lines[i] ? strlen(lines[i]) : 0;
        // "a\r\nb" splits into "a\r" and "b"; the CR is overwritten so that it is not printed.
        if (n && lines[i][n - 1] == '\r') lines[i][n - 1] = '\0';
    }
    build_keyword_list_and_print(interp, lines, count, crlf_marker ? 1 : 0, 1);
    argv_free(&lines, count);
    return 0;
}

// With -echo the text becomes the command's result and nothing is printed, so -crlf has no effect
// then. Both need a loaded script that is not empty.
int dump_script(zemloInterp *interp, int argc, char **argv) {
    bool echo = false, crlf = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(word_at(argv, i), "-echo") == 0) echo = true;
        if (strcmp(word_at(argv, i), "-crlf") == 0) crlf = true;
    }
    if (!zemloLoadedScript.loaded || !zemloLoadedScript.text || !*zemloLoadedScript.text) {
        zemloReportError(interp, "No script loaded\r\n");
        return 1;
    }
    if (echo) {
        zemloSetResult(interp, zemloLoadedScript.text, 0);
        return 0;
    }
    return list_script(interp, crlf);
}

// The three container kinds are named first; for any other type the pointer flag alone decides the
// word.
const char *kind_word(const zemloVar *v) {
    if (v->type == ZEMLO_VT_ARRAY) return "array";
    if (v->type == ZEMLO_VT_STRUCT) return "struct";
    if (v->type == ZEMLO_VT_STACK) return "stack";
    return v->is_pointer ? "pvar" : "var";
}

// Prints exactly one character per byte, which keeps the text column of the dump aligned.
void print_glyph_char(unsigned char c) {
    if (c >= 0x20 && c <= 0x7F) {
        putchar(c);
    } else if (c == '\r' || c == '\n') {
        // A raw CR or LF would move the cursor and break the line, so a fixed character code
        // stands in for each.
        putchar(c == '\r' ? 17 : 217);
    } else {
        // The dot's colour tells a zero byte (12) from other unprintable ones (15). The old
        // attribute is put back at once so that the colour does not spread.
        int saved = get_text_attr();
        set_text_attr(c == 0 ? 12 : 15);
        putchar('.');
        set_text_attr(saved);
    }
}

// One line of the dump: up to 16 bytes from data, which lies at address;
// places after the end of the data stay blank.
void hex_line(const unsigned char *data, size_t n, unsigned address) {
    printf(" %8.8x  ", address);
    for (size_t k = 0; k < 16; k++) {
        if (k == 8) printf("- ");
        if (k < n)
            printf("%2.2X ", data[k]);
        else
            printf("   ");
    }
    printf(" ");
    for (size_t k = 0; k < 16; k++) {
        if (k < n)
            print_glyph_char(data[k]);
        else
            putchar(' ');
    }
    printf("\r\n");
}

// Cuts the data into lines of 16: 37 bytes give lines at offsets 0, 16 and 32, the last with 5
// bytes. Empty data prints just the heading.
void hex_dump(const unsigned char *data, size_t len, unsigned address) {
    printf("\r\n Address    0  1  2  3  4  5  6  7    8  9  A  B  C  D  E  F  ASCII\r\n");
    printf(" --------  -----------------------   -----------------------  ----------------\r\n");
    for (size_t at = 0; at < len; at += 16) {
        // Flushed before the key test, so the lines so far are visible when a key press ends a
        // long dump.
        fflush(stdout);
        if (crt_kbhit()) break;
        hex_line(data + at, len - at < 16 ? len - at : 16, address + static_cast<unsigned>(at));
    }
    fflush(stdout);
}

// One line per member: its number, name, where its data lies and its size.
void struct_members(zemloInterp *interp, zemloVar *s) {
    int number = 0;
    // Members are looked up in the frame that holds the struct's holder, which need not be the
    // current one.
    zemloCallFrame *f = structfields::frame_holding(interp, structfields::holder(s));
    for (AssocNode *n = s->members->head; n; n = n->next) {
        // The member variable may be missing; its name then comes from the list node, and place
        // and size stay 0.
        zemloVar *m = structfields::member_in(f, n);
        const char *name = m && m->name ? m->name
                           : assoc_is_text(n->value) ? reinterpret_cast<const char *>(n->value.datum) : "";
        int64_t at = 0;
        size_t size = 0;
        // Without a field block, the member's own text is read as the address and its length as
        // the size.
        if (m && !structfields::field_block(m, &at, &size)) {
            at = zemloVarText(m) ? crt_atoi64(zemloVarText(m)) : 0;
            size = m->length > 0 ? static_cast<size_t>(m->length) : 0;
        }
        printf(" %s %i:'->%s'\t=> %li (0x%x) %li byte(s)\r\n", n->next ? "\xc3" : "\xc0", ++number, name,
               static_cast<long>(at), static_cast<unsigned>(at), static_cast<long>(size));
    }
}

// Finishes the line that dump_var leaves open after the byte count, so every branch has to end it.
void kind_details(zemloInterp *interp, zemloVar *v) {
    if (v->type == ZEMLO_VT_STRUCT) {
        // -1 marks a struct without a member list, as against 0 for an empty one.
        long members = v->members ? v->members->count : -1;
        printf(", %li member(s)\r\n", members);
        if (v->members) struct_members(interp, v);
    } else if (v->type == ZEMLO_VT_DICTIONARY) {
        printf(" (Dictionary data not shown. Use: dict walk dictname)\r\n");
    } else if (v->type == ZEMLO_VT_ARRAY) {
        printf(" (Array data not shown. Use: array walk arrayname)\r\n");
    } else if (v->type == ZEMLO_VT_STACK) {
        long size = v->stack ? v->stack->capacity() : 0, items = v->stack ? v->stack->count() : 0;
        printf("%li size, %li item(s)\r\n\r\n", size, items);
    } else {
        printf("\r\n");
    }
}

// Prints the variable itself as the head, then each parent in turn with its own address, the
// address it links to, and its value.
void link_chain(zemloVar *v) {
    if (!v->parent) {
        printf("\r\n * Var %i::'%s' has no parents\n", v->level, v->name ? v->name : "");
        return;
    }
    printf("\r\n \xda Parents of %i::%s (0x%x / %u):\r\n", v->level, v->name ? v->name : "", record_address(v),
           record_address(v));
    printf(" \xc3 Value: '%-.65s'\r\n", zemloVarText(v) ? zemloVarText(v) : "");
    printf(" \xb3\r\n");
    printf(" \xb3 Lvl::Variable Name           This       -> Parent      Type   Const\r\n");
    printf(" \xb3 %s\r\n", std::string(68, '-').c_str());
    std::set<const zemloVar *> seen;
    // Inserting into `seen` fails on a repeat and ends the walk, so a ring of links cannot loop
    // for ever. With parents B, C and B again, B and C are printed once each.
    for (zemloVar *t = v->parent; t && seen.insert(t).second; t = t->parent) {
        // Worked out before printing, because the closing corner must also be drawn where the
        // chain runs back into a variable already shown.
        bool last = !t->parent || seen.count(t->parent);
        printf(" %s\xc4%3i::%-20.20s\t0x%8.8x -> 0x%8.8x  %-.10s   %s\r\n", last ? "\xc0" : "\xc3", t->level,
               t->name ? t->name : "", record_address(t), record_address(t->parent), zemloTypeName(t->type),
               t->is_constant ? "True" : "False");
        printf("%s  Value: '%-.65s'\r\n", last ? "   " : " \xb3 ", zemloVarText(t) ? zemloVarText(t) : "");
    }
    printf("\r\n");
}

// Finds the variable, copies its bytes into `data`, then prints header, kind details, hex dump and
// link chain. All failures are reported before the first line is printed.
int dump_var(zemloInterp *interp, char **argv) {
    std::string name = word_at(argv, 1);
    size_t open = name.find('(');
    // An element name such as "arr(key)" is cut to "arr", so the whole variable is dumped.
    if (open != std::string::npos) name.resize(open);
    zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
    if (!v) {
        zemloReportError(interp, "%s: Variable '%-.60s' not found at level %i in %s\r\n", argv[0], name.c_str(),
                         frame_level(interp), zemloProcName(interp));
        return 1;
    }
    bool is_struct = v->type == ZEMLO_VT_STRUCT;
    // A struct's text is the decimal address of its block, so it is parsed as a number; other
    // kinds hold their data in the text itself.
    int64_t address = is_struct && zemloVarText(v) ? crt_atoi64(zemloVarText(v)) : 0;
    if (!zemloVarText(v) || (is_struct && address == 0)) {
        zemloReportError(interp, "%s: Struct '%-.60s' has NULL %saddress at level %i in %s\r\n", argv[0],
                         name.c_str(), is_struct ? "block-" : "", frame_level(interp), zemloProcName(interp));
        return 1;
    }
    std::vector<unsigned char> data;
    if (is_struct) {
        // The block is read through the memory guard, all of it or nothing.
        size_t len = v->length > 0 ? static_cast<size_t>(v->length) : 0;
        data.resize(len);
        if (len && (!memguard_fits(address, len) || !memguard_read(address, data.data(), len))) {
            zemloReportException(argv[0], "Invalid address");
            return 1;
        }
    } else {
        // This address is for display; the bytes are copied from the variable's text.
        address = memguard_value_address(v);
        data.assign(zemloVarText(v), zemloVarText(v) + zemloValueBytes(v));
    }
    // Header and hex lines show 32 bits of the address. The full value was already used for the
    // guarded read above.
    unsigned at = static_cast<unsigned>(address);
    fflush(stdout);
    printf("\r\n %s '%s' level %i (0x%x) data @%u (0x%x)\n \xb3\t%li byte(s)", kind_word(v), name.c_str(), v->level,
           record_address(v), at, at, static_cast<long>(data.size()));
    kind_details(interp, v);
    hex_dump(data.data(), data.size(), at);
    link_chain(v);
    fflush(stdout);
    return 0;
}

}  // namespace

int zemloCommandDump(zemloInterp *interp, int argc, char **argv, void *) {
    // As a leading "-" always means a script option, a variable whose name starts with "-" cannot
    // be dumped this way.
    if (argc < 2 || word_at(argv, 1)[0] == '-') return dump_script(interp, argc, argv);
    return dump_var(interp, argv);
}
