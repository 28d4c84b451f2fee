# (name, script, expected standard output, exit status): failures of the array,
# variable, stack and store commands, one run each.
E = " \r\n"
# Writers of one named variable, as (words with V for the variable, the name
# the refusal gives).
WRITERS = [("incr V", "incr"), ("decr V 2", "decr"), ("++ V", "++"), ("-- V", "--"), ("+++ V", "+++"),
           ("+= V 1", "+="), ("-= V 1", "-="), ("*= V 2", "*="), ("/= V 2", "/="), ("&= V 1", "&="),
           ("|= V 1", "|="), ("^= V 1", "^="), ("let V = 4", "let"), ("let V ++", "let"),
           ("let V += 1", "let"), ("gets $h V", "gets"), ("foreach V {1 2} {}", "foreach"),
           ("loop V 0 3 {}", "loop"), ("floop V 0 1 0.5 {}", "floop"), ("catch {set x 1} V", "catch"),
           ("cmdcount {set x 1} V", "cmdcount")]


def writers_refuse(name, value, setup="", level=0, where="root"):
    """Every writer on the constant `name`, which keeps `value`."""
    script = "set h [open in.txt w]\nputs $h line\nclose $h\nset h [open in.txt r]\n" + setup
    expected = ""
    for words, cmd in WRITERS:
        script += "puts [catch {%s}]<$%s>\n" % (words.replace("V", name), name)
        expected += "%s: Can't assign to const '%s' at level %i in %s%s1<%s>\r\n" % (cmd, name, level, where, E, value)
    return script + "puts [gets $h]", expected + "line\r\n"


