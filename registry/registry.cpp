// The one table of built-in commands. Each command family has its own block
// of rows below; a family's rows are added to its block when its handlers
// exist, so that `is_command` answers truthfully about what is built.
#include "registry/registry.h"
#include "registry/word_writers.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/compiled/expr_entry.h"
#include "engine/core/builtin_table.h"
#include "engine/eval/procs.h"
#include "engine/eval/setvar.h"

// Command families: each family's headers go under its own label.
#include "commands/escape_commands.h"
#include "syscommands/streams.h"

// operators and string comparisons:
#include "engine/expr/ops_unary.h"
#include "engine/numbers/ops_arith.h"

// expressions, math functions and calc:
#include "engine/expr/expr_decompose.h"
#include "engine/expr/expr_infix.h"
#include "engine/expr/mathfuncs.h"

// flow control, subroutines, errors and let:
#include "commands/errors.h"
#include "commands/flow.h"
#include "commands/subroutines.h"

// plug-in libraries:
#include "engine/plugin.h"

// further command families, one label each:

// arrays, variables, the array command, stacks and stores:
#include "commands/array_command.h"
#include "commands/array_helpers.h"
#include "commands/stacks.h"
#include "commands/stores.h"
#include "commands/variable_commands.h"

// structs, pointers, dictionaries, fixed-length strings and raw memory:
#include "commands/dicts.h"
#include "commands/direct_entries.h"
#include "commands/fixed_strings.h"
#include "commands/pointers.h"
#include "commands/structs.h"
#include "syscommands/raw_memory.h"

// command table and introspection, command loop, tracing:
#include "commands/command_table.h"
#include "syscommands/cli_commands.h"
#include "syscommands/debug_commands.h"
#include "syscommands/introspection.h"

// lists:
#include "commands/lists.h"

// string search, the string command and text utilities:
#include "commands/string_cmd.h"
#include "commands/string_search.h"
#include "commands/text_utilities.h"

// format, radix conversions, encodings, digests and predicates:
#include "commands/conversions.h"
#include "commands/encodings.h"
#include "commands/format.h"
#include "commands/predicates.h"

// numeric helpers, statistics and random numbers:
#include "commands/numeric.h"

// stream handles, console, options and help, processes:
#include "syscommands/console_commands.h"
#include "syscommands/helpfile.h"
#include "syscommands/options.h"
#include "syscommands/processes.h"

// files, directories, paths and disks:
#include "syscommands/directories.h"
#include "syscommands/filecmd.h"
#include "syscommands/fileops.h"

// dialogs, clipboard, screen and sound:
#include "syscommands/dialogs.h"

// system information, dates and clocks:
#include "syscommands/dates.h"
#include "syscommands/sysinfo.h"

// HTTP client:
#include "syscommands/http.h"

