# Runs the game on a script and checks the exit status and the message.
execute_process(COMMAND ${SLIME} --headless --no-save --script ${SCRIPT}
                RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT code EQUAL ${EXPECT})
  message(FATAL_ERROR "exit status ${code}, expected ${EXPECT}: ${err}")
endif()
if(NOT err MATCHES "line 3")
  message(FATAL_ERROR "the message does not name the line: ${err}")
endif()
