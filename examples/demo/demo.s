| The demo game: a three-reel fruit machine with holds.
|
| A coin adds a credit, START spends one and spins the reels that are not
| held, three of a kind on the middle line wins, COLLECT pays the credits out
| one by one. The DUART counter/timer interrupt paces the game: every expiry
| is one frame, and the main loop runs one game step per frame while it
| keeps the lamp and LED multiplex going in between. Credits live in RAM
| with a signature, so the RAM file keeps them from one run to the next.
|
| Inputs (cell 3, pressed = bit clear): bit 0-2 HOLD 1-3, bit 3 START,
| bit 4 COLLECT. Coin: cell 9 leaves its idle code (0xFF or 0xDF) while a
| coin drops.
| Lamps (strobe * 16 + bit): reel rows 0-5 and 16-18, HOLD 1-3 lamps 6-8,
| START 9, COLLECT 10, WIN 11, INSERT COIN 12.
| LED digits: credit tens on strobe 2, units on strobe 3.
| Alphanumeric display: through the 8255's port C (bit 0 clock, bit 1 data,
| bit 2 reset). Sound: sample 1 on a win, sample 2 on a coin.
| Meters: meter 0 counts coins in, meter 1 credits paid out.

        .equ    DUART,      0x480000
        .equ    DU_ISR,     DUART + 0x0B    | 5  interrupt status (read)
        .equ    DU_IMR,     DUART + 0x0B    | 5  interrupt mask (write)
        .equ    DU_CTUR,    DUART + 0x0D    | 6
        .equ    DU_CTLR,    DUART + 0x0F    | 7
        .equ    DU_IVR,     DUART + 0x19    | 12
        .equ    DU_START,   DUART + 0x1D    | 14 read: start counter
        .equ    DU_STOP,    DUART + 0x1F    | 15 read: acknowledge counter
        .equ    IN_BUTTONS, 0x480027        | input cell 3
        .equ    IN_COIN,    0x480033        | input cell 9
        .equ    OPTO,       0x480041
        .equ    PPI_C,      0x480065
        .equ    PPI_CTRL,   0x480067
        .equ    SND_NUMBER, 0x480081
        .equ    SND_CTRL,   0x480083
        .equ    SND_STATUS, 0x480085
        .equ    REELS03,    0x4800A2
        .equ    METERS,     0x4800A6
        .equ    LAMPDATA,   0x4800A8
        .equ    LEDDATA,    0x4800AB
        .equ    STROBE,     0x4800AF

        .equ    B_HOLD1,    0
        .equ    B_START,    3
        .equ    B_COLLECT,  4

        .equ    L_HOLD1,    6               | strobe 0 bits 6-8
        .equ    L_START,    9
        .equ    L_COLLECT,  10
        .equ    L_WIN,      11
        .equ    L_COIN,     12

        .equ    S_IDLE,     0
        .equ    S_SPIN,     1
        .equ    S_WIN,      2
        .equ    S_PAYOUT,   3

        .equ    MAGIC,      0x4B4F5256      | "KORV": the RAM holds a game

| RAM: the first block survives a restart through the RAM file.
        .equ    RAM,        0x400000
        .equ    magic,      RAM + 0x00      | long
        .equ    credits,    RAM + 0x04      | word 0-99
        .equ    games,      RAM + 0x06      | word: spins played, ever
        .equ    wins,       RAM + 0x08      | word: wins, ever
| Working state, set up at every start.
        .equ    frame,      RAM + 0x40      | long: timer expiries
        .equ    seen_frame, RAM + 0x44      | long: last frame the game stepped
        .equ    state,      RAM + 0x48      | word
        .equ    timer,      RAM + 0x4A      | word: frames left in this state
        .equ    buttons,    RAM + 0x4C      | byte: last button byte (active low)
        .equ    coin_prev,  RAM + 0x4D      | byte: last coin byte
        .equ    holds_ok,   RAM + 0x4E      | byte: holds offered for the next spin
        .equ    held,       RAM + 0x4F      | byte: bit n = reel n held
        .equ    seed,       RAM + 0x50      | long: random generator
        .equ    phase,      RAM + 0x54      | 3 bytes: phase index 0-3 per reel
        .equ    pos,        RAM + 0x58      | 3 words: step count 0-47 per reel
        .equ    steps_left, RAM + 0x60      | 3 words
        .equ    message,    RAM + 0x68      | long: address of the text shown
        .equ    meter_off,  RAM + 0x6C      | byte: 1 = the meters go off next frame
        .equ    last_win,   RAM + 0x6E      | word: credits won by the last spin
        .equ    lamps,      RAM + 0x80      | 16 words: source word per strobe
        .equ    leds,       RAM + 0xA0      | 16 bytes: segment byte per strobe
        .equ    fault_mark, RAM + 0xC0      | word: 0xDEAD after an unexpected exception

        .org    0
        .long   0x404000                    | initial stack
        .long   start                       | initial PC
        .rept   28                          | vectors 2-29
        .long   fault
        .endr
        .long   level6                      | vector 30: level-6 autovector
        .rept   33                          | vectors 31-63
        .long   fault
        .endr
        .long   timer_irq                   | vector 0x40

        .org    0x400
