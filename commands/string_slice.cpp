// slice: cuts each line of a text into fields at fixed column stops and
// writes the fields as a list.
#include <string.h>

#include <string>
#include <vector>

#include "commands/string_cmd.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "incw/crt_numbers.h"

using namespace strcmd;

namespace {

void write_field(std::string &out, std::string field) {
    while (!field.empty() && field.back() == ' ') field.pop_back();
    if (field.empty())
        out += "{}";
    else if (field.find_first_of(" \t") != std::string::npos)
        ((out += '{') += field) += '}';
    else
        out += field;
    out += ' ';
}

// Columns are 1-based and restart on every line; CR takes a column but is
// not copied. The characters after a line's last stop form one more field.
std::string slice_text(const char *text, const std::vector<long> &stops) {
    std::string out, field;
    size_t stop = 0;
    long column = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '\n') {
            if (!field.empty()) write_field(out, field);
            field.clear();
            stop = 0;
            column = 0;
            continue;
        }
        column++;
        bool leading = field.empty() && (*p == ' ' || *p == '\t');
        if (*p != '\r' && !leading) field += *p;
        if (stop < stops.size() && column == stops[stop]) {
            write_field(out, field);
            field.clear();
            stop++;
        }
    }
    if (!field.empty()) write_field(out, field);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

int zemloCommandSlice(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    if (argc == 2) return set_result(interp, argv[1]);
    std::vector<long> stops;
    for (int i = 2; i < argc; i++) {
        long s = crt_atol(argv[i]);
        if (!stops.empty() && s < stops.back())
            return zemloReportError(interp, "%s: stop value %li out of sequence at level %i in %s\r\n", argv[0], s,
                                    level(interp), proc(interp));
        stops.push_back(s);
    }
    return set_result(interp, slice_text(argv[1], stops));
}
