OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C"qnkit demo: a small plant driven by one FDSeval source"
O: 0x100040E0 9 192
O: 0x10000050 7 0 d: 1d d: 16
O: 0x10014320 22 128
O: 0x10010290 15 128 d: 0 d: d7 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"qnkit plant" d: 11
O: 0x100183B0 17 128 d: f
O: 0x100102B0 15 128 d: fffffee8 d: ffffff88 d: f
O: 0x100102A0 15 128 d: ffffff4c d: 78 d: 12
O: 0xC8C8D24B 18 0 d: 0 d: 1 d: 2 d: 75 d: 0 d: 11
O: 0x100183DC 17 192 d: f
O: 0x100102D0 15 128 d: fffffeec d: ffffff8c d: f
O: 0x100102C0 15 128 d: ffffff48 d: 74 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C220 34 0
O: 0x100183DC 17 128 d: 1 d: 21
O: 0x100081B8 33 0
    C"V_Dyn_Key" d: 64 d: 25
O: 0x1001C440 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 2 d: 1 d: c d: 29 d: 18
O: 0x100204D0 24 110
P: 0x00000003 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff0000
    C"level_a" d: 0 d: 0 0 1 d: 0 d: 0
     d: 3 d: 1 d: 17
O: 0x10024560 23 128 d: 18
O: 0x100204F8 24 110
P: 0x00000005 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ff00
    C"level_a" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0xFF96004B 18 0 d: 2 d: 1999 d: 12
O: 0x286EE64B 18 0 d: 6665 d: 12
O: 0xE628284B 18 0 d: 0 d: 0
O: 0x100183DC 17 128 d: 0 d: 16
O: 0x10014350 22 128
O: 0x100102E0 15 128 d: ffffff1a d: ffffff74 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Tank A" d: 16
O: 0x10014380 22 192
O: 0x100102F0 15 128 d: ffffff1a d: ffffff5b d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"  0.0 %" d: 22
O: 0x1000C240 34 0
O: 0x10014380 22 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C478 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 104 d: 2c d: 18
O: 0x10020520 24 110
P: 0x00000006 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffff00
    C"level_a" d: 0 d: 0
    C"%5.1f %%" d: 0 d: 0
O: 0x10014380 22 128 d: 0 d: 11
O: 0x10018408 17 128 d: f
O: 0x10010310 15 128 d: b4 d: ffffff88 d: f
O: 0x10010300 15 128 d: 118 d: 78 d: 12
O: 0xC8C8D24B 18 0 d: 0 d: 1 d: 2 d: 75 d: 0 d: 11
O: 0x10018434 17 192 d: f
O: 0x10010330 15 128 d: b8 d: ffffff8c d: f
O: 0x10010320 15 128 d: 114 d: 74 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C260 34 0
O: 0x10018434 17 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C4B0 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 2 d: 1 d: c d: 29 d: 18
O: 0x10020548 24 110
P: 0x00000007 d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff0000ff
    C"level_b" d: 0 d: 0 0 1 d: 0 d: 0
     d: 3 d: 1 d: 17
O: 0x100245A0 23 128 d: 18
O: 0x10020570 24 110
P: 0x00000009 d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff00ff
    C"level_b" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0xFF96004B 18 0 d: 2 d: 1999 d: 12
O: 0x286EE64B 18 0 d: 6665 d: 12
O: 0xE628284B 18 0 d: 0 d: 0
O: 0x10018434 17 128 d: 0 d: 16
O: 0x100143B0 22 128
O: 0x10010340 15 128 d: e6 d: ffffff74 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Tank B" d: 16
O: 0x100143E0 22 192
O: 0x10010350 15 128 d: e6 d: ffffff5b d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"  0.0 %" d: 22
O: 0x1000C280 34 0
O: 0x100143E0 22 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C4E8 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 104 d: 2c d: 18
O: 0x10020598 24 110
P: 0x0000000A d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ffff
    C"level_b" d: 0 d: 0
    C"%5.1f %%" d: 0 d: 0
