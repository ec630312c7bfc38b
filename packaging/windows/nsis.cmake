# The Windows installer: CPack's NSIS generator (cpack -G NSIS in a Windows build with Qt),
# a 64-bit Unicode installer. It installs kva.exe, kvatool.exe and kvatool-pdf.exe with what
# packaging/windows/deploy.cmake puts beside them, adds a Start-menu entry, and registers the
# case files .KVA .KVW .KVE .KVU to open with kva.exe --open "%1". The uninstaller removes the
# files and the registration again. cpack -G ZIP makes the same folder as a portable zip.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME "kva-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "KVA")
# A 64-bit installer (the programs are 64-bit) with Unicode texts; the target must be chosen
# before anything is compiled into it, so it goes with the script's first definitions.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
if(KVA_WINDOWS_LICENCE)
  set(CPACK_RESOURCE_FILE_LICENSE "${KVA_WINDOWS_LICENCE}")
endif()
set(CPACK_NSIS_PACKAGE_NAME "KVA ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "免驗申請案件資料登錄程式")
# The installer's icon, when the build made one from the program's drawing (docs/windows.md).
if(EXISTS "${CMAKE_BINARY_DIR}/kva.ico")
  set(CPACK_NSIS_MUI_ICON "${CMAKE_BINARY_DIR}/kva.ico")
endif()
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\kva.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_PACKAGE_EXECUTABLES kva "KVA 免驗申請案件資料登錄程式")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

# The file types, machine-wide (the installer runs elevated): a ProgID per kind, each
# opening with kva.exe --open "%1".
set(kva_nsis_install "")
set(kva_nsis_uninstall "")
foreach(kind KVA KVW KVE KVU)
  set(progid "Brackwen.KVA.${kind}")
  string(APPEND kva_nsis_install
    "  WriteRegStr HKCR '.${kind}' '' '${progid}'\n"
    "  WriteRegStr HKCR '${progid}' '' 'KVA ${kind} 案件檔'\n"
    "  WriteRegStr HKCR '${progid}\\\\DefaultIcon' '' '$INSTDIR\\\\bin\\\\kva.exe,0'\n"
    "  WriteRegStr HKCR '${progid}\\\\shell\\\\open\\\\command' '' '\\\"$INSTDIR\\\\bin\\\\kva.exe\\\" --open \\\"%1\\\"'\n")
  string(APPEND kva_nsis_uninstall
    "  DeleteRegKey HKCR '${progid}'\n"
    "  ReadRegStr $0 HKCR '.${kind}' ''\n"
    "  StrCmp $0 '${progid}' 0 +2\n"
    "  DeleteRegKey HKCR '.${kind}'\n")
endforeach()
# Explorer learns of the new associations at once.
string(APPEND kva_nsis_install "  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n")
string(APPEND kva_nsis_uninstall "  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "${kva_nsis_install}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "${kva_nsis_uninstall}")
