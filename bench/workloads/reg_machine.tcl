# Inside procs: a small assembler's tokenizer (split, trim, string index, lassign)
# and a register machine that runs its code (switch on the operation, registers
# and labels in arrays).
proc program {} {
    return {
        ; sum of gcd(i, M) for i = N down to 1, and the steps taken
                set  acc  0
                set  i    @N@
        next:   jz   i    end
                set  a    i
                set  b    @M@
        gcd:    jz   b    found
                set  t    a
                mod  t    b
                set  a    b
                set  b    t
                add  steps 1
                jmp  gcd
        found:  add  acc  a
                sub  i    1
                jmp  next
        end:    out  acc
                out  steps
                halt
    }
}

proc assemble {text codeVar} {
    upvar 1 $codeVar code
    set pc 0
    foreach line [split $text "\n"] {
        set cut [string first ";" $line]
        if {$cut >= 0} {
            set line [string range $line 0 [expr {$cut - 1}]]
        }
        set line [string trim $line]
        if {$line eq ""} {continue}
        set words {}
        foreach w [split $line " "] {
            if {$w ne ""} {lappend words $w}
        }
        set first [lindex $words 0]
        if {[string index $first end] eq ":"} {
            set label([string range $first 0 end-1]) $pc
            set words [lrange $words 1 end]
        }
        lassign $words op x y
        if {[llength $words] < 3} {
            set kind none
        } elseif {[string index $y 0] in {0 1 2 3 4 5 6 7 8 9}} {
            set kind number
        } else {
            set kind register
        }
        set code($pc) [list $op $x $y $kind]
        incr pc
    }
    # jumps name labels: resolve them to positions
    for {set p 0} {$p < $pc} {incr p} {
        lassign $code($p) op x y kind
        if {$op eq "jmp"} {
            set code($p) [list $op $label($x) {} none]
        } elseif {$op eq "jz"} {
            set code($p) [list $op $x $label($y) number]
        }
    }
    return $pc
}

proc execute {codeVar} {
    upvar 1 $codeVar code
    set pc 0
    set ticks 0
    set out {}
    while {1} {
        lassign $code($pc) op x y kind
        incr pc
        incr ticks
        if {$kind eq "register"} {
            set v $reg($y)
        } else {
            set v $y
        }
        switch $op {
            set {
                set reg($x) $v
            }
            add {
                if {[info exists reg($x)]} {
                    set reg($x) [expr {$reg($x) + $v}]
                } else {
                    set reg($x) $v
                }
            }
            sub {
                set reg($x) [expr {$reg($x) - $v}]
            }
            mod {
                set reg($x) [expr {$reg($x) % $v}]
            }
            jz {
                if {$reg($x) == 0} {set pc $v}
            }
            jmp {
                set pc $x
            }
            out {
                lappend out $reg($x)
            }
            halt {
                break
            }
            default {
                error "bad operation $op"
            }
        }
    }
    return "$ticks $out"
}

proc main {n} {
    set total 0
    foreach m {360 252 1001 97 4096 210 625 1155} {
        set text [string map [list @N@ [expr {$n / 8}] @M@ $m] [program]]
        set size [assemble $text code]
        lassign [execute code] ticks acc steps
        puts "M=$m: $size instructions, $ticks ticks, sum $acc, $steps steps"
        incr total $ticks
        unset code
    }
    puts "total ticks $total"
}
main [lindex $argv 0]
