# Fields read and written again and again in a proc's loop (`->`, `=>`,
# `$s.f`) while whatever they rest on changes between the accesses: every
# access gives what a first access would give then (texts, addresses,
# errors). (name, script, expected standard output, exit status)
CASES = [
    ('a struct unset and made again with other fields inside the loop',
     """proc p {} {
    struct pt {x 4 y 4}
    set out {}
    for {set i 0} {< $i 6} {incr i} {
        => pt.x x$i
        lappend out [-> pt.x] $pt.x
        if {!= $i 4} {lappend out [== [=> pt.y y$i] [addressofb pt.y]] $pt.y [-> pt.y]}
        if {== $i 1} {struct unset pt; struct pt {y 2 w 4 x 8}}
        if {== $i 3} {unset pt; struct pt {x 1}}
        if {== $i 4} {lappend out [catch {-> pt.y} m] [catch {=> pt.y 1} m] [catch {set pt.y} m]; struct unset pt; struct pt {y 8 x 8}}
    }
    return $out
}
puts [p]
puts [p]
""",
     "struct item: struct member 'y' not found at level 1 in p \r\nstruct put: Struct member 'pt.y' not found at level 1 in p \r\nset: Variable 'pt.y' not found at level 1 in p \r\nx0 x0 1 y0 y0 x1 x1 1 y1 y1 x2 x2 1 y2 y2 x3 x3 1 y3 y3 x x 1 1 1 x5 x5 1 y5 y5\r\nstruct item: struct member 'y' not found at level 1 in p \r\nstruct put: Struct member 'pt.y' not found at level 1 in p \r\nset: Variable 'pt.y' not found at level 1 in p \r\nx0 x0 1 y0 y0 x1 x1 1 y1 y1 x2 x2 1 y2 y2 x3 x3 1 y3 y3 x x 1 1 1 x5 x5 1 y5 y5\r\n", 0),
    ('the same name in other frames, proc returns and uplevel between accesses',
     """struct pt {x 8}
=> pt.x root
proc mine {n} {struct pt {x 8}; => pt.x mine$n; return [-> pt.x]$pt.x}
proc viaglobal {} {global pt; return [-> pt.x][== [=> pt.x g] [addressofb ::pt.x]]}
proc nothing {} {}
proc p {} {
    struct pt {x 8}
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        => pt.x L$i
        lappend out [-> pt.x]
        nothing
        lappend out $pt.x [mine $i] [-> pt.x] $pt.x [-> ::pt.x] $::pt.x
        lappend out [viaglobal] [-> ::pt.x]
        => ::pt.x root$i
        lappend out [uplevel 1 {-> pt.x}] [-> pt.x]
    }
    return $out
}
puts [p]
puts [-> pt.x]
""",
     'L0 L0 mine0mine0 L0 L0 root root root1 g root0 L0 L1 L1 mine1mine1 L1 L1 root0 root0 root01 g root1 L1 L2 L2 mine2mine2 L2 L2 root1 root1 root11 g root2 L2 L3 L3 mine3mine3 L3 L3 root2 root2 root21 g root3 L3\r\nroot3\r\n', 0),
    ('raw writes, setb, clear and memcpy into the field bytes between reads',
     """proc p {} {
    struct pt {x 4 y 4 z 2}
    set out {}
    for {set i 0} {< $i 5} {incr i} {
        => pt.x ab
        => pt.y cd
        lappend out [-> pt.x]|$pt.x
        memset [addressofb pt.x] z 3
        lappend out [-> pt.x]|$pt.x
        setb pt.x abcd
        lappend out [-> pt.x]|$pt.x|[-> pt.y]
        struct setb pt.x 0x41 1
        lappend out [-> pt.x]|$pt.x
        struct clear pt.x
        lappend out <[-> pt.x]|$pt.x>
        => pt.x WXYZ
        => pt.z 12
        lappend out [-> pt.x]|$pt.x|[-> pt.y]|[-> pt.z]
        memcpy [addressofb pt.x] [addressofb pt.y] 2
        lappend out [-> pt.x]|$pt.x
    }
    return $out
}
puts [p]
""",
     'ab|ab zzz|zzz abcd|abcd|cd A|A <|> WXYZ|WXYZ|cd|12 cdYZ|cdYZ ab|ab zzz|zzz abcd|abcd|cd A|A <|> WXYZ|WXYZ|cd|12 cdYZ|cdYZ ab|ab zzz|zzz abcd|abcd|cd A|A <|> WXYZ|WXYZ|cd|12 cdYZ|cdYZ ab|ab zzz|zzz abcd|abcd|cd A|A <|> WXYZ|WXYZ|cd|12 cdYZ|cdYZ ab|ab zzz|zzz abcd|abcd|cd A|A <|> WXYZ|WXYZ|cd|12 cdYZ|cdYZ\r\n', 0),
    ('aliases: upvar in a called proc to two structs in turn, and an alias in the same frame',
     """proc r {name} {
    upvar $name s
    set t {}
    foreach i {1 2 3} {append t [-> s.v]; => s.v $name$i}
    return $t
}
proc p {} {
    struct a {v 8}
    struct b {w 2 v 8}
    => a.v inA
    => b.v inB
    upvar 0 a c
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [r a] [r b] [-> a.v] $b.v
        lappend out [-> c.v] [== [=> c.v viaC$i] [addressofb a.v]] [-> a.v] $a.v
    }
    return $out
}
puts [p]
""",
     'inAa1a2 inBb1b2 a3 b3 a3 1 viaC0 viaC0 viaC0a1a2 b3b1b2 a3 b3 a3 1 viaC1 viaC1 viaC1a1a2 b3b1b2 a3 b3 a3 1 viaC2 viaC2\r\n', 0),
    ('missing members and structs, names exchanged, an address edited',
     """proc p {} {
    struct pt {x 4 y 4}
    set out {}
    for {set i 0} {< $i 5} {incr i} {
        => pt.x a$i
        => pt.y b$i
        lappend out [-> pt.x] [catch {-> pt.q} m] [catch {=> pt.q 1} m] [catch {-> pt} m]
        lappend out [catch {-> nope.x} m] [catch {=> nope.x 1} m]
        if {== $i 2} {swap pt.x pt.y; lappend out [catch {-> pt.x} m] [catch {=> pt.y 1} m] [catch {set pt.y} m]; swap pt.x pt.y}
        if {== $i 4} {append pt.x 5}
        lappend out [catch {-> pt.x} m] $pt.y [catch {=> pt.x c$i} m] [catch {=> pt.y d$i} m] [catch {-> pt.y} v] $v
    }
    return $out
}
puts [p]
""",
     "struct item: struct member 'q' not found at level 1 in p \r\nstruct put: Struct member 'pt.q' not found at level 1 in p \r\nstruct ->: Member field 'pt' is invalid (Requires .) at level 1 in p \r\nstruct item: struct variable 'nope.x' not found at level 1 in p \r\nstruct put: Struct variable 'nope' not found at level 1 in p \r\nstruct item: struct member 'q' not found at level 1 in p \r\nstruct put: Struct member 'pt.q' not found at level 1 in p \r\nstruct ->: Member field 'pt' is invalid (Requires .) at level 1 in p \r\nstruct item: struct variable 'nope.x' not found at level 1 in p \r\nstruct put: Struct variable 'nope' not found at level 1 in p \r\nstruct item: struct member 'q' not found at level 1 in p \r\nstruct put: Struct member 'pt.q' not found at level 1 in p \r\nstruct ->: Member field 'pt' is invalid (Requires .) at level 1 in p \r\nstruct item: struct variable 'nope.x' not found at level 1 in p \r\nstruct put: Struct variable 'nope' not found at level 1 in p \r\nstruct item: struct member 'x' not found at level 1 in p \r\nstruct put: Struct member 'pt.y' not found at level 1 in p \r\nstruct item: struct member 'q' not found at level 1 in p \r\nstruct put: Struct member 'pt.q' not found at level 1 in p \r\nstruct ->: Member field 'pt' is invalid (Requires .) at level 1 in p \r\nstruct item: struct variable 'nope.x' not found at level 1 in p \r\nstruct put: Struct variable 'nope' not found at level 1 in p \r\nstruct item: struct member 'q' not found at level 1 in p \r\nstruct put: Struct member 'pt.q' not found at level 1 in p \r\nstruct ->: Member field 'pt' is invalid (Requires .) at level 1 in p \r\nstruct item: struct variable 'nope.x' not found at level 1 in p \r\nstruct put: Struct variable 'nope' not found at level 1 in p \r\nstruct item: struct variable 'pt.x' not found at level 1 in p \r\nstruct put: Invalid address at level 1 in p \r\na0 1 1 1 1 1 0 b0 0 0 0 d0 a1 1 1 1 1 1 0 b1 0 0 0 d1 a2 1 1 1 1 1 1 1 0 0 b2 0 0 0 d2 a3 1 1 1 1 1 0 b3 0 0 0 d3 a4 1 1 1 1 1 1 b4 1 0 0 d4\r\n", 0),
    ('long values, the length word, and a struct made constant inside the loop',
     """proc p {} {
    struct pt {x 4 y 4}
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        if {< $i 2} {lappend out [== [=> pt.x abcdef] [addressofb pt.x]] [-> pt.x] $pt.x [== [=> pt.y qrst] [addressofb pt.y]] [-> pt.x] [-> pt.y]}
        if {< $i 2} {lappend out [== [=> pt.x abcdef 2] [addressofb pt.x]] [-> pt.x] [catch {=> pt.x a 0} m]}
        if {== $i 1} {const pt $pt -nocomplain}
        lappend out [catch {=> pt.x zz} m] [-> pt.x] [catch {=> pt.y zz} m] [-> pt.y]
    }
    return $out
}
puts [p]
""",
     "struct =>: Invalid struct member length '0' at level 1 in p \r\nstruct =>: Invalid struct member length '0' at level 1 in p \r\n=>: Can't assign to const 'pt.x' at level 1 in p \r\n=>: Can't assign to const 'pt.y' at level 1 in p \r\n=>: Can't assign to const 'pt.x' at level 1 in p \r\n=>: Can't assign to const 'pt.y' at level 1 in p \r\n=>: Can't assign to const 'pt.x' at level 1 in p \r\n=>: Can't assign to const 'pt.y' at level 1 in p \r\n1 abcd abcd 1 abcd qrst 1 ab 1 0 zz 0 zz 1 abcd abcd 1 abcd qrst 1 ab 1 1 ab 1 qrst 1 ab 1 qrst 1 ab 1 qrst\r\n", 0),
    ('struct names exchanged with each other and a field name with a plain variable',
     """proc p {} {
    struct pt {x 4}
    struct q {x 4}
    => pt.x P
    => q.x Q
    set other plain
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        lappend out [-> pt.x]$pt.x[-> q.x]
        swap pt q
        lappend out [-> pt.x]$pt.x[=> pt.x P$i]
        if {== $i 2} {swap pt.x other; lappend out [catch {-> pt.x} m] $m $pt.x; swap pt.x other}
        lappend out [-> pt.x]
    }
    return $out
}
puts [p]
""",
     'PPQ QQ1048608 P0 P0P0P PP1048576 P1 P1P1P0 P0P01048608 0 P2 plain P2 P2P2P1 P1P11048576 P3\r\n', 0),
    ('templates made and removed inside the loop, and the command count',
     """proc p {} {
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        struct tpl {a 2 b 6}
        => tpl.b T$i
        new tpl n
        => n.a N$i
        lappend out [-> n.a] $n.b [-> tpl.b] $tpl.a
        unset n
        unset tpl
        lappend out [catch {-> n.a}] [catch {=> tpl.b 1}]
    }
    set c [info cmdcount]
    struct s {v 4}
    for {set i 0} {< $i 3} {incr i} {=> s.v $i; -> s.v; set w $s.v}
    lappend out [- [info cmdcount] $c]
    return $out
}
puts [p]
""",
     "struct item: struct variable 'n.a' not found at level 1 in p \r\nstruct put: Struct variable 'tpl' not found at level 1 in p \r\nstruct item: struct variable 'n.a' not found at level 1 in p \r\nstruct put: Struct variable 'tpl' not found at level 1 in p \r\nstruct item: struct variable 'n.a' not found at level 1 in p \r\nstruct put: Struct variable 'tpl' not found at level 1 in p \r\nstruct item: struct variable 'n.a' not found at level 1 in p \r\nstruct put: Struct variable 'tpl' not found at level 1 in p \r\nN0 {} T0 {} 1 1 N1 {} T1 {} 1 1 N2 {} T2 {} 1 1 N3 {} T3 {} 1 1 20\r\n", 0),
    ('member texts alike in length and in their first and last bytes, read in turn',
     """proc p {} {
    struct s {abcdefg 4 abXdefg 4 aaaa1zzzz 4 aaaa2zzzz 4}
    struct a {x 4}
    struct b {x 4}
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        => s.abcdefg d$i
        => s.abXdefg X$i
        => s.aaaa1zzzz 1$i
        => s.aaaa2zzzz 2$i
        => a.x a$i
        => b.x b$i
        lappend out [-> s.abcdefg] $s.abXdefg [-> s.abXdefg] $s.abcdefg [-> s.aaaa1zzzz] $s.aaaa2zzzz
        lappend out [-> s.aaaa2zzzz] $s.aaaa1zzzz [-> a.x] $b.x [-> b.x] $a.x
    }
    return $out
}
puts [p]
""",
     'd0 X0 X0 d0 10 20 20 10 a0 b0 b0 a0 d1 X1 X1 d1 11 21 21 11 a1 b1 b1 a1 d2 X2 X2 d2 12 22 22 12 a2 b2 b2 a2\r\n', 0),
    ('fields read as words: a full field, joined texts, a field written between two reads of one word, and more member texts than the remembered answers have room for',
     """proc put {m v} {uplevel 1 [list => $m $v]; return -}
proc p {} {
    struct pt {x 4 y 4 z 2}
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        => pt.x abcd
        => pt.y y$i
        => pt.z q
        lappend out $pt.x|$pt.y|${pt.z}! "<$pt.x$pt.y>" [string length $pt.x] $pt.x[put pt.x n$i]$pt.x [list $pt.y [put pt.y w] $pt.y]
        lappend out [expr {$pt.y eq "w"}] [set pt.z] [-> pt.z]
    }
    return $out
}
puts [p]
proc many {} {
    set spec {}
    for {set k 0} {< $k 40} {incr k} {lappend spec f$k 6}
    struct create s $spec
    for {set k 0} {< $k 40} {incr k} {=> s.f$k v$k}
    set out {}
    for {set r 0} {< $r 3} {incr r} {
        for {set k 0} {< $k 40} {incr k} {
            => s.f$k [-> s.f$k]$r
            set n s.f$k
            append out [set $n] .
        }
        append out "\n"
    }
    return $out
}
puts -nonewline [many]
""",
     'abcd|y0|q! <abcdy0> 4 abcd-n0 {y0 - w} 1 q q abcd|y1|q! <abcdy1> 4 abcd-n1 {y1 - w} 1 q q abcd|y2|q! <abcdy2> 4 abcd-n2 {y2 - w} 1 q q\r\nv00.v10.v20.v30.v40.v50.v60.v70.v80.v90.v100.v110.v120.v130.v140.v150.v160.v170.v180.v190.v200.v210.v220.v230.v240.v250.v260.v270.v280.v290.v300.v310.v320.v330.v340.v350.v360.v370.v380.v390.\nv001.v101.v201.v301.v401.v501.v601.v701.v801.v901.v1001.v1101.v1201.v1301.v1401.v1501.v1601.v1701.v1801.v1901.v2001.v2101.v2201.v2301.v2401.v2501.v2601.v2701.v2801.v2901.v3001.v3101.v3201.v3301.v3401.v3501.v3601.v3701.v3801.v3901.\nv0012.v1012.v2012.v3012.v4012.v5012.v6012.v7012.v8012.v9012.v10012.v11012.v12012.v13012.v14012.v15012.v16012.v17012.v18012.v19012.v20012.v21012.v22012.v23012.v24012.v25012.v26012.v27012.v28012.v29012.v30012.v31012.v32012.v33012.v34012.v35012.v36012.v37012.v38012.v39012.\n', 0),
]
