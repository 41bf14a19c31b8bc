# Runs the game on a script and checks the exit status, a pattern in its
# messages (MESSAGE) and the files the script writes (FILES); ARGS are more
# options for the game. Lists are written "a|b".
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" args "${ARGS}")
foreach(f ${files})
  file(REMOVE ${f})
endforeach()
execute_process(COMMAND ${SLIME} --headless --no-save ${args} --script ${SCRIPT}
                RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT code EQUAL ${EXPECT})
  message(FATAL_ERROR "exit status ${code}, expected ${EXPECT}: ${err}")
endif()
if(DEFINED MESSAGE AND NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "the messages do not say '${MESSAGE}': ${err}")
endif()
foreach(f ${files})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "the script did not write ${f}")
  endif()
endforeach()
