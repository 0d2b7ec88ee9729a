# Checks that the stub fits and pads it with zero bytes to exactly SIZE, the
# offset at which the stub looks for its archive. A stub that is too big is
# deleted, so the next build tries again instead of shipping it.
file(SIZE "${STUB}" actual)
if(actual GREATER SIZE)
  file(REMOVE "${STUB}")
  message(FATAL_ERROR "korvande is ${actual} bytes, more than the ${SIZE} bytes an installer stub may have")
endif()
execute_process(COMMAND truncate -s ${SIZE} "${STUB}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not pad ${STUB} to ${SIZE} bytes")
endif()
message(STATUS "korvande: ${actual} bytes of program, padded to ${SIZE}")
