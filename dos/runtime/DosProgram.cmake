# add_dos_program(TARGET EXE SOURCES file... DEPENDS file...)
# Builds a small DOS program of one 64 KB segment from C++ sources and the
# shared start-up code and runtime: g++ -m16 (386 or later), ld to a flat
# image, mzwrap.
set(QIRA_DOS_RUNTIME ${CMAKE_CURRENT_LIST_DIR})
# The 16-bit code needs GCC whatever compiles the host code (clang for the
# fuzz build), and takes none of the host's flags.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QIRA_DOS_CXX ${CMAKE_CXX_COMPILER})
else()
  find_program(QIRA_DOS_CXX g++ REQUIRED)
endif()
# The binutils of every DOS build, found once.
find_program(QIRA_AS as REQUIRED)
find_program(QIRA_LD ld REQUIRED)
find_program(QIRA_OBJCOPY objcopy REQUIRED)
find_program(QIRA_NM nm REQUIRED)
set(QIRA_DOS_FLAGS -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -nostdlib -fno-pie -fno-pic -fno-stack-protector
    -ffunction-sections -fdata-sections -Wall -Wextra)
if(QIRA_WARNINGS_AS_ERRORS)
  list(APPEND QIRA_DOS_FLAGS -Werror)
endif()

# write_core_flags(CORE FLAG...): the compiler and the flags that the DOS
# build compiles a core's files with, one a line, in core-flags/CORE of the
# build folder, where scripts/check-freestanding takes them.
function(write_core_flags core)
  list(JOIN ARGN "\n" lines)
  file(WRITE ${PROJECT_BINARY_DIR}/core-flags/${core} "${QIRA_DOS_CXX}\n${lines}\n")
endfunction()

function(add_dos_program target exe)
  cmake_parse_arguments(P "" "" "SOURCES;DEPENDS" ${ARGN})
  set(include_flags -I${PROJECT_SOURCE_DIR})
  file(GLOB runtime_headers ${QIRA_DOS_RUNTIME}/*.h)
  set(objects)
  # The whole runtime goes into every program; the linker keeps what it calls.
  set(runtime_sources memory.cpp format.cpp files.cpp process.cpp exec.cpp)
  list(TRANSFORM runtime_sources PREPEND ${QIRA_DOS_RUNTIME}/)
  foreach(source ${P_SOURCES} ${runtime_sources})
    get_filename_component(name ${source} NAME_WE)
    string(MD5 tag ${source})
    string(SUBSTRING ${tag} 0 6 tag)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}.dir/${name}-${tag}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}.dir
      COMMAND ${QIRA_DOS_CXX} ${QIRA_DOS_FLAGS} ${include_flags} -c ${source} -o ${object}
      DEPENDS ${source} ${runtime_headers} ${P_DEPENDS}
      COMMENT "16-bit ${name}.cpp" VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(start ${CMAKE_CURRENT_BINARY_DIR}/${target}.dir/crt0.o)
  add_custom_command(OUTPUT ${start}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}.dir
    COMMAND ${QIRA_AS} --32 -o ${start} ${QIRA_DOS_RUNTIME}/crt0.S
    DEPENDS ${QIRA_DOS_RUNTIME}/crt0.S VERBATIM)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}.dir/${target})
  add_custom_command(OUTPUT ${exe}
    COMMAND ${QIRA_LD} -m elf_i386 -z noexecstack --no-warn-rwx-segments --gc-sections -T ${QIRA_DOS_RUNTIME}/link.ld -o ${base}.elf ${start} ${objects}
    COMMAND ${QIRA_OBJCOPY} -O binary ${base}.elf ${base}.bin
    COMMAND sh -c "\"${QIRA_NM}\" \"${base}.elf\" > \"${base}.sym\""
    COMMAND $<TARGET_FILE:mzwrap> ${base}.bin ${base}.sym ${exe}
    DEPENDS ${start} ${objects} ${QIRA_DOS_RUNTIME}/link.ld mzwrap
    COMMENT "Linking ${exe}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${exe})
endfunction()
