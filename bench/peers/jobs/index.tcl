# Inside a procedure, where Tcl compiles the loop and keeps locals in slots.
proc main {} {
    set count 100000
    set pieces {}
    for {set i 1} {$i <= $count} {incr i} {
        lappend pieces $i
    }
    set items [split [join $pieces ,] ,]
    set total 0
    for {set i 0} {$i < $count} {incr i} {
        incr total [lindex $items $i]
    }
    puts $total
}
main
