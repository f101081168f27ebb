OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C"qnkit demo: the plant's values on more graph types"
O: 0x100040E0 9 192
O: 0x10000310 7 0 d: 2e d: 16
O: 0x10014320 22 128
O: 0x100102C0 15 128 d: 0 d: d7 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x1820304B 18 0
    C"Plant graphs" d: 8
O: 0x10040CB0 8 128
P: 0x00000003
    C"Strip" d: 0 d: ff9000f d: 4
P: 0x00000004 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000006 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000008 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x0000000A d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x0000000C
    C"Strip Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100103A0 15 128 d: fffffec7 d: 86
O: 0x100102D0 15 128 d: ffffff1d d: c1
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
O: 0x10040BD8 8 128
P: 0x0000000D
    C"Raster strip" d: 0 d: ff9000f d: 4
P: 0x0000000E d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000000F d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000010 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000011 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x00000012
    C"Raster Strip Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100103D0 15 128 d: ffffff21 d: 86
O: 0x10010320 15 128 d: ffffff77 d: c1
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
O: 0x10040B00 8 128
P: 0x00000013
    C"Down strip" d: 0 d: ff9000f d: 4
P: 0x00000014 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000015 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000016 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000017 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x00000018
    C"Vertical Strip Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100103F0 15 128 d: ffffff7b d: 86
O: 0x100103C0 15 128 d: ffffffd1 d: c1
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
    C"Down raster" d: 0 d: ff9000f d: 4
P: 0x0000001A d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000001B d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x0000001C d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x0000001D d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x0000001E
    C"Reversed Vertical Strip Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010420 15 128 d: ffffffd5 d: 86
O: 0x10010400 15 128 d: 2b d: c1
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
O: 0x10040950 8 128
P: 0x0000001F
    C"Waterfall" d: 0 d: ff9000f d: 4
P: 0x00000020 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000021 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000022 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000023 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x00000024
    C"Waterfall" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010440 15 128 d: 2f d: 86
O: 0x10010410 15 128 d: 85 d: c1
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
O: 0x10040D88 8 128
P: 0x00000025
    C"Up raster" d: 0 d: ff9000f d: 4
P: 0x00000026 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000027 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000028 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000029 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x0000002A
    C"Reversed Waterfall" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010480 15 128 d: 89 d: 86
O: 0x10010430 15 128 d: df d: c1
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
O: 0x10040E60 8 128
P: 0x0000002B
    C"Down rows" d: 0 d: ff9000f d: 4
P: 0x0000002C d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000002D d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x0000002E d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x0000002F d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x00000030
    C"Vertical Strip Chart 97" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100104B0 15 128 d: e3 d: 86
O: 0x10010490 15 128 d: 139 d: c1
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
O: 0x10040F38 8 128
P: 0x00000031
    C"Down rows raster" d: 0 d: ff9000f d: 4
P: 0x00000032 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000033 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000034 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000035 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x00000036
    C"Reversed Vertical Strip Chart 97" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010650 15 128 d: fffffec7 d: 48
O: 0x100104A0 15 128 d: ffffff1d d: 82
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
O: 0x10041010 8 128
P: 0x00000037
    C"Up rows" d: 0 d: ff9000f d: 4
P: 0x00000038 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000039 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x0000003A d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x0000003B d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x0000003C
    C"Waterfall 97" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100103B0 15 128 d: ffffff21 d: 48
O: 0x10010330 15 128 d: ffffff77 d: 82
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
O: 0x100410E8 8 128
P: 0x0000003D
    C"Up rows raster" d: 0 d: ff9000f d: 4
P: 0x0000003E d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000003F d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000040 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000041 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 28 d: 0
P: 0x00000042
    C"Reversed Waterfall 97" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010510 15 128 d: ffffff7b d: 48
O: 0x100104F0 15 128 d: ffffffd1 d: 82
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
O: 0x100411C0 8 128
P: 0x00000043
    C"Bars" d: 0 d: ff9000b d: 2
P: 0x00000044 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000045 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: c d: 0
P: 0x00000046
    C"Stacked Bar and Line Charts" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010540 15 128 d: ffffffd5 d: 48
O: 0x100104E0 15 128 d: 2b d: 82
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
O: 0x10041298 8 128
P: 0x00000047
    C"Lines" d: 0 d: ff9000b d: 2
P: 0x00000048 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000049 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: c d: 0
P: 0x0000004A
    C"Stacked Line Graphs" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010530 15 128 d: 2f d: 48
O: 0x10010500 15 128 d: 85 d: 82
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
O: 0x10041370 8 128
P: 0x0000004B
    C"Strips" d: 0 d: ff9000b d: 2
P: 0x0000004C d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000004D d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: c d: 0
P: 0x0000004E
    C"Stacked Strip Charts" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010580 15 128 d: 89 d: 48
O: 0x10010570 15 128 d: df d: 82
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
O: 0x10041448 8 128
P: 0x0000004F
    C"Filled" d: 0 d: ff9000b d: 2
P: 0x00000050 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000051 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: c d: 0
P: 0x00000052
    C"Stacked Filled Line Graphs" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100105A0 15 128 d: e3 d: 48
O: 0x10010560 15 128 d: 139 d: 82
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
O: 0x10041520 8 128
P: 0x00000053
    C"Real-time" d: 0 d: ff9000f d: 4
P: 0x00000054 d: 1 d: 1 d: 1
P: 0x00000055
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc8c8c8
    C"Day" d: 0
P: 0x00000056 d: 1 d: 1 d: 1
P: 0x00000057
    C: 0 
