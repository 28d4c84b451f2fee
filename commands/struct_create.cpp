// Making structs: the field list, the block and the member variables.
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/struct_internal.h"
#include "commands/struct_util.h"
#include "commands/structs.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/options.h"
#include "engine/core/textutil.h"
#include "engine/vars/lists.h"
#include "engine/vars/memory_guard.h"
#include "incw/assoclist.h"
#include "incw/crt_numbers.h"
#include "incw/strarray.h"

using structcmd::level;

namespace {

// Splits at spaces and tabs alone; a line break stays inside its word.
std::vector<std::string> blank_words(const std::string &block) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < block.size()) {
        while (i < block.size() && (block[i] == ' ' || block[i] == '\t')) i++;
        size_t j = i;
        while (j < block.size() && block[j] != ' ' && block[j] != '\t') j++;
        // After trailing blanks both indexes stand at the end, and this test keeps an empty word
        // from being added.
        if (j > i) words.push_back(block.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string trim_blanks(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    // A text of blanks alone gives "". Past this point the search from the end must find a
    // character too.
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// A size of 0 means none was given, which check_fields refuses.
struct Field {
    std::string name;
    long size = 0;
};

// Splits a field text into its name and size (size 0 when there is none).
Field split_field(const std::string &text) {
    Field f;
    std::string t = trim_blanks(text);
    // The first blank parts name from size: "x 4" gives "x" and 4. With no blank, cut is npos, the
    // whole text is the name and the size stays 0.
    size_t cut = t.find_first_of(" \t");
    f.name = trim_blanks(t.substr(0, cut));
    // Two names alike in their first 256 bytes become the same name here, so the second meets the
    // "already exists" refusal in add_member.
    if (f.name.size() > 256) f.name.resize(256);
    if (cut != std::string::npos) f.size = crt_atol(trim_blanks(t.substr(cut)).c_str());
    return f;
}

// Checks every field in order; reports the first fault.
bool check_fields(zemloInterp *interp, const char *name, char **fields, int count) {
    // Runs before any variable or block is made, so a faulty field late in the list leaves nothing
    // half built.
    for (int i = 0; i < count; i++) {
        std::string text = trim_blanks(fields[i] ? fields[i] : "");
        if (text.find_first_of("{}\"") != std::string::npos) {
            zemloReportError(interp,
                             "struct create '%s': field '%s' contains illegal {, } or \" at level %i in %s\r\n",
                             name, text.c_str(), level(interp), zemloProcName(interp));
            return false;
        }
        // The text is already trimmed, so a blank in it means that something follows the name.
        if (text.find_first_of(" \t") == std::string::npos) {
            zemloReportError(interp, "struct create '%s': field '%s' missing arg at level %i in %s\r\n", name,
                             text.c_str(), level(interp), zemloProcName(interp));
            return false;
        }
        Field f = split_field(text);
        // Sizes must be above 0: "x 0" and "x -4" both stop here, and the summing and placing of
        // fields rely on that.
        if (f.name.empty() || f.size <= 0) {
            zemloReportError(interp,
                             "struct create: Syntax error in struct '%s' field => '%s' at level %i in %s\r\n",
                             name, text.c_str(), level(interp), zemloProcName(interp));
            return false;
        }
    }
    return true;
}

// Messages that creation shows only while the Verbose option is on.
void verbose_report(zemloInterp *interp, const std::string &text) {
    // The text goes through "%s" because it holds names from the script, and a percent sign in one
    // must not be read as a format.
    if (opt_verbose) zemloReportError(interp, "%s", text.c_str());
}

std::string address_text(int64_t a) {
    char buf[32];
    // Printed as unsigned, so an address with its top bit set doesn't come out negative.
    snprintf(buf, sizeof buf, "%" PRIu64, static_cast<uint64_t>(a));
    return buf;
}

// One member variable at address a; false after reporting a failure.
bool add_member(zemloInterp *interp, zemloVar *s, const char *name, const std::string &text,
                const Field &f, int64_t a) {
    std::string member = std::string(name) + "." + f.name;
    // Also catches a name used twice in one field list: the first "x" has made "pt.x" by the time
    // the second is tried.
    if (zemloGetVar(interp, member.c_str(), -1)) {
        zemloReportError(interp, "struct create: Member variable '%s' already exists at level %i in %s\r\n",
                         text.c_str(), level(interp), zemloProcName(interp));
        return false;
    }
    zemloVar *m = nullptr;
    // set_var gives 0 on success but not the record, so the variable is fetched by name for the
    // fields set below.
    if (set_var(interp, member.c_str(), address_text(a).c_str()) == 0)
        m = zemloGetVar(interp, member.c_str(), -1);
    if (!m) {
        zemloReportError(interp, "struct: Failed to create member variable '%s->%s' at level %i in %s\r\n",
                         name, text.c_str(), level(interp), zemloProcName(interp));
        // Handlers take writable words, hence a copy of the name and arrays for the literals. The
        // command receives the struct's name, not the member's.
        std::string n = name;
        char w0[] = "unset", w2[] = "-nocomplain";
        char *words[] = {w0, &n[0], w2, nullptr};
        if (zemloCmd *unset = zemloGetCommand(interp, "unset")) zemloCallHandler(interp, unset->handler, 3, words, unset->privdata);
        return false;
    }
    // The length is the field's size in bytes, not that of the address text the variable holds.
    // Put, size and the listing read it from here.
    m->length = static_cast<int32_t>(f.size);
    m->is_pointer = 1;
    // This type is what lets "struct clear" accept the member by itself.
    m->type = ZEMLO_VT_FIELD;
    // A record just made is no member yet: no search of the list.
    AssocNode *node = s->members->append_ptr_key(m);
    // The entry is keyed by the variable's record and carries its own copy of the name.
    if (node) node->value = AssocCell{ASSOC_TEXT, reinterpret_cast<intptr_t>(zemlo_strdup(m->name))};
    return true;
}

}  // namespace

// Returns the number of fields and hands the array to the caller, who frees it with argv_free.
int zemloParseStructFields(const char *text, char ***fields) {
    if (!fields) return 0;
    *fields = nullptr;
    char **blocks = nullptr;
    int nblocks = zemloSplitBlocks(text ? text : "", &blocks);
    // Gathered first and made into the array once: growing it by one field
    // at a time copied it again for every field.
    std::vector<std::string> found;
    for (int b = 0; b < nblocks; b++) {
        std::string block = trim_blanks(blocks[b] ? blocks[b] : "");
        std::vector<std::string> words = blank_words(block);
        // An even run of four or more words is a flat list: "x 4 y 8" becomes "x 4" and "y 8". Two
        // words are one field already, and an odd count is kept whole for check_fields to judge.
        if (words.size() >= 4 && words.size() % 2 == 0) {
            for (size_t i = 0; i < words.size(); i += 2) found.push_back(words[i] + " " + words[i + 1]);
        } else if (!block.empty()) {
            found.push_back(block);
        }
    }
    // The blocks can go now, since the strings in found are copies.
    argv_free(&blocks, nblocks);
    return structcmd::make_argv(fields, found);
}

// Makes the variable, then its block, then the members, and returns the block's address or 0. The
// field texts should have passed check_fields or be built in its form, as sizes aren't checked
// again here.
int64_t zemloStructCreateVars(zemloInterp *interp, const char *name, long total, int count, char **fields,
                              const char *init) {
    if (!interp || !name || total <= 0) return 0;
    zemloVar *s = nullptr;
    // The variable comes first, with "0" for its text, because the block is allocated with its
    // record as an argument.
    if (set_var(interp, name, "0") == 0) s = zemloGetVar(interp, name, -1);
    if (!s) {
        zemloReportError(interp, "struct: Failed to create root struct var '%s' at level %i in %s\r\n", name,
                         level(interp), zemloProcName(interp));
        return 0;
    }
    int64_t block = memguard_alloc(static_cast<size_t>(total), ZEMLO_BLOCK_STRUCT, s);
    if (!block) {
        zemloReportError(interp, "struct: Failed to create root struct var '%s' at level %i in %s\r\n", name,
                         level(interp), zemloProcName(interp));
        // Without this a failed allocation would leave a variable "0" behind, and a second try
        // would find the name taken.
        zemloRemoveVar(structfields::frame_holding(interp, s), s);
        return 0;
    }
    const std::string address = address_text(block);
    zemloReplaceText(s, address.c_str(), address.size());
    s->type = ZEMLO_VT_STRUCT;
    s->length = static_cast<int32_t>(total);
    // Must exist before the loop below, as add_member appends to it.
    s->members = new AssocList();
    // The text was replaced directly and not through set_var, so the change is marked and
    // announced by hand.
    s->changed = 1;
    zemloValueChanged(s);
    size_t init_len = init ? strlen(init) : 0;
    // Fields are packed in list order with no padding: sizes 4 and 8 start at offsets 0 and 4.
    int64_t at = block;
    for (int i = 0; i < count; i++) {
        std::string text = trim_blanks(fields[i] ? fields[i] : "");
        Field f = split_field(text);
        if (init_len) {
            // The initial text is written anew at the start of each field and cut to fit: "abcdef"
            // gives "abcd" in a field of 4. No NUL is added.
            size_t n = init_len < static_cast<size_t>(f.size) ? init_len : static_cast<size_t>(f.size);
            memguard_write(at, init, n);
        }
        // add_member has already reported the cause, so the 0 is returned without a second
        // message.
        if (!add_member(interp, s, name, text, f, at)) return 0;
        at += f.size;
    }
    return block;
}

int structcmd::create(zemloInterp *interp, int argc, char **argv) {
    std::vector<std::string> words;
    std::string init;
    bool has_init = false;
    for (int i = 0; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        // Both words are left out of the list, so the counts and positions below are the same with
        // or without -init. As the last word, "-init" has no value and stays an ordinary word.
        if (i >= 3 && strcmp(w, "-init") == 0 && i + 1 < argc) {
            init = argv[i + 1] ? argv[i + 1] : "";
            has_init = true;
            i++;
            continue;
        }
        words.push_back(w);
    }
    // Tells "struct create pt {...}" from "struct pt {...}", whose words stand one place earlier.
    bool create_form = words.size() > 1 && zemlo_stricmp(words[1].c_str(), "create") == 0;
    if (words.size() < (create_form ? 4u : 3u)) return zemloArityError(interp, argc, argv);
    const std::string name = create_form ? words[2] : words[1];
    long declared = 0;
    // A size is read just when one word stands between name and list, as in "struct create pt 16
    // {x 4}".
    if (create_form && words.size() == 5) declared = crt_atol(words[3].c_str());
    if (!create_form && words.size() == 4) declared = crt_atol(words[2].c_str());
    // The field list is the last word in both forms.
    const std::string &list = words.back();
    // Set ahead of the checks, so a refusal shown only under Verbose still leaves "0" as the
    // result.
    structcmd::set_result(interp, "0");
    if (zemloGetVar(interp, name.c_str(), -1)) {
        char buf[600];
        // Limiting the name to 256 bytes leaves room in the buffer for the rest of the message.
        snprintf(buf, sizeof buf, "%s: Variable '%.256s' already exists at level %i in %s\r\n", "struct",
                 name.c_str(), level(interp), zemloProcName(interp));
        verbose_report(interp, buf);
        return 1;
    }
    char **fields = nullptr;
    int count = zemloParseStructFields(list.c_str(), &fields);
    int code = structcmd::create_from_fields(interp, name.c_str(), declared, count, fields,
                                             has_init ? init.c_str() : nullptr);
    // Freed on success and failure alike, so the code is kept in a variable first.
    argv_free(&fields, count);
    return code;
}

int structcmd::create_from_fields(zemloInterp *interp, const char *name, long declared, int count,
                                  char **fields, const char *init) {
    if (count <= 0) {
        zemloReportError(interp, "struct: Failed to parse struct field(s) at level %i in %s\r\n", level(interp),
                         zemloProcName(interp));
        return 1;
    }
    if (!check_fields(interp, name, fields, count)) return 1;
    // Wide enough for a sum past INT32_MAX, which is then refused below.
    int64_t sum = 0;
    for (int i = 0; i < count; i++) sum += split_field(fields[i] ? fields[i] : "").size;
    char buf[600];
    // A declared size may exceed the fields but not fall short: 6 for two fields of 4 is refused.
    // Zero or less counts as not declared.
    if (declared > 0 && declared < sum) {
        snprintf(buf, sizeof buf, "Combined struct fields '%li' exceed struct size '%li' at level %i in %s\r\n",
                 static_cast<long>(sum), declared, level(interp), zemloProcName(interp));
        verbose_report(interp, buf);
        return 1;
    }
    // With 16 declared and 8 used, the block has 16 bytes and the last 8 belong to no field.
    int64_t total = declared > sum ? declared : sum;
    // The limit comes from the variable's length, which is stored in 32 bits.
    if (total <= 0 || total > INT32_MAX) {
        snprintf(buf, sizeof buf, "struct create '%.256s': Invalid struct size '%li' at level %i in %s\r\n", name,
                 static_cast<long>(total), level(interp), zemloProcName(interp));
        verbose_report(interp, buf);
        return 1;
    }
    int64_t block = zemloStructCreateVars(interp, name, static_cast<long>(total), count, fields, init);
    if (!block) {
        structcmd::set_result(interp, "0");
        return 1;
    }
    // The same decimal text the struct's variable holds, so a script can use the result as the
    // struct's address.
    structcmd::set_result(interp, address_text(block));
    return 0;
}
