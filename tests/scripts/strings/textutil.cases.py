# Text utility commands: (name, script, expected standard output, exit
# status). V rows print one result between angle brackets; ERR rows end in
# a reported error. Results with a backslash are measured, since puts
# decodes backslashes.
E = " \r\n"
CRLF = "\r\n"


def V(name, command, expected, setup=""):
    return (name, setup + "puts \"<[" + command + "]>\"", "<" + expected + ">\r\n", 0)


def ERR(name, script, message):
    return (name, script, message + E, 1)


CASES = [
    # chr reads its code by prefix; the offset is taken modulo 256.
    V("chr decimal", "chr 65", "A"),
    V("chr hex", "chr 0x41", "A"),
    V("chr hex capital prefix", "chr 0X41", "A"),
    V("chr basic hex", "chr &h41", "A"),
    V("chr binary", "chr 0b1000001", "A"),
    V("chr basic binary", "chr &B1000001", "A"),
    V("chr octal", "chr 0o101", "A"),
    V("chr capital O is decimal zero", "chr 0O101", ""),
    V("chr zero", "chr 0", ""),
    V("chr not a number", "chr x", ""),
    V("chr hex of 2^31 or more", "chr 0x80000041", ""),
    V("chr with offset", "chr 64 1", "A"),
    V("chr offset low 8 bits", "chr 65 256", "A"),
    V("chr further words drop the offset", "chr 65 1 x", "A"),
    ("chr negative gives its low byte", "puts [== [chr -1] [chr 255]]/[string length [chr -1]]", "1/1\r\n", 0),
    ("chr code page 437 glyph", "puts [string length [chr 205][chr 186]]", "2\r\n", 0),
    ERR("chr overflow", "chr 256", "chr: Overflow in '256' at level 0 in root"),
    ERR("chr overflow with offset", "chr 250 10", "chr: Overflow in '250' at level 0 in root"),
    ERR("chr offset -1 is 255", "chr 65 -1", "chr: Overflow in '65' at level 0 in root"),
    ERR("chr overflow names chr under any name", "::chr 300", "chr: Overflow in '300' at level 0 in root"),
    ERR("chr code at the 32-bit limit", "chr 2147483647 1", "chr: Overflow in '2147483647' at level 0 in root"),

    # urlencode and urldecode.
    V("urlencode", "urlencode {a b&c}", "a+b%26c"),
    V("urlencode kept punctuation", "urlencode {$-_.!*'(),}", "$-_.!*'(),"),
    V("urlencode high byte", "urlencode [chr 228]", "%E4"),
    V("urlencode control byte", "urlencode \"a\\nb\"", "a%0Ab"),
    V("urlencode empty", "urlencode {}", ""),
    V("urldecode", "urldecode %41%62c", "Abc"),
    V("urldecode short escape", "urldecode %41%2", "A%2"),
    V("urldecode plus", "urldecode a+b", "a b"),
    V("urldecode one hex digit", "urldecode a%4xb", "a" + "\x04" + "b"),
    # A "%" before a non-hex character stays, with the rest of the text.
    V("urldecode non-hex escape keeps the text", "urldecode a%zzb", "a%zzb"),
    V("urldecode zero byte ends the text", "urldecode a%00b", "a"),
    V("urldecode lone percent", "urldecode 100%", "100%"),
    ("urlencode round trip", "set t {x=1&y=a b/c}\nputs [== [urldecode [urlencode $t]] $t]", "1\r\n", 0),

    # wrap by characters and by words.
    V("wrap plain", "wrap abcdefghij 4", "abcd" + CRLF + "efgh" + CRLF + "ij"),
    V("wrap indent", "wrap abcdefghijkl 6 -indent 2", "abcdef" + CRLF + "  ghij" + CRLF + "  kl"),
    V("wrap words", "wrap {the quick brown fox} 10 -wordwrap", "the quick" + CRLF + "brown fox"),
    V("wrap words without a blank", "wrap abcdefgh 3 -wordwrap", "abc" + CRLF + "def" + CRLF + "gh"),
    V("wrap words with indent", "wrap {aa bb cc dd} 6 -wordwrap -indent 1", "aa bb" + CRLF + " cc dd"),
    V("wrap end of line", "wrap abcd 2 |", "ab|cd"),
    V("wrap default width", "wrap [string repeat x 81]", "x" * 80 + CRLF + "x"),
    V("wrap width zero", "wrap abc 0", "a" + CRLF + "b" + CRLF + "c"),
    V("wrap negative width", "wrap abc -3", "a" + CRLF + "b" + CRLF + "c"),
    V("wrap exact width has no trailing break", "wrap abcd 4", "abcd"),
    V("wrap empty", "wrap {} 4", ""),
    V("wrap line ends count as characters", "wrap \"ab\\ncd\" 3", "ab\n" + CRLF + "cd"),
    V("wrap words restart at a line end", "wrap \"ab\\ncd\" 3 -wordwrap", "ab\ncd"),
    V("wrap crlf mode", "wrap \"ab\\r\\ncd\" 3 -wordwrap -crlf", "ab \r\ncd"),
    ERR("wrap indent not below width", "wrap abc -indent 80", "wrap: Error: Indent >= wrap width at level 0 in root"),

    # cmp compares a stretch.
    V("cmp shorter second text", "cmp hello help", "0"),
    V("cmp prefix", "cmp hello hel", "1"),
    V("cmp nocase", "cmp Hello hello -nocase", "1"),
    V("cmp exact case", "cmp Hello hello", "0"),
    V("cmp start", "cmp abcdef cd 3", "1"),
    V("cmp length", "cmp abcdef abxx 1 2", "1"),
    V("cmp length capped at the second text", "cmp abc ab 1 9", "1"),
    V("cmp start past the end", "cmp abc x 9", "0"),
    V("cmp first text ends early", "cmp ab abc 1 3", "0"),
    V("cmp variable", "cmp v wor 7", "1", "set v {hello world}\n"),
    ERR("cmp bad start", "cmp abc a 0", "cmp: Bad start index 0 at level 0 in root"),
    ERR("cmp bad length", "cmp abc a 1 0", "cmp: Bad compare length 0 at level 0 in root"),

    # concat trims each word.
    V("concat", "concat { a } b { }", "a b "),
    V("concat empty word keeps its place", "concat a {} b", "a  b"),
    V("concat tabs", "concat \"\\ta\\t\" b", "a b"),
    V("concat nothing", "concat", ""),

    # The first character.
    V("first character", ". hello", "h"),
    V("first character of empty", ". {}", ""),
    V("first character -var", ". v -var", "w", "set v world\n"),
    V("first character -var missing", ". nosuch -var", "n"),

    # replacechar edits in place.
    ("replacechar", "set v a-b-c\nputs [replacechar v - _]/$v", "2/a_b_c\r\n", 0),
    ("replacechar delete", "set v a-b-c\nputs [replacechar v - {}]/$v", "2/abc\r\n", 0),
    ("replacechar delete neighbours", "set v a--b\nputs [replacechar v - {}]/$v", "2/ab\r\n", 0),
    ("replacechar mask", "set v a1b2\nputs [replacechar v 12 _ -mask]/$v", "2/a_b_\r\n", 0),
    ("replacechar first character only", "set v a1b2\nputs [replacechar v 12 _]/$v", "1/a_b2\r\n", 0),
    ("replacechar empty find", "set v abc\nputs [replacechar v {} _]/$v", "0/abc\r\n", 0),
    ("replacechar array element", "set a(k) x.y.z\nputs [replacechar a(k) . {}]/$a(k)", "2/xyz\r\n", 0),
    ("replacechar through upvar", "proc p {} {upvar v w; replacechar w . _}\nset v a.b\np\nputs $v",
     "a_b\r\n", 0),
    ERR("replacechar missing", "replacechar nosuch a b", "replacechar: 'nosuch' not found at level 0 in root"),
    ERR("replacechar missing element", "set a(k) x\nreplacechar a(j) x y",
        "replacechar: Error processing array element 'a(j)' at level 0 in root"),
    ERR("replacechar array without subscript", "set a(k) x\nreplacechar a x y",
        "replacechar: Error processing array element 'a' at level 0 in root"),

    # addslash: two backslashes, or one "/".
    ("addslash backslashes", "puts [string length [addslash C:]]/[string length [addslash C:[chr 92]dir]]",
     "4/8\r\n", 0),
    ("addslash empty text", "puts [string length [addslash {}]]", "2\r\n", 0),
    V("addslash unix", "addslash a/b -unix", "a/b/"),
    V("addslash unix drive", "addslash C: -unix", "C:/"),
    V("addslash unix empty", "addslash {} -unix", ""),
    V("addslash ends with a separator", "addslash a/", "a/"),
    V("addslash -separator before a word", "addslash a -separator x", "a/"),
    ("addslash -separator last", "puts [string length [addslash a -separator]]", "3\r\n", 0),
    ("addslash -var", "set p a/b\naddslash p -var -unix\nputs $p", "a/b/\r\n", 0),
]