P: 0x00000000 d: 8 d: 3 0 300000 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc8c8c8
    C"Time" d: 0
P: 0x00000058 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000059 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1e d: 0
P: 0x0000005A
    C"Real-Time Line Graph" d: 1
    C"Time Resolution"
    C"10000" d: 0 d: 1 d: fff0f0f0 d: 0 d: 0 d: 0
     d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1
     d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1
     d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1 d: fffffffe
     d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1 d: 0
     d: 0
O: 0x100105B0 15 128 d: fffffec7 d: 9
O: 0x10010590 15 128 d: ffffff1d d: 44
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
O: 0x100415F8 8 128
P: 0x0000005B
    C"Real-time steps" d: 0 d: ff9000f d: 4
P: 0x0000005C d: 1 d: 1 d: 1
P: 0x00000055
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc8c8c8
    C"Day" d: 0
P: 0x0000005D d: 1 d: 1 d: 1
P: 0x00000057
    C: 0 
P: 0x00000000 d: 8 d: 3 0 300000 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc8c8c8
    C"Time" d: 0
P: 0x0000005E d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x0000005F d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1e d: 0
P: 0x00000060
    C"Real-Time Step Graph" d: 1
    C"Time Resolution"
    C"10000" d: 0 d: 1 d: fff0f0f0 d: 0 d: 0 d: 0
     d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1
     d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1
     d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1 d: fffffffe
     d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1 d: 0
     d: 0
O: 0x100105E0 15 128 d: ffffff21 d: 9
O: 0x100105C0 15 128 d: ffffff77 d: 44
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
O: 0x100416D0 8 128
P: 0x00000061
    C"Spectrogram" d: 0 d: ff9000f d: 1
P: 0x00000062 d: 10 d: 1 d: 1
P: 0x00000063
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 4 d: 1fff d: 4 d: 3fff d: c
     d: 5fff d: 3 d: 7fff d: 7 d: 0
    C"Spectrum" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1e d: 5
P: 0x00000064
    C"Spectrogram" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010600 15 128 d: ffffff7b d: 9
O: 0x100105D0 15 128 d: ffffffd1 d: 44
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
O: 0x100417A8 8 128
P: 0x00000065
    C"Smooth spectrogram" d: 0 d: ff9000f d: 1
P: 0x00000066 d: 10 d: 1 d: 1
P: 0x00000063
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 4 d: 1fff d: 4 d: 3fff d: c
     d: 5fff d: 3 d: 7fff d: 7 d: 0
    C"Spectrum" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1e d: 5
P: 0x00000067
    C"Interpolated Spectrogram" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010610 15 128 d: ffffffd5 d: 9
O: 0x100105F0 15 128 d: 2b d: 44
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
O: 0x10041880 8 128
P: 0x00000068
    C"Stacked spectrograms" d: 0 d: 9 d: 2
P: 0x00000069 d: 8 d: 1 d: 1
P: 0x00000063
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 4 d: 1fff d: 4 d: 3fff d: c
     d: 5fff d: 3 d: 7fff d: 7 d: 0
    C"Spectrum" d: 0
P: 0x0000006A d: 8 d: 1 d: 1
P: 0x00000063
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 4 d: 1fff d: 4 d: 3fff d: c
     d: 5fff d: 3 d: 7fff d: 7 d: 0
    C"Spectrum" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1e d: 5
P: 0x0000006B
    C"Stacked Spectrograms" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010640 15 128 d: 2f d: 9
O: 0x10010620 15 128 d: 85 d: 44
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
O: 0x10041958 8 128
P: 0x0000006C
    C"Stacked smooth spectrograms" d: 0 d: 9 d: 2
P: 0x0000006D d: 8 d: 1 d: 1
P: 0x00000063
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 4 d: 1fff d: 4 d: 3fff d: c
     d: 5fff d: 3 d: 7fff d: 7 d: 0
    C"Spectrum" d: 0
P: 0x0000006E d: 8 d: 1 d: 1
P: 0x00000063
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 4 d: 1fff d: 4 d: 3fff d: c
     d: 5fff d: 3 d: 7fff d: 7 d: 0
    C"Spectrum" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1e d: 5
P: 0x0000006F
    C"Stacked Interpolated Spectrograms" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010660 15 128 d: 89 d: 9
O: 0x10010630 15 128 d: df d: 44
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
O: 0x10041A30 8 128
P: 0x00000070
    C"Scatter" d: 0 d: ff9000f d: 2
P: 0x00000071 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000072 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 14 d: 0
P: 0x00000073
    C"Scatter Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010720 15 128 d: e3 d: 9
O: 0x10010670 15 128 d: 139 d: 44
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
O: 0x10041B08 8 128
P: 0x00000074
    C"Web" d: 0 d: ff9000f d: 4
P: 0x00000075 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000076 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000077 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000078 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 14 d: 0
P: 0x00000079
    C"Web Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010550 15 128 d: fffffec7 d: ffffffcb
O: 0x10010710 15 128 d: ffffff1d d: 5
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
O: 0x10041BE0 8 128
P: 0x0000007A
    C"Impulses" d: 0 d: ff9000f d: 2
P: 0x0000007B d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000007C d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 14 d: 0
P: 0x0000007D
    C"Impulse Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100104C0 15 128 d: ffffff21 d: ffffffcb
O: 0x10010520 15 128 d: ffffff77 d: 5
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
O: 0x10041CB8 8 128
P: 0x0000007E
    C"Impulses to zero" d: 0 d: ff9000f d: 2
