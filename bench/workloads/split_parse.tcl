# A text of N comma-separated lines, split into lines and fields and summed.
set n [lindex $argv 0]
set text ""
set i 0
while {$i < $n} {
    append text "item$i,$i,[expr {$i * 3}]\n"
    incr i
}
set lines 0
set total 0
foreach line [split $text "\n"] {
    if {$line eq ""} {continue}
    set fields [split $line ,]
    incr total [lindex $fields 2]
    incr lines
}
puts "$lines $total"
