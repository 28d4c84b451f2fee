# Inside a proc: bit operations in expr (a CRC-32 table, the CRC and an
# FNV-1a hash of N bytes, bits counted).
proc main {n} {
    for {set i 0} {$i < 256} {incr i} {
        set c $i
        for {set k 0} {$k < 8} {incr k} {
            if {[expr {$c & 1}]} {
                set c [expr {0xEDB88320 ^ ($c >> 1)}]
            } else {
                set c [expr {$c >> 1}]
            }
        }
        set crc($i) $c
    }
    set c 0xFFFFFFFF
    set h 2166136261
    set bits 0
    for {set i 0} {$i < $n} {incr i} {
        set b [expr {($i * 31 + 7) & 255}]
        set j [expr {($c ^ $b) & 255}]
        set c [expr {$crc($j) ^ ($c >> 8)}]
        set h [expr {(($h ^ $b) * 16777619) & 0xFFFFFFFF}]
        set x $b
        while {$x != 0} {
            set x [expr {$x & ($x - 1)}]
            incr bits
        }
    }
    puts "[expr {$c ^ 0xFFFFFFFF}] $h $bits"
}
main [lindex $argv 0]
