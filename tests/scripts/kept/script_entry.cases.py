# Entering scripts and commands: what a script sees is the same on the first
# run and on the runs of kept forms after it, when a text changes in place
# between runs, when a condition's value is any kind of text, when the
# commands named change in the middle of a loop, and at the nesting limits.
# (name, script, expected standard output, exit status)
def if_nest(n):
    return "puts [catch {" + "if 1 {" * n + "set x ok" + "}" * n + "} m]; puts $m\n"
def bracket_nest(n):
    return "puts [catch {set r " + "[set x " * n + "1" + "]" * n + "} m]; puts $m\n"

# (name, script, status) before the expected outputs are joined in
SCRIPTS = [
 ('a script text changed in place between runs: the same place, the same length, other bytes',
 r"""proc runs {texts} {
    set out {}
    foreach round {1 2 3} {
        foreach s $texts {
            set x -
            eval $s
            lappend out $x
        }
    }
    return $out
}
puts [runs {{set x a} {set x b} {set y c}}]
puts [runs {{set x aaaaa} {set x aaaab} {set x baaaa} {set y aaaaa}}]
puts [runs {{set x 012345678} {set x 012345679}}]
puts [runs {{set x 0123456789} {set x 0123456788} {set x 1123456789}}]
puts [runs {{set x 01234567890} {set x 01234567891} {set x 01234577890}}]
puts [runs {{set x 0123456789012345678} {set x 0123456789012345677} {set x 0123456789012845678}}]
proc conds {list} {
    set out {}
    foreach round {1 2 3} {
        foreach c $list {if $c {lappend out T} else {lappend out F}}
    }
    return $out
}
puts [conds {{== 1 1} {== 1 2} {== 2 2} {!= 2 2}}]
puts [conds {{== 10 10} {== 10 11} {== 11 11}}]
""", 0),
 ('the value of a condition read as a number: lone digits and every other form',
 r"""proc truth {values} {
    set out {}
    foreach round {1 2} {
        foreach v $values {
            if {set v} {lappend out "<$v>T"} else {lappend out "<$v>F"}
            if {== 1 0} {lappend out never} elseif {set v} {lappend out T} else {lappend out F}
        }
    }
    return $out
}
puts [truth {0 1 2 9 10 00 01 0.0 0.1 .5 -0 -1 +1 { 1} {1 } {0 } 1e3 0e1 abc 0x1 {}}]
foreach v {0 1 5 00 0.0 { 0}} {puts "[expr {$v}] [if {set v} {list T} else {list F}]"}
""", 0),
 ('if with elseif and else, empty conditions and bodies, conditions that fail',
 r"""proc pick {n} {
    if {== $n 0} {
        return zero
    } elseif {== $n 1} {
        return one
    } elseif {} {
        return never
    } elseif {< $n 5} {return small} else {return big}
}
foreach round {1 2} {foreach n {0 1 2 7} {puts [pick $n]}}
proc empties {} {
    set r start
    if {} {set r a}
    lappend out $r
    set r [if {} {set r b} else {}]
    lappend out <$r>
    if {== 1 1} {}
    lappend out [if {== 1 1} {} else {set r c}]
    lappend out [if {== 1 2} {set r d}]
    return $out
}
foreach round {1 2} {puts [empties]}
proc fails {n} {
    if {== $n 1} {return ok} elseif {nosuch $n} {return never}
    return after
}
foreach round {1 2} {puts "[catch {fails 1} m] $m"; puts "[catch {fails 2} m] $m"}
proc fails2 {} {if {error boom} {return never}}
foreach round {1 2} {puts "[catch {fails2} m] $m"}
proc codes {c} {
    foreach i {1 2 3} {
        if {== $i 2} {if {== $c 1} {break} else {continue}}
        lappend out $i
    }
    return $out
}
foreach round {1 2} {puts "[codes 1] [codes 2]"}
""", 0),
 ('the command of a condition or of a branch redefined, renamed or deleted in the middle of a loop',
 r"""proc check {i} {return [> $i 1]}
proc tick {} {return old}
proc entry_loop {} {
    set out {}
    for {set i 0} {< $i 6} {incr i} {
        if {check $i} {lappend out big$i} else {lappend out small$i}
        lappend out [tick] [::tick]
        if {== $i 1} {rename check {}; proc check {i} {return [< $i 3]}}
        if {== $i 2} {rename tick tock; proc tick {} {return new}}
        if {== $i 3} {rename tick {}; rename tock tick}
        if {== $i 4} {rename if if_old; proc if {c b args} {return "if($c)"}}
    }
    rename if {}
    rename if_old if
    return $out
}
puts [entry_loop]
puts [entry_loop]
proc gone {} {
    foreach i {1 2 3} {
        if {== $i 2} {rename tick {}}
        lappend out [tick]
    }
    return $out
}
puts "[catch {gone} m] $m"
proc one {x} {return one$x}
proc two {x} {return two$x}
proc ta {} {return A}
proc tb {} {return B}
proc named {} {
    foreach round {1 2 3} {
        foreach c {one two ::one} {lappend out [$c 5]}
        foreach s {a b} {lappend out [t$s]}
    }
    return $out
}
puts [named]
""", 0),
 ('nesting of if, eval and brackets up to the limits and past them',
  if_nest(60) + if_nest(64) + if_nest(70) + if_nest(2000) + if_nest(6190) + if_nest(6191) + bracket_nest(63) + bracket_nest(9997) + bracket_nest(9998)
  + r"""proc down {n} {if {> $n 0} {return [down [- $n 1]]} else {return [info level]}}
foreach round {1 2} {puts [down 998]; puts "[catch {down 999} m] $m"; puts "[catch {down 1200} m] $m"}
proc evals {n} {if {> $n 0} {return [eval {evals [- $n 1]}]} else {return bottom}}
foreach round {1 2} {puts [evals 500]; puts "[catch {evals 2000} m] $m"}
""", 0),
]

