# Names read again and again (by $x in a prepared script, by set, incr and
# info exists) while what they name changes between the reads: every read
# finds the variable that holds the name at that moment. (name, script,
# expected standard output, exit status)
CASES = [
    ('a name unset and made again between reads',
     """proc p {} {
    set x 1
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        lappend out $x [set x] [info exists x]
        if {== $i 1} {unset x; set x 2}
        incr x
    }
    return $out
}
puts [p]
puts [p]
""",
     out('1 1 1 2 2 1 3 3 1 4 4 1', '1 1 1 2 2 1 3 3 1 4 4 1'), 0),
    ('an array made under a name read before, then a plain variable again',
     """proc p {} {
    set x 1
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [info exists x] [catch {set x} m]$m
        if {== $i 0} {unset x; set x(k) a; lappend out [array size x] $x(k)}
        if {== $i 1} {array unset x; set x plain}
    }
    return $out
}
puts [p]
puts [p]
""",
     out('1 01 1 a 1 0 1 0plain', '1 01 1 a 1 0 1 0plain'), 0),
    ('a struct made under a name read before, then removed',
     """proc p {} {
    set s 1
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [catch {set s} m]$m
        if {== $i 0} {unset s; struct create s {f 4 g 4}; => s.f 7; => s.g 8}
        if {== $i 1} {lappend out [-> s.f] $s.g; struct unset s; set s back}
    }
    return $out
}
puts [p]
puts [p]
""",
     out('01 0<struct> 7 8 0back', '01 0<struct> 7 8 0back'), 0),
    ('two names exchanged between reads',
     """proc p {} {
    set a 1
    set b 2
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out $a $b [set a] [set b]
        swap a b
        incr a 10
    }
    return $out
}
puts [p]
puts [p]
""",
     out('1 2 1 2 12 1 12 1 11 12 11 12', '1 2 1 2 12 1 12 1 11 12 11 12'), 0),
    ('names exchanged in a frame with many variables, then more made',
     """for {set i 0} {< $i 20} {incr i} {set v$i $i}
set a 1
puts [set v0]
set b 2
swap a b
set c1 1; set c2 2; set c3 3; set c4 4
puts "a=$a b=$b"
""",
     out('0', 'a=2 b=1'), 0),
    ('global after a first read that found nothing',
     """set g root
proc p {} {
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [info exists g]
        if {== $i 0} {global g}
        if {info exists g} {lappend out $g; set g "$g+"}
    }
    return $out
}
puts [p]
puts $g
""",
     out('0 root 1 root+ 1 root++', 'root+++'), 0),
    ("a local removed and its name linked to the caller's variable",
     """proc inner {} {
    set x mine
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out $x
        if {== $i 0} {unset x; upvar 1 outer x}
        if {== $i 1} {set x written}
    }
    return $out
}
proc outer {} {set outer theirs; set r [inner]; return "$r / $outer"}
puts [outer]
puts [outer]
""",
     out('mine theirs written / written', 'mine theirs written / written'), 0),
    ('frames made one after another at the same depth',
     """proc p {v} {set x $v; return "$x[info exists y]"}
proc q {} {set y 1; return "[info exists x]$y"}
set out {}
for {set i 0} {< $i 4} {incr i} {lappend out [p $i] [q]}
puts $out
""",
     out('00 01 10 01 20 01 30 01'), 0),
    ('recursion: every level has its own x',
     """proc r {n} {
    set x $n
    if {> $n 0} {r [expr {$n - 1}]}
    lappend ::seen "$n:$x"
    return $x
}
set seen {}
puts [r 3]
puts $seen
""",
     out('3', '0:0 1:1 2:2 3:3'), 0),
    ("upvar and uplevel reads of the caller's variable",
     """proc inner {} {
    upvar 1 x y
    set r $y
    uplevel 1 {incr x}
    lappend r $y [uplevel 1 {set x}]
    return $r
}
proc outer {} {
    set x 5
    set out {}
    for {set i 0} {< $i 3} {incr i} {lappend out [inner] $x}
    return $out
}
puts [outer]
""",
     out('{5 5 6} 6 {6 6 7} 7 {7 7 8} 8'), 0),
    ('an alias in the root read from a proc shows its target',
     """set x 1
upvar 0 x y
proc p {} {
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out $::y
        set ::x [expr {$::x * 10}]
    }
    return $out
}
puts [p]
puts $y
""",
     out('1 10 100', '100'), 0),
    ('one body run in different frames and in the root',
     """set body {set r {}; for {set i 0} {< $i 3} {incr i} {lappend r $x; append x +}; return $r}
proc a {x} $body
proc b {x} $body
puts [a 1]
puts [b 2]
puts [a 3]
set x R
puts [eval $body]
puts [b 4]
""",
     out('1 1+ 1++', '2 2+ 2++', '3 3+ 3++', 'R R+ R++', '4 4+ 4++'), 0),
    ('a plug-in removes and makes the variable read',
     """lib zemlo_varplug
proc p {} {
    set x 1
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        lappend out [info exists x] [tp_get x]
        if {info exists x} {lappend out $x [set x]}
        if {== $i 0} {lappend out [tp_unset x]}
        if {== $i 1} {tp_set x made}
        if {== $i 2} {tp_set x again; lappend out [tp_get x]}
    }
    return $out
}
puts [p]
puts [p]
""",
     out('1 1 1 1 1 0 none 1 made made made again 1 again again again', '1 1 1 1 1 0 none 1 made made made again 1 again again again'), 0),
    ('a constant made under a removed name',
     """proc p {} {
    set x 1
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out $x
        if {== $i 0} {unset x; const x 5}
    }
    return $out
}
puts [p]
""",
     out('1 5 5'), 0),
    ("a variable made in the caller's frame by upvar",
     """proc make {} {upvar 1 fresh f; set f made}
proc p {} {
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [info exists fresh]
        if {== $i 0} make
        if {info exists fresh} {lappend out $fresh}
    }
    return $out
}
puts [p]
""",
     out('0 made 1 made 1 made'), 0),
    ('an element alias pushed over a local of the same name',
     """proc p {} {
    set arr(k) elem
    set x local
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out $x [set x]
        if {== $i 0} {upvar 0 arr(k) x}
    }
    return $out
}
puts [p]
puts [p]
""",
     out('local local elem elem elem elem', 'local local elem elem elem elem'), 0),
    ('names beginning alike, removed and made again',
     """proc p {} {
    set a1 1; set a2 2; set a3 3; set ab 4
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out $a1 $a2 $a3 $ab
        if {== $i 0} {unset a2; set a2 two}
        if {== $i 1} {unset a1 a3; set a3 three; set a1 one}
    }
    return $out
}
puts [p]
""",
     out('1 2 3 4 1 two 3 4 one two three 4'), 0),
    ('a dictionary replaced by a plain value and made again',
     """proc p {} {
    dict set d k v
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out $d
        if {== $i 0} {unset d; set d plain}
        if {== $i 1} {unset d; dict set d k2 v2}
    }
    return $out
}
puts [p]
""",
     out('{k v} plain {k2 v2}'), 0),
    ('a plug-in gives the record read another name',
     """lib zemlo_varplug
proc p {} {
    set x 1
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [info exists y] [catch {lappend out $x}]
        if {info exists y} {lappend out $y [set y]}
        if {== $i 0} {tp_rename x y}
    }
    return $out
}
puts [p]
puts [p]
""",
     out("(4) eval: No variable 'x' at level 1 in p near term:", "' lappend out $x'", "(4) eval: No variable 'x' at level 1 in p near term:", "' lappend out $x'", '1 0 0 1 1 1 1 1 1 1 1', "(4) eval: No variable 'x' at level 1 in p near term:", "' lappend out $x'", "(4) eval: No variable 'x' at level 1 in p near term:", "' lappend out $x'", '1 0 0 1 1 1 1 1 1 1 1'), 0),
    # Enough records that the frame's lookup aid answers, the renamed ones
    # past the newest few: a record renamed over an older one's name is the
    # one every reader finds after it, and a record renamed to a new name is
    # found under it.
    ('a plug-in renames records in frames of many variables',
     """lib zemlo_varplug
set body {
    set x old; set z new; set y why
    for {set i 0} {< $i 20} {incr i} {set v$i $i}
    set out [list $x [tp_get x]]
    tp_rename z x
    tp_rename y w
    append x +
    lappend out $x [tp_get x] [set x] [tp_get w] [set w] [info exists y] [info exists z]
}
proc p {body} {eval $body; return $out}
puts [p $body]
eval $body
puts "$out [tp_get ::x]"
""",
     out('old old new+ new+ new+ why why 0 0', 'old old new+ new+ new+ why why 0 0 new+'), 0),
    ('a loop variable unset, made an alias, then an array between the passes that write it',
     """proc p {} {
    set g {}
    set out {}
    set rc [catch {
        foreach x {a b c d e f} {
            set v $x
            lappend out $v
            if {== $v b} {unset x}
            if {== $v c} {unset x; upvar 0 g x}
            if {== $v d} {lappend out g=$g; unset x; set x(k) 1}
        }
    } m]
    lappend out $rc
    return $out
}
puts [p]
puts [p]
set out {}
catch {foreach y {1 2 3} {lappend out $y; if {== $y 2} {unset y; const y 7}}}
puts $out
""",
     out("set_var: Bad variable type 'x' (type array) at level 1 in p ", 'a b c d g=d 1',
         "set_var: Bad variable type 'x' (type array) at level 1 in p ", 'a b c d g=d 1',
         "foreach: Can't assign to const 'y' at level 0 in root ", '1 2'), 0),
]
