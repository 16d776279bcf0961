# Start-up of the DOS programs: one segment for code, data and stack (CS =
# DS = ES = SS), a check that DOS loaded the whole image, the
# zero-initialised data cleared, the memory block shrunk to the program's
# size so that a child program can be loaded beside it.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        movw    %es, %dx                # DOS passes the PSP segment in ES
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp      # 32-bit code addresses through ESP
        sti
        cld
        # DOS loads a file cut short without a word: the image's last bytes
        # then do not hold the mark the linker put there. DOS clears no
        # memory either, so the mark is wiped once found: a cut file loaded
        # later where this image lay must not find it in what is left.
        cmpl    $0x444E4551, __image_check
        jne     cutShort
        movl    $0, __image_check
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    %dx, %es
        movw    $__program_paragraphs, %bx
        movb    $0x4A, %ah              # resize memory block: PSP + image + stack
        int     $0x21
        movw    %ds, %ax
        movw    %ax, %es
        calll   dosMain
        movw    $0x4C01, %ax            # dosMain does not return
        int     $0x21

# The program's file name (behind the environment's strings and a word
# count) and cutShortText on the standard error, then return code 1.
cutShort:
        movw    %dx, %es
        movw    %es:0x2C, %es           # the environment's segment
        xorw    %si, %si
1:      cmpw    $0, %es:(%si)           # two NULs end the strings
        je      2f
        incw    %si
        jmp     1b
2:      addw    $4, %si
        movw    %si, %bx                # the name starts behind the last \ or :
3:      movb    %es:(%si), %al
        testb   %al, %al
        jz      4f
        incw    %si
        cmpb    $'\\', %al
        je      5f
        cmpb    $':', %al
        jne     3b
5:      movw    %si, %bx
        jmp     3b
4:      movw    %si, %cx
        subw    %bx, %cx
        movw    %bx, %dx
        pushw   %ds
        pushw   %es
        popw    %ds
        movw    $2, %bx
        movb    $0x40, %ah              # write to handle: the standard error
        int     $0x21
        popw    %ds
        movw    $cutShortText, %dx
        movw    $cutShortEnd, %cx
        subw    %dx, %cx
        movw    $2, %bx
        movb    $0x40, %ah              # write to handle
        int     $0x21
        movw    $0x4C01, %ax            # terminate with return code 1
        int     $0x21

# A program may give its own words, in this section so that they are loaded.
        .weak   cutShortText, cutShortEnd
cutShortText:
        .ascii  ": program file cut short\r\n"
cutShortEnd:
        .section .note.GNU-stack,"",@progbits