O: 0x100143E0 22 128 d: 0 d: b
O: 0x100285F0 11 192 d: f
O: 0x10010370 15 128 d: ffffff4c d: ffffffb0 d: f
O: 0x10010360 15 128 d: ffffffce d: ffffffb0 d: 12
O: 0x6E6E784B 18 0 d: 8 d: 1 d: 22
O: 0x1000C2A0 34 0
O: 0x100285F0 11 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C520 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 3 d: 1 d: 17
O: 0x100245E0 23 128 d: 18
O: 0x100205C0 24 110
P: 0x0000000B d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffffff
    C"flow" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0x6E6E784B 18 0 d: 2 d: 2666 d: 12
O: 0x28AA504B 18 0 d: 5998 d: 12
O: 0x50FF8C4B 18 0 d: 0 d: 0
O: 0x100285F0 11 128 d: 0 d: b
O: 0x10028610 11 192 d: f
O: 0x10010390 15 128 d: 32 d: ffffffb0 d: f
O: 0x10010380 15 128 d: b4 d: ffffffb0 d: 12
O: 0x6E6E784B 18 0 d: 8 d: 1 d: 22
O: 0x1000C2C0 34 0
O: 0x10028610 11 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C558 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 3 d: 1 d: 17
O: 0x10024620 23 128 d: 18
O: 0x100205E8 24 110
P: 0x0000000D d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff0000
    C"flow" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0x6E6E784B 18 0 d: 2 d: 2666 d: 12
O: 0x28AA504B 18 0 d: 5998 d: 12
O: 0x50FF8C4B 18 0 d: 0 d: 0
O: 0x10028610 11 128 d: 0 d: 10
O: 0x1002C680 16 192 d: 4 d: 12
O: 0xDC32324B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: f
O: 0x100103A0 15 128 d: 64 d: ffffff9c d: f
O: 0x100103B0 15 128 d: 82 d: ffffffc4 d: f
O: 0x100103C0 15 128 d: 82 d: ffffff9c d: f
O: 0x100103D0 15 128 d: 64 d: ffffffc4 d: 0 d: 22
O: 0x1000C2E0 34 0
O: 0x1002C680 16 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C590 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 3 d: 1 d: 17
O: 0x10024660 23 128 d: 18
O: 0x10020610 24 110
P: 0x0000000E d: 1 d: 1 d: 1
P: 0x0000000F
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ff00
    C"valve" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0xDC32324B 18 0 d: 1 d: 3fff d: 12
O: 0x3CDC5A4B 18 0 d: 0 d: 0
O: 0x1002C680 16 128 d: 0 d: 16
O: 0x10014410 22 128
O: 0x100103E0 15 128 d: 73 d: ffffff88 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"valve" d: 3
O: 0x10030710 3 192 d: f
O: 0x10010400 15 128 d: 0 d: ffffffb0 d: f
O: 0x100103F0 15 128 d: 28 d: ffffffb0 d: 12
O: 0x9696A04B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 22
O: 0x1000C300 34 0
O: 0x10030710 3 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C5C8 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 3 d: 1 d: 17
O: 0x100246A0 23 128 d: 18
O: 0x10020638 24 110
P: 0x00000010 d: 1 d: 1 d: 1
P: 0x00000011
    C: 0 
P: 0x00000000 d: 8 d: 3 0 1 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffff00
    C"pump_stop" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0x9696A04B 18 0 d: 1 d: 3fff d: 12
O: 0xDC32324B 18 0 d: 0 d: 0
O: 0x10030710 3 128 d: 0 d: 10
O: 0x1002C6B8 16 192 d: 3 d: 12
O: 0xF0F0F04B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: f
O: 0x10010410 15 128 d: 0 d: ffffffb0 d: f
O: 0x10010420 15 128 d: ffffffe2 d: ffffffc2 d: f
O: 0x10010430 15 128 d: ffffffe2 d: ffffff9e d: 0 d: 22
O: 0x1000C320 34 0
O: 0x1002C6B8 16 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C600 37 128 d: 6 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 24 d: 1e d: 18
O: 0x10020660 24 110
P: 0x00000012 d: 1 d: 1 d: 1
P: 0x00000013
    C: 0 
P: 0x00000000 d: 8 d: 3 0 360 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff0000ff
    C"angle" d: 0 d: 0 d: f
