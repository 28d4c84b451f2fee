/*
 * Shared groundwork of the date commands: it sets results, splits a text into date and time, and
 * turns a serial's fraction into a time of day or epoch seconds. The conversions nudge the value
 * upwards before truncating, so that a binary fraction just under a whole second does not lose
 * that second.
 */
#include "syscommands/date_text.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/core/errors.h"
#include "incw/day_serial.h"
#include "incw/numhelpers.h"
#include "incw/numtext.h"

namespace dates {

int level(zemloInterp *interp) {
    return (interp && interp->callframe) ? interp->callframe->level : 0;
}

int set_text(zemloInterp *interp, const char *text) {
    zemloSetResult(interp, text, 0);
    return 0;
}

int set_number(zemloInterp *interp, long long n) {
    char buf[32];
    snprintf(buf, sizeof buf, "%lld", n);
    return set_text(interp, buf);
}

DateTimeParts split_date_time(const char *text, const char *second) {
    DateTimeParts p;
    const std::string t = text ? text : "";
    const size_t blank = t.find_first_of(" \t");
    if (blank != std::string::npos) {
        std::string a = t.substr(0, blank), b = t.substr(blank + 1);
        // The half with the colon is the time, so "14:30 2024/03/05" is turned round. Later blanks
        // stay inside the second half.
        if (a.find(':') != std::string::npos) std::swap(a, b);
        p.date = a;
        p.time = b;
        p.has_date = p.has_time = true;
    } else if (t.find(':') != std::string::npos) {
        p.time = t;
        p.has_time = true;
    } else {
        p.date = t;
        p.has_date = true;
    }
    // The second word can fill in just the part that is still missing; it does not replace one
    // already found.
    if (second && second[0] != '-' && !(p.has_date && p.has_time)) {
        if (!p.has_time && strchr(second, ':')) {
            p.time = second;
            p.has_time = true;
        } else if (!p.has_date && (strchr(second, '-') || strchr(second, '/'))) {
            p.date = second;
            p.has_date = true;
        }
    }
    return p;
}

void serial_time_of_day(double serial, int *hours, int *minutes, int *seconds) {
    // 0.75 gives 64800.075, hence 18:00:00. Close to midnight the nudge can pass the day's end:
    // 0.999999 gives 86400.01 and hour 24, which serial_time_checked refuses.
    const long long s = static_cast<long long>(frac_part(serial) * 86400.1);
    *hours = abs(static_cast<int>(s / 3600));
    *minutes = abs(static_cast<int>((s % 3600) / 60));
    *seconds = abs(static_cast<int>(s % 60));
}

bool serial_time_checked(zemloInterp *interp, const char *name, double serial, int *hours, int *minutes,
                         int *seconds) {
    serial_time_of_day(serial, hours, minutes, seconds);
    if (*hours <= 23) return true;
    zemloReportError(interp, "%s: Time value in '%s' -> %2.2i:%2.2i:%2.2i is out of range at level %i in %s\r\n", name,
                     real_text(serial, 6).c_str(), *hours, *minutes, *seconds, level(interp), zemloProcName(interp));
    set_text(interp, "0.0");
    return false;
}

long long serial_epoch_seconds(double serial) {
    // The added 2e-9 of a day is about 0.00017 seconds: 25569.5 gives 43200.00017, truncated to
    // 43200.
    return x86_double_to_i64((serial + 2e-9 - SERIAL_EPOCH) * 86400.0);
}

}  // namespace dates
