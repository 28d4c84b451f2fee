// binary: byte strings kept in plain variables (tohex, fromhex, update,
// base64, length, set, memcpy, readfile).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/encodings.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/value_limits.h"
#include "engine/eval/escapes.h"
#include "engine/eval/setvar.h"
#include "engine/vars/byte_values.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/base64.h"
#include "incw/crt_numbers.h"
#include "incw/fileio.h"
#include "incw/heapstr.h"
#include "incw/hexbytes.h"

namespace {

// One call of `binary`: the words and the messages, which all start with
// the command and the subcommand. Each message fails the call with 1, also
// when on_error took the report.
struct Call {
    // The words belong to the caller: a Call only points at them and must not outlive the command
    // that built it.
    zemloInterp *interp;
    int argc;
    char **argv;

    // Past the last word this gives an empty string, never NULL, so an optional word can be
    // printed or looked up without testing argc first.
    const char *word(int i) const { return i < argc ? argv[i] : ""; }
    int fail(const char *what) const {
        zemloReportError(interp, "%s %s: %s at level %i in %s\r\n", argv[0], argv[1], what, strcmd::level(interp),
                         strcmd::proc(interp));
        return 1;
    }
    // The format must hold three %s, then %i and %s, in the order command, subcommand, name,
    // level, proc. A format with another order would read the wrong arguments.
    int fail_name(const char *format, const char *name) const {
        zemloReportError(interp, format, argv[0], argv[1], name, strcmd::level(interp), strcmd::proc(interp));
        return 1;
    }
    int not_found(const char *name) const { return fail_name("%s %s: Variable '%s' not found at level %i in %s\r\n", name); }
    int exception() const {
        zemloReportError(interp, "Exception in %s %s %s at level %i in %s\r\n", argv[0], argv[1], word(2),
                         strcmd::level(interp), strcmd::proc(interp));
        return 1;
    }
    int result(const char *text) const { return strcmd::set_result(interp, text); }
};

// 1 after reporting why a variable cannot take bytes; 0 when it can. The
// reporter's own answer is no guide: it is 0 when on_error took the report.
int refuse_target(const Call &c, const zemloVar *v, const char *name) {
    // The tests run from the type down, so a variable that is not plain gets the type message even
    // when it is constant too.
    if (v->type != ZEMLO_VT_AUTO)
        zemloReportError(c.interp, "%s %s: Requires a simple variable, Found %li (%s) at level %i in %s\r\n",
                         c.argv[0], c.argv[1], static_cast<long>(v->type), zemloTypeName(v->type),
                         strcmd::level(c.interp), strcmd::proc(c.interp));
    else if (v->is_constant)
        strcmd::const_refused(c.interp, (std::string(c.argv[0]) + " " + c.argv[1]).c_str(), name);
    else if (bytevals::is_element_alias(v))
        c.fail_name("%s %s: Can't keep bytes in the array element '%s' at level %i in %s\r\n", name);
    else
        return 0;
    return 1;
}

// name(subscript): an array element, whose value is a table text.
bool names_element(const char *name) {
    // A parenthesis must stand after at least one character and the name must end in ')': "a(1)"
    // is an element, "(1)" and "a(1" are not. The index strlen - 1 is valid because a found '('
    // means the name is not empty.
    const char *open = strchr(name, '(');
    return open && open != name && name[strlen(name) - 1] == ')';
}

// The variable named, made with an empty value when missing, or NULL after
// a report.
zemloVar *target(const Call &c, const char *name) {
    if (names_element(name)) {
        c.fail_name("%s %s: Can't keep bytes in the array element '%s' at level %i in %s\r\n", name);
        return nullptr;
    }
    // An existing variable is judged by refuse_target and comes back with its old value still in
    // place; the caller overwrites it later.
    zemloVar *v = zemloGetVar(c.interp, name, -1);
    if (v) return refuse_target(c, v, name) ? nullptr : v;
    // set_var answers only with a status, so the new variable has to be looked up again to get its
    // record. Failure of either step ends in the same message.
    if (set_var(c.interp, name, "") != 0 || !(v = zemloGetVar(c.interp, name, -1))) {
        c.fail_name("%s %s: Can't create new variable '%s' at level %i in %s\r\n", name);
        return nullptr;
    }
    return v;
}

// A variable that is not there, or is no plain one, is refused without a report.
zemloVar *quiet_target(const Call &c, const char *name) {
    // Makes the same refusals as target() but leaves the report to the caller. fromhex and base64
    // -decode use it, since they answer any failure with result 0 and one message of their own.
    if (names_element(name)) return nullptr;
    zemloVar *v = zemloGetVar(c.interp, name, -1);
    if (v && (v->type != ZEMLO_VT_AUTO || v->is_constant || bytevals::is_element_alias(v))) return nullptr;
    if (!v && set_var(c.interp, name, "") != 0) return nullptr;
    return v ? v : zemloGetVar(c.interp, name, -1);
}

// The value of `binary set`: \xH or \xHH writes that byte, \\ one
// backslash; every other character, a backslash before anything else
// included, writes itself.
std::string decode_value(const char *s, size_t keep) {
    std::string out;
    // keep counts bytes written, not characters read: \x41\x42C with keep 2 gives the two bytes
    // AB, though eight characters were consumed.
    while (*s && out.size() < keep) {
        int digits = 0;
        if (s[0] == '\\' && (s[1] == 'x' || s[1] == 'X')) {
            int byte = parse_hex_byte(s + 2, &digits);
            // digits tells how many hex digits were read. With none, as in \xZZ, nothing is
            // skipped and the backslash falls through to the last line, which writes it as itself.
            if (digits > 0) {
                out += static_cast<char>(byte);
                s += 2 + digits;
                continue;
            }
        }
        if (s[0] == '\\' && s[1] == '\\') {
            out += '\\';
            s += 2;
            continue;
        }
        out += *s++;
    }
    return out;
}

// Without -var the word itself is converted, up to its terminator. With -var the bytes come from
// the variable, so zero bytes inside it are converted as well.
int sub_tohex(const Call &c) {
    std::string bytes = c.argv[2];
    if (c.argc > 3 && strcmp(c.argv[3], "-var") == 0) {
        zemloVar *v = zemloGetVar(c.interp, c.argv[2], -1);
        if (!v) return c.not_found(c.argv[2]);
        // Only a byte string (byte length set) is converted, and only that many
        // bytes of it; a plain text waits for `binary update`.
        const int32_t n = bytevals::owner(v)->length;
        if (v->type != ZEMLO_VT_AUTO || n < 1) return c.fail("Failed to encode");
        bytes = bytevals::bytes_of(v);
        if (bytes.size() > static_cast<size_t>(n)) bytes.resize(static_cast<size_t>(n));
    }
    static const char kDigits[] = "0123456789abcdef";
    // Each byte becomes two digits, so the doubled size is checked before the text is built.
    zemloCheckValueLength(2 * bytes.size());
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (unsigned char b : bytes) {
        // The high half goes first: byte 0x4F gives "4", then "f".
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return c.result(hex.c_str());
}

int sub_fromhex(const Call &c) {
    const char *hex = c.argv[2];
    size_t len = strlen(hex);
    // The length is tested before the variable is looked up, so an empty or odd-length text does
    // not create the target. A NULL v then skips the loop and leads to the failure below.
    zemloVar *v = (len >= 2 && len % 2 == 0) ? quiet_target(c, c.word(3)) : nullptr;
    std::string bytes;
    for (size_t i = 0; v && i < len; i += 2) {
        int digits;
        bytes += static_cast<char>(parse_hex_byte(hex + i, &digits));
    }
    // All bytes are gathered before the variable is written, so its value changes in this one
    // step. On failure the result is 0 and the call also returns 1.
    if (!v || !bytevals::store_bytes(v, bytes.data(), bytes.size())) {
        c.result("0");
        return c.fail("Failed to encode");
    }
    return c.result("1");
}

// Turns a plain text into a byte string by recording its length. After this tohex -var and base64
// -var accept the value; without it they see no bytes.
int sub_update(const Call &c) {
    zemloVar *v = zemloGetVar(c.interp, c.argv[2], -1);
    if (!v) {
        c.result("0");
        return c.not_found(c.argv[2]);
    }
    // A missing text, or an empty one without a byte length, gives result 0 with no report, unlike
    // the missing variable above.
    if (v->type != ZEMLO_VT_AUTO || !zemloVarText(v) || (v->length <= 0 && !*zemloVarText(v))) return c.result("0");
    // A length already set is kept. Measuring again with strlen would stop at the first zero byte
    // and lose everything behind it.
    if (v->length == 0) zemloSetByteLength(v, static_cast<int32_t>(strlen(zemloVarText(v))));
    return c.result("1");
}

int sub_base64(const Call &c) {
    std::string bytes = c.argv[2];
    // Options start at word 3, or at word 4 when word 3 is -var.
    int from = 3;
    if (c.argc > 3 && strcmp(c.argv[3], "-var") == 0) {
        from = 4;
        zemloVar *v = zemloGetVar(c.interp, c.argv[2], -1);
        if (!v) return c.not_found(c.argv[2]);
        if (v->type != ZEMLO_VT_AUTO || !zemloVarText(v))
            return c.fail_name("%s %s: Invalid variable '%s' at level %i in %s\r\n", c.argv[2]);
        // Only a variable with a byte length supplies bytes. A plain text counts as empty here,
        // and the call answers with an empty result until `binary update` has run on it.
        bytes = bytevals::owner(v)->length > 0 ? bytevals::bytes_of(v) : std::string();
    }
    bool decode = false;
    const char *to = nullptr;
    for (int i = from; i < c.argc; i++) {
        // The first -encode or -decode decides, and the word after it names the target. With
        // neither option the bytes are encoded and the text becomes the result.
        if (strcmp(c.argv[i], "-encode") != 0 && strcmp(c.argv[i], "-decode") != 0) continue;
        decode = strcmp(c.argv[i], "-decode") == 0;
        to = i + 1 < c.argc ? c.argv[i + 1] : nullptr;
        break;
    }
    if (bytes.empty()) return c.result("");
    HeapText out;
    if (decode) {
        zemloVar *v = to ? quiet_target(c, to) : nullptr;
        // Decoding needs a target: without one v is NULL, n stays 0 and the call fails. The n <= 0
        // test comes first, so store_bytes is never given a NULL variable.
        int n = v ? DecodeString64(bytes.c_str(), &out.p) : 0;
        if (n <= 0 || !bytevals::store_bytes(v, out.p, static_cast<size_t>(n))) {
            c.result("0");
            return c.fail("Failed to decode");
        }
        return c.result("1");
    }
    // The size is passed along with the data, so zero bytes inside the string are encoded and do
    // not end it.
    if (!EncodeString64(bytes.data(), &out.p, static_cast<int>(bytes.size()), 0, 1)) return c.fail("Unexpected error");
    if (!to) return c.result(out.p);
    // The text goes where `set` would put it; a target it refuses is left alone.
    if (zemloSetOrGetVar(c.interp, to, out.p, 0) != 0) return 0;
    return c.result("1");
}

// A word that names no variable is measured itself: "hello" gives 5 when no variable hello exists.
// An existing variable takes precedence and gives its byte length.
int sub_length(const Call &c) {
    zemloVar *v = zemloGetVar(c.interp, c.argv[2], -1);
    if (!v) return strcmd::set_result_long(c.interp, static_cast<long>(strlen(c.argv[2])));
    // refuse_target always reports and returns 1 here, because the type is known not to be plain.
    if (v->type != ZEMLO_VT_AUTO) return refuse_target(c, v, c.argv[2]);
    return strcmd::set_result_long(c.interp, static_cast<long>(bytevals::length_of(v)));
}

int sub_set(const Call &c) {
    if (c.argc < 4) return zemloArityError(c.interp, c.argc, c.argv);
    size_t keep = strcmd::kMaxText;
    // The search starts behind the value, so a value that reads "-length" is not taken for the
    // option. Zero and negative lengths are skipped, and the first positive one wins.
    for (int i = 4; i + 1 < c.argc; i++)
        if (strcmp(c.argv[i], "-length") == 0 && crt_atoi(c.argv[i + 1]) > 0) {
            keep = static_cast<size_t>(crt_atoi(c.argv[i + 1]));
            break;
        }
    zemloVar *v = target(c, c.argv[2]);
    if (!v) return 1;
    std::string bytes = decode_value(c.argv[3], keep);
    if (!bytevals::store_bytes(v, bytes.data(), bytes.size())) return c.fail("Unexpected error");
    return c.result("1");
}

// The bytes come through the memory guard: a range that does not lie wholly
// inside one live block is refused before anything is read or changed.
int sub_memcpy(const Call &c) {
    if (c.argc < 5) return zemloArityError(c.interp, c.argc, c.argv);
    int64_t address = crt_atoi64(c.argv[3]);
    int32_t length = crt_atoi(c.argv[4]);
    // The length is tested while still signed; cast to size_t first, a negative one would become a
    // huge count.
    if (length < 1 || address == 0) return c.exception();
    size_t n = static_cast<size_t>(length);
    if (!memguard_fits(address, n)) return c.exception();
    // The bytes are copied into a buffer of their own before the target is looked up or made. The
    // source may therefore lie in the target's own value, and a refused range creates no variable.
    std::string bytes(n, '\0');
    if (!memguard_read(address, &bytes[0], n)) return c.exception();
    zemloVar *v = target(c, c.argv[2]);
    if (!v) return 1;
    if (!bytevals::store_bytes(v, bytes.data(), n)) return c.fail("Unexpected error");
    return c.result("1");
}

int sub_readfile(const Call &c) {
    if (c.argc < 4) return zemloArityError(c.interp, c.argc, c.argv);
    // A writable copy with its terminator (the + 1), since the unescaping below works in place and
    // the caller's word must stay as it is.
    std::vector<char> path(c.argv[2], c.argv[2] + strlen(c.argv[2]) + 1);
    if (opt_escape) zemloUnescapeCrLfTab(path.data());
    zemloVar *v = target(c, c.argv[3]);
    if (!v) return 1;
    // The target is emptied before the file is read, so a failed read leaves it empty and not with
    // its old value. A file of zero bytes also counts as a failure below.
    bytevals::store_bytes(v, "", 0);
    HeapText data;
    int n = read_file(path.data(), &data.p, 0, "rb", 0);
    if (n <= 0 || !bytevals::store_bytes(v, data.p, static_cast<size_t>(n))) return c.fail("Unexpected error");
    return c.result("1");
}

int dispatch(const Call &c) {
    struct Sub {
        const char *name;
        int (*run)(const Call &);
    };
    static const Sub kSubs[] = {{"tohex", sub_tohex},   {"fromhex", sub_fromhex}, {"update", sub_update},
                                {"base64", sub_base64}, {"length", sub_length},   {"set", sub_set},
                                {"memcpy", sub_memcpy}, {"readfile", sub_readfile}};
    // Names are compared exactly, case included. An unknown subcommand ends in the exception
    // message, which shows the word after it.
    for (const Sub &s : kSubs)
        if (strcmp(c.argv[1], s.name) == 0) return s.run(c);
    return c.exception();
}

}  // namespace

int zemloCommandBinary(zemloInterp *interp, int argc, char **argv, void *) {
    // This guarantees argv[1] and argv[2] for every subcommand; set, memcpy and readfile check for
    // the further words they need.
    if (argc < 3) return zemloArityError(interp, argc, argv);
    try {
        return dispatch(Call{interp, argc, argv});
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException("zemloCommandBinary", argv[0]);
        return 1;
    }
}