namespace {

// One row pairs a command word with the function that runs it. Rows own nothing: name points at a
// string literal, so copying a row into the sorted index copies two pointers and leaves the text
// where it is. A row built from any other text would need that text to live as long as the index.
struct Builtin {
    // A null name marks the end of kBuiltins. The loops over that array test this field alone, so
    // a new row must stand above the closing null row to be seen.
    const char *name;
    // Several rows may carry the same handler: "++", "--", "incr" and "decr" all lead to
    // zemloCommandIncr. Rows of kBuiltins are registered without a null test, unlike the name
    // arrays that go through register_family, so a row needs a real handler here.
    zemloCmdFunc handler;
};

// Families whose names share one handler are listed in loops first, in the
// order below (registration order matters only for a name given twice).

// Arithmetic operators (one shared handler).
const char *const kMathNames[] = {"+", "-", "*", "/", "**", ">>", "<<", "%", "&", "|", "^", "&&", "||", nullptr};
// Registration and the lookup index both pair this constant with kMathNames. A name added to the
// array before its closing nullptr therefore reaches both without another edit, and so does a
// change of handler. The value is a function's address, fixed at constant initialization, so it is
// already in place when LinkTable's constructor reads it.
const zemloCmdFunc kMathHandler = zemloCommandMath;

// Relational operators (one shared handler).
const char *const kRelationalNames[] = {">", ">=", "<", "<=", "==", "!=", nullptr};
// The six names above give six rows in the name index but a single entry in the list of handlers,
// because index_listed folds equal addresses into one.
const zemloCmdFunc kRelationalHandler = zemloCommandRelational;

// Compound assignment operators (one shared handler).
const char *const kCombiMathNames[] = {"*=", "+=", "-=", "/=", "&=", "|=", "^=", nullptr};
// Names are matched as whole strings, so "+=" finds this handler while "+" finds kMathHandler,
// although one begins with the other.
const zemloCmdFunc kCombiMathHandler = zemloCommandCombiMath;

// String comparison commands (one shared handler).
const char *const kStrCompareNames[] = {"eq", "ne", "lt", "gt", "le", "ge", "eqi", "nei", "lti", "gti", "lei", "gei", "eqn", "nen", nullptr};
// The fourteen names above are ordinary words that share one space with the rows of kBuiltins. If
// one of them were also given a row there, the handler here would win, since the families are both
// registered and indexed before that table.
const zemloCmdFunc kStrCompareHandler = zemloCommandStrCompare;

// One row per remaining name, grouped by family.
const Builtin kBuiltins[] = {
    // set, upvar and uplevel
    {"=", zemloCommandSet},
    {"set", zemloCommandSet},
    {"unwrap", zemloCommandUnwrap},
    {"uplevel", zemloCommandUplevel},
    {"upvar", zemloCommandUpvar},
    {"util", zemloCommandUtil},
    {"variable", zemloCommandSet},

    // procs
    {"level", zemloCommandLevel},
    {"proc", zemloCommandProc},
    {"return", zemloCommandReturn},

    // escapes, list text and substitution
    {"escape", zemloCommandEscape},
    {"subst", zemloCommandSubst},
    {"unescape", zemloCommandUnescape},

    // stream handles
    {"puts", zemloCommandPuts},

    // operators (arithmetic helpers, unary, increment, ternary)
    {"atof", zemloCommandAtof},
    {"ceil", zemloCommandCeil},
    {"ftoa", zemloCommandFtoa},
    {"max", zemloCommandMinMax},
    {"min", zemloCommandMinMax},
    {"!", zemloCommandNot},
    {"~", zemloCommandNot},
    {"++", zemloCommandIncr},
    {"--", zemloCommandIncr},
    {"decr", zemloCommandIncr},
    {"incr", zemloCommandIncr},
    {"+++", zemloCommandTripleIncr},
    {"?", zemloCommandTernary},
    {"precision", zemloCommandPrecision},

    // infix expressions, math functions, calc
    {"arity", zemloCommandArity},
    {"calc", zemloCommandCalc},
    {"expr", zemloCommandExpr},
    {"funct", zemloCommandFunct},

    // conditionals and loops
    {"break", zemloCommandBreak},
    {"continue", zemloCommandBreak},
    {"do", zemloCommandDo},
    {"floop", zemloCommandFloop},
    {"for", zemloCommandFor},
    {"foreach", zemloCommandForeach},
    {"if", zemloCommandIf},
    {"loop", zemloCommandLoop},
    {"on", zemloCommandOn},
    {"switch", zemloCommandSwitch},
    {"while", zemloCommandWhile},

    // subroutines, jumps, termination and evaluation
    {"K", zemloCommandK},
    {"after", zemloCommandAfter},
    {"apply", zemloCommandApply},
    {"call", zemloCommandCall},
    {"die", zemloCommandDie},
    {"eval", zemloCommandEval},
    {"expand", zemloCommandExpand},
    {"gosub", zemloCommandGosub},
    {"goto", zemloCommandGoto},
    {"goto_block", zemloCommandGotoBlock},
    {"halt", zemloCommandHalt},
    {"interp", zemloCommandInterp},
    {"pipe", zemloCommandPipe},
    {"resume", zemloCommandHalt},
    {"source", zemloCommandSource},
    {"stop", zemloCommandStop},
    {"sub", zemloCommandSub},
    {"vwait", zemloCommandVwait},

    // errors, assertions and let
    {"assert", zemloCommandAssert},
    {"catch", zemloCommandCatch},
    {"error", zemloCommandError},
    {"let", zemloCommandLet},
    {"try", zemloCommandTry},

    // plug-in libraries
    {"lib", zemloCommandLib},

    // arrays, variables, the array command, stacks and stores
    {"array_set", zemloCommandArraySet},
    {"array_to_list", zemloCommandArrayToList},
    {"array_to_string", zemloCommandArrayToString},
    {"dim", zemloCommandDim},
    {"list_to_array", zemloCommandListToArray},
    {"string_to_array", zemloCommandStringToArray},
    {"append", zemloCommandAppend},
    {"clear", ruvekCommandClear},
    {"const", zemloCommandConst},
    {"enum", zemloCommandEnum},
    {"global", zemloCommandGlobal},
    {"item", zemloCommandItem},
    {"setat", zemloCommandSetAt},
    {"setresult", zemloCommandSetResult},
    {"static", zemloCommandStatic},
    {"swap", zemloCommandSwap},
    {"unset", zemloCommandUnset},
    {"array", zemloCommandArray},
    {"stack", zemloCommandStack},
    {"stack", zemloCommandStack},  // registered twice: the second is refused and changes nothing
    {"store", zemloCommandStore},

    // structs, pointers, dictionaries, fixed-length strings and raw memory
    {"->", zemloCommandStructItem},
    {"<=>", zemloCommandStructCompare},
    {"=>", zemloCommandStructPut},
    {"=>>", zemloCommandStructDereference},
    {"@>", zemloCommandSubstEval},
    {"addressof", zemloCommandAddressOf},
    {"addressofb", zemloCommandAddressOfb},
    {"content", zemloCommandContent},
    {"dict", zemloCommandDict},
    {"filter", zemloCommandFilter},
    {"free", zemloCommandMalloc},
    {"makestr", zemloCommandMakestr},
    {"malloc", zemloCommandMalloc},
    {"map", zemloCommandMap},
    {"memcpy", zemloCommandMalloc},
    {"memset", zemloCommandMalloc},
    {"mid", zemloCommandMid},
    {"new", zemloCommandNew},
    {"ofaddress", zemloCommandOfAddress},
    {"ofaddressb", zemloCommandOfAddressb},
    {"randomstr", zemloCommandRandomstr},
    {"range", zemloCommandRange},
    {"sc", zemloCommandSc},
    {"setb", zemloCommandSetb},
    {"setc", zemloCommandSetc},
    {"setl", zemloCommandSetl},
    {"setr", zemloCommandSetr},
    {"sizeof", zemloCommandSizeof},
    {"strptr", zemloCommandAddressOfb},
    {"struct", zemloCommandStruct},
    {"sysfree", zemloCommandSysfree},
    {"tab", zemloCommandTab},

    // command table and introspection, command loop, tracing
    {"checkheap", zemloCommandCheckheap},
    {"clearprocs", zemloCommandClearprocs},
    {"commands", zemloCommandCommands},
    {"inspect", zemloCommandInspect},
    {"is_active", zemloCommandIsActive},
    {"is_command", zemloCommandIsCommand},
    {"procs", zemloCommandProcs},
    {"rename", zemloCommandRename},
    {"undef", zemloCommandUndef},
    {"cli", zemloCommandCli},
    {"load", zemloCommandLoad},
    {"logo", zemloCommandLogo},
    {"prompt", zemloCommandPrompt},
    {"result", zemloCommandResult},
    {"run", zemloCommandRun},
    {"cmdcount", zemloCommandCmdcount},
    {"debug", zemloCommandDebug},
    {"dummy", zemloCommandDummy},
    {"dump", zemloCommandDump},
    {"dumpmem", zemloCommandDumpmem},
    {"explain", zemloCommandExplain},
    {"trace", zemloCommandTrace},
    {"watch", zemloCommandWatch},
    {"alias", zemloCommandAlias},
    {"chain", zemloCommandChain},
    {"defined", zemloCommandDefined},
    {"is_array", zemloCommandIsArray},
    {"is_list", zemloCommandIsList},
    {"type", zemloCommandType},
    {"varname", zemloCommandVarname},
    {"vars", zemloCommandVars},
    {"walk", zemloCommandWalk},

    // lists
    {"args", zemloCommandList},
    {"in", zemloCommandIn},
    {"join", zemloCommandJoin},
    {"lappend", zemloCommandLAppend},
    {"lassign", zemloCommandLAssign},
    {"lcount", zemloCommandLCount},
    {"lindex", zemloCommandLIndex},
    {"list", zemloCommandList},
    {"llength", zemloCommandLLength},
    {"lmap", zemloCommandLMap},
    {"lpeek", zemloCommandLPushPop},
    {"lpop", zemloCommandLPushPop},
    {"lpush", zemloCommandLPushPop},
    {"lrand", zemloCommandLRand},
    {"lrange", zemloCommandLRange},
    {"lremove", zemloCommandLRemove},
    {"lreplace", zemloCommandLReplace},
    {"lreverse", zemloCommandLReverse},
    {"lsearch", zemloCommandLSearch},
    {"lset", zemloCommandLSet},
    {"lsort", zemloCommandLSort},
    {"ltail", zemloCommandLPushPop},
    {"ni", zemloCommandIn},
    {"split", zemloCommandSplit},

    // string search, the string command and text utilities
    {"charcount", zemloCommandCharcount},
    {"chartok", zemloCommandChartok},
    {"chomp", zemloCommandChomp},
    {"extract", zemloCommandExtract},
    {"index", zemloCommandIndex},
    {"instr", zemloCommandInstr},
    {"lastchar", zemloCommandLastchar},
    {"rinstr", zemloCommandStrstrr},
    {"strchr", zemloCommandStrchr},
    {"stripto", zemloCommandStripto},
    {"striptor", zemloCommandStriptor},
    {"strsplit", zemloCommandStrsplit},
    {"strstr", zemloCommandStrstr},
    {"strstrr", zemloCommandStrstrr},
    {"strto", zemloCommandStrto},
    {"strtok", zemloCommandStrtok},
    {"strtor", zemloCommandStrtor},
    {"wchar_length", zemloCommandWcharLength},
    {"wchar_to_string", zemloCommandWcharToString},
    {"left", zemloCommandLeft},
    {"len", zemloCommandLen},
    {"match", zemloCommandMatch},
    {"mids", zemloCommandMids},
    {"right", zemloCommandRight},
    {"slice", zemloCommandSlice},
    {"string", zemloCommandString},
    {"tolower", zemloCommandTolower},
    {"toupper", zemloCommandToupper},
    {"trim", zemloCommandTrim},
    {"trimprefix", zemloCommandTrimprefix},
    {"trimsuffix", zemloCommandTrimsuffix},
    {"trunc", zemloCommandTrunc},
    {".", zemloCommandFirstChar},
    {"addslash", zemloCommandAddslash},
    {"chr", zemloCommandChr},
    {"cmp", zemloCommandCmp},
    {"concat", zemloCommandConcat},
    {"replacechar", zemloCommandReplacechar},
    {"urldecode", zemloCommandUrldecode},
    {"urlencode", zemloCommandUrlencode},
    {"wrap", zemloCommandWrap},

    // format, radix conversions, encodings, digests and predicates
    {"format", zemloCommandFormat},
    {"printf", zemloCommandPrintf},
    {"scan", zemloCommandScan},
    {"asc", zemloCommandAsc},
    {"baseconv", zemloCommandBaseConv},
    {"bintoint", zemloCommandBinToInt},
    {"bit", zemloCommandBit},
    {"char", zemloCommandCast},
    {"comma", zemloCommandComma},
    {"convbase", zemloCommandConvBase},
    {"ctime_to_double", zemloCommandCtimeToDouble},
    {"cvn", zemloCommandMkn},
    {"double", zemloCommandCast},
    {"double_to_ctime", zemloCommandDoubleToCtime},
    {"float", zemloCommandCast},
    {"hextoint", zemloCommandHexToInt},
    {"int", zemloCommandCast},
    {"inttobin", zemloCommandIntToBin},
    {"inttohex", zemloCommandIntToHex},
    {"inttooct", zemloCommandIntToOct},
    {"ip_to_long", zemloCommandIpToLong},
    {"iso_to_double", zemloCommandIsoToDouble},
    {"long", zemloCommandCast},
    {"long_to_ip", zemloCommandLongToIp},
    {"mkn", zemloCommandMkn},
    {"octtoint", zemloCommandOctToInt},
    {"round", zemloCommandRound},
    {"short", zemloCommandCast},
    {"signed", zemloCommandCast},
    {"uchar", zemloCommandCast},
    {"uint", zemloCommandCast},
    {"ulong", zemloCommandCast},
    {"unsigned", zemloCommandCast},
    {"ushort", zemloCommandCast},
    {"vfract", zemloCommandVFract},
    {"wide", zemloCommandCast},
    {"base64", zemloCommandBase64},
    {"binary", zemloCommandBinary},
    {"decrypt", zemloCommandDecrypt},
    {"encrypt", zemloCommandEncrypt},
    {"fromhex", zemloCommandFromHex},
    {"md5", zemloCommandMd5},
    {"md5_file", zemloCommandMd5File},
    {"tohex", zemloCommandToHex},
    {"is_alnum", zemloCommandIsCharClass},
    {"is_alpha", zemloCommandIsCharClass},
    {"is_const", zemloCommandIsConst},
    {"is_digit", zemloCommandIsCharClass},
    {"is_empty", zemloCommandIsEmpty},
    {"is_lower", zemloCommandIsCharClass},
    {"is_mod", zemloCommandIsMod},
    {"is_null", zemloCommandIsNull},
    {"is_numeric", zemloCommandIsNumeric},
    {"is_pointer", zemloCommandIsPointer},
    {"is_proc", zemloCommandIsProc},
    {"is_punct", zemloCommandIsCharClass},
    {"is_set", zemloCommandIsSet},
    {"is_space", zemloCommandIsCharClass},
    {"is_static", zemloCommandIsStatic},
    {"is_upper", zemloCommandIsCharClass},
    {"is_xdigit", zemloCommandIsCharClass},

    // numeric helpers, statistics and random numbers
    {"all", zemloCommandAll},
    {"any", zemloCommandAny},
    {"bool", zemloCommandBool},
    {"false", zemloCommandBool},
    {"fib", zemloCommandFib},
    {"fmod", zemloCommandFmod},
    {"fpart", zemloCommandFPart},
    {"fraction", zemloCommandFraction},
    {"inrange", zemloCommandInRange},
    {"integral", zemloCommandFraction},
    {"mean", zemloCommandMean},
    {"median", zemloCommandMedian},
    {"mode", zemloCommandMode},
    {"rnd", zemloCommandRnd},
    {"rnd64", zemloCommandRnd64},
    {"rndseq", zemloCommandRndSeq},
    {"sbool", zemloCommandBool},
    {"srand", zemloCommandSrand},
    {"true", zemloCommandBool},

    // stream handles, console, options and help, processes
    {"close", zemloCommandClose},
    {"echo", zemloCommandEcho},
    {"eof", zemloCommandEof},
    {"flush", zemloCommandFlush},
    {"gets", zemloCommandGets},
    {"open", zemloCommandOpen},
    {"read", zemloCommandRead},
    {"rewind", zemloCommandRewind},
    {"tell", zemloCommandTell},
    {"box", zemloCommandBox},
    {"clreol", zemloCommandClreol},
    {"cls", zemloCommandCls},
    {"console", zemloCommandConsole},
    {"getkey", zemloCommandGetkey},
    {"gotoxy", zemloCommandGotoxy},
    {"inkey", zemloCommandInkey},
    {"input", zemloCommandInput},
    {"newline", zemloCommandNewline},
    {"pause", zemloCommandPause},
    {"textcolor", zemloCommandTextcolor},
    {"waitkey", zemloCommandWaitkey},
    {"autoexec", zemloCommandAutoexec},
    {"find", zemloCommandFind},
    {"help", zemloCommandHelp},
    {"option", zemloCommandOption},
    {"@", zemloCommandExec},
    {"elevate", zemloCommandElevate},
    {"exec", zemloCommandExec},
    {"getenv", zemloCommandGetenv},
    {"is_admin", zemloCommandIsAdmin},
    {"is_elevated", zemloCommandIsElevated},
    {"pid", zemloCommandPid},
    {"setenv", zemloCommandSetenv},
    {"shell", zemloCommandShell},
    {"sleep", zemloCommandSleep},
    {"spawn", zemloCommandSpawn},
    {"tid", zemloCommandPid},

    // files, directories, paths and disks
    {"cd", zemloCommandCd},
    {"chdir", zemloCommandCd},
    {"copyfile", zemloCommandCopyfile},
    {"diskfree", zemloCommandDiskfree},
    {"diskstat", zemloCommandDiskstat},
    {"disktype", zemloCommandDisktype},
    {"file", zemloCommandFile},
    {"filesize", zemloCommandFilesize},
    {"getcwd", zemloCommandGetcwd},
    {"glob", zemloCommandGlob},
    {"input_csv", zemloCommandInputCsv},
    {"is_dir", zemloCommandIsDir},
    {"is_file", zemloCommandIsFile},
    {"link_to_path", zemloCommandLinkToPath},
    {"ls", zemloCommandLs},
    {"md", zemloCommandMkdir},
    {"mkdir", zemloCommandMkdir},
    {"mkdirs", zemloCommandMkdirs},
    {"mktemp", zemloCommandMktemp},
    {"movefile", zemloCommandMovefile},
    {"normal_path", zemloCommandNormalPath},
    {"pwd", zemloCommandGetcwd},
    {"readfile", zemloCommandReadfile},
    {"ren", zemloCommandRen},
    {"rmdir", zemloCommandRmdir},
    {"unlink", zemloCommandUnlink},
    {"writefile", zemloCommandWritefile},

    // dialogs, clipboard, screen and sound
    {"beep", zemloCommandBeep},
    {"clipboard", zemloCommandClipboard},
    {"doevents", zemloCommandDoevents},
    {"get_fileopen", zemloCommandGetFileOpen},
    {"get_filesave", zemloCommandGetFileOpen},
    {"get_folder", zemloCommandGetFolder},
    {"inputbox", zemloCommandInputbox},
    {"msgbox", zemloCommandMsgbox},
    {"play_wav", zemloCommandPlayWav},
    {"screen", zemloCommandScreen},
    {"stop_wav", zemloCommandStopWav},

    // system information, dates and clocks
    {"clock", zemloCommandClock},
    {"date", zemloCommandDate},
    {"date_to_ctime", zemloCommandDateToCtime},
    {"dateserial", zemloCommandDateserial},
    {"day_of_week", zemloCommandDayOfWeek},
    {"functions", zemloCommandFunctions},
    {"get_win_error", zemloCommandGetWinError},
    {"getsid", zemloCommandGetsid},
    {"hostname", zemloCommandHostname},
    {"info", zemloCommandInfo},
    {"is_date", zemloCommandIsDate},
    {"is_dst", zemloCommandIsDst},
    {"is_leapyear", zemloCommandIsLeapyear},
    {"mem_used", zemloCommandMemUsed},
    {"now", zemloCommandNow},
    {"ticks", zemloCommandTicks},
    {"time", zemloCommandTime},
    {"timer", zemloCommandTimer},
    {"username", zemloCommandUsername},
    {"win_error", zemloCommandWinError},

    // HTTP client
    {"http", zemloCommandHttp},

    {nullptr, nullptr}};

// Registers every name of a nullptr-terminated array with the same handler. For kRelationalNames
// that means six calls, from ">" to "!=", and then the loop meets the nullptr and stops. An array
// without that last element would be read past its end, as no length is passed.
void register_family(zemloInterp *interp, const char *const *names, zemloCmdFunc handler) {
    // A family whose handler is null adds no names at all, so none of its words becomes a command
    // that leads nowhere.
    if (!handler) return;
    for (; *names; names++) zemloRegisterCommand(interp, *names, handler, nullptr, 0);
}

}  // namespace

