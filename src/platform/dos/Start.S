# Start-up of SCFVIEW.COM. DOS loads the image at offset 100h of one segment
# with CS = DS = ES = SS; the compiled code is 16-bit code with 32-bit
# operands, so it wants a flat 64 KiB segment with the high half of ESP clear.
        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        # The whole segment must be ours: DOS hands a COM program all the
        # memory there is, and the top of it is in the PSP at offset 2.
        movw    0x02, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $0x1000, %ax
        jae     1f
        movw    $no_memory, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4c08, %ax            # 8: not enough memory
        int     $0x21

1:      movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        cld
        fninit
        # Doubles round to 53 bits, as on the host, not to the x87's 64.
        fldcw   control_word

        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        movw    $__init_array_start, %si
1:      cmpw    $__init_array_end, %si
        jae     2f
        pushw   %si
        calll   *(%si)
        popw    %si
        addw    $4, %si
        jmp     1b

2:      calll   DosMain
        movw    $0x4cff, %ax            # DosMain never returns
        int     $0x21

# Ctrl-Break (BIOS, int 1Bh) and Ctrl-C (DOS, int 23h) only leave a note; the
# next key wait or console write ends the program.
        .globl  BreakHandler
BreakHandler:
        movb    $1, %cs:BreakPending
        iret

        .globl  ControlCHandler
ControlCHandler:
        movb    $1, %cs:BreakPending
        iret

        .section .rodata
no_memory:
        .ascii  "Not enough memory\r\n$"
control_word:
        .word   0x027f                  # all exceptions masked, 53-bit, nearest

        .section .data
        .globl  BreakPending
BreakPending:
        .byte   0

        .section .note.GNU-stack, "", @progbits
