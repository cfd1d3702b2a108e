# WAITKEY.COM: waits for a key and ends, touching neither the screen nor the
# video mode, so that a test can look at what a program left behind.
        .code16
        .text
        .globl  _start
_start:
        xorb    %ah, %ah
        int     $0x16
        movw    $0x4c00, %ax
        int     $0x21

        .section .note.GNU-stack, "", @progbits
