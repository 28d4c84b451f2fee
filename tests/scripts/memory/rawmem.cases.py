# malloc, free, memset, memcpy, sysfree and the text commands tab, filter,
# content and sc: (name, script, expected standard output, exit status).
E = " \r\n"


def V(name, setup, expr, expected):
    return (name, setup + "\nputs \"<[" + expr + "]>\"", "<" + expected + ">\r\n", 0)


def ERR(name, script, message, tail=""):
    return (name, script, message + " at level 0 in root" + E + tail, 1)


def EXC(name, script, cmd, detail):
    return (name, script, "\r\nException in '" + cmd + "' at line 0 (" + detail + ")\r\n", 1)


CASES = [
    # malloc and free.
    V("malloc gives a zeroed block of SIZE + 1 bytes", "option echo off\nset m [malloc 10]",
      "ofaddressb $m]|[memcpy $m $m 11]|[catch {memcpy $m $m 12}", "|11|1"),
    ERR("malloc 0", "malloc 0", "malloc: Invalid argument '0'"),
    ERR("malloc below 0", "malloc -3", "malloc: Invalid argument '-3'"),
    ERR("malloc past the address space", "malloc 2147483647", "malloc: Invalid argument '2147483647'"),
    V("free gives 1", "set m [malloc 10]", "free $m", "1"),
    EXC("a second free", "set m [malloc 10]\nfree $m\nfree $m", "free", "Heap or pointer exception"),
    EXC("free of an address inside a block", "set m [malloc 10]\nfree [+ $m 1]", "free", "Heap or pointer exception"),
    EXC("free of a struct block", "free [struct s {a 4}]", "free", "Heap or pointer exception"),
    EXC("free of a value buffer", "set v abc\nfree [addressofb v]", "free", "Heap or pointer exception"),
    V("free -var sets the variable to 0", "set x [malloc 4]\nset r [free x -var]", "set r]|[set x", "1|0"),
    ("free -var of a missing variable", "free nosuch -var", "free: Variable 'nosuch' not found" + E, 1),
    ERR("free 0", "free 0", "free: Bad argument"),
    ERR("free -var of a variable holding no address", "set x abc\nfree x -var", "free: Bad argument"),
    # memset.
    V("memset on a variable writes a NUL after the bytes", "set v abc\nmemset v x 2", "set v", "xx"),
    V("memset gives the count", "set v abc", "memset v x 3", "3"),
    V("an empty fill word fills with NUL", "set v abc\nmemset v {} 1", "string length $v", "0"),
    EXC("memset on a variable must keep its NUL inside", "set v abc\nmemset v x 4", "memset", "Invalid address"),
    V("a refused memset changes nothing", "option echo off\nset v abc\ncatch {memset v x 4}", "set v", "abc"),
    V("memset on an address adds no NUL", "set m [malloc 4]\nmemset $m y 4\nmemset $m x 2", "ofaddressb $m", "xxyy"),
    V("memset through a value's address", "set v abc\nmemset [addressofb v] x 3", "set v", "xxx"),
    EXC("memset over a value's NUL", "set v abc\nmemset [addressofb v] x 4", "memset", "Invalid address"),
    EXC("memset past the block", "set m [malloc 4]\nmemset $m y 6", "memset", "Invalid address"),
    ERR("memset count 0", "set v abc\nmemset v x 0", "memset: Invalid argument(s)"),
    ERR("memset with three words", "memset v x", "memset: Invalid argument(s)"),
    ERR("memset on an array", "dim a 1\nmemset a x 1", "memset: Invalid argument(s)"),
    ERR("memset on address 0", "memset 0 x 1", "memset: Address 0 not found"),
    # memcpy.
    V("memcpy -t copies LENGTH - 1 bytes and a NUL",
      "set a [malloc 8]\nset b [malloc 8]\nmemset $a y 6\nmemset $b z 8", "memcpy $b $a 4 -t]|[ofaddressb $b", "4|yyy"),
    V("memcpy copies LENGTH bytes", "set a [malloc 8]\nset b [malloc 8]\nmemset $a y 2\nmemset $b z 5",
      "memcpy $b $a 2]|[ofaddressb $b", "2|yyzzz"),
    V("memcpy overlapping runs forward", "set a [malloc 8]\nmemset $a x 1\nmemset [+ $a 1] y 4",
      "memcpy [+ $a 1] $a 4]|[ofaddressb $a", "4|xxxxx"),
    V("memcpy into a value buffer", "set v abcdef\nset a [malloc 4]\nmemset $a Q 2",
      "memcpy [addressofb v] $a 2]|[set v", "2|QQcdef"),
    V("memcpy from a record gives the value address",
      "set v abc\nset a [malloc 8]\nmemcpy $a [addressof v] 8", "== [ofaddressb a 8] [addressofb v]", "1"),
    EXC("memcpy into a record", "set v abc\nset a [malloc 8]\nmemcpy [addressof v] $a 8", "memcpy", "Invalid address"),
    ERR("memcpy -t with length 1", "set a [malloc 8]\nmemcpy $a $a 1 -t", "memcpy: Error in arguments"),
    ERR("memcpy with length 0", "set a [malloc 8]\nmemcpy $a $a 0", "memcpy: Error in arguments"),
    ERR("memcpy from 0", "set a [malloc 8]\nmemcpy $a 0 1", "memcpy: Error in arguments"),
    V("a refused memcpy changes nothing", "option echo off\nset a [malloc 4]\nset b [malloc 8]\nmemset $b z 8\n"
      "memset $a y 4\ncatch {memcpy $a $b 8}", "ofaddressb $a", "yyyy"),
    # sysfree.
    V("sysfree leaves an empty value", "set v abc\nset r [sysfree v]", "set r]|[set v]|[string length $v", "1||0"),
    V("an address of the old value dies", "option echo off\nset v abc\nset a [addressofb v]\nsysfree v",
      "catch {ofaddressb $a}", "1"),
    ERR("sysfree of a missing variable", "sysfree nosuch", "sysfree: Invalid variable name 'nosuch'"),
    # tab.
    V("tab", "", "tab]|[tab 0]|[tab -2]|[tab 3]|[tab x", " | | |   | "),
    # filter.
    V("filter keeps", "", "filter hello l", "ll"),
    V("filter -exclude", "", "filter hello l -exclude", "heo"),
    V("filter -nocase", "", "filter hello L -nocase", "ll"),
    V("filter without a match", "", "filter hello z", ""),
    V("filter -var reads the variable and leaves it", "set t Hello", "filter t lH -var]|[set t", "Hll|Hello"),
    ERR("filter -var of a missing variable", "filter nosuch l -var", "filter: Variable 'nosuch' not found"),
    V("filter options are exact", "", "filter hello L -NOCASE", ""),
    # content.
    V("content counts nesting", "", "content a(b(x)d)e ( )", "b(x)d"),
    V("content without the opener", "", "content ab ( )", "ab"),
    V("content with nothing enclosed", "", "content a() ( )", "a()"),
    V("content of other delimiters", "", "content x<y>z < >", "y"),
    V("content of an empty pair", "", "content x<>z < >", ""),
    V("content without the closer", "", "content x<yz < >", "x<yz"),
    V("content of one character", "", "content ( ( )", ""),
    V("content decodes escapes", "", "content {a\\tb|c|d} {\\t} |", "b"),
    V("content -var", "set t {f(1,2)}", "content t ( ) -var t", "1,2"),
    V("content -var not found gives the word", "set t abc", "content w ( ) -var t", "w"),
    ERR("content -var of a missing variable", "content w ( ) -var nosuch", "content: Variable 'nosuch' not found"),
    # sc.
    V("sc equal", "", "sc abc abc", "0"),
    V("sc first difference", "", "sc abc abd", "3"),
    V("sc -nocase", "", "sc abc ABC -nocase", "0"),
    V("sc shorter first", "", "sc ab abc", "3"),
    V("sc empty", "", "sc {} a", "1"),
    ("sc -verbose mismatch", "sc abc abd -verbose", "sc: Mismatch at char 3, 'c' != 'd'\r\n", 0),
    ("sc -verbose -expand", "sc abcdef abXdef -verbose -expand",
     "sc: Mismatch at char 3, 'cdef'... != 'Xdef'...\r\n", 0),
    ("sc -verbose match", "sc abc abc -verbose", "sc: Strings match at length 3\r\n", 0),
    ("sc -verbose longer first", "sc abcde abc -verbose",
     "sc: String length mismatch: lvalue > rvalue, remaining 'de'...\r\n", 0),
    ("sc -verbose shorter first", "sc abc abcde -verbose",
     "sc: String length mismatch: lvalue < rvalue, remaining 'de'...\r\n", 0),
    # Writers leave constants alone.
    ("memset into a constant", "const c abc\nputs [catch {memset c x 2}]<$c>",
     "memset: Can't assign to const 'c'" + " at level 0 in root" + E + "1<abc>\r\n", 0),
    EXC("memset through a constant's address", "set v abc\nset a [addressofb v]\nconst v abc -nocomplain\nmemset $a x 1",
        "memset", "Invalid address"),
    EXC("memcpy into a constant's buffer", "set v abc\nset a [addressofb v]\nconst v abc -nocomplain\n"
        "set w xy\nmemcpy $a [addressofb w] 2", "memcpy", "Invalid address"),
    ("free -var of a constant keeps the block", "set x [malloc 4]\nconst y $x\nputs [catch {free y -var}][== $y $x][free $x]",
     "free: Can't assign to const 'y'" + " at level 0 in root" + E + "111\r\n", 0),
    ("sysfree of a constant", "const c abc\nputs [catch {sysfree c}]<$c>",
     "sysfree: Can't assign to const 'c'" + " at level 0 in root" + E + "1<abc>\r\n", 0),
    V("content -var of a constant decodes a copy",
      "set b [format %c 92]\nconst c \"(a${b}tb)\"\nset r [string length [content c ( ) -var c]]",
      "set r]|[string length $c", "3|6"),
    V("content -var keeps a field's size", "struct pt {x 2 y 8}\n=> pt.y wxyz\ncontent x(1)x ( ) -var pt.x\n=> pt.x abcdef",
      "struct size pt.x]|[-> pt.x]|[-> pt.y", "2|ab|wxyz"),
]
