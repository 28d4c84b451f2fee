# Addresses and raw values: (name, script, expected standard output, exit
# status). V rows print one result between angle brackets.
E = " \r\n"


def V(name, setup, expr, expected):
    return (name, setup + "\nputs \"<[" + expr + "]>\"", "<" + expected + ">\r\n", 0)


def ERR(name, script, message):
    return (name, script, message + " at level 0 in root" + E, 1)


def EXC(name, script, cmd, detail):
    return (name, script, "\r\nException in '" + cmd + "' at line 0 (" + detail + ")\r\n", 1)


CASES = [
    # addressof reads back through the record, also after a new value.
    V("addressof is positive", "set v 1", "> [addressof v] 0", "1"),
    V("ofaddress of a record", "set v hello", "ofaddress [addressof v]", "hello"),
    V("the record follows a new value", "set v x\nset a [addressof v]\nset v {a longer value}",
      "ofaddress $a", "a longer value"),
    V("a record reads as its value's address", "set v x\nset r [addressof v]",
      "== [ofaddressb r 8] [addressofb v]", "1"),
    V("one address per record", "set v x", "== [addressof v] [addressof v]", "1"),
    # addressofb and the integer reads.
    V("one byte", "set w abc\nset p [addressofb w]", "ofaddressb p 1", "97"),
    V("two bytes", "set w abc\nset p [addressofb w]", "ofaddressb p 2", "25185"),
    V("three reads two", "set w abc\nset p [addressofb w]", "ofaddressb p 3", "25185"),
    V("four bytes take the NUL", "set w abc\nset p [addressofb w]", "ofaddressb p", "6513249"),
    V("a size below 1 reads one byte", "set w abc\nset p [addressofb w]", "ofaddressb p -4", "97"),
    V("bytes are signed", "set w \\xff\nset p [addressofb w]", "ofaddressb p 1", "-1"),
    EXC("eight bytes pass the value", "set w abc\nset p [addressofb w]\nofaddressb p 8", "ofaddressb", "bad pointer?"),
    V("a literal address reads text", "set w abc", "ofaddressb [addressofb w]", "abc"),
    V("strptr is addressofb", "set w abc", "== [strptr w] [addressofb w]", "1"),
    V("addressofb of a struct is its address", "set a [struct s {a 4}]", "== [addressofb s] $a", "1"),
    V("addressofb of a field", "struct s {a 4 b 4}", "- [addressofb s.b] [addressofb s]", "4"),
    V("ofaddress of a field reads its text", "struct s {a 4}\n=> s.a abcd", "ofaddress s.a", "abcd"),
    V("ofaddress ignores further words", "set v q", "ofaddress [addressof v] -string x", "q"),
    ERR("ofaddress 0", "ofaddress 0", "ofaddress: Invalid address '0'"),
    ERR("ofaddress below 0", "ofaddress -5", "ofaddress: Invalid address '-5'"),
    ERR("the address shows as 32 bits", "ofaddress -4294967291", "ofaddress: Invalid address '5'"),
    ERR("addressof of a missing variable", "addressof nosuch", "addressof: 'nosuch' not found"),
    ERR("addressof of a constant", "const K 1\naddressof K", "addressof: Can't return the address of const 'K'"),
    ERR("addressofb of a missing variable", "addressofb nosuch", "addressofb: 'nosuch' not found or not handled"),
    ERR("strptr of a constant", "const K 1\nstrptr K", "strptr: Can't return the address of const 'K'"),
    ERR("ofaddress of a struct", "struct s {a 4}\nofaddress s", "ofaddress: Can't dereference struct or array 's'"),
    ERR("ofaddressb of a constant", "const K 1\nofaddressb K", "ofaddressb: Can't dereference const 'K'"),
    ERR("ofaddressb of a struct", "struct s {a 4}\nofaddressb s",
        "ofaddressb: Can't dereference 's' as struct member, variant or array element"),
    ("addressof takes one word", "set v 1\nputs [catch {addressof v v}]",
     "Wrong number of args (3) for 'addressof' in root\r\n\r\nArg\tValue\r\n0:\taddressof\r\n1:\tv\r\n2:\tv\r\n"
     "\r\nArguments may need enclosing [] {} or \"\". Try: help addressof\r\n6\r\n", 0),
    # sizeof.
    V("sizeof", "", "sizeof char][sizeof BYTE][sizeof short][sizeof int][sizeof long][sizeof pointer]"
      "[sizeof float][sizeof double][sizeof Int64", "112444888"),
    # setb into pointers made by setb itself.
    ("setb on a missing name makes an empty pointer", "setb p \"0x41\" 1",
     "setb: Failed to dereference address '0x41' (0x41) for var 'p' at level 0 in root" + E, 1),
    V("the pointer stays, empty", "option echo off\ncatch {setb p \"0x41\" 1}", "string length $p]|[catch {set p 1}",
      "0|1"),
    ERR("setb on a plain variable", "set v 5\nsetb v 1", "setb: Lvalue argument 'v' is not a pointer or member"),
    ERR("setb on a constant", "const K 5\nsetb K 1", "setb: Can't set value to const 'K'"),
    # 1094795585 is 0x41414141: eight bytes written over "1094795585" leave "AAAA".
    V("variable mode points at the value and writes the number", "set v 1094795585\nsetb p v",
      "== $p [addressofb v]] [set v] [ofaddressb p 4", "1 AAAA 1094795585"),
    V("the value buffer ends at the NUL written", "option echo off\nset v 1094795585\nsetb p v",
      "catch {ofaddressb p 8}", "1"),
    V("a literal through the pointer shows in the value", "set v 1094795585\nsetb p v\nsetb p \"0x42\" 1",
      "set v", "BAAA"),
    V("a two-byte literal writes two bytes", "set v 1094795585\nsetb p v\nsetb p \"0x4344\"",
      "ofaddressb p 2]|[set v", "17220|DCAA"),
    V("setb gives the value text", "set v 1094795585\nsetb p v\nset r [setb p \"0x41\" 1]", "set r", "0x41"),
    V("a text into a plain pointer writes nothing", "set v 1094795585\nsetb p v\nsetb p xy -value",
      "set v", "AAAA"),
    EXC("eight bytes into a short value", "set v abc\nsetb p v", "setb", "Invalid pointer value"),
    # setb into struct fields: never past the field.
    V("text into a field stops at its size", "struct s {a 8 b 4}\n=> s.b keep\nsetb s.a abcdefghijk",
      "-> s.a]|[-> s.b", "abcdefgh|keep"),
    V("text into a field keeps the rest", "struct s {a 8}\n=> s.a 12345678\nsetb s.a ab", "-> s.a", "ab345678"),
    V("a decimal fills the field", "struct s {a 2 b 2}\n=> s.b ok\nsetb s.a 16706", "ofaddressb s.a 2]|[-> s.b",
      "16706|ok"),
    V("a wide literal is cut to the field", "struct s {a 2 b 2}\n=> s.b ok\nsetb s.a \"0x41424344\"",
      "-> s.a]|[-> s.b", "DC|ok"),
    V("a width above 127 is no width", "struct s {a 8}\nsetb s.a \"0x4142\" 200", "ofaddressb s.a 8", "16706"),
    EXC("eight bytes into a three-byte field", "struct s {a 3 b 4}\nsetb s.a 1", "setb", "Invalid pointer value"),
    V("struct ofaddressb", "struct s {a 4}\nsetb s.a \"0x01020304\" 4", "struct ofaddressb s.a 2", "772"),
    # A constant is never written through a pointer.
    ERR("setb points at a constant", "const c 12345678\nsetb p c", "setb: Can't assign to const 'c'"),
    V("setb leaves the constant and the pointer unmade", "const c 12345678\ncatch -quiet {setb p c}",
      "set c]|[info exists p", "12345678|0"),
    ERR("setb into a field of a constant struct", "struct s {a 4}\nconst s $s -nocomplain\nsetb s.a 1 1",
        "setb: Can't set value to const 's.a'"),
]
