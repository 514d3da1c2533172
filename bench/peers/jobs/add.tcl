# Inside a procedure, where Tcl compiles the loop and keeps locals in slots.
proc main {} {
    set total 0
    for {set i 1} {$i <= 10000000} {incr i} {
        incr total $i
    }
    puts $total
}
main
