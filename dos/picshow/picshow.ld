/* PICSHOW.EXE's own part of the load image, and its data segment.

   Image (CS): offset 0 holds the jump over the picture's descriptor and
   palette (3 to 335h, written by the picture tools); the viewer's code,
   texts and other data follow from 336h and must end before the stack area
   at stackArea, which stub_size.cmake checks. The raster begins at
   rasterStart. The offsets come from viewer/image_layout.h, through
   image_layout.ld (write_layout).

   Data segment (DS = ES = SS, at the top of the program's memory block):
   offsets 0 to __stub_end are a copy of the image's own part, made at
   start-up, so that every near address of it holds in both; the
   ViewerState lies at rasterStart behind it (expanded from its packed load values,
   state_pack.s), the run decoder's handler table (expand_runs.S, built at
   start-up) behind that, and the stack above. */
ENTRY(_start)

INCLUDE image_layout.ld

MEMORY
{
  jump (rx)  : ORIGIN = 0x0000, LENGTH = 3
  stub (rwx) : ORIGIN = viewerPartStart, LENGTH = 0x10000 - viewerPartStart
  data (rw)  : ORIGIN = rasterStart, LENGTH = 0x10000 - rasterStart
}

stackBytes = 0x400;

SECTIONS
{
  .jump : { KEEP(*(.text.jump)) } > jump
  /* Listed before .stub, so that the state's input section lands here. */
  .state (NOLOAD) : {
    *(.data.viewerState .bss.viewerState)
    *(.bss.runHandlers)
    . = ALIGN(16);
    . += stackBytes;
    __stack_top = .;
  } > data
  .stub : {
    __stub_start = .;
    KEEP(*(.text.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    *(.bss .bss.*)
    *(COMMON)
    __stub_end = .;
  } > stub
  __data_paragraphs = __stack_top >> 4;
  __stub_dwords = (__stub_end + 3) >> 2;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group) }
}
