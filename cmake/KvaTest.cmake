# kva_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [GUI] [LABELS <labels...>]
#              [WINDOWS_SKIP <reason>])
# Builds one GoogleTest (or Qt Test, with GUI) executable with the test-support
# library (tests/support, namespace kva::test) and registers it with CTest.
# Every test runs with a fixed locale, its own settings folders and, for GUI tests,
# the offscreen platform, so no test touches the user's files or needs a display.
# In a Windows cross build with Qt, the folder of Qt's DLLs as Wine names it.
if(CMAKE_CROSSCOMPILING AND WIN32 AND KVA_QT)
  get_target_property(kva_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(kva_qt_bin "${kva_qt_core_dll}" DIRECTORY)
  string(REPLACE "/" "\\" KVA_WINE_QT_BIN "Z:${kva_qt_bin}")
  # What every program that uses Qt needs under Wine: Wine keeps no variable of the
  # host that starts with QT_ and passes WINEQT_X on as QT_X; WINEPATH is the
  # program's PATH, where Qt's DLLs are found; the offscreen platform reads the
  # prefix's fonts folder.
  set(KVA_WINE_QT_ENV "WINEPATH=${KVA_WINE_QT_BIN}" "WINEQT_QPA_FONTDIR=C:\\windows\\Fonts"
                      "WINEQT_QPA_PLATFORM=offscreen")
endif()

# A test that cannot apply on Windows (WINDOWS_SKIP) is not built there: it is
# reported as skipped, with its reason.
function(kva_add_test)
  cmake_parse_arguments(T "GUI;QTEST" "NAME;WINDOWS_SKIP" "SOURCES;LIBS;LABELS" ${ARGN})
  if(WIN32 AND T_WINDOWS_SKIP)
    add_test(NAME ${T_NAME} COMMAND ${CMAKE_COMMAND} -E echo "skipped on Windows: ${T_WINDOWS_SKIP}")
    set_tests_properties(${T_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped on Windows" LABELS "${T_LABELS}")
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kva_test_support)
  if(NOT T_QTEST)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    KVA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/scratch/${T_NAME}")
  # Under Wine the build machine's folders are on drive Z:, named so as Windows names a folder.
  set(folder "${scratch}")
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set(folder "Z:${scratch}")
  endif()
  set(env
    "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "TZ=Asia/Taipei"
    "KVA_WINDOWS_DIR=${folder}/windows"
    "KVA_DRIVE_C=${folder}/drive-c"
    "KVA_MACHINE_DIR=${folder}/machine"
    "XDG_CONFIG_HOME=${folder}/config"
    "XDG_STATE_HOME=${folder}/state"
    "HOME=${folder}/home")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(CMAKE_CROSSCOMPILING AND WIN32 AND KVA_QT)
    list(APPEND env ${KVA_WINE_QT_ENV})
  endif()
  if(T_QTEST AND CMAKE_CROSSCOMPILING AND WIN32 AND KVA_WINE64)
    add_test(NAME ${T_NAME} COMMAND ${CMAKE_COMMAND} -DWINE=${KVA_WINE64} -DPROGRAM=$<TARGET_FILE:${T_NAME}>
                                    -DLOG=${scratch}/qtest.log -P ${PROJECT_SOURCE_DIR}/cmake/run_under_wine.cmake)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" LABELS "${T_LABELS}")
  file(MAKE_DIRECTORY "${scratch}/windows" "${scratch}/drive-c" "${scratch}/machine" "${scratch}/config" "${scratch}/state" "${scratch}/home")
endfunction()