start:  move.w  #0x2700, %sr
        cmp.l   #MAGIC, magic
        beq.s   1f
        move.l  #MAGIC, magic               | a fresh machine: no credit
        clr.w   credits
        clr.w   games
        clr.w   wins
1:      lea     frame, %a0                  | clear the working state
        move.w  #(fault_mark - frame) / 2, %d0
2:      clr.w   (%a0)+
        dbra    %d0, 2b
        move.b  #0xFF, buttons
        move.b  IN_COIN, %d0                | a coin already showing is not a new one
        and.b   #0xDF, %d0
        move.b  %d0, coin_prev
        move.l  #0x1234567, seed
        move.w  #0x0000, METERS
        move.b  #0x01, SND_CTRL             | bank 0, run

        | Alphanumeric display: port C an output, controller reset and released.
        move.b  #0x82, PPI_CTRL
        move.b  #0x04, PPI_CTRL
        move.b  #0x05, PPI_CTRL
        move.b  #0xAF, %d0                  | cursor to position 0
        bsr     alpha_byte
        move.b  #0xFF, %d0                  | full brightness
        bsr     alpha_byte

        | Reels: seed the phases, then step each one to its opto index.
        move.w  #0x0555, REELS03
        moveq   #2, %d7
home:   moveq   #47, %d6
3:      move.b  OPTO, %d0
        btst    %d7, %d0
        bne.s   4f
        move.w  %d7, %d0
        bsr     step_reel
        bsr     write_reels
        dbra    %d6, 3b
4:      move.w  %d7, %d0
        add.w   %d0, %d0
        lea     pos, %a0
        clr.w   0(%a0, %d0.w)
        dbra    %d7, home

        | The counter/timer: preload 0x2000, an expiry every 65536 instructions.
        move.b  #0x40, DU_IVR
        move.b  #0x20, DU_CTUR
        move.b  #0x00, DU_CTLR
        move.b  #0x08, DU_IMR
        tst.b   DU_START
        move.w  #0x2000, %sr

main:   bsr     refresh
        addq.l  #1, seed                    | the player's timing stirs the dice
        move.l  frame, %d0
        cmp.l   seen_frame, %d0
        beq.s   main
        move.l  %d0, seen_frame
        bsr     game_step
        bra.s   main

| ---- one frame of the game -----------------------------------------------

game_step:
        tst.b   meter_off                   | a meter pulse lasts one frame
        beq.s   1f
        clr.b   meter_off
        move.w  #0x0000, METERS
1:      bsr     random

        | New presses: bits that were high last frame and are low now.
        move.b  IN_BUTTONS, %d1
        move.b  buttons, %d2
        move.b  %d1, buttons
        not.b   %d1
        and.b   %d2, %d1                    | d1 = newly pressed buttons

        | A coin: the coin byte leaves its idle code (0xFF or 0xDF).
        move.b  IN_COIN, %d2
        and.b   #0xDF, %d2
        move.b  coin_prev, %d3
        move.b  %d2, coin_prev
        cmp.b   #0xDF, %d3
        bne.s   2f
        cmp.b   #0xDF, %d2
        beq.s   2f
        cmp.w   #99, credits
        bcc.s   2f
        addq.w  #1, credits
        move.w  #0x0400, METERS             | meter 0: coin in
        st      meter_off
        moveq   #2, %d0
        bsr     play_sample
2:
        move.w  state, %d0
        add.w   %d0, %d0
        move.w  states(%pc, %d0.w), %d0
        jsr     states(%pc, %d0.w)
        bsr     show_lamps
        bra     show_credits

states: .word   st_idle - states, st_spin - states, st_win - states, st_payout - states

st_idle:
        tst.w   credits
        bne.s   1f
        lea     txt_insert(%pc), %a0
        bra     set_message
1:      tst.b   holds_ok                    | the holds toggle when offered
        beq.s   3f
        moveq   #2, %d0
2:      btst    %d0, %d1
        beq.s   21f
        bchg    %d0, held
21:     dbra    %d0, 2b
3:      btst    #B_COLLECT, %d1
        beq.s   4f
        move.w  #S_PAYOUT, state
        clr.w   timer
        clr.b   holds_ok
        clr.b   held
        lea     txt_collect(%pc), %a0
        bra     set_message
4:      btst    #B_START, %d1
        bne.s   spin
        lea     txt_start(%pc), %a0
        tst.b   holds_ok
        beq.s   5f
        lea     txt_hold(%pc), %a0
