# Inside procs: batches of measurements and their weights gathered into two
# lists, binned with incr of array elements while foreach walks both lists
# together, and drawn as a bar chart.
proc measure {count seedVar valuesVar weightsVar} {
    upvar 1 $seedVar r $valuesVar values $weightsVar weights
    for {set i 0} {$i < $count} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set a [expr {($r / 16) % 100}]
        set b [expr {($r / 2048) % 100}]
        set c [expr {($r / 262144) % 100}]
        lappend values [expr {($a + $b + $c) / 3}]
        lappend weights [expr {1 + (($r / 33554432) % 5)}]
    }
}

proc main {n batch} {
    set bins 20
    for {set b 0} {$b < $bins} {incr b} {
        set hist($b) 0
        set count($b) 0
    }
    set low 100
    set high -1
    set seed 9
    set batches 0
    for {set done 0} {$done < $n} {incr done $batch} {
        set values {}
        set weights {}
        measure $batch seed values weights
        foreach v $values w $weights {
            set b [expr {$v / 5}]
            incr hist($b) $w
            incr count($b)
            if {$v < $low} {set low $v}
            if {$v > $high} {set high $v}
        }
        incr batches
    }
    set peak 0
    for {set b 0} {$b < $bins} {incr b} {
        if {$hist($b) > $peak} {set peak $hist($b)}
    }
    for {set b 0} {$b < $bins} {incr b} {
        set bar [string repeat "#" [expr {($hist($b) * 50) / $peak}]]
        puts [format "%2d-%2d %8d %8d %s" [expr {$b * 5}] [expr {($b * 5) + 4}] $count($b) $hist($b) $bar]
    }
    puts "values $done in $batches batches, from $low to $high"
}
main [lindex $argv 0] [lindex $argv 1]
