# SPDX-License-Identifier: GPL-3.0-or-later
# Run by the installer target: fills in the installer script, with the size Windows shows in its list
# of programs, and makes the installer.
file(SIZE ${ZAPOMNIK_EXE} size)
file(GLOB sounds ${ZAPOMNIK_SOUNDS}/*.wav)
foreach(f ${sounds})
    file(SIZE ${f} s)
    math(EXPR size "${size} + ${s}")
endforeach()
math(EXPR ZAPOMNIK_SIZE_KB "(${size} + 1023) / 1024")
configure_file(${IN} ${OUT} @ONLY)
execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "makensis failed")
endif()