O: 0x10010440 15 128 d: 0 d: ffffffb0 d: 0 d: 0
O: 0x1002C6B8 16 128 d: 0 d: 16
O: 0x10014440 22 128
O: 0x10010450 15 128 d: 0 d: ffffff79 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"pump" d: 3
O: 0x1003073C 3 128 d: f
O: 0x10010470 15 128 d: 0 d: 46 d: f
O: 0x10010460 15 128 d: 30 d: 46 d: 12
O: 0xC8C8D24B 18 0 d: 0 d: 2 d: 1 d: 75 d: 0 d: b
O: 0x10028630 11 192 d: f
O: 0x10010490 15 128 d: 0 d: 46 d: f
O: 0x10010480 15 128 d: 0 d: 6e d: 12
O: 0xE628284B 18 0 d: 3 d: 1 d: 22
O: 0x1000C340 34 0
O: 0x10028630 11 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C638 37 128 d: 6 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 24 d: 1e d: 18
O: 0x10020688 24 110
P: 0x00000014 d: 1 d: 1 d: 1
P: 0x00000015
    C: 0 
P: 0x00000000 d: 8 d: 3 -135 135 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff00ff
    C"needle" d: 0 d: 0 d: f
O: 0x100104A0 15 128 d: 0 d: 46 d: 0 d: 0
O: 0x10028630 11 128 d: 0 d: 16
O: 0x10014470 22 192
O: 0x100104B0 15 128 d: 0 d: 5 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Pressure  0.00 bar" d: 22
O: 0x1000C360 34 0
O: 0x10014470 22 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C670 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 104 d: 2c d: 18
O: 0x100206B0 24 110
P: 0x00000016 d: 1 d: 1 d: 1
P: 0x00000017
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ffff
    C"pressure" d: 0 d: 0
    C"Pressure %5.2f bar" d: 0 d: 0
O: 0x10014470 22 128 d: 0 d: b
O: 0x10028650 11 128 d: f
O: 0x100104D0 15 128 d: ffffff6a d: 8c d: f
O: 0x100104C0 15 128 d: 96 d: 8c d: 12
O: 0x9696A04B 18 0 d: 2 d: 1 d: 11
O: 0x10018460 17 192 d: f
O: 0x100104F0 15 128 d: ffffff6a d: 90 d: f
O: 0x100104E0 15 128 d: ffffff7e d: a4 d: 12
O: 0xC8963C4B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C380 34 0
O: 0x10018460 17 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C6A8 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 4 d: 20 d: 18
O: 0x100206D8 24 110
P: 0x00000018 d: 1 d: 1 d: 1
P: 0x00000019
    C: 0 
P: 0x00000000 d: 8 d: 3 0 260 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffffff
    C"crate" d: 0 d: 0 d: 0 d: 0
O: 0x10018460 17 128 d: 0 d: 11
O: 0x1001848C 17 192 d: f
O: 0x10010510 15 128 d: ffffff65 d: ffffff21 d: f
O: 0x10010500 15 128 d: ffffffd3 d: ffffff45 d: 12
O: 0x465A8C4B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C3A0 34 0
O: 0x1001848C 17 128 d: 1 d: 21
O: 0x10008200 33 0
    C"V_Rule_Key" d: 6f d: 7
O: 0x100000D0 7 0 d: 1 d: 24
O: 0x100347A0 36 128 d: 1 d: 1 d: 1
    C"detail.v" d: 16
O: 0x100144A0 22 192
O: 0x10010520 15 128 d: ffffff9c d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x465A8C4B 18 0
    C"Details" d: 22
O: 0x1000C3C0 34 0
O: 0x100144A0 22 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000110 7 0 d: 1 d: 24
O: 0x100347C0 36 128 d: 1 d: 1 d: 1
    C"detail.v" d: 11
O: 0x100184B8 17 192 d: f
O: 0x10010540 15 128 d: 2d d: ffffff21 d: f
O: 0x10010530 15 128 d: 9b d: ffffff45 d: 12
O: 0x8C32324B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C3E0 34 0
O: 0x100184B8 17 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000150 7 0 d: 1 d: 24
O: 0x100347E0 36 128 d: 1 d: 1 d: b d: 16
O: 0x100144D0 22 192
O: 0x10010550 15 128 d: 64 d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x8C32324B 18 0
    C"Quit" d: 22
