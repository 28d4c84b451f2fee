# Bracketed commands of one command, run from the step that holds them
# (a bracketed `expr WORD` among them): what a script sees is the same when
# the command is redefined between runs, when it ends with any code, when
# brackets nest (to the nesting limit), in what info level and info
# cmdcount show, and when a list read through them changes in place.
# (name, script, expected standard output, exit status)

CASES = [
    ('brackets whose command is redefined as a proc between runs and renamed back, in words, in expressions and joined into a word',
     r"""proc p {l} {
    set out {}
    foreach i {0 1 2 3 4} {
        lappend out [expr {$i * 2}] [llength $l] [lindex $l 1] [expr {$i + [llength $l]}] a[llength $l]b
        if {== $i 1} {rename expr expr_old; proc expr {e} {return "E($e)"}}
        if {== $i 2} {rename expr {}; rename expr_old expr; rename llength ll_old; proc llength {x} {return L}}
        if {== $i 3} {rename llength {}; rename ll_old llength}
    }
    return $out
}
puts [p {a b c}]
puts [p {x y}]
""",
     out('0 3 b 3 a3b 2 3 b 4 a3b {E($i * 2)} 3 b {E($i + [llength $l])} a3b 6 L b 3 aLb 8 3 b 7 a3b', '0 2 y 2 a2b 2 2 y 3 a2b {E($i * 2)} 2 y {E($i + [llength $l])} a2b 6 L y 3 aLb 8 2 y 6 a2b'), 0),
    ('brackets whose command ends with error, break, continue, return and code 7, inside and outside catch',
     r"""proc c7 {} {return -code 7 seven}
proc cbr {} {return -code 3 b}
proc cco {} {return -code 4 c}
proc cer {} {error oops}
proc cret {} {return -code 2 r}
proc p {what} {
    set out {}
    foreach i {0 1 2} {
        set r [catch {set x [expr {[$what] + 1}]} m]
        lappend out $r $m
        set r [catch {set x [expr {1 + 2}][$what]} m]
        lappend out $r $m
    }
    return $out
}
foreach w {c7 cbr cco cer cret} {puts "$w: [p $w]"}
proc q {} {
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        lappend out [expr {$i % 3}]
        if {== $i 1} {set y [expr {[cbr] + 0}]}
        lappend out after
    }
    return $out
}
puts [catch {q} m]:$m
proc q2 {} {
    set out {}
    foreach i {0 1 2} {
        set y [expr {[expr {$i + 1}] * 2}]
        lappend out $y
        if {== $i 1} {set z [cco]; lappend out z=$z}
    }
    return $out
}
puts [catch {q2} m]:$m
proc q3 {} { set v [expr {[c7] * 2}]; return v=$v }
puts [catch {q3} m]:$m
proc q4 {} { set v [expr {1 / 0}]; return v=$v }
puts [catch {q4} m]:$m
proc q5 {} { set v [lindex [list a b] [expr {[cret] + 0}]]; return v=$v }
puts [catch {q5} m]:$m
proc q6 {} { foreach i {1 2} { set v [expr {$i + [error "e$i"]}] }; return v=$v }
puts [catch {q6} m]:$m
set top [expr {[c7] + 1}]
puts top=$top
""",
     out("expr@446: Code 7 (goto) returned from sub-expression '$what' ", "expr@446: Code 7 (goto) returned from sub-expression '$what' ", "expr@446: Code 7 (goto) returned from sub-expression '$what' ", 'c7: 1 {Error found in expr. Check expression arguments} 7 seven 1 {Error found in expr. Check expression arguments} 7 seven 1 {Error found in expr. Check expression arguments} 7 seven', "expr@446: Code 3 (break) returned from sub-expression '$what' ", "expr@446: Code 3 (break) returned from sub-expression '$what' ", "expr@446: Code 3 (break) returned from sub-expression '$what' ", 'cbr: 1 {Error found in expr. Check expression arguments} 0 3b 1 {Error found in expr. Check expression arguments} 0 3b 1 {Error found in expr. Check expression arguments} 0 3b', 'cco: 1 {Error found in expr. Check expression arguments} 4 c 1 {Error found in expr. Check expression arguments} 4 c 1 {Error found in expr. Check expression arguments} 4 c', "expr@446: Code 1 (error) returned from sub-expression '$what' ", "expr@446: Code 1 (error) returned from sub-expression '$what' ", "expr@446: Code 1 (error) returned from sub-expression '$what' ", 'cer: 1 {Error found in expr. Check expression arguments} 1 oops 1 {Error found in expr. Check expression arguments} 1 oops 1 {Error found in expr. Check expression arguments} 1 oops', 'cret: 0 1 0 3r 0 1 0 3r 0 1 0 3r', "expr@446: Code 3 (break) returned from sub-expression 'cbr' ", '1:Error found in expr. Check expression arguments', '0:2 4 6', "expr@446: Code 7 (goto) returned from sub-expression 'c7' ", '1:Error found in expr. Check expression arguments', 'Integer division by zero (1 / 0) at level 1 in q4 ', '1:Error found in expr. Check expression arguments', '0:v=a', 'expr@446: Code 1 (error) returned from sub-expression \'error "e$i"\' ', '1:Error found in expr. Check expression arguments', "expr@446: Code 7 (goto) returned from sub-expression 'c7' "), 1),
    ('nested brackets, info level inside procs they call, info cmdcount across them, a list changed in place through an alias between reads, deep recursion through them',
     r"""proc who {args} {return "[info level 0]|[info level -1]"}
proc p {} {
    set out {}
    set l {1 2 3 4 5}
    foreach i {0 1 2} {
        lappend out [expr {[who $i] eq "" ? 1 : [llength [who $i x]]}]
        lappend out [lindex [list [who a] [who b]] [expr {$i % [llength $l]}]]
        lappend out [set x [expr {[lindex $l [expr {$i % [llength $l]}]] + [llength $l]}]]
        lappend out a[llength $l]b[expr {$i * 3}]c[lindex $l $i]
    }
    return $out
}
puts [p]
puts [p]
proc counts {} {
    set l {a b c}
    set out {}
    foreach i {0 1 2} {
        set a [info cmdcount]
        set x [expr {$i + [llength $l]}]
        set b [info cmdcount]
        set y [lindex $l [expr {$i % [llength $l]}]]
        set c [info cmdcount]
        lappend out [- $b $a] [- $c $b] $x $y
    }
    return $out
}
puts [counts]
puts [counts]
proc deep {n} {
    if {== $n 0} {return 0}
    return [expr {1 + [deep [- $n 1]]}]
}
puts [deep 50]
puts [catch {deep 100000} m]
puts [string range $m 0 40]
proc deepc {n} {
    if {== $n 0} {return 0}
    set v [expr {[deepc [- $n 1]] + 1}]
    return $v
}
puts [catch {deepc 100000} m]
puts [string range $m 0 40]
proc lists {} {
    set l {a b c d}
    upvar 0 l alias
    set out {}
    foreach i {0 1 2 3 4 5 6 7} {
        lappend out [lindex $l [expr {$i % [llength $l]}]][lindex $l 0][lindex $l 1] [llength $l]
        if {== $i 1} {lappend alias e}
        if {== $i 2} {lset alias 0 Z}
        if {== $i 3} {lset l 1 Y}
        if {== $i 4} {setl alias Q}
        if {== $i 5} {setl l {R S}}
        if {== $i 6} {set alias {p q}}
    }
    return $out
}
puts [lists]
puts [lists]
""",
     out('3 {who a|p} 6 a5b0c1 3 {who b|p} 7 a5b3c2 3 {} 8 a5b6c3', '3 {who a|p} 6 a5b0c1 3 {who b|p} 7 a5b3c2 3 {} 8 a5b6c3', '6 7 3 a 6 7 4 b 6 7 5 c', '6 7 3 a 6 7 4 b 6 7 5 c', '50', "Stack overflow in proc 'deep' at level 1000 (check recursion) in deep ", '0', '1000', "Stack overflow in proc 'deepc' at level 1000 (check recursion) in deepc ", '0', '1000', 'aab 4 bab 4 cab 5 dZb 5 eZY 5 QQb 5 SRS 5 qpq 2', 'aab 4 bab 4 cab 5 dZb 5 eZY 5 QQb 5 SRS 5 qpq 2'), 0),
    ('a bracketed expr whose expression runs it again, until the nesting limit fails it, started at each of the depths its three levels repeat',
     r"""set s {set r [expr {1 + [catch {eval $s} m]}]}
proc again {} {global s; return [eval $s]}
foreach k {1 2 3} {
    puts "[catch {again} v] $v"
    puts "[catch {if 1 {again}} v] $v"
    puts "[catch {if 1 {if 1 {again}}} v] $v"
}
""",
     out('eval: Nesting too deep (10000 levels) at level 1 in again ', "expr@446: Code 1 (error) returned from sub-expression 'catch {eval $s} m' ", '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', "expr@446: Code 1 (error) returned from sub-expression 'catch {eval $s} m' ", '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', "expr@446: Code 1 (error) returned from sub-expression 'catch {eval $s} m' ", '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', '0 1', 'eval: Nesting too deep (10000 levels) at level 1 in again ', '0 1'), 0),
]
