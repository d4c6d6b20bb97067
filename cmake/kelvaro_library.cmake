# kelvaro_library(name SOURCES file...)
# One static library of the tree, made from its row in the library table
# (cmake/library_table.cmake): it links what the row says, publicly, and the
# tree's root is on the include path of whoever links it, so that every
# include names its folder ("store/..."). Links are never given here, so the
# table is the one place that says them.
function(kelvaro_library name)
  cmake_parse_arguments(PARSE_ARGV 1 library "" "" "SOURCES")
  if(library_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kelvaro_library(${name}): unknown arguments ${library_UNPARSED_ARGUMENTS}"
                        " (what a library links belongs in cmake/library_table.cmake)")
  endif()
  if(NOT name IN_LIST KELVARO_LIBRARY_ROWS)
    message(FATAL_ERROR "kelvaro_library(${name}): no row in cmake/library_table.cmake")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder IN_LIST KELVARO_FOLDERS_${name})
    message(FATAL_ERROR "kelvaro_library(${name}) is made in ${folder}/, which its row in cmake/library_table.cmake does not name")
  endif()
  add_library(${name} STATIC ${library_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KELVARO_LINKS_${name}})
  target_link_libraries(${name} PRIVATE kelvaro_warnings)
endfunction()
