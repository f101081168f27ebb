OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000050 7 0 d: c d: 11
O: 0x1000C284 17 128 d: f
O: 0x100081B0 15 128 d: ffffff7e d: ffffff9c d: f
O: 0x100081C0 15 128 d: 82 d: 64 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C2B0 17 128 d: f
O: 0x100081E0 15 128 d: ffffff88 d: 28 d: f
O: 0x100081D0 15 128 d: ffffffb0 d: 50 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C2DC 17 128 d: f
O: 0x10008220 15 128 d: ffffffba d: 23 d: f
O: 0x10008200 15 128 d: 78 d: 55 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100102F0 22 128
O: 0x100081F0 15 128 d: 19 d: 3c d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Item 1" d: 11
O: 0x1000C258 17 128 d: f
O: 0x10008210 15 128 d: ffffff88 d: ffffffec d: f
O: 0x10008230 15 128 d: ffffffb0 d: 14 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C22C 17 128 d: f
O: 0x100081A0 15 128 d: ffffffba d: ffffffe7 d: f
O: 0x10008190 15 128 d: 78 d: 19 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100102C0 22 128
O: 0x10008170 15 128 d: 19 d: 0 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Item 2" d: 11
O: 0x1000C200 17 128 d: f
O: 0x10008240 15 128 d: ffffff88 d: ffffffb0 d: f
O: 0x10008180 15 128 d: ffffffb0 d: ffffffd8 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C308 17 128 d: f
O: 0x10008260 15 128 d: ffffffba d: ffffffab d: f
O: 0x10008250 15 128 d: 78 d: ffffffdd d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010290 22 128
O: 0x10008270 15 128 d: 19 d: ffffffc4 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Item 3" d: 11
O: 0x1000C334 17 128 d: f
O: 0x10008290 15 128 d: ffffff6a d: 78 d: f
O: 0x10008280 15 128 d: 96 d: aa d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010320 22 128
O: 0x100082A0 15 128 d: 0 d: 9b d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNchecklist" d: 0 d: 0 d: c
O: 0x1000C284 17 128
    C"Layout.area"
O: 0x1000C2B0 17 128
    C"Check_1.area"
O: 0x1000C2DC 17 128
    C"Item_1.area"
O: 0x100102F0 22 128
    C"Item_1.text"
O: 0x1000C258 17 128
    C"Check_2.area"
O: 0x1000C22C 17 128
    C"Item_2.area"
O: 0x100102C0 22 128
    C"Item_2.text"
O: 0x1000C200 17 128
    C"Check_3.area"
O: 0x1000C308 17 128
    C"Item_3.area"
O: 0x10010290 22 128
    C"Item_3.text"
O: 0x1000C334 17 128
    C"Flags.area"
O: 0x10010320 22 128
    C"VNtype.flag" d: de
P: 0x00000002
P: 0x00000000
