OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000090 7 0 d: 27 d: 11
O: 0x1000C410 17 128 d: f
O: 0x100083D0 15 128 d: ffffff2e d: ffffff60 d: f
O: 0x100083B0 15 128 d: d2 d: 8c d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C544 17 128 d: f
O: 0x100083E0 15 128 d: ffffff38 d: 6e d: f
O: 0x100083C0 15 128 d: c8 d: 87 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100104D0 22 128
O: 0x100083F0 15 128 d: 0 d: 7a d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Text:" d: 11
O: 0x1000C518 17 128 d: f
O: 0x10008410 15 128 d: ffffff38 d: ffffffa6 d: f
O: 0x10008400 15 128 d: c8 d: 69 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010500 22 128
O: 0x10008540 15 128 d: 0 d: 0 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"M" d: 11
O: 0x1000C4EC 17 128 d: f
O: 0x10008510 15 128 d: ffffff38 d: ffffff88 d: f
O: 0x10008530 15 128 d: ffffff51 d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010530 22 128
O: 0x100084E0 15 128 d: ffffff45 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"<" d: 11
O: 0x1000C4C0 17 128 d: f
O: 0x10008500 15 128 d: ffffff56 d: ffffff88 d: f
O: 0x10008520 15 128 d: ffffff6f d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010560 22 128
O: 0x100084F0 15 128 d: ffffff63 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C">" d: 11
O: 0x1000C494 17 128 d: f
O: 0x100084B0 15 128 d: ffffff74 d: ffffff88 d: f
O: 0x100084D0 15 128 d: ffffff8d d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010590 22 128
O: 0x100084C0 15 128 d: ffffff81 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"^" d: 11
O: 0x1000C468 17 128 d: f
O: 0x10008480 15 128 d: ffffff92 d: ffffff88 d: f
O: 0x100084A0 15 128 d: ffffffab d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010680 22 128
O: 0x10008490 15 128 d: ffffff9f d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"v" d: 11
O: 0x1000C43C 17 128 d: f
O: 0x10008450 15 128 d: ffffffb0 d: ffffff88 d: f
O: 0x10008470 15 128 d: ffffffd3 d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010650 22 128
O: 0x10008460 15 128 d: ffffffc2 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Mark" d: 11
O: 0x1000C3E4 17 128 d: f
O: 0x10008430 15 128 d: ffffffd8 d: ffffff88 d: f
O: 0x10008440 15 128 d: fffffffb d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010620 22 128
O: 0x10008420 15 128 d: ffffffea d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Copy" d: 11
O: 0x1000C3B8 17 128 d: f
O: 0x100083A0 15 128 d: 0 d: ffffff88 d: f
O: 0x10008390 15 128 d: 23 d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100105F0 22 128
O: 0x10008380 15 128 d: 11 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Cut" d: 11
O: 0x1000C334 17 128 d: f
O: 0x10008370 15 128 d: 28 d: ffffff88 d: f
O: 0x10008360 15 128 d: 4b d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100105C0 22 128
O: 0x10008350 15 128 d: 39 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Paste" d: 11
O: 0x1000C308 17 128 d: f
O: 0x10008340 15 128 d: 50 d: ffffff88 d: f
O: 0x10008330 15 128 d: 73 d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100104A0 22 128
O: 0x10008320 15 128 d: 61 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Mode" d: 11
O: 0x1000C200 17 128 d: f
O: 0x10008280 15 128 d: 78 d: ffffff88 d: f
O: 0x100082A0 15 128 d: 9b d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010470 22 128
O: 0x10008270 15 128 d: 89 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Help" d: 11
O: 0x1000C22C 17 128 d: f
O: 0x10008290 15 128 d: a0 d: ffffff88 d: f
O: 0x10008260 15 128 d: c3 d: ffffff9e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010440 22 128
O: 0x10008250 15 128 d: b1 d: ffffff93 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Done" d: 11
O: 0x1000C38C 17 128 d: f
O: 0x10008240 15 128 d: ffffff38 d: ffffff68 d: f
O: 0x10008180 15 128 d: ffffff7e d: ffffff80 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010410 22 128
O: 0x10008190 15 128 d: ffffff5b d: ffffff74 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Cancel" d: 11
O: 0x1000C258 17 128 d: f
O: 0x10008170 15 128 d: ffffff88 d: ffffff68 d: f
O: 0x10008300 15 128 d: ffffffce d: ffffff80 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100103E0 22 128
O: 0x100081A0 15 128 d: ffffffab d: ffffff74 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Restore" d: 11
O: 0x1000C2DC 17 128 d: f
O: 0x10008230 15 128 d: ffffffd8 d: ffffff68 d: f
O: 0x10008210 15 128 d: 1e d: ffffff80 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010320 22 128
O: 0x10008200 15 128 d: fffffffb d: ffffff74 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Clear" d: 11
O: 0x1000C2B0 17 128 d: f
O: 0x100081F0 15 128 d: ffffff6a d: a0 d: f
O: 0x10008220 15 128 d: 96 d: 14a d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100102C0 22 128
O: 0x100081E0 15 128 d: 0 d: c3 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNtextedit" d: 16
O: 0x100102F0 22 128
O: 0x100081D0 15 128 d: 0 d: e1 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Bell: yes" d: 16
O: 0x10010350 22 128
O: 0x100082B0 15 128 d: 0 d: ff d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Flash: yes" d: 16
O: 0x10010380 22 128
O: 0x100081C0 15 128 d: 0 d: 11d d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Edit: yes" d: 16
O: 0x100103B0 22 128
O: 0x100081B0 15 128 d: 0 d: 13b d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"ScrollOnUpdate: Same" d: 0 d: 0 d: 27
O: 0x1000C410 17 128
    C"Layout.area"
