# cmake -DIMAGE=picshow.bin -DLAYOUT=image_layout.cmake -DOUTPUT=PICSHOW.STB -P stub_size.cmake
# The viewer's own part of PICSHOW.EXE must end before the stack area: prints
# how many bytes its code and data take and copies the image to OUTPUT when
# they fit; fails the build when they do not. LAYOUT holds the image offsets
# (write_layout).
include(${LAYOUT})
math(EXPR room "${stack_area} - ${viewer_part_start}")
file(SIZE ${IMAGE} image_bytes)
math(EXPR used "${image_bytes} - ${viewer_part_start}")
if(image_bytes GREATER stack_area)
  math(EXPR over "${image_bytes} - ${stack_area}")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "PICSHOW: code and data take ${used} bytes from ${viewer_part_start_text}, ${over} bytes more than the ${room} before the stack area at ${stack_area_text}")
endif()
math(EXPR left "${room} - ${used}")
message(STATUS "PICSHOW: code and data take ${used} bytes from ${viewer_part_start_text} (${left} of ${room} bytes left before ${stack_area_text})")
file(COPY_FILE ${IMAGE} ${OUTPUT})