5:      bra     set_message

spin:   subq.w  #1, credits
        addq.w  #1, games
        move.w  #S_SPIN, state
        lea     steps_left, %a1
        moveq   #0, %d2                     | reel number
6:      clr.w   (%a1)
        btst    %d2, held
        bne.s   7f
        bsr     random                      | 48 + 16 n + 2 x (0-23) steps:
        and.l   #0xFFFF, %d0                | whole turns and a symbol
        divu    #24, %d0
        swap    %d0
        add.w   %d0, %d0
        add.w   #48, %d0
        move.w  %d2, %d3
        lsl.w   #4, %d3
        add.w   %d3, %d0
        move.w  %d0, (%a1)
7:      addq.l  #2, %a1
        addq.w  #1, %d2
        cmp.w   #3, %d2
        bne.s   6b
        clr.b   holds_ok
        lea     txt_luck(%pc), %a0
        bra     set_message

st_spin:
        lea     steps_left, %a1
        moveq   #0, %d4                     | reels still turning
        moveq   #2, %d2
1:      move.w  %d2, %d3
        add.w   %d3, %d3
        tst.w   0(%a1, %d3.w)
        beq.s   2f
        subq.w  #1, 0(%a1, %d3.w)
        addq.w  #1, %d4
        move.w  %d2, %d0
        bsr     step_reel
2:      dbra    %d2, 1b
        bsr     write_reels
        tst.w   %d4
        bne     9f

        | All three stopped: the symbols on the middle line.
        bsr     symbol_of_0
        move.b  %d0, %d5
        moveq   #1, %d0
        bsr     symbol_of
        cmp.b   %d0, %d5
        bne.s   lose
        moveq   #2, %d0
        bsr     symbol_of
        cmp.b   %d0, %d5
        bne.s   lose
        moveq   #0, %d0                     | a win: the symbol's prize
        move.b  %d5, %d0
        move.b  prizes(%pc, %d0.w), %d0
        move.w  %d0, last_win
        add.w   credits, %d0
        cmp.w   #99, %d0
        bls.s   3f
        moveq   #99, %d0
3:      move.w  %d0, credits
        addq.w  #1, wins
        move.w  #S_WIN, state
        move.w  #200, timer
        clr.b   held
        moveq   #1, %d0
        bsr     play_sample
        lea     txt_win(%pc), %a0
        bra     set_message
lose:   move.w  #S_IDLE, state
        tst.b   held                        | holds follow a spin without them
        sne     %d0
        not.b   %d0
        move.b  %d0, holds_ok
        clr.b   held
9:      rts

prizes: .byte   2, 4, 6, 10, 20, 50

st_win: subq.w  #1, timer
        bne.s   1f
        move.w  #S_IDLE, state
1:      rts

st_payout:
        tst.w   credits
        bne.s   1f
        move.w  #S_IDLE, state
        rts
1:      subq.w  #1, timer
        bpl.s   2f
        move.w  #10, timer                  | a credit every ten frames
        subq.w  #1, credits
        move.w  #0x0800, METERS             | meter 1: paid out
        st      meter_off
2:      rts

| ---- reels -----------------------------------------------------------------

| Steps reel d0 one step forward in the program's own count. Uses a0, d0, d3.
step_reel:
        lea     phase, %a0
        move.b  0(%a0, %d0.w), %d3
        addq.b  #1, %d3
        and.b   #3, %d3
        move.b  %d3, 0(%a0, %d0.w)
        lea     pos, %a0
        add.w   %d0, %d0
        move.w  0(%a0, %d0.w), %d3
        addq.w  #1, %d3
        cmp.w   #48, %d3
        bne.s   1f
        moveq   #0, %d3
1:      move.w  %d3, 0(%a0, %d0.w)
        rts

| Writes the three reels' phase patterns, reel n in nibble n. Uses a0, d0, d1, d3.
write_reels:
        lea     phase, %a0
        moveq   #0, %d0
        moveq   #2, %d3
1:      lsl.w   #4, %d0
        moveq   #0, %d1
        move.b  0(%a0, %d3.w), %d1
        or.b    patterns(%pc, %d1.w), %d0
        dbra    %d3, 1b
        move.w  %d0, REELS03
        rts

patterns:
        .byte   5, 6, 10, 9                 | forward: 5, 6, 10, 9, 5

| The symbol on the middle line of reel d0 (0-2), as a kind 0-5 in d0.
symbol_of_0:
        moveq   #0, %d0
symbol_of:
        lea     pos, %a0
        add.w   %d0, %d0
        move.w  0(%a0, %d0.w), %d0
        lsr.w   #1, %d0                     | two steps per symbol
        move.b  reel_strip(%pc, %d0.w), %d0
        rts

