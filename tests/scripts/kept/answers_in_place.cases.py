# Commands a prepared script of one command answers in place (a relational
# operator on integers, plain variables or array elements, info exists of a
# name made of text and a variable, incr of a plain local integer, set of one to a short
# written text or to the result of a bracketed command, return of such a
# result, as loop conditions, steps and bodies and if conditions and
# branches): what a script sees is what the dispatched command gives, for
# operands of every form, variables of every kind and changes mid loop,
# commands redefined and renamed, tracing, counts and on_error.
# (name, script, expected standard output, exit status)
# The variable x turned into another kind, or given another text, by kind
# number, in the middle of a loop.
KIND_CHANGES = """                    if {== $kind 1} {unset x; set x(1) 1}
                    if {== $kind 2} {unset x; dict set x k v}
                    if {== $kind 3} {unset x; upvar 1 g x}
                    if {== $kind 4} {set x [string repeat 7 20]}
                    if {== $kind 5} {set x ""}
                    if {== $kind 6} {unset x; const x 5}
                    if {== $kind 7} {unset x; global gg; upvar 0 gg x}
                    if {== $kind 8} {unset x}
"""

# A loop whose condition cond, on the element a(x) through k, is traced
# from its second round on, for one round.
def traced_condition(cond):
    return """proc traced {} {
    set a(x) 3
    set k x
    for {set i 0} {< $i 3} {incr i} {
        if {== $i 1} {trace add *}
        if {%s} {set y 1}
        if {== $i 1} {trace remove *}
    }
}
traced
""" % cond


