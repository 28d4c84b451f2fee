# (name, script, expected standard output, exit status): conversions,
# encodings and predicates as a script sees them, after the preprocessor and
# the radix-literal pass; failures print their messages and end the script.
E = " \r\n"


CASES = [
    # Numbers read from words wrap: 64 bits for the operators and %I64d,
    # the low 32 bits for a 32-bit read.
    ("numbers wrap instead of saturating",
     "puts [+ 99999999999999999999 0]\nputs [format {%d %I64d} 4294967297 4294967297]\n"
     "puts [long 4294967297]\nputs [- -9223372036854775809 0]",
     out("7766279631452241919", "1 4294967297", "1", "9223372036854775807"), 0),
    # Literals are rewritten to decimal before the commands see them; quoted
    # texts reach them as written, and both give the same.
    ("radix literals and quoted prefixes agree",
     'puts [inttohex 0xFFFFFFFF]\nputs [inttohex "0xFFFFFFFF"]\nputs [hextoint "0x8000000000000000"]\n'
     'puts [inttobin 0b101]\nputs [inttobin "&b101"]\nputs [short 0x18000]',
     out("0xffffffff", "0xffffffff", "-9223372036854775808", "0b101", "0b101", "-32768"), 0),
    ("printf counts what it writes",
     "set n [printf {%s=%d;} x 7]\nputs \"\"\nputs $n\nputs [printf {}]",
     out("x=7;", "4", "0"), 0),
    ("scan into variables", "puts [scan {12 ab 3.5} {%d %s %f} i s f]\nputs \"$i $s $f\"",
     out("3", "12 ab 3.500000"), 0),
    # Escapes are read in the format and in %s words, literal runs copied whole.
    ("format reads escapes", "puts [format {a\\tb|%s|%-6s|%.2s} {x\\ny} {p\\tq} {\\n\\nz}]",
     out("a\tb|x\ny|p\tq   |\n\n"), 0),
    ("format literal runs", "puts [format {%s and %d%%, 100%} lit 7]\nputs [format {x\\\\y}]",
     out("lit and 7%, 100", "xy"), 0),
    ("format needs a word per conversion", "puts [format {%d %d} 1]",
     "format: More format specifiers than arguments (3 > 2) at level 0 in root" + E, 1),
    ("format refuses a huge width", "set w 100000000\nputs [format %*s $w x]",
     "format: Width or precision out of range at level 0 in root" + E, 1),
    ("scan runs out of input", "scan 7 {%d %d} a b",
     "scan: String exhausted at '%d' at level 0 in root" + E, 1),
    ("scan names an unknown conversion", "scan 5 %e v", "scan: Unhandled specifier %e at level 0 in root" + E, 1),
    ("convbase checks the base", "convbase 12 17", "convbase: Base 2 to 16 only allowed at level 0 in root" + E, 1),
    ("a cast refuses an unknown prefix", "int &q", "int: Unknown type &q at level 0 in root" + E, 1),
    ("conversions", "puts [round 2.5]\nputs [vfract 0.75]\nputs [comma 1234567.891]\nputs [asc A]\n"
     "puts [ip_to_long 192.168.1.1]\nputs [long_to_ip 3232235777]\nputs [inttooct 8]",
     out("3", "3/4", "1,234,567.89", "65", "3232235777", "192.168.1.1", "0o10\n"), 0),
    # An exponent makes a real: it is neither read as the integer before it
    # nor cut as if its zeros were trailing decimals.
    ("numbers with an exponent",
     "puts [double 1e3]|[float 2E-2]|[double 12e]\nputs <[vfract 5e-10]>|[vfract 2.50e-1]|[vfract 0.750]",
     out("1000.000000000000000|0.020000000000000|12.000000000000000", "<>|1/4|3/4"), 0),
    ("binary keeps NUL bytes",
     "binary set v {A\\x00B}\nputs [binary length v]\nputs [binary tohex v -var]\nputs [md5 v -var]\n"
     "puts [binary base64 v -var]",
     out("3", "410042", "4c75dbc403c8732c7b620f27a0c9548e", "QQBC"), 0),
    # A struct's length field is the size of its block; its value is the
    # short address text, which is all there is to digest.
    ("md5 -var digests the text of a variable that holds no bytes",
     "struct s {a 400 b 400}\nputs [eq [md5 s -var] [md5 $s]]", out("1"), 0),
    # A byte string's length must follow every write that replaces its
    # value, or readers of the length run past the new, shorter value.
    ("the byte length follows an operator and a write through an alias",
     "binary set v " + "a" * 64 + "\n+= v 1\nputs \"[binary length v] [md5 v -var]\"\n"
     "binary set w " + "a" * 64 + "\nproc f {} {upvar w a; append a 1}\nf\n"
     "puts \"[binary length w] [eq [md5 w -var] [md5 $w]]\"\n"
     "proc g {} {upvar w a; += a 2}\ng\nputs \"[binary length w] $w\"",
     out("1 c4ca4238a0b923820dcc509a6f75849b", "65 1", "1 2"), 0),
    # Bytes that begin with a NUL: the new text does not fit the old block.
    ("the byte length follows const and setb over a byte string",
     "binary set c {\\x00" + "a" * 64 + "}\nconst c abc -nocomplain\nputs \"[binary length c] [md5 c -var]\"\n"
     "set w 12345678\nset w2 12345678\nsetb p w\nbinary set p {\\x00" + "a" * 64 + "}\nsetb p w2\n"
     "puts [eq [binary length p] [string length $p]]",
     out("3 900150983cd24fb0d6963f7d28e17f72", "1"), 0),
    ("binary refuses an array", "set a(1) x\nbinary set a 1",
     "binary set: Requires a simple variable, Found 2 (array) at level 0 in root" + E, 1),
    ("predicates", "set a(1) x\nproc p {} {}\nputs [list [is_set a(1)] [is_empty a(2)] [is_empty nosuch] "
     "[is_proc p] [is_proc set] [is_mod 10 5] [is_digit 123] [is_numeric 3,5 -comma]]",
     out("1 0 1 1 0 1 1 1"), 0),
    ("is_pointer of a missing variable", "is_pointer nosuch",
     "is_pointer: Variable 'nosuch' not found at level 0 in root" + E, 1),
]
