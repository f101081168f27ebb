# The Tk canvas beside bench_dynamics: the same grid of items (rectangles,
# ovals, lines and two-letter texts in turn) on a canvas of 1200 x 900, each
# recoloured from the same 8-colour palette and moved by (+2, +1) and back
# by (-2, -1) in turn every frame. Every frame ends with `update idletasks`
# and a round trip to the X server, so that the server has drawn it, as
# bench_dynamics waits for it. Prints "ms_per_frame <ms>" and exits.
#
#   wish canvas_bench.tcl ?items? ?frames?
package require Tk 8.6

set n [expr {[llength $argv] > 0 ? [lindex $argv 0] : 1000}]
set frames [expr {[llength $argv] > 1 ? [lindex $argv 1] : 200}]
set W 1200
set H 900
set palette {#000000 #ff0000 #00ff00 #0000ff #ffff00 #ff00ff #00ffff #808080}

wm geometry . ${W}x${H}+0+0
canvas .c -width $W -height $H -highlightthickness 0 -borderwidth 0 -background white
pack .c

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
    set c [lindex $palette 0]
    switch [expr {$i % 4}] {
        0 { set id [.c create rectangle $x0 $top $x1 $bottom -fill $c -outline {}] }
        1 { set id [.c create oval $x0 $top $x1 $bottom -fill $c -outline {}] }
        2 { set id [.c create line $x0 $bottom $x1 $top -fill $c] }
        3 { set id [.c create text $x0 $bottom -text Tk -anchor sw -fill $c] }
    }
    set item($i) $id
}
update

# Frame k: item i takes colour (k + i) mod 8 of the palette; odd frames move
# every item by (+2, +1), even ones back.
proc frame {k} {
    global n item palette
    if {$k & 1} {
        set dx 2
        set dy -1
    } else {
        set dx -2
        set dy 1
    }
    for {set i 0} {$i < $n} {incr i} {
        .c move $item($i) $dx $dy
        .c itemconfigure $item($i) -fill [lindex $palette [expr {($k + $i) % 8}]]
    }
    update idletasks
    winfo pointerxy .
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