O: 0x1000C400 34 0
O: 0x100144D0 22 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000190 7 0 d: 1 d: 24
O: 0x10034800 36 128 d: 1 d: 1 d: b d: 1b
O: 0x10038830 27 192
O: 0x10010570 15 128 d: fffffef7 d: ffffff21
O: 0x10010560 15 128 d: ffffff47 d: ffffff45 d: 0 d: 4
O: 0x00000013 4 0 d: 1 d: 1
P: 0x0000001A d: 1 d: 1 d: 1
P: 0x0000001B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 1 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ff00
    C"pump_button" d: 0 d: 1c
O: 0x1003C8C0 28 128
    C"VNbutton" d: 1
O: 0x10004128 9 128
O: 0x100001D0 7 0 d: 7 d: 11
O: 0x100184E4 17 128 d: f
O: 0x10010580 15 128 d: ffffff9c d: ffffffd8 d: f
O: 0x10010590 15 128 d: 64 d: 28 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x10018510 17 128 d: f
O: 0x100105A0 15 128 d: ffffffa6 d: ffffffe2 d: f
O: 0x100105B0 15 128 d: 5a d: 1e d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x1001853C 17 128 d: f
O: 0x100105C0 15 128 d: ffffff9c d: ffffff38 d: f
O: 0x100105D0 15 128 d: 64 d: ffffffc4 d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 11
O: 0x10018568 17 128 d: f
O: 0x100105E0 15 128 d: ffffffa6 d: ffffff92 d: f
O: 0x100105F0 15 128 d: 5a d: ffffffba d: 12
O: 0xE1E1EB4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x10018594 17 128 d: f
O: 0x10010600 15 128 d: ffffffa6 d: ffffff42 d: f
O: 0x10010610 15 128 d: 5a d: ffffff6a d: 12
O: 0x78788C4B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x100185C0 17 128 d: f
O: 0x10010620 15 128 d: ffffff6a d: 3c d: f
O: 0x10010630 15 128 d: 96 d: 6e d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10014500 22 128
O: 0x10010640 15 128 d: 0 d: 5f d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNbutton" d: 0 d: 0 d: 7
O: 0x100184E4 17 128
    C"Layout.area"
O: 0x10018510 17 128
    C"Item.area"
O: 0x1001853C 17 128
    C"Objects.area"
O: 0x10018568 17 128
    C"Off.object"
O: 0x10018594 17 128
    C"Off_press.object"
O: 0x100185C0 17 128
    C"Flags.area"
O: 0x10014500 22 128
    C"VNtype.flag"
    C: 0  d: 0
    C"" d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C"button.v"
P: 0x666CE2B1 d: 1
    C"Pump" d: 0 d: 1 d: 1 1 d: 0 d: 13
     d: 22
O: 0x1000C420 34 0
O: 0x10038830 27 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000250 7 0 d: 1 d: 24
O: 0x10034820 36 128 d: 2 d: 1 d: 14
P: 0x00000011
    C"1" d: 16
O: 0x10014530 22 128
O: 0x10010650 15 128 d: fffffedc d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Pump" d: 1b
O: 0x10038880 27 192
O: 0x10010670 15 128 d: b9 d: ffffff21
O: 0x10010660 15 128 d: 109 d: ffffff45 d: 0 d: 4
O: 0x00000013 4 0 d: 1 d: 1
P: 0x0000001C d: 1 d: 1 d: 1
P: 0x0000001D
    C: 0 
P: 0x00000000 d: 8 d: 3 0 1 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff0000ff
    C"mode_item" d: 0 d: 1c
O: 0x1003CA30 28 128
    C"VNtoggle" d: 1
O: 0x10004170 9 128
O: 0x10000290 7 0 d: 6 d: 11
O: 0x100185EC 17 128 d: f
O: 0x10010680 15 128 d: ffffff9c d: ffffffd8 d: f
O: 0x10010690 15 128 d: 64 d: 28 d: 12
O: 0xBEBEC84B 18 0 d: 0 d: 1 d: 1 d: 66 d: 0 d: 11
O: 0x10018618 17 128 d: f
O: 0x100106A0 15 128 d: ffffffa6 d: ffffffe2 d: f
O: 0x100106B0 15 128 d: 5a d: 1e d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10014560 22 128
O: 0x100106C0 15 128 d: 0 d: 0 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Item" d: 11
O: 0x10018644 17 128 d: f
O: 0x100106D0 15 128 d: ffffff6a d: 3c d: f
O: 0x100106E0 15 128 d: 96 d: 8c d: 12
O: 0x14141E4B 18 0 d: 0 d: 1 d: 1 d: 75 d: 0 d: 16
O: 0x10014590 22 128
O: 0x100106F0 15 128 d: 0 d: 5f d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"VNtype: VNtoggle" d: 16
O: 0x100145C0 22 128
O: 0x10010700 15 128 d: 0 d: 7d d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0x14141E4B 18 0 d: 0
    C"Wrap: yes" d: 0 d: 0 d: 6