CASES = [
    ('pair count odd', 'array_set a {x 1 y}',
     "array set: Bad list pair count (3) for 'a' at level 0 in root" + E, 1),
    ('pair count zero', 'array_set a {}',
     "array set: Bad list pair count (0) for 'a' at level 0 in root" + E, 1),
    ('options only after the pairs', 'array_set a -nocase x 1',
     "array set: Bad list pair count (3) for 'a' at level 0 in root" + E, 1),
    ('a locked array refuses element writes', 'array_set c {x 1} -const\nset c(y) 2',
     "Can't assign to const array 'c' at level 0 in root" + E, 1),
    ('a locked array refuses array_set', 'array_set c {x 1} -const\narray_set c {y 2}',
     "array set: Can't assign to const 'c' at level 0 in root" + E, 1),
    ('dim of an existing array', 'dim d 0\ndim d 5',
     "dim: Array 'd' already exists at level 0 in root" + E, 1),
    ('dim of more buckets than a table holds makes no array',
     'catch {dim d 16777217}\nputs [info exists d]\ndim d 2147483647\nputs never',
     "dim: Memory allocation at level 0 in root" + E + "0\r\n" + "dim: Memory allocation at level 0 in root" + E, 1),
    ('dim of a plain variable is silent', 'set d 1\ndim d 5\nputs never',
     '', 1),
    ('array_to_string unknown option', 'array_to_string n -bogus',
     "array_to_string: Unknown option '-bogus' at level 0 in root" + E, 1),
    ('array_to_string option without its value', 'array_to_string n -join',
     "array_to_string: Unknown option '-join' at level 0 in root" + E, 1),
    ('array_to_string of a plain variable', 'set n 1\narray_to_string n',
     "array_to_string: Error accessing array 'n' at level 0 in root" + E, 1),
    ('string_to_array unknown option', 'string_to_array abc s -what',
     "string_to_array: Unknown option '-what' at level 0 in root" + E, 1),
    ('string_to_array -append needs the array', 'string_to_array abc s -append',
     "string_to_array: Array variable 's' does not exist with -append at level 0 in root" + E, 1),
    ('string_to_array refuses an existing name', 'set s 1\nstring_to_array abc s',
     "string_to_array: Array variable 's' exists at level 0 in root" + E, 1),
    ('array_to_list of a missing array', 'array_to_list nosuch',
     "array_to_list: Array 'nosuch' does not exist at level 0 in root" + E, 1),
    ('array_to_list of a plain variable', 'set p 1\narray_to_list p',
     'array_to_list: p is not an array at level 0 in root' + E, 1),
    ('unset does not see a first-word option', 'unset -nocomplain x',
     "unset: 'x' not found at level 0 in root" + E, 1),
    ('unset of a missing name', 'unset x',
     "unset: 'x' not found at level 0 in root" + E, 1),
    ('unset of a constant', 'const k 1\nunset k',
     "unset k: Can't unset const 'k' (use -const) at level 0 in root" + E, 1),
    ('unset of a static', 'static st 1\nunset st -const',
     "unset: Static variable 'st' is protected at level 0 in root" + E, 1),
    ('unset of a missing element', 'set a(1) x\nunset a(2)',
     "unset: Error unsetting array element 'a(2)' at level 0 in root" + E, 1),
    ('unset of a missing element, quietly', 'set a(1) x\nputs [unset a(2) -nocomplain]',
     '0\r\n', 0),
    ('unset -glob meets a constant', 'set g1 1\nconst g2 2\nunset g* -glob',
     "unset g*: Can't unset const 'g2' (use -const) at level 0 in root" + E, 1),
    ('unset -glob meets an array', 'set a(1) x\nunset a* -glob',
     "unset: Can't unset array 'a' (use array unset) at level 0 in root" + E, 1),
    ('unset of a stack fails also quietly', 'stack create s 2\nunset s -nocomplain',
     "unset: Unhandled var type 'stack' for 's' at level 0 in root" + E, 1),
    ('const twice', 'const pi2 3.14\nconst pi2 3',
     "const: Variable 'pi2' already exists at level 0 in root" + E, 1),
    ('enum twice', 'enum red\nenum red',
     'enum: Const red already defined at level 0 in root' + E, 1),
    ('enum of no number', 'enum a = notnumber',
     'enum: Syntax error a = notnumber at level 0 in root' + E, 1),
    ('enum of a failing command', 'enum a = [error boom]',
     '', 1),
    ('swap of a missing first', 'swap a b',
     "swap: Variable 'a' not found at level 0 in 'root'" + E, 1),
    ('swap of a missing second', 'set a 1\nswap a b',
     "swap: Variable 'b' not found at level 0 in 'root'" + E, 1),
    ('swap of a constant', 'set a 1\nconst b 2\nswap a b',
     "swap: Can't swap const values at level 0 in 'root'" + E, 1),
    ('swap arity', 'swap a',
     'Wrong number of args (2) for \'swap\' in root\r\n\r\nArg\tValue\r\n0:\tswap\r\n1:\ta\r\n\r\nArguments may need enclosing [] {} or "". Try: help swap\r\n', 1),
    ('clear inside a proc', 'proc p {} { clear }\np',
     'clear: Valid only at global level at level 1 in p' + E, 1),
    ('static release of a missing name', 'static nosuch -unset',
     "static: Variable 'nosuch' not found at level 0 in root" + E, 1),
    ('static release of a plain variable', 'set plain 1\nstatic plain -unset',
     "static: Can't unset non-static variable 'plain' at level 0 in root" + E, 1),
    ('static release quietly', 'static q x -unset -nocomplain\nputs ok',
     'ok\r\n', 0),
    ('append to an empty subscript', 'append a() x',
     'append: Exception at level 0 in root' + E, 1),
    ('append to an element of a stack', 'stack create s 1\nappend s(1) x',
     "append: Variable 's' can't store an array at level 0 in root" + E, 1),
    ('append to a missing element is silent', 'set e(1) a\nappend e(2) x\nputs never',
     '', 1),
    ('array foreach of a missing array', 'array foreach nosuch v { }',
     "foreach: 'nosuch' is not an array at level 0 in root" + E, 1),
    ('array foreach value iterator exists', 'set v 1\narray_set a {k 1}\narray foreach a v { }',
     "foreach: Value iterator 'v' already exists at level 0 in root" + E, 1),
    ('array foreach subscript iterator exists', 'set i 1\narray_set a {k 1}\narray foreach a v i { }',
     "foreach: Subscript iterator 'i' already exists at level 0 in root" + E, 1),
    ('array foreach of a plain variable', 'set a 1\narray foreach a v { }',
     "foreach: 'a' is not an array at level 0 in root" + E, 1),
    ('array foreach of an empty array', 'dim a 5\narray foreach a v { }\nputs never',
     '', 1),
    ('array get of a missing array', 'array get nosuch',
     "array get: No array variable 'nosuch' at level 0 in root" + E, 1),
    ('array names of a missing array', 'array names nosuch\nputs [array names nosuch -nocomplain]',
     "array names: No such array variable 'nosuch' at level 0 in root" + E, 1),
    ('array trim of a missing array', 'array trim nosuch',
     'array trim: Invalid array at level 0 in root' + E, 1),
    ('array swap syntax', 'array swap a',
     'array swap: Syntax error' + E, 1),
    ('array swap of a missing element', 'array_set a {x 1}\narray swap a x y',
     "array swap: Subscript 'x' not found in a at level 0 in root" + E, 1),
    ('array walk of a missing array', 'array walk nosuch',
     "array walk: Variable 'nosuch' not found at level 0 in root" + E, 1),
    ('array item of a missing array', 'array item nosuch x',
     "array item: Array 'nosuch' not found (Use -nocomplain) at level 0 in root" + E, 1),
    ('array item of a plain variable', 'set p 1\narray item p x',
     'array item: Empty variable at level 0 in root' + E, 1),
    ('array unset of a missing array', 'array unset nosuch',
     "array unset: No such array 'nosuch' at level 0 in root" + E, 1),
    ('array unset of a missing array, quietly', 'puts [array unset nosuch -nocomplain]',
     '0\r\n', 0),
    ('array unset of a locked array', 'array_set a {k v} -const\narray unset a',
     "array: Can't unset a const 'a' at level 0 in root" + E, 1),
    ('array unset keeps a static array that unset refuses',
     'proc p {} { static arr; set arr(1) x; set arr(2) y }\np\n'
     'puts [catch {array unset p::arr}][array size p::arr]',
     "unset: Static variable 'p::arr' is protected at level 0 in root" + E + '12\r\n', 0),
    ('array unset syntax', 'array unset a()',
     'array unset: a() Syntax error at level 0 in root' + E, 1),
    ('stack create twice', 'stack create s 1\nstack create s 1',
     "stack create: Variable 's' already exists at level 0 in root" + E, 1),
    ('stack of a missing name', 'stack push nosuch x',
     "stack push: 'nosuch' not found at level 0 in root" + E, 1),
    ('stack of a plain variable', 'set p 1\nstack push p x',
     "stack push: 'p' exists and is not a stack variable at level 0 in root" + E, 1),
    ('stack unknown subcommand', 'stack create s 1\nstack bogus s',
     "stack: Unknown argument 'bogus' at level 0 in root" + E, 1),
    ('stack item without an index', 'stack create s 1\nstack item s',
     "stack: Unknown argument 'item' at level 0 in root" + E, 1),
    ('stack arity', 'stack',
     'Wrong number of args (1) for \'stack\' in root\r\n\r\nArg\tValue\r\n0:\tstack\r\n\r\nArguments may need enclosing [] {} or "". Try: help stack\r\n', 1),
    ('store arity', 'store',
     'Wrong number of args (1) for \'store\' in root\r\n\r\nArg\tValue\r\n0:\tstore\r\n\r\nArguments may need enclosing [] {} or "". Try: help store\r\n', 1),
    ('stack overflow ends the script', 'stack create s 2\nstack push s a b c\nputs never',
     '', 1),
    # No writer changes a constant: each refuses it with its own name in the
    # message, and the constant keeps its value.
    ('setat, append and an element write refuse a plain constant',
     'const K abc\n'
     'puts [catch {setat K hello 1 2}]<$K>\n'
     'puts [catch {append K zz}]<$K>\n'
     'puts [catch {set K(1) x}]<$K>',
     "setat: Can't assign to const 'K' at level 0 in root" + E + '1<abc>\r\n'
     + "append: Can't assign to const 'K' at level 0 in root" + E + '1<abc>\r\n'
     + "Can't assign to const 'K' at level 0 in root" + E + '1<abc>\r\n', 0),
    ('array writers refuse a locked array',
     'array_set c {x 1 y 2} -const\n'
     'array_set d {0 q}\n'
     'puts [catch {array swap c x y}][array get c]\n'
     'puts [catch {array trim c}]\n'
     'puts [catch {array append c d}][array size c]\n'
     'puts [catch {unset c(x)}][array size c]\n'
     'puts [unset c(x) -const][array size c]',
     "array swap: Can't assign to const 'c' at level 0 in root" + E + '1x 1 y 2\r\n'
     + "array trim: Can't assign to const 'c' at level 0 in root" + E + '1\r\n'
     + "array append: Can't assign to const 'c' at level 0 in root" + E + '12\r\n'
     + "unset c(x): Can't unset const 'c' (use -const) at level 0 in root" + E + '12\r\n'
     + '11\r\n', 0),
    ('list targets refuse a constant',
     'const K 1\narray_set a {x 1}\n'
     'puts [catch {array_to_list a K}]<$K>\n'
     'puts [catch {array sort a K}]<$K>',
     "array_to_list: Can't assign to const 'K' at level 0 in root" + E + '1<1>\r\n'
     + "array sort: Can't assign to const 'K' at level 0 in root" + E + '1<1>\r\n', 0),
    ('a locked stack is not changed', 'stack create s 2\nstack push s a\nconst s x -nocomplain\n'
     'puts [catch {stack push s b}][stack count s]\nputs [catch {stack pop s}][stack count s]',
     "stack push: Can't assign to const 's' at level 0 in root" + E + '11\r\n'
     + "stack pop: Can't assign to const 's' at level 0 in root" + E + '11\r\n', 0),
    # A store whose text cannot be delivered stays, so nothing is lost.
    ('store get -var keeps the store when the variable cannot take it',
     'store add kept\nconst K 1\ndim a 1\n'
     'puts [catch {store get -var K}]<$K>\n'
     'puts [catch {store peek -var a}]\n'
     'puts [catch {store get -var a}][store get]',
     "store get: Can't assign to const 'K' at level 0 in root" + E + '1<1>\r\n'
     + 'store peek: Can\'t assign to variable a of type array at level 0 in root' + E + '1\r\n'
     + 'store get: Can\'t assign to variable a of type array at level 0 in root' + E + '1kept\r\n', 0),
    ('stack overflow keeps what went in', 'stack create s 2\ncatch {stack push s a b c} -quiet\nputs [stack list s]',
     'a b\r\n', 0),
    ("every writer refuses the constant pi",) + writers_refuse("pi", "3.14159265358979323") + (0,),
    ("every writer refuses the constant true",) + writers_refuse("true", "1") + (0,),
    ("every writer refuses a script's constant", ) + writers_refuse("K", "7", "const K 7\n") + (0,),
    ("an alias of a constant and a root constant named from a proc are refused too",
     "const K 7\nproc p {} {\n upvar K a\n puts [catch {incr a}]<$a>\n"
     " puts [catch {+= ::pi 1}]<$::pi>\n puts [catch {foreach a {1} {}}]<$a>\n}\np",
     "incr: Can't assign to const 'a' at level 1 in p" + E + "1<7>\r\n"
     + "+=: Can't assign to const '::pi' at level 1 in p" + E + "1<3.14159265358979323>\r\n"
     + "foreach: Can't assign to const 'a' at level 1 in p" + E + "1<7>\r\n", 0),
    ("loop variables of stack foreach and switch refuse a constant; a child takes the caller's value",
     "const pi 3 -nocomplain\nputs [interp {return $pi} -var pi]\nstack create s 3\nstack push s a\n"
     "puts [catch {stack foreach s true {puts x}}]<$true>\nconst this 1\n"
     "puts [catch {switch a {a {puts x}}}]<$this>",
     "3\r\n" + "stack: Can't assign to const 'true' at level 0 in root" + E + "1<1>\r\n"
     + "switch: Can't assign to const 'this' at level 0 in root" + E + "1<1>\r\n", 0),
]
