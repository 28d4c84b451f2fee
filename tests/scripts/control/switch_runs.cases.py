# switch run again and again: `this`, set to the value it compares before
# it runs a body, as a script sees it in records of every kind, through
# links, in nested switches and at the top level; short bodies written in
# scripts, many of them, nested in each other's bodies, ending in errors
# and breaks.
# (name, script, expected standard output, exit status)
CASES = [
    ('switch setting this in a record of every kind: an array, a link to another level, a constant, a dictionary, none; switches nested through a call and at the top level',
     r"""proc one {kind} {
    set out {}
    set r [catch {
        foreach w {add sub 7 {} add} {
            if {eq $w sub} {
                if {== $kind 2} {unset this; set this(1) 1}
                if {== $kind 3} {unset this; upvar 1 gt this}
                if {== $kind 4} {unset this; const this fixed}
                if {== $kind 5} {unset this; global gt; upvar 0 gt this}
                if {== $kind 6} {unset this; dict set this k v}
                if {== $kind 7} {unset this}
            }
            switch $w {add {lappend out a:$this} sub {lappend out s:$this} 7 {lappend out n:$this} default {lappend out d:<$this>}}
        }
    } m]
    return [list $kind $out $r $m [catch {set this} v] $v]
}
proc kinds {} {
    set all {}
    foreach kind {1 2 3 4 5 6 7} {lappend all [one $kind]}
    return $all
}
set gt g
puts [kinds]
puts "$gt [info exists this]"
proc outer {} {
    set out {}
    foreach w {x y} {
        switch $w {x {lappend out [inner]:$this} y {lappend out $this}}
    }
    return $out
}
proc inner {} {switch q {q {return $this}}}
puts [outer]
foreach w {p q} {switch $w {p {puts top:$this} q {puts top:$this}}}
""",
     "set_var: Bad variable type 'this' (type array) at level 2 in one \r\nswitch: Can't assign to const 'this' at level 2 in one \r\nset_var: Can't assign to 'this' (type dictionary) at level 2 in one \r\n{1 {a:add s:sub n:7 d:<> a:add} 0 {a:add s:sub n:7 d:<> a:add} 0 add} {2 a:add 1 0 0 {}} {3 {a:add s:sub n:7 d:<> a:add} 0 {a:add s:sub n:7 d:<> a:add} 0 add} {4 a:add 1 0 0 fixed} {5 {a:add s:sub n:7 d:<> a:add} 0 {a:add s:sub n:7 d:<> a:add} 0 add} {6 a:add 1 0 0 {k v}} {7 {a:add s:sub n:7 d:<> a:add} 0 {a:add s:sub n:7 d:<> a:add} 0 add}\r\nadd 0\r\nq:x y\r\ntop:p\r\ntop:q\r\n", 0),
    ('short bodies written in scripts run again and again: fall-through, default, -glob, numbers, nested switches run from a body being walked, twenty bodies made by eval in turn, errors and break',
     r"""proc pick {w} {
    switch $w {a {return A} b - c {return BC} default {return <$w>}}
}
proc nested {w v} {
    set out {}
    switch $w {
        x {lappend out x[switch $v {1 {set r one} 2 {set r two} default {set r many}}]}
        y {lappend out y[pick $v][switch -glob $v {a* {set r glob} default {set r none}}]}
        default {lappend out d$this}
    }
    return $out
}
proc many {n} {
    set out {}
    for {set i 0} {< $i $n} {incr i} {
        set k [% $i 20]
        lappend out [eval "switch $k {$k {set r hit$k} default {set r miss}}"]
    }
    return $out
}
set out {}
foreach w {a b c d a c} {lappend out [pick $w]}
foreach {w v} {x 1 x 2 x 9 y a y abc y q z 0 x 1 y b} {lappend out [nested $w $v]}
puts $out
puts [many 45]
set r {}
foreach v {1 2 3 1} {
    lappend r [catch {switch $v {1 {set x one} 2 {error bad} 3 {break}}} m] $m
}
puts $r
foreach v {5 5.0 05 abc} {puts "$v: [switch $v {5 {set r int} abc {set r text} default {set r other}}]"}
""",
     'A BC BC <d> A BC xone xtwo xmany yAglob y<abc>glob y<q>none dz xone yBCnone\r\nhit0 hit1 hit2 hit3 hit4 hit5 hit6 hit7 hit8 hit9 hit10 hit11 hit12 hit13 hit14 hit15 hit16 hit17 hit18 hit19 hit0 hit1 hit2 hit3 hit4 hit5 hit6 hit7 hit8 hit9 hit10 hit11 hit12 hit13 hit14 hit15 hit16 hit17 hit18 hit19 hit0 hit1 hit2 hit3 hit4\r\n0 one 1 bad 3 3 0 one\r\n5: int\r\n5.0: int\r\n05: int\r\nabc: text\r\n', 0),
]
