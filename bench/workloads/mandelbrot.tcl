# Points of an N x N grid inside the Mandelbrot set, with reals in expr.
set n [lindex $argv 0]
set inside 0
set y 0
while {$y < $n} {
    set ci [expr {2.0 * $y / $n - 1.0}]
    set x 0
    while {$x < $n} {
        set cr [expr {2.5 * $x / $n - 2.0}]
        set zr 0.0
        set zi 0.0
        set k 0
        while {$k < 40} {
            set t [expr {$zr * $zr - $zi * $zi + $cr}]
            set zi [expr {2.0 * $zr * $zi + $ci}]
            set zr $t
            if {[expr {$zr * $zr + $zi * $zi}] > 4.0} {break}
            incr k
        }
        if {$k == 40} {incr inside}
        incr x
    }
    incr y
}
puts $inside