O: 0x100185EC 17 128
    C"Layout.area"
O: 0x10018618 17 128
    C"Item.area"
O: 0x10014560 22 128
    C"Item.text"
O: 0x10018644 17 128
    C"Flags.area"
O: 0x10014590 22 128
    C"VNtype.flag"
O: 0x100145C0 22 128
    C"Wrap.flag"
    C: 0  d: 0
    C"" d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C: 0  d: 1
    C"toggle.v"
P: 0x666D36D1 d: 2
    C"Auto"
    C"Manual" d: 0 d: 1 d: 2 1 2 d: 0
     d: 13 d: 22
O: 0x1000C440 34 0
O: 0x10038880 27 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000310 7 0 d: 1 d: 24
O: 0x10034840 36 128 d: 3 d: 1 d: 14
P: 0x0000001E
    C"1" d: 11
O: 0x10018670 17 192 d: f
O: 0x10010720 15 128 d: 114 d: ffffff29 d: f
O: 0x10010710 15 128 d: 12c d: ffffff3d d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C460 34 0
O: 0x10018670 17 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C6E0 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 3 d: 1 d: 17
O: 0x100246E0 23 128 d: 18
O: 0x10020700 24 110
P: 0x0000001F d: 1 d: 1 d: 1
P: 0x0000001E
    C: 0 
P: 0x00000000 d: 8 d: 3 0 1 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff00ff
    C"mode" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0x286EE64B 18 0 d: 1 d: 3fff d: 12
O: 0xFF96004B 18 0 d: 0 d: 0
O: 0x10018670 17 128 d: 0 d: 0 d: 12
O: 0x1820304B 18 0
O: 0x1000C200 34 0
O: 0x100040E0 9 128 d: 1 d: 21
O: 0x10008170 33 0
    C"V_DR_SCALE_FACTOR" d: 66 1 d: d
O: 0x100183DC 17 128
    C"water_a"
O: 0x10018434 17 128
    C"water_b"
O: 0x1002C680 16 128
    C"valve"
O: 0x10030710 3 128
    C"pump_housing"
O: 0x1002C6B8 16 128
    C"impeller"
O: 0x10028630 11 128
    C"needle"
O: 0x10014470 22 128
    C"pressure_text"
O: 0x10018460 17 128
    C"crate"
O: 0x1001848C 17 128
    C"details_button"
O: 0x100184B8 17 128
    C"quit_button"
O: 0x10038830 27 128
    C"pump_button"
O: 0x10038880 27 128
    C"mode_toggle"
O: 0x10018670 17 128
    C"mode_lamp" d: de
P: 0x00000002
P: 0x00000020 d: 14d
P: 0x00000020
P: 0x00000000 d: 5 d: 3
    C"plant"
P: 0x00000000 d: 0 d: 0 d: 0 d: 2
P: 0x00000004
P: 0x00000002
    C"FDSeval" d: 1 d: 378
P: 0x00000021
P: 0x00000020
    C"Initialize"
    C"FDSeval"
P: 0x00000022 d: 309
P: 0x00000022
P: 0x00000000
    C"Initial eqs" d: 3
    C"i = 0" d: 2 d: 378
P: 0x00000023
P: 0x00000020
    C"Read"
    C"FDSeval"
P: 0x00000024 d: 309
P: 0x00000024
P: 0x00000000
    C"Update eqs" d: 3
    C"i = i + 1; p = 5 + 4 * sin(i / 6)" d: 3 d: 378
P: 0x00000025
P: 0x00000020
    C"Terminate"
    C"FDSeval"
P: 0x00000000 d: 0
P: 0x00000000 d: 1bc
P: 0x00000004
P: 0x00000008
    C"8" 0 d: 1 d: 1 d: 1
    C"level_a"
P: 0x00000026
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000027
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000028 d: 309
P: 0x00000028
P: 0x00000000
    C"expression" d: 3
    C"50 + 45 * sin(i / 8)" d: 0 d: 22b
