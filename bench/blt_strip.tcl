# The BLT stripchart beside bench_linegraph: 4 elements of `points` points
# on a stripchart of W x H pixels, each frame appending one point to every
# element and dropping the oldest, then `update`, which redraws the chart
# and waits until the X server has drawn it (XSync). The values follow the
# same formula as bench_linegraph's. Prints "ms_per_frame <ms>" and exits.
#
#   wish blt_strip.tcl ?points? ?frames? ?width? ?height?
package require Tk 8.6
package require BLT

set points [expr {[llength $argv] > 0 ? [lindex $argv 0] : 1000}]
set frames [expr {[llength $argv] > 1 ? [lindex $argv 1] : 300}]
set W [expr {[llength $argv] > 2 ? [lindex $argv 2] : 2040}]
set H [expr {[llength $argv] > 3 ? [lindex $argv 3] : 200}]
set nvars 4
set colours {red green blue orange}

wm geometry . ${W}x${H}+0+0
blt::stripchart .s -width $W -height $H -plotpadx 0 -plotpady 0 -borderwidth 0 \
    -highlightthickness 0 -plotbackground white -background white
.s legend configure -hide yes
.s axis configure x -hide yes
.s axis configure y -hide yes -min 0 -max 100
pack .s -fill both -expand yes

# The value of variable i in frame k, 0..100, as in bench_linegraph.
proc value {k i} {
    expr {fmod($k * 3.7 + $i * 21.0, 100.0)}
}

blt::vector create ::xs
for {set k 0} {$k < $points} {incr k} {
    ::xs append $k
}
for {set i 0} {$i < $nvars} {incr i} {
    blt::vector create ::ys$i
    set vals {}
    for {set k 0} {$k < $points} {incr k} {
        lappend vals [value $k $i]
    }
    ::ys$i set $vals
    .s element create e$i -xdata ::xs -ydata ::ys$i -symbol none -linewidth 1 \
        -color [lindex $colours $i]
}
update

set k $points
proc frame {} {
    global k nvars
    ::xs append $k
    ::xs delete 0
    for {set i 0} {$i < $nvars} {incr i} {
        ::ys$i append [value $k $i]
        ::ys$i delete 0
    }
    incr k
    update
}

# A few frames to settle, then the measured ones.
for {set f 0} {$f < 10} {incr f} {
    frame
}
set t0 [clock microseconds]
for {set f 0} {$f < $frames} {incr f} {
    frame
}
set t1 [clock microseconds]
puts "ms_per_frame [expr {($t1 - $t0) / 1000.0 / $frames}]"
exit