P: 0x0000007F d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000080 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 14 d: 0
P: 0x00000081
    C"Impulse to Zero Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010460 15 128 d: ffffff7b d: ffffffcb
O: 0x100104D0 15 128 d: ffffffd1 d: 5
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
O: 0x10041D90 8 128
P: 0x00000082
    C"Multi-axis web" d: 0 d: ff9000f d: 6
P: 0x00000083 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000084 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000085 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x00000086 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0
P: 0x00000087 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000088 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 14 d: 0
P: 0x00000089
    C"Multi-Axis Web Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010450 15 128 d: ffffffd5 d: ffffffcb
O: 0x10010470 15 128 d: 2b d: 5
O: 0xC8C8D24B 18 0
O: 0x1820304B 18 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 8
O: 0x10041E68 8 128
P: 0x0000008A
    C"Pie" d: 0 d: ff9000f d: 3
P: 0x0000008B d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000008C d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x0000008D d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x0000008E
    C"Pie Chart" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010380 15 128 d: 2f d: ffffffcb
O: 0x100103E0 15 128 d: 85 d: 5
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
O: 0x10041F40 8 128
P: 0x0000008F
    C"Meter" d: 0 d: ff9000b d: 1
P: 0x00000090 d: 1 d: 1 d: 1
P: 0x00000091
    C: 0 
P: 0x00000000 d: 8 d: 3 0 10 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"bar" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x00000092
    C"Meter" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010360 15 128 d: 89 d: ffffffcb
O: 0x10010390 15 128 d: df d: 5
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
O: 0x10042018 8 128
P: 0x00000093
    C"Radial" d: 0 d: ff9000f d: 2
P: 0x00000094 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x00000095 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 10 d: 0
P: 0x00000096
    C"Radial Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010350 15 128 d: e3 d: ffffffcb
O: 0x10010370 15 128 d: 139 d: 5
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
O: 0x100420F0 8 128
P: 0x00000097
    C"Radial trail" d: 0 d: ff9000f d: 2
P: 0x00000098 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x00000099 d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x0000009A
    C"Non-Erasing Radial Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010300 15 128 d: fffffec7 d: ffffff8d
O: 0x10010340 15 128 d: ffffff1d d: ffffffc7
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
O: 0x100421C8 8 128
P: 0x0000009B
    C"Cells" d: 0 d: ff9000f d: 3
P: 0x0000009C d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x0000009D d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x0000009E d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x0000009F
    C"Colored Rectangles" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100102F0 15 128 d: ffffff21 d: ffffff8d
O: 0x10010310 15 128 d: ffffff77 d: ffffffc7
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
O: 0x100422A0 8 128
P: 0x000000A0
    C"Compact cells" d: 0 d: ff9000f d: 3
P: 0x000000A1 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x000000A2 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x000000A3 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000A4
    C"Compact Colored Rectangles" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100102A0 15 128 d: ffffff7b d: ffffff8d
O: 0x100102E0 15 128 d: ffffffd1 d: ffffffc7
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
O: 0x10042378 8 128
P: 0x000000A5
    C"Boxes" d: 0 d: ff9000f d: 3
P: 0x000000A6 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x000000A7 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x000000A8 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000A9
    C"Box Shapes" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010290 15 128 d: ffffffd5 d: ffffff8d
O: 0x100102B0 15 128 d: 2b d: ffffffc7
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
O: 0x10042450 8 128
P: 0x000000AA
    C"Circles" d: 0 d: ff9000f d: 2
P: 0x000000AB d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0
P: 0x000000AC d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000AD
    C"Circle Shapes" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010740 15 128 d: 2f d: ffffff8d
O: 0x10010730 15 128 d: 85 d: ffffffc7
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
O: 0x10042528 8 128
P: 0x000000AE
    C"Triangles" d: 0 d: ff9000f d: 3
P: 0x000000AF d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0
P: 0x000000B0 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x000000B1 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000B2
    C"Triangle Shapes" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010760 15 128 d: 89 d: ffffff8d
O: 0x10010750 15 128 d: df d: ffffffc7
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
O: 0x10042600 8 128
P: 0x000000B3
    C"Sizes" d: 0 d: ff9000f d: 2
P: 0x000000B4 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x000000B5 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000B6
    C"Symbol Size Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010780 15 128 d: e3 d: ffffff8d
O: 0x10010770 15 128 d: 139 d: ffffffc7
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
O: 0x100426D8 8 128
P: 0x000000B7
    C"crate.v" d: 0 d: ff9000f d: 4
P: 0x000000B8 d: 1 d: 1 d: 1
P: 0x000000B9
    C: 0 
P: 0x00000000 d: 8 d: 3 0 360 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc8963c
    C"Angle" d: 0
P: 0x000000BA d: 1 d: 1 d: 1
P: 0x000000BB
    C: 0 
P: 0x00000000 d: 8 d: 3 0.5 1.100000000000000088817842 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc8963c
    C"Size" d: 0
P: 0x000000BC d: 1 d: 1 d: 1
P: 0x000000BD
    C: 0 
P: 0x00000000 d: 8 d: 3 0 260 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc8963c
    C"Crate" d: 0
P: 0x000000BE d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000BF
    C"Moving Drawing" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100107A0 15 128 d: fffffec7 d: ffffff4e
O: 0x10010790 15 128 d: ffffff1d d: ffffff89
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
O: 0x100427B0 8 128
P: 0x000000C0
    C"Valve log" d: 0 d: ff9000f d: 1
P: 0x000000C1 d: 2 d: 1 d: 1
P: 0x000000C2
    C: 0 
