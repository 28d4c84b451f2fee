// lsearch, and in / ni on top of it.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/lists.h"
#include "commands/lists_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/eval.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"
#include "incw/texttest.h"

using listcmd::Elements;

namespace {

// The defaults give a case-sensitive glob search from element 0 that answers with the first
// matching index.
struct SearchOptions {
    bool exact = false, sort = false, descending = false, negate = false;
    bool nocase = false, inline_elements = false, all = false;
    long start = 0;
    int words = 0;  // option words counted towards the list's position
};

// These words change nothing in the search, but read_options still counts them so that the list is
// looked for in the right place.
bool ignored_option(const char *w) {
    static const char *const kIgnored[] = {"-sorted", "-increasing", "-integer", "-real", "-ascii"};
    for (const char *o : kIgnored)
        if (!strcmp(w, o)) return true;
    return false;
}

// Reads the options; returns 1 after reporting a bad -start value.
int read_options(zemloInterp *interp, int argc, char **argv, SearchOptions &o) {
    // Stops at the first word without a leading dash. An unknown dash word is not counted, which
    // lets a list begin with a dash: in lsearch {-1 2} 2 nothing is counted, so word 1 is still
    // the list.
    for (int i = 1; i < argc && argv[i][0] == '-'; i++) {
        const char *w = argv[i];
        bool counted = true;
        if (!strcmp(w, "-glob")) o.exact = false;
        else if (!strcmp(w, "-exact")) o.exact = true;
        else if (!strcmp(w, "-sort")) o.sort = true;
        else if (!strcmp(w, "-decreasing")) o.descending = true;
        else if (!strcmp(w, "-not")) o.negate = true;
        else if (!strcmp(w, "-nocase")) o.nocase = true;
        else if (!strcmp(w, "-inline")) o.inline_elements = true;
        else if (!strcmp(w, "-all")) o.all = true;
        else if (!strcmp(w, "-start") && i + 1 < argc) {
            const char *value = argv[++i];
            if (value[0] == '-') {
                zemloReportError(interp, "%s: %s argument -start '%s' at level %i in %s\r\n", argv[0], "Invalid",
                                 value, listcmd::level(interp), zemloProcName(interp));
                return 1;
            }
            long s = crt_atol(value);
            o.start = s < 0 ? 0 : s;
            // Counts the value; the shared step below counts -start itself. For lsearch -exact
            // -start 2 LIST PAT the total is 3, which puts the list at word 4.
            o.words++;
        } else if (!ignored_option(w)) {
            counted = false;  // unknown: shifts the words after it
        }
        if (counted) o.words++;
    }
    return 0;
}

// Negation comes last, so -not turns round exact and glob matching alike, with or without case.
bool matches(const char *el, const char *pattern, const SearchOptions &o) {
    bool m;
    if (o.exact)
        m = o.nocase ? zemlo_stricmp(el, pattern) == 0 : strcmp(el, pattern) == 0;
    else
        m = wildcard_match(el, pattern, o.nocase ? 1 : 0) != 0;
    return o.negate ? !m : m;
}

// Writes one match for -all -inline. Only a blank brings braces here; a tab does not, unlike in
// listcmd::put_braced.
void add_inline(std::string &out, const char *el) {
    if (!*el)
        out += "{}";
    else if (strchr(el, ' '))
        ((out += '{') += el) += '}';
    else
        out += el;
}

int search(zemloInterp *interp, int argc, char **argv) {
    SearchOptions o;
    if (read_options(interp, argc, argv, o)) return 1;
    int at = 1 + o.words;
    // An empty list word answers -1 before the words are counted, so a missing pattern is not
    // reported and -all gets -1 as well.
    if (at < argc && !argv[at][0]) {
        zemloSetResult(interp, "-1", 0);
        return 0;
    }
    if (argc - at != 2) {
        zemloReportError(interp, "%s: Missing or malformed argument at level %i in %s\r\n", argv[0],
                         listcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    const char *pattern = argv[at + 1];
    Elements e;
    // The value block is asked for only when the word has no source variable. Either may lend
    // elements kept elsewhere, so e must not be changed.
    zemloVar *source = zemloWordVar(interp, argv, at);
    listcmd::split_list(argv[at], e, 1, nullptr, source, source ? nullptr : zemloWordValue(interp, argv, at));
    long start = o.start;
    // A start past the end is pulled back to the last element: with five elements, -start 9
    // searches only element 4. An empty list keeps its start, but count is then 0 and the loop
    // does not run.
    if (e.count > 0 && start > e.count - 1) start = e.count - 1;
    // The searched part, sorted on request: part->at(first + i) is element
    // start + i. Unsorted it is read in place, so a search ends where it matches.
    Elements sorted;
    const Elements *part = &e;
    int first = e.count > 0 ? static_cast<int>(start) : 0, count = e.count - first;
    if (o.sort && e.count > 0) {
        // Sorting reorders its array, so the searched tail is first appended to an array of its
        // own; e may hold elements shared with a variable. Elements before start take no part in
        // the sort.
        sorted.count = argv_append(&sorted.items, 0, e.items + start, count, 0);
        sort_strings(&sorted.items, sorted.count, o.descending ? 0 : 1, o.nocase ? 1 : 0);
        part = &sorted;
        first = 0;
        count = sorted.count;
    }
    std::string out;
    char buf[24];
    for (int i = 0; i < count; i++) {
        const char *el = part->at(first + i);
        if (!matches(el, pattern, o)) continue;
        // i counts from the beginning of the searched part, so start is added back: with start 2,
        // a match at i = 1 is reported as 3.
        snprintf(buf, sizeof buf, "%ld", static_cast<long>(i) + start);
        if (!o.all) {
            if (o.inline_elements)
                zemloSetResult(interp, *el ? el : "{}", 0);
            else
                zemloSetResult(interp, buf, 0);
            return 0;
        }
        if (o.inline_elements)
            add_inline(out, el);
        else
            out += buf;
        out += ' ';
    }
    if (!o.all) {
        zemloSetResult(interp, "-1", 0);
        return 0;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // With -all, no match gives {}, not the -1 of a single search.
    listcmd::set_result(interp, out.empty() ? std::string("{}") : out);
    return 0;
}

}  // namespace

int zemloCommandLSearch(zemloInterp *interp, int argc, char **argv, void *) {
    // Only a lower bound; search checks the exact number once it knows how many words were
    // options.
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded("zemloCommandLSearch", [&] { return search(interp, argc, argv); });
}

namespace {

// in / ni through lsearch's reading of its words: for a list word that
// begins with a dash, which lsearch may take for one of its options.
int in_through_search(zemloInterp *interp, char **argv, bool option, bool &found) {
    // Builds lsearch, the option if there is one, the list and the pattern. The option has to move
    // ahead of the list, since lsearch reads options only from the front. The pointers are
    // borrowed from argv and the local name, which both outlive the call.
    std::vector<char *> words;
    char name[] = "lsearch";
    words.push_back(name);
    if (option) words.push_back(argv[3]);
    words.push_back(argv[1]);
    words.push_back(argv[2]);
    int rc = zemloCommandLSearch(interp, static_cast<int>(words.size()), words.data(), nullptr);
    if (rc != 0) {
        zemloReportError(interp, "%s: '%-.30s'... '%s' at level %i in %s\r\n", argv[0], argv[1], argv[2],
                         listcmd::level(interp), zemloProcName(interp));
        return rc;
    }
    // The answer is read from the result text, which zemloCommandIn then replaces with 1 or 0.
    found = strcmp(zemloResultText(interp), "-1") != 0;
    return 0;
}

}  // namespace

// An empty list word skips both branches and leaves found false, so in answers 0 and ni answers 1.
int zemloCommandIn(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const bool option = argc > 3 && (!strcmp(argv[3], "-glob") || !strcmp(argv[3], "-nocase"));
    bool found = false;
    if (argv[1][0] == '-') {
        if (int rc = in_through_search(interp, argv, option, found)) return rc;
    } else if (argv[1][0]) {
        // Matched as lsearch matches (glob patterns, -nocase when asked), on
        // the split kept for the word's value when there is one.
        SearchOptions o;
        // The second letter is enough, because option is true only for -glob and -nocase.
        o.nocase = option && argv[3][1] == 'n';
        Elements e;
        zemloVar *source = zemloWordVar(interp, argv, 1);
        listcmd::split_list(argv[1], e, 1, nullptr, source, source ? nullptr : zemloWordValue(interp, argv, 1));
        for (int i = 0; i < e.count && !found; i++) found = matches(e.at(i), argv[2], o);
    }
    // A leading :: is skipped, so ::ni is read as ni; every other name acts as in. The result is 1
    // when found agrees with is_in, hence also for ni without a match.
    bool is_in = strcmp(argv[0] + ((argv[0][0] == ':' && argv[0][1] == ':') ? 2 : 0), "ni") != 0;
    zemloSetResult(interp, found == is_in ? "1" : "0", 0);
    return 0;
}
