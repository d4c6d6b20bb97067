# Rules every product source keeps (the folders of the library table
# (cmake/library_table.cmake)):
#   cmake -DSOURCE_DIR=<tree> -P check_sources.cmake
# - message boxes go through PlainMessageBox (ui/plain_message_box.h), so that
#   their text is never read as markup and tests can answer them unshown:
#   nothing else calls QMessageBox's statics or builds a QMessageBox;
# - the local clock is read only through Clock (store/clock.h), the seam the
#   tests freeze;
# - only the public API of a library: no header from a detail or private
#   folder, no Qt *_p.h header, nothing from a namespace named detail, which
#   a library may change in any release;
# - the path shown to a parent, the JSON alias and the date formats are
#   defined once, in the store, and nowhere again.
# Fails with one line for each breach.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/library_table.cmake)

set(problems "")

# Notes each line of `source` that matches `pattern`, unless `source` is one
# of the files the rule leaves alone.
function(forbid source shown pattern rule exempt)
  if(shown IN_LIST exempt)
    return()
  endif()
  file(STRINGS ${source} hits REGEX "${pattern}" ENCODING UTF-8)
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    list(APPEND problems "${shown}: ${rule}: ${hit}")
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

set(box_files ui/plain_message_box.h ui/plain_message_box.cpp)
set(clock_files store/clock.h store/clock.cpp)
foreach(row IN LISTS rows)
  row_sources(${row} sources)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    forbid(${source} ${shown}
      "QMessageBox::(critical|warning|information|question|about)[ \t]*\\(|QMessageBox[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({;]|new[ \t]+QMessageBox"
      "a message box not shown through PlainMessageBox" "${box_files}")
    forbid(${source} ${shown}
      "QDateTime::currentDateTime(Utc)?[ \t]*\\(|QDate::currentDate[ \t]*\\(|QTime::currentTime[ \t]*\\(|std::chrono::system_clock::now"
      "the clock not read through Clock" "${clock_files}")
    forbid(${source} ${shown}
      "#[ \t]*include[ \t]*[<\"]([^>\"]*/)?(detail|private)/|#[ \t]*include[ \t]*[<\"][^>\"]*_p\\.h[>\"]|[A-Za-z_][A-Za-z0-9_]*::detail::"
      "an internal part of a library" "")
    # One home for each small thing, so that a copy cannot drift from it.
    forbid(${source} ${shown}
      "QString[ \t]+shown[ \t]*\\(|using[ \t]+Json[ \t]*=|QString[ \t]+(DATE|TIME|DATE_TIME)_FORMAT[ \t]*="
      "a second copy of a shared helper (store/shown_path.h, store/json.h, store/date_formats.h)"
      "store/json.h;store/date_formats.h")
  endforeach()
endforeach()

fail_on_problems("Product sources break a rule")
message(STATUS "Every product source keeps the rules")
