# AddressSanitizer and UndefinedBehaviorSanitizer over the whole tree, for the
# test run in build/asan. Any report ends the process with a failure.
option(KELVARO_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(KELVARO_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "KELVARO_SANITIZE needs GCC or Clang")
  endif()
  set(kelvaro_sanitizer_flags
    -fsanitize=address,undefined
    -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_compile_options(${kelvaro_sanitizer_flags})
  # GCC's flow analysis sees through the instrumentation poorly and warns of
  # uninitialised values that are not; the normal build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(${kelvaro_sanitizer_flags})
endif()
