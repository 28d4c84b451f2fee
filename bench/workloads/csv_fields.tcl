# Inside procs: comma-separated lines cut into fields by searching for the
# next comma or quote (string first) and taking the text between (string
# range), quoted fields with doubled quotes inside, totals per column kept in
# an array, and a few rows written back padded to fixed columns.
proc make_lines {n} {
    set dq \"
    set names(0) {Smith, J.}
    set names(1) Brown
    set names(2) "O${dq}Neil"
    set names(3) Lee
    set names(4) {Garcia, M.}
    set names(5) Chen
    set lines ""
    set r 7
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set name $names([expr {($r / 65536) % 6}])
        if {[string first , $name] >= 0 || [string first $dq $name] >= 0} {
            set name "$dq[string map [list $dq $dq$dq] $name]$dq"
        }
        set qty [expr {($r / 8) % 500}]
        set price [expr {($r / 4096) % 10000}]
        append lines "$i,$name,$qty,$price,note $i\n"
    }
    return [string trimright $lines "\n"]
}

# The fields of one line into f(0), f(1), ...: a quoted field runs to the
# quote not doubled. Returns their count.
proc fields {line} {
    upvar 1 f f
    set dq \"
    set k 0
    set n [string length $line]
    set i 0
    while {$i <= $n} {
        if {[string index $line $i] eq $dq} {
            set field ""
            incr i
            while 1 {
                set q [string first $dq $line $i]
                append field [string range $line $i [expr {$q - 1}]]
                if {[string index $line [expr {$q + 1}]] eq $dq} {
                    append field $dq
                    set i [expr {$q + 2}]
                } else {
                    set i [expr {$q + 1}]
                    break
                }
            }
            set f($k) $field
            incr k
            incr i
            continue
        }
        set c [string first , $line $i]
        if {$c < 0} {
            set f($k) [string range $line $i end]
            incr k
            break
        }
        set f($k) [string range $line $i [expr {$c - 1}]]
        incr k
        set i [expr {$c + 1}]
    }
    return $k
}

proc pad {text width} {
    set n [string length $text]
    if {$n >= $width} {return [string range $text 0 [expr {$width - 1}]]}
    return "$text[string repeat " " [expr {$width - $n}]]"
}

proc main {n} {
    set rows 0
    set qty 0
    set value 0
    set shown {}
    set dq \"
    foreach line [split [make_lines $n] "\n"] {
        if {[fields $line] != 5} {error "bad line $line"}
        incr rows
        # Names are kept in a list below: the quote inside one becomes an apostrophe.
        set name [string map [list $dq '] $f(1)]
        incr qty $f(2)
        incr value [expr {$f(2) * $f(3)}]
        if {[info exists per($name)]} {
            incr per($name) $f(2)
        } else {
            set per($name) $f(2)
        }
        if {$rows % 997 == 1} {
            lappend shown "[pad $f(0) 6]|[pad $name 12]|[pad $f(4) 10]|"
        }
    }
    puts "$rows rows, quantity $qty, value $value"
    foreach name [lsort [array names per]] {
        puts "[pad $name 12] $per($name)"
    }
    foreach s $shown {puts $s}
}
main [lindex $argv 0]
