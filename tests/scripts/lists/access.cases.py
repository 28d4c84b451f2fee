# (name, script, expected standard output, exit status): building, indexing,
# slicing and editing lists. Messages end with a blank before their line end.
E = " \r\n"


CASES = [
    # Each command reads its list with one particular splitter; one text that
    # the three split differently shows which one a command uses.
    ("a tab separates words and queue elements but not list elements",
     "set t {a\tb}\n"
     "puts \"[lcount $t] [lrange $t 1 1] [lreverse $t] [join $t -]\"\n"
     "puts \"[llength $t] [lindex $t 0] [lassign $t x]$x\"\n"
     "puts \"[lpeek $t] [ltail $t]\"",
     out("2 b b a a-b", "1 a\tb ab", "a b"), 0),
    ("the same text through the search, sort, queue and editing commands",
     "set t {a\tb}\n"
     "puts \"[lsearch $t ab] [lrand $t] [lsort $t]\"\n"
     "puts \"[lpush $t c] [lpop $t]\"\nset u $t\nlset u 1 X\nputs $u\n"
     "puts \"<[lremove $t b]> [lreplace $t 1 1 X] [lmap {x {K <$x>}} $t]\"",
     out("0 ab ab", "a b c a", "a X", "<a > a X <a> <b>"), 0),
    ("a quote inside a word",
     "set t \"x\\\"y z\"\n"
     "puts [lcount $t]\n"
     "puts [llength $t]\n"
     "puts [lindex $t 0]\n"
     "puts \"[lpeek $t] [ltail $t]\"",
     out("2", "1", "x\"y z", "x {y z}"), 0),
    ("brackets are words for lrange, plain characters for llength",
     "puts \"[llength {a [b c] d}] [lcount {a [b c] d}]\"",
     out("4 3"), 0),
    ("list and args write the list text", "puts [list a {b c} {} {x y}]\nputs [args {p\tq} r]\nputs <[list]>",
     out("a {b c} {} {x y}", "{p\tq} r", "<>"), 0),

    # "end": lindex and the sorter-free editors fold its case, lrange and lset do not.
    ("end case rules",
     "puts [lindex {a b c} END-1]\n"
     "puts [lindex {a b c} endless]\n"
     "puts [lrange {a b c} 0 END]\n"
     "puts [lrange {a b c} 0 end-1]\n"
     "puts [lrange {a b c} 0 end-7]\n"
     "puts [lreplace {a b c} END END x]\n"
     "puts [lreplace {a b c} endx endx q]\n"
     "puts [lreplace {a b c} end-1 end-1 x]\n"
     "set v {a b c}\nlset v END X\nputs $v\nlset v end Y\nputs $v\nlset v end-1 Z\nputs $v",
     out("b", "c", "a", "a b", "a", "a b x", "q b c", "a x c", "X b c", "X b Y", "X Z Y"), 0),

    ("lindex descends and ignores the index on a one-element text",
     "puts [lindex {a b c} 1]\n"
     "puts <[lindex {a b c} 5]><[lindex {a b c} -1]><[lindex {a b c} end-5]>\n"
     "puts [lindex {abc} 3]\n"
     "puts [lindex {{a b}} 5]\n"
     "puts \"[lindex {a {b c}} 1 0] [lindex {a {b c}} {1 0}] [lindex {a {b {c d}}} 1 1 1]\"\n"
     "puts [lindex {a b} {}]\n"
     "puts [lindex {a b}]",
     out("b", "<><><>", "abc", "a b", "b b d", "a b", "a b"), 0),
    ("lindex of several indices, plain and in lists, through kept nested lists and past their ends",
     "proc f {} {\n"
     " set m [list [list 1 [list a b c] 3] [list 4 5 {x y z}] {single}]\n"
     " llength $m; lindex $m 0 1\n"
     " puts <[lindex $m 0 1 2]><[lindex $m 1 2 0]><[lindex $m {1 2} 1]><[lindex $m 1 {2 2}]>\n"
     " puts <[lindex $m 2 0]><[lindex $m 2 5 7]><[lindex $m 0 9 0]><[lindex $m 9 0]><[lindex $m 0 1 05]>"
     "<[lindex $m 0 01 +1]>\n"
     " puts [catch {lindex $m 0 x}][catch {lindex $m 9 x}][catch {lindex $m 0 {}} r]<$r>\n"
     " puts <[lindex $m 0 -1]><[lindex $m 0 1234567890]><[lindex $m 000000001 1]>\n"
     "}\nf",
     out("<c><x><y><z>", "<single><single><><><><b>", "110<{1 {a b c} 3} {4 5 {x y z}} single>", "<><><5>"), 0),
    ("lindex of two indices into a kept nested list, read again in a loop and after edits",
     "proc f {} {\n"
     " set m [list [list 1 {} {a b}] [list x] [list p q \"r s\" [string repeat z 40]] [list \"\\\"u v\\\"\\r\\nw\" y]]\n"
     " set out {}\n"
     " foreach pass {1 2 3} {\n"
     "  append out <[lindex $m 0 1]><[lindex $m 0 2]><[lindex $m 0 5]><[lindex $m 1 0]><[lindex $m 1 3]>\n"
     "  append out <[lindex $m 2 2]><[string length [lindex $m 2 3]]><[lindex $m 9 0]><[catch {lindex $m 3 0} r]>\n"
     "  append out <[lindex $m 00 02]><[lindex $m 0 1 0]>|\n"
     " }\n"
     " puts $out\n"
     " lset m 0 1 Q; puts [lindex $m 0 1][lindex $m 0 1]\n"
     " lappend m {k l}; puts [lindex $m 4 1][lindex $m 4 1][lindex $m 0 0]\n"
     " set m [lrange $m 2 end]; puts [lindex $m 0 2][lindex $m 2 0][lindex $m 2 0]\n"
     "}\nf",
     ("lindex: List element in quotes followed by \"\\r\\n\" instead of space" + E) * 3
     + out("|".join(["<><a b><><x><x><r s><40><><1><a b><>"] * 3) + "|", "QQ", "yy1", "r syy"), 0),
    # A text of plain words is indexed where it stands; any other is split.
    ("lindex reads blanks, tabs and line ends around and between words as the splitter does",
     "puts <[lindex \"\\t a  b c \\n\" 2]><[lindex \" a  b \" 1]><[lindex \"a\\tb c\" 0]>"
     "<[lindex \"a\\nb\" 1]><[lindex \"a b\\n c\" 2]><[lindex { x } 0]><[lindex {a b\\ c} 1]><[lindex {a b} 2]>",
     out("<c><b><ab><b><c>< x ><b><>"), 0),
    ("lindex refuses a word index and an empty list at end without a message",
     "puts [catch {lindex {a b} x}]<[lindex {a b} 1]>\nputs [catch {lindex {} end}]\nputs [catch {lindex {} 0}]",
     out("1<b>", "1", "0"), 0),
    ("an index word reads as the same word with a blank before it",
     "set l {a b c d e f g h i j k}\n"
     "foreach w {1 +1 -1 01 08 010 1x x 1e1 2-1 + - 9999999999 -0 10 11} {\n"
     "    set ca [catch {lindex $l $w} ra]\n"
     "    set cb [catch {lindex $l \" $w\"} rb]\n"
     "    puts \"$w $ca <$ra> $cb <$rb>\"\n"
     "}",
     out(*(w + " " + r + " " + r for w, r in [
         ("1", "0 <b>"), ("+1", "0 <b>"), ("-1", "0 <>"), ("01", "0 <b>"), ("08", "0 <i>"), ("010", "0 <k>"),
         ("1x", "1 <catch: Exception accessing errorMsg>"), ("x", "1 <catch: Exception accessing errorMsg>"),
         ("1e1", "1 <catch: Exception accessing errorMsg>"), ("2-1", "0 <c>"), ("+", "0 <a>"), ("-", "0 <a>"),
         ("9999999999", "0 <>"), ("-0", "0 <a>"), ("10", "0 <k>"), ("11", "0 <>")])), 0),
    ("lindex and llength in a proc read the list as it is after each change",
     "proc listwalk {} {\n"
     " set l {a {b c} {} d}\n"
     " foreach r {1 2} {\n"
     "  set out {}\n"
     "  foreach w {0 1 2 3 4 03 000000001 123456789 1234567890} {append out <[lindex $l $w]>}\n"
     "  puts \"[llength $l] $out\"\n"
     " }\n"
     " lset l 1 x; puts [lindex $l 1][lindex $l 1][llength $l]\n"
     " append l { e}; puts [lindex $l 3][lindex $l 3][llength $l]\n"
     " lappend l {f g}; puts [lindex $l 4]/[lindex $l 4]\n"
     " set l {{only one}}; puts [lindex $l 1]/[lindex $l 1]/[llength $l]\n"
     " set l \"\\\"p q\\\"\\r\\nr\"; puts [catch {lindex $l 1}][catch {lindex $l 1}]\n"
     "}\nlistwalk",
     out(*["4 <a><b c><><d><><d><b c><><>"] * 2, "xx3", "ee4", "f g/f g", "only one/only one/1")
     + ("lindex: List element in quotes followed by \"\\r\\n\" instead of space" + E) * 2 + out("11"), 0),
    ("a run of plain characters is a whole element only where a blank or the end follows it",
     "proc parts {t} {set line [llength $t]; foreach i {0 1 2 3} {append line |[lindex $t $i]}; puts $line}\n"
     "proc twice {t} {parts $t; parts $t}\n"
     "twice \"ab cd\"\n"
     "twice \"ab  cd \"\n"
     "twice \"\\\"\\\"ab cd\"\n"
     "twice \"\\{x\\}ab cd\"\n"
     "twice \"\\}ab cd e\"\n"
     "twice \"ab\\tcd ef\"\n"
     "twice \"ab\\\"c d\\\" e\"\n"
     "twice \"ab\\r\\ncd e\"\n"
     "twice \"a \\{b c\\} d\"\n"
     "twice \"a \\\"b c\\\" d\"\n"
     "twice \"\\{\\}ab c\"\n"
     "twice \"ab\\{c d\\} e\"\n"
     "",
     out(*[line for line in ["2|ab|cd||", "2|ab|cd||", "2|\\ab|cd||", "2|xab|cd||", "3|ab|cd|e|", "2|abcd|ef||",
                             "2|abc d|e||", "3|ab|cd|e|", "3|a|b c|d|", "3|a|b c|d|", "2|\\ab|c||", "2|abc d|e||"]
           for _ in (1, 2)]), 0),
    ("lindex on a quoted element before a line end",
     "lindex {\"a b\"\r\nc} 0",
     "lindex: List element in quotes followed by \"\\r\\n\" instead of space" + E, 1),
    ("llength counts empty elements", "puts [llength {a {} c}]\nputs [llength {}]\nputs [llength {a \"\" b}]",
     out("3", "0", "3"), 0),
    ("llength of plain words and blanks, outer line ends and tabs around them",
     "foreach t [list {a b c} {  a   b  } \"\n\ta b\r\n\" {   } {x\\y $z} \"\u00e9 \u00fc\" {a}] {\n"
     "    set v $t\n"
     "    puts \"[llength $t] [llength $v] [llength $v] <[lindex $v 1]>\"\n"
     "}",
     out("3 3 3 <b>", "2 2 2 <b>", "2 2 2 <b>", "0 0 0 <   >", "2 2 2 <$z>", "2 2 2 <\u00fc>", "1 1 1 <a>"), 0),
    ("llength takes one list", "llength a b",
     "Wrong number of args (3) for 'llength' in root\r\n\r\nArg\tValue\r\n0:\tllength\r\n1:\ta\r\n2:\tb\r\n"
     "\r\nArguments may need enclosing [] {} or \"\". Try: help llength\r\n", 1),
    ("lcount with -var trims the stored value",
     "set v \"a b c  \"\nputs [lcount v -var]\nputs <$v>\nputs [lcount {x y } -other]",
     out("3", "<a b c>", "2"), 0),
    ("lcount with -var on a missing variable", "lcount nope -var",
     "lcount: Value not found at level 0 in root" + E, 1),

    ("lrange slices and refuses a range outside the list",
     "puts [lrange {a b c d} 1 end]\n"
     "puts [lrange {a {b c} d} 1 1]\n"
     "puts [lrange {} 0 0]\n"
     "puts <[lrange {a b c} 2 1]>\n"
     "puts [catch {lrange {a b c} 0 3}]\n"
     "puts [catch {lrange {a b c} -1 1}]",
     out("b c d", "{b c}", "{}", "<>")
     + "lrange: Invalid range value in 0 3 at level 0 in root" + E + "1\r\n"
     + "lrange: Invalid range value in -1 1 at level 0 in root" + E + "1\r\n", 0),

    ("lassign fills missing values with {}",
     "puts [lassign {1 2 3} x y]\nputs \"$x $y\"\n"
     "lassign {1} x y\nputs \"$x <$y>\"\n"
     "puts <[lassign {a {} c d} p q r]>\nputs \"$p <$q> $r\"",
     out("3", "1 2", "1 <{}>", "<d>", "a <> c"), 0),

    # Each name is found once and written as set would write it: a name
    # repeated, made by an earlier name of the command, a link, a root name.
    ("lassign writes repeated, new, linked and root names",
     "lassign {1 2 3} a a\nputs $a\nset b 0\nlassign {x y} b b\nputs $b\n"
     "proc p {} {\n lassign {1 2 3 4} q r q s\n puts \"$q $r $s [lsort [info locals]]\"\n lassign {5 6} q r\n puts \"$q $r\"\n}\np\np\n"
     "set g 0\nproc up {name} {\n upvar 1 $name w\n global g\n lassign {{a b} {c d} e} w g\n}\n"
     "up h\nputs \"<$h> <$g>\"\n"
     "proc root {} {\n lassign {r1 r2} ::rv lv\n puts \"$::rv $lv\"\n}\nroot\nputs $rv\n"
     "set arr(k) old\nproc el {} {\n upvar 1 arr(k) e\n lassign {new more} e f\n}\nel\nputs $arr(k)\n"
     "lassign {a b c d e f g h i j k} v1 v2 v3 v4 v5 v6 v7 v8 v9 v10\nputs \"$v1 $v9 $v10\"\n"
     "lassign {1 2} n ::n\nlassign {3 4} ::m m\nputs \"$n $m [llength [info vars n]] [llength [info vars m]]\"",
     out("2", "y", "3 2 4 q r s", "5 6", "3 2 4 q r s", "5 6", "<a b> <c d>", "r1 r2", "r1", "new", "a i j",
         "2 4 1 1"), 0),
    ("lassign over its own source, nested lists, constants and empty names",
     "set l {p q r}\nlassign $l l m\nputs \"$l $m\"\n"
     "lassign {{n1 n2} z} nest zz\nputs [lindex $nest 1]\n"
     "const C 5\nproc cp {} {\n puts [catch {lassign {1 2 3} n1 n2 n1 ::C}]\n puts [info exists n1]\n}\ncp\n"
     "puts [catch {lassign {1 2} {} ok}]$ok",
     out("p q", "n2") + "lassign: Can't assign to const '::C' at level 1 in cp" + E + out("1", "0", "02"), 0),

    ("lset replaces at a path of indices",
     "set v {a b c}\nputs [lset v 1 X]\n"
     "set w {a {b c}}\nlset w {1 0} Q\nputs $w\n"
     "set w {a {b {c d}}}\nputs [lset w 1 1 0 Q]\n"
     "set e {x y}\nlset e 0 {}\nputs $e\n"
     "puts <[lset fresh new]>$fresh\n"
     "set v {a b}\nlset v {} whole\nputs $v",
     out("a X c", "a {Q c}", "a {b {Q d}}", "{} y", "<>new", "whole"), 0),
    ("lset failures leave the variable as it was",
     "set v {a b c}\n"
     "puts [catch {lset v 3 X}]$v\n"
     "puts [catch {lset v 5 0 X}]$v\n"
     "puts [catch {lset v -1 X}]$v\n"
     "puts [catch {lset v end-5 X}]$v\n"
     "puts [catch {lset v endx X}]$v\n"
     "set e {}\nputs [catch {lset e end X}]\n"
     "set a(1) x\nputs [catch {lset a 0 X}]",
     "lset: Element index value >= list element count at level 0 in root" + E + "1a b c\r\n"
     + "lset: Element index > total list count at level 0 in root" + E + "1a b c\r\n"
     + "lset: Invalid index value -1 at level 0 in root" + E + "1a b c\r\n"
     + "lset: Invalid end argument at level 0 in root" + E + "1a b c\r\n"
     + "lset: Invalid end argument at level 0 in root" + E + "1a b c\r\n"
     + "lset: Invalid index value 0 at level 0 in root" + E + "1\r\n"
     + "lset: Variable 'a', object type array not handled at level 0 in root" + E + "1\r\n", 0),
    # set_var writes a constant as readily as any variable: the writers ask first.
    ("lset, lassign, lremove and lcount leave a constant alone",
     "const K {a b }\n"
     "puts [catch {lset K 0 X}]<$K>\n"
     "puts [catch {lassign {1 2} x K}]<$K>[info exists x]\n"
     "puts [catch {lremove K a -var}]<$K>\n"
     "puts [catch {lcount K -var}]<$K>\n"
     "const T {a b}\nputs [catch {lcount T -var}]<$T>",
     "lset: Can't assign to const 'K' at level 0 in root" + E + "1<a b >\r\n"
     + "lassign: Can't assign to const 'K' at level 0 in root" + E + "1<a b >0\r\n"
     + "lremove: Can't assign to const 'K' at level 0 in root" + E + "1<a b >\r\n"
     + "lcount: Can't assign to const 'K' at level 0 in root" + E + "1<a b >\r\n"
     + "lcount: Can't assign to const 'T' at level 0 in root" + E + "1<a b>\r\n", 0),
    ("lset with a long index path",
     "set v a\nlset v {" + "0 " * 100000 + "} X\nputs $v",
     out("X"), 0),

    ("lreplace replaces, prepends and refuses a reversed range",
     "puts [lreplace {a b c} 1 1 x y]\n"
     "puts [lreplace {a b c} 0 -1 z]\n"
     "puts [lreplace {a b c} -1 0]\n"
     "puts [lreplace {a b c} 0 end]<\n"
     "puts [lreplace {a b} 5 6 x]\n"
     "puts [lreplace {} 0 0 p {q r}]\n"
     "puts [catch {lreplace {} 1 1 p}]\n"
     "puts [catch {lreplace {a b c} 2 1}]",
     out("a x y c", "z a b c", "b c", "<", "a b x", "p {q r}")
     + "lreplace: List doesn't contain element 1 at level 0 in root" + E + "1\r\n"
     + "lreplace: Error, start index (2) > end index (1) at level 0 in root" + E + "1\r\n", 0),

    ("lremove drops the first or every equal element",
     "puts <[lremove {a b a} a]>\n"
     "puts <[lremove {a b a} a -all]>\n"
     "puts <[lremove {a b c} c]>\n"
     "puts <[lremove {A b a} a -nocase]>\n"
     "puts <[lremove {a {b c} d} {b c}]>\n"
     "set v {x y x}\nlremove v x -var -all\nputs <$v>\n"
     "puts <[lremove nope x -var]>",
     out("<b a>", "<b >", "<a b >", "<b a>", "<a d>", "<y >", "<>"), 0),

    # The splitter hands an empty element over as an empty text; the editors
    # write it back as {} so that it is still there when the result is read.
    ("the editors keep empty elements",
     "puts [lrange {a {} c} 0 end]\n"
     "puts [lreplace {a {} c} 0 0 x]\n"
     "puts [lreplace {a b c} 1 1 {}]\n"
     "puts [lremove {a {} c} x]\n"
     "puts [lreverse {a {} {b c}}]\n"
     "puts [llength [lreverse {a {} c}]]",
     out("a {} c", "x {} c", "a {} c", "a {} c", "{b c} {} a", "3"), 0),

    ("lreverse and join", "puts [lreverse {a {b c} d}]\nputs <[lreverse {}]>\n"
     "puts [join {a b c} -]\nputs [join {a b} {}]\nputs [join {a {{b c}} d} +]\nputs [join {a {{b} c} d} +]\nputs [join {x {{{}}} y} ,]",
     out("d {b c} a", "<>", "a-b-c", "a b", "a+b c+d", "a+b+c+d", "x, ,y"), 0),

    ("split into a list",
     "puts [split a,b,,c ,]\n"
     "puts [split a,b]\n"
     "puts [split {a b} {}]\n"
     "puts [split a::b:c :: -literal]\n"
     "puts [split {a;b,c} {;,}]\n"
     "puts [split abc ,]\n"
     "puts [split {x y,z} ,]\n"
     "puts <[split {} {}]>\n"
     "puts [split ,a, ,]\n"
     "puts [split \"a\\tb,,c\" ,]\n"
     "puts [split {a  b} { }]\n"
     "puts [split {a b} ,]",
     out("a b {} c", "a,b", "a { } b", "a b:c", "a b c", "abc", "{x y} z", "<>",
         "{} a {}", "{a\tb} {} c", "a {} b", "a b"), 0),
    ("split into an array",
     "puts <[split a,b ,  -array f]>\nputs \"$f(0) $f(1)\"\n"
     "puts [split xyz -array c]\nputs \"$c(0)$c(1)$c(2)\"\n"
     "puts [catch {split a,b , -array f}]",
     out("<>", "a b", "3", "xyz")
     + "split: Array variable 'f' exists at level 0 in root" + E + "1\r\n", 0),
]
