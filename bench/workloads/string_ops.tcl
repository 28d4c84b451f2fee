# string subcommands in a loop.
set n [lindex $argv 0]
set total 0
set last ""
set i 0
while {$i < $n} {
    set w "item$i"
    set u [string toupper $w]
    incr total [string length $u]
    set last [string range $u 1 3][string index $w 0]
    incr i
}
puts "$total $last"
