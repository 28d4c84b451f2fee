# Inside procs: a logger and a counter library in the shape of a script's
# utilities: every helper reads its settings and tallies through global,
# reaches its caller's state through upvar, and is called many times.
set log_level 2
set log_lines 0
set log_dropped 0
set sep ";"
array set level_names {0 debug 1 info 2 warn 3 error}

proc log_event {level text} {
    global log_level log_lines log_dropped level_names
    if {$level < $log_level} {
        incr log_dropped
        return 0
    }
    incr log_lines
    return [string length "$level_names($level): $text"]
}

proc count_into {tallyVar key {by 1}} {
    upvar 1 $tallyVar tally
    if {[info exists tally($key)]} {
        incr tally($key) $by
    } else {
        set tally($key) $by
    }
}

proc remember {historyVar word} {
    upvar 1 $historyVar history
    global sep
    append history $word $sep
    if {[string length $history] > 60} {set history $word$sep}
}

proc step {i tallyVar} {
    upvar 1 $tallyVar t
    set level [expr {$i % 4}]
    set width [log_event $level "step $i"]
    count_into t $level
    count_into t width $width
    return $level
}

proc main {n} {
    set history ""
    for {set i 0} {$i < $n} {incr i} {
        remember history w[step $i tally]
    }
    puts "lines $::log_lines dropped $::log_dropped"
    foreach k {0 1 2 3 width} {puts "$k $tally($k)"}
    puts "history [string length $history]"
}
main [lindex $argv 0]