EXPECTED = [
    out('a b - a b - a b -', 'aaaaa aaaab baaaa - aaaaa aaaab baaaa - aaaaa aaaab baaaa -', '012345678 012345679 012345678 012345679 012345678 012345679', '0123456789 0123456788 1123456789 0123456789 0123456788 1123456789 0123456789 0123456788 1123456789', '01234567890 01234567891 01234577890 01234567890 01234567891 01234577890 01234567890 01234567891 01234577890', '0123456789012345678 0123456789012345677 0123456789012845678 0123456789012345678 0123456789012345677 0123456789012845678 0123456789012345678 0123456789012345677 0123456789012845678', 'T F T F T F T F T F T F', 'T F T T F T T F T'),
    out('<0>F F <1>T T <2>T T <9>T T <10>T T <00>F F <01>T T <0.0>F F <0.1>T T <.5>T T <-0>F F <-1>T T <+1>T T {< 1>T} T {<1 >T} T {<0 >F} F <1e3>T T <0e1>F F <abc>F F <1>T T <>F F <0>F F <1>T T <2>T T <9>T T <10>T T <00>F F <01>T T <0.0>F F <0.1>T T <.5>T T <-0>F F <-1>T T <+1>T T {< 1>T} T {<1 >T} T {<0 >F} F <1e3>T T <0e1>F F <abc>F F <1>T T <>F F', '0 F', '1 T', '5 T', '00 F', '0.0 F', ' 0 F'),
    out('zero', 'one', 'small', 'big', 'zero', 'one', 'small', 'big', 'start <> 1 0', 'start <> 1 0', '0 ok', '0 never', '0 ok', '0 never', '1 boom', '1 boom', '1 1 3', '1 1 3'),
    out('small0 old old small1 old old big2 old old small3 new new small4 old old old old', 'big0 old old big1 old old big2 old old small3 new new small4 old old old old', '0 old 127 127', 'one5 two5 one5 A B one5 two5 one5 A B one5 two5 one5 A B'),
    out('0', 'ok', '0', 'ok', '0', 'ok', '0', 'ok', '0', 'ok', 'eval: Nesting too deep (6164 levels) at level 0 in root ', '1', '1', '0', '1', '0', '1', 'eval: Nesting too deep (10000 levels) at level 0 in root ', '1', 'catch: Exception trapped setting variable arg', '999', '0 1000', "Stack overflow in proc 'down' at level 1000 (check recursion) in down ", '1 200', '999', '0 1000', "Stack overflow in proc 'down' at level 1000 (check recursion) in down ", '1 200', 'bottom', "Stack overflow in proc 'evals' at level 1000 (check recursion) in evals ", '1 1000', 'bottom', "Stack overflow in proc 'evals' at level 1000 (check recursion) in evals ", '1 1000'),
]

CASES = [(name, script, expected, status) for (name, script, status), expected in zip(SCRIPTS, EXPECTED)]
