# (name, script, expected standard output, exit status) for `lib` with the test
# libraries built beside the runner: zemlo_testplug (two commands, can be made
# busy), zemlo_badexport (refuses the engine routines), zemlo_bare (lists only).
# Messages are printed by the reporter with a blank before their line end.
E = " \r\n"
L = " at level 0 in root" + E
CASES = [
    ("load lists the commands and hands over the routines",
     "puts [lib zemlo_testplug -list]\nputs [tp_count {a b {c d}}]\nputs [set tp_state]",
     "tp_count tp_busy\r\n3\r\ninitialised 1 times\r\n", 0),
    ("replace registers again and initialises again",
     "lib zemlo_testplug\nputs [lib zemlo_testplug -replace]\nputs [tp_count {}]\nputs [set tp_state]",
     "2\r\n0\r\ninitialised 2 times\r\n", 0),
    ("second load is refused", "lib zemlo_testplug\nlib zemlo_testplug",
     "lib: Library 'zemlo_testplug' already loaded" + L, 1),
    ("queries about the loaded library",
     "puts <[lib -modules]>\nputs [lib zemlo_testplug -description]\nputs [lib zemlo_testplug -description]\n"
     "puts [lib -modules]\nputs [lib -loaded ZEMLO_TESTPLUG]\nputs [lib zemlo_testplug -commands]",
     "<>\r\n2\r\nLoader test library\r\nzemlo_testplug\r\n1\r\ntp_count tp_busy\r\n", 0),
    ("unload removes the commands",
     "option autoexec off\nlib zemlo_testplug\nputs [lib zemlo_testplug -unload]\nputs [lib zemlo_testplug -loaded]\ntp_count x",
     "2\r\n0\r\neval: Command, proc or sub 'tp_count' was not found at level 0 in root (autoexec is OFF)" + E, 1),
    ("a busy library stays loaded",
     "lib zemlo_testplug\ntp_busy 1\nputs [lib zemlo_testplug -unload -nocomplain]\n"
     "puts [lib zemlo_testplug -loaded]\nputs [tp_count {x y}]\ntp_busy 0\nputs [lib zemlo_testplug -unload]\n"
     "lib zemlo_testplug\ntp_busy 1\nlib zemlo_testplug -unload",
     "0\r\n1\r\n2\r\n2\r\nlib: Module zemlo_testplug is busy. Can't be unloaded" + L, 1),
    ("refused routines undo the load",
     "puts [lib zemlo_badexport -nocomplain]\nputs \"<[lib -modules]> [lib zemlo_badexport -loaded]\"\n"
     "lib zemlo_badexport",
     "2\r\n<> 0\r\nlib: No exported DLL function 'tp_missing_cmd' in library zemlo_badexport.so" + L
     + "lib: Error exporting common functions for 'zemlo_badexport'. Check library version (16 export(s))" + E,
     1),
    ("refused routines leave no command", "option autoexec off\nlib zemlo_badexport -nocomplain\ntp_count x",
     "eval: Command, proc or sub 'tp_count' was not found at level 0 in root (autoexec is OFF)" + E, 1),
    ("a missing function is reported, fails the load and the rest is registered",
     "puts [catch {lib zemlo_bare} r]<$r>\nputs [tp_busy 0]",
     "lib: No exported DLL function 'tp_missing_cmd' in library zemlo_bare.so" + L + "1<2>\r\n\r\n", 0),
    ("info without version exports fails silently",
     "lib zemlo_bare -nocomplain\nputs <[lib zemlo_bare -info -nocomplain]>\nlib zemlo_bare -info\nputs never",
     "<>\r\n", 1),
    ("info and commands need a loaded library", "lib nosuch -info",
     "lib: Module 'nosuch' is not loaded" + L, 1),
    ("missing library", "lib nosuch", "lib: Failed to link to library nosuch.so" + L, 1),
    ("missing library without complaint", "puts <[lib nosuch -nocomplain]>\nputs done", "<>\r\ndone\r\n", 0),
    ("unloading what is not loaded", "lib nosuch -unload -nocomplain\nlib nosuch -unload",
     "lib: Module 'nosuch' is not loaded" + L, 1),
    ("a path is unescaped", "lib {C:\\temp\\q}", "lib: Failed to link to library C:\tempq.so" + L, 1),
    ("doubled backslashes stay single", "lib {C:\\\\libs\\\\x}",
     "lib: Failed to link to library C:\\libs\\x.so" + L, 1),
    ("a given extension is kept", "lib nosuch.mod", "lib: Failed to link to library nosuch.mod" + L, 1),
    ("verbose progress",
     "puts [lib zemlo_testplug -verbose]\nputs [lib zemlo_testplug -verbose -unload]",
     "lib: Loaded command 'tp_count'\r\nlib: Loaded command 'tp_busy'\r\n"
     "lib: Loaded zemlo_testplug.so - 2 command(s)'\r\n2\r\nlib: Unloaded 'zemlo_testplug.so'\r\n2\r\n", 0),
    ("arity", "lib",
     "Wrong number of args (1) for 'lib' in root\r\n\r\nArg\tValue\r\n0:\tlib\r\n"
     "\r\nArguments may need enclosing [] {} or \"\". Try: help lib\r\n", 1),
    ("the drawing plug-in reports in the interpreter's format",
     "lib zemlo_win\nwin frobnicate", "win: Unknown subcommand 'frobnicate'" + L, 1),
    ("drawing needs a window first", "lib zemlo_win\nproc p {} {win line 0 0 5 5 red}\np",
     "win: No window. Use 'win create' first at level 1 in p" + E, 1),
    ("a bell code must be groups of strokes", "lib zemlo_win\npealtone 5-x ding.wav",
     "pealtone: Invalid bell code '5-x'" + L, 1),
    ("a bell file must exist unless told otherwise",
     "lib zemlo_win\nputs [pealtone 1 nosuch.wav -nocomplain]\npealtone 1 nosuch.wav",
     "0\r\npealtone: Can't open 'nosuch.wav'" + L, 1),
    # zemlo_cplug is written in C and finds the host routines by their plain names.
    ("a C plug-in finds every host routine", "lib zemlo_cplug\nputs <[cp_missing]>", "<>\r\n", 0),
    ("a C plug-in evaluates a script",
     "lib zemlo_cplug\nputs [cp_eval {set x 5; + $x 2}]\nputs [cp_value {string toupper abc}]\n"
     "puts [catch {cp_eval {error boom}} r]:$r",
     "7\r\nABC\r\n1:boom\r\n", 0),
    ("a C plug-in reports an error in a proc", "lib zemlo_cplug\nproc p {} {cp_fail {something broke}}\np\nputs never",
     "cp_fail: something broke at level 1 in p" + E, 1),
    ("a C plug-in reports through the plug-in reporter", "lib zemlo_cplug\ncp_report {went wrong}\nputs never",
     "cp_report: went wrong" + L, 1),
    ("a C plug-in reports a fault", "lib zemlo_cplug\ncp_fault {bad state}\nputs never",
     "\r\nException in 'cp_fault' at line 0 (bad state)\r\n", 1),
    ("a C plug-in's report reaches on_error", "lib zemlo_cplug\nproc on_error {} {puts \"seen: $::errorMsg\"}\n"
     "catch {cp_fail {quietly}}",
     "seen: cp_fail: quietly at level 0 in root\r\n\r\n", 0),
    ("a C plug-in fills the key queue", "lib zemlo_cplug\ncp_key 65\nputs [inkey]", "65\r\n", 0),
    # What a script reads after a plug-in wrote a record itself is what it wrote.
    ("a C plug-in writes a value directly",
     "lib zemlo_cplug\nset x abc\nputs $x\ncp_replace x defg\nputs $x[string length $x]\n"
     "cp_poke x 1 ZZ\nputs $x\nproc p {} {upvar x y; cp_poke y 3 long; puts $y}\np\ncp_poke x 0 Q\nputs [lindex $x 0]",
     "abc\r\ndefg4\r\ndZZg\r\ndZZl\r\nQZZg\r\n", 0),
    # A dictionary read and written inside a plug-in's call and after it, and
    # its record's value replaced by the plug-in.
    ("a dictionary around a C plug-in's call",
     "lib zemlo_cplug\ndict set d a 1\ndict set d b {x y}\nputs $d\n"
     "puts [cp_eval {dict set d a 2; puts $d; dict get $d a}]\nputs [dict get $d a]/[dict size $d]\n"
     "cp_replace d {}\nputs <$d>\ndict set d c 3\ncp_replace d dict\nputs <$d>/[dict get $d c]",
     "b {x y} a 1\r\nb {x y} a 2\r\n2\r\n2/2\r\n<>\r\n<c 3 b {x y} a 2>/3\r\n", 0),
]
