# Inside procs: a scheduler whose queue is a dictionary time -> events
# (dict lappend), the earliest time found by a walk over the keys, events run
# by small procs that update counters through upvar and reschedule
# themselves; a log kept as a list and summarised at the end.
proc schedule {qv t ev} {
    upvar 1 $qv q
    dict lappend q $t $ev
}
proc run_event {ev now qv statsv} {
    upvar 1 $statsv stats
    upvar 1 $qv q
    lassign $ev kind id
    dict set stats $kind [expr {[dict get $stats $kind] + 1}]
    switch -- $kind {
        tick {
            if {$id < 3} {schedule q [expr {$now + 5 + $id}] [list tick $id]}
        }
        job {
            schedule q [expr {$now + 1 + ($id % 7)}] [list done $id]
        }
        done {
            if {($id % 3) == 0} {schedule q [expr {$now + 2}] [list job [expr {$id + 1}]]}
        }
    }
}
proc main {n} {
    foreach k {tick job done} {dict set stats $k 0}
    for {set i 0} {$i < 3} {incr i} {dict lappend q $i [list tick $i]}
    set log {}
    set now 0
    set made 0
    while {([dict size $q] > 0) && ($now < $n)} {
        set now -1
        foreach k [dict keys $q] {
            if {($now < 0) || ($k < $now)} {set now $k}
        }
        set evs [dict get $q $now]
        dict unset q $now
        foreach ev $evs {
            run_event $ev $now q stats
            lappend log "$now:[lindex $ev 0]"
        }
        if {($made < ($n / 4)) && (($now % 2) == 0)} {
            schedule q [expr {$now + 3}] [list job $made]
            incr made
        }
        if {[llength $log] > 50} {set log [lrange $log [expr {[llength $log] - 10}] end]}
    }
    puts "$now [dict get $stats tick] [dict get $stats job] [dict get $stats done] [llength $log] [lindex $log end]"
}
main [lindex $argv 0]
