# BREAKKEY.COM: stays resident and turns Ctrl+Scroll Lock into Ctrl-Break as
# a real BIOS does it, which DOSBox's BIOS does not: bit 7 of 0040:0071 set,
# the key buffer emptied but for a 0000 key, int 1Bh called. It hooks the
# keyboard intercept (int 15h, AH = 4Fh), which the keyboard interrupt calls
# with each scan code before the BIOS handles it.
        .code16
        .text
        .globl  _start
_start:
        jmp     install

old_vector:
        .word   0, 0

intercept:
        cmpb    $0x4f, %ah
        jne     chain
        cmpb    $0x46, %al              # Scroll Lock pressed
        jne     chain
        pushw   %ds
        pushw   %bx
        pushw   $0x40
        popw    %ds
        testb   $0x04, 0x17             # Ctrl held
        jz      not_break
        orb     $0x80, 0x71
        movw    0x80, %bx               # buffer start
        movw    %bx, 0x1a
        movw    $0, (%bx)
        addw    $2, %bx
        movw    %bx, 0x1c
        popw    %bx
        popw    %ds
        int     $0x1b
        clc                             # the BIOS is to drop the key
        lret    $2
not_break:
        popw    %bx
        popw    %ds
chain:
        ljmp    *%cs:old_vector

install:
        movw    $0x3515, %ax
        int     $0x21
        movw    %bx, old_vector
        movw    %es, old_vector + 2
        pushw   %cs
        popw    %es
        movw    $0x2515, %ax
        movw    $intercept, %dx
        int     $0x21
        movw    $(install - _start + 0x100 + 15) / 16, %dx
        movw    $0x3100, %ax
        int     $0x21

        .section .note.GNU-stack, "", @progbits
