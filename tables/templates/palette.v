OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000090 7 0 d: c d: 11
O: 0x1000C544 17 128 d: f
O: 0x10008530 15 128 d: ffffff74 d: ffffffa6 d: f
O: 0x10008540 15 128 d: 8c d: 5a d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C518 17 128 d: f
O: 0x10008510 15 128 d: ffffff7e d: ffffffb0 d: f
O: 0x10008520 15 128 d: 1d d: 4f d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x1000C4EC 17 128 d: f
O: 0x100084E0 15 128 d: 28 d: 1e d: f
O: 0x10008500 15 128 d: 82 d: 50 d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C4C0 17 128 d: f
O: 0x100084D0 15 128 d: 28 d: fffffff6 d: f
O: 0x100084F0 15 128 d: 82 d: 14 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010680 22 128
O: 0x100084B0 15 128 d: 55 d: 5 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Done" d: 11
O: 0x1000C494 17 128 d: f
O: 0x100084A0 15 128 d: 28 d: ffffffd3 d: f
O: 0x100084C0 15 128 d: 82 d: fffffff1 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010650 22 128
O: 0x10008480 15 128 d: 55 d: ffffffe2 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Cancel" d: 11
O: 0x1000C468 17 128 d: f
O: 0x10008470 15 128 d: 28 d: ffffffb0 d: f
O: 0x10008490 15 128 d: 82 d: ffffffce d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010620 22 128
O: 0x10008450 15 128 d: 55 d: ffffffbf d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Restore" d: 11
O: 0x1000C43C 17 128 d: f
O: 0x10008440 15 128 d: ffffff6a d: 6e d: f
O: 0x10008460 15 128 d: 96 d: be d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100105F0 22 128
O: 0x10008420 15 128 d: 0 d: 91 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNpalette" d: 16
O: 0x100105C0 22 128
O: 0x10008430 15 128 d: 0 d: af d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Poll: yes" d: 0 d: 0 d: c
O: 0x1000C544 17 128
    C"Layout.area"
O: 0x1000C518 17 128
    C"Palette.area"
O: 0x1000C4EC 17 128
    C"Echo.area"
O: 0x1000C4C0 17 128
    C"Done.area"
O: 0x10010680 22 128
    C"Done.text"
O: 0x1000C494 17 128
    C"Cancel.area"
O: 0x10010650 22 128
    C"Cancel.text"
O: 0x1000C468 17 128
    C"Restore.area"
O: 0x10010620 22 128
    C"Restore.text"
O: 0x1000C43C 17 128
    C"Flags.area"
O: 0x100105F0 22 128
    C"VNtype.flag"
O: 0x100105C0 22 128
    C"Poll.flag" d: de
P: 0x00000002
P: 0x00000000
