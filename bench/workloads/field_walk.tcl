# Inside procs: records of six fields in a list, each read by small procs
# given the record: a field by its place with lindex, the numeric tail taken
# with lrange into a new local and read by llength and foreach, a copy of
# the record into another new local read by index again.
proc field {rec i} {
    return [lindex $rec $i]
}

proc tail_sum {rec} {
    set rest [lrange $rec 2 end]
    set s [llength $rest]
    foreach x $rest {incr s $x}
    return $s
}

proc weigh {rec} {
    set copy $rec
    set w [expr {[field $copy 2] * 3 + [field $copy 5]}]
    if {[field $rec 1] eq "red"} {incr w 7}
    return $w
}

proc make_records {count} {
    set colours {red green blue}
    set recs {}
    for {set i 0} {$i < $count} {incr i} {
        lappend recs [list "item$i" [lindex $colours [expr {$i % 3}]] [expr {$i % 17}] [expr {$i % 5}] \
            [expr {($i * 7) % 11}] [expr {($i * 13) % 19}]]
    }
    return $recs
}

proc main {n} {
    set recs [make_records 200]
    set total 0
    set reds 0
    for {set i 0} {$i < $n} {incr i} {
        set rec [lindex $recs [expr {($i * 37) % 200}]]
        set total [expr {($total + [tail_sum $rec] * 31 + [weigh $rec]) % 1000003}]
        if {[field $rec 1] eq "red"} {incr reds}
    }
    puts "records $n, total $total, reds $reds"
}
main [lindex $argv 0]
