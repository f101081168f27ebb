# The scene widget beside the Tk canvas: the items of canvas_bench.tcl
# (rectangles, ovals, lines and "Tk" texts in turn, recoloured from the
# same 8-colour palette and moved by (+2, +1) and back every frame) as a
# view driven by one data source, shown in an 800 x 600 scene; each frame
# is `$s update` (read the source, draw what changed, flush: the window
# device's flush waits until the X server has drawn it). Then
# canvas_bench.tcl runs on the same display, and both frame times and their
# ratio are printed.
#
#   wish scene_bench.tcl ?-maker PROGRAM? ?-view FILE? ?-items N? ?-frames N?
#
# PROGRAM is bench_scene of the build (default: build/bench/bench_scene
# beside this folder), which writes the view (bench_scene --write-view);
# -view takes one already written. TCLLIBPATH must name the build's lib/.
package require Tk 8.6
package require Brixa

set here [file dirname [file normalize [info script]]]
array set opt [list -maker [file join $here .. build bench bench_scene] -view {} -items 1000 -frames 200]
foreach {k v} $argv {
    if {![info exists opt($k)]} {
        puts stderr "usage: wish scene_bench.tcl ?-maker PROGRAM? ?-view FILE? ?-items N? ?-frames N?"
        exit 2
    }
    set opt($k) $v
}
set tmp [file join [expr {[info exists env(TMPDIR)] && $env(TMPDIR) ne "" ? $env(TMPDIR) : "/tmp"}] \
    scene-bench-[pid]]
set view $opt(-view)
if {$view eq ""} {
    file mkdir $tmp
    set view [file join $tmp bench.v]
    exec $opt(-maker) --write-view $view $opt(-items) 2>@1
}

wm geometry . 800x600+0+0
set s .s
scene $s -width 800 -height 600 -updatedynamics 0 -dpusesize 1 -centerx 400 -centery 300 \
    -worldwidth 800 -worldheight 600
pack $s
update
$s configure -vinst [v-load $view]
update

# A few frames first, so that the X server and Tk have settled.
for {set k 0} {$k < 5} {incr k} {
    $s update
}
set start [clock microseconds]
for {set k 0} {$k < $opt(-frames)} {incr k} {
    $s update
}
set ours [expr {([clock microseconds] - $start) / 1000.0 / $opt(-frames)}]
destroy $s
if {$opt(-view) eq ""} {
    file delete -force $tmp
}
update

# The canvas on the same display, in a process of its own.
set canvas [exec [info nameofexecutable] [file join $here canvas_bench.tcl] $opt(-items) $opt(-frames)]
regexp {ms_per_frame ([0-9.eE+-]+)} $canvas -> theirs
puts [format "scene  %d items: %.3f ms per frame" $opt(-items) $ours]
puts [format "canvas %d items: %.3f ms per frame" $opt(-items) $theirs]
puts [format "canvas / scene: %.2f (goal: at least 5)" [expr {$theirs / $ours}]]
exit 0
