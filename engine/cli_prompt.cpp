// The command loop's prompt from its template of dollar macros, and the
// console title that names the user and the loaded script.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/cli.h"
#include "incw/console.h"
#include "incw/dollar_macros.h"
#include "incw/heapstr.h"
#include "platform/environment.h"
#include "platform/fs_change.h"
#include "platform/privileges.h"

const char *const zemlo_default_prompt = "$u@$h$s$k$g";
char zemlo_prompt_template[ZEMLO_PROMPT_MAX + 1] = "$u@$h$s$k$g";
char zemlo_host_text[261] = "";

namespace {

// Only ASCII letters are folded, whatever the locale; other bytes must match exactly.
bool same_nocase(char a, char b) {
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    return a == b;
}

// Every caseless occurrence of find becomes repl, left to right. An empty
// repl deletes: an empty host text must leave nothing where "$h" stood.
void replace_caseless(std::string &text, const char *find, const std::string &repl) {
    size_t n = strlen(find);
    std::string out;
    size_t i = 0;
    // Inserted text goes straight to out and is not scanned again in this call, so a repl that
    // holds its own macro cannot loop. Later calls do see it.
    while (i < text.size()) {
        bool hit = i + n <= text.size();
        for (size_t k = 0; hit && k < n; k++) hit = same_nocase(text[i + k], find[k]);
        if (hit) {
            out += repl;
            i += n;
        } else {
            out += text[i++];
        }
    }
    text.swap(out);
}

void expand_date_macros(std::string &text) {
    char *heap = NULL;
    heapstr_append(&heap, text.c_str(), -1);
    if (!heap) return;
    expand_dollar_macros_now(&heap);
    text = heap ? heap : "";
    heapstr_free(&heap);
}

}  // namespace

bool zemloCliUserName(std::string *out) {
    const char *u = env_get("USER");
    if (!u || !*u) u = env_get("LOGNAME");
    if (!u || !*u) {
        out->clear();
        return false;
    }
    out->assign(u, strnlen(u, 24));
    return true;
}

std::string zemloCliPromptText(zemloInterp *interp, const char *host, const char *prompt) {
    std::string user;
    bool known = zemloCliUserName(&user);
    if (!host) host = "";
    // With no template the prompt is built from user and host, or is the plain one when either is
    // missing; both already end in a blank.
    if (!prompt || !*prompt) {
        if (!known || !*host) return "Zemlo> ";
        return user + "@" + host + "> ";
    }
    std::string p(prompt, strnlen(prompt, ZEMLO_PROMPT_MAX));
    std::string cwd;
    bool have_cwd = fs_getcwd(&cwd) && cwd.size() <= 260;
    static const struct {
        const char *find, *repl;
    } kFirst[] = {{"$s", " "}, {"$c", "("}, {"$f", ")"}, {"$g", ">"}};
    // The order matters: $s and $h must go before $t brings in "$hh:$ii:$ss". Replaced later, $s
    // would match the start of "$ss" and leave a blank and an "s".
    for (const auto &r : kFirst) replace_caseless(p, r.find, r.repl);
    replace_caseless(p, "$h", host);
    replace_caseless(p, "$d", "<D>");
    replace_caseless(p, "<D>", "$dd-$mm-$yyyy");
    replace_caseless(p, "$t", "<T>");
    replace_caseless(p, "<T>", "$hh:$ii:$ss");
    expand_date_macros(p);
    char counter[24];
    // Shown as an unsigned 32-bit value, so 4294967295 is the highest number that can appear;
    // without an interp it is 0.
    snprintf(counter, sizeof counter, "%lu",
             static_cast<unsigned long>(static_cast<uint32_t>(interp ? interp->cmd_counter : 0)));
    replace_caseless(p, "$k", counter);
    // This waits until the "<D>" and "<T>" passes are over, so a "<" that comes from $l cannot
    // complete one of those markers.
    replace_caseless(p, "$l", "<");
    if (have_cwd) replace_caseless(p, "$p", cwd);
    // For "C:\work" this gives "C". A path without a drive letter leaves $n unreplaced.
    if (have_cwd && cwd.size() > 1 && cwd[1] == ':') replace_caseless(p, "$n", cwd.substr(0, 1));
    replace_caseless(p, "$u", user);
    replace_caseless(p, "$_", "\n");
    return p + " ";
}

void zemloSetConsoleTitle(const char *script) {
    std::string user;
    zemloCliUserName(&user);
    std::string title;
    // Elevation is tested first; the user name shows only when neither test holds.
    if (privileges_elevated())
        title = "Zemlo [Elevated]";
    else if (privileges_admin())
        title = "Zemlo  [Administrator]";
    else
        title = "Zemlo " + user;
    title += " - ";
    if (script && *script)
        title.append(script, strnlen(script, 80));
    else
        title += "<No file>";
    console_set_title(title.c_str());
}
