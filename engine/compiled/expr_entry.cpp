/*
 * Serves expression evaluations and the expr command from programs kept in a store, and turns to
 * the general evaluator where no program is found or may_run refuses one. Evaluations meet in
 * evaluate_program, reached with a recent program, with one found by shape or text, or with one a
 * loop condition holds. The expr command chooses in the same way, but its answer goes into the
 * interpreter's result. While zemlo_kept_verifying is set, a pure run is undone, evaluated again
 * by the general course and compared, and the second outcome stands. The engine gets at all this
 * through the table kCompiled.
 */
#include "engine/compiled/expr_entry.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/compiled/expr_condition.h"
#include "engine/compiled/expr_run.h"
#include "engine/compiled/expr_store.h"
#include "engine/core/errors.h"
#include "engine/expr/expr_general.h"
#include "engine/expr/expr_infix.h"
#include "engine/vars/kept_forms.h"
#include "incw/heapstr.h"

namespace compiled {

namespace {

// What an evaluation leaves that a script can see.
struct Seen {
    int code = 0;
    std::string value, result;
    // Tells no value from an empty one: both leave value empty.
    bool has_value = false;
    int32_t counter = 0;
    int32_t result_type = 0;
    int last_code = 0;
    // Not put back by restore, so two outcomes match only when the second evaluation leaves the
    // serial where the run left it.
    uint64_t reports = 0;

