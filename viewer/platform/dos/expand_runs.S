# pc::expandRuns on the real machine: the run-length decoder's inner loop as
# threaded code. Each code byte indexes a table of 256 handler addresses,
# built at start-up in the data segment behind the ViewerState; every
# handler stores its code's bytes and jumps through the table on the next
# code byte, so that a code costs its dispatch and a few instructions.
#
# In the loop: DS:SI the source, ES:DI the destination, CX the bytes that may
# still be stored (at least 1 at every dispatch, so that LOOP both counts a
# byte and ends the expansion), EAX the code byte with its upper 24 bits
# zero, BX nonzero when the room is where the row ends, SS the program's data
# segment, which holds the span (at BP) and the table.
        .code16
        .section .text.buildRunHandlers, "ax"
        .globl  buildRunHandlers
buildRunHandlers:                       # at start-up, DS = ES the data segment
        movw    $runHandlers, %di
        movw    $handlerRuns, %si
        xorw    %cx, %cx
1:      lodsb                           # CX: the run's codes
        movb    %al, %cl
        lodsw                           # AX: their handler
        rep stosw
        cmpw    $runHandlers + 2 * 256, %di
        jb      1b
        retl

# The handler table in runs of codes, one run a line: how many codes, then
# their handler.
        handlerCodes = 0
        .macro  handlerRun count, handler
        handlerCodes = handlerCodes + \count
        .byte   \count
        .word   \handler
        .endm
handlerRuns:
        handlerRun 0xC0, literal        # 00h-BFh
        handlerRun    1, stop           # C0h: left to the caller
        handlerRun    1, single         # C1h
        handlerRun    1, pair           # C2h
        handlerRun    1, three          # C3h
        handlerRun    1, four           # C4h
        handlerRun    1, five           # C5h
        handlerRun    1, six            # C6h
        handlerRun    1, seven          # C7h
        handlerRun    1, eight          # C8h
        handlerRun    3, run            # C9h-CBh
        handlerRun   52, longRun        # CCh-FFh
        .if     handlerCodes - 256
        .error  "the handler runs do not cover the 256 codes"
        .endif

        .section .text.expandRuns, "ax"
        .globl  _ZN2pc10expandRunsERNS_7RunSpanE
_ZN2pc10expandRunsERNS_7RunSpanE:       # EAX: the span's near address
        pushal
        pushw   %ds
        pushw   %es
        movw    %ax, %bp
        cld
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
pair:                                   # C2h-C8h: the value stored n times,
        decw    %cx                     # with room for n when CX - (n - 1)
        jz      restore1                # is at least 1
        lodsb
        stosb
        stosb
        lodsb
        loop    dispatch
        jmp     stop
three:
        subw    $2, %cx
        jbe     restore2
        lodsb
        stosb
        stosb
        stosb
        lodsb
        loop    dispatch
        jmp     stop
four:
        subw    $3, %cx
        jbe     restore3
        lodsb
        stosb
        stosb
        stosb
        stosb
        lodsb
        loop    dispatch
        jmp     stop
dispatch:                               # within LOOP's reach of every handler
        jmp     *%ss:runHandlers(,%eax,2)
five:
        subw    $4, %cx
        jbe     restore4
        lodsb
        stosb
        stosb
        stosb
        stosb
        stosb
        lodsb
        loop    dispatch
        jmp     stop
six:                                    # AH = AL for the words, then 0 again
        subw    $5, %cx
        jbe     restore5
        lodsb
        movb    %al, %ah
        stosw
        stosw
        stosw
        xorb    %ah, %ah
        lodsb
        loop    dispatch
        jmp     stop
seven:
        subw    $6, %cx
        jbe     restore6
        lodsb
        movb    %al, %ah
        stosw
        stosw
        stosw
        stosb
        xorb    %ah, %ah
        lodsb
        loop    dispatch
        jmp     stop
eight:
        subw    $7, %cx
        jbe     restore7
        lodsb
        movb    %al, %ah
        stosw
        stosw
        stosw
        stosw
        xorb    %ah, %ah
        lodsb
        loop    dispatch
        jmp     stop
run:                                    # C9h-CBh: REP STOSB of the value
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

partialRun:                             # a run longer than the room: at the
        addw    %ax, %cx                # row's end the room's worth of it,
        jmp     partial                 # else left to the caller
restore7:                               # CX back to the room
        incw    %cx
restore6:
        incw    %cx
restore5:
        incw    %cx
restore4:
        incw    %cx
restore3:
        incw    %cx
restore2:
        incw    %cx
restore1:
        incw    %cx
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
        popal
        retl

# In the data segment's NOLOAD part behind the ViewerState (picshow.ld).
        .section .bss.runHandlers, "aw", @nobits
        .balign 2
runHandlers:
        .skip   512

        .section .note.GNU-stack, "", @progbits
