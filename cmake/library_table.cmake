# The libraries of the tree, one row each: the target, the folders it is built
# from and exactly what it links (besides kelvaro_warnings). The build makes
# every library from its row (kelvaro_library), and the test library_graph
# reads the same rows to hold the build and the includes to them. A new
# folder is a new row here and one kelvaro_library() call in the folder.
#
# Used by the build and, in script mode, by tests/layering/, so it only sets
# variables:
#   KELVARO_LIBRARY_ROWS      the targets, in table order
#   KELVARO_FOLDERS_<target>  the folders it is built from
#   KELVARO_LINKS_<target>    what it links
#   KELVARO_OWNER_<folder>    the target a folder belongs to
#   KELVARO_HEADER_LINKS      imported targets other than Qt's modules, and
#   KELVARO_HEADER_PATTERNS   for each, what its includes look like: the
#                             layering check counts a link as used only when
#                             some include matches
macro(kelvaro_library_row name)
  cmake_parse_arguments(kelvaro_row "" "" "FOLDERS;LINKS" ${ARGN})
  if(kelvaro_row_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kelvaro_library_row(${name}): unknown arguments ${kelvaro_row_UNPARSED_ARGUMENTS}")
  endif()
  list(APPEND KELVARO_LIBRARY_ROWS ${name})
  set(KELVARO_FOLDERS_${name} ${kelvaro_row_FOLDERS})
  set(KELVARO_LINKS_${name} ${kelvaro_row_LINKS})
  foreach(kelvaro_row_folder IN LISTS kelvaro_row_FOLDERS)
    set(KELVARO_OWNER_${kelvaro_row_folder} ${name})
  endforeach()
endmacro()

# kelvaro_link_headers(<imported target> <regular expression for its includes>).
# Qt's modules need none: their headers are the files in their folders.
macro(kelvaro_link_headers target pattern)
  list(APPEND KELVARO_HEADER_LINKS ${target})
  list(APPEND KELVARO_HEADER_PATTERNS "${pattern}")
endmacro()

set(KELVARO_LIBRARY_ROWS "")
set(KELVARO_HEADER_LINKS "")
set(KELVARO_HEADER_PATTERNS "")
kelvaro_link_headers(nlohmann_json::nlohmann_json "^nlohmann/")
kelvaro_link_headers(QuaZip::QuaZip "^(quazip|quazipfile|quazipfileinfo|quazipnewinfo)\\.h$")

# The data files.
kelvaro_library_row(kelvaro_store FOLDERS store
  LINKS Qt5::Core nlohmann_json::nlohmann_json)
# What the views compute from the stored texts, no widgets.
kelvaro_library_row(kelvaro_compute FOLDERS compute
  LINKS kelvaro_store Qt5::Core)
# The children as a selector's entries, keyed by id; a model, no widgets.
kelvaro_library_row(kelvaro_child_list FOLDERS child_list
  LINKS kelvaro_compute kelvaro_store Qt5::Core)
# The growth report's charts and table as data, painted on any device, no widgets.
kelvaro_library_row(kelvaro_growth_view FOLDERS growth_view
  LINKS kelvaro_compute kelvaro_store Qt5::Gui)
# The trend chart, never the store.
kelvaro_library_row(kelvaro_chart FOLDERS chart
  LINKS Qt5::Widgets)
# The theme and the message boxes (which keep the store's shown paths whole).
kelvaro_library_row(kelvaro_ui FOLDERS ui
  LINKS kelvaro_store Qt5::Widgets)
# The child and record forms.
kelvaro_library_row(kelvaro_dialogs FOLDERS dialogs
  LINKS kelvaro_store kelvaro_ui Qt5::Widgets)
# A child's treatments and cycloplegia marks.
kelvaro_library_row(kelvaro_care FOLDERS care
  LINKS kelvaro_child_list kelvaro_store kelvaro_compute kelvaro_dialogs kelvaro_ui Qt5::Widgets)
# Records as CSV for spreadsheets.
kelvaro_library_row(kelvaro_export FOLDERS export
  LINKS kelvaro_store kelvaro_compute Qt5::Core)
# Backing up and restoring the data folder.
kelvaro_library_row(kelvaro_backup FOLDERS backup
  LINKS kelvaro_store Qt5::Core)
# Records brought in from a spreadsheet (CSV, tab-separated text, .xlsx).
kelvaro_library_row(kelvaro_import FOLDERS import
  LINKS kelvaro_backup kelvaro_export kelvaro_compute kelvaro_store QuaZip::QuaZip Qt5::Core)
# The report for the doctor on PDF or printer pages.
kelvaro_library_row(kelvaro_printout FOLDERS printout
  LINKS kelvaro_growth_view kelvaro_compute kelvaro_store Qt5::Gui)
# The growth report window.
kelvaro_library_row(kelvaro_report FOLDERS report
  LINKS kelvaro_child_list kelvaro_store kelvaro_compute kelvaro_growth_view kelvaro_care kelvaro_ui Qt5::Widgets)
# The "文件" menu and the dialogs it opens.
kelvaro_library_row(kelvaro_file_menu FOLDERS file_menu
  LINKS kelvaro_child_list kelvaro_backup kelvaro_export kelvaro_import kelvaro_printout kelvaro_ui kelvaro_store
        Qt5::Widgets Qt5::PrintSupport)
# The main window and its tabs.
kelvaro_library_row(kelvaro_window FOLDERS app tabs
  LINKS kelvaro_child_list kelvaro_store kelvaro_compute kelvaro_chart kelvaro_ui kelvaro_dialogs kelvaro_care kelvaro_report
        kelvaro_file_menu Qt5::Widgets)
# The program (app/main.cpp, kept thin).
kelvaro_library_row(kelvaro
  LINKS kelvaro_window)
