# Addresses that name no live block, tried through every command that reads
# or writes through an address: (name, script, expected standard output, exit
# status). Each access must be refused, with the command's own message for an
# address of 0 or below and the exception report otherwise, and the script
# must end there (the next line never prints), except where a variable holding
# 0 is read, which gives an empty result.
E = " \r\n"


def exc(cmd, detail):
    return "\r\nException in '" + cmd + "' at line 0 (" + detail + ")\r\n"


def err(text):
    return text + " at level 0 in root" + E


# Each setup leaves the hostile address in the variable a.
ADDRESSES = [
    ("zero", "set a 0"),
    ("negative", "set a -5"),
    ("never handed out", "set a 12345"),
    ("one past a malloc block", "set m [malloc 4]\nset a [+ $m 5]"),
    ("a freed block", "set a [malloc 4]\nfree $a"),
    ("a stale value buffer", "set v abc\nset a [addressofb v]\nset v abcdefghijk"),
    # A value buffer dies when its value is replaced, also when the new text
    # is written into the same storage or lands where the old one was.
    ("a value replaced in place", "set v hello\nset a [addressofb v]\nset v world"),
    ("a value replaced by a shorter one", "set v hello\nset a [addressofb v]\nset v hi"),
    ("a value replaced twice", "set v abc\nset a [addressofb v]\nset v abcdefghij\nset v abcdefghijk"),
    ("a value replaced through an alias",
     "set v hello\nset a [addressofb v]\nproc t {} {global v; set v world}\nt"),
    ("a value replaced by a -var writer", "set v abc\nset a [addressofb v]\nstring toupper v -var"),
    ("a value replaced by an operator", "set v 5\nset a [addressofb v]\n+= v 1"),
    ("a value replaced by append", "set v abc\nset a [addressofb v]\nappend v d"),
    ("the buffer a pointer was made to", "set w 12345678\nsetb q w\nset a $q\nset w zz"),
    ("one past a value buffer", "set v abc\nset a [+ [addressofb v] 4]"),
    ("a removed variable's record", "set v abc\nset a [addressof v]\nunset v"),
]

# The two addresses that commands refuse before looking anything up.
SMALL = {"zero": "0", "negative": "-5"}


# (form, script using $a, expected output) for the address called name.
def forms(name):
    low = name in SMALL
    n = SMALL.get(name, "")
    return [
        ("ofaddress", "ofaddress $a",
         err("ofaddress: Invalid address '" + n + "'") if low else exc("ofaddress", "dereferencing")),
        ("ofaddressb literal", "ofaddressb $a",
         err("ofaddressb: '" + n + "' resolves to NULL address") if low else exc("ofaddressb", "bad pointer?")),
        ("ofaddressb through a variable", "set p $a\nputs <[ofaddressb p 1]>",
         "<>\r\nreached\r\n" if name == "zero" else
         err("ofaddressb: Invalid address '-5'") if low else exc("ofaddressb", "bad pointer?")),
        ("ofaddress through a pointer", "set w 12345678\nsetb p w\nsysfree p\nappend p $a\nofaddress p",
         err("ofaddress: Invalid address '" + n + "'") if low else exc("ofaddress", "dereferencing")),
        ("setb through a pointer", "set w 12345678\nsetb p w\nsysfree p\nappend p $a\nsetb p 7 1",
         err("setb: Failed to dereference address '7' (7) for var 'p'") if name == "zero"
         else exc("setb", "Invalid pointer value")),
        ("memset", "memset $a x 1",
         err("memset: Address " + n + " not found") if low else exc("memset", "Invalid address")),
        ("memcpy into it", "set g [malloc 4]\nmemcpy $a $g 1",
         err("memcpy: Error in arguments") if name == "zero" else exc("memcpy", "Invalid address")),
        ("memcpy from it", "set g [malloc 4]\nmemcpy $g $a 1",
         err("memcpy: Error in arguments") if name == "zero" else exc("memcpy", "Invalid address")),
        ("binary memcpy from it", "binary memcpy c $a 1", err("Exception in binary memcpy c")),
        ("free", "free $a",
         err("free: Bad argument") if low else exc("free", "Heap or pointer exception")),
    ]


# A pointer variable made by setb reads and writes through its own address.
STALE_POINTER = "set w 12345678\nsetb q w\nset w zz\n"
CASES = [
    ("a pointer to a replaced value: ofaddress", STALE_POINTER + "ofaddress q\nputs reached",
     exc("ofaddress", "dereferencing"), 1),
    ("a pointer to a replaced value: ofaddressb", STALE_POINTER + "ofaddressb q 1\nputs reached",
     exc("ofaddressb", "bad pointer?"), 1),
    ("a pointer to a replaced value: setb", STALE_POINTER + "setb q 7 1\nputs reached",
     exc("setb", "Invalid pointer value"), 1),
    ("a pointer to a replaced value: the variable keeps its new text", STALE_POINTER
     + "option echo off\ncatch {setb q 7 1}\nputs $w", "zz\r\n", 0),
]
for name, setup in ADDRESSES:
    for form, script, expected in forms(name):
        # An address of 0 held in a variable reads as nothing, which is no error.
        status = 0 if expected.endswith("reached\r\n") else 1
        CASES.append((name + ": " + form, setup + "\n" + script + "\nputs reached", expected, status))
    # struct copy names the source word, which differs by run: only the refusal is shown.
    CASES.append((name + ": struct copy from it",
                  setup + "\nstruct t {x 4}\noption echo off\nputs [catch {struct copy t $a}]",
                  "1\r\n", 0))
