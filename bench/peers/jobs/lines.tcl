# Inside a procedure, where Tcl compiles the loop and keeps locals in slots.
proc main {} {
    set rows {}
    for {set i 1} {$i <= 1000000} {incr i} {
        lappend rows $i
    }
    set text [join $rows "\n"]
    set total 0
    foreach row [split $text "\n"] {
        incr total $row
    }
    puts $total
}
main