P: 0x00000000 d: 9 d: 3 0 127 d: 1 d: 0
     d: 0 d: 0 d: 0 d: fff0f0f0
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 4 d: 0
P: 0x000000C3
    C"Message List" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100107C0 15 128 d: ffffff21 d: ffffff4e
O: 0x100107B0 15 128 d: ffffff77 d: ffffff89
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
O: 0x10042888 8 128
P: 0x000000C4
    C"Empty" d: 0 d: ff9000f d: 1
P: 0x000000C5 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000C6
    C"Empty Graph" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x100107E0 15 128 d: ffffff7b d: ffffff4e
O: 0x100107D0 15 128 d: ffffffd1 d: ffffff89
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
O: 0x10042960 8 128
P: 0x000000C7
    C"Band" d: 0 d: ff9000f d: 2
P: 0x000000C8 d: 2 d: 1 d: 1
P: 0x000000C9
    C: 0 
P: 0x00000000 d: 9 d: 3 0 127 d: 1 d: 0
     d: 0 d: 0 d: 0 d: fff0f0f0
    C"Band" d: 0
P: 0x000000CA d: 1 d: 1 d: 1
P: 0x0000000B
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffff9600
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000CB
    C"Text" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010800 15 128 d: ffffffd5 d: ffffff4e
O: 0x100107F0 15 128 d: 2b d: ffffff89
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
O: 0x10042A38 8 128
P: 0x000000CC
    C"Valve" d: 0 d: ff9000f d: 1
P: 0x000000CD d: 2 d: 1 d: 1
P: 0x000000C2
    C: 0 
P: 0x00000000 d: 9 d: 3 0 127 d: 1 d: 0
     d: 0 d: 0 d: 0 d: fff0f0f0
    C"Valve" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000CE
    C"Title" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010820 15 128 d: 2f d: ffffff4e
O: 0x10010810 15 128 d: 85 d: ffffff89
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
O: 0x10042B10 8 128
P: 0x000000CF
    C"Vector" d: 0 d: ff9000f d: 3
P: 0x000000D0 d: 1 d: 1 d: 1
P: 0x00000005
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff286ee6
    C"Tank A" d: 0
P: 0x000000D1 d: 1 d: 1 d: 1
P: 0x00000007
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ffc850dc
    C"Tank B" d: 0
P: 0x000000D2 d: 1 d: 1 d: 1
P: 0x00000009
    C: 0 
P: 0x00000000 d: 8 d: 3 0 100 d: 1 d: 0
     d: 0 d: 0 d: 0 d: ff50dc78
    C"Flow" d: 0 0 0 32767 32767 d: ff182030
     d: ffc8c8d2 d: 1 d: 1 d: 0
P: 0x000000D3
    C"Vector Plot" d: 0 d: 0 d: 1 d: fff0f0f0 d: 0 d: 0
     d: 0 d: 1 d: 0 d: 1 d: 68 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
     d: 1 d: 1 d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1
     d: 1 d: 1 d: 0 d: 1 D: 32
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 d: 1 d: 1
     d: fffffffe d: fffffffe d: fffffffe d: 1 d: 1 d: 1 d: 1
     d: 0 d: 0
O: 0x10010840 15 128 d: 89 d: ffffff4e
O: 0x10010830 15 128 d: df d: ffffff89
O: 0xC8C8D24B 18 0
O: 0x1820304B 18 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0
O: 0x00000000 0 0 d: 0 d: 0 d: 0 d: 0 d: 0 d: 0
     d: 0 d: 0 d: 0 d: 0 d: 11
O: 0x10018434 17 192 d: f
O: 0x10010860 15 128 d: ffffff65 d: ffffff21 d: f
O: 0x10010850 15 128 d: ffffffd3 d: ffffff45 d: 12
O: 0x465A8C4B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C260 34 0
O: 0x10018434 17 128 d: 1 d: 21
O: 0x10008200 33 0
    C"V_Rule_Key" d: 6f d: 7
O: 0x100001D0 7 0 d: 1 d: 24
O: 0x10034800 36 128 d: 1 d: 1 d: 2 d: 16
O: 0x10014350 22 192
O: 0x10010870 15 128 d: ffffff9c d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x465A8C4B 18 0
    C"Back" d: 22
O: 0x1000C300 34 0
O: 0x10014350 22 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000250 7 0 d: 1 d: 24
O: 0x100347E0 36 128 d: 1 d: 1 d: 2 d: 11
O: 0x10018460 17 192 d: f
O: 0x10010890 15 128 d: 2d d: ffffff21 d: f
O: 0x10010880 15 128 d: 9b d: ffffff45 d: 12
O: 0x8C32324B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 22
O: 0x1000C460 34 0
O: 0x10018460 17 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000090 7 0 d: 1 d: 24
O: 0x10034840 36 128 d: 1 d: 1 d: b d: 16
O: 0x10014380 22 192
O: 0x100108A0 15 128 d: 64 d: ffffff33 d: 68 d: 10 d: 0 d: 2
     d: 12
O: 0xF0F0F04B 18 0 d: 12
O: 0x8C32324B 18 0
    C"Quit" d: 22
O: 0x1000C400 34 0
O: 0x10014380 22 128 d: 1 d: 21
O: 0x10008200 33 0 d: 7
O: 0x10000050 7 0 d: 1 d: 24
O: 0x100347C0 36 128 d: 1 d: 1 d: b d: 0 d: 12
O: 0x1820304B 18 0
O: 0x1000C200 34 0
O: 0x100040E0 9 128 d: 1 d: 21
O: 0x10008170 33 0
    C"V_DR_SCALE_FACTOR" d: 66 1 d: 2b
