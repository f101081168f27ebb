OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000050 7 0 d: 12 d: 11
O: 0x1000C43C 17 128 d: f
O: 0x10008420 15 128 d: ffffff38 d: ffffffd8 d: f
O: 0x10008430 15 128 d: c8 d: 28 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C468 17 128 d: f
O: 0x10008440 15 128 d: ffffff3d d: 5 d: f
O: 0x10008460 15 128 d: ffffff83 d: 23 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100105C0 22 128
O: 0x10008450 15 128 d: ffffff60 d: 14 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Text:" d: 11
O: 0x1000C494 17 128 d: f
O: 0x10008470 15 128 d: ffffff88 d: 5 d: f
O: 0x10008490 15 128 d: c3 d: 23 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100105F0 22 128
O: 0x10008480 15 128 d: 25 d: 14 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"M" d: 11
O: 0x1000C4C0 17 128 d: f
O: 0x100084A0 15 128 d: ffffff3d d: ffffffdd d: f
O: 0x100084C0 15 128 d: ffffff97 d: fffffffb d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010620 22 128
O: 0x100084B0 15 128 d: ffffff6a d: ffffffec d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Done" d: 11
O: 0x1000C4EC 17 128 d: f
O: 0x100084D0 15 128 d: ffffffa1 d: ffffffdd d: f
O: 0x100084F0 15 128 d: fffffffb d: fffffffb d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010650 22 128
O: 0x10008500 15 128 d: ffffffce d: ffffffec d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Cancel" d: 11
O: 0x1000C518 17 128 d: f
O: 0x10008520 15 128 d: 5 d: ffffffdd d: f
O: 0x100084E0 15 128 d: 5f d: fffffffb d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010680 22 128
O: 0x10008510 15 128 d: 32 d: ffffffec d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Restore" d: 11
O: 0x1000C544 17 128 d: f
O: 0x10008530 15 128 d: 69 d: ffffffdd d: f
O: 0x10008540 15 128 d: c3 d: fffffffb d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010590 22 128
O: 0x10008410 15 128 d: 96 d: ffffffec d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Clear" d: 11
O: 0x1000C410 17 128 d: f
O: 0x10008400 15 128 d: ffffff6a d: 3c d: f
O: 0x100083F0 15 128 d: 96 d: c8 d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010560 22 128
O: 0x100083E0 15 128 d: 0 d: 5f d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNtext" d: 16
O: 0x10010530 22 128
O: 0x100083C0 15 128 d: 0 d: 7d d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Carat: Reverse" d: 16
O: 0x10010500 22 128
O: 0x100083D0 15 128 d: 0 d: 9b d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Bell: yes" d: 16
O: 0x100104D0 22 128
O: 0x100083B0 15 128 d: 0 d: b9 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Flash: yes" d: 0 d: 0 d: 12
O: 0x1000C43C 17 128
    C"Layout.area"
O: 0x1000C468 17 128
    C"Prompt.area"
O: 0x100105C0 22 128
    C"Prompt.text"
O: 0x1000C494 17 128
    C"Text_Echo.area"
O: 0x100105F0 22 128
    C"Text_Echo.text"
O: 0x1000C4C0 17 128
    C"Done.area"
O: 0x10010620 22 128
    C"Done.text"
O: 0x1000C4EC 17 128
    C"Cancel.area"
O: 0x10010650 22 128
    C"Cancel.text"
O: 0x1000C518 17 128
    C"Restore.area"
O: 0x10010680 22 128
    C"Restore.text"
O: 0x1000C544 17 128
    C"Clear.area"
O: 0x10010590 22 128
    C"Clear.text"
O: 0x1000C410 17 128
    C"Flags.area"
O: 0x10010560 22 128
    C"VNtype.flag"
O: 0x10010530 22 128
    C"Carat.flag"
O: 0x10010500 22 128
    C"Bell.flag"
O: 0x100104D0 22 128
    C"Flash.flag" d: de
P: 0x00000002
P: 0x00000000
