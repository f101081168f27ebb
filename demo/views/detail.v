OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C"qnkit demo: the plant's values in detail"
O: 0x100040E0 9 192
O: 0x10000090 7 0 d: 1c d: 16
O: 0x10014500 22 128
O: 0x10010710 15 128 d: 0 d: d7 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Plant details" d: 16
O: 0x10014470 22 128
O: 0x10010720 15 128 d: fffffef7 d: 8c d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Tank A" d: 11
O: 0x10018670 17 128 d: f
O: 0x10010670 15 128 d: ffffff29 d: 7c d: f
O: 0x10010660 15 128 d: ffffffc9 d: 9c d: 12
O: 0xC8C8D24B 18 0 d: 0 d: 1 d: 2 d: 75 d: 0 d: 11
O: 0x100185C0 17 192 d: f
O: 0x10010630 15 128 d: ffffff2c d: 7f d: f
O: 0x10010640 15 128 d: ffffffc6 d: 99 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C440 34 0
O: 0x100185C0 17 128 d: 1 d: 21
O: 0x100081B8 33 0
    C"V_Dyn_Key" d: 64 d: 25
O: 0x1001C6E0 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 2 d: 1 d: c d: 28 d: 18
O: 0x10020700 24 110
P: 0x00000003 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ffff
    C"level_a" d: 0 d: 0 0 1 d: 0 d: 0
     d: 3 d: 1 d: 17
O: 0x100246E0 23 128 d: 18
O: 0x100206D8 24 110
P: 0x00000005 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffffff
    C"level_a" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0xFF96004B 18 0 d: 2 d: 1999 d: 12
O: 0x286EE64B 18 0 d: 6665 d: 12
O: 0xE628284B 18 0 d: 0 d: 0
O: 0x100185C0 17 128 d: 0 d: 16
O: 0x10014530 22 192
O: 0x10010620 15 128 d: 5 d: 8c d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"  0.00" d: 22
O: 0x1000C420 34 0
O: 0x10014530 22 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C6A8 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 104 d: 2c d: 18
O: 0x100206B0 24 110
P: 0x00000006 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff0000
    C"level_a" d: 0 d: 0
    C"%5.1f %%" d: 0 d: 0
O: 0x10014530 22 128 d: 0 d: 16
O: 0x100144D0 22 128
O: 0x10010610 15 128 d: fffffef7 d: 46 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Tank B" d: 11
O: 0x10018594 17 128 d: f
O: 0x100105F0 15 128 d: ffffff29 d: 36 d: f
O: 0x10010600 15 128 d: ffffffc9 d: 56 d: 12
O: 0xC8C8D24B 18 0 d: 0 d: 1 d: 2 d: 75 d: 0 d: 11
O: 0x10018568 17 192 d: f
O: 0x100105D0 15 128 d: ffffff2c d: 39 d: f
O: 0x100105E0 15 128 d: ffffffc6 d: 53 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C3E0 34 0
O: 0x10018568 17 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C670 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 2 d: 1 d: c d: 28 d: 18
O: 0x10020688 24 110
P: 0x00000007 d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ff00
    C"level_b" d: 0 d: 0 0 1 d: 0 d: 0
     d: 3 d: 1 d: 17
O: 0x100246A0 23 128 d: 18
O: 0x10020660 24 110
P: 0x00000009 d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffff00
    C"level_b" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0xFF96004B 18 0 d: 2 d: 1999 d: 12
O: 0x286EE64B 18 0 d: 6665 d: 12
O: 0xE628284B 18 0 d: 0 d: 0
O: 0x10018568 17 128 d: 0 d: 16
O: 0x100144A0 22 192
O: 0x100105C0 15 128 d: 5 d: 46 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"  0.00" d: 22
O: 0x1000C3A0 34 0
O: 0x100144A0 22 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C638 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 104 d: 2c d: 18
O: 0x10020638 24 110
P: 0x0000000A d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff0000ff
    C"level_b" d: 0 d: 0
    C"%5.1f %%" d: 0 d: 0