O: 0x10040CB0 8 128
    C"strip_graph"
O: 0x10040BD8 8 128
    C"stripras_graph"
O: 0x10040B00 8 128
    C"vstrip_graph"
O: 0x10040A28 8 128
    C"vstrip_r_graph"
O: 0x10040950 8 128
    C"waterfall_graph"
O: 0x10040D88 8 128
    C"waterfall_r_graph"
O: 0x10040E60 8 128
    C"vstrip97_graph"
O: 0x10040F38 8 128
    C"vstrip_r97_graph"
O: 0x10041010 8 128
    C"waterfall97_graph"
O: 0x100410E8 8 128
    C"waterfall_r97_graph"
O: 0x100411C0 8 128
    C"barplstacked_graph"
O: 0x10041298 8 128
    C"linestacked_graph"
O: 0x10041370 8 128
    C"stripstacked_graph"
O: 0x10041448 8 128
    C"linefstacked_graph"
O: 0x10041520 8 128
    C"rtline_graph"
O: 0x100415F8 8 128
    C"rtstep_graph"
O: 0x100416D0 8 128
    C"spectro_graph"
O: 0x100417A8 8 128
    C"spectrointp_graph"
O: 0x10041880 8 128
    C"spectrostacked_graph"
O: 0x10041958 8 128
    C"spectrointpstkd_graph"
O: 0x10041A30 8 128
    C"scatter_graph"
O: 0x10041B08 8 128
    C"web_graph"
O: 0x10041BE0 8 128
    C"impulse_graph"
O: 0x10041CB8 8 128
    C"impulseto0_graph"
O: 0x10041D90 8 128
    C"multiyweb_graph"
O: 0x10041E68 8 128
    C"pie_graph"
O: 0x10041F40 8 128
    C"meter_graph"
O: 0x10042018 8 128
    C"radial_graph"
O: 0x100420F0 8 128
    C"ne_radial_graph"
O: 0x100421C8 8 128
    C"rects_graph"
O: 0x100422A0 8 128
    C"cprects_graph"
O: 0x10042378 8 128
    C"box_graph"
O: 0x10042450 8 128
    C"circle_graph"
O: 0x10042528 8 128
    C"triangle_graph"
O: 0x10042600 8 128
    C"size_graph"
O: 0x100426D8 8 128
    C"movedrawing_graph"
O: 0x100427B0 8 128
    C"message_graph"
O: 0x10042888 8 128
    C"null_graph"
O: 0x10042960 8 128
    C"text_graph"
O: 0x10042A38 8 128
    C"title_graph"
O: 0x10042B10 8 128
    C"vector_graph"
O: 0x10018434 17 128
    C"back_button"
O: 0x10018460 17 128
    C"quit_button" d: de
P: 0x00000002
P: 0x000000D4 d: 14d
P: 0x000000D4
P: 0x00000000 d: 5 d: 3
    C"plant"
P: 0x00000000 d: 0 d: 0 d: 0 d: 2
P: 0x00000005
P: 0x00000002
    C"FDSeval" d: 1 d: 378
P: 0x000000D5
P: 0x000000D4
    C"Initialize"
    C"FDSeval"
P: 0x000000D6 d: 309
P: 0x000000D6
P: 0x00000000
    C"Initial eqs" d: 3
    C"i = 0" d: 2 d: 378
P: 0x000000D7
P: 0x000000D4
    C"Read"
    C"FDSeval"
P: 0x000000D8 d: 309
P: 0x000000D8
P: 0x00000000
    C"Update eqs" d: 3
    C"i = i + 1; p = 5 + 4 * sin(i / 6)" d: 3 d: 378
P: 0x000000D9
P: 0x000000D4
    C"Terminate"
    C"FDSeval"
P: 0x00000000 d: 0
P: 0x00000000 d: 1bc
P: 0x00000005
P: 0x00000007
    C"8" 0 d: 1 d: 1 d: 1
    C"level_a"
P: 0x000000DA
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x000000DB
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x000000DC d: 309
P: 0x000000DC
P: 0x00000000
    C"expression" d: 3
    C"50 + 45 * sin(i / 8)" d: 0 d: 22b
