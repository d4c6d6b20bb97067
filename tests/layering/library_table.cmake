# Reads the library table at the top of ${SOURCE_DIR}/CMakeLists.txt into
#   rows               the targets, in table order
#   folders_<target>   the folders it is built from
#   links_<target>     what it links, as the table says
#   owner_<folder>     the target a folder belongs to
# and gives the helpers both checks share.
file(STRINGS ${SOURCE_DIR}/CMakeLists.txt top_lines ENCODING UTF-8)
set(rows "")
set(current "")
foreach(line IN LISTS top_lines)
  if(line MATCHES "^#   (kelvaro[a-z_]*)( +(.*))?$")
    set(current ${CMAKE_MATCH_1})
    list(APPEND rows ${current})
    set(folders_${current} "")
    set(links_${current} "")
    string(REGEX MATCHALL "[a-z_]+/( |$)" found "${CMAKE_MATCH_3}")
    foreach(folder IN LISTS found)
      string(STRIP "${folder}" folder)
      string(REGEX REPLACE "/$" "" folder "${folder}")
      list(APPEND folders_${current} ${folder})
      set(owner_${folder} ${current})
    endforeach()
  elseif(current AND line MATCHES "^#       links( (.*))?$")
    string(REGEX REPLACE " +" ";" items "${CMAKE_MATCH_2}")
    list(APPEND links_${current} ${items})
  elseif(NOT line MATCHES "^#")
    set(current "")
  endif()
endforeach()
if(NOT rows)
  message(FATAL_ERROR "No library table found at the top of ${SOURCE_DIR}/CMakeLists.txt")
endif()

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
