# (name, script file's bytes, expected standard output, exit status). Files a
# user may hand the runner by mistake or on purpose: one that leaves nothing to
# run has run, and one the interpreter cannot hold whole is refused, not run in
# part (a NUL ends the text, so a program file ran its first bytes through the
# shell and "succeeded").
CASES = [
    ("empty file", "", "", 0),
    ("comments alone", "# nothing to do\n# still nothing\n", "", 0),
    ("blank lines alone", "\n\r\n\n", "", 0),
    ("comments, then a command", "# greeting\nputs hi\n", "hi\r\n", 0),
    ("NUL byte after a command", "puts a\0\nputs b\n", "", 1),
    ("program file", "\x7fELF\x02\x01\x01\0\0\0puts x\n", "", 1),
    ("UTF-16 text", "p\0u\0t\0s\0 \0x\0\n\0", "", 1),
    ("unbalanced braces", "puts {a\n", "Error: 1 too many { braces\r\n"
     "Error: Open brace started at line 1, last closing brace at 0\r\n", 1),
]

# The file the runner was given is the running script, at the top level, inside
# a proc and for the preprocessor's #__FILE__ (each case runs as case.zem).
CASES += [
    ("info script names the file", "puts [string match */case.zem [info script]]\n", "1\r\n", 0),
    ("the same inside a proc", "proc p {} {info script}\nputs [string equal [p] [info script]]\n", "1\r\n", 0),
    ("#__FILE__ names the file", "set f #__FILE__\nputs [string match */case.zem $f]\n", "1\r\n", 0),
]
