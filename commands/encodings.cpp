// md5, md5_file, tohex, fromhex and base64.
#include "commands/encodings.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/lists_util.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/eval/escapes.h"
#include "engine/vars/byte_values.h"
#include "engine/vars/variables.h"
#include "incw/base64.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/hexbytes.h"
#include "incw/md5.h"

namespace {

// The format must take, in this order, the command, the type's name, the level as an integer and
// the procedure.
int report_type(zemloInterp *interp, const char *format, const char *cmd, const zemloVar *v) {
    zemloReportError(interp, format, cmd, zemloTypeName(v->type), strcmd::level(interp), strcmd::proc(interp));
    return 1;
}

}  // namespace

int zemloCommandMd5(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    std::string data = argv[1];
    if (strcmd::has_word(argc, argv, 2, "-var")) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        if (!v) return strcmd::var_not_found(interp, argv[0], argv[1]);
        // Only a plain variable holds bytes; the length field of a struct is
        // its block's size, not that of the address text in its value.
        data = v->type == ZEMLO_VT_AUTO ? bytevals::bytes_of(v) : strcmd::value_of(v);
    }
    char hex[33];
    // The size is passed along, so zero bytes inside a variable's data count towards the digest.
    md5_hex(hex, data.data(), static_cast<int>(data.size()));
    return strcmd::set_result(interp, hex);
}

int zemloCommandMd5File(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // A copy with its terminator, because the unescaping works on writable text and argv should
    // keep its bytes.
    std::vector<char> path(argv[1], argv[1] + strlen(argv[1]) + 1);
    if (opt_escape) zemloUnescapeCrLfTab(path.data());
    char hex[33];
    return strcmd::set_result(interp, md5_file(path.data(), hex) ? hex : "0");
}

int zemloCommandToHex(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // Each byte becomes two digits, so at most half of kMaxText is read.
    int n = static_cast<int>(strnlen(argv[1], strcmd::kMaxText / 2));
    if (argc > 2) {
        // The count can only shorten: for "abc", 2 gives "6162" and 9 still gives all three bytes.
        // Zero or less, like an empty text, returns below without setting a result.
        int32_t want = crt_atoi(argv[2]);
        if (want < n) n = want;
    }
    if (n <= 0) return 0;
    // One byte more than the digits, for a terminator; the resize afterwards takes it off again.
    std::string hex(2 * static_cast<size_t>(n) + 1, '\0');
    bytes_to_hex(reinterpret_cast<const unsigned char *>(argv[1]), n, &hex[0], n);
    hex.resize(2 * static_cast<size_t>(n));
    return strcmd::set_result(interp, hex);
}

int zemloCommandFromHex(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *hex = argv[1];
    if (hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex += 2;
    size_t len = strlen(hex);
    // Measured after the prefix, so "0x4" has length 1 and fails, without a message from here.
    if (len < 2) return 1;
    // An odd digit count is rounded up: 3 digits give (3 + 1) / 2 = 2 bytes, plus one spare zero
    // that ends the text.
    std::string bytes((len + 1) / 2 + 1, '\0');
    hex_to_bytes(hex, &bytes[0], static_cast<int>((len + 1) / 2));
    // Passed as a C string, so the result ends at the first zero byte: "410042" gives "A".
    return strcmd::set_result(interp, bytes.c_str());
}

int zemloCommandBase64(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded("zemloCommandBase64", [&] {
        bool decode = false, by_var = false;
        int wrap = 0;
        for (int i = 2; i < argc; i++) {
            if (strcmp(argv[i], "-decode") == 0) decode = true;
            if (strcmp(argv[i], "-var") == 0) by_var = true;
            // The number after the option is consumed with it. As the last word the option has no
            // number and is ignored; a negative number counts as 0.
            if ((strcmp(argv[i], "-format") == 0 || strcmp(argv[i], "-wrap") == 0) && i + 1 < argc) {
                wrap = crt_atoi(argv[++i]);
                if (wrap < 0) wrap = 0;
            }
        }
        std::string text = argv[1];
        if (by_var) {
            zemloVar *v = zemloGetVar(interp, argv[1], -1);
            if (!v) return strcmd::var_not_found(interp, argv[0], argv[1]);
            // Applies to -decode as well: with -var, only a plain variable is accepted.
            if (v->type != ZEMLO_VT_AUTO)
                return report_type(interp, "%s: Can't encode type '%s' at level %i in %s\r\n", argv[0], v);
            text = strcmd::value_of(v);
        }
        // Empty input is answered here, before either direction runs, so it cannot end in the
        // encoder's error below.
        if (text.empty()) return strcmd::set_result(interp, "");
        HeapText out;
        if (decode) {
            DecodeString64(text.c_str(), &out.p);
            return strcmd::set_result(interp, out.p ? out.p : "");
        }
        if (!EncodeString64(text.data(), &out.p, static_cast<int>(text.size()), wrap, 1)) {
            zemloReportError(interp, "%s: Unexpected error at level %i in %s\r\n", argv[0], strcmd::level(interp),
                             strcmd::proc(interp));
            return 1;
        }
        return strcmd::set_result(interp, out.p);
    });
}
