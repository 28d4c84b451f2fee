// encrypt and decrypt: the keyed XOR scramble, carried as Base64 text. It
// obfuscates; it is not encryption, and texts stored with it depend on the
// exact key stream, so it stays as it is.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/encodings.h"
#include "commands/lists_util.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/vars/variables.h"
#include "incw/base64.h"
#include "incw/heapstr.h"
#include "incw/random.h"
#include "incw/xorcipher.h"

namespace {

// The text (or the value of the variable it names with -var) and the key:
// the last word after the text that is not -var; NULL when there is none.
bool read_words(zemloInterp *interp, int argc, char **argv, const char *verb, std::string &text, const char *&key) {
    key = nullptr;
    for (int i = argc - 1; i >= 2 && !key; i--)
        if (strcmp(argv[i], "-var") != 0) key = argv[i];
    text = argv[1];
    if (!strcmd::has_word(argc, argv, 2, "-var")) return true;
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v) {
        strcmd::var_not_found(interp, argv[0], argv[1]);
        return false;
    }
    if (v->type != ZEMLO_VT_AUTO) {
        zemloReportError(interp, "%s: Can't %s type '%s' at level %i in %s\r\n", argv[0], verb, zemloTypeName(v->type),
                         strcmd::level(interp), strcmd::proc(interp));
        return false;
    }
    text = strcmd::value_of(v);
    return true;
}

// The key stream restarts from the key's checksum on every call; without a
// key the generator takes the clock and the bytes stay as they are.
void scramble(std::string &bytes, const char *key) {
    rand_seed(static_cast<unsigned>(key_checksum(key)));
    scramble_xor(&bytes[0], static_cast<int>(bytes.size()), key);
}

}  // namespace

int zemloCommandEncrypt(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded("zemloCommandEncrypt", [&] {
        std::string text;
        const char *key;
        if (!read_words(interp, argc, argv, "encrypt", text, key)) return 1;
        if (text.empty()) return strcmd::set_result(interp, "");
        scramble(text, key);
        HeapText out;
        if (!EncodeString64(text.data(), &out.p, static_cast<int>(text.size()), 0, 1)) {
            strcmd::set_result(interp, "");
            return 1;
        }
        return strcmd::set_result(interp, out.p);
    });
}

int zemloCommandDecrypt(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded("zemloCommandDecrypt", [&] {
        std::string text;
        const char *key;
        if (!read_words(interp, argc, argv, "decrypt", text, key)) return 1;
        HeapText raw;
        int n = DecodeString64(text.c_str(), &raw.p);
        if (n <= 0) return strcmd::set_result(interp, "");
        std::string bytes(raw.p, static_cast<size_t>(n));
        scramble(bytes, key);
        return strcmd::set_result(interp, bytes.c_str());
    });
}
