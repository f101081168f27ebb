OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000050 7 0 d: b d: 11
O: 0x1000C38C 17 128 d: f
O: 0x10008300 15 128 d: ffffff60 d: ffffffce d: f
O: 0x10008310 15 128 d: a0 d: 32 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C360 17 128 d: f
O: 0x100082E0 15 128 d: ffffff6a d: fffffff6 d: f
O: 0x100082F0 15 128 d: 96 d: 14 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C284 17 128 d: f
O: 0x100082D0 15 128 d: ffffffd8 d: 19 d: f
O: 0x100082C0 15 128 d: 28 d: 2d d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100103B0 22 128
O: 0x100081B0 15 128 d: 0 d: 23 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"%.6g" d: 11
O: 0x1000C2B0 17 128 d: f
O: 0x100081C0 15 128 d: ffffff6a d: ffffffd3 d: f
O: 0x100082B0 15 128 d: ffffffa6 d: fffffff1 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010380 22 128
O: 0x100081D0 15 128 d: ffffff88 d: ffffffe2 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"0" d: 11
O: 0x1000C2DC 17 128 d: f
O: 0x10008220 15 128 d: 5a d: ffffffd3 d: f
O: 0x100081E0 15 128 d: 96 d: fffffff1 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010350 22 128
O: 0x100081F0 15 128 d: 78 d: ffffffe2 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"100" d: 11
O: 0x1000C258 17 128 d: f
O: 0x10008210 15 128 d: ffffff6a d: 46 d: f
O: 0x10008200 15 128 d: 96 d: 96 d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100102F0 22 128
O: 0x100081A0 15 128 d: 0 d: 69 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNslider" d: 16
O: 0x100102C0 22 128
O: 0x10008230 15 128 d: 0 d: 87 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Poll: yes" d: 0 d: 0 d: b
O: 0x1000C38C 17 128
    C"Layout.area"
O: 0x1000C360 17 128
    C"Slider.area"
O: 0x1000C284 17 128
    C"Digits.area"
O: 0x100103B0 22 128
    C"Digits.text"
O: 0x1000C2B0 17 128
    C"Min.area"
O: 0x10010380 22 128
    C"Min.text"
O: 0x1000C2DC 17 128
    C"Max.area"
O: 0x10010350 22 128
    C"Max.text"
O: 0x1000C258 17 128
    C"Flags.area"
O: 0x100102F0 22 128
    C"VNtype.flag"
O: 0x100102C0 22 128
    C"Poll.flag" d: de
P: 0x00000002
P: 0x00000000
