// The string command: finds its subcommand without regard to case, checks
// the word count of the subcommand's group and runs it.
#include "commands/string_cmd.h"

#include <string.h>

#include "commands/fixed_strings.h"
#include "commands/string_search.h"
#include "commands/string_subcommands.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"

namespace {

struct Subcommand {
    const char *name;
    size_t length;               // of the name
    int min_argc;                // words of the whole command
    strsub::Handler own;         // takes the whole command's words
    zemloCmdFunc forwarded;      // takes the words from the subcommand on
};

// In order of length, so that only names of the word's length are looked at.
constexpr Subcommand kSubcommands[] = {
    {"map", 3, 4, nullptr, zemloCommandMap},
    {"trim", 4, 3, strsub::trim, nullptr},
    {"left", 4, 4, nullptr, zemloCommandLeft},
    {"mids", 4, 4, nullptr, zemloCommandMids},
    {"equal", 5, 4, strsub::equal, nullptr},
    {"index", 5, 4, strsub::index, nullptr},
    {"right", 5, 4, nullptr, zemloCommandRight},
    {"match", 5, 4, nullptr, zemloCommandMatch},
    {"slice", 5, 4, nullptr, zemloCommandSlice},
    {"range", 5, 5, strsub::range, nullptr},
    {"length", 6, 3, strsub::length, nullptr},
    {"repeat", 6, 3, strsub::repeat, nullptr},
    {"tolower", 7, 3, strsub::tolower_text, nullptr},
    {"isempty", 7, 3, strsub::isempty, nullptr},
    {"toupper", 7, 3, strsub::toupper_text, nullptr},
    {"totitle", 7, 3, strsub::totitle, nullptr},
    {"reverse", 7, 3, strsub::reverse, nullptr},
    {"toarray", 7, 4, strsub::toarray, nullptr},
    {"replace", 7, 5, strsub::replace, nullptr},
    {"trimleft", 8, 3, strsub::trimleft, nullptr},
    {"initcaps", 8, 3, strsub::initcaps, nullptr},
    {"is_alpha", 8, 3, strsub::is_alpha, nullptr},
    {"is_alnum", 8, 3, strsub::is_alnum, nullptr},
    {"to_wchar", 8, 4, nullptr, zemloStringToWchar},
    {"trimright", 9, 3, strsub::trimright, nullptr},
};
constexpr size_t kCount = sizeof kSubcommands / sizeof kSubcommands[0];
constexpr size_t kLongest = 9;

// The first entry of a length at least n.
constexpr size_t first_of_length(size_t n) {
    size_t i = 0;
    while (i < kCount && kSubcommands[i].length < n) i++;
    return i;
}

constexpr size_t kFrom[kLongest + 2] = {first_of_length(0), first_of_length(1), first_of_length(2),
                                        first_of_length(3), first_of_length(4), first_of_length(5),
                                        first_of_length(6), first_of_length(7), first_of_length(8),
                                        first_of_length(9), first_of_length(10)};
constexpr bool by_length() {
    for (size_t i = 1; i < kCount; i++)
        if (kSubcommands[i - 1].length > kSubcommands[i].length) return false;
    return true;
}
static_assert(by_length() && kFrom[kLongest + 1] == kCount, "the names stand in order of length, none past kLongest");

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
    const size_t from = length <= kLongest ? kFrom[length] : kCount;
    const size_t to = length <= kLongest ? kFrom[length + 1] : kCount;
    for (size_t i = from; i < to; i++) {
        const Subcommand &s = kSubcommands[i];
        if (first != s.name[0] || !spells(argv[1], s.name, length)) continue;
        if (argc < s.min_argc) return zemloArityError(interp, argc, argv);
        return s.own ? s.own(interp, argc, argv) : s.forwarded(interp, argc - 1, argv + 1, nullptr);
    }
    if (argc < 5) return zemloArityError(interp, argc, argv);
    return zemloReportError(interp, "%s %s: Unhandled command at level %i in %s\r\n", argv[0], argv[1],
                            strcmd::level(interp), strcmd::proc(interp));
}
