OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000090 7 0 d: 11 d: 11
O: 0x1000C334 17 128 d: f
O: 0x10008280 15 128 d: ffffff7e d: ffffff74 d: f
O: 0x100082A0 15 128 d: 82 d: 8c d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C308 17 128 d: f
O: 0x10008270 15 128 d: ffffff88 d: 5f d: f
O: 0x10008290 15 128 d: 46 d: 82 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x1000C200 17 128 d: f
O: 0x10008260 15 128 d: ffffff88 d: 37 d: f
O: 0x10008250 15 128 d: 46 d: 5a d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x1000C22C 17 128 d: f
O: 0x10008240 15 128 d: ffffff88 d: f d: f
O: 0x10008180 15 128 d: 46 d: 32 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x1000C258 17 128 d: f
O: 0x10008190 15 128 d: ffffff88 d: ffffffe7 d: f
O: 0x10008170 15 128 d: 46 d: a d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x1000C2DC 17 128 d: f
O: 0x10008230 15 128 d: ffffff88 d: ffffffbf d: f
O: 0x100081A0 15 128 d: 46 d: ffffffe2 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010320 22 128
O: 0x10008210 15 128 d: ffffffe7 d: 70 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Item" d: 11
O: 0x1000C2B0 17 128 d: f
O: 0x10008200 15 128 d: 50 d: 3c d: f
O: 0x100081F0 15 128 d: 78 d: 82 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010290 22 128
O: 0x10008220 15 128 d: 64 d: 5f d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Up" d: 11
O: 0x1000C284 17 128 d: f
O: 0x100081E0 15 128 d: 50 d: ffffffe2 d: f
O: 0x100081D0 15 128 d: 78 d: 28 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100102C0 22 128
O: 0x100081C0 15 128 d: 64 d: 5 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Dn" d: 11
O: 0x1000C360 17 128 d: f
O: 0x100082B0 15 128 d: ffffff88 d: ffffff7e d: f
O: 0x100081B0 15 128 d: 78 d: ffffffb0 d: 12
O: 0x78788C4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x1000C38C 17 128 d: f
O: 0x100082D0 15 128 d: ffffff6a d: a0 d: f
O: 0x100082C0 15 128 d: 96 d: 12c d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100102F0 22 128
O: 0x100082E0 15 128 d: 0 d: c3 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNmenu" d: 16
O: 0x10010350 22 128
O: 0x100082F0 15 128 d: 0 d: e1 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Echo: Fill" d: 16
O: 0x10010380 22 128
O: 0x10008300 15 128 d: 0 d: ff d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Poll: yes" d: 16
O: 0x100103B0 22 128
O: 0x10008310 15 128 d: 0 d: 11d d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Status: no" d: 0 d: 0 d: 11
O: 0x1000C334 17 128
    C"Layout.area"
O: 0x1000C308 17 128
    C"Item_1.area"
O: 0x1000C200 17 128
    C"Item_2.area"
O: 0x1000C22C 17 128
    C"Item_3.area"
O: 0x1000C258 17 128
    C"Item_4.area"
O: 0x1000C2DC 17 128
    C"Item_5.area"
O: 0x10010320 22 128
    C"Item_1.text"
O: 0x1000C2B0 17 128
    C"Up.area"
O: 0x10010290 22 128
    C"Up.text"
O: 0x1000C284 17 128
    C"Down.area"
O: 0x100102C0 22 128
    C"Down.text"
O: 0x1000C360 17 128
    C"Status.area"
O: 0x1000C38C 17 128
    C"Flags.area"
O: 0x100102F0 22 128
    C"VNtype.flag"
O: 0x10010350 22 128
    C"Echo.flag"
O: 0x10010380 22 128
    C"Poll.flag"
O: 0x100103B0 22 128
    C"Status.flag" d: de
P: 0x00000002
P: 0x00000000
