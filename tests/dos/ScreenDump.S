# SCRDUMP.COM: writes the text screen's 25 lines, trailing blanks removed,
# each ended by CR LF, into SCREEN.TXT in the current folder, so that a test
# can read what a program left on the screen.
        .code16
        .text
        .globl  _start
_start:
        movw    $0x0f00, %ax            # current video mode
        int     $0x10
        movw    $0xb800, %bx
        cmpb    $7, %al                 # monochrome text lives at B000
        jne     1f
        movw    $0xb000, %bx
1:      movw    %bx, %es
        xorw    %si, %si
        movw    $buffer, %di
        movw    $25, %cx
row:
        pushw   %cx
        movw    %di, %bp                # end of the row's last non-blank
        movw    $80, %cx
column:
        movb    %es:(%si), %al
        addw    $2, %si
        movb    %al, (%di)
        incw    %di
        cmpb    $' ', %al
        je      2f
        movw    %di, %bp
2:      loop    column
        movw    %bp, %di
        movw    $0x0a0d, (%di)
        addw    $2, %di
        popw    %cx
        loop    row

        movw    $0x3c00, %ax            # create
        xorw    %cx, %cx
        movw    $name, %dx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movw    $0x4000, %ax            # write
        movw    %di, %cx
        subw    $buffer, %cx
        movw    $buffer, %dx
        int     $0x21
        movw    $0x3e00, %ax            # close
        int     $0x21
        movw    $0x4c00, %ax
        int     $0x21
failed:
        movw    $0x4c01, %ax
        int     $0x21

name:
        .asciz  "SCREEN.TXT"
# The text is built just past the image: a COM program owns the segment.
buffer:

        .section .note.GNU-stack, "", @progbits
