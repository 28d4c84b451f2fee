# Inside procs: a scheduler's ready queue of job records {id {priority cost}
# owner} kept in priority order before a last record marking its end: a job
# put in its place with lreplace (the job and the one it goes before), the
# head taken with lindex and lrange, a job cancelled by owner found with
# lsearch and dropped with lreplace, an undo stack popped with lreplace end
# end and kept to its last fifty; the records' fields read with lindex of
# two indices.
proc new_job {id seed} {
    set r [expr {($seed * 1103515245 + 12345) % 2147483648}]
    set prio [expr {($r / 65536) % 10}]
    set cost [expr {($r / 16) % 7 + 1}]
    return [list $id [list $prio $cost] [lindex {ann bob cyd dee eve} [expr {($r / 1024) % 5}]]]
}

# The place of the first job of a lower priority (a higher number) than
# prio; the last record, which stays last, is the end's mark.
proc place_of {ready prio} {
    set n [expr {[llength $ready] - 1}]
    for {set i 0} {$i < $n} {incr i} {
        if {[lindex $ready $i 1 0] > $prio} {return $i}
    }
    return $n
}

proc enqueue {ready job} {
    set at [place_of $ready [lindex $job 1 0]]
    return [lreplace $ready $at $at $job [lindex $ready $at]]
}

proc simulate {total quantum} {
    set owners {ann bob cyd dee eve}
    set ready [list {-1 {99 0} none}]
    set undo {}
    set done 0
    set worked 0
    set cancelled 0
    set check 0
    set tick 0
    set next 0
    set seed 12345
    set more 1
    while {$more} {
        for {set k 0} {$k < 2} {incr k} {
            if {$next < $total} {
                if {[llength $ready] < 40} {
                    set seed [expr {($seed * 69069 + 1) % 4294967296}]
                    set job [new_job $next $seed]
                    incr next
                    set ready [enqueue $ready $job]
                    lappend undo [lindex $job 0]
                    if {[llength $undo] > 50} {set undo [lrange $undo 1 end]}
                }
            }
        }
        if {$tick % 5 == 4} {
            set who [lindex $owners [expr {($tick / 5) % 5}]]
            set at [lsearch -glob $ready "* $who"]
            if {$at >= 0} {
                set check [expr {($check * 7 + [lindex $ready $at 0]) % 1000003}]
                set ready [lreplace $ready $at $at]
                incr cancelled
            }
        }
        if {$tick % 7 == 6} {
            if {[llength $undo] > 0} {
                set last [lindex $undo end]
                set undo [lreplace $undo end end]
                set check [expr {($check + $last) % 1000003}]
            }
        }
        if {[llength $ready] > 1} {
            set job [lindex $ready 0]
            set ready [lrange $ready 1 end]
            set cost [lindex $job 1 1]
            if {$cost > $quantum} {
                incr worked $quantum
                set prio [lindex $job 1 0]
                incr prio
                set job [list [lindex $job 0] [list $prio [expr {$cost - $quantum}]] [lindex $job 2]]
                set ready [enqueue $ready $job]
            } else {
                incr worked $cost
                incr done
                set check [expr {($check * 31 + [lindex $job 0] * ($tick % 97 + 1)) % 1000003}]
            }
        }
        incr tick
        set more [expr {$next < $total || [llength $ready] > 1}]
    }
    return [list $done $cancelled $worked $tick $check [llength $undo] [llength $ready]]
}

proc main {n} {
    lassign [simulate $n 3] done cancelled worked ticks check left marks
    puts "jobs $n, done $done, cancelled $cancelled, worked $worked, ticks $ticks, undo left $left, marks $marks, check $check"
}
main [lindex $argv 0]
