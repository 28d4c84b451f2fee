# Inside a proc: records filed per category with dict lappend, tallies kept
# with dict set of the sum, recent keys marked with dict set and dropped with
# dict unset now and then, none of the writes' answers read; then everything
# read back with dict for, dict keys, dict get and dict size.
proc main {n} {
    set cats {red green blue cyan magenta yellow black white}
    foreach c $cats {
        dict set tally $c 0
    }
    set r 11
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set c [lindex $cats [expr {($r / 128) % 8}]]
        dict lappend byCat $c $i
        dict set tally $c [expr {[dict get $tally $c] + ($r % 5)}]
        dict set seen k[expr {($r / 4096) % 64}] $i
        if {$r % 7 == 0} {
            dict unset seen k[expr {($r / 64) % 64}]
        }
    }
    set total 0
    set longest 0
    dict for {c ids} $byCat {
        incr total [llength $ids]
        if {[llength $ids] > $longest} {
            set longest [llength $ids]
        }
    }
    puts "total $total longest $longest"
    foreach c [lsort [dict keys $tally]] {
        set ids [dict get $byCat $c]
        puts "$c [dict get $tally $c] [llength $ids] [lindex $ids end]"
    }
    set marks 0
    dict for {k v} $seen {
        incr marks $v
    }
    puts "seen [dict size $seen] $marks"
}
main [lindex $argv 0]
