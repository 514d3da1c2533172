# Inside a procedure, where Tcl compiles the loop and keeps locals in slots.
proc main {} {
    set x "some text"
    set n -12
    set total 0
    for {set i 1} {$i <= 1000000} {incr i} {
        incr total [string length $x]
        incr total [expr {abs($n)}]
        if {[string is double -strict $x]} {
            incr total
        }
    }
    puts $total
}
main
