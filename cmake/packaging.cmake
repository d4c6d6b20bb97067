# The installed program is one folder that can live anywhere the user can
# write: the executable (which makes KelvaroData beside itself on first start),
# the menu entry and the icon. The archive holds that same folder.

# Installing into /usr/local would put the data directory there too, where a
# parent cannot write; the build tree is the harmless default.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/Kelvaro" CACHE PATH "Folder the program is installed into" FORCE)
endif()

if(NOT WIN32)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/kelvaro.desktop DESTINATION .)
endif()
# On Windows the icon is built into kelvaro.exe (packaging/kelvaro.rc).
if(NOT WIN32)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/kelvaro.svg DESTINATION .)
endif()

# Qt's own texts in Chinese (the text fields' context menu, the buttons of the
# boxes, the file and print dialogs), in translations/ beside the program,
# where it looks first.
include(${CMAKE_CURRENT_LIST_DIR}/qt_translation.cmake)
if(KELVARO_QT_TRANSLATION)
  install(FILES ${KELVARO_QT_TRANSLATION} DESTINATION translations)
else()
  message(WARNING "qtbase_zh_CN.qm not found (Debian: qttranslations5-l10n): Qt's own texts stay English")
endif()

# On Windows the Qt libraries, their plugins and the compiler's runtime must
# sit beside kelvaro.exe, so that the folder runs on a PC without Qt.
if(WIN32)
  if(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
    include(InstallRequiredSystemLibraries)
    set(KELVARO_DEPLOY_RUNTIME --no-compiler-runtime)
  endif()
  find_program(KELVARO_WINDEPLOYQT windeployqt HINTS "${Qt5_DIR}/../../../bin")
  if(NOT KELVARO_WINDEPLOYQT AND NOT MSVC)
    include(${CMAKE_CURRENT_LIST_DIR}/mingw_deploy.cmake)
  elseif(NOT KELVARO_WINDEPLOYQT)
    message(WARNING "windeployqt not found: the installed folder will lack the Qt libraries")
  else()
    install(CODE "
      execute_process(COMMAND \"${KELVARO_WINDEPLOYQT}\" $<IF:$<CONFIG:Debug>,--debug,--release> --no-translations
                              ${KELVARO_DEPLOY_RUNTIME}
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:kelvaro>\"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"windeployqt failed: \${status}\")
      endif()")
  endif()
endif()

# A ZIP is what Windows Explorer opens by itself.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_NAME Kelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "视力检查记录表: children's eye examination records")
set(CPACK_PACKAGE_FILE_NAME "Kelvaro-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
# One folder named Kelvaro inside the archive, whatever the version: unpacking
# a newer archive over an older one replaces the program and keeps KelvaroData.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "/Kelvaro")
include(CPack)
