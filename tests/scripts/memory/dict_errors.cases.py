# Failures of the dict command: (name, script, expected standard output, exit
# status). A reported error ends its script.
E = " \r\n"


def ERR(name, script, message):
    return (name, script, message + " at level 0 in root" + E, 1)


def ARITY(name, words):
    lines = "".join("%i:\t%s\r\n" % (i, w) for i, w in enumerate(words))
    return (name, "puts [catch {" + " ".join(words) + "}]",
            "Wrong number of args (%i) for 'dict' in root\r\n\r\nArg\tValue\r\n%s\r\n"
            "Arguments may need enclosing [] {} or \"\". Try: help dict\r\n6\r\n" % (len(words), lines), 0)


CASES = [
    ARITY("create with one word", ["dict", "create", "a"]),
    ARITY("set without a value", ["dict", "set", "d", "k"]),
    ARITY("size takes one word", ["dict", "size", "a", "b"]),
    ARITY("item needs a key", ["dict", "item", "x"]),
    ERR("unknown subcommand", "dict bogus x", "dict: Unknown option 'bogus'"),
    ERR("create mismatched", "dict create a 1 b", "dict create: Mismatched key/value pair"),
    ERR("set on a plain variable", "set d 1\ndict set d k v", "dict set: Variable 'd' is not a dictionary"),
    ERR("unset of a missing variable", "dict unset d k", "dict unset: Variable 'd' is not a dictionary"),
    ERR("lappend on a plain variable", "set d 1\ndict lappend d k v", "dict lappend: Variable 'd' is not a dictionary"),
    ERR("append on a plain variable", "set d 1\ndict append d k v", "dict append: Variable 'd' is not a dictionary"),
    ERR("size of a plain variable", "set d 1\ndict size d", "dict size: Not a dictionary"),
    ERR("size of an odd text", "dict size {a 1 b}", "dict size: Mismatched key/value pair in 'a 1 b'"),
    ERR("clear of a plain variable", "set d 1\ndict clear d", "dict clear: Failed to clear dictionary 'd'"),
    ("clear -nocomplain", "puts [dict clear nosuch -nocomplain]", "2\r\n", 0),
    ("clear stops at the first failure", "set d [dict create a 1]\nputs [catch {dict clear d nosuch d} r]",
     "dict clear: Failed to clear dictionary 'nosuch' at level 0 in root" + E + "1\r\n", 0),
    ERR("get a missing key", "dict get {a 1} z", "dict get: Key 'z' not in dictionary"),
    ERR("get a nested missing key", "dict get {a {x 1}} a y", "dict get: Key 'y' not in dictionary"),
    ERR("get from a single element", "dict get {a} a", "dict get: Key 'a' not in dictionary"),
    ERR("get from an odd text", "dict get {a 1 b} a", "dict get: Missing key value"),
    ERR("get from a variable name", "set d [dict create a 1]\ndict get d a",
        "dict get: Received varname 'd', expected dict list rvalue"),
    ERR("filter a missing key", "dict filter {a 1} z", "dict filter: Key 'z' not known in dictionary"),
    ERR("filter an odd text", "dict filter {a 1 b} a", "dict filter: Missing value to go with key"),
    ERR("keys of an odd text", "dict keys {a 1 b}", "dict keys: Mismatched key/value pairs (3)"),
    ERR("values of an odd text", "dict values {a}", "dict values: Mismatched key/value pairs (1)"),
    ERR("merge of an odd text", "dict merge {a 1} {b}", "dict merge: Missing value to go with key in 'b'"),
    ERR("remove a missing key", "dict remove {a 1 b 2} c", "dict remove: Failed to remove key 'c'"),
    ERR("remove from an odd text", "dict remove {a 1 b} a", "dict remove: Mismatched key/value pairs (3)"),
    ERR("replace with an odd word count", "dict replace {a 1} b", "dict replace: Mismatched key/value pairs (1)"),
    ("for with one iterator", "puts <[catch {dict for {k} {a 1} {}}]>",
     "dict for: Incorrect number of iterator variables (1) at level 0 in root" + E + "<1>\r\n", 0),
    ERR("for over an array name", "dim k 1\ndict for {k v} {a 1} {}",
        "dict for: keyVariable exists and is not an auto type"),
    ERR("for over a value array", "dim v 1\ndict for {k v} {a 1} {}",
        "dict for: valueVariable exists and is not an auto type"),
    ERR("map with three iterators", "dict map {a b c} {a 1} {}",
        "dict map: Expected keyVariable + valueVariable pair (found 3)"),
    ERR("map when the body removes the key variable", "dict map {k v} {a 1} {unset k}",
        "dict map: Failed to access keyVariable 'k'"),
    ERR("with of a missing variable", "dict with nosuch {}", "dict with: Variable 'nosuch' not found"),
    ERR("with of a dictionary variable", "set d [dict create a 1]\ndict with d {}",
        "dict with: Mismatched key/value pairs (1)"),
    ERR("walk of a plain variable", "set d 1\ndict walk d", "dict walk: Dictionary variable 'd' not found"),
    ERR("info of a missing variable", "dict info d", "dict info: Dictionary variable 'd' not found"),
    # Writers refuse constants and change nothing.
    ERR("set into a constant dictionary", "dict set d a 1\nconst d <dict> -nocomplain\ndict set d b 2",
        "dict set: Can't assign to const 'd'"),
    ERR("unset from a constant dictionary", "dict set d a 1\nconst d <dict> -nocomplain\ndict unset d a",
        "dict unset: Can't assign to const 'd'"),
    ERR("lappend to a constant dictionary", "dict set d a 1\nconst d <dict> -nocomplain\ndict lappend d a 2",
        "dict lappend: Can't assign to const 'd'"),
    ERR("append to a constant dictionary", "dict set d a 1\nconst d <dict> -nocomplain\ndict append d a 2",
        "dict append: Can't assign to const 'd'"),
    ERR("clear a constant dictionary", "dict set d a 1\nconst d <dict> -nocomplain\ndict clear d",
        "dict clear: Can't assign to const 'd'"),
    ("clear -nocomplain skips a constant", "dict set d a 1\nconst d <dict> -nocomplain\n"
     "puts [dict clear d -nocomplain]|[dict size d]", "2|1\r\n", 0),
    ERR("for into a constant key", "const k 1\ndict for {k v} {a 1} {}", "dict for: Can't assign to const 'k'"),
    ERR("map into a constant value", "const v 1\ndict map {k v} {a 1} {}", "dict map: Can't assign to const 'v'"),
    ("with over a constant key sets nothing", "const k 1\nset d {j 2 k 3}\nputs [catch {dict with d {}}]<$k>[info exists j]",
     "dict with: Can't assign to const 'k'" + " at level 0 in root" + E + "1<1>0\r\n", 0),
]
