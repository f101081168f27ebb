# The library script of the Brixa package, sourced at start-up. It gives the
# procedures that the extension calls by name their defaults; scripts may
# redefine any of them after "package require Brixa".

namespace eval ::brixa {}

# Called last at start-up: its result becomes the result of loading.
proc ::brixa::evalusercmd {} {
    return
}

# Errors of scripts that the extension runs on its own (rule actions,
# callbacks, hooks): the error trace.
proc ::brixa::error {info} {
    puts stderr $info
}

# Messages of the display library.
proc ::brixa::core-error {msg} {
    puts stderr $msg
}

# Runs after SIGTERM or SIGINT while ::brixa::signalhandlers -set holds.
proc ::brixa::handlesig {} {
    exit
}

# Evaluates the action of a rule; the event's context is in _rulectxt.
proc ::brixa::rule-eval {} {
    uplevel #0 $::_rulectxt(cmd)
}

# A rule action that no keyword names.
proc ::brixa::unknown-rule {action rule} {
    puts stderr "Warning: unknown rule action '$action' in rule $rule"
}

# Scene callbacks with -dousercb: the widget and the phase.
proc ::brixa::call-callbacks {widget phase} {
}
