# Service calls and the timer-tick entry. Compiled code uses 32-bit
# registers and a 32-bit return address (calll / retl); EBX, ESI, EDI and
# EBP belong to the caller. DS = SS is the data segment (dos_program.h).
        .code16

# Room left on the program's stack, below the frames of a service call, for
# the return address that the call pushes and for what a service such as DOS
# saves there before it moves to a stack of its own.
serviceStackRoom = 128

# void callService(uint16_t vector, pc::Registers* regs)
# Makes the call that INT vector would make (flags, CS and IP pushed,
# interrupts off, then the handler from the vector table), so that one
# routine serves every vector. The registers' words: ax bx cx dx si di ds es
# flags.
        .section .text.callService, "ax"
        .globl  callService
callService:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movzwl  8(%ebp), %ebx
        shlw    $2, %bx
        xorw    %ax, %ax
        movw    %ax, %fs                # the vector table at 0000:0000
        movl    %fs:(%bx), %eax
        movw    12(%ebp), %bx
        pushl   %eax                    # the handler's address on this call's own
                                        # stack: a tick's calls cannot change it
        pushw   %bx                     # the block, for the answers
        movw    %sp, %bp
        movw    %sp, %ax                # below what the call and the service
        subw    $serviceStackRoom, %ax  # put on this stack before they switch
        movw    %ax, serviceStackTop
        pushw   12(%bx)                 # DS for the service
        movw    14(%bx), %es
        movw    0(%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %si
        movw    10(%bx), %di
        movw    2(%bx), %bx
        popw    %ds
        pushfw
        cli
        lcallw  *2(%bp)                 # SS:BP, the handler's address
        pushw   %ds
        pushw   %bx
        pushfw
        movw    %ss, %bx                # SS is the data segment again
        movw    %bx, %ds
        movw    %sp, %bx
        movw    6(%bx), %bx             # the block
        popw    16(%bx)                 # flags
        popw    2(%bx)                  # bx
        popw    12(%bx)                 # ds
        movw    %es, 14(%bx)
        movw    %ax, 0(%bx)
        movw    %cx, 4(%bx)
        movw    %dx, 6(%bx)
        movw    %si, 8(%bx)
        movw    %di, 10(%bx)
        popw    %bx
        addw    $4, %sp                 # the handler's address
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

# Interrupt 1Ch during a timed wait. The BIOS timer interrupt calls it on
# whatever stack was in use: the program's own when the tick came in its
# code, or another one: a DOS or BIOS stack when it came inside a service
# that the program had called, or the stack that DOS (STACKS=) gives
# hardware interrupts. Compiled code needs SS = DS, so in those cases the
# handler runs on the program's stack below serviceStackTop: while the
# handler is installed the main line is never deeper than in its last
# service call (it sets the vector, spins on ticksLeft, sets the vector
# back). The data segment is found through CS, in the image.
        .section .text.tickEntry, "ax"
        .globl  tickEntry
tickEntry:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %cs:dataSegment, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ss, %dx
        movl    %esp, %ecx
        cmpw    %ax, %dx
        je      1f
        movw    %ax, %ss
        movw    serviceStackTop, %sp    # MOV SS holds interrupts for this one
1:      movzwl  %sp, %esp               # compiled code addresses through ESP
        pushw   %dx
        pushl   %ecx
        pushw   serviceStackTop         # the handler's own calls move it
        cld
        calll   _Z16timerTickHandlerv
        popw    serviceStackTop
        popl    %ecx
        popw    %dx
        cli
        movw    %dx, %ss
        movl    %ecx, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        iret

        .section .data.serviceStackTop, "aw"
        .balign 2
# Below where the program's stack stood when it last called a service.
serviceStackTop:
        .word   __stack_top

        .section .note.GNU-stack, "", @progbits