O: 0x100144A0 22 128 d: 0 d: 16
O: 0x10014440 22 128
O: 0x100105B0 15 128 d: fffffef7 d: 0 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Flow" d: 11
O: 0x1001853C 17 128 d: f
O: 0x10010590 15 128 d: ffffff29 d: fffffff0 d: f
O: 0x100105A0 15 128 d: ffffffc9 d: 10 d: 12
O: 0xC8C8D24B 18 0 d: 0 d: 1 d: 2 d: 75 d: 0 d: 11
O: 0x10018510 17 192 d: f
O: 0x10010560 15 128 d: ffffff2c d: fffffff3 d: f
O: 0x10010580 15 128 d: ffffffc6 d: d d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C380 34 0
O: 0x10018510 17 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C600 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 2 d: 1 d: c d: 28 d: 18
O: 0x10020610 24 110
P: 0x0000000B d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff00ff
    C"flow" d: 0 d: 0 0 1 d: 0 d: 0
     d: 3 d: 1 d: 17
O: 0x10024660 23 128 d: 18
O: 0x10020570 24 110
P: 0x0000000D d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ffff
    C"flow" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0xFF96004B 18 0 d: 2 d: 1999 d: 12
O: 0x286EE64B 18 0 d: 6665 d: 12
O: 0xE628284B 18 0 d: 0 d: 0
O: 0x10018510 17 128 d: 0 d: 16
O: 0x10014410 22 192
O: 0x10010570 15 128 d: 5 d: 0 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"  0.00" d: 22
O: 0x1000C360 34 0
O: 0x10014410 22 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C5C8 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 104 d: 2c d: 18
O: 0x10020548 24 110
P: 0x0000000E d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffffff
    C"flow" d: 0 d: 0
    C"%5.1f %%" d: 0 d: 0
O: 0x10014410 22 128 d: 0 d: 16
O: 0x100143E0 22 128
O: 0x10010530 15 128 d: fffffef7 d: ffffffba d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Pressure" d: 11
O: 0x100184E4 17 128 d: f
O: 0x10010500 15 128 d: ffffff29 d: ffffffaa d: f
O: 0x10010540 15 128 d: ffffffc9 d: ffffffca d: 12
O: 0xC8C8D24B 18 0 d: 0 d: 1 d: 2 d: 75 d: 0 d: 11
O: 0x100184B8 17 192 d: f
O: 0x100104E0 15 128 d: ffffff2c d: ffffffad d: f
O: 0x10010510 15 128 d: ffffffc6 d: ffffffc7 d: 12
O: 0x286EE64B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C340 34 0
O: 0x100184B8 17 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C590 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 2 d: 1 d: c d: 28 d: 18
O: 0x100204F8 24 110
P: 0x0000000F d: 1 d: 1 d: 1
P: 0x00000010
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff0000
    C"pressure" d: 0 d: 0 0 1 d: 0 d: 0
     d: 3 d: 1 d: 17
O: 0x100245A0 23 128 d: 18
O: 0x100204D0 24 110
P: 0x00000011 d: 1 d: 1 d: 1
P: 0x00000010
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff00ff00
    C"pressure" d: 0 d: 0 d: 0 d: 124f d: 12
O: 0xFF96004B 18 0 d: 2 d: fffffffe d: 12
O: 0x286EE64B 18 0 d: fffffff8 d: 12
O: 0xE628284B 18 0 d: 0 d: 0
O: 0x100184B8 17 128 d: 0 d: 16
O: 0x100143B0 22 192
O: 0x100104F0 15 128 d: 5 d: ffffffba d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"  0.00" d: 22
O: 0x1000C320 34 0
O: 0x100143B0 22 128 d: 1 d: 21
O: 0x100081B8 33 0 d: 25
O: 0x1001C4B0 37 128 d: 3 d: ffffffff
O: 0xFFFFFFFF 63 0 d: 10 d: 1 d: 1 d: 104 d: 2c d: 18
O: 0x100205E8 24 110
P: 0x00000012 d: 1 d: 1 d: 1
P: 0x00000010
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffffff00
    C"pressure" d: 0 d: 0
    C"%5.2f bar" d: 0 d: 0