P: 0x000000DA
P: 0x000000DD d: 0
P: 0x000000D0 d: 22b
P: 0x000000DD
P: 0x000000DE d: 0
P: 0x000000C5 d: 22b
P: 0x000000DE
P: 0x000000DF d: 0
P: 0x000000BE d: 22b
P: 0x000000DF
P: 0x000000E0 d: 0
P: 0x000000B4 d: 22b
P: 0x000000E0
P: 0x000000E1 d: 0
P: 0x000000B0 d: 22b
P: 0x000000E1
P: 0x000000E2 d: 0
P: 0x000000AC d: 22b
P: 0x000000E2
P: 0x000000E3 d: 0
P: 0x000000A6 d: 22b
P: 0x000000E3
P: 0x000000E4 d: 0
P: 0x000000A1 d: 22b
P: 0x000000E4
P: 0x000000E5 d: 0
P: 0x0000009C d: 22b
P: 0x000000E5
P: 0x000000E6 d: 0
P: 0x00000094 d: 22b
P: 0x000000E6
P: 0x000000E7 d: 0
P: 0x0000008B d: 22b
P: 0x000000E7
P: 0x000000E8 d: 0
P: 0x00000088 d: 22b
P: 0x000000E8
P: 0x000000E9 d: 0
P: 0x00000083 d: 22b
P: 0x000000E9
P: 0x000000EA d: 0
P: 0x0000007B d: 22b
P: 0x000000EA
P: 0x000000EB d: 0
P: 0x00000075 d: 22b
P: 0x000000EB
P: 0x000000EC d: 0
P: 0x00000071 d: 22b
P: 0x000000EC
P: 0x000000ED d: 0
P: 0x00000058 d: 22b
P: 0x000000ED
P: 0x000000EE d: 0
P: 0x00000050 d: 22b
P: 0x000000EE
P: 0x000000EF d: 0
P: 0x0000004C d: 22b
P: 0x000000EF
P: 0x000000F0 d: 0
P: 0x00000048 d: 22b
P: 0x000000F0
P: 0x000000F1 d: 0
P: 0x00000044 d: 22b
P: 0x000000F1
P: 0x000000F2 d: 0
P: 0x0000003E d: 22b
P: 0x000000F2
P: 0x000000F3 d: 0
P: 0x00000038 d: 22b
P: 0x000000F3
P: 0x000000F4 d: 0
P: 0x00000032 d: 22b
P: 0x000000F4
P: 0x000000F5 d: 0
P: 0x0000002C d: 22b
P: 0x000000F5
P: 0x000000F6 d: 0
P: 0x00000026 d: 22b
P: 0x000000F6
P: 0x000000F7 d: 0
P: 0x00000020 d: 22b
P: 0x000000F7
P: 0x000000F8 d: 0
P: 0x0000001A d: 22b
P: 0x000000F8
P: 0x000000F9 d: 0
P: 0x00000014 d: 22b
P: 0x000000F9
P: 0x000000FA d: 0
P: 0x0000000E d: 22b
P: 0x000000FA
P: 0x00000000 d: 0
P: 0x00000004 d: 1bc
P: 0x00000007
P: 0x00000009
    C"8" 0 d: 1 d: 1 d: 1
    C"level_b"
P: 0x000000FB
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x000000FC
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x000000FD d: 309
P: 0x000000FD
P: 0x00000000
    C"expression" d: 3
    C"50 - 45 * sin(i / 11)" d: 0 d: 22b
P: 0x000000FB
P: 0x000000FE d: 0
P: 0x000000D1 d: 22b
P: 0x000000FE
P: 0x000000FF d: 0
P: 0x000000B5 d: 22b
P: 0x000000FF
P: 0x00000100 d: 0
P: 0x000000B1 d: 22b
P: 0x00000100
P: 0x00000101 d: 0
P: 0x000000A7 d: 22b
P: 0x00000101
P: 0x00000102 d: 0
P: 0x000000A2 d: 22b
P: 0x00000102
P: 0x00000103 d: 0
P: 0x0000009D d: 22b
P: 0x00000103
P: 0x00000104 d: 0
P: 0x00000098 d: 22b
P: 0x00000104
P: 0x00000105 d: 0
P: 0x0000008C d: 22b
P: 0x00000105
P: 0x00000106 d: 0
P: 0x00000087 d: 22b
P: 0x00000106
P: 0x00000107 d: 0
P: 0x00000084 d: 22b
P: 0x00000107
P: 0x00000108 d: 0
P: 0x0000007F d: 22b
P: 0x00000108
P: 0x00000109 d: 0
P: 0x00000076 d: 22b
P: 0x00000109
P: 0x0000010A d: 0
P: 0x00000072 d: 22b
P: 0x0000010A
P: 0x0000010B d: 0
P: 0x00000059 d: 22b
P: 0x0000010B
P: 0x0000010C d: 0
P: 0x00000051 d: 22b
P: 0x0000010C
P: 0x0000010D d: 0
P: 0x0000004D d: 22b
P: 0x0000010D
P: 0x0000010E d: 0
P: 0x00000049 d: 22b
P: 0x0000010E
P: 0x0000010F d: 0
P: 0x00000045 d: 22b
P: 0x0000010F
P: 0x00000110 d: 0
P: 0x0000003F d: 22b
P: 0x00000110
P: 0x00000111 d: 0
P: 0x00000039 d: 22b
P: 0x00000111
P: 0x00000112 d: 0
P: 0x00000033 d: 22b
P: 0x00000112
P: 0x00000113 d: 0
P: 0x0000002D d: 22b
P: 0x00000113
P: 0x00000114 d: 0
P: 0x00000027 d: 22b
P: 0x00000114
P: 0x00000115 d: 0
P: 0x00000021 d: 22b
P: 0x00000115
P: 0x00000116 d: 0
P: 0x0000001B d: 22b
P: 0x00000116
P: 0x00000117 d: 0
P: 0x00000015 d: 22b
P: 0x00000117
P: 0x00000118 d: 0
P: 0x0000000F d: 22b
P: 0x00000118
P: 0x00000000 d: 0
P: 0x00000006 d: 1bc
P: 0x00000009
P: 0x0000000B
    C"8" 0 d: 1 d: 1 d: 1
    C"flow"
P: 0x00000119
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x0000011A
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x0000011B d: 309
P: 0x0000011B
P: 0x00000000
    C"expression" d: 3
    C"100 * tri(i, 30)" d: 0 d: 22b
