# Inside procs: records of records, a dictionary player -> {score hits streak
# tag}, updated field by field with nested dict set (numbers that grow, so
# a field's text changes length now and then), read back with dict get of
# two keys, a tag added to some; listed with dict keys and dict for at the
# end.
proc play {n} {
    set names {ada bo cy dee eli fay gus hal ivy jo kai lu}
    foreach p $names {
        dict set players $p score 0
        dict set players $p hits 0
        dict set players $p streak 0
    }
    set r 11
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set p [lindex $names [expr {($r / 512) % 12}]]
        set pts [expr {($r / 65536) % 7}]
        if {$pts == 0} {
            dict set players $p streak 0
        } else {
            set s [dict get $players $p score]
            dict set players $p score [expr {$s + $pts}]
            set h [dict get $players $p hits]
            dict set players $p hits [expr {$h + 1}]
            set k [expr {[dict get $players $p streak] + 1}]
            dict set players $p streak $k
            if {$k == 6} {
                dict set players $p tag "hot hand"
            }
        }
    }
    return $players
}
proc main {n} {
    set players [play $n]
    set total 0
    foreach p [lsort [dict keys $players]] {
        set rec [dict get $players $p]
        set line $p
        dict for {field value} $rec {
            append line " $field=$value"
        }
        incr total [dict get $rec score]
        puts $line
    }
    puts "total $total"
}
main [lindex $argv 0]
