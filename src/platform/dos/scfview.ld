/* SCFVIEW.COM: one flat image loaded at offset 100h of a 64 KiB segment that
   also holds the bss, the heap and the stack, in this order. */
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 0x2000;
SEGMENT_END = 0x10000;

SECTIONS
{
  . = 0x100;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  __heap_start = __bss_end;
  __heap_end = SEGMENT_END - STACK_SIZE;
  __stack_top = SEGMENT_END - 4;

  /DISCARD/ : {
    *(.eh_frame .eh_frame_hdr .comment .note .note.* .fini_array .fini_array.* .dtors .dtors.*)
    *(.got .got.plt .igot.plt .iplt .rel.* .gnu.*)
  }
}

ASSERT(__heap_start <= __heap_end, "SCFVIEW.COM: image and bss do not leave room for the stack")
ASSERT(__heap_end - __heap_start >= 16 * 750, "SCFVIEW.COM: no room on the heap for the frames")
