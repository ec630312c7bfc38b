# What kva.exe and kvatool-pdf.exe need beside them on Windows, installed into the
# programs' folder (so the installer, the portable zip and `cmake --install` carry the
# same): Qt's DLLs, the window-system plug-ins (windows for the window, offscreen for
# kvatool pdf), the style and image plug-ins, Qt's texts in Traditional Chinese, the
# compiler's runtime DLLs, qt.conf naming those folders, and the licences.
get_target_property(kva_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(kva_qt_bin "${kva_qt_core_dll}" DIRECTORY)
get_filename_component(kva_qt_prefix "${kva_qt_bin}" DIRECTORY)

# Each DLL is installed stripped of its debugging sections (Debian's runtime DLLs carry
# them: libstdc++-6.dll is 23 MB with them, 2 MB without).
function(kva_install_dll dll destination)
  get_filename_component(name "${dll}" NAME)
  set(stripped "${CMAKE_CURRENT_BINARY_DIR}/deploy/${destination}/${name}")
  if(CMAKE_STRIP AND "${dll}" IS_NEWER_THAN "${stripped}")
    get_filename_component(folder "${stripped}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND ${CMAKE_STRIP} --strip-debug -o "${stripped}" "${dll}" RESULT_VARIABLE failed)
    if(failed)
      configure_file("${dll}" "${stripped}" COPYONLY)
    endif()
  elseif(NOT CMAKE_STRIP)
    configure_file("${dll}" "${stripped}" COPYONLY)
  endif()
  install(FILES "${stripped}" DESTINATION ${destination})
endfunction()

foreach(module Core Gui Widgets PrintSupport)
  kva_install_dll("${kva_qt_bin}/Qt6${module}.dll" ${CMAKE_INSTALL_BINDIR})
endforeach()
foreach(plugin platforms/qwindows platforms/qoffscreen styles/qwindowsvistastyle imageformats/qico
               imageformats/qjpeg imageformats/qgif)
  get_filename_component(folder "${plugin}" DIRECTORY)
  kva_install_dll("${kva_qt_prefix}/plugins/${plugin}.dll" ${CMAKE_INSTALL_BINDIR}/plugins/${folder})
endforeach()
if(EXISTS "${kva_qt_prefix}/translations/qtbase_zh_TW.qm")
  install(FILES "${kva_qt_prefix}/translations/qtbase_zh_TW.qm" DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
else()
  install(FILES /usr/share/qt6/translations/qtbase_zh_TW.qm DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
endif()

# Qt's DLLs are linked against the compiler's runtime (the programs themselves carry it).
if(MINGW OR CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS "${found}")
      kva_install_dll("${found}" ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
endif()

# Qt finds its plug-ins and texts in the programs' folder.
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/qt.conf" "[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/qt.conf" DESTINATION ${CMAKE_INSTALL_BINDIR})

# The licences: the program's, and those of what it carries (Qt under the LGPL 3, which
# builds on the GPL 3; the compiler's runtime under the GPL 3 with its runtime exception).
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/windows/licence.txt.in" "${CMAKE_CURRENT_BINARY_DIR}/licence.txt" @ONLY
               NEWLINE_STYLE CRLF)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/licence.txt" DESTINATION .)
foreach(text LGPL-3 GPL-3)
  if(EXISTS /usr/share/common-licenses/${text})
    configure_file(/usr/share/common-licenses/${text} "${CMAKE_CURRENT_BINARY_DIR}/licences/${text}.txt" COPYONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/licences/${text}.txt" DESTINATION licences)
  endif()
endforeach()
set(KVA_WINDOWS_LICENCE "${CMAKE_CURRENT_BINARY_DIR}/licence.txt")
