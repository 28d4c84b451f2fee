# Inside a proc: many short texts built from pieces.
proc main {n} {
    set total 0
    set line ""
    for {set i 0} {$i < $n} {incr i} {
        set line "<row id=$i>"
        append line "<a>[expr {$i * 3}]</a>" "<b>item$i</b>"
        append line "<c>[string toupper [string range $line 1 3]]</c></row>"
        incr total [string length $line]
    }
    puts "$total $line"
}
main [lindex $argv 0]
