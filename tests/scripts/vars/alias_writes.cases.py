# Every command that changes a variable's value, called on an alias made by
# `global`, by `upvar` and by `upvar` of an array element: the change must reach
# the variable the alias stands for. (name, script, expected standard output,
# exit status), three cases per writer.

# (writer, value before, command with V for the variable, what shows the
# value afterwards with G for the variable's own name, expected text)
WRITERS = [
    ("randomstr -var", "abc", "randomstr 4 6 -var V -nocomplain", "string length $G][is_xdigit $G", "41"),
    ("addslash -var", "a/b", "addslash V -var -unix", "set G", "a/b/"),
    ("lcount -var", "a b   ", "lcount V -var", "set G", "a b"),
    ("lremove -var", "a b c", "lremove V b -var", "set G", "a c"),
    ("lpush -var", "a b", "lpush V c -var", "set G", "a b c"),
    ("lpop -var", "a b c", "lpop V -var", "set G", "b c"),
    ("string toupper -var", "abc", "string toupper V -var", "set G", "ABC"),
    ("string tolower -var", "ABC", "string tolower -var V", "set G", "abc"),
    ("string totitle -var", "ab cd", "string totitle V -var", "set G", "Ab cd"),
    ("string reverse -var", "abc", "string reverse V -var", "set G", "cba"),
    ("string trim -var", "  ab  ", "string trim V -var", "set G", "ab"),
    ("string trimleft -var", "  ab", "string trimleft V -var", "set G", "ab"),
    ("trim -var", " ab ", "trim V -var", "set G", "ab"),
    ("content -var", "a[chr 92]tb", "content x a b -var V", "string length $G", "3"),
    ("store get -var", "abc", "store add hello; store get -var V", "set G", "hello"),
    ("store peek -var", "abc", "store add hi; store peek -var V; store get", "set G", "hi"),
    ("map", "abc", "map {a z} V", "set G", "zbc"),
    ("replacechar", "abc", "replacechar V b q", "set G", "aqc"),
    ("trimprefix", "xabc", "trimprefix V x", "set G", "abc"),
    ("chomp", "ab cd", "chomp V", "set G", " cd"),
    ("setl", "abc", "setl V XY", "set G", "XYc"),
    ("setr", "abc", "setr V XY", "set G", "aXY"),
    ("setc", "abc", "setc V X", "set G", "aXc"),
    ("mid", "abcd", "mid V XY 2", "set G", "aXYd"),
    ("setat", "abc", "setat V wxyz 2 2", "set G", "xy"),
    ("makestr", "abc", "makestr 3 q V", "set G", "qqq"),
    ("memset", "abc", "memset V q 2", "set G", "qq"),
    ("sysfree", "abc", "sysfree V", "string length $G", "0"),
    ("binary fromhex", "abc", "binary fromhex 4142 V", "set G", "AB"),
    ("string to_wchar", "abc", "string to_wchar ab V", "string length $G", "1"),
    ("append", "abc", "append V d", "set G", "abcd"),
    ("lappend", "abc", "lappend V d", "set G", "abc d"),
    ("incr", "4", "incr V", "set G", "5"),
    ("+=", "4", "+= V 3", "set G", "7"),
]

FORMS = [
    ("global", "set g {init}\n", "global g; ", "g", "g"),
    ("upvar", "set g {init}\n", "upvar 1 g x; ", "x", "g"),
    ("element", "set a(k) {init}\n", "upvar 1 a(k) x; ", "x", "a(k)"),
]

# Writers that take no element: they read the word as a text, or refuse an
# element because its table keeps text only up to a NUL.
NO_ELEMENT = {"map", "content -var", "sysfree", "memset", "binary fromhex"}


def case(writer, before, command, check, expected, form):
    label, setup, link, alias, own = form
    setup = setup.replace("{init}", "{" + before + "}" if "[" not in before else before)
    script = (setup + "proc t {} {" + link + command.replace("V", alias) + "}\nt\n"
              + "puts \"<[" + check.replace("G", own) + "]>\"")
    return (writer + " through " + label, script, "<" + expected + ">\r\n", 0)


CASES = [case(*w, f) for w in WRITERS for f in FORMS if not (f[0] == "element" and w[0] in NO_ELEMENT)]
