puts "about to fail"
error "it broke"
