#include "engine/eval/shown_words.h"

#include <string.h>

namespace {

struct SecretOption {
    const char *command;
    const char *option;  // the word after it is the secret
    int first;           // first word position read as an option
};

const SecretOption kSecretOptions[] = {
    {"http", "-u", 2},
    {"http", "-p", 2},
};

char kMask[] = "***";

}  // namespace

char *zemloShownWord(int argc, char **argv, int i) {
    if (i < 1 || i >= argc || !argv[0]) return argv[i];
    // "::http" runs http too.
    const char *command = (argv[0][0] == ':' && argv[0][1] == ':') ? argv[0] + 2 : argv[0];
    for (const SecretOption &s : kSecretOptions)
        if (i - 1 >= s.first && argv[i - 1] && strcmp(argv[i - 1], s.option) == 0 && strcmp(command, s.command) == 0)
            return kMask;
    return argv[i];
}
