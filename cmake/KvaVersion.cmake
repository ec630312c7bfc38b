# Writes the version source at build time so the commit it names follows the checkout.
# Inputs: KVA_VERSION, SOURCE_DIR, TEMPLATE, OUTPUT, GIT_EXECUTABLE (may be empty).
# The output is rewritten only when its text changes, so an unchanged commit rebuilds nothing.
set(KVA_COMMIT "unknown")
if(GIT_EXECUTABLE)
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty
    OUTPUT_VARIABLE described
    RESULT_VARIABLE result
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  if(result EQUAL 0 AND described MATCHES "^[A-Za-z0-9._/+-]+$")
    set(KVA_COMMIT "${described}")
  endif()
endif()
if(KVA_COMMIT STREQUAL "unknown")
  set(KVA_VERSION_LINE "${KVA_VERSION}")
else()
  set(KVA_VERSION_LINE "${KVA_VERSION} (${KVA_COMMIT})")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
