# (name, script, expected standard output, exit status). Each case runs in a
# fresh temporary folder shared by the table, in order; reported messages end
# with a blank before their line end.
E = " \r\n"
CASES = [
    ("sound files are tested as the simulation tests them",
     "writefile bell.wav RIFF\n"
     "if {file exists bell.wav} {puts yes} else {puts no}\n"
     "if {file exists other.wav} {puts yes} else {puts no}",
     "yes\r\nno\r\n", 0),
    ("a user script is read as lines",
     "writefile user.txt {first line\nsecond line\n}\n"
     "puts [readfile user.txt script -array]\n"
     "foreach i {0 1 2} {puts <$script($i)>}",
     "3\r\n<first line>\r\n<second line>\r\n<>\r\n", 0),
    ("a missing file is reported by name",
     "readfile missing.txt\nputs never",
     "readfile: File 'missing.txt' not found at level 0 in root" + E, 1),
    ("a move that would replace is refused",
     "writefile a.txt A\nwritefile b.txt B\nmovefile a.txt b.txt",
     "movefile: b.txt already exists. User -overwrite at level 0 in root" + E, 1),
    ("deleting everything is refused",
     "unlink *.*",
     "unlink: Wildcard *.* or * is not allowed at level 0 in root" + E, 1),
    ("an invalid copy target is printed",
     "copyfile a.txt b*\nputs never",
     "copyfile: Invalid target filespec 'b*'\r\n", 1),
    ("an unknown subcommand",
     "file foo x",
     "file: Invalid command 'foo' at level 0 in root" + E, 1),
    ("the checksum needs its plug-in",
     "file crc a.txt",
     "file crc: lib zemlo_crc is not loaded" + E, 1),
    ("a temporary name on a drive that is not there",
     "mktemp tmp Q:/x",
     "mktemp: Failed to create temp file or folder at level 0 in root" + E, 1),
    ("a listing is lines with CR LF",
     "mkdir list\ncd list\nwritefile one.txt 1\nwritefile {two words.txt} 2\nputs -nonewline [ls]\n"
     "puts [ls *.txt -list]\nputs [glob *.txt]",
     "one.txt\r\ntwo words.txt\r\n{one.txt} {{two words.txt}}\r\none.txt {two words.txt}\r\n", 0),
    ("a file under /proc, whose size reads 0, is read to its end",
     "set h [open /proc/version]\nset line [gets $h]\nclose $h\n"
     "puts [expr {[string length [readfile /proc/version]] == ([string length $line] + 1)}]\n"
     "puts [expr {[readfile /proc/version v] == ([string length $line] + 1)}]",
     "1\r\n1\r\n", 0),
    ("a temporary file is there once named",
     "set t [mktemp log .]\nputs [file exists $t][file extension $t][filesize $t]\nunlink $t\nputs [file exists $t]",
     "1.log0\r\n0\r\n", 0),
]
