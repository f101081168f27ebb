OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C: 0 
O: 0x100040E0 9 128
O: 0x10000050 7 0 d: 2a d: 11
O: 0x1000C360 17 128 d: f
O: 0x100082E0 15 128 d: ffffff56 d: ffffff56 d: f
O: 0x10008310 15 128 d: aa d: 82 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C284 17 128 d: f
O: 0x100082D0 15 128 d: ffffff60 d: ffffffb0 d: f
O: 0x100082F0 15 128 d: 28 d: 78 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x1000C2B0 17 128 d: f
O: 0x100082C0 15 128 d: 37 d: 58 d: f
O: 0x100081B0 15 128 d: 57 d: 78 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010290 22 128
O: 0x100081C0 15 128 d: 47 d: 68 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"NW" d: 11
O: 0x1000C2DC 17 128 d: f
O: 0x100082B0 15 128 d: 5c d: 58 d: f
O: 0x100081D0 15 128 d: 7c d: 78 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100103B0 22 128
O: 0x100081E0 15 128 d: 6c d: 68 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"N" d: 11
O: 0x1000C258 17 128 d: f
O: 0x100081F0 15 128 d: 81 d: 58 d: f
O: 0x10008220 15 128 d: a1 d: 78 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010380 22 128
O: 0x10008200 15 128 d: 91 d: 68 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"NE" d: 11
O: 0x1000C38C 17 128 d: f
O: 0x10008230 15 128 d: 37 d: 33 d: f
O: 0x10008210 15 128 d: 57 d: 53 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010350 22 128
O: 0x100081A0 15 128 d: 47 d: 43 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"W" d: 11
O: 0x1000C22C 17 128 d: f
O: 0x10008170 15 128 d: 81 d: 33 d: f
O: 0x10008300 15 128 d: a1 d: 53 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100102F0 22 128
O: 0x10008190 15 128 d: 91 d: 43 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"E" d: 11
O: 0x1000C200 17 128 d: f
O: 0x10008240 15 128 d: 37 d: e d: f
O: 0x10008180 15 128 d: 57 d: 2e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100102C0 22 128
O: 0x10008250 15 128 d: 47 d: 1e d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"SW" d: 11
O: 0x1000C308 17 128 d: f
O: 0x10008290 15 128 d: 5c d: e d: f
O: 0x10008260 15 128 d: 7c d: 2e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010320 22 128
O: 0x10008270 15 128 d: 6c d: 1e d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"S" d: 11
O: 0x1000C334 17 128 d: f
O: 0x10008280 15 128 d: 81 d: e d: f
O: 0x100082A0 15 128 d: a1 d: 2e d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x100103E0 22 128
O: 0x10008320 15 128 d: 91 d: 1e d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"SE" d: 11
O: 0x1000C3B8 17 128 d: f
O: 0x10008340 15 128 d: 37 d: ffffffd8 d: f
O: 0x10008330 15 128 d: a0 d: fffffff6 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010410 22 128
O: 0x10008350 15 128 d: 6b d: ffffffe7 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Done" d: 11
O: 0x1000C3E4 17 128 d: f
O: 0x10008370 15 128 d: 37 d: ffffffb5 d: f
O: 0x10008360 15 128 d: a0 d: ffffffd3 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010440 22 128
O: 0x10008380 15 128 d: 6b d: ffffffc4 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Cancel" d: 11
O: 0x1000C410 17 128 d: f
O: 0x100083A0 15 128 d: 37 d: ffffff92 d: f
O: 0x10008390 15 128 d: a0 d: ffffffb0 d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 16
O: 0x10010470 22 128
O: 0x100083B0 15 128 d: 6b d: ffffffa1 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Restore" d: 11
O: 0x1000C43C 17 128 d: f
O: 0x100083D0 15 128 d: ffffff60 d: ffffff88 d: f
O: 0x100083C0 15 128 d: ffffff92 d: ffffffa6 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100104A0 22 128
O: 0x100083E0 15 128 d: ffffff79 d: ffffff97 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"0" d: 11
O: 0x1000C468 17 128 d: f
O: 0x10008400 15 128 d: fffffff6 d: ffffff88 d: f
O: 0x100083F0 15 128 d: 28 d: ffffffa6 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100104D0 22 128
O: 0x10008410 15 128 d: f d: ffffff97 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"100" d: 11
O: 0x1000C494 17 128 d: f
O: 0x10008430 15 128 d: ffffff97 d: ffffff88 d: f
O: 0x10008420 15 128 d: fffffff1 d: ffffffa6 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010500 22 128
O: 0x10008440 15 128 d: ffffffc4 d: ffffff97 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"x" d: 11
O: 0x1000C4C0 17 128 d: f
O: 0x10008460 15 128 d: ffffff60 d: ffffff60 d: f
O: 0x10008450 15 128 d: ffffffbf d: ffffff83 d: 12
O: 0x78788C4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010530 22 128
O: 0x10008470 15 128 d: ffffff90 d: ffffff72 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"%.2f" d: 11
O: 0x1000C4EC 17 128 d: f
O: 0x10008490 15 128 d: ffffffc9 d: ffffff60 d: f
O: 0x10008480 15 128 d: 28 d: ffffff83 d: 12
O: 0x78788C4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010560 22 128
O: 0x100084A0 15 128 d: fffffff9 d: ffffff72 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"%.2f" d: 11
O: 0x1000C518 17 128 d: f
O: 0x100084C0 15 128 d: 37 d: ffffff60 d: f
O: 0x100084B0 15 128 d: a0 d: ffffff83 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10010590 22 128
O: 0x100084D0 15 128 d: 6b d: ffffff72 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"y" d: 11
O: 0x1000C544 17 128 d: f
O: 0x100084F0 15 128 d: ffffff6a d: 96 d: f
O: 0x100084E0 15 128 d: 96 d: 140 d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x100105C0 22 128
O: 0x10008500 15 128 d: 0 d: b9 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNslider2D" d: 16
O: 0x100105F0 22 128
O: 0x10008510 15 128 d: 0 d: d7 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Poll: yes" d: 16
O: 0x10010620 22 128
O: 0x10008520 15 128 d: 0 d: f5 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Echo: yes" d: 16
O: 0x10010650 22 128
O: 0x10008530 15 128 d: 0 d: 113 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Increment: 5" d: 16
O: 0x10010680 22 128
O: 0x10008540 15 128 d: 0 d: 131 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"EchoMethod: plus: unfilled circle" d: 0 d: 0 d: 2a
O: 0x1000C360 17 128
    C"Layout.area"
