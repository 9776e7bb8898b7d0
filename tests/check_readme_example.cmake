# The README shows the example program in full: its C block must be the file.
file(READ ${README} readme)
file(READ ${EXAMPLE} example)
string(FIND "${readme}" "```c\n${example}```" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the README's C example differs from ${EXAMPLE}")
endif()