P: 0x00000119
P: 0x0000011C d: 0
P: 0x000000D2 d: 22b
P: 0x0000011C
P: 0x0000011D d: 0
P: 0x000000AB d: 22b
P: 0x0000011D
P: 0x0000011E d: 0
P: 0x000000A8 d: 22b
P: 0x0000011E
P: 0x0000011F d: 0
P: 0x000000A3 d: 22b
P: 0x0000011F
P: 0x00000120 d: 0
P: 0x0000009E d: 22b
P: 0x00000120
P: 0x00000121 d: 0
P: 0x00000095 d: 22b
P: 0x00000121
P: 0x00000122 d: 0
P: 0x0000008D d: 22b
P: 0x00000122
P: 0x00000123 d: 0
P: 0x00000085 d: 22b
P: 0x00000123
P: 0x00000124 d: 0
P: 0x0000007C d: 22b
P: 0x00000124
P: 0x00000125 d: 0
P: 0x00000077 d: 22b
P: 0x00000125
P: 0x00000126 d: 0
P: 0x0000005E d: 22b
P: 0x00000126
P: 0x00000127 d: 0
P: 0x00000040 d: 22b
P: 0x00000127
P: 0x00000128 d: 0
P: 0x0000003A d: 22b
P: 0x00000128
P: 0x00000129 d: 0
P: 0x00000034 d: 22b
P: 0x00000129
P: 0x0000012A d: 0
P: 0x0000002E d: 22b
P: 0x0000012A
P: 0x0000012B d: 0
P: 0x00000028 d: 22b
P: 0x0000012B
P: 0x0000012C d: 0
P: 0x00000022 d: 22b
P: 0x0000012C
P: 0x0000012D d: 0
P: 0x0000001C d: 22b
P: 0x0000012D
P: 0x0000012E d: 0
P: 0x00000016 d: 22b
P: 0x0000012E
P: 0x0000012F d: 0
P: 0x00000010 d: 22b
P: 0x0000012F
P: 0x00000000 d: 0
P: 0x00000008 d: 1bc
P: 0x0000000B
P: 0x000000B9
    C"8" 0 d: 1 d: 1 d: 1
    C"valve"
P: 0x00000130
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000131
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x00000132 d: 309
P: 0x00000132
P: 0x00000000
    C"expression" d: 3
    C"100 * saw(i, 24)" d: 0 d: 22b
P: 0x00000130
P: 0x00000133 d: 0
P: 0x000000CA d: 22b
P: 0x00000133
P: 0x00000134 d: 0
P: 0x000000AF d: 22b
P: 0x00000134
P: 0x00000135 d: 0
P: 0x00000099 d: 22b
P: 0x00000135
P: 0x00000136 d: 0
P: 0x00000086 d: 22b
P: 0x00000136
P: 0x00000137 d: 0
P: 0x00000080 d: 22b
P: 0x00000137
P: 0x00000138 d: 0
P: 0x00000078 d: 22b
P: 0x00000138
P: 0x00000139 d: 0
P: 0x0000005F d: 22b
P: 0x00000139
P: 0x0000013A d: 0
P: 0x00000041 d: 22b
P: 0x0000013A
P: 0x0000013B d: 0
P: 0x0000003B d: 22b
P: 0x0000013B
P: 0x0000013C d: 0
P: 0x00000035 d: 22b
P: 0x0000013C
P: 0x0000013D d: 0
P: 0x0000002F d: 22b
P: 0x0000013D
P: 0x0000013E d: 0
P: 0x00000029 d: 22b
P: 0x0000013E
P: 0x0000013F d: 0
P: 0x00000023 d: 22b
P: 0x0000013F
P: 0x00000140 d: 0
P: 0x0000001D d: 22b
P: 0x00000140
P: 0x00000141 d: 0
P: 0x00000017 d: 22b
P: 0x00000141
P: 0x00000142 d: 0
P: 0x00000011 d: 22b
P: 0x00000142
P: 0x00000000 d: 0
P: 0x0000000A d: 1bc
P: 0x000000B9
P: 0x00000091
    C"8" 0 d: 1 d: 1 d: 1
    C"angle"
P: 0x00000143
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000144
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x00000145 d: 309
P: 0x00000145
P: 0x00000000
    C"expression" d: 3
    C"fmod(i * 15, 360)" d: 0 d: 22b
P: 0x00000143
P: 0x00000000 d: 0
P: 0x000000B8 d: 1bc
P: 0x00000091
P: 0x00000146
    C"8" 0 d: 1 d: 1 d: 1
    C"pressure"
P: 0x00000147
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000148
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x00000149 d: 309
P: 0x00000149
P: 0x00000000
    C"expression" d: 3
    C"p" d: 0 d: 22b
P: 0x00000147
P: 0x00000000 d: 0
P: 0x00000090 d: 1bc
P: 0x00000146
P: 0x000000BD
    C"8" 0 d: 1 d: 1 d: 1
    C"needle"
P: 0x00000000
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x0000014A
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x0000014B d: 309
P: 0x0000014B
P: 0x00000000
    C"expression" d: 3
    C"135 - 27 * p" d: 0 d: 1bc
P: 0x000000BD
P: 0x0000014C
    C"8" 0 d: 1 d: 1 d: 1
    C"crate"
P: 0x0000014D
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x0000014E
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x0000014F d: 309
P: 0x0000014F
P: 0x00000000
    C"expression" d: 3
    C"260 * tri(i, 40)" d: 0 d: 22b
P: 0x0000014D
P: 0x00000000 d: 0
P: 0x000000BC d: 1bc
P: 0x0000014C
P: 0x00000150
    C"8" 0 d: 1 d: 1 d: 1
    C"pump_stop"
P: 0x00000151
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000152
P: 0x000000D4
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000153 d: 309
P: 0x00000153
P: 0x00000154
    C"expression" d: 3
    C"$1 % 2" d: 309
P: 0x00000154
P: 0x00000155
    C"Value $1" d: 0
