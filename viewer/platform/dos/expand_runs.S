# pc::expandRuns on the real machine: the run-length decoder's inner loop as
# threaded code. Each code byte indexes a table of 256 handler addresses,
# built on the first call in the data segment behind the ViewerState; every
# handler stores its code's bytes and jumps through the table on the next
# code byte, so that a code costs its dispatch and a few instructions.
#
# In the loop: DS:SI the source, ES:DI the destination, CX the bytes that may
# still be stored (at least 1 at every dispatch, so that LOOP both counts a
# byte and ends the expansion), EAX the code byte with its upper 24 bits
# zero, BX nonzero when the room is where the row ends, SS the program's data
# segment, which holds the span (at BP) and the table.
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
        movw    $stop, %ax              # C0h: left to the caller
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
        movw    12(%bp), %bx            # the row's end, unless the source
        movw    8(%bp), %cx             # bound makes the room smaller:
        subw    $1, %cx                 # min(room, (sourceBytes - 1) / 2)
        jb      finish                  # no source byte: nothing is read
        shrw    $1, %cx
        cmpw    10(%bp), %cx
        jb      2f
        movw    10(%bp), %cx
        jmp     3f
2:      xorw    %bx, %bx
3:      testw   %cx, %cx
        jz      finish
        movw    6(%bp), %di
        movw    4(%bp), %es
        movw    2(%bp), %si
        movw    0(%bp), %ds
        xorl    %eax, %eax
        lodsb
dispatch:
        jmp     *%ss:runHandlers(,%eax,2)

literal:                                # 00h-BFh: the byte itself
        stosb
        lodsb
        loop    dispatch
        jmp     stop
single:                                 # C1h: the value byte, once
        movsb
        lodsb
        loop    dispatch
        jmp     stop
pair:                                   # C2h: the value twice
        decw    %cx
        jz      partialPair
        lodsb
        stosb
        stosb
        lodsb
        loop    dispatch
        jmp     stop
run:                                    # C3h-CBh: REP STOSB of the value
        andb    $0x3F, %al
        subw    %ax, %cx
        jb      partialRun
        movw    %cx, %dx
        movw    %ax, %cx
        lodsb
        rep stosb
        movw    %dx, %cx
        lodsb
        jcxz    stop
        jmp     *%ss:runHandlers(,%eax,2)
longRun:                                # CCh-FFh: the value in dwords, then bytes
        andb    $0x3F, %al
        subw    %ax, %cx
        jb      partialRun
        movw    %cx, %dx
        movw    %ax, %cx
        pushw   %cx
        shrw    $2, %cx
        lodsb
        imull   $0x01010101, %eax, %eax
        rep stosl
        popw    %cx
        andw    $3, %cx
        rep stosb
        movw    %dx, %cx
        xorl    %eax, %eax
        lodsb
        jcxz    stop
        jmp     *%ss:runHandlers(,%eax,2)

partialPair:                            # a run longer than the room: at the
        incw    %cx                     # row's end the room's worth of it,
        jmp     partial                 # else left to the caller
partialRun:
        addw    %ax, %cx
partial:                                # CX: the room
        testw   %bx, %bx
        jz      stop
        lodsb
        rep stosb
        jmp     done
stop:                                   # the code just read is not taken
        decw    %si
done:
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