O: 0x100143B0 22 128 d: 0 d: 8
O: 0x10040950 8 128
P: 0x00000013
    C"Plant values" d: 0 d: ff9000f d: 4
P: 0x00000014 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000015 d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000016 d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000017 d: 1 d: 1 d: 1
P: 0x00000010
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Pressure" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x00000018
    C"Bar Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100104A0 15 128 d: 46 d: 14
O: 0x100104B0 15 128 d: b9 d: b4
O: 0xC8C8D24B 18 0
O: 0x1820304B 18 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 0 d: 0 d: 0 d: 0 d: 0 d: 8
O: 0x10040A28 8 128
P: 0x00000019
    C"Shares" d: 0 d: ff9000f d: 3
P: 0x0000001A d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000001B d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x0000001C d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x0000001D
    C"Pie Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010490 15 128 d: c3 d: 14
O: 0x10010480 15 128 d: 136 d: b4
O: 0xC8C8D24B 18 0
O: 0x1820304B 18 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 0 d: 0 d: 0 d: 0 d: 8
O: 0x10040B00 8 128
P: 0x0000001E
    C"Pressure" d: 0 d: ff9000f d: 1
P: 0x0000001F d: 1 d: 1 d: 1
P: 0x00000010
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"bar" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x00000020
    C"Dial" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010430 15 128 d: 46 d: ffffff6a
O: 0x10010440 15 128 d: b9 d: 5
O: 0xC8C8D24B 18 0
O: 0x1820304B 18 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 0 d: 0 d: 8
O: 0x10040BD8 8 128
P: 0x00000021
    C"Levels" d: 0 d: ff9000f d: 2
P: 0x00000022 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000023 d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x00000024
    C"Digital Readout" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010410 15 128 d: c3 d: ffffff6a
O: 0x10010420 15 128 d: 136 d: 5
O: 0xC8C8D24B 18 0
O: 0x1820304B 18 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 0 d: 0 d: 0 d: 8
O: 0x10040CB0 8 128
P: 0x00000025
    C"Recent values" d: 0 d: ff9000f d: 4
P: 0x00000026 d: 1 d: 1 d: 1
P: 0x00000004
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000027 d: 1 d: 1 d: 1
P: 0x00000008
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000028 d: 1 d: 1 d: 1
P: 0x0000000C
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000029 d: 1 d: 1 d: 1
P: 0x00000010
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Pressure" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 3c d: 0
P: 0x0000002A
    C"Raster Strip Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010400 15 128 d: fffffef7 d: ffffff4c
O: 0x100103F0 15 128 d: 37 d: ffffffa1
O: 0xC8C8D24B 18 0
O: 0x1820304B 18 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 0 d: 0 d: 0 d: 0 d: 0 d: 11
O: 0x1001848C 17 192 d: f
O: 0x100103C0 15 128 d: fffffecf d: ffffff21 d: f
O: 0x100103D0 15 128 d: ffffff3d d: ffffff45 d: 12
O: 0x465A8C4B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C300 34 0
O: 0x1001848C 17 128 d: 1 d: 21
O: 0x10008200 33 0
    C"V_Rule_Key" d: 6f d: 7
O: 0x10000250 7 0 d: 1 d: 24
O: 0x10034840 36 128 d: 1 d: 1 d: 1
    C"graphs.v" d: 16
O: 0x10014380 22 192
O: 0x100103B0 15 128 d: ffffff06 d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x465A8C4B 18 0
    C"Graphs" d: 22
O: 0x1000C2E0 34 0
O: 0x10014380 22 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000210 7 0 d: 1 d: 24
O: 0x10034820 36 128 d: 1 d: 1 d: 1
    C"graphs.v" d: 11
O: 0x10018460 17 192 d: f
O: 0x10010320 15 128 d: ffffff65 d: ffffff21 d: f
O: 0x100103A0 15 128 d: ffffffd3 d: ffffff45 d: 12
O: 0x465A8C4B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C260 34 0
O: 0x10018460 17 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x100001D0 7 0 d: 1 d: 24
O: 0x100347E0 36 128 d: 1 d: 1 d: 2 d: 16
O: 0x10014350 22 192
O: 0x10010330 15 128 d: ffffff9c d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x465A8C4B 18 0
    C"Back" d: 22
