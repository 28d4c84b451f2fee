# The string command and its standalone commands: (name, script, expected
# standard output, exit status). V rows print one result between angle
# brackets; ERR rows end in a reported error.
E = " \r\n"


def V(name, command, expected, setup=""):
    return (name, setup + "puts \"<[" + command + "]>\"", "<" + expected + ">\r\n", 0)


def ERR(name, script, message):
    return (name, script, message + E, 1)


def ARITY(name, words):
    lines = "".join(f"{i}:\t{w}\r\n" for i, w in enumerate(words))
    return (name, " ".join(words),
            f"Wrong number of args ({len(words)}) for '{words[0]}' in root\r\n\r\nArg\tValue\r\n{lines}"
            f"\r\nArguments may need enclosing [] {{}} or \"\". Try: help {words[0]}\r\n", 1)


TAB = "\\t"
CASES = [
    # Dispatch: subcommands match without case; word counts by group.
    V("subcommand in capitals", "string LENGTH abc", "3"),
    ERR("unknown subcommand with five words", "string bogus a b c",
        "string bogus: Unhandled command at level 0 in root"),
    ARITY("unknown subcommand with three words", ["string", "bogus", "a"]),
    ARITY("too few words", ["string", "length"]),
    ARITY("second group needs four words", ["string", "equal", "a"]),
    ARITY("third group needs five words", ["string", "range", "abc", "1"]),

    # Tests and measures.
    V("isempty", "string isempty {}", "1"),
    V("isempty of text", "string isempty a", "0"),
    V("length -var", "string length v -var", "5", "set v hello\n"),
    V("length of a missing variable uses the word", "string length nosuch -var", "6"),
    V("is_alpha", "string is_alpha abC", "1"),
    V("is_alpha with a digit", "string is_alpha ab1", "0"),
    V("is_alpha of empty", "string is_alpha {}", "1"),
    V("is_alnum", "string is_alnum ab1", "1"),
    V("is_alnum with a blank", "string is_alnum {a 1}", "0"),
    V("equal", "string equal abc abc", "1"),
    V("equal differs", "string equal abc abd", "0"),
    V("equal -var", "string equal v abc -var", "1", "set v abc\n"),
    V("index", "string index abc 1", "b"),
    ERR("index at the length", "string index abc 3", "string index: Invalid argument at level 0 in root"),
    ERR("index negative", "string index abc -1", "string index: Invalid argument at level 0 in root"),

    # repeat takes the first character only.
    V("repeat first character", "string repeat ab 3", "aaa"),
    V("repeat with separator", "string repeat - 3 +", "-+-+-"),
    V("repeat zero", "string repeat x 0", ""),
    V("repeat negative", "string repeat x -2", ""),
    V("repeat default count", "string repeat xyz", "x"),
    V("repeat long separator", "string repeat a 2 {, }", "a, a"),
    ERR("repeat past the longest text", "string repeat x 2000000000 abc",
        "string: Result too long at level 0 in root"),

    # Case and order.
    V("toupper", "string toupper aBc", "ABC"),
    V("tolower", "string tolower aBc", "abc"),
    ("tolower -var before the name", "set v ABC\nputs [string tolower -var v]/$v", "abc/abc\r\n", 0),
    ("toupper -var in place", "set v abc\nstring toupper v -var\nputs $v", "ABC\r\n", 0),
    V("totitle", "string totitle {  hello WORLD}", "  Hello world"),
    V("initcaps", "string initcaps {it's a-b}", "It'S A-B"),
    V("initcaps after digits", "string initcaps {2nd x_y}", "2nd X_Y"),
    V("reverse", "string reverse abc", "cba"),
    ("reverse -var in place", "set v abc\nstring reverse v -var\nputs $v", "cba\r\n", 0),
    ("in place through upvar reaches the target",
     "proc p {} {upvar v w; string toupper w -var}\nset v abc\np\nputs $v", "ABC\r\n", 0),

    # Default trim sets: string trim blank and tab; trimleft and trimright blank only.
    V("trim default set", "string trim \"" + TAB + " ab " + TAB + "\"", "ab"),
    V("trim keeps line ends", "string trim \" ab\\n\"", " ab\n".strip(" ")),
    V("trimleft default set", "string trimleft \"" + TAB + " ab \"", "\t ab "),
    V("trimleft blanks", "string trimleft {   ab }", "ab "),
    V("trimright default set", "string trimright \" ab " + TAB + "\"", " ab \t"),
    V("trimright blanks", "string trimright {  ab  }", "  ab"),
    V("trim with a set", "string trim xxabxx x", "ab"),
    V("trimleft with a set", "string trimleft 00120 0", "120"),
    V("trim empty set is the default", "string trim { ab } {}", "ab"),
    V("trim with a set of several", "string trim xyabyx yx", "ab"),
    V("trim everything", "string trim xyyx yx", ""),
    V("trim -var with no such variable trims the word", "string trim { ab } -var", "ab"),
    ("trimleft -var is no set", "set v {   ab}\nstring trimleft v -var\nputs <$v>", "<ab>\r\n", 0),
    ("trim -var with a set", "set v xxabxx\nputs [string trim v x -var]/$v", "ab/ab\r\n", 0),
    # The trim command removes tabs, LF, CR and blanks.
    V("trim command default set", "trim \"" + TAB + "\\r\\n ab \\n\"", "ab"),
    V("trim command with a set", "trim --ab-- -", "ab"),
    ("trim command -var", "set v { ab }\ntrim v -var\nputs <$v>", "<ab>\r\n", 0),
    ERR("trim command -var missing", "trim nosuch -var", "trim: Variable 'nosuch' not found at level 0 in root"),

    # replace unescapes find and replacement unless -noescape.
    V("replace", "string replace 2-3 - +", "2+3"),
    V("replace every occurrence", "string replace aXbXc X {}", "abc"),
    # Tabs are made with \t in quotes; a backslash and t with chr.
    ("replace an escaped tab", "set b [chr 92]\nset t \"a\\tb\"\nputs [string replace $t ${b}t +]", "a+b\r\n", 0),
    ("replace -noescape", "set b [chr 92]\nputs [string replace a${b}tb ${b}t + -noescape]", "a+b\r\n", 0),
    ("replace -noescape leaves a tab alone",
     "set b [chr 92]\nset t \"a\\tb\"\nputs [string length [string replace $t ${b}t + -noescape]]", "3\r\n", 0),
    ERR("replace -glob", "string replace abc a b -glob", "string replace: -glob not implemented"),

    # range: 0-based, "end" in any case.
    V("range to end", "string range abcdef 1 end", "bcdef"),
    V("range END", "string range abcdef 4 END", "ef"),
    V("range reversed", "string range abc 2 1", ""),
    V("range last past the end", "string range abc 1 99", "bc"),
    V("range first past the end", "string range abc 3 5", ""),
    V("range of an empty text", "string range {} 0 end", ""),
    ERR("range negative first", "string range abc -1 2", "string: Invalid argument '-1' at level 0 in root"),
    ERR("range negative last", "string range abc 0 -2", "string: Invalid argument '-2' at level 0 in root"),

    # toarray: one element per line, empty lines kept.
    ("toarray", "puts [string toarray \"a\\n\\nc\" lines]\nputs <$lines(0)><$lines(1)><$lines(2)>",
     "3\r\n<a><><c>\r\n", 0),
    ERR("toarray name taken", "set lines 1\nstring toarray a lines",
        "string toarray: Array 'lines' exists at level 0 in root"),

    # left, right, mids.
    V("left", "left abc 2", "ab"),
    V("left past the end", "left abc 5", "abc"),
    V("left zero", "left abc 0", ""),
    V("left -var", "left v 2 -var", "he", "set v hello\n"),
    V("left other fourth word", "left abc 2 x", ""),
    V("right", "right abc 2", "bc"),
    V("right past the end", "right abc 5", "abc"),
    V("right negative", "right abc -1", ""),
    V("right other fourth word", "right abc 2 x", ""),
    V("string left", "string left abcdef 3", "abc"),
    V("mids", "mids abcdef 2 3", "bcd"),
    V("mids to the end", "mids abcdef 2", "bcdef"),
    V("mids past the end", "mids abc 5", ""),
    V("mids start below one", "mids abc 0 2", "ab"),
    V("mids length past the end", "mids abc 2 9", "bc"),
    V("mids negative length", "mids abc 2 -1", ""),
    V("mids -var", "mids v 2 -var", "ello", "set v hello\n"),
    V("string mids", "string mids abcdef 3 2", "cd"),
    ERR("mids empty text", "mids {} 1", "mids : Improper argument at level 0 in root"),

    # match: the first word without "-" is the pattern.
    V("match", "match a*c abc", "1"),
    V("match differs", "match a?c abbc", "0"),
    V("match nocase first", "match -nocase A* abc", "1"),
    V("match nocase last", "match A* abc -nocase", "1"),
    V("match exact case", "match A* abc", "0"),
    V("string match", "string match *b* abc", "1"),
    ARITY("match without text", ["match", "-nocase", "a*"]),

    # slice cuts lines at column stops.
    V("slice", "slice abcd 2 4", "ab cd"),
    V("slice no stops", "slice {a b}", "a b"),
    V("slice braces a field with a blank", "slice {a bcd} 3 5", "{a b} cd"),
    V("slice skips leading blanks", "slice {ab   cd} 3 7", "ab cd"),
    V("slice rest of the text is a field", "slice abcdef 2", "ab cdef"),
    ("slice two lines at the same stops", "puts [slice \"ab cd\\nef gh\" 2 5]", "ab cd ef gh\r\n", 0),
    ("slice carriage return takes a column", "puts [slice \"a\\rbc\" 2 3]", "a b c\r\n", 0),
    V("slice empty field", "slice {a   b} 1 3 5", "a {} b"),
    ERR("slice stop out of sequence", "slice abcd 3 2", "slice: stop value 2 out of sequence at level 0 in root"),

    # tolower, toupper, len.
    V("tolower command", "tolower ABc", "abc"),
    V("toupper command", "toupper abC", "ABC"),
    V("len", "len hello", "5"),
    V("len empty", "len {}", "0"),

    # trimprefix and trimsuffix edit the variable.
    ("trimprefix", "set v abcd\nputs [trimprefix v ab]/$v", "2/cd\r\n", 0),
    ("trimprefix nocase", "set v abcd\nputs [trimprefix v AB -nocase]/$v", "2/cd\r\n", 0),
    ("trimprefix no match", "set v abcd\nputs [trimprefix v AB]/$v", "0/abcd\r\n", 0),
    ("trimprefix longer than the value", "set v ab\nputs [trimprefix v abc]/$v", "0/ab\r\n", 0),
    ("trimsuffix", "set v a.txt\nputs [trimsuffix v .txt]/$v", "1/a\r\n", 0),
    ("trimsuffix nocase", "set v a.TXT\nputs [trimsuffix v .txt -nocase]/$v", "1/a\r\n", 0),
    ("trimsuffix empty suffix", "set v abc\nputs [trimsuffix v {}]/$v", "3/abc\r\n", 0),
    ("trimsuffix longer than the value", "set v txt\nputs [trimsuffix v .txt]/$v", "0/txt\r\n", 0),
    ERR("trimprefix missing", "trimprefix nosuch a", "trimprefix: nosuch not found at level 0 in root"),
    ERR("trimsuffix constant", "trimsuffix pi 9",
        "trimsuffix: Variable 'pi', object type 'const' not handled at level 0 in root"),

    # The subcommands that write a -var text back refuse a constant and leave
    # it (a built-in one too); the ones that only read it still read it.
    ("in place refuses a constant",
     "puts [catch {string toupper true -var}]/$true\n"
     "const K {  aB c  }\n"
     "foreach s {{toupper K -var} {tolower -var K} {totitle K -var} {initcaps K -var} {reverse K -var}\n"
     "           {trim K -var} {trimleft K -var} {trimright K -var}} {puts [catch \"string $s\"]<$K>}\n"
     "puts [string length K -var]/[string isempty K -var]",
     "string: Variable 'true', object type 'const' not handled at level 0 in root" + E + "1/1\r\n"
     + ("string: Variable 'K', object type 'const' not handled at level 0 in root" + E + "1<  aB c  >\r\n") * 8
     + "8/0\r\n", 0),

    # map: one scan left to right, the first pair whose key matches at a place
    # wins, the replacement is not scanned again; -nocase folds ASCII only.
    V("map swaps", "string map {a b b a} abba", "baab"),
    V("map first pair wins, longer first", "string map {ab X a Y} aabab", "YXX"),
    V("map first pair wins, shorter first", "string map {a Y ab X} aabab", "YYbYb"),
    V("map without case", "string map -nocase {AB x} abAbaB", "xxx"),
    V("map folds ASCII only", "string map -nocase {\u00e9 E \u00df s} a\u00c9\u00e9\u00df", "a\u00c9Es"),
    V("map key longer than the rest", "string map {abc Z} ab", "ab"),
    V("map to nothing", "string map {x {}} xaxbx", "ab"),
    V("map key with a blank", "string map {{a b} _} {a b a  b}", "_ a  b"),
    V("map matches do not overlap", "string map {aa b} aaaaa", "bba"),
    V("map replacement not rescanned", "string map {a aa} aaa", "aaaaaa"),
    V("map empty text", "string map {abc X} {}", ""),
    V("map command", "map {> &gt; < &lt;} {<p>a > b</p>}", "&lt;p&gt;a &gt; b&lt;/p&gt;"),
    ("map pairs from a variable follow its changes",
     "set p {a 1}\nset out {}\nforeach w {abc cab} { lappend out [string map $p $w] }\n"
     "lappend p b 2\nforeach w {abc cab} { lappend out [string map $p $w] }\n"
     "set p {c 3}\nlappend out [map $p abc] $p\nputs $out",
     "1bc c1b 12c c12 ab3 {c 3}\r\n", 0),
    # trunc drops digits without rounding.
    V("trunc", "trunc 3.14159 2", "3.14"),
    V("trunc keeps the point", "trunc 3.7 0", "3."),
    V("trunc negative places", "trunc 3.7 -1", "3."),
    V("trunc fewer digits", "trunc 2.5 4", "2.5"),
    V("trunc integer", "trunc 42 1", "42"),
    V("trunc negative number", "trunc -1.999 1", "-1.9"),
    ERR("trunc not a number", "trunc abc 2", "trunc: Expected real number. Got abc at level 0 in root"),
]