P: 0x00000026
P: 0x00000029 d: 0
P: 0x00000006 d: 22b
P: 0x00000029
P: 0x0000002A d: 0
P: 0x00000005 d: 22b
P: 0x0000002A
P: 0x00000000 d: 0
P: 0x00000003 d: 1bc
P: 0x00000008
P: 0x0000000C
    C"8" 0 d: 1 d: 1 d: 1
    C"level_b"
P: 0x0000002B
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x0000002C
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x0000002D d: 309
P: 0x0000002D
P: 0x00000000
    C"expression" d: 3
    C"50 - 45 * sin(i / 11)" d: 0 d: 22b
P: 0x0000002B
P: 0x0000002E d: 0
P: 0x0000000A d: 22b
P: 0x0000002E
P: 0x0000002F d: 0
P: 0x00000009 d: 22b
P: 0x0000002F
P: 0x00000000 d: 0
P: 0x00000007 d: 1bc
P: 0x0000000C
P: 0x0000000F
    C"8" 0 d: 1 d: 1 d: 1
    C"flow"
P: 0x00000030
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000031
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000032 d: 309
P: 0x00000032
P: 0x00000000
    C"expression" d: 3
    C"100 * tri(i, 30)" d: 0 d: 22b
P: 0x00000030
P: 0x00000033 d: 0
P: 0x0000000D d: 22b
P: 0x00000033
P: 0x00000000 d: 0
P: 0x0000000B d: 1bc
P: 0x0000000F
P: 0x00000013
    C"8" 0 d: 1 d: 1 d: 1
    C"valve"
P: 0x00000034
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000035
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000036 d: 309
P: 0x00000036
P: 0x00000000
    C"expression" d: 3
    C"100 * saw(i, 24)" d: 0 d: 22b
P: 0x00000034
P: 0x00000000 d: 0
P: 0x0000000E d: 1bc
P: 0x00000013
P: 0x00000017
    C"8" 0 d: 1 d: 1 d: 1
    C"angle"
P: 0x00000037
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000038
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000039 d: 309
P: 0x00000039
P: 0x00000000
    C"expression" d: 3
    C"fmod(i * 15, 360)" d: 0 d: 22b
P: 0x00000037
P: 0x00000000 d: 0
P: 0x00000012 d: 1bc
P: 0x00000017
P: 0x00000015
    C"8" 0 d: 1 d: 1 d: 1
    C"pressure"
P: 0x0000003A
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x0000003B
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x0000003C d: 309
P: 0x0000003C
P: 0x00000000
    C"expression" d: 3
    C"p" d: 0 d: 22b
P: 0x0000003A
P: 0x00000000 d: 0
P: 0x00000016 d: 1bc
P: 0x00000015
P: 0x00000019
    C"8" 0 d: 1 d: 1 d: 1
    C"needle"
P: 0x0000003D
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x0000003E
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x0000003F d: 309
P: 0x0000003F
P: 0x00000000
    C"expression" d: 3
    C"135 - 27 * p" d: 0 d: 22b
P: 0x0000003D
P: 0x00000000 d: 0
P: 0x00000014 d: 1bc
P: 0x00000019
P: 0x00000011
    C"8" 0 d: 1 d: 1 d: 1
    C"crate"
P: 0x00000040
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000041
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000042 d: 309
P: 0x00000042
P: 0x00000000
    C"expression" d: 3
    C"260 * tri(i, 40)" d: 0 d: 22b
P: 0x00000040
P: 0x00000000 d: 0
P: 0x00000018 d: 1bc
P: 0x00000011
P: 0x0000001E
    C"8" 0 d: 1 d: 1 d: 1
    C"pump_stop"
P: 0x00000043
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000044
P: 0x00000020
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000045 d: 309
P: 0x00000045
P: 0x00000046
    C"expression" d: 3
    C"$1 % 2" d: 309
P: 0x00000046
P: 0x00000047
    C"Value $1" d: 0
P: 0x00000011 d: 309
P: 0x00000047
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000043
P: 0x00000048 d: 2
P: 0x10034820 d: 22b
P: 0x00000048
P: 0x00000049 d: 0
P: 0x00000010 d: 22b
P: 0x00000049
P: 0x00000000 d: 1
P: 0x00000046 d: 1bc
P: 0x0000001E
P: 0x0000001B
    C"8" 0 d: 1 d: 1 d: 1
    C"mode"
