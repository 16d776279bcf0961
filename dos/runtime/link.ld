/* The DOS programs: a flat image of one segment, the start-up code first. */
ENTRY(_start)
SECTIONS
{
  . = 0;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  /* The last loaded bytes: a mark that crt0 finds only in a whole image. */
  .data : { *(.data .data.*) __image_check = .; LONG(0x444E4551) }
  __image_end = .;
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
  . = ALIGN(16);
  . += 8192;
  __stack_top = .;
  __program_paragraphs = ((__stack_top + 15) >> 4) + 16;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
