# The plant demo in a Tk window: demo/views/plant.v shown and kept live in
# a scene widget beside Tk buttons (pause, faster, slower, zoom, redraw,
# save a PPM, quit) and three that change the views from Tcl: Add text puts
# a text into the shown view and gives it the next colour at each press,
# Bar/Line switches the detail view's bar graph between the bar and line
# formats, and Colour crate gives the plant's crate a fore colour that
# follows its place on the conveyor through a threshold table. Mouse and
# keys on the scene are fed to its input subcommands; the rules of the
# view's buttons come back through brixa::unknown-rule, which carries them
# out: Details and Graphs go to the next view, Back to the previous one,
# Quit ends, Pump and the mode toggle flip their switch variables.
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
    unset -nocomplain ::added($gone)
    status "view [lindex $stack end 1]"
}
proc current_view {} { lindex $::stack end 1 }

# ---- The rules' actions ----

# The variable named name of the instance (the shown one by default), or {}.
proc variable_named {name {vinst {}}} {
    global s
    if {$vinst eq ""} { set vinst [$s cget -vinst] }
    foreach ds [v-dpslist $vinst] {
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

# ---- Changing the views from Tcl ----

# Add text: the first press in a view makes a text object and adds it to
# the view's drawing; every press gives that text the next colour of the
# cycle. added(instance) holds the text and the colour's place.
set colours {red {0 90 255} {0 150 0} {200 0 200}}
proc add_text {} {
    global s added colours
    set v [$s cget -vinst]
    if {![info exists added($v)]} {
        v-attr-get $v -drawing drawing
        set t [tx-create [pt-create 0 185] "Added from Tcl"]
        obj-attr-set $t -name demo_text
        cont-add $drawing $t
        set added($v) [list $t -1]
    }
    lassign $added($v) t i
    set i [expr {($i + 1) % [llength $colours]}]
    set added($v) [list $t $i]
    obj-attr-set $t -foregroundcolor [lindex $colours $i]
    $s redraw 1
    status "text [lindex $colours $i]"
    return $t
}

# Bar/Line: the shown view's values graph (the detail view's bar graph)
# changes between the two formats, chosen by their display names, and is
# drawn anew.
proc switch_graph {} {
    global s
    set g [v-findo [$s cget -vinst] values_graph]
    if {$g eq ""} {
        status "no values graph here"
        return {}
    }
    obj-attr-get $g -format format
    set next [expr {$format eq "Bar Chart" ? "Line Graph" : "Bar Chart"}]
    obj-attr-set $g -format $next
    $s redraw 1
    status [string tolower $next]
    return $next
}

# Colour crate: a threshold table on the crate's place (the crate's own
# colour on the left half of the conveyor, red on the right half) drives a
# fore colour dynamic added to the crate's feature set; a crate without a
# set gets a new one. The plant is the bottom view of the stack, whichever
# view is shown. Once is enough: a second press only says so.
set crate_colour {}
proc colour_crate {} {
    global s stack crate_colour
    if {$crate_colour ne "" && [dy-valid $crate_colour]} {
        status "crate has its colour"
        return $crate_colour
    }
    set plant [lindex $stack 0 0]
    set crate [v-findo $plant crate]
    set where [variable_named crate $plant]
    if {$crate eq "" || $where eq ""} {
        status "no crate here"
        return {}
    }
    obj-attr-get $crate -foregroundcolor own -dfs set
    set table [tt-create $where co $own]
    # The table's keys run over the variable's range (0 to 32767 from its
    # low end to its high end): the range is the one the crate's move uses.
    set range {0 260}
    if {$set ne ""} {
        foreach d [dfs-attr-get $set -features features; set features] {
            dy-attr-get $d -dp dp -dprange r
            if {$dp eq $where} { set range $r }
        }
    }
    tt-attr-set $table -dprange $range -entries {{16384 {220 30 30}}}
    if {$set eq ""} {
        set set [dfs-create]
        obj-attr-set $crate -dfs $set
    }
    set crate_colour [dfs-dycreate $set foregroundcolor $table]
    $s redraw 1
    status "crate coloured"
    return $crate_colour
}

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
button .bar.text -text "Add text" -command add_text
button .bar.graph -text Bar/Line -command switch_graph
button .bar.crate -text "Colour crate" -command colour_crate
button .bar.quit -text Quit -command exit
label .bar.status -width 16 -anchor w
foreach b {pause faster slower zoom redraw save text graph crate quit} {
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
    # The Tcl controls are pressed once each on the way (and Add text and
    # Bar/Line once more), each followed by a frame.
    set steps {
        {wait 1500}
        {.bar.text invoke}
        {wait 500}
        {.bar.crate invoke}
        {wait 2500}
        {click_at -120 -200}
        {wait 1500}
        {.bar.graph invoke}
        {wait 1000}
        {click_at -270 -200}
        {wait 1500}
        {click_at -120 -200}
        {wait 1000}
        {.bar.graph invoke}
        {wait 1000}
        {click_at -120 -200}
        {wait 1000}
        {.bar.text invoke}
        {wait 500}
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
        } elseif {[lindex $step 1] eq "invoke"} {
            puts "[current_view]: [.bar.status cget -text]"
        }
    }
    exit 0
}
