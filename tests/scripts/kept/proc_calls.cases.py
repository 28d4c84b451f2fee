# Calls of procs, each made several times: the first call, the one that
# prepares the body and the ones that run the form kept from before must all
# do the same. (name, script, expected standard output, exit status)
CASES = [
    ('a proc renamed away and defined again while it runs: the old body runs on to its end, the next call runs the new one',
     """proc p {n} {
    if {== $n 2} {
        uplevel @0 {rename p {}; proc p {n} {return "new $n [info level]"}}
        # the old body goes on after its descriptor lost its name
        set tail {}
        foreach k {a b c} {append tail $k}
        return "old-after $n $tail [info body p]"
    }
    return "old $n"
}
foreach n {0 1 2 3 4 5} {puts [p $n]}
proc q {n} {
    if {> $n 0} {set inner [q [- $n 1]]} else {set inner base}
    if {== $n 2} {uplevel @0 {rename q {}; proc q {n} {return "q2 $n"}}}
    return "$n<$inner>"
}
puts [q 4]
puts [q 4]
puts [q 4]
proc r {n} {
    if {== $n 1} {uplevel @0 {rename r r_old; proc r {n} {return "r-new $n"}}}
    return "r $n [info procname]"
}
foreach n {0 1 2 3} {puts [r $n]}
foreach n {7 8 9} {puts [r_old $n]}
""",
     out('old 0', 'old 1', 'old-after 2 abc return "new $n [info level]"', 'new 3 1', 'new 4 1', 'new 5 1', '4<3<2<1<0<base>>>>>', 'q2 4', 'q2 4', 'r 0 r', 'r 1 r', 'r-new 2', 'r-new 3', 'r 7 r_old', 'r 8 r_old', 'r 9 r_old'), 0),
    ('renamed or deleted while running, and two procs with the same body text',
     """proc r {n} {uplevel @0 {rename r r2}; set out "in [info procname] $n [info level 0]"; uplevel @0 {rename r2 r}; return $out}
foreach n {1 2 3 4} {puts [r $n]}
foreach n {1 2 3 4} {
    proc d {n} {uplevel @0 {rename d {}}; foreach k {1 2} {set n $n$k}; return "gone $n"}
    puts [d $n]
}
proc twin1 {x} {return [expr {$x * 2}]}
proc twin2 {x} {return [expr {$x * 2}]}
foreach n {1 2 3} {puts "[twin1 $n] [twin2 $n]"}
rename twin1 {}
foreach n {1 2 3} {puts [twin2 $n]}
proc twin1 {x} {return [expr {$x * 2}]}
foreach n {1 2 3} {puts "[twin1 $n] [twin2 $n]"}
""",
     out('in r 1 r 1', 'in r 2 r 2', 'in r 3 r 3', 'in r 4 r 4', 'gone 112', 'gone 212', 'gone 312', 'gone 412', '2 2', '4 4', '6 6', '2', '4', '6', '2 2', '4 4', '6 6'), 0),
    ('the nesting limit of proc calls, reached and not reached, in calls after the first',
     """proc deep {n} {deep [expr {$n + 1}]}
foreach k {1 2 3} {puts "[catch {deep 1} m] $m"}
proc count {n} {if {< $n 998} {return [count [+ $n 1]]}; return "reached $n [info level]"}
foreach k {1 2 3} {puts [count 0]}
proc count2 {n} {if {< $n 999} {return [count2 [+ $n 1]]}; return "reached $n [info level]"}
foreach k {1 2 3} {puts "[catch {count2 0} m] $m"}
""",
     out("Stack overflow in proc 'deep' at level 1000 (check recursion) in deep ", '1 1001', "Stack overflow in proc 'deep' at level 1000 (check recursion) in deep ", '1 1001', "Stack overflow in proc 'deep' at level 1000 (check recursion) in deep ", '1 1001', 'reached 998 999', 'reached 998 999', 'reached 998 999', '0 reached 999 1000', '0 reached 999 1000', '0 reached 999 1000'), 0),
    ('surplus and missing words, defaults and gathered args, call after call',
     """proc f {a {b B} args} {return "a=<$a> b=<$b> args=<$args> [llength $args] [info level 0]"}
foreach k {1 2 3} {
    puts [f]
    puts [f 1]
    puts [f 1 2]
    puts [f 1 2 3]
    puts [f 1 2 {3 4}]
    puts [f 1 2 3 {} {5 6}]
}
proc g {a b} {return "<$a><$b> [info args g] [info default g b d] <$d>"}
foreach k {1 2 3} {puts [g]; puts [g x]; puts [g x y z]}
proc h {{x {[string toupper dflt]}} {y {}} {z "two words"}} {return "$x|$y|$z|[info vars]"}
foreach k {1 2 3} {puts [h]; puts [h 1 2]}
""",
     out('a=<> b=<B> args=<> 0 f', 'a=<1> b=<B> args=<> 0 f 1', 'a=<1> b=<2> args=<> 0 f 1 2', 'a=<1> b=<2> args=<3> 1 f 1 2 3', 'a=<1> b=<2> args=<3 4> 2 f 1 2 {3 4}', 'a=<1> b=<2> args=<3 {} {5 6}> 3 f 1 2 3 {} {5 6}', 'a=<> b=<B> args=<> 0 f', 'a=<1> b=<B> args=<> 0 f 1', 'a=<1> b=<2> args=<> 0 f 1 2', 'a=<1> b=<2> args=<3> 1 f 1 2 3', 'a=<1> b=<2> args=<3 4> 2 f 1 2 {3 4}', 'a=<1> b=<2> args=<3 {} {5 6}> 3 f 1 2 3 {} {5 6}', 'a=<> b=<B> args=<> 0 f', 'a=<1> b=<B> args=<> 0 f 1', 'a=<1> b=<2> args=<> 0 f 1 2', 'a=<1> b=<2> args=<3> 1 f 1 2 3', 'a=<1> b=<2> args=<3 4> 2 f 1 2 {3 4}', 'a=<1> b=<2> args=<3 {} {5 6}> 3 f 1 2 3 {} {5 6}', '<><> a b 0 <>', '<x><> a b 0 <>', '<x><y> a b 0 <>', '<><> a b 0 <>', '<x><> a b 0 <>', '<x><y> a b 0 <>', '<><> a b 0 <>', '<x><> a b 0 <>', '<x><y> a b 0 <>', 'DFLT||two words|x y z', '1|2|two words|x y z', 'DFLT||two words|x y z', '1|2|two words|x y z', 'DFLT||two words|x y z', '1|2|two words|x y z'), 0),
    ('levels, frame words, upvar and uplevel from bodies run again and again',
     """proc inc {name {by 1}} {upvar 1 $name v; incr v $by; return [info level]}
proc outer {} {set c 0; inc c; inc c 5; set l [inc c]; return "$c $l [info level] [info level 0]"}
foreach k {1 2 3} {puts [outer]}
set z 0
proc up2 {n} {set seen none; uplevel 1 {set seen [info level]}; if {> $n 0} {up2 [- $n 1]; lappend out $seen}; uplevel @0 {incr top}; return "[info level] $seen"}
set top 0
foreach k {1 2 3} {puts "[up2 2] $seen $top"}
proc frame {a b} {return "[info level 0] | [info level -1] | [info level]"}
proc caller {x} {return [frame $x [string repeat y 3]]}
foreach k {1 2 3} {puts [caller $k]}
proc words {args} {return [info level 0]}
foreach k {1 2 3} {puts [words a {b c} {} $k]}
""",
     out('7 2 1 outer', '7 2 1 outer', '7 2 1 outer', '1 1 0 3', '1 1 0 6', '1 1 0 9', 'frame 1 yyy | caller 1 | 2', 'frame 2 yyy | caller 2 | 2', 'frame 3 yyy | caller 3 | 2', 'words a {b c} {} 1', 'words a {b c} {} 2', 'words a {b c} {} 3'), 0),
    ('errors inside bodies, with on_error taking the reports and without it',
     """proc on_error {} {incr ::reports}
set reports 0
proc bad {x} {set y [expr {$x + 1}]; error "bad $x $y"; return never}
foreach k {1 2 3} {puts "[catch {bad $k} m] <$m> $reports"}
proc missing {x} {set q; return never}
foreach k {1 2 3} {puts "[catch {missing $k} m] $reports"}
undef on_error
proc nest {n} {if {> $n 0} {return [nest [- $n 1]]}; set nope}
foreach k {1 2 3} {puts [catch {nest 3}]}
""",
     out('1 <bad 1 2> 0', '1 <bad 2 3> 0', '1 <bad 3 4> 0', '1 1', '1 2', '1 3', "set: Variable 'nope' not found at level 4 in nest ", '1', "set: Variable 'nope' not found at level 4 in nest ", '1', "set: Variable 'nope' not found at level 4 in nest ", '1'), 0),
    ('kept scripts dropped between calls and while a body runs',
     """proc fill {i} {set t "set z $i ;# [string repeat x 100000]"; eval $t; eval $t; return $z}
proc work {n} {
    set s 0
    foreach k {1 2 3} {set s [expr {$s + $k * $n}]}
    if {== $n 3} {for {set i 0} {< $i 60} {incr i} {fill $i}}
    foreach k {4 5} {set s [expr {$s + $k}]}
    return $s
}
foreach n {1 2 3 4 5 6} {puts [work $n]}
proc again {n} {if {> $n 0} {fill $n; return [again [- $n 1]]}; return done}
foreach k {1 2 3} {puts [again 45]}
""",
     out('15', '21', '27', '33', '39', '45', 'done', 'done', 'done'), 0),
    ('bodies read token by token (a struct-like reference, a text past the kept length), empty and blank bodies',
     """proc member {k} {set a(1) text; set b "$a(1).x $k"; return $b}
foreach k {1 2 3 4} {puts [member $k]}
set long "set x 1\\n# [string repeat y 140000]\\nreturn \\"long \\$n \\$x\\""
proc big {n} $long
foreach n {1 2 3} {puts [big $n]}
proc empty {} {}
foreach n {1 2 3} {puts "<[empty]>"}
proc blank {a} { }
foreach n {1 2 3} {puts "<[blank 1]>"}
""",
     out('text.x 1', 'text.x 2', 'text.x 3', 'text.x 4', '"long', '"long', '"long', '<>', '<>', '<>', '<>', '<>', '<>'), 0),
    ('the command counter across calls',
     """proc f {a} {set b $a; return $b}
set c0 [info cmdcount]
foreach k {1 2 3 4} {f $k}
set c1 [info cmdcount]
puts [- $c1 $c0]
proc g {} {return [info cmdcount]}
set a [g]; set b [g]; set c [g]; puts "[- $b $a] [- $c $b]"
""",
     out('15', '4 4'), 0),
    ('traces of a proc and of everything in its body, with the command counter they show',
     """proc sq {x} {set y [expr {$x * $x}]; return $y}
foreach k {1 2} {sq $k}
trace add sq
foreach k {3 4 5} {puts [sq $k]}
trace remove sq
trace add *
sq 6
trace remove *
puts [sq 7]
""",
     out("Exec 14 (0)> 'sq 3'                                                            ", "Retn 14 (0)> 'sq' -> '9'                                                       ", '9', "Exec 20 (0)> 'sq 4'                                                            ", "Retn 20 (0)> 'sq' -> '16'                                                      ", '16', "Exec 26 (0)> 'sq 5'                                                            ", "Retn 26 (0)> 'sq' -> '25'                                                      ", '25', "Retn 33 (0)> 'trace' -> '{}'                                                   ", "Exec 34 (0)> 'sq 6'                                                            ", "Exec 35 (0)> 'expr {$x * $x}'                                                  ", "Exec 36 (0)> '* 6 6'                                                           ", "Retn 36 (0)> '*' -> '36'                                                       ", "Retn 35 (0)> 'expr' -> '36'                                                    ", "Exec 37 (0)> 'set y 36'                                                        ", "Retn 37 (0)> 'set' -> '36'                                                     ", "Exec 38 (0)> 'return 36'                                                       ", "Retn 38 (0)> 'return' -> '36'                                                  ", "Retn 34 (0)> 'sq' -> '36'                                                      ", "Exec 39 (0)> 'trace remove *'                                                  ", '49'), 0),
    ('the deepest nesting that still runs, and one more, through a body run again and again',
     """set s "[string repeat {[set x } 9996]1[string repeat {]} 9996]"
proc body_eval {s} {eval $s}
foreach k {1 2 3} {puts [catch {body_eval $s} m]}
set s "[string repeat {[set x } 9995]1[string repeat {]} 9995]"
foreach k {1 2 3} {puts "[catch {body_eval $s} m] $m"}
""",
     out('eval: Nesting too deep (10000 levels) at level 1 in body_eval ', '1', 'eval: Nesting too deep (10000 levels) at level 1 in body_eval ', '1', 'eval: Nesting too deep (10000 levels) at level 1 in body_eval ', '1', '0 1', '0 1', '0 1'), 0),
    ('a proc called through a variable that its body changes: its name, in reports and in info procname, stays the one it was called by',
     """proc show {v} {
    uplevel 1 {set p [string repeat q 3000]}
    set out "[info procname] $v"
    uplevel 1 {set p other}
    return "$out [info procname] [catch {set nope} m]"
}
foreach k {1 2 3} {set p show; puts [$p $k]}
proc via {} {upvar 1 p q; set q gone; return [info procname]}
foreach k {1 2} {set p via; puts [$p]}
proc bad {} {uplevel 1 {set p changed}; set q [string repeat r 2000]; error "boom [info procname]"}
foreach k {1 2} {set p bad; puts "[catch {$p} m] $m $p"}
""",
     out("set: Variable 'nope' not found at level 1 in show ", 'show 1 show 1', "set: Variable 'nope' not found at level 1 in show ", 'show 2 show 1', "set: Variable 'nope' not found at level 1 in show ", 'show 3 show 1', 'via', 'via', '1 boom bad changed', '1 boom bad changed'), 0),
]
