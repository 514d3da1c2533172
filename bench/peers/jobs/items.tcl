# Inside a procedure, where Tcl compiles the loop and keeps locals in slots.
proc main {} {
    set rows {}
    for {set i 1} {$i <= 100000} {incr i} {
        lappend rows "a,b,$i,c"
    }
    set text [join $rows "\n"]
    set total 0
    foreach row [split $text "\n"] {
        incr total [lindex [split $row ,] 2]
    }
    puts $total
}
main
