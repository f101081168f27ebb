# Writes the plant demo into a metafile instead of a window: loads
# demo/views/plant.v, opens a metafile output on it (the first frame), then
# reads the plant's data and draws one update frame per reading.
#
#   TCLLIBPATH=build/lib tclsh demo/mf_demo.tcl OUT.mf ?FRAMES?
#
# FRAMES defaults to 20. Tk needs a display (Xvfb will do); the window
# itself stays hidden. The device description of the metafile screen
# (640 x 480, eight colours) is written to a temporary file and removed
# afterwards.
package require Tk
wm withdraw .
package require Brixa

proc usage {} {
    puts stderr "usage: tclsh mf_demo.tcl OUT.mf ?FRAMES?"
    exit 2
}

if {[llength $argv] < 1 || [llength $argv] > 2} {
    usage
}
set out [lindex $argv 0]
set frames 20
if {[llength $argv] == 2} {
    set frames [lindex $argv 1]
    if {![string is integer -strict $frames] || $frames < 0} {
        usage
    }
}

set here [file dirname [file normalize [info script]]]
set view [file join $here views plant.v]

# The metafile screen: size and depth, the colours, one character size.
set descChan [file tempfile desc mf_demo.desc]
puts $descChan "640 480 8"
puts $descChan 8
foreach rgb {{0 0 0} {255 255 255} {255 0 0} {0 160 0} {0 0 255} {255 200 0} {128 128 128} {0 200 255}} {
    puts $descChan $rgb
}
puts $descChan "1\n6 10"
close $descChan

set status 0
if {[catch {
    set v [v-load $view]
    set sources [v-dpslist $v]
    foreach ds $sources {
        dps-open $ds
    }
    set mf [mf-open $out $desc $v]
    for {set i 0} {$i < $frames} {incr i} {
        foreach ds $sources {
            dps-read $ds
        }
        mf-drawnext $mf
    }
    puts "[mf-close $mf]: the first frame and $frames update frames"
    foreach ds $sources {
        dps-close $ds
    }
    v-delete $v
} message]} {
    puts stderr "mf_demo: $message"
    set status 1
}
file delete $desc
exit $status
