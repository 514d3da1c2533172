set terms [string repeat "1+" 4999999]1
puts [expr $terms]
