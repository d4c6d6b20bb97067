# The warnings every target of this project is built with: each product, test
# and benchmark target links kelvaro_warnings PRIVATE, so that third-party code
# (Qt and nlohmann come in as system includes through their imported targets)
# and projects that embed ours are left alone.
#
# -Wshadow and -Wold-style-cast cost nothing to keep and catch real mistakes:
# a local that hides a member (QWidget has a member named `data`), and a cast
# that quietly turns into a const_cast or reinterpret_cast. -Wconversion is
# left out: Qt geometry mixes int, qreal and qsizetype everywhere, and its
# warnings would mostly ask for casts that say nothing.
option(KELVARO_WERROR "Treat compiler warnings as errors (scripts/test.sh turns this on)" OFF)

add_library(kelvaro_warnings INTERFACE)
if(MSVC)
  target_compile_options(kelvaro_warnings INTERFACE /W4 $<$<BOOL:${KELVARO_WERROR}>:/WX>)
else()
  target_compile_options(kelvaro_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast
    $<$<BOOL:${KELVARO_WERROR}>:-Werror>)
endif()
