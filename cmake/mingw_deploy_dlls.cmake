# Run at install time (see mingw_deploy.cmake): copies into the install prefix
# every DLL that kelvaro.exe and its plugins load, directly or through each
# other, from KELVARO_DEPLOY_DIRS. What those folders do not hold is Windows'
# own (KERNEL32.dll, msvcrt.dll, ...) and stays out.
#
# CMake reports the names of Windows DLLs in lower case, which a Linux file
# system does not match ("qt5core.dll" for Qt5Core.dll), so names are looked
# up here without regard to case.

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${KELVARO_DEPLOY_OBJDUMP}")

set(available)
foreach(dir IN LISTS KELVARO_DEPLOY_DIRS)
  file(GLOB dlls "${dir}/*.dll")
  list(APPEND available ${dlls})
endforeach()

function(find_dll name result)
  string(TOLOWER "${name}" wanted)
  foreach(candidate IN LISTS available)
    get_filename_component(file_name "${candidate}" NAME)
    string(TOLOWER "${file_name}" file_name)
    if(file_name STREQUAL wanted)
      set(${result} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

set(shipped)
set(scan ${KELVARO_DEPLOY_PLUGINS})
set(system)
set(first TRUE)
while(first OR scan)
  if(first)
    set(executables EXECUTABLES "${KELVARO_DEPLOY_EXE}")
  else()
    set(executables)
  endif()
  set(first FALSE)
  file(GET_RUNTIME_DEPENDENCIES ${executables}
       LIBRARIES ${scan}
       DIRECTORIES ${KELVARO_DEPLOY_DIRS}
       RESOLVED_DEPENDENCIES_VAR resolved
       UNRESOLVED_DEPENDENCIES_VAR unresolved
       PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]])
  set(scan)
  foreach(name IN LISTS resolved unresolved)
    get_filename_component(name "${name}" NAME)
    find_dll("${name}" dll)
    list(FIND shipped "${dll}" known)
    if(NOT dll)
      list(APPEND system "${name}")
    elseif(known EQUAL -1)
      list(APPEND shipped "${dll}")
      list(APPEND scan "${dll}")
    endif()
  endforeach()
endwhile()

list(REMOVE_DUPLICATES system)
list(SORT system)
message(STATUS "Left to Windows: ${system}")
file(INSTALL ${shipped} DESTINATION "${CMAKE_INSTALL_PREFIX}")

# The compiler's runtime comes with its debugging symbols: 20 MB a parent
# would download for nothing. The program itself keeps no symbols either
# (a release build has no debugging sections, but still its symbol table).
if(KELVARO_DEPLOY_STRIP)
  get_filename_component(exe_name "${KELVARO_DEPLOY_EXE}" NAME)
  set(stripped "${exe_name}")
  foreach(dll IN LISTS shipped)
    get_filename_component(name "${dll}" NAME)
    list(APPEND stripped "${name}")
  endforeach()
  foreach(name IN LISTS stripped)
    if(name STREQUAL exe_name)
      set(how --strip-all)
    else()
      set(how --strip-unneeded)
    endif()
    execute_process(COMMAND "${KELVARO_DEPLOY_STRIP}" ${how} "${CMAKE_INSTALL_PREFIX}/${name}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "could not strip ${name}")
    endif()
  endforeach()
endif()