O: 0x1000C220 34 0
O: 0x10014350 22 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000150 7 0 d: 1 d: 24
O: 0x100347A0 36 128 d: 1 d: 1 d: 2 d: 11
O: 0x10018434 17 192 d: f
O: 0x100102D0 15 128 d: 2d d: ffffff21 d: f
O: 0x100102C0 15 128 d: 9b d: ffffff45 d: 12
O: 0x8C32324B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C200 34 0
O: 0x10018434 17 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x100000D0 7 0 d: 1 d: 24
O: 0x10034800 36 128 d: 1 d: 1 d: b d: 16
O: 0x10014320 22 192
O: 0x10010650 15 128 d: 64 d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x8C32324B 18 0
    C"Quit" d: 22
O: 0x1000C400 34 0
O: 0x10014320 22 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000050 7 0 d: 1 d: 24
O: 0x100347C0 36 128 d: 1 d: 1 d: b d: 0 d: 12
O: 0x1820304B 18 0
O: 0x1000C460 34 0
O: 0x100040E0 9 128 d: 1 d: 21
O: 0x10008170 33 0
    C"V_DR_SCALE_FACTOR" d: 66 1 d: 8
O: 0x10040950 8 128
    C"values_graph"
O: 0x10040A28 8 128
    C"values_pie"
O: 0x10040B00 8 128
    C"pressure_dial"
O: 0x10040BD8 8 128
    C"levels_readout"
O: 0x10040CB0 8 128
    C"values_strip"
O: 0x1001848C 17 128
    C"graphs_button"
O: 0x10018460 17 128
    C"back_button"
O: 0x10018434 17 128
    C"quit_button" d: de
P: 0x00000002
P: 0x0000002B d: 14d
P: 0x0000002B
P: 0x00000000 d: 5 d: 3
    C"plant"
P: 0x00000000 d: 0 d: 0 d: 0 d: 2
P: 0x00000004
P: 0x00000002
    C"FDSeval" d: 1 d: 378
P: 0x0000002C
P: 0x0000002B
    C"Initialize"
    C"FDSeval"
P: 0x0000002D d: 309
P: 0x0000002D
P: 0x00000000
    C"Initial eqs" d: 3
    C"i = 0" d: 2 d: 378
P: 0x0000002E
P: 0x0000002B
    C"Read"
    C"FDSeval"
P: 0x0000002F d: 309
P: 0x0000002F
P: 0x00000000
    C"Update eqs" d: 3
    C"i = i + 1; p = 5 + 4 * sin(i / 6)" d: 3 d: 378
P: 0x00000030
P: 0x0000002B
    C"Terminate"
    C"FDSeval"
P: 0x00000000 d: 0
P: 0x00000000 d: 1bc
P: 0x00000004
P: 0x00000008
    C"8" 0 d: 1 d: 1 d: 1
    C"level_a"
P: 0x00000031
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000032
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000033 d: 309
P: 0x00000033
P: 0x00000000
    C"expression" d: 3
    C"50 + 45 * sin(i / 8)" d: 0 d: 22b
P: 0x00000031
P: 0x00000034 d: 0
P: 0x00000026 d: 22b
P: 0x00000034
P: 0x00000035 d: 0
P: 0x00000022 d: 22b
P: 0x00000035
P: 0x00000036 d: 0
P: 0x0000001A d: 22b
P: 0x00000036
P: 0x00000037 d: 0
P: 0x00000014 d: 22b
P: 0x00000037
P: 0x00000038 d: 0
P: 0x00000006 d: 22b
P: 0x00000038
P: 0x00000039 d: 0
P: 0x00000005 d: 22b
P: 0x00000039
P: 0x00000000 d: 0
P: 0x00000003 d: 1bc
P: 0x00000008
P: 0x0000000C
    C"8" 0 d: 1 d: 1 d: 1
    C"level_b"
