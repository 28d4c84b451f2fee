# Inside procs: employee records held as lists, sorted by a key built with
# format (decorate, sort, undecorate), grouped, and their ages and salaries
# sorted with lsort -integer for medians.
proc make_records {n} {
    set depts {ops dev qa sales hr support}
    set records {}
    set r 5
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set dept [lindex $depts [expr {($r / 65536) % 6}]]
        set salary [expr {30000 + (($r / 7) % 70000)}]
        set age [expr {20 + (($r / 4096) % 45)}]
        lappend records [list "emp$i" $dept $salary $age]
    }
    return $records
}

proc sort_key {record} {
    lassign $record name dept salary age
    # department ascending, then salary descending, then age ascending
    return [format "%s:%08d:%03d" $dept [expr {99999999 - $salary}] $age]
}

proc middle_value {values} {
    set sorted [lsort -integer $values]
    return [lindex $sorted [expr {[llength $sorted] / 2}]]
}

proc main {n} {
    set records [make_records $n]
    set decorated {}
    foreach record $records {
        lappend decorated [concat [list [sort_key $record]] $record]
    }
    set previous ""
    set rank 0
    set checksum 0
    set position 0
    set salaries {}
    set ages {}
    foreach entry [lsort $decorated] {
        lassign $entry key name dept salary age
        if {$dept ne $previous} {
            if {$previous ne ""} {
                puts [format "%-8s %6d people, median salary %6d, median age %3d" $previous $rank [middle_value $salaries] [middle_value $ages]]
            }
            set previous $dept
            set rank 0
            set salaries {}
            set ages {}
            puts "$dept top: $name $salary"
        }
        incr rank
        lappend salaries $salary
        lappend ages $age
        incr position
        set checksum [expr {($checksum * 31 + $position * [string range $name 3 end]) % 1000000007}]
    }
    puts [format "%-8s %6d people, median salary %6d, median age %3d" $previous $rank [middle_value $salaries] [middle_value $ages]]
    puts "checksum $checksum"
}
main [lindex $argv 0]
