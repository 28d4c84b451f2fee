# (name, script, expected standard output, exit status): the failures of the
# array and store commands the simulation relies on.
E = " \r\n"
CASES = [
    ("find in a missing array", "array find nosuch x",
     "array find: Array 'nosuch' not found at level 0 in root" + E, 1),
    ("find needs a value", "array setint a {x}\narray find a",
     "Wrong number of args (3) for 'array' in root\r\n\r\nArg\tValue\r\n0:\tarray\r\n1:\tfind\r\n"
     "2:\ta\r\n\r\nArguments may need enclosing [] {} or \"\". Try: help array\r\n", 1),
    ("setint without items", "array setint a {}",
     "array setint: Requires at least 1 list item at level 0 in root" + E, 1),
    ("setint on a plain variable", "set a 1\narray setint a {x}",
     "array setint: 'a' exists and is not an array at level 0 in root" + E
     + "array setint: Error setting 'a' using 'x'... (arg 3) at level 0 in root" + E, 1),
    ("setint on a locked array", "array setint a {x} -const\narray setint a {y}",
     "array setint: Can't assign to const 'a' at level 0 in root" + E
     + "array setint: Error setting 'a' using 'y'... (arg 3) at level 0 in root" + E, 1),
    ("a locked array refuses element writes", "array setint a {x} -const\nset a(1) z",
     "Can't assign to const array 'a' at level 0 in root" + E, 1),
    ("an empty later list fails", "array setint a {x} {}\nputs never",
     "array setint: Error setting 'a' using ''... (arg 4) at level 0 in root" + E, 1),
    ("unknown subcommand", "array bogus a", "array bogus: Not implemented at level 0 in root" + E, 1),
    ("get of a missing default store", "store get", "store: Object not found" + E, 1),
    ("get -var of a missing default store", "store add n x\nstore get -var v",
     "store: Object not found" + E, 1),
    ("peek of a missing named store", "store add x\nstore peek y", "store: object not found" + E, 1),
    ("length of a missing named store", "store add x\nstore length y",
     "store: Object not found at level 0 in root" + E, 1),
    ("too many words for add", "store add a b c", "store: Syntax error 'add' at level 0 in root" + E, 1),
    ("list takes no name", "store list x", "store: Syntax error 'list' at level 0 in root" + E, 1),
    ("an empty table is no error", "puts <[store peek x]>[store length q]", "<>0\r\n", 0),
]
