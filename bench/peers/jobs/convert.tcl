# Inside a procedure, where Tcl compiles the loop and keeps locals in slots. A value made by
# expr keeps its number beside its text: format makes a text alone, which expr must read back.
proc main {} {
    set total 0.0
    for {set i 1} {$i <= 1000000} {incr i} {
        set text [format %s [expr {$i / 4.0}]]
        set total [expr {$total + $text}]
    }
    puts [format %.0f $total]
}
main
