# kelvaro_library(name SOURCES file... LINKS target...)
# One static library of the tree. Its links are public, as the table at the
# top of CMakeLists.txt lists them, and the tree's root is on the include path
# of whoever links it, so that every include names its folder ("store/...").
function(kelvaro_library name)
  cmake_parse_arguments(PARSE_ARGV 1 library "" "" "SOURCES;LINKS")
  if(library_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kelvaro_library(${name}): unknown arguments ${library_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} STATIC ${library_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${library_LINKS})
  target_link_libraries(${name} PRIVATE kelvaro_warnings)
endfunction()
