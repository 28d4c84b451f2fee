# Inside procs: doubly recursive Fibonacci numbers through local variables.
proc fibo {n} {
    if {$n < 2} {return $n}
    set a [fibo [expr {$n - 1}]]
    set b [fibo [expr {$n - 2}]]
    return [expr {$a + $b}]
}
proc main {n} {
    puts [fibo $n]
}
main [lindex $argv 0]