P: 0x0000003A
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000003B
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x0000003C d: 309
P: 0x0000003C
P: 0x00000000
    C"expression" d: 3
    C"50 - 45 * sin(i / 11)" d: 0 d: 22b
P: 0x0000003A
P: 0x0000003D d: 0
P: 0x00000027 d: 22b
P: 0x0000003D
P: 0x0000003E d: 0
P: 0x00000023 d: 22b
P: 0x0000003E
P: 0x0000003F d: 0
P: 0x0000001B d: 22b
P: 0x0000003F
P: 0x00000040 d: 0
P: 0x00000015 d: 22b
P: 0x00000040
P: 0x00000041 d: 0
P: 0x0000000A d: 22b
P: 0x00000041
P: 0x00000042 d: 0
P: 0x00000009 d: 22b
P: 0x00000042
P: 0x00000000 d: 0
P: 0x00000007 d: 1bc
P: 0x0000000C
P: 0x00000043
    C"8" 0 d: 1 d: 1 d: 1
    C"flow"
P: 0x00000044
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000045
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000046 d: 309
P: 0x00000046
P: 0x00000000
    C"expression" d: 3
    C"100 * tri(i, 30)" d: 0 d: 22b
P: 0x00000044
P: 0x00000047 d: 0
P: 0x00000028 d: 22b
P: 0x00000047
P: 0x00000048 d: 0
P: 0x0000001C d: 22b
P: 0x00000048
P: 0x00000049 d: 0
P: 0x00000016 d: 22b
P: 0x00000049
P: 0x0000004A d: 0
P: 0x0000000E d: 22b
P: 0x0000004A
P: 0x0000004B d: 0
P: 0x0000000D d: 22b
P: 0x0000004B
P: 0x00000000 d: 0
P: 0x0000000B d: 1bc
P: 0x00000043
P: 0x0000004C
    C"8" 0 d: 1 d: 1 d: 1
    C"valve"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000004D
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x0000004E d: 309
P: 0x0000004E
P: 0x00000000
    C"expression" d: 3
    C"100 * saw(i, 24)" d: 0 d: 1bc
P: 0x0000004C
P: 0x00000010
    C"8" 0 d: 1 d: 1 d: 1
    C"angle"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000004F
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000050 d: 309
P: 0x00000050
P: 0x00000000
    C"expression" d: 3
    C"fmod(i * 15, 360)" d: 0 d: 1bc
P: 0x00000010
P: 0x00000051
    C"8" 0 d: 1 d: 1 d: 1
    C"pressure"
P: 0x00000052
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000053
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000054 d: 309
P: 0x00000054
P: 0x00000000
    C"expression" d: 3
    C"p" d: 0 d: 22b
P: 0x00000052
P: 0x00000055 d: 0
P: 0x00000029 d: 22b
P: 0x00000055
P: 0x00000056 d: 0
P: 0x0000001F d: 22b
P: 0x00000056
P: 0x00000057 d: 0
P: 0x00000017 d: 22b
P: 0x00000057
P: 0x00000058 d: 0
P: 0x00000012 d: 22b
P: 0x00000058
P: 0x00000059 d: 0
P: 0x00000011 d: 22b
P: 0x00000059
P: 0x00000000 d: 0
P: 0x0000000F d: 1bc
P: 0x00000051
P: 0x0000005A
    C"8" 0 d: 1 d: 1 d: 1
    C"needle"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000005B
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x0000005C d: 309
P: 0x0000005C
P: 0x00000000
    C"expression" d: 3
    C"135 - 27 * p" d: 0 d: 1bc
P: 0x0000005A
P: 0x0000005D
    C"8" 0 d: 1 d: 1 d: 1
    C"crate"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000005E
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x0000005F d: 309
P: 0x0000005F
P: 0x00000000
    C"expression" d: 3
    C"260 * tri(i, 40)" d: 0 d: 1bc
P: 0x0000005D
P: 0x00000060
    C"8" 0 d: 1 d: 1 d: 1
    C"pump_stop"
