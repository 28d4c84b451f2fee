// Script listing in colour with the command names, procs and subs as keywords.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/interp.h"
#include "incw/pager.h"
#include "incw/strarray.h"

// Length of the definition keyword ("proc" or "sub") and its blank or tab
// at position i of text, else 0.
static size_t definition_at(const std::string &text, size_t i) {
    for (const char *kw : {"proc", "sub"}) {
        size_t klen = strlen(kw);
        if (i + klen < text.size() && text.compare(i, klen, kw) == 0 &&
            (text[i + klen] == ' ' || text[i + klen] == '\t'))
            return klen + 1;
    }
    return 0;
}

// Adds "#word" for the word after each "proc" or "sub" and a blank or tab,
// scanning on after that word, so a definition's name is never taken as a
// keyword of its own.
static void add_definitions(const std::string &text, std::vector<std::string> &out) {
    for (size_t i = 0; i < text.size(); i++) {
        size_t k = definition_at(text, i);
        if (!k) continue;
        size_t start = i + k;
        size_t end = text.find(' ', start);
        if (end == std::string::npos) break;  // a word with no blank after it is not added
        out.push_back("#" + text.substr(start, end - start));
        i = end;
    }
}

int build_keyword_list_and_print(zemloInterp *interp, char **lines, int count, int end_marker,
                                 int paging) {
    std::vector<std::string> words;
    if (interp && interp->count > 0) {
        for (int i = 0; i < interp->count; i++) words.push_back(interp->commands[i].name);
        std::string text;
        for (int i = 0; i < count; i++)
            if (lines && lines[i]) text += lines[i];
        add_definitions(text, words);
        // Longest first, so a longer keyword is tried before one that begins it.
        std::stable_sort(words.begin(), words.end(),
                         [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    }
    char **keywords = nullptr;
    int n = 0;
    for (const std::string &w : words) {
        const char *item = w.c_str();
        n = argv_append(&keywords, n, &item, 1, 0);
    }
    int r = page_lines(lines, count, 64, end_marker, paging, 0, keywords, n);
    argv_free(&keywords, n);
    return r;
}
