// What a prepared script's one command may be answered with in place.
#include "engine/in_place_answers.h"

#include <string.h>

namespace inplace {

namespace {

// A name a lookup through a memo finds as it is written: no element, no
// level prefix, no struct field.
bool plain_name(const char *name) {
    if (!*name) return false;
    for (const char *p = name; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
            return false;
    return true;
}

bool is_incr_name(const char *n) {
    return !strcmp(n, "incr") || !strcmp(n, "decr") || !strcmp(n, "++") || !strcmp(n, "--");
}

Answer relation(const PlanWord *words, Answer a) {
    a.relation = ops_relation(words[0].text);
    if (a.relation == kRelNone) return Answer();
    Operand *ops[2] = {&a.left, &a.right};
    for (int i = 1; i <= 2; i++) {
        const PlanWord &w = words[i];
        Operand &o = *ops[i - 1];
        if (w.text) {
            if (!ops_plain_integer(w.text, &o.whole)) return Answer();
        } else {
            if (!plain_name(w.name)) return Answer();
            o.name = w.name;
            o.memo = w.memo;
        }
    }
    a.kind = kRelation;
    return a;
}

// incr and set: every word written out, the variable's memo its site's.
Answer write(const PlanWord *words, int count, zemloVarMemo *target, Answer a) {
    char *argv[4] = {};
    for (int i = 0; i < count; i++) {
        if (!words[i].text) return Answer();
        argv[i] = const_cast<char *>(words[i].text);
    }
    if (!target || !plain_name(argv[1])) return Answer();
    a.left.name = argv[1];
    a.left.memo = target;
    if (evalx::is_set_word(argv[0]) && count == 3) {
        const size_t len = strlen(argv[2]);
        if (len < 1 || len > 16) return Answer();
        a.kind = kSet;
        a.text = argv[2];
        a.text_len = static_cast<int>(len);
        a.text_whole = ops_plain_integer(argv[2], &a.whole);
        return a;
    }
    if (!is_incr_name(argv[0]) || !zemloIncrStep(count, argv, &a.step)) return Answer();
    a.kind = kIncr;
    return a;
}

}  // namespace

Answer plan(const PlanWord *words, int count, evalx::CommandMemo *command, zemloVarMemo *target) {
    Answer a;
    a.command = command;
    if (count < 2 || count > 3 || !words[0].text) return Answer();
    if (count == 3 && ops_relation(words[0].text) != kRelNone) return relation(words, a);
    return write(words, count, target, a);
}

}  // namespace inplace
