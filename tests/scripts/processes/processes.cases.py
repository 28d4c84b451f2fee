# exec, shell, spawn, the environment and the process's own facts, with real
# child processes.
E = " \r\n"  # the end of a reported message

CASES = [
    ("exec gives the exit code", "puts [exec exit 3]\nputs [exec true]", "3\r\n0\r\n", 0),
    ("exec shares standard output, in order",
     "puts -nonewline before\nexec printf mid\nputs after", "beforemidafter\r\n", 0),
    ("the @ form", "puts [@ exit 4]\nputs [@exit 5]", "4\r\n5\r\n", 0),
    ("unknown commands run under autoexec", "set r [sh -c \"'exit 7'\"]\nputs $r", "7\r\n", 0),
    ("a child ended by a signal", "puts [exec {kill -TERM $$}]", "143\r\n", 0),
    ("exec unescapes while escape is on",
     "exec {printf %s x\\\\ty}\nputs {}\noption escape off\nexec {printf %s x\\\\ty}\nputs {}",
     "xty\r\nx\\ty\r\n", 0),
    ("COMSPEC names the shell when it is a POSIX one",
     "setenv COMSPEC /bin/bash\nputs [exec {test \"$0\" = /bin/bash && exit 9}]\n"
     "setenv COMSPEC {C:\\Windows\\system32\\cmd.exe}\nputs [exec {test \"$0\" = /bin/sh && exit 8}]\n"
     "setenv COMSPEC /bin/no-such-shell\nputs [exec {test \"$0\" = /bin/sh && exit 8}]",
     "9\r\n8\r\n8\r\n", 0),
    ("shell runs its words and then an interactive shell",
     "puts [shell printf hi]", "hi0\r\n", 0),
    ("shell without words", "puts [shell]",
     "Type EXIT to exit the shell and return to Zemlo\r\n\r\n0\r\n", 0),
    ("shell refuses an over-long line",
     "set r [catch {shell printf " + "x" * 260 + "}]\nputs $r",
     "shell: Command line too long (278 characters, at most 260) at level 0 in root" + E + "1\r\n", 0),
    ("spawn captures and escapes", "echo [spawn - printf {a$b[c]\\n}]", "a\\$b\\[c\\]\n\r\n", 0),
    # x{y}\z written back as x\{y\}\\z: each brace and the backslash gain one.
    ("spawn escapes braces and backslashes", "puts [string length [spawn - printf {x{y}\\\\z}]]", "9\r\n", 0),
    ("spawn into a variable", "puts [spawn v printf abc]\nputs $v", "3\r\nabc\r\n", 0),
    ("spawn captures standard error too",
     "spawn v sh -c {echo out; echo err >&2}\necho $v", "out\nerr\n\r\n", 0),
    ("spawn -echo shows the output as it comes",
     "puts <[spawn v -echo printf shown]>\nputs $v", "shown<5>\r\nshown\r\n", 0),
    ("spawn passes each word as one argument",
     "echo [spawn - printf {<%s>} {a b} {\"c d\"} {x;y} {$(id)}]",
     "<a b><\"c d\"><x;y><\\$(id)>\r\n", 0),
    ("spawn options stand right after the variable; later ones are the program's",
     "echo [spawn - printf {<%s>} -echo]\necho <[spawn - -nowait -echo printf x]>",
     "<-echo>\r\n<>\r\n", 0),
    ("spawn -nowait returns at once with nothing",
     "puts <[spawn v -nowait -echo sh -c {sleep 30; echo late}]><$v>", "<><>\r\n", 0),
    ("spawn of no output", "puts <[spawn v true]><$v>\nputs <[spawn - true]>", "<><>\r\n<>\r\n", 0),
    ("spawn of a missing program",
     "puts [catch {spawn v no-such-program-here x} r]",
     "spawn: Error creating child process for:\n'no-such-program-here'\r\nCommand:'no-such-program-here x'\r\n"
     "spawn: Try prefixing the command with: cmd.exe /c or $::env(COMSPEC) /c\r\n1\r\n", 0),
    ("spawn needs a command", "puts [catch {spawn v}]", "Wrong number of args (2) for 'spawn' in root\r\n\r\n"
     "Arg\tValue\r\n0:\tspawn\r\n1:\tv\r\n\r\nArguments may need enclosing [] {} or \"\". Try: help spawn\r\n6\r\n", 0),
    ("environment",
     "puts [setenv ZEMLO_T {a$b}]\necho [getenv ZEMLO_T]\necho [spawn - sh -c {printf %s \"$ZEMLO_T\"}]\n"
     "setenv ZEMLO_T {}\nputs <[getenv ZEMLO_T]><[getenv NO_SUCH_NAME_HERE]>\nputs [setenv {} x][setenv a=b x]",
     "1\r\na\\$b\r\na\\$b\r\n<><>\r\n00\r\n", 0),
    ("setenv refuses an over-long text",
     "setenv ZEMLO_T keep\nputs [catch {setenv ZEMLO_T " + "v" * 249 + "} r]<$r>\nputs [getenv ZEMLO_T]",
     "setenv: Environment text too long (257 characters, at most 256) at level 0 in root" + E + "1<0>\r\nkeep\r\n", 0),
    ("sleep", "puts [sleep -1][sleep 0][sleep abc]\nputs [catch {sleep 1 2}]",
     "111\r\nWrong number of args (3) for 'sleep' in root\r\n\r\nArg\tValue\r\n0:\tsleep\r\n1:\t1\r\n2:\t2\r\n\r\n"
     "Arguments may need enclosing [] {} or \"\". Try: help sleep\r\n6\r\n", 0),
    ("pid is the parent of children",
     "set p [pid]\nputs [== [exec {exit $(( PPID % 200 ))}] [% $p 200]]\nputs [> [tid] 0]", "1\r\n1\r\n", 0),
]
