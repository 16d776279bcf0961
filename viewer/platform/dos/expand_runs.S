# pc::expandRuns on the real machine: the run-length decoder's inner loop as
# threaded code. Each code byte indexes a table of 256 handler addresses,
# built on the first call in the data segment behind the ViewerState; every
# handler stores its code's bytes and jumps through the table on the next
# code byte, so that a code costs its dispatch and a few instructions.
#
# In the loop: DS:SI the source, ES:DI the destination, BX the bytes that
# may still be stored, EAX the code byte (its upper 24 bits zero), SS the
# program's data segment, which holds the span (at BP) and the table.
        .code16
        .section .text.expandRuns, "ax"
        .globl  _ZN2pc10expandRunsERNS_7RunSpanE
_ZN2pc10expandRunsERNS_7RunSpanE:       # EAX: the span's near address
        pushl   %ebp
        pushl   %esi
        pushl   %edi
        pushl   %ebx
        pushw   %ds
        pushw   %es
        movw    %ax, %bp
        cld
        cmpb    $0, handlersBuilt
        jne     1f
        movw    $runHandlers, %di       # ES is the data segment here
        movw    $literal, %ax           # 00h-BFh
        movw    $0xC0, %cx
        rep stosw
        movw    $stop, %ax              # C0h
        stosw
        movw    $single, %ax            # C1h
        stosw
        movw    $pair, %ax              # C2h
        stosw
        movw    $run, %ax               # C3h-CBh
        movw    $9, %cx
        rep stosw
        movw    $longRun, %ax           # CCh-FFh
        movw    $52, %cx
        rep stosw
        movb    $1, handlersBuilt
1:
        movw    8(%bp), %bx             # the room: min(room, (sourceBytes - 1) / 2)
        subw    $1, %bx
        jb      finish                  # no source byte: nothing is read
        shrw    $1, %bx
        cmpw    10(%bp), %bx
        jbe     2f
        movw    10(%bp), %bx
2:
        movw    6(%bp), %di
        movw    4(%bp), %es
        movw    2(%bp), %si
        movw    0(%bp), %ds
        xorl    %eax, %eax
        lodsb
        jmp     *%ss:runHandlers(,%eax,2)

literal:                                # 00h-BFh: the byte itself
        decw    %bx
        js      stop
        stosb
        lodsb
        jmp     *%ss:runHandlers(,%eax,2)
single:                                 # C1h: the value byte, once
        decw    %bx
        js      stop
        movsb
        lodsb
        jmp     *%ss:runHandlers(,%eax,2)
pair:                                   # C2h: the value twice
        subw    $2, %bx
        jb      stop
        lodsb
        stosb
        stosb
        lodsb
        jmp     *%ss:runHandlers(,%eax,2)
run:                                    # C3h-CBh: REP STOSB of the value
        andb    $0x3F, %al
        movw    %ax, %cx
        subw    %cx, %bx
        jb      stop
        lodsb
        rep stosb
        lodsb
        jmp     *%ss:runHandlers(,%eax,2)
longRun:                                # CCh-FFh: the value in dwords, then bytes
        andb    $0x3F, %al
        movw    %ax, %cx
        subw    %cx, %bx
        jb      stop
        lodsb
        imull   $0x01010101, %eax, %eax
        movw    %cx, %dx
        shrw    $2, %cx
        rep stosl
        movw    %dx, %cx
        andw    $3, %cx
        rep stosb
        xorl    %eax, %eax
        lodsb
        jmp     *%ss:runHandlers(,%eax,2)

stop:                                   # C0h or a code that does not fit:
        decw    %si                     # left for the caller
        movw    %si, 2(%bp)
        movw    %di, 6(%bp)
finish:
        popw    %es
        popw    %ds
        popl    %ebx
        popl    %edi
        popl    %esi
        popl    %ebp
        retl

        .section .bss.expandRuns, "aw", @nobits
handlersBuilt:
        .skip   1

# In the data segment's NOLOAD part behind the ViewerState (picshow.ld).
        .section .bss.runHandlers, "aw", @nobits
        .balign 2
runHandlers:
        .skip   512

        .section .note.GNU-stack, "", @progbits
