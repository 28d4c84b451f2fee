// time: the time of day, a time text as a day fraction, a serial's time of
// day or epoch seconds, or how long a script takes.
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/eval/eval.h"
#include "incw/crt_numbers.h"
#include "incw/date_parse.h"
#include "incw/day_serial.h"
#include "incw/numhelpers.h"
#include "incw/numsyntax.h"
#include "incw/numtext.h"
#include "platform/clock.h"
#include "syscommands/date_text.h"
#include "syscommands/dates.h"
#include "syscommands/options.h"

using dates::set_text;

namespace {

// Tells the time, converts it or measures it, depending on the first word that is no option. No
// such word gives the current time, a time text gives a day fraction, a number is read as a day
// serial, and anything else is run as a script and timed. The options are split off first into one
// record that the branches read. Its words point into argv, so the record must not outlive the
// call.
struct TimeOptions {
    char separator = ':';
    bool ctime = false, noseconds = false;
    std::vector<const char *> words;  // the command name and every word that is no option
};

// Options are accepted at any position, even after the script. -info and -quiet are not known here
// and stay in words, where time_script finds them by position. An empty -separator word stores a
// null, meaning no separator; a trailing -separator without a value is kept as a plain word.
TimeOptions read_options(int argc, char **argv) {
    TimeOptions o;
    for (int i = 0; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (!strcmp(w, "-hyphen")) o.separator = '-';
        else if (!strcmp(w, "-ctime")) o.ctime = true;
        else if (!strcmp(w, "-noseconds")) o.noseconds = true;
        else if (!strcmp(w, "-separator") && i + 1 < argc) o.separator = argv[++i] ? argv[i][0] : '\0';
        else o.words.push_back(w);
    }
    return o;
}

int time_now(zemloInterp *interp, const TimeOptions &o) {
    const time_t now = time(nullptr);
    char buf[64];
    if (o.ctime) {
        snprintf(buf, sizeof buf, "%lld", static_cast<long long>(now));
        return set_text(interp, buf);
    }
    struct tm t;
    if (!localtime_r(&now, &t)) return set_text(interp, "");
    std::string text;
    snprintf(buf, sizeof buf, "%02d", t.tm_hour);
    text = buf;
    if (o.separator) text += o.separator;
    snprintf(buf, sizeof buf, "%02d", t.tm_min);
    text += buf;
    if (!o.noseconds) {
        if (o.separator) text += o.separator;
        snprintf(buf, sizeof buf, "%02d", t.tm_sec);
        text += buf;
    }
    return set_text(interp, text.c_str());
}

int time_text(zemloInterp *interp, const char *name, const char *text) {
    const double fraction = parse_time_string(text);
    // A negative fraction is the parser's sign for an invalid time. Valid texts give a share of
    // the day with six decimals, so noon is "0.500000".
    if (fraction < 0) {
        zemloReportError(interp, "%s: Invalid time value '%s' at level %i in %s\r\n", name, text,
                         dates::level(interp), zemloProcName(interp));
        // Set after the report, so the result beside the failure code is "0".
        set_text(interp, "0");
        return 1;
    }
    char buf[32];
    snprintf(buf, sizeof buf, "%.6f", fraction);
    return set_text(interp, buf);
}

int time_serial(zemloInterp *interp, const TimeOptions &o, const char *name, const char *word) {
    const double serial = crt_atof(word);
    char buf[128];
    if (o.ctime) {
        // A serial before the epoch day would come out as negative seconds, so it is refused.
        if (serial < SERIAL_EPOCH) {
            zemloReportError(interp, "time: Invalid C epoch time: %s < 25569 at level %i in %s\r\n",
                             real_text(serial, 6).c_str(), dates::level(interp), zemloProcName(interp));
            return 1;
        }
        snprintf(buf, sizeof buf, "%lld", dates::serial_epoch_seconds(serial));
        return set_text(interp, buf);
    }
    int h = 0, m = 0, s = 0;
    // A serial the check turns down ends the command with code 1, before h, m and s are used.
    if (!dates::serial_time_checked(interp, name, serial, &h, &m, &s)) return 1;
    snprintf(buf, sizeof buf, "%2.2i:%2.2i:%2.2i", h, m, s);
    return set_text(interp, buf);
}

// Runs the script count times (stopping at the first code other than 0)
// and gives the microseconds per run.
int time_script(zemloInterp *interp, const TimeOptions &o) {
    // words[1] exists because zemloCommandTime comes here only with more than one word.
    const char *script = o.words[1];
    const long count = o.words.size() > 2 ? crt_atol(o.words[2]) : 1;
    // The mode is read only as the fourth word, so a count has to stand before -info or -quiet.
    const char *mode = o.words.size() > 3 ? o.words[3] : "";
    const bool info = !strcmp(mode, "-info"), quiet = !strcmp(mode, "-quiet");
    // A count below 1, or one that is no number, runs nothing, sets no result and succeeds. It
    // also keeps zero out of the division below.
    if (count < 1) return 0;
    const uint32_t start = static_cast<uint32_t>(os_monotonic_ms());
    int code = 0;
    for (long i = 0; i < count && code == 0; i++) code = zemloEval(interp, script, 0);
    const uint32_t end = static_cast<uint32_t>(os_monotonic_ms());
    // Unsigned 32-bit subtraction stays right when the counter wraps once during the run: start
    // 4294967290 and end 10 give 16 ms.
    const long diff = static_cast<long>(static_cast<uint32_t>(end - start));
    // The range test keeps a code outside 0 to 8 from indexing zemloCodeNames.
    if (info)
        printf("Exit code:%i (%s) start:%lu ms end:%lu ms diff:%li ms iters:%li\r\n", code,
               code >= 0 && code <= 8 ? zemloCodeNames[code] : "Unhandled error", static_cast<unsigned long>(start),
               static_cast<unsigned long>(end), diff, count);
    // Milliseconds become microseconds and are rounded up: 7 ms over 3 runs is 2333.3, so 2334.
    const long per_run = static_cast<long>(ceil(diff * 1000.0 / static_cast<double>(count)));
    // opt_console_echo overrides -quiet, so the line is printed whenever echo is on.
    if (!quiet || opt_console_echo) printf("%li microsecond(s) per iteration\r\n", per_run);
    char buf[32];
    snprintf(buf, sizeof buf, "%li", per_run);
    // Set after the runs, so the time replaces whatever result the script left. The script's own
    // code is still returned and reaches the caller.
    zemloSetResult(interp, buf, 0);
    return code;
}

}  // namespace

int zemloCommandTime(zemloInterp *interp, int argc, char **argv, void *) {
    const TimeOptions o = read_options(argc, argv);
    if (o.words.size() <= 1) return time_now(interp, o);
    const char *name = argv[0];
    const char *first = o.words[1];
    // The test order decides the meaning: a time text is tried before a number, and only a word
    // that is neither gets evaluated as a script.
    if (is_time_string(first)) return time_text(interp, name, first);
    if (!is_decimal(first)) return time_script(interp, o);
    return time_serial(interp, o, name, first);
}
