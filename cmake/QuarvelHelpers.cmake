# Shared build rules: warnings, sanitizers and the helpers every folder uses.

add_library(quarvel_options INTERFACE)
target_compile_options(quarvel_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
target_include_directories(quarvel_options INTERFACE ${CMAKE_SOURCE_DIR}/src)

if(QUARVEL_SANITIZE)
  target_compile_options(quarvel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(quarvel_options INTERFACE -fsanitize=address,undefined)
endif()

if(QUARVEL_FUZZ)
  # Libraries get coverage instrumentation; only the fuzz binaries link the driver.
  target_compile_options(quarvel_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# quarvel_add_library(NAME SOURCES ... [LIBS ...]) — one static library per layer.
function(quarvel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC quarvel_options ${ARG_LIBS})
endfunction()

# Sanitizer options reach tests through the test presets' environment.
# quarvel_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...]) — one GoogleTest
# binary; its cases are registered with ctest one by one.
function(quarvel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quarvel_options ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QUARVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUARVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# quarvel_add_fuzzer(NAME SOURCES ... [LIBS ...]) — a libFuzzer target; also
# registered as a short ctest run over its corpus folder fuzz/corpus/NAME.
function(quarvel_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quarvel_options ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ${QUARVEL_FUZZ_ENV}
            sh -c "mkdir -p '${work}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${QUARVEL_FUZZ_SECONDS} -max_len=65536 -rss_limit_mb=2048 -timeout=10 '${work}' '${corpus}'")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# quarvel_add_bench(NAME SOURCES ... [LIBS ...]) — a benchmark binary (not a test).
function(quarvel_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quarvel_options ${ARG_LIBS})
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()

set(QUARVEL_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs under ctest")
set(QUARVEL_TEST_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  CACHE STRING "Environment of every test")
set(QUARVEL_FUZZ_ENV "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Real windows: every test that needs a display runs through
# tests/e2e/with_display.sh, which starts a virtual X server of its own (and a
# window manager, tray host or D-Bus session when asked) and stops it after.
set(QUARVEL_WITH_DISPLAY ${CMAKE_SOURCE_DIR}/tests/e2e/with_display.sh)
set(QUARVEL_DISPLAY_TOOLS_MISSING "")
foreach(tool Xvfb xdpyinfo xprop xwininfo xdotool openbox trayer dbus-run-session python3)
  string(MAKE_C_IDENTIFIER "QUARVEL_TOOL_${tool}" tool_var)
  find_program(${tool_var} ${tool})
  if(NOT ${tool_var})
    list(APPEND QUARVEL_DISPLAY_TOOLS_MISSING ${tool})
  endif()
endforeach()
if(QUARVEL_DISPLAY_TOOLS_MISSING)
  set(QUARVEL_HAVE_DISPLAY_TOOLS OFF)
else()
  set(QUARVEL_HAVE_DISPLAY_TOOLS ON)
endif()

# quarvel_add_display_test(NAME COMMAND ... [DISPLAY options...] [TIMEOUT s]
# [LABELS ...]) — a test run on a real display: COMMAND runs through
# with_display.sh with the DISPLAY options (--wm, --tray, --dbus,
# --screen WxHxD); labelled xvfb, and left out where the X tools are missing.
function(quarvel_add_display_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND;DISPLAY;LABELS" ${ARGN})
  if(NOT QUARVEL_HAVE_DISPLAY_TOOLS)
    message(STATUS "${name} left out: ${QUARVEL_DISPLAY_TOOLS_MISSING} missing")
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The runner stops the command first, so that it can end its helpers.
  math(EXPR limit "${ARG_TIMEOUT} - 20")
  add_test(NAME ${name}
    COMMAND bash ${QUARVEL_WITH_DISPLAY} ${ARG_DISPLAY} --timeout ${limit} -- ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS};xvfb" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${QUARVEL_TEST_ENV}")
endfunction()