O: 0x1000C284 17 128
    C"Slider2D.area"
O: 0x1000C2B0 17 128
    C"NW.area"
O: 0x10010290 22 128
    C"NW.text"
O: 0x1000C2DC 17 128
    C"North.area"
O: 0x100103B0 22 128
    C"North.text"
O: 0x1000C258 17 128
    C"NE.area"
O: 0x10010380 22 128
    C"NE.text"
O: 0x1000C38C 17 128
    C"West.area"
O: 0x10010350 22 128
    C"West.text"
O: 0x1000C22C 17 128
    C"East.area"
O: 0x100102F0 22 128
    C"East.text"
O: 0x1000C200 17 128
    C"SW.area"
O: 0x100102C0 22 128
    C"SW.text"
O: 0x1000C308 17 128
    C"South.area"
O: 0x10010320 22 128
    C"South.text"
O: 0x1000C334 17 128
    C"SE.area"
O: 0x100103E0 22 128
    C"SE.text"
O: 0x1000C3B8 17 128
    C"Done.area"
O: 0x10010410 22 128
    C"Done.text"
O: 0x1000C3E4 17 128
    C"Cancel.area"
O: 0x10010440 22 128
    C"Cancel.text"
O: 0x1000C410 17 128
    C"Restore.area"
O: 0x10010470 22 128
    C"Restore.text"
O: 0x1000C43C 17 128
    C"Min_X.area"
O: 0x100104A0 22 128
    C"Min_X.text"
O: 0x1000C468 17 128
    C"Max_X.area"
O: 0x100104D0 22 128
    C"Max_X.text"
O: 0x1000C494 17 128
    C"Varname_X.area"
O: 0x10010500 22 128
    C"Varname_X.text"
O: 0x1000C4C0 17 128
    C"Digits_X.area"
O: 0x10010530 22 128
    C"Digits_X.text"
O: 0x1000C4EC 17 128
    C"Digits_Y.area"
O: 0x10010560 22 128
    C"Digits_Y.text"
O: 0x1000C518 17 128
    C"Varname_Y.area"
O: 0x10010590 22 128
    C"Varname_Y.text"
O: 0x1000C544 17 128
    C"Flags.area"
O: 0x100105C0 22 128
    C"VNtype.flag"
O: 0x100105F0 22 128
    C"Poll.flag"
O: 0x10010620 22 128
    C"Echo.flag"
O: 0x10010650 22 128
    C"Increment.flag"
O: 0x10010680 22 128
    C"EchoMethod.flag" d: de
P: 0x00000002
P: 0x00000000
