OEXP
    C"12.2"
    C"Classic 11.0" d: 6f
P: 0x00000001
O: 0x100040E0 9 128
P: 0x00000002 d: a d: 0 d: 100 d: 1 d: 1 d: 1
    C"qnkit demo: the crate a moving drawing shows"
O: 0x100040E0 9 192
O: 0x100000D0 7 0 d: 4 d: 11
O: 0x10018460 17 128 d: f
O: 0x10010890 15 128 d: fffffff6 d: fffffff8 d: f
O: 0x10010880 15 128 d: a d: 8 d: 12
O: 0xC8963C4B 18 0 d: 0 d: 1 d: 2 d: 66 d: 0 d: 11
O: 0x10018434 17 128 d: f
O: 0x10010860 15 128 d: fffffff6 d: fffffff8 d: f
O: 0x10010850 15 128 d: a d: 8 d: 12
O: 0xF0F0F04B 18 0 d: 0 d: 1 d: 2 d: 75 d: 0 d: b
O: 0x10028630 11 128 d: f
O: 0x10010840 15 128 d: fffffff6 d: fffffff8 d: f
O: 0x10010830 15 128 d: a d: 8 d: 12
O: 0xF0F0F04B 18 0 d: 1 d: 1 d: b
O: 0x10028650 11 128 d: f
O: 0x10010820 15 128 d: fffffff6 d: 8 d: f
O: 0x10010810 15 128 d: a d: fffffff8 d: 12
O: 0xF0F0F04B 18 0 d: 1 d: 1 d: 0 d: 0
O: 0x1000C460 34 0
O: 0x100040E0 9 128 d: 1 d: 21
O: 0x10008170 33 0
    C"V_DR_SCALE_FACTOR" d: 66 1 d: 0 d: de
P: 0x00000002
P: 0x00000000