P: 0x00000061
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000062
P: 0x0000002B
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000063 d: 309
P: 0x00000063
P: 0x00000064
    C"expression" d: 3
    C"$1 % 2" d: 309
P: 0x00000064
P: 0x00000065
    C"Value $1" d: 0
P: 0x0000005D d: 309
P: 0x00000065
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000061
P: 0x00000000 d: 1
P: 0x00000064 d: 1bc
P: 0x00000060
P: 0x00000066
    C"8" 0 d: 1 d: 1 d: 1
    C"mode"
P: 0x00000067
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000068
P: 0x0000002B
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000069 d: 309
P: 0x00000069
P: 0x0000006A
    C"expression" d: 3
    C"$1 % 2" d: 309
P: 0x0000006A
P: 0x0000006B
    C"Value $1" d: 0
P: 0x00000060 d: 309
P: 0x0000006B
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000067
P: 0x00000000 d: 1
P: 0x0000006A d: 1bc
P: 0x00000066
P: 0x0000006C
    C"8" 0 d: 1 d: 1 d: 1
    C"pump_button"
P: 0x0000006D
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000006E
P: 0x0000002B
    C"Read Data Source Value"
    C"FDSeval"
P: 0x0000006F d: 309
P: 0x0000006F
P: 0x00000070
    C"expression" d: 3
    C"$1" d: 309
P: 0x00000070
P: 0x00000071
    C"Value $1" d: 0
P: 0x00000066 d: 309
P: 0x00000071
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x0000006D
P: 0x00000000 d: 1
P: 0x00000070 d: 1bc
P: 0x0000006C
P: 0x00000072
    C"8" 0 d: 1 d: 1 d: 1
    C"mode_item"
P: 0x00000073
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000074
P: 0x0000002B
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000075 d: 309
P: 0x00000075
P: 0x00000076
    C"expression" d: 3
    C"$1" d: 309
P: 0x00000076
P: 0x00000077
    C"Value $1" d: 0
P: 0x0000006C d: 309
P: 0x00000077
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000073
P: 0x00000000 d: 1
P: 0x00000076 d: 1bc
P: 0x00000072
P: 0x00000078
    C"8" 0 d: 1 d: 1 d: 1
    C"day"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000079
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x0000007A d: 309
P: 0x0000007A
P: 0x00000000
    C"expression" d: 3
    C"0" d: 0 d: 1bc
P: 0x00000078
P: 0x0000007B
    C"8" 0 d: 1 d: 1 d: 1
    C"clock"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000007C
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x0000007D d: 309
P: 0x0000007D
P: 0x00000000
    C"expression" d: 3
    C"i * 10000" d: 0 d: 1bc
P: 0x0000007B
P: 0x0000007E
    C"8" 0 d: 10 d: 1 d: 10
    C"spectrum"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x0000007F
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000080 d: 309
P: 0x00000080
P: 0x00000000
    C"expression" d: 3
    C"50 + 45 * sin(i / 5)" d: 0 d: 1bc
P: 0x0000007E
P: 0x00000081
    C"9d" d: 20 0 d: 2 d: 1 d: 2
    C"valve_state"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000082
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000083 d: 309
P: 0x00000083
P: 0x00000000
    C"expression" d: 3
    C"67 + 12 * floor(2 * saw(i, 24))" d: 0 d: 1bc
P: 0x00000081
P: 0x00000084
    C"9d" d: 20 0 d: 2 d: 1 d: 2
    C"band"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000085
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000086 d: 309
P: 0x00000086
P: 0x00000000
    C"expression" d: 3
    C"65 + floor(p)" d: 0 d: 1bc
P: 0x00000084
P: 0x00000000
    C"8" 0 d: 1 d: 1 d: 1
    C"zoom"
P: 0x00000000
P: 0x0000002B d: 1 d: 4 d: 378
P: 0x00000087
P: 0x0000002B
    C"Eval String"
    C"FDSeval"
P: 0x00000088 d: 309
P: 0x00000088
P: 0x00000000
    C"expression" d: 3
    C"0.8 + 0.3 * sin(i / 7)" d: 0
