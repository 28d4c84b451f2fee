// asc, ip_to_long, long_to_ip, mkn/cvn (one handler), and the date serial
// conversions iso_to_double, double_to_ctime and ctime_to_double.
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "commands/conversions.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "incw/crt_numbers.h"
#include "incw/date_parse.h"
#include "incw/day_serial.h"
#include "incw/ipv4.h"
#include "incw/numtext.h"
#include "incw/packnum.h"

int zemloCommandAsc(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    // One leading backslash is skipped, so \A gives 65 like A. A lone backslash and an empty word
    // both end on the terminator and give 0.
    const char *c = argv[1][0] == '\\' ? argv[1] + 1 : argv[1];
    char buf[8];
    // The cast to unsigned char keeps bytes from 128 up positive; a signed char would come out as
    // a huge number and be cut by the small buffer.
    snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(static_cast<unsigned char>(*c)));
    return strcmd::set_result(interp, buf);
}

int zemloCommandIpToLong(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // The largest 32-bit value, 4294967295, needs ten digits and a terminator, so it fits.
    char buf[16];
    snprintf(buf, sizeof buf, "%u", ip_to_long(argv[1]));
    return strcmd::set_result(interp, buf);
}

int zemloCommandLongToIp(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    char rec[16];
    return strcmd::set_result(interp, long_to_ip(rec, static_cast<uint32_t>(crt_atoi(argv[1]))));
}

int zemloCommandMkn(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // The command's own name picks the direction, with a leading "::" dropped. Case matters here,
    // unlike in the casts, and a call under any other name is reported as an error.
    const char *name = (argv[0][0] == ':' && argv[0][1] == ':') ? argv[0] + 2 : argv[0];
    char *text;
    if (strcmp(name, "mkn") == 0)
        text = reinterpret_cast<char *>(pack_number_string(argv[1], 0));
    else if (strcmp(name, "cvn") == 0)
        text = unpack_number_string(reinterpret_cast<const unsigned char *>(argv[1]), 0);
    else
        return zemloReportError(interp, "Error in: %s %s at level %i in %s\r\n", argv[0], argv[1], strcmd::level(interp),
                                strcmd::proc(interp));
    // The text is heap memory owned by this handler, so it is freed only after the result is set.
    // NULL gives an empty result, and free accepts it.
    strcmd::set_result(interp, text ? text : "");
    free(text);
    return 0;
}

int zemloCommandIsoToDouble(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    double serial = parse_date_string(argv[1]);
    // The parser signals failure with this one reserved value, so it must be tested before the
    // number is formatted; otherwise it would be printed like a date.
    if (serial == DATE_PARSE_FAILED)
        return zemloReportError(interp, "%s: Invalid date '%s' at level %i in %s\r\n", argv[0], argv[1],
                                strcmd::level(interp), strcmd::proc(interp));
    return strcmd::set_result(interp, real_text(serial, 6));
}

// The seconds are printed in 64 bits, so times past 2038 come out whole.
int zemloCommandDoubleToCtime(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    char buf[32];
    // The cast makes the argument match PRId64 whatever width time_t has on the platform.
    snprintf(buf, sizeof buf, "%" PRId64, static_cast<int64_t>(date_serial_to_time_t(crt_atof(argv[1]))));
    return strcmd::set_result(interp, buf);
}

int zemloCommandCtimeToDouble(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    char buf[400];
    // The seconds are read as a real, so fractions and values beyond 32 bits reach the conversion.
    format_real(buf, sizeof buf, time_t_to_date_serial(crt_atof(argv[1])), 15);
    // Cuts to 42 characters, the same limit the casts use for their results.
    if (strlen(buf) > 42) buf[42] = '\0';
    return strcmd::set_result(interp, buf);
}
