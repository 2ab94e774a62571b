# Installs the build for a user whose home is a scratch folder and checks that the VST3 bundle
# and the CLAP module land where Linux hosts look, byte for byte the built files.
# cmake -DBUILD_DIR=... -DSCRATCH=... -DVST3_MODULE=... -DCLAP_MODULE=... -P install_check.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${SCRATCH}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component plugins
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
foreach(pair "${SCRATCH}/.vst3/Zib.vst3/Contents/x86_64-linux/Zib.so|${VST3_MODULE}" "${SCRATCH}/.clap/Zib.clap|${CLAP_MODULE}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 installed)
  list(GET pair 1 built)
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}\n${output}")
  endif()
  file(SHA256 "${installed}" a)
  file(SHA256 "${built}" b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${installed} differs from ${built}")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
