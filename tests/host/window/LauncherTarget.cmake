# Under Ninja, the target named t7emu must be the launcher, host/t7emu, and the launcher must be
# built after the window program it starts. Reads the build folder's rules; builds nothing.
# cmake -DNINJA=<ninja> -DBUILD=<build folder> -P LauncherTarget.cmake
execute_process(COMMAND ${NINJA} -C ${BUILD} -t query t7emu OUTPUT_VARIABLE target RESULT_VARIABLE failed)
if(failed OR NOT target MATCHES "input: phony\n +host/t7emu\n")
  message(FATAL_ERROR "the target t7emu is not the launcher host/t7emu:\n${target}")
endif()
execute_process(COMMAND ${NINJA} -C ${BUILD} -t query host/t7emu OUTPUT_VARIABLE launcher RESULT_VARIABLE failed)
if(failed OR NOT launcher MATCHES "host/libexec/t7emu-window")
  message(FATAL_ERROR "the launcher host/t7emu does not wait for the window program:\n${launcher}")
endif()