P: 0x0000004A
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x0000004B
P: 0x00000020
    C"Read Data Source Value"
    C"FDSeval"
P: 0x0000004C d: 309
P: 0x0000004C
P: 0x0000004D
    C"expression" d: 3
    C"$1 % 2" d: 309
P: 0x0000004D
P: 0x0000004E
    C"Value $1" d: 0
P: 0x0000001E d: 309
P: 0x0000004E
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x0000004A
P: 0x0000004F d: 0
P: 0x0000001F d: 22b
P: 0x0000004F
P: 0x00000050 d: 2
P: 0x10034840 d: 22b
P: 0x00000050
P: 0x00000000 d: 1
P: 0x0000004D d: 1bc
P: 0x0000001B
P: 0x0000001D
    C"8" 0 d: 1 d: 1 d: 1
    C"pump_button"
P: 0x00000051
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000052
P: 0x00000020
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000053 d: 309
P: 0x00000053
P: 0x00000054
    C"expression" d: 3
    C"$1" d: 309
P: 0x00000054
P: 0x00000055
    C"Value $1" d: 0
P: 0x0000001B d: 309
P: 0x00000055
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000051
P: 0x00000056 d: 0
P: 0x0000001A d: 22b
P: 0x00000056
P: 0x00000000 d: 1
P: 0x00000054 d: 1bc
P: 0x0000001D
P: 0x00000057
    C"8" 0 d: 1 d: 1 d: 1
    C"mode_item"
P: 0x00000058
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000059
P: 0x00000020
    C"Read Data Source Value"
    C"FDSeval"
P: 0x0000005A d: 309
P: 0x0000005A
P: 0x0000005B
    C"expression" d: 3
    C"$1" d: 309
P: 0x0000005B
P: 0x0000005C
    C"Value $1" d: 0
P: 0x0000001D d: 309
P: 0x0000005C
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000058
P: 0x0000005D d: 0
P: 0x0000001C d: 22b
P: 0x0000005D
P: 0x00000000 d: 1
P: 0x0000005B d: 1bc
P: 0x00000057
P: 0x0000005E
    C"8" 0 d: 1 d: 1 d: 1
    C"day"
P: 0x00000000
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x0000005F
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000060 d: 309
P: 0x00000060
P: 0x00000000
    C"expression" d: 3
    C"0" d: 0 d: 1bc
P: 0x0000005E
P: 0x00000061
    C"8" 0 d: 1 d: 1 d: 1
    C"clock"
P: 0x00000000
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000062
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000063 d: 309
P: 0x00000063
P: 0x00000000
    C"expression" d: 3
    C"i * 10000" d: 0 d: 1bc
P: 0x00000061
P: 0x00000064
    C"8" 0 d: 10 d: 1 d: 10
    C"spectrum"
P: 0x00000000
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000065
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000066 d: 309
P: 0x00000066
P: 0x00000000
    C"expression" d: 3
    C"50 + 45 * sin(i / 5)" d: 0 d: 1bc
P: 0x00000064
P: 0x00000067
    C"9d" d: 20 0 d: 2 d: 1 d: 2
    C"valve_state"
P: 0x00000000
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x00000068
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x00000069 d: 309
P: 0x00000069
P: 0x00000000
    C"expression" d: 3
    C"67 + 12 * floor(2 * saw(i, 24))" d: 0 d: 1bc
P: 0x00000067
P: 0x0000006A
    C"9d" d: 20 0 d: 2 d: 1 d: 2
    C"band"
P: 0x00000000
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x0000006B
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x0000006C d: 309
P: 0x0000006C
P: 0x00000000
    C"expression" d: 3
    C"65 + floor(p)" d: 0 d: 1bc
P: 0x0000006A
P: 0x00000000
    C"8" 0 d: 1 d: 1 d: 1
    C"zoom"
P: 0x00000000
P: 0x00000020 d: 1 d: 4 d: 378
P: 0x0000006D
P: 0x00000020
    C"Eval String"
    C"FDSeval"
P: 0x0000006E d: 309
P: 0x0000006E
P: 0x00000000
    C"expression" d: 3
    C"0.8 + 0.3 * sin(i / 7)" d: 0