| Kinds of the 24 symbols, one strip for all three reels: 0 cherry,
| 1 lemon, 2 orange, 3 plum, 4 bell, 5 seven.
reel_strip:
        .byte   0, 1, 2, 0, 3, 1, 4, 0, 2, 1, 5, 0
        .byte   3, 2, 1, 0, 4, 2, 3, 1, 0, 2, 4, 3

| ---- lamps, LED digits, sound, display -----------------------------------------

| Composes the lamp words from the game state.
show_lamps:
        moveq   #0, %d0                     | strobe 0: buttons, WIN and COIN lamps
        tst.b   holds_ok
        beq.s   1f
        tst.w   state
        bne.s   1f
        moveq   #7, %d2                     | offered holds flash...
        move.l  frame, %d3
        btst    #4, %d3
        beq.s   10f
        moveq   #0, %d2
10:     or.b    held, %d2                   | ...and a held reel's lamp stays lit
        and.w   #7, %d2
        lsl.w   #L_HOLD1, %d2
        or.w    %d2, %d0
1:      tst.w   credits
        beq.s   2f
        cmp.w   #S_IDLE, state
        bne.s   2f
        bset    #L_START, %d0
        bset    #L_COLLECT, %d0
2:      tst.w   credits
        bne.s   3f
        cmp.w   #S_PAYOUT, state
        beq.s   3f
        bset    #L_COIN, %d0
3:      cmp.w   #S_WIN, state
        bne.s   4f
        move.w  timer, %d2                  | a win: the WIN lamp and the win
        btst    #4, %d2                     | line flash, the other rows dark
        beq.s   6f
        bset    #L_WIN, %d0
        or.w    #0x0012, %d0                | middle rows of reels 0 and 1
        move.w  #0x0002, lamps + 2          | middle row of reel 2
        bra.s   5f
6:      clr.w   lamps + 2
        bra.s   5f
4:      or.w    #0x003F, %d0                | every reel row lit
        move.w  #0x0007, lamps + 2
5:      move.w  %d0, lamps
        rts

| Credits on the LED digits of strobes 2 (tens) and 3 (units).
show_credits:
        moveq   #0, %d0
        move.w  credits, %d0
        divu    #10, %d0
        lea     segments(%pc), %a0
        move.b  0(%a0, %d0.w), leds + 2
        swap    %d0
        move.b  0(%a0, %d0.w), leds + 3
        rts

segments:
        .byte   0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F

| Strobes all sixteen lines once: lamps and LED digits.
refresh:
        lea     lamps, %a0
        lea     leds, %a1
        moveq   #0x10, %d0
1:      move.w  (%a0)+, LAMPDATA
        move.b  (%a1)+, LEDDATA
        move.b  %d0, STROBE
        addq.b  #1, %d0
        cmp.b   #0x20, %d0
        bne.s   1b
        rts

| Starts sample d0 unless one is playing.
play_sample:
        tst.b   SND_STATUS
        beq.s   1f
        move.b  %d0, SND_NUMBER
1:      rts

| Shows the sixteen characters at a0 unless they are already shown.
set_message:
        cmp.l   message, %a0
        beq.s   2f
        move.l  %a0, message
        move.b  #0xAF, %d0                  | cursor to position 0
        bsr.s   alpha_byte
        moveq   #15, %d7
1:      move.b  (%a0)+, %d0
        and.b   #0x3F, %d0                  | the controller's 6-bit codes
        bsr.s   alpha_byte
        dbra    %d7, 1b
2:      rts

| Shifts the byte in d0 out to the display controller, MSB first. Uses d1, d2.
alpha_byte:
        moveq   #7, %d2
1:      moveq   #0x05, %d1                  | reset high, clock high
        btst    %d2, %d0
        beq.s   2f
        bset    #1, %d1                     | data
2:      move.b  %d1, PPI_C
        bclr    #0, %d1
        move.b  %d1, PPI_C                  | the clock falls: the bit is taken
        dbra    %d2, 1b
        rts

| A 32-bit Galois LFSR in seed; the new value in d0.
random: move.l  seed, %d0
        lsr.l   #1, %d0
        bcc.s   1f
        eor.l   #0xA3000000, %d0
1:      move.l  %d0, seed
        rts

| ---- interrupts -------------------------------------------------------------

timer_irq:
        btst    #3, DU_ISR
        beq.s   1f
        tst.b   DU_STOP
        addq.l  #1, frame
1:      rte

level6: rte

fault:  move.w  #0xDEAD, fault_mark
        stop    #0x2700

txt_insert:     .ascii  "  INSERT  COIN  "
txt_start:      .ascii  "  PRESS  START  "
txt_hold:       .ascii  "HOLD  OR  START "
txt_luck:       .ascii  "   GOOD  LUCK   "
txt_win:        .ascii  "   WINNER  !!   "
txt_collect:    .ascii  "   COLLECTING   "
        .even
