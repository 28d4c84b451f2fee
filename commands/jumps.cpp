// sub, gosub, goto and goto_block: parameterless procs and labelled blocks.
#include <string.h>

#include <string>
#include <vector>

#include "commands/flow_util.h"
#include "commands/subroutines.h"
#include "engine/zemlo.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"

// Defines a proc with an empty parameter list by handing zemloCommandProc the four words it would
// get from a script; any failure code comes back as 1.
int zemloCommandSub(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    if (!argv[1][0]) {
        zemloReportError(interp, "%s: Name may not be empty at level %i in %s\r\n", argv[0], flow::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    // A writable array, because def holds plain char pointers and a string literal does not
    // convert to one.
    char empty[] = "";
    char *def[] = {argv[0], argv[1], empty, argv[2]};
    return zemloCommandProc(interp, 4, def, NULL) ? 1 : 0;
}

int zemloCommandGosub(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloCmd *cmd = zemloGetCommand(interp, argv[1]);
    // The command found must be a proc whose own name is exactly the word given; a built-in is
    // refused.
    if (!cmd || !cmd->is_proc || strcmp(cmd->name, argv[1])) {
        zemloReportError(interp, "%s: '%s' is not a valid proc or sub at level %i in %s\r\n", argv[0], argv[1],
                         flow::level(interp), zemloProcName(interp));
        return 1;
    }
    char *words[] = {argv[1], NULL};
    int rc = cmd->handler(interp, 1, words, cmd->privdata);
    // Code 2 ends only the proc called here, so the caller goes on as after 0; other codes, a
    // goto's 7 included, pass through.
    return rc == 2 ? 0 : rc;
}

int zemloCommandGoto(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // The jump itself is made in walk_blocks, which takes code 7 as the request and the label from
    // the result, so the result must reach it unchanged.
    zemloSetResult(interp, argv[1], 0);
    return 7;
}

namespace {

struct Block {
    std::string label;
    std::string code;
};

// With duplicate labels the first one wins; -1 means there is none.
int find_label(const std::vector<Block> &blocks, const std::string &target, bool nocase)
{
    for (size_t i = 0; i < blocks.size(); i++) {
        if (nocase ? equal_nocase(blocks[i].label.c_str(), target.c_str()) : blocks[i].label == target)
            return (int)i;
    }
    return -1;
}

int label_not_found(zemloInterp *interp, const std::string &target)
{
    zemloReportError(interp, "goto: label '%s' not found at level %i in %s\r\n", target.c_str(), flow::level(interp),
                     zemloProcName(interp));
    return 1;
}

// Caps the stored positions, so that gosub entries leading to each other in a circle cannot grow
// the vector without end.
const size_t kReturnStackSize = 1000;

// Where the walk goes once a block has run: after the most recent gosub when
// one is pending, else the next block.
size_t resume_point(std::vector<size_t> &returns, bool &returning, size_t current)
{
    // A gosub at index 1 that jumps to block 4 stores 1, so once block 4 has run the walk resumes
    // at 2. The flag stays set while outer gosubs still wait.
    if (returning && !returns.empty()) {
        size_t at = returns.back() + 1;
        returns.pop_back();
        if (returns.empty()) returning = false;
        return at;
    }
    return current + 1;
}

int walk_blocks(zemloInterp *interp, const char *cmd, const std::vector<Block> &blocks)
{
    std::vector<size_t> returns;
    bool returning = false;
    int rc = 0;
    size_t i = 0;
    while (i < blocks.size()) {
        const Block &b = blocks[i];
        // A pair labelled "goto" or "gosub" is not run: its code is the label to jump to, matched
        // with case, unlike the goto command's label below.
        if (b.label == "goto" || b.label == "gosub") {
            int target = find_label(blocks, b.code, false);
            if (target < 0) return label_not_found(interp, b.code);
            if (b.label == "gosub") {
                if (returns.size() < kReturnStackSize) returns.push_back(i);
                returning = true;
            } else {
                // After a goto the walk runs on from the target instead of going back, until
                // another gosub sets the flag again.
                returning = false;
            }
            i = (size_t)target;
            continue;
        }
        if (b.code.empty()) {
            zemloSetResult(interp, "", 0);
            rc = 0;
        } else {
            if (!b.label.empty() && zemloSetVarAs(interp, cmd, "this", b.label.c_str())) return 1;
            rc = zemloEval(interp, b.code.c_str(), 0);
        }
        // These codes end the whole walk and reach the caller unchanged, while 3 ends it as a
        // success.
        if (rc == 1 || rc == 5 || rc == 6 || flow::is_unnamed_code(rc)) return rc;
        if (rc == 3) return 0;
        if (rc == 2) {
            if (!returning) return 0;
            returning = false;
            if (returns.empty()) i++;
            else {
                i = returns.back() + 1;
                returns.pop_back();
            }
            continue;
        }
        // The label is copied before another block can overwrite the result. An empty one leaves i
        // alone, so the same block runs again. A pending gosub stays pending across the jump.
        if (rc == 7) {
            std::string target = zemloResultText(interp);
            if (target.empty()) continue;
            int at = find_label(blocks, target, true);
            if (at < 0) return label_not_found(interp, target);
            i = (size_t)at;
            continue;
        }
        i = resume_point(returns, returning, i);
    }
    return rc;
}

} // namespace

int zemloCommandGotoBlock(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    char **items = NULL;
    int n = TclTokenised3(argv[1], &items, 0);
    // The list must be label and code pairs, so an odd count is refused, as is an empty list.
    if (n < 2 || n % 2) {
        argv_free(&items, n);
        zemloReportError(interp, "%s: Invalid argument at level %i in %s\r\n", argv[0], flow::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    std::vector<Block> blocks;
    bool failed = false;
    // Every label is substituted before the first block runs, so a failure here runs nothing. Code
    // is kept as written until walk_blocks evaluates it.
    for (int k = 0; k + 1 < n && !failed; k += 2) {
        char *label = zemloSubst(interp, items[k] ? items[k] : "", 1, 0, 0);
        if (!label) failed = true;
        else blocks.push_back(Block{label, items[k + 1] ? items[k + 1] : ""});
        heapstr_free(&label);
    }
    argv_free(&items, n);
    if (failed) return 1;
    return walk_blocks(interp, argv[0], blocks);
}

