# (name, script, expected standard output, exit status): listing, renaming
# and removing commands. Messages end with a blank before their line end.
E = " \r\n"


CASES = [
    ("a command defined, aliased or renamed to a ::name is stored and called by its plain name",
     "option autoexec off\nproc ::c {} { return C }\nputs [c][::c][procs]\n"
     "puts [catch {proc ::c {} {}}]\nalias ::x puts\nx X\nrename c ::d\nputs [d][procs]",
     out("CCc") + "proc: '::c' is already defined at level 0 in root" + E + out("1", "X", "Cd"), 0),
    ("procs are listed in byte order, upper case first, filtered without case",
     "puts <[procs]>\n"
     "foreach n {zz_b ZZ_a zz_a _zz ZZ~} { proc $n {} {} }\n"
     "alias zz_c zz_a\n"
     "puts [procs]\nputs [procs zz_?]\nputs [commands zz*]\nputs <[commands nomatch*]>",
     out("<>", "ZZ_a ZZ~ _zz zz_a zz_b zz_c", "ZZ_a zz_a zz_b zz_c", "ZZ_a ZZ~ zz_a zz_b zz_c", "<>"), 0),
    ("is_command and its word count",
     "puts [is_command puts][is_command nosuch][is_command ::puts]\nis_command a b",
     out("101") + "Wrong number of args (3) for 'is_command' in root\r\n\r\nArg\tValue\r\n"
     "0:\tis_command\r\n1:\ta\r\n2:\tb\r\n\r\n"
     "Arguments may need enclosing [] {} or \"\". Try: help is_command\r\n", 1),
    ("is_active tells the running proc from its callers",
     "proc a {} { return \"[is_active a][is_active b][is_active c]\" }\n"
     "proc b {} { return [a] }\nputs [b]\nputs [is_active a][is_active b][is_active]",
     out("120", "000"), 0),
    ("rename moves a command, deletes with an empty name, refuses taken names",
     "proc a {} { return A }\nproc b {} {}\n"
     "puts [rename a c][c][procs]\n"
     "puts [catch {rename c b} r]$r\nputs [catch {rename c b -nocomplain} r]$r\n"
     "puts [rename c {}][procs]\n"
     "option autoexec off\nrename puts print\nprint [catch {puts x}]",
     out("1Ab c") + "rename: Command 'c' not found at level 0 in root" + E
     + out("10", "10", "1b")
     + "eval: Command, proc or sub 'puts' was not found at level 0 in root (autoexec is OFF)" + E
     + out("1"), 0),
    ("a running proc is neither renamed nor removed",
     "proc inner {} { rename outer x }\nproc outer {} { inner }\n"
     "puts [catch outer]\nproc self {} { rename self x }\nputs [catch self]\n"
     "proc u {} { undef u }\nputs [catch u]\nproc v {} { undef -glob v* }\nputs [catch v]\n"
     "proc w {} { undef w -nocomplain; return ok }\nputs [w]\nproc t {} { undef -glob t -nocomplain }\nt\nputs [procs]",
     "rename: Can't rename active proc's parent: 'outer' at level 2 in inner" + E + out("1")
     + "rename: Can't rename the active proc 'self' at level 1 in self" + E + out("1")
     + "undef: Can't undef the active proc 'u' at level 1 in u" + E + out("1")
     + "undef: Can't undef the active proc 'v' at level 1 in v" + E + out("1", "ok", "inner outer self t u v w"), 0),
    ("undef by name and by pattern",
     "foreach n {tmp_1 tmp_2 {tmp 3} keep} { proc $n {} {} }\nalias tmp_x puts\n"
     "puts <[undef -glob tmp_* -proc]>\nputs [procs]\n"
     "puts <[undef -glob tmp*]>\nputs [is_command tmp_x]\n"
     "undef keep\nundef keep -nocomplain\nputs [catch {undef keep}]\n"
     "puts [catch {undef -glob {}}]\nputs [catch {undef -glob {} -nocomplain}]",
     out("<tmp_1 tmp_2>", "keep tmp 3", "<{tmp 3} tmp_x>", "0")
     + "undef: Error unregistering proc 'keep' at level 0 in root" + E + out("1")
     + "undef: -glob requires a filter argument at level 0 in root" + E + out("1")
     + "undef: -glob requires a filter argument at level 0 in root" + E + out("1"), 0),
    ("clearprocs removes procs by pattern and counts them",
     "foreach n {a1 a2 b1} { proc $n {} {} }\nalias a3 a1\n"
     "puts [clearprocs a*]\nputs [procs]\nputs [clearprocs -nocomplain]\nputs <[procs]>\nputs [clearprocs]",
     out("3", "b1", "1", "<>", "0"), 0),
    ("inspect of a name that no variable has, and checkheap",
     "puts [catch {inspect nosuch} r]<$r>\ncheckheap 120 -v\ncheckheap -5 -verbose\ncheckheap 9",
     "inspect: Variable 'nosuch' not found at level 0 in root" + E
     + out("1<0>", "checkheap: Checking heap at line 120", "checkheap: Checking heap at line 0"), 0),
]
