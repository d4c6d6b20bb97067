# Without windeployqt (a mingw-w64 cross build against a Qt built from
# qtbase alone): installs beside kelvaro.exe the DLLs it and its plugins load,
# found by reading their import tables, and the plugins Qt looks up at run
# time. The system's own DLLs (KERNEL32, msvcrt, ...) stay out.

set(KELVARO_QT_PLUGINS Qt5::QWindowsIntegrationPlugin Qt5::QWindowsVistaStylePlugin)
if(TARGET Qt5::PrintSupport)
  list(APPEND KELVARO_QT_PLUGINS Qt5::QWindowsPrinterSupportPlugin)
endif()

set(KELVARO_PLUGIN_FILES)
foreach(plugin IN LISTS KELVARO_QT_PLUGINS)
  if(TARGET ${plugin})
    get_target_property(type ${plugin} QT_PLUGIN_TYPE)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${type})
    list(APPEND KELVARO_PLUGIN_FILES $<TARGET_FILE:${plugin}>)
  endif()
endforeach()

# Where the DLLs come from: Qt's bin folder and the compiler's runtime.
get_target_property(KELVARO_QT_CORE_DLL Qt5::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(KELVARO_QT_BIN_DIR "${KELVARO_QT_CORE_DLL}" DIRECTORY)
set(KELVARO_DLL_DIRS "${KELVARO_QT_BIN_DIR}")
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${found}")
    get_filename_component(found_dir "${found}" DIRECTORY)
    list(APPEND KELVARO_DLL_DIRS "${found_dir}")
  endif()
endforeach()
# libwinpthread sits in the cross root's lib folder, not the compiler's.
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
  list(APPEND KELVARO_DLL_DIRS "${root}/lib" "${root}/bin")
endforeach()
list(REMOVE_DUPLICATES KELVARO_DLL_DIRS)

find_program(KELVARO_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump objdump)
install(CODE "
  set(KELVARO_DEPLOY_EXE \"$<TARGET_FILE:kelvaro>\")
  set(KELVARO_DEPLOY_PLUGINS \"${KELVARO_PLUGIN_FILES}\")
  set(KELVARO_DEPLOY_DIRS \"${KELVARO_DLL_DIRS}\")
  set(KELVARO_DEPLOY_OBJDUMP \"${KELVARO_OBJDUMP}\")
  set(KELVARO_DEPLOY_STRIP \"${CMAKE_STRIP}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/mingw_deploy_dlls.cmake\")
")
