# (name, script, expected standard output, exit status): questions about
# commands and variables. Messages end with a blank before their line end.
E = " \r\n"


CASES = [
    ("defined tells commands, procs and expression functions apart",
     "proc p {} {}\n"
     "puts [defined puts][defined puts -proc][defined puts -command][defined nosuch]\n"
     "puts [defined p][defined p -proc][defined p -command][defined p -proc -command]\n"
     "puts [defined sqrt -funct][defined error -funct][defined SQRT -funct][defined wide -funct]",
     out("1010", "1101", "1001"), 0),
    ("an alias runs its command and shares a proc with its other names",
     "proc twice {x} { return $x$x }\n"
     "alias say puts\nsay hi\n"
     "puts [alias dbl twice]\nputs [dbl ab]\n"
     "undef twice\nputs [dbl cd]\nputs [defined dbl -proc]",
     out("hi", "1", "abab", "cdcd", "1"), 0),
    ("alias refusals, silenced by -nocomplain where allowed",
     "alias say puts\n"
     "puts [catch {alias say puts} r]<$r>\n"
     "puts [alias say puts -nocomplain][alias x nosuch -nocomplain]\n"
     "puts [catch {alias x nosuch}]",
     "alias: Alias 'say' already exists at level 0 in root" + E + out("1<0>", "00")
     + "alias: Command 'nosuch' not found at level 0 in root" + E + out("1"), 0),
    ("is_list and is_array",
     "set arr(1) x\nset s {a b}\n"
     "puts [is_list {}][is_list {a b}][is_list a][is_list {  }]\n"
     "puts [is_array arr][is_array s][is_array nosuch]",
     out("0110", "100"), 0),
    ("chain follows values that name variables, up to a depth",
     "set a b\nset b c\n"
     "puts \"[chain a] [chain a -depth 1] [chain a -depth 0] [chain nosuch dflt] [chain a -depth]\"\n"
     "puts [catch {chain nosuch}]",
     out("c b c dflt c")
     + "chain: No intermediate variable 'nosuch' at level 0 in root" + E + out("1"), 0),
    ("chain without a limit ends where its names come round again",
     "set a b\nset b a\nputs [chain a]\nset self self\nputs [chain self]",
     out("a", "self"), 0),
    ("chain with a limit goes round a cycle for as many values as asked",
     "set p1 p2\nset p2 p1\nset self self\nset q1 q2\nset q2 q3\nset q3 q2\n"
     "foreach d {1 2 3 4 5 2147483647 -4} { puts -nonewline \"[chain p1 -depth $d] \" }\nputs {}\n"
     "foreach d {1 3 1000000} { puts -nonewline \"[chain self -depth $d] \" }\nputs {}\n"
     "foreach d {1 2 3 4 5 6 2000000001} { puts -nonewline \"[chain q1 -depth $d] \" }\nputs {}",
     out("p2 p1 p2 p1 p2 p2 p1 ", "self self self ", "q2 q3 q2 q3 q2 q3 q2 "), 0),
    ("type names kinds and classifies values",
     "set n 42\narray set arr {1 x}\nconst k 7\nset e {}\n"
     "puts \"[type 42] [type 0x1F] [type 1.5] [type {a b}] [type word] [type n] [type e]\"\n"
     "puts \"[type arr] [type arr -var] [type n -var] [type nosuch -var] [type k] [type ::n]\"",
     out("integer hexint float string string integer empty",
         "array array undefined undefined const integer"), 0),
    ("type of a constant array",
     "puts [type argv]",
     out("const array"), 0),
    ("varname takes the base name of a reference",
     "puts \"[varname ::arr(5)] [varname x] [varname a(b(c))] <[varname {}]> [varname ::]\"",
     out("arr x a <> "), 0),
    ("vars lists the frame's variables newest first, by pattern and kind",
     "proc p {} {\n set x1 5\n set x2 {a b}\n set y 1.5\n set x3 {}\n"
     " vars x*\n puts [vars -list]\n puts [vars -quiet y]\n vars nothing\n"
     " puts [vars -list -all -level 0 t*]\n}\np",
     out("", "Defined variables matching 'x*' at level 1")
     + "-" * 75 + "\n"
     + "        " + "  " + "x3                   " + "<empty>\r\n"
     + "string  " + "  " + "x2                   " + "a b" + " " * 45 + "\r\n"
     + "integer " + "  " + "x1                   " + "5" + " " * 47 + "\r\n"
     + out("x3 y x2 x1", "1", "", "Defined variables matching 'nothing' at level 1")
     + "-" * 75 + "\n"
     + out("<no matches found> (try: vars -const)",
           "tcl_cgi true tcl_date tcl_cli tcl_threaded tcl_version tcl_precision"), 0),
    ("vars shows long names and values cut, and control characters masked",
     "set a_name_longer_than_twenty 1\nset v \"tab\\there\"\n"
     "set w [string repeat x 60]\nvars -list\nvars a_* -wide\nvars v\nvars w",
     out("", "Defined variables matching 'a_*' at level 0") + "-" * 75 + "\n"
     + "integer   a_name_longer_than_twenty 1" + " " * 47 + "\r\n"
     + out("", "Defined variables matching 'v' at level 0") + "-" * 75 + "\n"
     + "string    v                    tab.here" + " " * 40 + "\r\n"
     + out("", "Defined variables matching 'w' at level 0") + "-" * 75 + "\n"
     + "string    w                    " + "x" * 46 + "..\r\n", 0),
]
