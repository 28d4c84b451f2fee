# switch sets `this` to the value it compares before it runs a body: what
# a script sees of it in records of every kind, through links, in nested
# switches and at the top level.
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
]