O: 0x1000C544 17 128
    C"Prompt.area"
O: 0x100104D0 22 128
    C"Prompt.text"
O: 0x1000C518 17 128
    C"Text_Echo.area"
O: 0x10010500 22 128
    C"Text_Echo.text"
O: 0x1000C4EC 17 128
    C"Left.area"
O: 0x10010530 22 128
    C"Left.text"
O: 0x1000C4C0 17 128
    C"Right.area"
O: 0x10010560 22 128
    C"Right.text"
O: 0x1000C494 17 128
    C"Up.area"
O: 0x10010590 22 128
    C"Up.text"
O: 0x1000C468 17 128
    C"Down.area"
O: 0x10010680 22 128
    C"Down.text"
O: 0x1000C43C 17 128
    C"Mark.area"
O: 0x10010650 22 128
    C"Mark.text"
O: 0x1000C3E4 17 128
    C"Copy.area"
O: 0x10010620 22 128
    C"Copy.text"
O: 0x1000C3B8 17 128
    C"Cut.area"
O: 0x100105F0 22 128
    C"Cut.text"
O: 0x1000C334 17 128
    C"Paste.area"
O: 0x100105C0 22 128
    C"Paste.text"
O: 0x1000C308 17 128
    C"Mode.area"
O: 0x100104A0 22 128
    C"Mode.text"
O: 0x1000C200 17 128
    C"Help.area"
O: 0x10010470 22 128
    C"Help.text"
O: 0x1000C22C 17 128
    C"Done.area"
O: 0x10010440 22 128
    C"Done.text"
O: 0x1000C38C 17 128
    C"Cancel.area"
O: 0x10010410 22 128
    C"Cancel.text"
O: 0x1000C258 17 128
    C"Restore.area"
O: 0x100103E0 22 128
    C"Restore.text"
O: 0x1000C2DC 17 128
    C"Clear.area"
O: 0x10010320 22 128
    C"Clear.text"
O: 0x1000C2B0 17 128
    C"Flags.area"
O: 0x100102C0 22 128
    C"VNtype.flag"
O: 0x100102F0 22 128
    C"Bell.flag"
O: 0x10010350 22 128
    C"Flash.flag"
O: 0x10010380 22 128
    C"Edit.flag"
O: 0x100103B0 22 128
    C"ScrollOnUpdate.flag" d: de
P: 0x00000002
P: 0x00000000