P: 0x0000014C d: 309
P: 0x00000155
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000151
P: 0x00000000 d: 1
P: 0x00000154 d: 1bc
P: 0x00000150
P: 0x00000156
    C"8" 0 d: 1 d: 1 d: 1
    C"mode"
P: 0x00000157
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000158
P: 0x000000D4
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000159 d: 309
P: 0x00000159
P: 0x0000015A
    C"expression" d: 3
    C"$1 % 2" d: 309
P: 0x0000015A
P: 0x0000015B
    C"Value $1" d: 0
P: 0x00000150 d: 309
P: 0x0000015B
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000157
P: 0x00000000 d: 1
P: 0x0000015A d: 1bc
P: 0x00000156
P: 0x0000015C
    C"8" 0 d: 1 d: 1 d: 1
    C"pump_button"
P: 0x0000015D
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x0000015E
P: 0x000000D4
    C"Read Data Source Value"
    C"FDSeval"
P: 0x0000015F d: 309
P: 0x0000015F
P: 0x00000160
    C"expression" d: 3
    C"$1" d: 309
P: 0x00000160
P: 0x00000161
    C"Value $1" d: 0
P: 0x00000156 d: 309
P: 0x00000161
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x0000015D
P: 0x00000000 d: 1
P: 0x00000160 d: 1bc
P: 0x0000015C
P: 0x00000055
    C"8" 0 d: 1 d: 1 d: 1
    C"mode_item"
P: 0x00000162
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000163
P: 0x000000D4
    C"Read Data Source Value"
    C"FDSeval"
P: 0x00000164 d: 309
P: 0x00000164
P: 0x00000165
    C"expression" d: 3
    C"$1" d: 309
P: 0x00000165
P: 0x00000166
    C"Value $1" d: 0
P: 0x0000015C d: 309
P: 0x00000166
P: 0x00000000
    C"Value $2" d: 0
P: 0x00000000 d: 0 d: 22b
P: 0x00000162
P: 0x00000000 d: 1
P: 0x00000165 d: 1bc
P: 0x00000055
P: 0x00000057
    C"8" 0 d: 1 d: 1 d: 1
    C"day"
P: 0x00000167
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000168
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x00000169 d: 309
P: 0x00000169
P: 0x00000000
    C"expression" d: 3
    C"0" d: 0 d: 22b
P: 0x00000167
P: 0x0000016A d: 0
P: 0x0000005C d: 22b
P: 0x0000016A
P: 0x00000000 d: 0
P: 0x00000054 d: 1bc
P: 0x00000057
P: 0x00000063
    C"8" 0 d: 1 d: 1 d: 1
    C"clock"
P: 0x0000016B
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x0000016C
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x0000016D d: 309
P: 0x0000016D
P: 0x00000000
    C"expression" d: 3
    C"i * 10000" d: 0 d: 22b
P: 0x0000016B
P: 0x0000016E d: 0
P: 0x0000005D d: 22b
P: 0x0000016E
P: 0x00000000 d: 0
P: 0x00000056 d: 1bc
P: 0x00000063
P: 0x000000C2
    C"8" 0 d: 10 d: 1 d: 10
    C"spectrum"
P: 0x0000016F
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000170
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x00000171 d: 309
P: 0x00000171
P: 0x00000000
    C"expression" d: 3
    C"50 + 45 * sin(i / 5)" d: 0 d: 22b
P: 0x0000016F
P: 0x00000172 d: 0
P: 0x0000006E d: 22b
P: 0x00000172
P: 0x00000173 d: 0
P: 0x0000006D d: 22b
P: 0x00000173
P: 0x00000174 d: 0
P: 0x0000006A d: 22b
P: 0x00000174
P: 0x00000175 d: 0
P: 0x00000069 d: 22b
P: 0x00000175
P: 0x00000176 d: 0
P: 0x00000066 d: 22b
P: 0x00000176
P: 0x00000000 d: 0
P: 0x00000062 d: 1bc
P: 0x000000C2
P: 0x000000C9
    C"9d" d: 20 0 d: 2 d: 1 d: 2
    C"valve_state"
P: 0x00000177
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x00000178
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x00000179 d: 309
P: 0x00000179
P: 0x00000000
    C"expression" d: 3
    C"67 + 12 * floor(2 * saw(i, 24))" d: 0 d: 22b
P: 0x00000177
P: 0x0000017A d: 0
P: 0x000000CD d: 22b
P: 0x0000017A
P: 0x00000000 d: 0
P: 0x000000C1 d: 1bc
P: 0x000000C9
P: 0x000000BB
    C"9d" d: 20 0 d: 2 d: 1 d: 2
    C"band"
P: 0x0000017B
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x0000017C
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x0000017D d: 309
P: 0x0000017D
P: 0x00000000
    C"expression" d: 3
    C"65 + floor(p)" d: 0 d: 22b
P: 0x0000017B
P: 0x00000000 d: 0
P: 0x000000C8 d: 1bc
P: 0x000000BB
P: 0x00000000
    C"8" 0 d: 1 d: 1 d: 1
    C"zoom"
P: 0x0000017E
P: 0x000000D4 d: 1 d: 4 d: 378
P: 0x0000017F
P: 0x000000D4
    C"Eval String"
    C"FDSeval"
P: 0x00000180 d: 309
P: 0x00000180
P: 0x00000000
    C"expression" d: 3
    C"0.8 + 0.3 * sin(i / 7)" d: 0 d: 22b
P: 0x0000017E
P: 0x00000000 d: 0
P: 0x000000BA
