# The Tk canvas beside bench_dynamics: the same grid of items (rectangles,
# ovals, lines and texts in turn) on a canvas of 800 x 600, each moving in
# x by up to 8 units and changing its colour with the same value per frame
# as there. Every frame ends with `update`, which also waits until the X
# server has drawn it (XSync). Prints "ms_per_frame <ms>" and exits.
#
#   wish canvas_bench.tcl ?items? ?frames?
package require Tk 8.6

set n [expr {[llength $argv] > 0 ? [lindex $argv 0] : 1000}]
set frames [expr {[llength $argv] > 1 ? [lindex $argv 1] : 200}]
set W 800
set H 600
set move 8.0
set colours {#0000ff #ff0000}

wm geometry . ${W}x${H}+0+0
canvas .c -width $W -height $H -highlightthickness 0 -borderwidth 0 -background white
pack .c

# The value of item i in frame k, 0..1, as in bench_dynamics.
proc value {k i} {
    set v [expr {fmod($k * 0.137 + $i * 0.0131, 1.0)}]
    expr {$v < 0 ? $v + 1 : $v}
}

set cols [expr {int(ceil(sqrt($n * double($W) / $H)))}]
set rows [expr {($n + $cols - 1) / $cols}]
set cw [expr {double($W) / $cols}]
set ch [expr {double($H) / $rows}]
for {set i 0} {$i < $n} {incr i} {
    set x0 [expr {($i % $cols) * $cw + 1}]
    set y0 [expr {($i / $cols) * $ch + 1}]
    set x1 [expr {$x0 + $cw * 0.6}]
    set y1 [expr {$y0 + $ch * 0.6}]
    # Drawing y grows upward, canvas y downward.
    set top [expr {$H - $y1}]
    set bottom [expr {$H - $y0}]
    switch [expr {$i % 4}] {
        0 { set id [.c create rectangle $x0 $top $x1 $bottom -fill [lindex $colours 0] -outline {}] }
        1 { set id [.c create oval $x0 $top $x1 $bottom -fill [lindex $colours 0] -outline {}] }
        2 { set id [.c create line $x0 $bottom $x1 $top -fill [lindex $colours 0]] }
        3 { set id [.c create text $x0 $bottom -text Tk -anchor sw -fill [lindex $colours 0]] }
    }
    set item($i) $id
    set base($i) [.c coords $id]
}
update

proc frame {k} {
    global n item base move colours
    for {set i 0} {$i < $n} {incr i} {
        set v [value $k $i]
        set dx [expr {$v * $move}]
        set c {}
        foreach {x y} $base($i) {
            lappend c [expr {$x + $dx}] $y
        }
        .c coords $item($i) {*}$c
        .c itemconfigure $item($i) -fill [lindex $colours [expr {$v >= 0.5}]]
    }
    update
}

# A few frames first, so that the X server and Tk have settled.
for {set k 1} {$k <= 5} {incr k} {
    frame $k
}
set start [clock microseconds]
for {set k 6} {$k < 6 + $frames} {incr k} {
    frame $k
}
set ms [expr {([clock microseconds] - $start) / 1000.0 / $frames}]
puts "ms_per_frame $ms"
exit 0
