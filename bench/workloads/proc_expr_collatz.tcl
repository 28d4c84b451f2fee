# Inside procs, with conditions as expressions: a sieve of primes in an
# array, then Collatz walks from each number, counted by nested if / elseif
# chains whose conditions read counters, array elements and arithmetic.
proc sieve {n flagsVar} {
    upvar 1 $flagsVar flag
    for {set i 0} {$i <= $n} {incr i} {set flag($i) 1}
    set flag(0) 0
    set flag(1) 0
    set p 2
    while {$p * $p <= $n} {
        if {$flag($p) == 1} {
            set m [expr {$p * $p}]
            while {$m <= $n} {
                set flag($m) 0
                incr m $p
            }
        }
        incr p
    }
}
proc main {n} {
    sieve $n flag
    set primes 0
    set longest 0
    set steps_total 0
    set odd_primes 0
    set peaks 0
    for {set i 1} {$i <= $n} {incr i} {
        if {$flag($i) == 1} {
            incr primes
            if {($i % 4 == 1) || (($i % 4 == 3) && ($i > 100))} {incr odd_primes}
        }
        set x $i
        set steps 0
        while {$x != 1} {
            if {$x % 2 == 0} {
                set x [expr {$x / 2}]
            } elseif {$x > 1000000} {
                set x [expr {3 * $x + 1}]
                incr peaks
            } else {
                set x [expr {3 * $x + 1}]
            }
            incr steps
        }
        if {$steps > $longest} {set longest $steps} elseif {($steps == $longest) && ($i % 2 == 1)} {incr peaks}
        incr steps_total $steps
    }
    puts "$primes $odd_primes $longest $steps_total $peaks"
}
main [lindex $argv 0]
