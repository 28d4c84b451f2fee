// The words of a command as traces and call-trace summaries show them:
// values that carry credentials (http's -u and -p) are shown as "***".
#pragma once

// argv[i], or the mask when it is such a value.
char *zemloShownWord(int argc, char **argv, int i);
