# Inside procs: the lines of a configuration-like text scanned character by
# character (string index, string range, eq), with character classes and word
# counts in arrays.
proc make_text {n} {
    set keys {alpha beta gamma delta epsilon zeta eta theta}
    set text ""
    set r 11
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set k [lindex $keys [expr {($r / 65536) % 8}]]
        set v [expr {($r / 8) % 100000}]
        set form [expr {$i % 4}]
        if {$form == 0} {
            append text "$k$i = $v # set by rule [expr {$i % 17}]\n"
        } elseif {$form == 1} {
            append text "  $k.sub_[expr {$v % 50}] = 'text for $k'\n"
        } elseif {$form == 2} {
            append text "# comment on line $i about $k\n"
        } else {
            append text "$k = $v, [expr {$v % 977}], [expr {$v % 31}]\n"
        }
    }
    return $text
}

proc init_classes {} {
    global class
    foreach ch [split "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_" ""] {
        set class($ch) word
    }
    foreach ch [split "0123456789" ""] {
        set class($ch) digit
    }
    set class(.) dot
    set class(=) assign
    set class(,) comma
    set class(#) comment
}

proc scan_line {line} {
    global class
    upvar 1 words words stats stats
    set n [string length $line]
    set i 0
    while {$i < $n} {
        set c [string index $line $i]
        if {$c eq " "} {
            incr i
            continue
        }
        if {$c eq "'"} {
            incr i
            set start $i
            while {$i < $n} {
                if {[string index $line $i] eq "'"} {break}
                incr i
            }
            incr stats(strings)
            incr stats(string_chars) [expr {$i - $start}]
            incr i
            continue
        }
        if {[info exists class($c)]} {
            set kind $class($c)
        } else {
            set kind other
        }
        if {$kind eq "word"} {
            set start $i
            incr i
            while {$i < $n} {
                set c [string index $line $i]
                if {![info exists class($c)]} {break}
                if {$class($c) ne "word" && $class($c) ne "digit"} {break}
                incr i
            }
            set w [string range $line $start [expr {$i - 1}]]
            if {[info exists words($w)]} {
                incr words($w)
            } else {
                set words($w) 1
            }
            incr stats(words)
        } elseif {$kind eq "digit"} {
            set start $i
            incr i
            while {$i < $n} {
                set c [string index $line $i]
                if {![info exists class($c)]} {break}
                if {$class($c) ne "digit"} {break}
                incr i
            }
            incr stats(numbers)
            incr stats(sum) [string range $line $start [expr {$i - 1}]]
        } elseif {$kind eq "comment"} {
            incr stats(comments)
            incr stats(comment_chars) [expr {$n - $i}]
            set i $n
        } else {
            incr stats($kind)
            incr i
        }
    }
}

proc main {n} {
    init_classes
    foreach k {words numbers sum strings string_chars comments comment_chars dot assign comma other} {
        set stats($k) 0
    }
    set lines 0
    foreach line [split [make_text $n] "\n"] {
        if {$line eq ""} {continue}
        scan_line $line
        incr lines
    }
    puts "$lines lines, [array size words] different words"
    foreach k {words numbers sum strings string_chars comments comment_chars dot assign comma other} {
        puts "$k $stats($k)"
    }
    puts "alpha $words(alpha) theta $words(theta)"
}
main [lindex $argv 0]
