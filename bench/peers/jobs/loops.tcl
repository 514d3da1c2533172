# Inside a procedure, where Tcl compiles the loop and keeps locals in slots.
proc main {} {
    set total 0
    for {set i 1} {$i <= 1000} {incr i} {
        for {set j 1} {$j <= 10000} {incr j} {
            incr total $j
        }
    }
    puts $total
}
main
