# Inside procs: an HTML-like page filled in from templates with string map:
# field values escaped, placeholders replaced per row, the row decoded again
# and checked.
proc escape_html {value} {
    return [string map {& &amp; < &lt; > &gt; ' &#39;} $value]
}

proc unescape_html {value} {
    return [string map {&lt; < &gt; > &#39; ' &amp; &} $value]
}

proc fill {template values} {
    set pairs {}
    foreach {key value} $values {
        lappend pairs "@$key@" [escape_html $value]
    }
    return [string map $pairs $template]
}

proc main {n} {
    set row_template {<tr class="@CLASS@"><td>@ID@</td><td>@NAME@</td><td>@MAKER@</td><td align="right">@PRICE@</td></tr>}
    set page_template "<html><head><title>@TITLE@</title></head>\n<body><table>\n@ROWS@</table>\n<p>@COUNT@ rows, @BYTES@ bytes</p></body></html>"
    set makers {{Smith & Sons} {A<B Tools} {O'Neill Ltd} {Works > Plant} Plain}
    set rows ""
    set bytes 0
    set kept 0
    for {set i 0} {$i < $n} {incr i} {
        set maker [lindex $makers [expr {$i % 5}]]
        set name "Part $i & spare"
        if {($i % 2) == 0} {
            set class even
        } else {
            set class odd
        }
        set price "[expr {($i * 37) % 1000}].[expr {($i * 7) % 10}]0"
        set row [fill $row_template [list CLASS $class ID $i NAME $name MAKER $maker PRICE $price]]
        incr bytes [string length $row]
        if {[unescape_html [escape_html $maker]] ne $maker} {
            error "escaping lost $maker"
        }
        if {($i % 97) == 0 && $kept < 20} {
            append rows $row "\n"
            incr kept
        }
    }
    set page [fill $page_template [list TITLE "Parts & prices" COUNT $n BYTES $bytes]]
    puts [string map [list @ROWS@ $rows] $page]
    puts "$kept rows kept of $n"
}
main [lindex $argv 0]
