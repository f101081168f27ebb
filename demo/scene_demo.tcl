# The plant demo in a Tk window: demo/views/plant.v shown and kept live in
# a scene widget beside Tk buttons (pause, faster, slower, zoom, redraw,
# save a PPM, quit). Mouse and keys on the scene are fed to its input
# subcommands; the rules of the view's buttons come back through
# brixa::unknown-rule, which carries them out: Details and Graphs go to the
# next view, Back to the previous one, Quit ends, Pump and the mode toggle
# flip their switch variables.
#
#   wish scene_demo.tcl ?--frames FOLDER?
#
# With --frames the demo runs itself (for a display without anyone at it):
# it clicks its way through the views, saving a PPM of the scene after
# each step into FOLDER, and exits.
package require Tk 8.6
package require Brixa

set here [file dirname [file normalize [info script]]]
set views [file join $here views]
set frames {}
if {[set i [lsearch -exact $argv --frames]] >= 0} {
    set frames [file normalize [lindex $argv [expr {$i + 1}]]]
    file mkdir $frames
}
# Saved pictures go where the demo was started; the views name the views
# they show (crate.v) relative to their own folder.
set started [pwd]
cd $views

wm title . "qnkit plant in a scene"
set s .scene
scene $s -width 640 -height 480 -updateinterval 200 -takefocus 1
frame .bar
pack .bar -side left -fill y -padx 4 -pady 4
pack $s -side left -fill both -expand 1

# ---- The views: a stack of loaded instances, the top one shown ----

set stack {}
proc show_file {name} {
    global views s stack
    set v [v-load [file join $views $name]]
    lappend stack [list $v $name]
    $s configure -vinst $v
    status "view $name"
}
proc back {} {
    global s stack
    if {[llength $stack] < 2} return
    set gone [lindex $stack end 0]
    set stack [lrange $stack 0 end-1]
    $s configure -vinst [lindex $stack end 0]
    v-delete $gone
    status "view [lindex $stack end 1]"
}
proc current_view {} { lindex $::stack end 1 }

# ---- The rules' actions ----

# The variable of the shown instance named name, or {}.
proc variable_named {name} {
    global s
    foreach ds [v-dpslist [$s cget -vinst]] {
        foreach dp [dps-dplist $ds] {
            dp-attr-get $dp -name n
            if {$n eq $name} { return $dp }
        }
    }
    return {}
}

# Which switch a stepping rule flips: the input object's name tells.
array set switches {/pump_button pump_stop /mode_toggle mode}

proc ::brixa::unknown-rule {action rule} {
    global switches
    set objname $::_rulectxt(objname)
    set x $::_rulectxt(x)
    switch -- $action {
        {next view} {
            # The plant's Details button leads to the detail view, whose
            # Graphs button (the leftmost) to the graphs.
            if {[current_view] eq "plant.v"} {
                after idle [list show_file detail.v]
            } elseif {$x < -175} {
                after idle [list show_file graphs.v]
            }
        }
        {previous view} { after idle back }
        quit { after idle exit }
        {increment dsv} {
            foreach {object name} [array get switches] {
                if {[string match *$object $objname] && [set dp [variable_named $name]] ne ""} {
                    dp-set $dp [expr {int([dp-get $dp]) + 1}]
                    status "$name [expr {int([dp-get $dp]) % 2}]"
                }
            }
        }
        default { status "rule: $action" }
    }
}

# ---- Input: Tk's events fed to the scene ----

bind $s <ButtonPress> {%W bpress %b %x %y %X %Y %s; focus %W}
bind $s <ButtonRelease> {%W brelease %b %x %y %X %Y %s}
bind $s <Double-ButtonPress> {%W doubleclick %b %x %y %X %Y %s}
bind $s <Motion> {%W motion %x %y %X %Y %s}
bind $s <KeyPress> {%W kpress %k %x %y %X %Y %s}
bind $s <KeyRelease> {%W krelease %k %x %y %X %Y %s}

# ---- The buttons ----

proc status {text} { .bar.status configure -text $text }
proc pause {} {
    global s
    set on [expr {![$s cget -updatedynamics]}]
    $s configure -updatedynamics $on
    .bar.pause configure -text [expr {$on ? "Pause" : "Run"}]
}
proc rate {factor} {
    global s
    set ms [expr {int([$s cget -updateinterval] * $factor)}]
    set ms [expr {$ms < 25 ? 25 : $ms > 4000 ? 4000 : $ms}]
    $s configure -updateinterval $ms
    status "every $ms ms"
}
proc zoom {} {
    global s
    set z [dict get {100 150 150 200 200 100} [$s cget -zoom]]
    $s configure -zoom $z
    status "zoom $z %"
}
set saved 0
proc save {{folder {}}} {
    global s saved
    if {$folder eq ""} { set folder $::started }
    set file [file join $folder [format scene-%02d.ppm [incr saved]]]
    if {[catch {$s convert ppm $file} m]} {
        status $m
    } else {
        status "saved [file tail $file]"
    }
    return $file
}

button .bar.pause -text Pause -command pause
button .bar.faster -text Faster -command {rate 0.5}
button .bar.slower -text Slower -command {rate 2}
button .bar.zoom -text Zoom -command zoom
button .bar.redraw -text Redraw -command [list $s redraw 1]
button .bar.save -text "Save PPM" -command save
button .bar.quit -text Quit -command exit
label .bar.status -width 16 -anchor w
foreach b {pause faster slower zoom redraw save quit} {
    pack .bar.$b -fill x -pady 2
}
pack .bar.status -fill x -side bottom

update
show_file plant.v

# ---- Running by itself ----

# A click of button 1 at a drawing point of the shown view.
proc click_at {x y} {
    global s
    lassign [$s wcptoscp $x $y] wx wy
    set wx [expr {int($wx)}]
    set wy [expr {int($wy)}]
    $s bpress 1 $wx $wy $wx $wy 0
    $s brelease 1 $wx $wy $wx $wy 256
}
proc wait {ms} {
    after $ms {set ::waited 1}
    vwait ::waited
}

if {$frames ne ""} {
    set steps {
        {wait 1500}
        {click_at -120 -200}
        {wait 1500}
        {click_at -270 -200}
        {wait 1500}
        {click_at -120 -200}
        {wait 1000}
        {click_at -120 -200}
        {wait 1000}
        {click_at -225 -205}
        {wait 1500}
        {click_at 225 -205}
        {wait 1500}
        zoom
        {wait 1000}
    }
    foreach step $steps {
        eval $step
        update
        if {[lindex $step 0] eq "wait"} {
            puts "[current_view]: [save $frames]"
        }
    }
    exit 0
}