    static Seen now(zemloInterp *interp) {
        Seen s;
        s.result = zemloResultText(interp);
        s.counter = interp->cmd_counter;
        s.result_type = interp->last_result_type;
        s.last_code = interp->last_code;
        s.reports = zemlo_report_serial;
        return s;
    }
    // Gives the second evaluation the state the run started from. Without it a run that moved the
    // counter from 10 to 12 would have the scan start at 12 and end at 14, and the two would
    // differ for no fault.
    void restore(zemloInterp *interp) const {
        zemloSetResult(interp, result.c_str(), (int)result.size());
        interp->cmd_counter = counter;
        interp->last_result_type = result_type;
        interp->last_code = last_code;
    }
    bool operator==(const Seen &o) const {
        return code == o.code && has_value == o.has_value && value == o.value && result == o.result &&
               counter == o.counter && result_type == o.result_type && last_code == o.last_code &&
               reports == o.reports;
    }
};

// A compiled run that answered otherwise than the scan is a fault of the
// compiler or the runner, never of the script: it stops the checking build.
[[noreturn]] void differs(const char *text, const Seen &ran, const Seen &scanned) {
    // Each pair is the run's answer, then the scan's. has_value and reports are compared but not
    // printed, so a message whose pairs all agree points to one of those.
    fprintf(stderr,
            "compiled expression differs from its scan: '%s': code %d/%d, value '%s'/'%s', result '%s'/'%s', "
            "commands %d/%d, tag %d/%d, last code %d/%d\n",
            text, ran.code, scanned.code, ran.value.c_str(), scanned.value.c_str(), ran.result.c_str(),
            scanned.result.c_str(), (int)ran.counter, (int)scanned.counter, (int)ran.result_type,
            (int)scanned.result_type, ran.last_code, scanned.last_code);
    abort();
}

// zemloEvalExpr's course for a program that may run.
int evaluate_compiled(zemloInterp *interp, const char *text, const Code &code, const Params *params, char **out) {
    if (!zemlo_kept_verifying) return run_expression(interp, code, params, out, false).code;
    const Seen before = Seen::now(interp);
    RunOutcome o = run_expression(interp, code, params, out, false);
    // A run that is not pure has done something a second evaluation would do again, such as
    // running a bracket's script, so its outcome stands unchecked.
    if (!o.pure) return o.code;
    Seen ran = Seen::now(interp);
    ran.code = o.code;
    ran.has_value = *out != nullptr;
    if (*out) ran.value = *out;
    // The run's value is already copied into ran; the scan must find *out empty, as the run did.
    heapstr_free(out);
    before.restore(interp);
    Seen scanned;
    scanned.code = exprgen::evaluate(interp, text, out);
    // The lambda still reads the code from the old scanned; the assignment replaces it only after
    // the whole snapshot is made.
    scanned = [&] {
        Seen s = Seen::now(interp);
        s.code = scanned.code;
        s.has_value = *out != nullptr;
        if (*out) s.value = *out;
        return s;
    }();
    if (!(ran == scanned)) differs(text, ran, scanned);
    return scanned.code;
}

}  // namespace

namespace {

// The general path's evaluation, its value where out takes it.
int evaluate_generally(zemloInterp *interp, const char *text, const Sink &out) {
    if (out.heap) return exprgen::evaluate(interp, text, out.heap);
    char *value = nullptr;
    const int rc = exprgen::evaluate(interp, text, &value);
    // With no value the text keeps whatever it held before, so a reader has to look at present
    // first. whole is false because the value comes as text here, even when it is an integer.
    out.value->present = value != nullptr;
    out.value->whole = false;
    if (value) out.value->text.assign(value);
    heapstr_free(&value);
    return rc;
}

}  // namespace

int evaluate_program(zemloInterp *interp, const char *text, const Code &code, const Params *params,
                     const Sink &out) {
    if (!may_run(interp, code)) return evaluate_generally(interp, text, out);
    if (out.heap) {
        // The run appends its value to *out and a null *out means no value, so anything the caller
        // left there has to go first.
        heapstr_free(out.heap);
        return evaluate_compiled(interp, text, code, params, out.heap);
    }
    if (zemlo_kept_verifying) {
        // Checked as zemloEvalExpr's runs are.
        char *value = nullptr;
        // evaluate_compiled hands over heap strings only, so in this mode an integer reaches the
        // caller as text, with whole false.
        const int rc = evaluate_compiled(interp, text, code, params, &value);
        out.value->present = value != nullptr;
        out.value->whole = false;
        if (value) out.value->text.assign(value);
        heapstr_free(&value);
        return rc;
    }
    // With no heap string in between, a signed integer can reach the caller as a number, its text
    // never written for it.
    return run_expression(interp, code, params, nullptr, false, out.value).code;
}

int evaluate_text(zemloInterp *interp, const char *text, const Sink &out) {
    if (!text) return evaluate_generally(interp, text, out);
    if (const std::shared_ptr<const Code> *r = find_recent(Kind::kEvaluate, text)) {
        // Held: a run may find other programs, in the place of this one.
        const std::shared_ptr<const Code> code = *r;
        return evaluate_program(interp, text, *code, nullptr, out);
    }
    return evaluate_new_text(interp, text, out);
}

int evaluate_new_text(zemloInterp *interp, const char *text, const Sink &out) {
    Shape shape;
    const char *words[1] = {text};
    const bool shaped = read_shape(words, 1, &shape);
    // A text with a shape is looked for by that shape, its numbers passed apart as parameters; any
    // other text is looked for as it stands.
    const std::shared_ptr<const Code> code = shaped ? find_shape(Kind::kEvaluate, shape) : find(Kind::kEvaluate, text);
    if (!code) return evaluate_generally(interp, text, out);
    // The run reads the numbers through this pointer, so shape has to live until the run is over.
    return evaluate_program(interp, text, *code, shaped ? &shape.numbers : nullptr, out);
}

namespace {

// expr's answer from a run: the value as the result, or the failure's text.
int command_outcome(zemloInterp *interp, const RunOutcome &o) {
    // Codes 0 and 2 both end an evaluation well, but only value_set says that an answer is in the
    // result: code 0 without a value still ends as a failure.
    if ((o.code == 0 || o.code == 2) && o.value_set) return o.code;
    return exprgen::expr_failed(interp);
}

int command_compiled(zemloInterp *interp, int argc, char **argv, const Code &code, const Params *params) {
    if (!zemlo_kept_verifying) return command_outcome(interp, run_expression(interp, code, params, nullptr, true));
    const Seen before = Seen::now(interp);
    const RunOutcome o = run_expression(interp, code, params, nullptr, true);
    const int rc = command_outcome(interp, o);
    if (!o.pure) return rc;
    Seen ran = Seen::now(interp);
    // value and has_value stay at their defaults on both sides, since expr's answer is in the
    // result. The snapshot follows command_outcome because a failure's text is written there.
    ran.code = rc;
    before.restore(interp);
    Seen scanned;
    const int scanned_rc = exprgen::command(interp, argc, argv);
    scanned = Seen::now(interp);
    scanned.code = scanned_rc;
    std::string text;
    for (int k = 1; k < argc; k++) (text += k > 1 ? " " : "") += argv[k] ? argv[k] : "";
    if (!(ran == scanned)) differs(text.c_str(), ran, scanned);
    return scanned_rc;
}

int command(zemloInterp *interp, int argc, char **argv) {
    std::shared_ptr<const Code> code;
    // A loop's braced expression: one of the programs found last.
    if (argc == 2 && argv[1] && *argv[1]) {
        if (const std::shared_ptr<const Code> *r = find_recent(Kind::kCommand, argv[1])) {
            code = *r;
            if (!may_run(interp, *code)) return exprgen::command(interp, argc, argv);
            return command_compiled(interp, argc, argv, *code, nullptr);
        }
    }
    Shape shape;
    const bool shaped = read_shape(argv + 1, argc - 1, &shape);
    if (shaped) {
        code = find_shape(Kind::kCommand, shape);
    } else if (argc == 2 && argv[1] && *argv[1]) {
        code = find(Kind::kCommand, argv[1]);
    } else {
        std::string text;
        // An empty or null word becomes {} so that it still stands as an operand: the words 1, ==
        // and an empty one give "1 == {}", and read_literal takes {} as the empty text.
        for (int k = 1; k < argc; k++) (text += k > 1 ? " " : "") += (argv[k] && *argv[k]) ? argv[k] : "{}";
        code = find(Kind::kCommand, text);
    }
    if (!code || !may_run(interp, *code)) return exprgen::command(interp, argc, argv);
    return command_compiled(interp, argc, argv, *code, shaped ? &shape.numbers : nullptr);
}

int evaluate_heap(zemloInterp *interp, const char *text, char **out) {
    Sink sink;
    sink.heap = out;
    return evaluate_text(interp, text, sink);
}

int evaluate_value(zemloInterp *interp, const char *text, zemloExprValue *value) {
    Sink sink;
    sink.value = value;
    return evaluate_text(interp, text, sink);
}

int loop_condition(zemloInterp *interp, zemloLoopCondition *cond, zemloExprValue *value) {
    Sink sink;
    sink.value = value;
    // Looked for on the first passes only: a text of a shape (a program
    // with parameters) or one never compiled is not among the recent ones.
    const int kTries = 3;
    // A text that is never found is looked for on passes one to three, misses going from 0 to 3;
    // from the fourth pass on it goes straight to evaluate_text.
    if (!cond->program && cond->misses < kTries) {
        // The condition shares ownership from here on, so later passes need no lookup and the
        // program outlives its place among the recent ones. evaluate_program still asks may_run on
        // each pass.
        if (const std::shared_ptr<const Code> *r = find_recent(Kind::kEvaluate, cond->text)) cond->program = *r;
        else cond->misses++;
    }
    if (!cond->program) return evaluate_text(interp, cond->text, sink);
    return evaluate_program(interp, cond->text, *static_cast<const Code *>(cond->program.get()), nullptr, sink);
}

void forget_all() {
    forget();
    forget_conditions();
}

// The entries go by position. evaluate_value and evaluate_substituted have the same signature, so
// swapping them would compile without a word.
const zemloExprCompiled kCompiled = {evaluate_heap, evaluate_value, loop_condition,
                                     command,       evaluate_substituted, forget_all};

}  // namespace

void link_expressions() { zemloLinkExprCompiled(&kCompiled); }

}  // namespace compiled