// `exit` is registered last when flag is 0; until its handler exists there is
// nothing to register.
static const zemloCmdFunc kExitHandler = zemloCommandExit;

// Fills one interpreter with the built-in commands: the four shared-handler families, then the
// rows of kBuiltins, then perhaps "exit". The sequence must stay the same as in index_handlers.
// Both let the first of two equal names win, and if the orders differed, a repeated name could run
// one handler in the interpreter while builtin_handler reported another.
int zemloRegisterCommands(zemloInterp *interp, short flag) {
    // Without an interpreter there is nothing to fill, so the call gives 1 and registers nothing.
    if (!interp) return 1;
    // These four calls cover 13, 6, 7 and 14 names, 40 in all. A further family array needs a call
    // here and an entry in the list that index_handlers walks. With only the first, its names
    // would work as commands but builtin_handler would not find them, and writes_words would treat
    // a handler known only from there as unlisted.
    register_family(interp, kMathNames, kMathHandler);
    register_family(interp, kRelationalNames, kRelationalHandler);
    register_family(interp, kCombiMathNames, kCombiMathHandler);
    register_family(interp, kStrCompareNames, kStrCompareHandler);
    // Stops at the row whose name is null and does not look at the handler. The second "stack" row
    // is passed on like any other and is turned down by the registration itself, not by this loop.
    for (const Builtin *b = kBuiltins; b->name; b++)
        zemloRegisterCommand(interp, b->name, b->handler, nullptr, 0);
    // Any flag other than 0 leaves "exit" out of this interpreter. The name index holds "exit"
    // whatever the flag is, so builtin_handler still returns its handler then; finding a name
    // there does not prove that a given interpreter has the command.
    if (flag == 0) zemloRegisterCommand(interp, "exit", kExitHandler, nullptr, 0);
    // Zero says that the interpreter was given and the tables were walked to the end. It does not
    // say that each row added a command: the repeated "stack" row is refused and the result is
    // still 0.
    return 0;
}

