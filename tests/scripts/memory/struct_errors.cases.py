# Failures of the struct commands: (name, script, expected standard output,
# exit status). A reported error ends its script.
E = " \r\n"


def ERR(name, script, message):
    return (name, script, message + " at level 0 in root" + E, 1)


PT = "struct pt {x 4 y 4}\n"

CASES = [
    # Creation.
    ERR("name taken", "set pt 1\nstruct pt {x 4}", "struct: Variable 'pt' already exists"),
    ("name taken is silent without verbose", "option echo off\nset pt 1\nstruct pt {x 4}\nputs never", "", 1),
    ("fields past the size are silent without verbose",
     "option echo off\nstruct pt 4 {x 4 y 4}\nputs never", "", 1),
    ERR("no fields", "struct pt {}", "struct: Failed to parse struct field(s)"),
    ERR("quote in a field", 'struct pt {a"b" 4}', "struct create 'pt': field 'a\"b\" 4' contains illegal {, } or \""),
    ERR("field without a size", "struct pt {x}", "struct create 'pt': field 'x' missing arg"),
    ERR("size of zero", "struct pt {x 0}", "struct create: Syntax error in struct 'pt' field => 'x 0'"),
    ERR("size not a number", "struct pt {x y}", "struct create: Syntax error in struct 'pt' field => 'x y'"),
    ERR("fields past the declared size", "struct pt 4 {x 4 y 4}",
        "Combined struct fields '8' exceed struct size '4'"),
    ERR("member name taken", "set pt.y 1\nstruct pt {x 4 y 4}",
        "struct create: Member variable 'y 4' already exists"),
    # Put and get.
    ERR("put without a dot", PT + "=> ptx 1", "struct =>: Member field 'ptx' is invalid (Requires .)"),
    ERR("put with a length of 0", PT + "=> pt.x a 0", "struct =>: Invalid struct member length '0'"),
    ERR("put to a missing struct", "=> no.x 1", "struct put: Struct variable 'no' not found"),
    ERR("put to a plain variable", "set v 1\n=> v.x 1", "=> v.x: Unexpected error"),
    ERR("put to a missing member", PT + "=> pt.z 1", "struct put: Struct member 'pt.z' not found"),
    ERR("put through an edited address", PT + "append pt.x 5\n=> pt.x 1", "struct put: Invalid address"),
    ERR("get without a dot", PT + "-> ptx", "struct ->: Member field 'ptx' is invalid (Requires .)"),
    ERR("get from a missing struct", "-> no.x", "struct item: struct variable 'no.x' not found"),
    ERR("get a missing member", PT + "-> pt.z", "struct item: struct member 'z' not found"),
    ERR("get through an edited address", PT + "append pt.x 5\n-> pt.x",
        "struct item: struct variable 'pt.x' not found"),
    ERR("a field run after its address was edited", PT + "append pt.x 5\n=>> pt.x",
        "struct item: struct variable 'pt.x' not found"),
    ERR("a field read as a variable after its address was edited", PT + "=> pt.x ab\nappend pt.x 5\nputs <$pt.x>",
        "struct item: struct variable 'pt.x' not found"),
    # The other subcommands.
    ERR("size of a missing variable", "struct size no", "struct size: 'no' not found"),
    ERR("elements of a plain variable", "set v 1\nstruct elements v",
        "elements: Struct 'v' not found or not a struct"),
    ERR("clear a missing variable", "struct clear no", "struct clear: Variable 'no' not found"),
    ERR("clear a plain variable", "set v 1\nstruct clear v", "struct clear: Variable 'v' not found"),
    ERR("clear a field whose address was edited", PT + "append pt.x 5\nstruct clear pt.x",
        "struct clear: Variable 'pt.x' not found"),
    ERR("copy to a missing struct", PT + "struct copy no pt", "struct copy: Target struct 'no' does not exist"),
    ERR("copy to a plain variable", PT + "set t 1\nstruct copy t pt", "struct copy: Invalid target struct 't'"),
    ERR("copy between sizes", PT + "struct pt2 16 {x 4}\nstruct copy pt2 pt",
        "struct copy: Source struct (8) differs from target (16)"),
    ERR("copy from a plain variable", PT + "set s 1\nstruct copy pt s", "struct copy: Invalid source struct 's'"),
    ERR("copy from a field address", PT + "struct copy pt [addressofb pt.y]",
        "struct copy: Invalid source struct '1048580'"),
    ERR("copy from a smaller block", "struct small {x 2}\n" + PT + "struct copy pt [addressofb small]",
        "struct copy: Invalid source struct '1048576'"),
    # Removal.
    ERR("unset a missing struct", "struct unset nosuch", "struct unset: Error unsetting 'nosuch'"),
    ("unset a plain variable", "set v 1\nstruct unset v",
     "struct unset: 'v' not found at level 0 in root" + E + "struct unset: Error unsetting 'v' at level 0 in root" + E, 1),
    ERR("glob reaches a constant", "const c1 1\nstruct unset c* -glob", "struct c*: Can't unset const 'c1' (use -const)"),
    ERR("unset a constant struct", PT + "const pt $pt -nocomplain\nstruct unset pt",
        "struct pt: Can't unset const 'pt' (use -const)"),
    ERR("unset refuses a constant struct", PT + "const pt $pt -nocomplain\nunset pt",
        "unset pt: Can't unset const 'pt' (use -const)"),
    ("unset removes a constant struct with -const", PT + "const pt $pt -nocomplain\nunset pt -const\n"
     "puts [info exists pt][info exists pt.x]", "00\r\n", 0),
    ("unset a constant struct with -const", PT + "const pt $pt -nocomplain\nstruct unset pt -const\n"
     "puts [info exists pt][info exists pt.x]", "00\r\n", 0),
    ("glob over a constant is quiet with -nocomplain",
     "const c1 1\nputs <[struct unset c* -glob -nocomplain]>", "<0>\r\n", 0),
    ("a field cannot be unset alone", PT + "puts [catch {unset pt.x}][struct size pt.x]",
     "unset: Can't unset a struct member\r\n14\r\n", 0),
    # new.
    ERR("new over a variable", PT + "set q 1\nnew pt q", "new: Variable 'q' already exists"),
    ERR("new over a constant", PT + "const q 1\nnew pt q", "new: Constant 'q' already exists"),
    ERR("new from a plain variable", "set t 1\nnew t q", "new: Source template 't' not found"),
    # A constant struct is not written.
    ERR("put into a constant struct", PT + "const pt $pt -nocomplain\n=> pt.x 1", "=>: Can't assign to const 'pt.x'"),
    ERR("put into a constant field", PT + "const pt.x $pt.x -nocomplain\n=> pt.x 1", "=>: Can't assign to const 'pt.x'"),
    ERR("clear a constant struct", PT + "const pt $pt -nocomplain\nstruct clear pt", "struct clear: Can't assign to const 'pt'"),
    ERR("clear a field of a constant struct", PT + "const pt $pt -nocomplain\nstruct clear pt.y",
        "struct clear: Can't assign to const 'pt.y'"),
    ERR("copy into a constant struct", PT + "struct p2 {x 4 y 4}\nconst pt $pt -nocomplain\nstruct copy pt p2",
        "struct copy: Can't assign to const 'pt'"),
    ("a constant struct still reads and copies out", PT + "=> pt.x ab\nstruct p2 {x 4 y 4}\nconst pt $pt -nocomplain\n"
     "catch {memset [addressofb pt.x] z 1}\nstruct copy p2 pt\nputs [-> pt.x][-> p2.x]",
     "\r\nException in 'memset' at line 0 (Invalid address)\r\nabab\r\n", 0),
]
