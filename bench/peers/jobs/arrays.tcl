# Inside a procedure, where Tcl compiles the loop and keeps locals in slots.
proc main {} {
    for {set i 1} {$i <= 1000000} {incr i} {
        set numbers(k$i) $i
    }
    set total 0
    for {set i 1} {$i <= 1000000} {incr i} {
        incr total $numbers(k$i)
    }
    puts $total
}
main