namespace {

// Every name with the handler its first registration gives it, in name order.
// Made before main runs, so that a lookup never allocates.
std::vector<Builtin> &handlers_by_name() {
    // Constructed on the first call, which comes from index_handlers, and shared by every later
    // caller. index_handlers is the one place that changes it; index_listed and builtin_handler
    // only read it, so the sorted order that the binary search depends on stays intact.
    static std::vector<Builtin> by_name;
    return by_name;
}

// Compares names byte by byte and ignores the handler, which lets builtin_handler search with a
// row that has a null handler. Upper case sorts before lower case, so "K" stands before "after",
// and a prefix sorts before the longer name, so "+" precedes "++". The sort and the search must
// both use this order. Neither name may be null.
bool name_before(const Builtin &a, const Builtin &b) { return strcmp(a.name, b.name) < 0; }

// Builds the name index in three steps: gather all rows in registration order, sort them by name,
// then drop the later ones of equal names. The order of the steps matters, since the gathering
// order decides which handler a repeated name keeps and the removal only sees neighbours.
void index_handlers() {
    std::vector<Builtin> &v = handlers_by_name();
    // make_pair turns each array into a plain pointer, so the four pairs have one type and fit in
    // one list although the arrays differ in length. That drops the lengths too, which is why the
    // inner loop relies on the closing nullptr.
    for (const auto &family : {std::make_pair(kMathNames, kMathHandler),
                               std::make_pair(kRelationalNames, kRelationalHandler),
                               std::make_pair(kCombiMathNames, kCombiMathHandler),
                               std::make_pair(kStrCompareNames, kStrCompareHandler)})
        for (const char *const *n = family.first; *n; n++) v.push_back({*n, family.second});
    // The closing null row stays out of the index. Were it copied, name_before would hand its null
    // name to strcmp during the sort.
    for (const Builtin *b = kBuiltins; b->name; b++) v.push_back(*b);
    // Added after the table, as in zemloRegisterCommands, but without regard to the flag, because
    // the index is built once for the program and not for one interpreter.
    v.push_back({"exit", kExitHandler});
    // Stable, so of a name given twice the first registration stays first.
    std::stable_sort(v.begin(), v.end(), name_before);
    // unique compares only neighbours, so it needs the sort before it. It keeps the first of each
    // run of equal names and moves the kept rows forward, and erase cuts off what is left at the
    // end. The two "stack" rows stand side by side after the sort and become one.
    v.erase(std::unique(v.begin(), v.end(), [](const Builtin &a, const Builtin &b) {
                return strcmp(a.name, b.name) == 0;
            }), v.end());
}

// Every handler the table lists, in address order.
std::vector<zemloCmdFunc> &listed_handlers() {
    // Filled once by index_listed and afterwards only read by writes_words. While it is empty, the
    // search in writes_words finds nothing and every handler counts as one that writes its words.
    static std::vector<zemloCmdFunc> listed;
    return listed;
}

// Gives handlers a total order by comparing their addresses as integers, because C++ does not
// promise a consistent result for < between pointers to unrelated functions. The order may change
// from one build or run to the next, so it serves for searching only and must not decide anything
// visible.
bool handler_before(zemloCmdFunc a, zemloCmdFunc b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

// Collects the handlers from the finished name index, so index_handlers has to run first; on an
// empty index this would list nothing. A handler whose only row lost to an earlier row of the same
// name is not in that index and so is not listed here either.
void index_listed() {
    std::vector<zemloCmdFunc> &l = listed_handlers();
    for (const Builtin &b : handlers_by_name()) l.push_back(b.handler);
    std::sort(l.begin(), l.end(), handler_before);
    // Sorting has put equal addresses together, so the handler shared by "lpush", "lpop", "lpeek"
    // and "ltail" shrinks from four entries to one. The binary search would work with repeats as
    // well; this keeps the list short.
    l.erase(std::unique(l.begin(), l.end()), l.end());
}

// A handler the table does not list may do anything with its words.
bool writes_words(zemloCmdFunc handler) {
    const std::vector<zemloCmdFunc> &l = listed_handlers();
    // The answer is false only for a handler that is in the table and that zemloWritesWords does
    // not name. All others give true, the cautious answer. The search must use handler_before, the
    // order index_listed sorted by. A new handler that changes its words has to be known to
    // zemloWritesWords, since being listed here removes the cautious default.
    return zemloWritesWords(handler) || !std::binary_search(l.begin(), l.end(), handler, handler_before);
}

// Finds the handler a built-in name has in this table, or nullptr for a name it does not hold. The
// index is fixed before main, so the answer does not follow what an interpreter registers later.
// The name must not be null, as it goes straight to strcmp.
zemloCmdFunc builtin_handler(const char *name) {
    const std::vector<Builtin> &v = handlers_by_name();
    auto it = std::lower_bound(v.begin(), v.end(), Builtin{name, nullptr}, name_before);
    // lower_bound gives the first row not below the name, which need not be equal to it: "lsor"
    // lands on "lsort", and the strcmp turns that into nullptr. A name after the last row, such as
    // "~~" after "~", gives the end position, so the end test has to come before the row is read.
    return it != v.end() && strcmp(it->name, name) == 0 ? it->handler : nullptr;
}

// The entries are matched to the members of zemloBuiltinTable by position, so their order must
// follow that type. builtin_handler and writes_words are local to this source file and are reached
// from outside through these pointers. The table has static storage, so the address given to the
// engine stays good for the whole run.
const zemloBuiltinTable kTable = {zemloRegisterCommands, builtin_handler, zemloDirectEntryOf, writes_words};

// A program that holds this table hands it to the engine before main runs.
struct LinkTable {
    // Runs once, during the construction of the static object link_table. The object holds no
    // data; its constructor is the whole purpose. An exception that escapes from here, for
    // instance when a vector cannot grow, ends the program before main starts.
    LinkTable() {
        index_handlers();
        // Reads what index_handlers has just built, so these two calls cannot change places.
        index_listed();
        // Comes after both indexes are complete, so that from the moment the engine has the table,
        // builtin_handler and writes_words answer from full, sorted data.
        zemloLinkBuiltinTable(&kTable);
        compiled::link_expressions();
    }
} link_table;

}  // namespace
