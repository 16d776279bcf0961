# Entry of PICSHOW.EXE. DOS starts the program at image offset 0 with CS the
# image segment, DS = ES the program segment prefix, and SS:SP the stack
# area's paragraph and its size, which is image offset rasterStart (defined
# by the linker script from viewer/image_layout.h). The header asks for all
# free memory; the data segment goes to the top of that block.
        .code16

# Image offset 0: a near jump over the picture's descriptor and palette.
        .section .text.jump, "ax"
        .byte   0xE9
        .word   _start - 3

        .section .text.start, "ax"
        .globl  _start
_start:
        movw    %cs, %ax
        cli
        movw    %ax, %ss                # the stack area of the image, now
        movl    $rasterStart, %esp      # addressed from CS: compiled code
        sti                             # takes SS = DS
        movw    %es, %cs:programPrefix
        movw    %ax, %ds
        movw    %ax, %es
        cld
        calll   placeDataSegment        # AX = the data segment, 0: no room
        movw    %ax, %bx
        testw   %bx, %bx
        jz      noRoom
        movw    %bx, dataSegment        # the image's copy, read by tickEntry
        movw    %bx, %es
        xorw    %si, %si
        xorw    %di, %di
        movw    $__stub_dwords, %cx
        rep movsl (%si), %es:(%di)      # the image's own part, near addresses kept
        cli
        movw    %bx, %ss
        movl    $__stack_top, %esp
        sti
        movw    %bx, %ds
        calll   unpackState
        calll   buildRunHandlers        # the run decoder's table (expand_runs.S)
        calll   _Z9runViewerv           # ends the program through DOS
noRoom:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    $noRoomMessage, %dx
        movb    $0x09, %ah              # print string
        int     $0x21
        movw    $0x4C01, %ax            # exit with code 1
        int     $0x21

        .section .rodata.noRoomMessage, "a"
noRoomMessage:
        .ascii  "Not enough memory\r\n$"

        .section .bss.programPrefix, "aw", @nobits
        .globl  programPrefix, dataSegment
        .balign 2
programPrefix:
        .skip   2
dataSegment:
        .skip   2

        .section .note.GNU-stack, "", @progbits
