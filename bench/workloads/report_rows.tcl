# Inside procs: comma-separated records with padded fields cleaned with split
# and string trim, written as report rows with format, split and joined again
# into other layouts, with totals per department.
proc make_record {i} {
    set depts {tools garden kitchen toys books lighting}
    set dept [lindex $depts [expr {($i * 5) % 6}]]
    set qty [expr {1 + (($i * 37) % 90)}]
    set cents [expr {99 + (($i * 7919) % 20000)}]
    return "  item-$i ,  $dept,[expr {$qty}] ,   $cents  , note [expr {$i % 10}]  "
}

proc report_row {record} {
    set fields {}
    foreach field [split $record ,] {
        lappend fields [string trim $field]
    }
    lassign $fields name dept qty cents note
    set amount [expr {$qty * $cents}]
    set row [format "%-12s|%-9s|%4d|%9.2f|%11.2f|%s" $name $dept $qty [expr {$cents / 100.0}] [expr {$amount / 100.0}] $note]
    return [list $row $dept $amount]
}

proc main {n} {
    set width 0
    set csv_chars 0
    for {set i 0} {$i < $n} {incr i} {
        lassign [report_row [make_record $i]] row dept amount
        set columns [split $row |]
        set trimmed {}
        foreach column $columns {
            lappend trimmed [string trim $column]
        }
        set csv [join $trimmed ,]
        if {[join [split $csv ,] |] ne [join $trimmed |]} {
            error "round trip failed for $csv"
        }
        incr csv_chars [string length $csv]
        incr width [string length $row]
        if {[info exists total($dept)]} {
            incr total($dept) $amount
            incr count($dept)
        } else {
            set total($dept) $amount
            set count($dept) 1
        }
        set last $row
    }
    puts "rows $n, row characters $width, csv characters $csv_chars"
    puts $last
    set lines {}
    set grand 0
    foreach dept [lsort [array names total]] {
        lappend lines [format "%-9s %6d rows %14.2f" $dept $count($dept) [expr {$total($dept) / 100.0}]]
        incr grand $total($dept)
    }
    puts [join $lines "\n"]
    puts [format "%-9s %6d rows %14.2f" all $n [expr {$grand / 100.0}]]
}
main [lindex $argv 0]