CASES = [
    ('relational operands of every form, written out and from variables, in if conditions run again and again',
     r"""proc rel {a b} {
    set r {}
    foreach k {1 2 3} {
        if {< $a $b} {lappend r <}
        if {<= $a $b} {lappend r <=}
        if {> $a $b} {lappend r >}
        if {>= $a $b} {lappend r >=}
        if {== $a $b} {lappend r ==}
        if {!= $a $b} {lappend r !=}
        if {< $a 5} {lappend r a<5}
        if {> 5 $b} {lappend r 5>b}
        if {== 007 $b} {lappend r 007==b}
    }
    return $r
}
foreach {a b} {1 2 2 1 3 3 1.5 2 2 1.5 abc abd +5 5 -0 0 007 7 99999999999999999999 1 18446744073709551617 1 {} 0 0x10 16 { 1} 1 -9223372036854775808 9223372036854775807 5.0 5 1e1 10} {puts "<$a>/<$b>: [rel $a $b]"}
""",
     '<1>/<2>: < <= != a<5 5>b < <= != a<5 5>b < <= != a<5 5>b\r\n<2>/<1>: > >= != a<5 5>b > >= != a<5 5>b > >= != a<5 5>b\r\n<3>/<3>: <= >= == a<5 5>b <= >= == a<5 5>b <= >= == a<5 5>b\r\n<1.5>/<2>: < <= != a<5 5>b < <= != a<5 5>b < <= != a<5 5>b\r\n<2>/<1.5>: > >= != a<5 5>b > >= != a<5 5>b > >= != a<5 5>b\r\n<abc>/<abd>: < <= != < <= != < <= !=\r\n<+5>/<5>: <= >= == <= >= == <= >= ==\r\n<-0>/<0>: <= >= == a<5 5>b <= >= == a<5 5>b <= >= == a<5 5>b\r\n<007>/<7>: <= >= == 007==b <= >= == 007==b <= >= == 007==b\r\n<99999999999999999999>/<1>: > >= != 5>b > >= != 5>b > >= != 5>b\r\n<18446744073709551617>/<1>: <= >= == a<5 5>b <= >= == a<5 5>b <= >= == a<5 5>b\r\n<>/<0>: < <= != a<5 5>b < <= != a<5 5>b < <= != a<5 5>b\r\n<16>/<16>: <= >= == <= >= == <= >= ==\r\n< 1>/<1>: <= >= == a<5 5>b <= >= == a<5 5>b <= >= == a<5 5>b\r\n<-9223372036854775808>/<9223372036854775807>: < <= != a<5 < <= != a<5 < <= != a<5\r\n<5.0>/<5>: <= >= == <= >= == <= >= ==\r\n<1e1>/<10>: > >= != a<5 > >= != a<5 > >= != a<5\r\n', 0),
    ('for and while bounds that are no plain integers, and a counter or bound changed to another form mid loop',
     r"""proc counting {n} {
    set out {}
    for {set i 0} {< $i $n} {incr i} {lappend out $i}
    set j 0
    while {<= $j $n} {incr j 2}
    lappend out j=$j
    return $out
}
foreach n {3 3.5 +3 007 -1 {} 1e1 0x3} {puts "$n: [counting $n]"}
proc midway {} {
    set out {}
    for {set i 0} {< $i 6} {incr i} {
        if {== $i 2} {set i 2.5}
        lappend out $i
    }
    return $out
}
puts [catch {midway} m]:$m
proc midway2 {} {
    set out {}
    set n 5
    for {set i 0} {< $i $n} {incr i} {
        if {== $i 2} {set n 3.5}
        if {== $i 3} {set n 007}
        lappend out $i
    }
    return $out
}
puts [midway2]
""",
     '3: 0 1 2 j=4\r\n3.5: 0 1 2 3 j=4\r\n+3: 0 1 2 j=4\r\n007: 0 1 2 3 4 5 6 j=8\r\n-1: 0 j=0\r\n: 0 j=0\r\n1e1: 0 1 j=2\r\n3: 0 1 2 j=4\r\n0:0 1 2.5 3 4 5\r\n0 1 2 3 4 5 6\r\n', 0),
    ('the commands a loop counts, the results loops and if leave, and loops outside any proc',
     r"""proc counts {} {
    set c0 [info cmdcount]
    for {set i 0} {< $i 10} {incr i} {}
    set c1 [info cmdcount]
    set x 0
    while {< $x 10} {incr x}
    set c2 [info cmdcount]
    foreach k {1 2 3 4 5} {if {> $k 2} {set y 1}}
    set c3 [info cmdcount]
    return "[- $c1 $c0] [- $c2 $c1] [- $c3 $c2]"
}
puts [counts]
proc results {} {
    set a [for {set i 0} {< $i 3} {incr i} {}]
    set b [for {set i 0} {< $i 3} {incr i} {set x 1}]
    set j 0
    set c [while {< $j 3} {incr j}]
    set d [if {< $j 5} {set y 7}]
    set e [if {> $j 5} {set y 7}]
    return "<$a> <$b> <$c> <$d> <$e>"
}
puts [results]
set n 4
set i -0
set total 0
while {< $i $n} {incr i}
for {set j 0} {< $j $n} {incr j} {if {> $j 1} {set total 9}}
set k 0
while {!= $k 7} {incr k}
puts "$i $j $k $total"
""",
     '24 25 16\r\n<0> <0> <0> <7> <0>\r\n4 4 7 9\r\n', 0),
    ('< and incr redefined as procs inside the loop and renamed back; set and incr renamed to each other',
     r"""proc redefine {} {
    set out {}
    for {set i 0} {< $i 8} {incr i} {
        if {== $i 2} {rename < lt_old; proc < {a b} {incr ::calls; > $b $a}}
        if {== $i 4} {rename < {}; rename lt_old <}
        if {== $i 5} {rename incr incr_old; proc incr {n} {incr_old ::calls; upvar $n v; set v [+ $v 1]}}
        if {== $i 6} {rename incr {}; rename incr_old incr}
        lappend out $i
    }
    return $out
}
set calls 0
puts "[redefine] $calls"
puts "[redefine] $calls"
proc renamed {} {
    set out {}
    rename set assign
    rename incr set
    assign n 0
    for {assign i 0} {< $i 3} {set i} {set n}
    rename set incr
    rename assign set
    set r 0
    for {set i 0} {< $i 3} {incr i} {set r 5}
    return "$n $i $r"
}
puts [renamed]
""",
     '0 1 2 3 4 5 6 7 3\r\n0 1 2 3 4 5 6 7 6\r\n3 3 5\r\n', 0),
    ('commands traced from the middle of a loop on, then no longer',
     r"""proc traced {} {
    set x 0
    for {set i 0} {< $i 6} {incr i} {
        if {== $i 2} {trace add *}
        if {> $i 3} {set x 1}
        if {== $i 3} {trace remove *}
    }
    return $x
}
puts [traced]
""",
     "Retn 23 (0)> 'trace' -> '{}'                                                   \r\nRetn 21 (0)> 'if' -> '{}'                                                      \r\nExec 24 (0)> 'if {> $i 3} {set x 1}'                                           \r\nExec 25 (0)> '> 2 3'                                                           \r\nRetn 25 (0)> '>' -> '0'                                                        \r\nRetn 24 (0)> 'if' -> '0'                                                       \r\nExec 26 (0)> 'if {== $i 3} {trace remove *}'                                   \r\nExec 27 (0)> '== 2 3'                                                          \r\nRetn 27 (0)> '==' -> '0'                                                       \r\nRetn 26 (0)> 'if' -> '0'                                                       \r\nExec 28 (0)> 'incr i'                                                          \r\nRetn 28 (0)> 'incr' -> '3'                                                     \r\nExec 29 (0)> '< 3 6'                                                           \r\nRetn 29 (0)> '<' -> '1'                                                        \r\nExec 30 (0)> 'if {== $i 2} {trace add *}'                                      \r\nExec 31 (0)> '== 3 2'                                                          \r\nRetn 31 (0)> '==' -> '0'                                                       \r\nRetn 30 (0)> 'if' -> '0'                                                       \r\nExec 32 (0)> 'if {> $i 3} {set x 1}'                                           \r\nExec 33 (0)> '> 3 3'                                                           \r\nRetn 33 (0)> '>' -> '0'                                                        \r\nRetn 32 (0)> 'if' -> '0'                                                       \r\nExec 34 (0)> 'if {== $i 3} {trace remove *}'                                   \r\nExec 35 (0)> '== 3 3'                                                          \r\nRetn 35 (0)> '==' -> '1'                                                       \r\nExec 36 (0)> 'trace remove *'                                                  \r\n1\r\n", 0),
    ('loop variables reached through upvar and global, constants, array elements, unset inside the body',
     r"""proc aliased {} {
    set g 0
    inner
    return $g
}
proc inner {} {
    upvar 1 g i
    for {} {< $i 4} {incr i} {}
    set x 0
    upvar 1 g y
    while {< $y 8} {incr y}
    return $x
}
puts [aliased]
set ::top 0
proc globals {} {
    global top
    for {} {< $top 5} {incr top} {}
    return $top
}
puts [globals]
proc constant {} {
    const c 6
    set out {}
    for {set i 0} {< $i $c} {incr i} {lappend out $i}
    lappend out [catch {for {} {< $c 9} {incr c} {}} m] $m
    set k 0
    lappend out [catch {while {< $k 3} {incr k; set c 9}} m] $m
    return $out
}
puts [constant]
proc element {} {
    set out {}
    for {set a(i) 0} {< $a(i) 3} {incr a(i)} {lappend out $a(i)}
    set a(n) 2
    for {set j 0} {< $j $a(n)} {incr j} {lappend out j$j}
    return $out
}
puts [element]
proc unsetting {} {
    set out {}
    lappend out [catch {for {set i 0} {< $i 3} {incr i} {unset i}} m] $m
    set n 3
    lappend out [catch {for {set i 0} {< $i $n} {incr i} {if {== $i 1} {unset n}}} m] $m
    return $out
}
puts [unsetting]
""",
     "8\r\n5\r\nincr: Can't assign to const 'c' at level 1 in constant \r\nfor: Error processing arg 3 (incr c) at level 1 in constant \r\nset: Variable 'c', object type 'const' not handled at level 1 in constant \r\n0 1 2 3 4 5 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg}\r\n0 1 2 j0 j1\r\nincr: 'i' is neither scalar or number at level 1 in unsetting \r\nfor: Error processing arg 3 (incr i) at level 1 in unsetting \r\n(4) eval: No variable 'n' at level 1 in unsetting near term:\r\n' < $i $n'\r\n1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg}\r\n", 0),
    ('set right after a dictionary result; set and incr meeting a variable turned into another kind mid loop',
     r"""proc dicttag {} {
    set out {}
    foreach k {1 2 3 4} {
        set d 5
        set i 0
        lappend out [catch {for {dict create x 1} {< $i 2} {incr i} {set d {a 2}}} m] $m $d
    }
    return $out
}
puts [dicttag]
set g 10
proc kinds {} {
    set out {}
    foreach kind {1 2 3 4 5 6} {
        catch {unset x}
        set x 1
        set r [catch {
            for {set i 0} {< $i 4} {incr i} {
                if {== $i 2} {
""" + KIND_CHANGES + r"""                }
                if {> $i 0} {set x 333}
                if {> $i 0} {incr x}
            }
        } m]
        lappend out $kind $r $m [catch {set x} v] $v
    }
    return $out
}
puts [kinds]
""",
     "dict set: Variable 'd' is not a dictionary at level 1 in dicttag \r\ndict set: Variable 'd' is not a dictionary at level 1 in dicttag \r\ndict set: Variable 'd' is not a dictionary at level 1 in dicttag \r\ndict set: Variable 'd' is not a dictionary at level 1 in dicttag \r\n1 {catch: Exception trapped setting variable arg} 5 1 {catch: Exception trapped setting variable arg} 5 1 {catch: Exception trapped setting variable arg} 5 1 {catch: Exception trapped setting variable arg} 5\r\nunset: 'x' not found at level 1 in kinds \r\nset: Variable 'x', object type 'array' not handled at level 1 in kinds \r\nset: Variable 'x', object type 'const' not handled at level 1 in kinds \r\n1 1 {catch: Exception trapped setting variable arg} 0 {} 2 0 0 0 334 3 0 0 0 334 4 0 0 0 334 5 0 0 0 334 6 1 {catch: Exception trapped setting variable arg} 0 5\r\n", 0),
    ('counters that grow, shrink, wrap and start in other forms; incr of texts that are no plain integer',
     r"""proc grows {} {
    set out {}
    for {set i 8} {< $i 12} {incr i} {lappend out $i}
    for {set i -12} {< $i -8} {incr i} {lappend out $i}
    for {set i 9223372036854775805} {> $i 0} {incr i} {lappend out $i}
    for {set i 5} {> $i 0} {decr i} {lappend out $i}
    for {set i 5} {> $i 0} {incr i -2} {lappend out $i}
    for {set i 5} {> $i 0} {-- i} {lappend out $i}
    for {set i +5} {< $i 8} {incr i} {lappend out $i}
    for {set i 007} {< $i 9} {incr i} {lappend out $i}
    for {set i 0} {< $i 4} {incr i 1 -unsigned} {lappend out $i}
    foreach x {abc 1.5 0x10 {} { 7} 18446744073709551615 -9223372036854775808} {
        for {set i 0} {< $i 3} {incr i} {incr x}
        lappend out <$x>
        for {set i 0} {< $i 3} {incr i} {decr x}
        lappend out <$x>
    }
    return $out
}
puts [grows]
""",
     '8 9 10 11 -12 -11 -10 -9 9223372036854775805 9223372036854775806 9223372036854775807 5 4 3 2 1 5 3 1 5 4 3 2 1 +5 6 7 007 8 0 1 2 3 <3> <0> <4> <1> <19> <16> <3> <0> <10> <7> <2> <-1> <-9223372036854775805> <-9223372036854775808>\r\n', 0),
    ('loops with on_error set',
     r"""proc on_error {} {incr ::reports}
set reports 0
proc errs {} {
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        if {== $i 2} {lappend out [catch {incr nosuch_var} m]}
        if {> $i 0} {set x 1}
    }
    set j 0
    while {< $j 3} {incr j}
    lappend out $j
    return $out
}
puts "[errs] $reports"
undef on_error
""",
     '1 3 1\r\n', 0),
    ('set of a variable to a bracketed command\'s result, the variable turned into other kinds mid loop, dictionary results, long and empty texts, counts, set redefined',
     r"""proc kinds {} {
    set out {}
    foreach kind {1 2 3 4 5 7 8 9 6} {
        catch {unset x}
        set x 100
        set r [catch {
            for {set i 0} {< $i 4} {incr i} {
                if {== $i 2} {
""" + KIND_CHANGES + r"""                }
                set x [expr {$i * 3}]
                set y [dict create a $i]
                set z [string repeat ab [expr {$i * 5}]]
                set w [string range abc 1 0]
                lappend out $x $y [dict get $y a] <$z> <$w>
            }
        } m]
        lappend out $kind $r $m [catch {set x} v] $v
    }
    return $out
}
set g 10
set gg 20
puts [kinds]
puts "$g $gg"
proc counted {} {
    set c0 [info cmdcount]
    for {set i 0} {< $i 10} {incr i} {set x [+ $i 1]}
    set c1 [info cmdcount]
    set r [set q [set p [+ 1 2]]]
    return "[- $c1 $c0] $x $r $q $p"
}
puts [counted]
proc redefined {} {
    set out {}
    for {set i 0} {< $i 6} {incr i} {
        if {== $i 2} {rename set set_old; proc set {n v} {incr ::calls; upvar 1 $n x; set_old x "<$v>"}}
        if {== $i 4} {rename set {}; rename set_old set}
        set x [+ $i 1]
        lappend out $x
    }
    return $out
}
set calls 0
puts "[redefined] $calls"
for {set i 0} {< $i 3} {incr i} {set top [+ $i 7]}
puts $top
""",
     "unset: 'x' not found at level 1 in kinds \r\nset: Variable 'x', object type 'array' not handled at level 1 in kinds \r\nset: Variable 'x', object type 'const' not handled at level 1 in kinds \r\n0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 1 1 {catch: Exception trapped setting variable arg} 0 {} 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 {a 2} 2 <aaaaaaaaaa> <> 9 {a 3} 3 <aaaaaaaaaaaaaaa> <> 2 0 0 0 9 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 {a 2} 2 <aaaaaaaaaa> <> 9 {a 3} 3 <aaaaaaaaaaaaaaa> <> 3 0 0 0 9 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 {a 2} 2 <aaaaaaaaaa> <> 9 {a 3} 3 <aaaaaaaaaaaaaaa> <> 4 0 0 0 9 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 {a 2} 2 <aaaaaaaaaa> <> 9 {a 3} 3 <aaaaaaaaaaaaaaa> <> 5 0 0 0 9 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 {a 2} 2 <aaaaaaaaaa> <> 9 {a 3} 3 <aaaaaaaaaaaaaaa> <> 7 0 0 0 9 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 {a 2} 2 <aaaaaaaaaa> <> 9 {a 3} 3 <aaaaaaaaaaaaaaa> <> 8 0 0 0 9 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 {a 2} 2 <aaaaaaaaaa> <> 9 {a 3} 3 <aaaaaaaaaaaaaaa> <> 9 0 0 0 9 0 {a 0} 0 <> <> 3 {a 1} 1 <aaaaa> <> 6 1 {catch: Exception trapped setting variable arg} 0 5\r\n9 9\r\n44 10 3 3 3\r\n1 2 <3> <4> 5 6 2\r\n9\r\n", 0),
    ('set of a variable to a bracketed command\'s result, traced from the middle of a loop on',
     r"""proc traced {} {
    set x 0
    for {set i 0} {< $i 5} {incr i} {
        if {== $i 2} {trace add *}
        set x [+ $x $i]
        if {== $i 3} {trace remove *}
    }
    return $x
}
puts [traced]
""",
     "Retn 23 (0)> 'trace' -> '{}'                                                   \r\nRetn 21 (0)> 'if' -> '{}'                                                      \r\nExec 24 (0)> '+ 1 2'                                                           \r\nRetn 24 (0)> '+' -> '3'                                                        \r\nExec 25 (0)> 'set x 3'                                                         \r\nRetn 25 (0)> 'set' -> '3'                                                      \r\nExec 26 (0)> 'if {== $i 3} {trace remove *}'                                   \r\nExec 27 (0)> '== 2 3'                                                          \r\nRetn 27 (0)> '==' -> '0'                                                       \r\nRetn 26 (0)> 'if' -> '0'                                                       \r\nExec 28 (0)> 'incr i'                                                          \r\nRetn 28 (0)> 'incr' -> '3'                                                     \r\nExec 29 (0)> '< 3 5'                                                           \r\nRetn 29 (0)> '<' -> '1'                                                        \r\nExec 30 (0)> 'if {== $i 2} {trace add *}'                                      \r\nExec 31 (0)> '== 3 2'                                                          \r\nRetn 31 (0)> '==' -> '0'                                                       \r\nRetn 30 (0)> 'if' -> '0'                                                       \r\nExec 32 (0)> '+ 3 3'                                                           \r\nRetn 32 (0)> '+' -> '6'                                                        \r\nExec 33 (0)> 'set x 6'                                                         \r\nRetn 33 (0)> 'set' -> '6'                                                      \r\nExec 34 (0)> 'if {== $i 3} {trace remove *}'                                   \r\nExec 35 (0)> '== 3 3'                                                          \r\nRetn 35 (0)> '==' -> '1'                                                       \r\nExec 36 (0)> 'trace remove *'                                                  \r\n10\r\n", 0),
    ('return of a bracketed command\'s result, short, long and empty, inside catch and eval, counted, redefined, traced, and at the top of a script',
     r"""proc twice {n} {
    if {< $n 2} {return [+ $n 0]}
    return [expr {$n * 2}]
}
proc repeated {n} {return [string repeat x $n]}
proc none {} {return [string range abc 1 0]; puts never}
proc nested {n} {
    set r [catch {return [+ $n 1]} m]
    lappend out $r $m
    foreach k {1 2} {lappend out [eval {return [+ $k 10]}]}
    return $out
}
set out {}
foreach n {0 1 5 123456789} {lappend out [twice $n]}
foreach n {3 16 17 40} {lappend out [string length [repeated $n]]}
lappend out <[none]>
lappend out [nested 4]
puts $out
proc counted {} {
    set c0 [info cmdcount]
    for {set i 0} {< $i 5} {incr i} {twice 3}
    return "[- [info cmdcount] $c0]"
}
puts [counted]
proc redefined {} {
    set out {}
    for {set i 0} {< $i 5} {incr i} {
        if {== $i 2} {rename return return_old; proc return {v} {incr ::calls; return_old -code return "<$v>"}}
        if {== $i 4} {rename return {}; rename return_old return}
        lappend out [twice $i]
    }
    return $out
}
set calls 0
puts "[redefined] $calls"
proc traced {} {
    set x 0
    for {set i 0} {< $i 4} {incr i} {
        if {== $i 2} {trace add *}
        set x [twice $i]
        if {== $i 2} {trace remove *}
    }
    return $x
}
puts [traced]
puts [catch {return [+ 1 2]} m]:$m
return [+ 5 6]
puts after
""",
     "0 1 10 246913578 3 16 17 40 <> {2 {catch: Exception accessing errorMsg} 11 12}\r\n44\r\n0 1 <4> <6> 8 2\r\nRetn 235 (0)> 'trace' -> '{}'                                                  \r\nRetn 233 (0)> 'if' -> '{}'                                                     \r\nExec 236 (0)> 'twice 2'                                                        \r\nExec 237 (0)> 'if {< $n 2} {return [+ $n 0]}'                                  \r\nExec 238 (0)> '< 2 2'                                                          \r\nRetn 238 (0)> '<' -> '0'                                                       \r\nRetn 237 (0)> 'if' -> '0'                                                      \r\nExec 239 (0)> 'expr {$n * 2}'                                                  \r\nExec 240 (0)> '* 2 2'                                                          \r\nRetn 240 (0)> '*' -> '4'                                                       \r\nRetn 239 (0)> 'expr' -> '4'                                                    \r\nExec 241 (0)> 'return 4'                                                       \r\nRetn 241 (0)> 'return' -> '4'                                                  \r\nRetn 236 (0)> 'twice' -> '4'                                                   \r\nExec 242 (0)> 'set x 4'                                                        \r\nRetn 242 (0)> 'set' -> '4'                                                     \r\nExec 243 (0)> 'if {== $i 2} {trace remove *}'                                  \r\nExec 244 (0)> '== 2 2'                                                         \r\nRetn 244 (0)> '==' -> '1'                                                      \r\nExec 245 (0)> 'trace remove *'                                                 \r\n6\r\n2:catch: Exception accessing errorMsg\r\n", 0),
    ('text comparisons of words of every form, written out and from variables, in if conditions run again and again',
     r"""proc texts {a b} {
    set r {}
    foreach k {1 2 3} {
        if {eq $a $b} {lappend r eq}
        if {ne $a $b} {lappend r ne}
        if {lt $a $b} {lappend r lt}
        if {le $a $b} {lappend r le}
        if {gt $a $b} {lappend r gt}
        if {ge $a $b} {lappend r ge}
        if {eq $a abc} {lappend r a=abc}
        if {lt abc $b} {lappend r abc<b}
        if {eq $a {}} {lappend r a={}}
        if {eq $b ""} {lappend r b=""}
    }
    return $r
}
foreach {a b} {abc abd abd abc abc abc ABC abc abc ABC abc -nocase -nocase ABC {{}} x x {{}} {""} y 10 9 1.0 1 ~ a abcd abc abc abcd} {puts "<$a>/<$b>: [texts $a $b]"}
""",
     '<abc>/<abd>: ne lt le a=abc abc<b ne lt le a=abc abc<b ne lt le a=abc abc<b\r\n<abd>/<abc>: ne gt ge ne gt ge ne gt ge\r\n<abc>/<abc>: eq le ge a=abc eq le ge a=abc eq le ge a=abc\r\n<ABC>/<abc>: ne lt le ne lt le ne lt le\r\n<abc>/<ABC>: ne gt ge a=abc ne gt ge a=abc ne gt ge a=abc\r\n<abc>/<-nocase>: ne gt ge a=abc ne gt ge a=abc ne gt ge a=abc\r\n<-nocase>/<ABC>: ne lt le ne lt le ne lt le\r\n<{}>/<x>: ne lt le abc<b a={} ne lt le abc<b a={} ne lt le abc<b a={}\r\n<x>/<{}>: ne gt ge b=" ne gt ge b=" ne gt ge b="\r\n<"">/<y>: ne lt le abc<b a={} ne lt le abc<b a={} ne lt le abc<b a={}\r\n<10>/<9>: ne lt le ne lt le ne lt le\r\n<1.0>/<1>: ne gt ge ne gt ge ne gt ge\r\n<~>/<a>: ne gt ge ne gt ge ne gt ge\r\n<abcd>/<abc>: ne gt ge ne gt ge ne gt ge\r\n<abc>/<abcd>: ne lt le a=abc abc<b ne lt le a=abc abc<b ne lt le a=abc abc<b\r\n', 0),
    ('text comparisons as while and for conditions, the commands they count and the results if leaves of them',
     r"""proc loops {} {
    set out {}
    set w a
    while {ne $w aaaa} {append w a; lappend out $w}
    for {set s b} {lt $s bbbb} {append s b} {lappend out $s}
    set c0 [info cmdcount]
    set n 0
    for {set i 0} {< $i 5} {incr i} {if {eq $w aaaa} {incr n}}
    lappend out $n [- [info cmdcount] $c0] [if {eq $w x} {}] [if {ne $w x} {}]
    return $out
}
puts [loops]
""",
     'aa aaa aaaa b bb bbb 5 30 0 1\r\n', 0),
    ('eq redefined as a proc inside the loop and renamed back; the variable turned into other kinds mid loop; tracing switched on mid loop',
     r"""proc redefine {} {
    set out {}
    set calls 0
    for {set i 0} {< $i 6} {incr i} {
        if {== $i 2} {rename eq eq_old; proc eq {a b} {incr ::calls; ne $a $b}}
        if {== $i 4} {rename eq {}; rename eq_old eq}
        if {eq $i 3} {lappend out three} else {lappend out $i}
    }
    return $out
}
set calls 0
puts "[redefine] $calls"
proc kinds {} {
    set out {}
    set x abc
    for {set i 0} {< $i 6} {incr i} {
        if {== $i 1} {unset x; set x(1) abc}
        if {== $i 2} {unset x; set x abc}
        if {== $i 3} {unset x; global gx; upvar 0 gx x}
        if {== $i 4} {unset x; set x ""}
        if {== $i 5} {unset x}
        lappend out [catch {if {eq $x abc} {set r yes} else {set r no}} m]:$m
    }
    return $out
}
set gx abc
puts [kinds]
proc traced {} {
    set x a
    for {set i 0} {< $i 3} {incr i} {
        if {== $i 1} {trace add *}
        if {eq $x a} {set x a}
        if {== $i 1} {trace remove *}
    }
}
traced
""",
     "0 1 three 3 4 5 2\r\n(4) eval: No variable 'x' at level 1 in kinds near term:\r\n' eq $x'\r\n0:yes 0:no 0:yes 0:yes 0:no {1:catch: Exception trapped setting variable arg}\r\nRetn 206 (0)> 'trace' -> '{}'                                                  \r\nRetn 204 (0)> 'if' -> '{}'                                                     \r\nExec 207 (0)> 'if {eq $x a} {set x a}'                                         \r\nExec 208 (0)> 'eq a a'                                                         \r\nRetn 208 (0)> 'eq' -> '1'                                                      \r\nExec 209 (0)> 'set x a'                                                        \r\nRetn 209 (0)> 'set' -> 'a'                                                     \r\nRetn 207 (0)> 'if' -> 'a'                                                      \r\nExec 210 (0)> 'if {== $i 1} {trace remove *}'                                  \r\nExec 211 (0)> '== 1 1'                                                         \r\nRetn 211 (0)> '==' -> '1'                                                      \r\nExec 212 (0)> 'trace remove *'                                                 \r\n", 0),
    ('relations and text comparisons of array elements `$a($k)`: texts of every form, missing elements and subscripts, the array and the subscript turned into other kinds or reached through links mid loop, counts, tracing, the operator redefined',
     r"""proc rel {} {
    set out {}
    set reg(a) 0
    set reg(b) 7
    set reg(c) abc
    set reg(d) {}
    set reg(e) 007
    set reg(f) 1.0
    set gx {g x}
    set reg($gx) 3
    foreach x {a b c d e f {g x} a} {
        lappend out $x:[catch {if {== $reg($x) 0} {set r zero} else {set r other}} m]:$m
        lappend out [catch {if {< 5 $reg($x)} {set r big} else {set r small}} m]:$m
        lappend out [if {!= $reg($x) $reg(b)} {set r ne} else {set r eq}]
    }
    foreach x {nosuch {}} {
        lappend out [catch {if {== $reg($x) 0} {set r zero}} m]:$m
    }
    return $out
}
puts [rel]
proc changes {} {
    set out {}
    set k a
    set n(a) 1
    for {set i 0} {< $i 9} {incr i} {
        if {== $i 1} {set n(a) 2}
        if {== $i 2} {set k b; set n(b) 0}
        if {== $i 3} {unset n; set n(b) 3}
        if {== $i 4} {unset n; set n b}
        if {== $i 5} {unset n; global gn; upvar 0 gn n}
        if {== $i 6} {unset k; set k(1) b}
        if {== $i 7} {unset k; upvar 0 gk k}
        if {== $i 8} {unset k}
        lappend out [catch {if {>= $n($k) 2} {set r yes} else {set r no}} m]:$m
    }
    return $out
}
set gn(b) 9
set gk b
puts [changes]
proc linked {} {
    upvar 1 gn arr
    set kk b
    set out {}
    foreach i {1 2} {
        if {== $arr($kk) 9} {lappend out nine}
        set arr(b) 10
    }
    return $out
}
puts [linked]
proc counted {} {
    set a(x) 3
    set k x
    set c0 [info cmdcount]
    for {set i 0} {< $i 5} {incr i} {if {== $a($k) 3} {}}
    return [- [info cmdcount] $c0]
}
puts [counted]
""" + traced_condition('== $a($k) 3') + r"""proc redefined {} {
    set out {}
    set a(x) 3
    set k x
    for {set i 0} {< $i 5} {incr i} {
        if {eq $i 1} {rename == eq_old; proc == {p q} {incr ::calls; eq_old $p 4}}
        if {== $a($k) 3} {lappend out t} else {lappend out f}
        if {eq $i 3} {rename == {}; rename eq_old ==}
    }
    return $out
}
set calls 0
puts "[redefined] $calls"
proc texts {} {
    set out {}
    set kind(a) register
    set kind(b) {}
    set kind(c) -nocase
    set kind(d) REGISTER
    set other register
    foreach k {a b c d nosuch a} {
        lappend out $k:[catch {if {eq $kind($k) register} {set r eq} else {set r ne}} m]:$m
        lappend out [catch {if {lt $kind($k) $other} {set r lt} else {set r ge}} m]:$m
        lappend out [catch {if {ne $other $kind($k)} {set r ne} else {set r eq}} m]:$m
    }
    return $out
}
puts [texts]
""",
     "eval: No array item 'reg(nosuch)' at level 1 in rel \r\n(3) eval: No variable reference to 'reg' at level 1 in rel \r\neval: Error parsing array subscript '$x' at level 1 in rel \r\n(3) eval: No variable reference to 'reg' at level 1 in rel \r\na:0:zero 0:small ne b:0:other 0:big eq c:0:other 0:big ne d:0:other 0:small ne e:0:other 0:big eq f:0:other 0:small ne {g x:0:other} 0:small ne a:0:zero 0:small ne {1:catch: Exception trapped setting variable arg} {1:catch: Exception trapped setting variable arg}\r\neval: No array item 'n(b)' at level 1 in changes \r\n(3) eval: No variable reference to 'n' at level 1 in changes \r\neval: No array item 'n(<array>)' at level 1 in changes \r\n(3) eval: No variable reference to 'n' at level 1 in changes \r\neval: Error parsing array subscript '$k' at level 1 in changes \r\n(3) eval: No variable reference to 'n' at level 1 in changes \r\n(4) eval: No variable 'k' at level 1 in changes near term:\r\n' $k'\r\neval: Error parsing array subscript '$k' at level 1 in changes \r\n(3) eval: No variable reference to 'n' at level 1 in changes \r\n0:no 0:yes 0:no 0:yes {1:catch: Exception trapped setting variable arg} 0:yes {1:catch: Exception trapped setting variable arg} {1:catch: Exception trapped setting variable arg} {1:catch: Exception trapped setting variable arg}\r\nnine\r\n24\r\nRetn 422 (0)> 'trace' -> '{}'                                                  \r\nRetn 420 (0)> 'if' -> '{}'                                                     \r\nExec 423 (0)> 'if {== $a($k) 3} {set y 1}'                                     \r\nExec 424 (0)> '== 3 3'                                                         \r\nRetn 424 (0)> '==' -> '1'                                                      \r\nExec 425 (0)> 'set y 1'                                                        \r\nRetn 425 (0)> 'set' -> '1'                                                     \r\nRetn 423 (0)> 'if' -> '1'                                                      \r\nExec 426 (0)> 'if {== $i 1} {trace remove *}'                                  \r\nExec 427 (0)> '== 1 1'                                                         \r\nRetn 427 (0)> '==' -> '1'                                                      \r\nExec 428 (0)> 'trace remove *'                                                 \r\nt f f f t 3\r\neval: No array item 'kind(nosuch)' at level 1 in texts \r\n(3) eval: No variable reference to 'kind' at level 1 in texts \r\neval: No array item 'kind(nosuch)' at level 1 in texts \r\n(3) eval: No variable reference to 'kind' at level 1 in texts \r\neval: No array item 'kind(nosuch)' at level 1 in texts \r\n(3) eval: No variable reference to 'kind' at level 1 in texts \r\na:0:eq 0:ge 0:eq b:0:ne 0:lt 0:ne c:0:ne 0:lt 0:ne d:0:ne 0:lt 0:ne {nosuch:1:catch: Exception trapped setting variable arg} {1:catch: Exception trapped setting variable arg} {1:catch: Exception trapped setting variable arg} a:0:eq 0:ge 0:eq\r\n", 0),
    ('info exists of a name made of text and a variable (`seen($w)`, `x$w`): names of every form, the array and the variable turned into other kinds mid loop, incr of the element it found, info and is_set renamed, counts, tracing',
     r"""proc seen {} {
    set out {}
    set s(a) 1
    set bc {b c}
    set s($bc) 2
    set xa 5
    foreach w {a b {b c} {} zz a} {
        lappend out "<$w>:[info exists s($w)][info exists x$w]"
        if {info exists s($w)} {lappend out yes} else {lappend out no}
        if {info exists x$w} {lappend out xyes}
        if {info exists ($w)} {lappend out pyes}
    }
    return $out
}
puts [seen]
proc counting {words} {
    set out {}
    foreach w $words {
        if {info exists c($w)} {incr c($w)} else {set c($w) 1}
    }
    foreach k [lsort [array names c]] {lappend out $k=$c($k)}
    return $out
}
puts [counting {a b a c b a {a b} a}]
proc changes {} {
    set out {}
    set k a
    for {set i 0} {< $i 10} {incr i} {
        if {== $i 1} {set m(a) 1}
        if {== $i 2} {unset m}
        if {== $i 3} {set m a}
        if {== $i 4} {unset m; global gm; upvar 0 gm m}
        if {== $i 5} {set k b}
        if {== $i 6} {unset k; set k(1) 1}
        if {== $i 7} {unset k; global gk; upvar 0 gk k}
        if {== $i 8} {unset k}
        if {== $i 9} {set k [string repeat a 200]; set m($k) 1}
        lappend out [catch {if {info exists m($k)} {set r y} else {set r n}} r]$r
    }
    return $out
}
set gm(b) 1
set gk a
puts [changes]
proc renamed {} {
    set out {}
    set a(x) 1
    set k x
    for {set i 0} {< $i 6} {incr i} {
        if {== $i 1} {rename is_set is_old}
        if {== $i 2} {rename info info_old; proc info {args} {incr ::calls; return 0}}
        if {== $i 4} {rename info {}; rename info_old info; rename is_old is_set}
        lappend out [if {info exists a($k)} {set r y} else {set r n}]
    }
    return $out
}
set calls 0
puts "[renamed] $calls"
proc counted {} {
    set a(x) 3
    set k x
    set c0 [info cmdcount]
    for {set i 0} {< $i 5} {incr i} {if {info exists a($k)} {}}
    set r [- [info cmdcount] $c0]
    return "$r [if {info exists a($k)} {}] [if {info exists a(q$k)} {}]"
}
puts [counted]
""" + traced_condition('info exists a($k)') + r"""proc nocase {} {
    set a(Key) 1
    array nocase a
    set out {}
    foreach k {Key key KEY} {lappend out [if {info exists a($k)} {set r y} else {set r n}]}
    return $out
}
puts [catch {nocase} m]:$m
set top(q) 1
set tk q
foreach i {1 2} {if {info exists top($tk)} {puts top$i}}
""",
     "<a>:11 yes xyes <b>:00 no {<b c>:10} yes <>:00 no <zz>:00 no <a>:11 yes xyes\r\na=4 {a b=1} b=2 c=1\r\n(4) eval: No variable 'k' at level 1 in changes near term:\r\n' info exists m($k)'\r\n0n 0y 0n 0n 0n 0y 0n 0n {1catch: Exception trapped setting variable arg} 0y\r\ny y n n y y 2\r\n24 1 0\r\nRetn 529 (0)> 'trace' -> '{}'                                                  \r\nRetn 527 (0)> 'if' -> '{}'                                                     \r\nExec 530 (0)> 'if {info exists a($k)} {set y 1}'                               \r\nExec 531 (0)> 'info exists a(x)'                                               \r\nRetn 531 (0)> 'info' -> '1'                                                    \r\nExec 532 (0)> 'set y 1'                                                        \r\nRetn 532 (0)> 'set' -> '1'                                                     \r\nRetn 530 (0)> 'if' -> '1'                                                      \r\nExec 533 (0)> 'if {== $i 1} {trace remove *}'                                  \r\nExec 534 (0)> '== 1 1'                                                         \r\nRetn 534 (0)> '==' -> '1'                                                      \r\nExec 535 (0)> 'trace remove *'                                                 \r\narray nocase: Not implemented at level 1 in nocase \r\n1:1\r\ntop1\r\ntop2\r\n", 0),
]
