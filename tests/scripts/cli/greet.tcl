puts "argc $argc, argv0 $argv0"
if {> $argc 0} { puts "argv(0) $argv(0), argv(1) $argv(1), argv(2) $argv(2)" }
puts "gone after clear: [catch {set gone}]"
puts "load from here: [catch {load greet}], run from here: [catch run]"
exit 2
