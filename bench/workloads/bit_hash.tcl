# Inside procs: CRC-32 through a 256-entry table, the 32-bit FNV-1a hash,
# rotations and bit counts of the results (&, |, ^, >>, <<), over many short
# record texts.
proc crc_init {tableVar} {
    upvar 1 $tableVar table
    for {set n 0} {$n < 256} {incr n} {
        set c $n
        for {set k 0} {$k < 8} {incr k} {
            if {$c & 1} {
                set c [expr {3988292384 ^ ($c >> 1)}]
            } else {
                set c [expr {$c >> 1}]
            }
        }
        set table($n) $c
    }
}

proc crc32 {text tableVar} {
    upvar 1 $tableVar table
    set crc 4294967295
    foreach ch [split $text ""] {
        scan $ch %c code
        set index [expr {($crc ^ $code) & 255}]
        set crc [expr {($crc >> 8) ^ $table($index)}]
    }
    return [expr {$crc ^ 4294967295}]
}

proc fnv1a {text} {
    set hash 2166136261
    foreach ch [split $text ""] {
        scan $ch %c code
        set hash [expr {(($hash ^ $code) * 16777619) & 4294967295}]
    }
    return $hash
}

proc bit_count {x} {
    set count 0
    while {$x != 0} {
        set x [expr {$x & ($x - 1)}]
        incr count
    }
    return $count
}

proc rotate_left {x bits} {
    return [expr {(($x << $bits) | ($x >> (32 - $bits))) & 4294967295}]
}

proc main {n} {
    crc_init table
    puts "crc32(123456789) = [format %08llx [crc32 123456789 table]]"
    set folded 0
    set bits 0
    set odd 0
    for {set i 0} {$i < $n} {incr i} {
        set text "record-$i:key=[expr {($i * 7919) % 10007}];flag=[expr {$i % 3}]"
        set crc [crc32 $text table]
        set hash [fnv1a $text]
        set mixed [rotate_left [expr {$crc ^ $hash}] [expr {1 + ($i % 31)}]]
        set folded [expr {$folded ^ $mixed}]
        set b [bit_count $mixed]
        incr bits $b
        if {$b & 1} {incr odd}
    }
    puts "records $n, folded [format %08llx $folded], bits $bits, odd parity $odd"
    puts "last: crc [format %08llx $crc] fnv [format %08llx $hash]"
}
main [lindex $argv 0]
