# Inside procs: sums and products written as token lists and read back by a
# recursive-descent reader, both as many small procs calling each other: the
# place in the list and the seed through upvar, defaults, early returns, a
# reader proc named by a variable.
proc next_rand {seedVar {limit 10}} {
    upvar 1 $seedVar r
    set r [expr {($r * 1103515245 + 12345) % 2147483648}]
    return [expr {($r / 65536) % $limit}]
}

proc gen_factor {seedVar outVar depth} {
    upvar 1 $seedVar r
    upvar 1 $outVar out
    set pick [next_rand r]
    if {$depth < 3} {
        if {$pick < 3} {
            lappend out "("
            gen_sum r out [expr {$depth + 1}]
            lappend out ")"
            return
        }
    }
    set d [next_rand r 9]
    lappend out [expr {$d + 1}]
}

proc gen_product {seedVar outVar depth} {
    upvar 1 $seedVar r
    upvar 1 $outVar out
    gen_factor r out $depth
    set more [next_rand r 3]
    while {$more > 0} {
        lappend out "*"
        gen_factor r out $depth
        incr more -1
    }
}

proc gen_sum {seedVar outVar {depth 0}} {
    upvar 1 $seedVar r
    upvar 1 $outVar out
    gen_product r out $depth
    set more [next_rand r 3]
    while {$more > 0} {
        lappend out "+"
        gen_product r out $depth
        incr more -1
    }
}

proc peek {posVar toks} {
    upvar 1 $posVar pos
    return [lindex $toks $pos]
}

proc take {posVar toks {want ""}} {
    upvar 1 $posVar pos
    set t [lindex $toks $pos]
    incr pos
    if {$want ne ""} {
        if {$t ne $want} {incr ::mismatches}
    }
    return $t
}

proc read_factor {posVar toks} {
    upvar 1 $posVar pos
    set t [take pos $toks]
    if {$t eq "("} {
        set v [read_sum pos $toks]
        take pos $toks ")"
        return $v
    }
    return $t
}

# Items that reader reads, joined by op, combined as they come.
proc read_joined {posVar toks op reader} {
    upvar 1 $posVar pos
    set v [$reader pos $toks]
    while {[peek pos $toks] eq $op} {
        take pos $toks
        set w [$reader pos $toks]
        set v [combine $op $v $w]
    }
    return $v
}

proc combine {op a b} {
    if {$op eq "*"} {return [expr {($a * $b) % 1000003}]}
    return [expr {($a + $b) % 1000003}]
}

proc read_product {posVar toks} {
    upvar 1 $posVar pos
    return [read_joined pos $toks "*" read_factor]
}

proc read_sum {posVar toks} {
    upvar 1 $posVar pos
    return [read_joined pos $toks "+" read_product]
}

proc main {n} {
    set r 7
    set total 0
    set tokens 0
    set largest 0
    for {set i 0} {$i < $n} {incr i} {
        set toks {}
        gen_sum r toks
        set pos 0
        set v [read_sum pos $toks]
        incr tokens [llength $toks]
        if {$pos != [llength $toks]} {incr ::mismatches}
        set total [expr {($total * 31 + $v) % 1000003}]
        if {$v > $largest} {set largest $v}
    }
    puts "expressions $n, tokens $tokens, total $total, largest $largest, mismatches $::mismatches"
}
set mismatches 0
main [lindex $argv 0]
