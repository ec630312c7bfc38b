# kva_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [GUI] [LABELS <labels...>])
# Builds one GoogleTest (or Qt Test, with GUI) executable with the test-support
# library (tests/support, namespace kva::test) and registers it with CTest.
# Every test runs with a fixed locale, its own settings folders and, for GUI tests,
# the offscreen platform, so no test touches the user's files or needs a display.
function(kva_add_test)
  cmake_parse_arguments(T "GUI;QTEST" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kva_test_support)
  if(NOT T_QTEST)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    KVA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/scratch/${T_NAME}")
  set(env
    "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "TZ=Asia/Taipei"
    "KVA_WINDOWS_DIR=${scratch}/windows"
    "KVA_DRIVE_C=${scratch}/drive-c"
    "KVA_MACHINE_DIR=${scratch}/machine"
    "XDG_CONFIG_HOME=${scratch}/config"
    "XDG_STATE_HOME=${scratch}/state"
    "HOME=${scratch}/home")
  # Qt (the GUI tests, the PDF writer) makes a runtime folder in the temporary
  # folder when it is given none.
  list(APPEND env "XDG_RUNTIME_DIR=${scratch}/run")
  file(MAKE_DIRECTORY "${scratch}/run")
  file(CHMOD "${scratch}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" LABELS "${T_LABELS}")
  file(MAKE_DIRECTORY "${scratch}/windows" "${scratch}/drive-c" "${scratch}/machine" "${scratch}/config" "${scratch}/state" "${scratch}/home")
endfunction()
