// inspect shows one variable record field by field; checkheap is the heap
// check's message alone, the check itself being empty here.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/command_table.h"
#include "engine/core/errors.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/texttest.h"

namespace {

unsigned long long address_of(const void *p) {
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}

// A record as scripts know it: the address addressof gives, never the real one.
unsigned long long record_address(zemloVar *v) {
    return static_cast<unsigned long long>(memguard_record_address(v));
}

// "a(1)" names the array a; a "(" without a closed, non-empty subscript
// is part of the name.
std::string record_name(const char *name) {
    const char *open = strchr(name, '(');
    if (open && match_bracket(open, '(', ')') > 2) return std::string(name, open);
    return name;
}

void rule() {
    std::string line(70, '-');
    printf("%s\n", line.c_str());
}

// Shows at most 50 bytes, and a null value as empty. Control characters and bytes from 128 up
// become dots, so "a", a "\r\n" and "b" print as 'a..b' and the value stays on its own line.
void print_value_line(const char *val) {
    std::string shown;
    for (const char *p = val ? val : ""; *p && shown.size() < 50; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        shown += (c < 32 || c >= 128) ? '.' : static_cast<char>(c);
    }
    printf("Value:          '%s'\r\n", shown.c_str());
}

void print_record(zemloVar *v) {
    printf("Level:          '%i'\r\n", v->level);
    printf("Name:           '%s'\r\n", v->name ? v->name : "");
    print_value_line(zemloVarText(v));
    // A type outside 0 to 11 is still printed, but in another attribute, which is reset at once so
    // that the fields after it keep the normal one.
    bool odd = v->type < 0 || v->type > 11;
    if (odd) set_text_attr(12);
    printf("Type:            %i (%s)\r\n", v->type, zemloTypeName(v->type));
    if (odd) reset_text_attr();
    printf("Subscript:      '%-.50s'...\r\n", v->subscript ? v->subscript : "<NULL>");
    printf("Size:            %i\r\n", v->length);
    printf("List:          0x%llx\r\n", address_of(v->members));
    printf("Stack:         0x%llx\r\n", address_of(v->stack));
    printf("Table:         0x%llx\r\n", address_of(v->table));
    printf("Variant:       0x%x\r\n", static_cast<unsigned>(v->variant[0]));
    // Parent and next are records, so they print in the same form as the header's address and can
    // be matched with it; the list, stack and table above are plain pointers.
    printf("Parent:        0x%llx\r\n", record_address(v->parent));
    printf("Next->:        0x%llx\r\n", record_address(v->next));
    printf("Changed:         %i\r\n", v->changed);
    printf("is_pointer       %i\r\n", v->is_pointer);
    printf("is_constant      %i\r\n", v->is_constant);
    printf("is_protected     %i\r\n", v->is_protected);
    printf("ignore_case      %i\r\n", v->ignore_case);
}

}  // namespace

int zemloCommandInspect(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *name = word_at(argv, 1);
    // `inspect a(1)` looks up the record of the whole array a, while the header and the error keep
    // the word as typed.
    zemloVar *v = zemloGetVar(interp, record_name(name).c_str(), -1);
    if (!v) {
        // A missing variable is reported, yet the command ends with code 0 and result "0", so a
        // script goes on and can test the result; "1" means a record was shown.
        zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", argv[0], name,
                         frame_level(interp), zemloProcName(interp));
        zemloSetResult(interp, "0", 0);
        return 0;
    }
    // Text still buffered from earlier output is written out before the attribute changes.
    fflush(stdout);
    set_text_attr(13);
    rule();
    printf("INSPECT Var '%s' at 0x%llx", name, record_address(v));
    if (argc > 2) printf(" (%s)", word_at(argv, 2));
    printf("\r\n");
    rule();
    reset_text_attr();
    print_record(v);
    set_text_attr(13);
    rule();
    reset_text_attr();
    printf("\r\n");
    fflush(stdout);
    zemloSetResult(interp, "1", 0);
    return 0;
}

int zemloCommandCheckheap(zemloInterp *, int argc, char **argv, void *) {
    bool verbose = false;
    for (int i = 1; i < argc; i++)
        if (strncmp(word_at(argv, i), "-v", 2) == 0) verbose = true;
    long line = argc > 1 ? crt_atol(argv[1]) : 0;
    if (line < 0) line = 0;
    if (verbose) printf("%s: Checking heap at line %li\r\n", argv[0], line);
    return 0;
}
