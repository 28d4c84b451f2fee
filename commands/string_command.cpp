// The string command: finds its subcommand without regard to case, checks
// the word count of the subcommand's group and runs it.
#include "commands/string_cmd.h"

#include <string.h>

#include "commands/fixed_strings.h"
#include "commands/string_search.h"
#include "commands/string_subcommands.h"
#include "commands/string_util.h"
#include "engine/errors.h"
#include "engine/textutil.h"

namespace {

struct Subcommand {
    const char *name;
    size_t length;               // of the name
    int min_argc;                // words of the whole command
    strsub::Handler own;         // takes the whole command's words
    zemloCmdFunc forwarded;      // takes the words from the subcommand on
};

const Subcommand kSubcommands[] = {
    {"tolower", 7, 3, strsub::tolower_text, nullptr},
    {"isempty", 7, 3, strsub::isempty, nullptr},
    {"toupper", 7, 3, strsub::toupper_text, nullptr},
    {"length", 6, 3, strsub::length, nullptr},
    {"trim", 4, 3, strsub::trim, nullptr},
    {"trimleft", 8, 3, strsub::trimleft, nullptr},
    {"trimright", 9, 3, strsub::trimright, nullptr},
    {"totitle", 7, 3, strsub::totitle, nullptr},
    {"initcaps", 8, 3, strsub::initcaps, nullptr},
    {"is_alpha", 8, 3, strsub::is_alpha, nullptr},
    {"is_alnum", 8, 3, strsub::is_alnum, nullptr},
    {"repeat", 6, 3, strsub::repeat, nullptr},
    {"reverse", 7, 3, strsub::reverse, nullptr},
    {"equal", 5, 4, strsub::equal, nullptr},
    {"index", 5, 4, strsub::index, nullptr},
    {"left", 4, 4, nullptr, zemloCommandLeft},
    {"right", 5, 4, nullptr, zemloCommandRight},
    {"mids", 4, 4, nullptr, zemloCommandMids},
    {"match", 5, 4, nullptr, zemloCommandMatch},
    {"slice", 5, 4, nullptr, zemloCommandSlice},
    {"map", 3, 4, nullptr, zemloCommandMap},
    {"to_wchar", 8, 4, nullptr, zemloStringToWchar},
    {"toarray", 7, 4, strsub::toarray, nullptr},
    {"replace", 7, 5, strsub::replace, nullptr},
    {"range", 5, 5, strsub::range, nullptr},
};

// Whether word, of the name's length n, spells the name (small letters and
// '_') in any case. The first letters are known to match already.
bool spells(const char *word, const char *name, size_t n) {
    for (size_t i = 1; i < n; i++) {
        unsigned c = static_cast<unsigned char>(word[i]);
        if (c - 'A' < 26u) c += 32;
        if (c != static_cast<unsigned char>(name[i])) return false;
    }
    return true;
}

}  // namespace

int zemloCommandString(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    // Every name begins with a small letter; setting bit 5 of a first byte
    // gives that letter only when the byte is the letter, small or capital.
    // The length and that letter leave few names to compare whole.
    const char first = static_cast<char>(argv[1][0] | 0x20);
    const size_t length = strlen(argv[1]);
    for (const Subcommand &s : kSubcommands) {
        if (length != s.length || first != s.name[0] || !spells(argv[1], s.name, length)) continue;
        if (argc < s.min_argc) return zemloArityError(interp, argc, argv);
        return s.own ? s.own(interp, argc, argv) : s.forwarded(interp, argc - 1, argv + 1, nullptr);
    }
    if (argc < 5) return zemloArityError(interp, argc, argv);
    return zemloReportError(interp, "%s %s: Unhandled command at level %i in %s\r\n", argv[0], argv[1],
                            strcmd::level(interp), strcmd::proc(interp));
}
