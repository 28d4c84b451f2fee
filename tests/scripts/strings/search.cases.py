# Searches, cuts, character picks, counts and splits: (name, script,
# expected standard output, exit status). V rows print one result between
# angle brackets; E rows end in a reported error.
E = " \r\n"


def V(name, command, expected, setup=""):
    return (name, setup + "puts \"<[" + command + "]>\"", "<" + expected + ">\r\n", 0)


def ERR(name, script, message):
    return (name, script, message + E, 1)


CASES = [
    # instr counts the position from start; a start past the end finds nothing.
    V("instr first match", "instr abcabc bc", "2"),
    V("instr from the third character", "instr abcabc bc 3", "3"),
    V("instr start at the last character", "instr abcabc c 6", "1"),
    V("instr start past the end", "instr abc c 4", "0"),
    V("instr start below one reads as one", "instr abcabc bc -4", "2"),
    V("instr start that is no number", "instr abcabc bc x", "2"),
    V("instr absent", "instr abc x", "0"),
    V("instr empty find", "instr abc {}", "0"),
    V("instr nocase", "instr ABCABC bc -nocase", "2"),
    V("instr nocase before start", "instr ABCABC bc -nocase 3", "3"),
    V("instr exact case", "instr ABC b", "0"),
    V("strchr", "strchr hello l", "3"),
    V("strchr first character of c", "strchr hello lo", "3"),
    V("strchr empty c", "strchr hello {}", "0"),
    V("strchr nocase", "strchr HELLO l -nocase", "3"),
    V("strstr", "strstr a::b::c ::", "2"),
    V("strstr nocase", "strstr aXbxc x -nocase", "2"),
    V("rinstr", "rinstr a::b::c ::", "5"),
    V("strstrr", "strstrr abcabc ABC -nocase", "4"),
    V("strstr -var", "strstr t f -nocase -var", "3", "set t abCd\nset f cd\n"),
    V("rinstr -var with an array operand", "rinstr t a -var", "0", "set t(1) x\nset a a\n"),
    ERR("strstr -var missing", "strstr nosuch x -nocase -var", "strstr: Variable 'nosuch' not found at level 0 in root"),

    # Cutting at the characters of a marker set.
    V("strto", "strto {a,b;c} {,;}", "a"),
    V("strto -right", "strto {a,b;c} {,;} -right", "b;c"),
    V("strtor", "strtor {a,b;c} {,;}", "c"),
    V("strtor -left", "strtor {a,b;c} {,;} -left", "a,b"),
    V("strto marker first", "strto ,abc ,", ""),
    V("strto no marker character", "strto abc ,", ""),
    V("strto empty marker", "strto abc {}", "abc"),
    V("strto nocase", "strto abXcd x -nocase", "ab"),
    V("strto -var", "strto t , -var", "k", "set t k,v\n"),
    ERR("strto -var missing", "strto nosuch , -var", "strto: Variable 'nosuch' not found at level 0 in root"),

    # Cutting at a marker text.
    V("stripto", "stripto :: a::b::c", "::b::c"),
    V("stripto -remove", "stripto :: a::b::c -remove", "b::c"),
    V("striptor", "striptor :: a::b::c", "a::b::"),
    V("striptor -remove", "striptor :: a::b::c -remove", "a::b"),
    V("striptor marker at the start", "striptor x xabc -remove", ""),
    V("stripto marker absent", "stripto :: abc", "abc"),
    V("stripto empty marker", "stripto {} abc", "abc"),
    V("stripto nocase", "stripto X aaxbb -nocase", "xbb"),
    V("striptor nocase", "striptor B abAbc -nocase", "abAb"),
    V("stripto -var", "stripto = t -var -remove", "v", "set t k=v\n"),
    ERR("stripto -var on an array", "set t(1) x\nstripto = t -var",
        "stripto: Variable 't', object type array not handled at level 0 in root"),
    ERR("striptor -var missing", "striptor = nosuch -var", "striptor: Variable 'nosuch' not found at level 0 in root"),

    # Taking characters.
    V("index", "index abc 1", "b"),
    V("index negative", "index abc -5", "a"),
    V("index past the end", "index abc 3", ""),
    V("index -var", "index t 2 -var", "c", "set t abc\n"),
    V("index -var with no such variable uses the word", "index nosuch 2 -var", "s"),
    V("index -var of an empty variable", "index t 0 -var", "", "set t {}\n"),
    V("lastchar", "lastchar abc", "c"),
    V("lastchar empty", "lastchar {}", ""),
    V("extract leading run", "extract 123abc 0123456789", "123"),
    V("extract default", "extract abc 0123456789 none", "none"),
    V("extract option is no default", "extract abc 0123456789 -nocase", ""),
    V("extract offset", "extract 12345 0123456789 -offset 3", "45"),
    V("extract offset past the end", "extract 12345 0123456789 zero -offset 9", "zero"),
    V("extract nocase", "extract ABcd abc -nocase", "ABc"),
    V("extract -var", "extract t 0123456789 -var", "42", "set t 42nd\n"),
    ERR("extract -var missing", "extract nosuch 0123456789 -var",
        "extract: Variable 'nosuch' not found at level 0 in root"),

    # chomp takes from the front of the variable.
    ("chomp first word", "set v {  hello world}\nputs <[chomp v]><$v>", "<hello>< world>\r\n", 0),
    ("chomp count with -leave", "set v {  hello world}\nputs <[chomp v 3 -leave]><$v>",
     "<  h><  hello world>\r\n", 0),
    ("chomp first word with -leave still drops the blanks", "set v {  hi there}\nputs <[chomp v 0 -leave]><$v>",
     "<hi><hi there>\r\n", 0),
    ("chomp count past the end", "set v abc\nputs <[chomp v 9]><$v>", "<abc><>\r\n", 0),
    ("chomp negative count takes all", "set v abc\nputs <[chomp v -1]><$v>", "<abc><>\r\n", 0),
    ("chomp empty value", "set v {}\nputs <[chomp v]><$v>", "<><>\r\n", 0),
    ("chomp through upvar", "proc p {} {upvar v w; chomp w 2}\nset v abcd\np\nputs $v", "cd\r\n", 0),
    ERR("chomp missing", "chomp nosuch", "chomp: Variable 'nosuch' is invalid at level 0 in root"),
    ERR("chomp constant", "chomp pi", "chomp: Variable 'pi' is invalid at level 0 in root"),

    # Counting.
    V("charcount", "charcount hello l", "2"),
    V("charcount set", "charcount hello lo", "3"),
    V("charcount nocase", "charcount HeLLo l -nocase", "2"),
    V("charcount exact case", "charcount HeLLo l", "0"),
    ("charcount two backslashes count once", "set b [chr 92]\nputs [charcount a$b$b${b}c $b]", "2\r\n", 0),

    # Splitting into arrays and lists.
    ("chartok runs are one cut", "puts [chartok a,,b , arr]\nputs $arr(0)/$arr(1)", "2\r\na/b\r\n", 0),
    ("chartok leading delimiter", "puts [chartok ,a , arr]\nputs <$arr(0)><$arr(1)>", "2\r\n<><a>\r\n", 0),
    ("chartok nocase", "puts [chartok aXbxc x arr -nocase]\nputs $arr(2)", "3\r\nc\r\n", 0),
    ("strtok drops empty pieces", "puts [strtok a--b----c -- arr]\nputs $arr(0)$arr(1)$arr(2)", "3\r\nabc\r\n", 0),
    ("strtok nocase", "puts [strtok aXYbxyc xy arr -nocase]\nputs $arr(1)", "3\r\nb\r\n", 0),
    V("strsplit", "strsplit {a--b--c} --", "a b c"),
    V("strsplit braces a piece with a blank", "strsplit {a b,c} ,", "{a b} c"),
    V("strsplit default separator", "strsplit {a b}", "{a b}"),
    ("strsplit default separator text", "set t \"a{}[chr 34] b\"\nputs [strsplit $t]", "a b\r\n", 0),
    ("strsplit into a variable", "strsplit x.y . v\nputs $v", "x y\r\n", 0),
    ("strsplit empty text", "puts [catch {strsplit {}}]", "1\r\n", 0),

    # UTF-16 values.
    ("to_wchar round trip", "string to_wchar hello w\nputs [wchar_length w]/[wchar_to_string w]", "5/hello\r\n", 0),
    ("to_wchar from a variable", "set s abc\nstring to_wchar s w\nputs [wchar_to_string w]", "abc\r\n", 0),
    ("to_wchar high bytes", "string to_wchar [chr 228] w\nputs [string length [wchar_to_string w]]", "1\r\n", 0),
    ("wchar_length of narrow text", "set n abcd\nputs [wchar_length n]", "2\r\n", 0),
    ("wchar_length of an odd narrow text ends at its NUL", "set n abc\nputs [wchar_length n]", "2\r\n", 0),
    ("wchar_to_string of an empty value", "set e {}\nputs [catch {wchar_to_string e}]", "1\r\n", 0),
    ERR("wchar_to_string missing", "wchar_to_string nosuch",
        "wchar_to_string: Variable 'nosuch' not found at level 0 in root"),
    ERR("wchar_length missing", "wchar_length nosuch", "wchar_length: 'nosuch' not found at level 0 in root"),
    ERR("to_wchar of an empty text", "string to_wchar {} w", "to_wchar: Error getting string length at level 0 in root"),
    # A constant is never a target, though set_var itself would write it.
    ("strsplit and to_wchar leave a constant alone",
     "const K {a b}\nputs [catch {strsplit x.y . K}]$K\nputs [catch {string to_wchar abc K}]$K",
     "strsplit: Variable 'K', object type 'const' not handled at level 0 in root" + E + "1a b\r\n"
     "to_wchar: Variable 'K', object type 'const' not handled at level 0 in root" + E + "1a b\r\n", 0),
]

