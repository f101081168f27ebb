OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000090 7 0 d: b d: 11
O: 0x1000C258 17 128 d: f
O: 0x100081A0 15 128 d: ffffffec d: ffffff6a d: f
O: 0x10008230 15 128 d: 14 d: 96 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C2DC 17 128 d: f
O: 0x10008210 15 128 d: fffffff1 d: 73 d: f
O: 0x10008200 15 128 d: f d: 91 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100102C0 22 128
O: 0x100081F0 15 128 d: 0 d: 82 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"^" d: 11
O: 0x1000C2B0 17 128 d: f
O: 0x10008220 15 128 d: fffffff1 d: ffffff92 d: f
O: 0x100081E0 15 128 d: f d: 6e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C284 17 128 d: f
O: 0x100082B0 15 128 d: fffffff1 d: ffffff6f d: f
O: 0x100081D0 15 128 d: f d: ffffff8d d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100102F0 22 128
O: 0x100081C0 15 128 d: 0 d: ffffff7e d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"v" d: 11
O: 0x1000C360 17 128 d: f
O: 0x100082C0 15 128 d: ffffff6a d: aa d: f
O: 0x100081B0 15 128 d: 96 d: 136 d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010350 22 128
O: 0x100082D0 15 128 d: 0 d: cd d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNslider" d: 16
O: 0x10010380 22 128
O: 0x100082F0 15 128 d: 0 d: eb d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Type: Scrollbar" d: 16
O: 0x100103B0 22 128
O: 0x100082E0 15 128 d: 0 d: 109 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"PageSize: 10" d: 16
O: 0x10010290 22 128
O: 0x10008310 15 128 d: 0 d: 127 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Direction: Vertical" d: 0 d: 0 d: b
O: 0x1000C258 17 128
    C"Layout.area"
O: 0x1000C2DC 17 128
    C"Up.area"
O: 0x100102C0 22 128
    C"Up.text"
O: 0x1000C2B0 17 128
    C"Slider.area"
O: 0x1000C284 17 128
    C"Down.area"
O: 0x100102F0 22 128
    C"Down.text"
O: 0x1000C360 17 128
    C"Flags.area"
O: 0x10010350 22 128
    C"VNtype.flag"
O: 0x10010380 22 128
    C"Type.flag"
O: 0x100103B0 22 128
    C"PageSize.flag"
O: 0x10010290 22 128
    C"Direction.flag" d: de
P: 0x00000002
P: 0x00000000
