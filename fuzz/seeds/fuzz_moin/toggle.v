OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000090 7 0 d: 6 d: 11
O: 0x1000C2DC 17 128 d: f
O: 0x10008210 15 128 d: ffffff9c d: ffffffd8 d: f
O: 0x10008230 15 128 d: 64 d: 28 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C2B0 17 128 d: f
O: 0x100081F0 15 128 d: ffffffa6 d: ffffffe2 d: f
O: 0x10008220 15 128 d: 5a d: 1e d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010290 22 128
O: 0x10008200 15 128 d: 0 d: 0 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Item" d: 11
O: 0x1000C284 17 128 d: f
O: 0x100081E0 15 128 d: ffffff6a d: 3c d: f
O: 0x100081D0 15 128 d: 96 d: 8c d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100102C0 22 128
O: 0x100081B0 15 128 d: 0 d: 5f d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNtoggle" d: 16
O: 0x100102F0 22 128
O: 0x100081C0 15 128 d: 0 d: 7d d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Wrap: yes" d: 0 d: 0 d: 6
O: 0x1000C2DC 17 128
    C"Layout.area"
O: 0x1000C2B0 17 128
    C"Item.area"
O: 0x10010290 22 128
    C"Item.text"
O: 0x1000C284 17 128
    C"Flags.area"
O: 0x100102C0 22 128
    C"VNtype.flag"
O: 0x100102F0 22 128
    C"Wrap.flag" d: de
P: 0x00000002
P: 0x00000000
