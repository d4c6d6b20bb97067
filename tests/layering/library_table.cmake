# Reads the library table, cmake/library_table.cmake (the rows the build makes
# its libraries from), into
#   rows               the targets, in table order
#   folders_<target>   the folders it is built from
#   links_<target>     what it links, as the table says
#   owner_<folder>     the target a folder belongs to
# and gives the helpers both checks share.
include(${SOURCE_DIR}/cmake/library_table.cmake)
set(rows ${KELVARO_LIBRARY_ROWS})
if(NOT rows)
  message(FATAL_ERROR "No library rows found in ${SOURCE_DIR}/cmake/library_table.cmake")
endif()
foreach(row IN LISTS rows)
  set(folders_${row} ${KELVARO_FOLDERS_${row}})
  set(links_${row} ${KELVARO_LINKS_${row}})
  foreach(folder IN LISTS folders_${row})
    set(owner_${folder} ${row})
  endforeach()
endforeach()

# The headers and sources in the folders of table row `row`.
function(row_sources row out)
  set(sources "")
  foreach(folder IN LISTS folders_${row})
    file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Fails the check, one line for each of `problems`, after `heading`.
function(fail_on_problems heading)
  if(problems)
    list(LENGTH problems count)
    list(JOIN problems "\n  " listed)
    message(FATAL_ERROR "${heading} (${count}):\n  ${listed}")
  endif()
endfunction()
