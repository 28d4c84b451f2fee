# The account every command keeps, on its common path and the full one: what
# a script sees stays the same whichever a command takes, also when the
# command is redefined, traced or fails on the way, when on_error runs, and
# when a long text a command set is left to be made only if something reads
# it. (name, script, expected standard output, exit status)
CASES = [
    ('commands counted one by one however they are dispatched',
     """proc p {n} {
    set s {}
    for {set i 0} {< $i $n} {incr i} {
        set x [expr {$i * 2 + 1}]
        append s $x
        lappend l $i
    }
    return $s
}
proc f {n} {
    if {< $n 2} {return $n}
    return [expr {[f [expr {$n - 1}]] + [f [expr {$n - 2}]]}]
}
puts [cmdcount {p 5}] 
puts [cmdcount {p 6}]
puts [cmdcount {f 6}]
set before [info cmdcount]
p 3
puts [- [info cmdcount] $before]
""",
     out('45', '53', '172', '31'), 0),
    ('a built-in redefined or renamed in the middle of a loop',
     """proc p {} {
    set out {}
    set n 0
    for {set i 0} {< $i 4} {incr i} {
        lappend out [append s .] [incr n]
        if {== $i 1} {
            rename incr old_incr
            proc incr {name args} {upvar 1 $name v; set v "<$v>"; return $v}
        }
    }
    rename incr {}
    rename old_incr incr
    return $out
}
puts [p]
option autoexec off
proc q {} {
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [catch {append t x} m] $m
        if {== $i 0} {rename append gone}
    }
    rename gone append
    return $out
}
puts [q]
""",
     out('{} 1 {} 2', "eval: Command, proc or sub 'append' was not found at level 1 in q (autoexec is OFF) ", "eval: Command, proc or sub 'append' was not found at level 1 in q (autoexec is OFF) ", '0 {} 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg}'), 0),
    ('set under another name does not keep the kind of result before it',
     """proc p {} {
    set d [dict create a 1 b 2]
    puts [dict get $d b]
    rename set sset
    sset e [dict create c 3]
    rename sset set
    puts "$e [catch {dict get $e c} m] $m"
}
p
""",
     out('2', 'c 3 0 3'), 0),
    ('a long text set last in a body is there for whatever reads it',
     """set big [string repeat abcdefgh 400]
proc tail {} {set t [string repeat xy 600]}
puts [string length [tail]]
set r [for {set i 0} {< $i 3} {incr i} {set t $big$i}]
puts "<$r> [string length $t]"
set out {}
for {set i 0} {< $i 3} {incr i} {
    lappend out [string length []]
    set t $big$i
}
puts $out
set n 0
foreach k {a b} {set u $big$k; incr n}
puts "[string length []] $n"
puts [string length [if {1} {set v $big}]]
puts "[catch {set w $big} m] [string length $m]"
while {< $n 4} {set w $big$n; incr n; set w2 $w}
puts "[string length []] [string length $w2]"
proc on_error {args} { puts "on_error sees [string length []]" }
catch {set z $big; incr zz!}
set t $big
append t !
puts [string length []]
proc last {} {for {set i 0} {< $i 2} {incr i} {set t [string repeat q 300]$i}; return [string length $t]}
puts [last]
set a $big; set b [string length []]; set c [string length $a]
puts "$b $c"
set a $big
puts [string length [set a]]
""",
     out('600', '<0> 401', '0 0 0', '0 2', '400', '0 400', '0 401', 'on_error sees 0', '0', '301', '0 400', '400'), 0),
    ('traces switched on and off inside a loop',
     """proc p {} {
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        if {== $i 1} {trace add set}
        set x $i
        incr x
        if {== $i 1} {trace remove set}
        lappend out $x
    }
    return $out
}
puts [p]
""",
     out("Exec 17 (0)> 'set x 1'                                                         ", "Retn 17 (0)> 'set' -> '1'                                                      ", '1 2 3'), 0),
    ('errors of hot commands and their messages, in a loop and not',
     """proc p {} {
    set out {}
    for {set i 0} {< $i 2} {incr i} {
        lappend out [catch {set} m] $m
        lappend out [catch {set {} 1} m] $m
        lappend out [catch {incr q!} m] $m
        lappend out [catch {append} m] $m
        lappend out [catch {< 1} m] $m
        lappend out [catch {set nowhere} m] $m
    }
    return [llength $out]
}
puts [p]
set v 5
puts [catch {incr v abc} m]<$m>
""",
     out("Wrong number of args (1) for 'set' in p", '', 'Arg\tValue', '0:\tset', '', 'Arguments may need enclosing [] {} or "". Try: help set', 'set: Variable name is empty at level 1 in p ', "incr: 'q!' is neither scalar or number at level 1 in p ", "Wrong number of args (1) for 'append' in p", '', 'Arg\tValue', '0:\tappend', '', 'Arguments may need enclosing [] {} or "". Try: help append', "Wrong number of args (2) for '<' in p", '', 'Arg\tValue', '0:\t<', '1:\t1', '', 'Arguments may need enclosing [] {} or "". Try: help <', "set: Variable 'nowhere' not found at level 1 in p ", "Wrong number of args (1) for 'set' in p", '', 'Arg\tValue', '0:\tset', '', 'Arguments may need enclosing [] {} or "". Try: help set', 'set: Variable name is empty at level 1 in p ', "incr: 'q!' is neither scalar or number at level 1 in p ", "Wrong number of args (1) for 'append' in p", '', 'Arg\tValue', '0:\tappend', '', 'Arguments may need enclosing [] {} or "". Try: help append', "Wrong number of args (2) for '<' in p", '', 'Arg\tValue', '0:\t<', '1:\t1', '', 'Arguments may need enclosing [] {} or "". Try: help <', "set: Variable 'nowhere' not found at level 1 in p ", '24', '0<5>'), 0),
    ('on_error sees each failing command of a loop',
     """proc on_error {args} { puts "hook: [lindex $args 0] <[]>" }
proc p {} {
    for {set i 0} {< $i 3} {incr i} {
        set x $i
        catch {incr x!}
    }
    return $x
}
puts [p]
""",
     out('hook:  <>', 'hook:  <>', 'hook:  <>', '2'), 0),
    ('return, break and continue through the command path',
     """proc r {n} {
    for {set i 0} {1} {incr i} {
        if {== $i 2} continue
        if {== $i $n} {return $i}
        set last $i
    }
}
puts [r 4]
set out {}
foreach k {1 2 3 4 5} {
    if {== $k 4} break
    if {== $k 2} continue
    lappend out $k
}
puts $out
proc g {} {return -code error oops}
puts [catch g m]<$m>
""",
     out('4', '1 3', '1<catch: Exception accessing errorMsg>'), 0),
    ('a plug-in reads a variable a long text was just set in',
     """lib zemlo_varplug
proc p {} {
    set big [string repeat ab 300]
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        set t $big$i
        lappend out [string length [tp_get t]]
    }
    set t $big
    lappend out [string length [tp_get t]] [string length $t]
    return $out
}
puts [p]
""",
     out('301 301 301 300 300'), 0),
]
