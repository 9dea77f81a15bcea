# Helpers that turn a folder into its library, its test executable and its fuzz targets.

include(GoogleTest)

# nx_unity_batches(<target> <sources...>)
#   In the batched build (NX_UNITY) the target compiles its sources as a few translation units
#   of at most NX_UNITY_BATCH_SIZE files each, which saves reading and compiling the same headers
#   and inline code once per file. Files that declare the same name at file level (helpers,
#   constants, fixtures in their anonymous namespaces) go into different batches
#   (cmake/unity_groups.awk); a batch that fails to compile all the same, through a clash that
#   scan does not see, is compiled one file at a time (cmake/unity_compile.sh, the compiler
#   launcher), with a note naming the clash.
function(nx_unity_batches target)
  if(NOT NX_UNITY OR ARGC LESS 3)
    return()
  endif()
  execute_process(COMMAND ${NX_AWK} -v batch=${NX_UNITY_BATCH_SIZE} -v root=${PROJECT_SOURCE_DIR}
                          -f ${PROJECT_SOURCE_DIR}/cmake/unity_groups.awk ${ARGN}
                  OUTPUT_VARIABLE batches RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "unity_groups.awk could not batch the sources of ${target}")
  endif()
  string(REPLACE "\n" ";" batches "${batches}")
  # A batch lists its files in the target's order: the batched files go in the order printed,
  # which puts the files with using-directives last.
  get_target_property(ordered ${target} SOURCES)
  list(REMOVE_ITEM ordered ${ARGN})
  foreach(entry IN LISTS batches)
    if(entry MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES
                                  UNITY_GROUP ${target}_${CMAKE_MATCH_1})
      list(APPEND ordered ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${ordered})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
if(NX_UNITY)
  find_program(NX_AWK NAMES awk mawk gawk REQUIRED)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/cmake/unity_groups.awk)
endif()

# NX_TEST_LAUNCHER: the command every test process runs under (cmake/test_tmpdir.sh): a fresh
#   temporary folder of its own under test-tmp/ in the build tree as TMPDIR and TEST_TMPDIR,
#   removed when it ends; pictures a test writes there are kept in test-pictures/. Put it in front
#   of the command of a test added with add_test; the GoogleTest programs get it through
#   nx_use_test_launcher. The Makefile's test target checks with cmake/test_leftovers.sh that a
#   run leaves the shared temporary folder and the editor's per-user folder as it found them.
set(NX_TEST_TMP_ROOT ${PROJECT_BINARY_DIR}/test-tmp)
set(NX_TEST_LAUNCHER sh ${PROJECT_SOURCE_DIR}/cmake/test_tmpdir.sh ${NX_TEST_TMP_ROOT}
    ${PROJECT_BINARY_DIR}/test-pictures)

# nx_use_test_launcher(<target>)
#   Every test gtest_discover_tests registers for <target>, and the listing of its tests, run
#   under NX_TEST_LAUNCHER (the property gtest_discover_tests and add_test read for it).
function(nx_use_test_launcher target)
  if(CMAKE_VERSION VERSION_LESS 3.29)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${NX_TEST_LAUNCHER}")
  else()
    set_target_properties(${target} PROPERTIES TEST_LAUNCHER "${NX_TEST_LAUNCHER}")
  endif()
endfunction()

# nx_add_gtest_program(<target> <label> [SHARDED] [ALONE_SUITES <suites...>])
#   Registers the tests of a GoogleTest program with ctest, run in the folder of its sources and
#   labelled <label>. Each test is a ctest test and runs in a process of its own, found when
#   ctest runs (ctest -R selects single tests). With SHARDED and NX_TEST_SHARDS n > 0 the program
#   runs as n ctest tests instead, GoogleTest's shards, each running its share of the tests in
#   one process: a sanitized program start costs more than most tests, and every test still
#   runs, under both sanitizers. SHARDED is for programs whose tests leave no process-wide state
#   behind. ALONE_SUITES names the test suites that still run a ctest test per test (long tests
#   that start nx itself, which ctest spreads over its jobs, or tests that still depend on the
#   order they run in): the shards leave them out and each of their tests runs alone.
#   ENVIRONMENT sets one variable (NAME=value) for every test of the program. Every test process
#   runs under NX_TEST_LAUNCHER, with a temporary folder of its own.
function(nx_add_gtest_program target label)
  cmake_parse_arguments(ARG "SHARDED" "ENVIRONMENT" "ALONE_SUITES" ${ARGN})
  nx_use_test_launcher(${target})
  set(environment "")
  if(ARG_ENVIRONMENT)
    set(environment ";${ARG_ENVIRONMENT}")
  endif()
  if(NX_TEST_SHARDS GREATER 0 AND ARG_SHARDED)
    list(TRANSFORM ARG_ALONE_SUITES APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" alone)
    set(shard_filter "")
    if(alone)
      set(shard_filter "--gtest_filter=-${alone}")
    endif()
    math(EXPR last "${NX_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}.shard${shard}
               COMMAND ${NX_TEST_LAUNCHER} $<TARGET_FILE:${target}> ${shard_filter}
               WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(${target}.shard${shard} PROPERTIES LABELS ${label}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${NX_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}${environment}")
    endforeach()
    if(alone)
      gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER ${alone}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        PROPERTIES LABELS ${label} ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  else()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES LABELS ${label} ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# nx_library(<target> LABEL <subsystem> [SHARED] [SHARDED_TESTS] [DEPS <targets...>]
#            [TEST_DEPS <targets...>] [ALONE_SUITES <suites...>]
#            [TEST_ENVIRONMENT <NAME=value>] [ROOMS <subfolders...>])
#   <target>:       static library of every *.cc in the current folder and in each of its ROOMS
#                   (subfolders that group the folder's files by concern) (an interface library
#                   while the folder has no sources yet), with the project root on the include path;
#                   with SHARED a shared library lib<target>.so instead.
#   <target>_tests: every tests/*_test.cc, linked with GoogleTest; each test carries LABEL
#                   (SHARDED_TESTS, ALONE_SUITES, TEST_ENVIRONMENT: see nx_add_gtest_program).
#   fuzz/<name>.cc: a libFuzzer entry point; its corpus fuzz/<name>_corpus/ is replayed as an
#                   ordinary test (FuzzCorpus_<target>.EveryFileReplaysCleanly), and with NX_FUZZ
#                   a real fuzzer <name>_fuzzer is built.
function(nx_library target)
  cmake_parse_arguments(ARG "SHARED;SHARDED_TESTS" "LABEL;TEST_ENVIRONMENT"
                        "DEPS;TEST_DEPS;ALONE_SUITES;ROOMS" ${ARGN})
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  endif()
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(room ${ARG_ROOMS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cc)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${target} ${kind} ${sources})
    nx_unity_batches(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cc)
  if(NX_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cc)
    if(tests OR fuzzers)
      find_package(GTest REQUIRED)
      add_executable(${target}_tests ${tests} ${fuzzers} ${PROJECT_SOURCE_DIR}/fuzz/replay_test.cc)
      target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS}
                            GTest::gtest GTest::gmock GTest::gtest_main)
      target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      nx_unity_batches(${target}_tests ${tests} ${PROJECT_SOURCE_DIR}/fuzz/replay_test.cc)
      # The corpus replay is named after its folder's library, so that a label selects exactly
      # its own subsystem's replay (one shared name would merge the labels of every folder).
      target_compile_definitions(${target}_tests PRIVATE NX_REPLAY_SUITE=FuzzCorpus_${target})
      # Each fuzz entry point is renamed so several can share one test binary; the replay
      # test finds them through the registry in fuzz/replay.h. An entry point is no test and
      # does not read GoogleTest, whose namespace testing would clash with the test fixtures' own
      # (nx_precompiled_headers).
      foreach(f ${fuzzers})
        get_filename_component(name ${f} NAME_WE)
        set_source_files_properties(${f} PROPERTIES COMPILE_DEFINITIONS
          "NX_FUZZ_NAME=${name};NX_FUZZ_CORPUS=\"${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}_corpus\""
          SKIP_PRECOMPILE_HEADERS ON)
      endforeach()
      set(environment "")
      if(ARG_TEST_ENVIRONMENT)
        set(environment ENVIRONMENT ${ARG_TEST_ENVIRONMENT})
      endif()
      if(ARG_SHARDED_TESTS)
        nx_add_gtest_program(${target}_tests ${ARG_LABEL} SHARDED ALONE_SUITES ${ARG_ALONE_SUITES}
                             ${environment})
      else()
        nx_add_gtest_program(${target}_tests ${ARG_LABEL} ${environment})
      endif()
    endif()
  endif()

  if(NX_FUZZ)
    foreach(f ${fuzzers})
      get_filename_component(name ${f} NAME_WE)
      add_executable(${name}_fuzzer ${f})
      target_compile_definitions(${name}_fuzzer PRIVATE NX_FUZZ_STANDALONE=1 NX_FUZZ_NAME=${name})
      target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_libraries(${name}_fuzzer PRIVATE ${target})
    endforeach()
  endif()
endfunction()

# nx_test_code_unoptimised(<directory>)
#   In the sanitizer build (NX_SANITIZE) the tests' own code, every target of <directory> and the
#   folders below it whose name ends in _tests or _testing (the test programs and the test
#   doubles), compiles without optimisation, while the libraries they test compile with -Og:
#   the test files are mostly long assertion sequences, whose optimisation under both
#   sanitizers took about two thirds of their compile and most of the whole build, and bought
#   little at run time, where the libraries do the work. Both sanitizers check unoptimised code
#   as fully. Three of the undefined-behaviour checks are left out of the tests' own code: the
#   dynamic type of every member access and call (vptr), and the alignment and non-null checks
#   of every pointer use. At -O0 they took half the compile of the test files; the libraries keep
#   them, so every pointer the engine uses is still checked wherever a test drives it, and the
#   address sanitizer still checks every access of the tests' code.
set(NX_TEST_CODE_OPTIONS "")
if(NX_SANITIZE)
  set(NX_TEST_CODE_OPTIONS -O0 -fno-sanitize=vptr,alignment,null)
endif()
function(nx_test_code_unoptimised directory)
  if(NOT NX_SANITIZE)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(target MATCHES "_(tests|testing)$")
      target_compile_options(${target} PRIVATE ${NX_TEST_CODE_OPTIONS})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    nx_test_code_unoptimised(${folder})
  endforeach()
endfunction()

# nx_precompiled_headers()
#   With NX_PCH the standard headers that most files read, and GoogleTest in the test programs,
#   are parsed once per build instead of once per batch: every library, and every test
#   program, compiles with the precompiled headers of one donor target (NX_PCH_LIBRARY_HEADERS
#   and NX_PCH_TEST_HEADERS). GCC uses a precompiled header only in a compile of the same code
#   generation options (-fPIC or -fPIE, the optimisation level, the sanitizers; -Winvalid-pch
#   warns when it does not), so there is a donor for each of the two option sets: the
#   libraries', position-independent code at the build's level, and the test programs',
#   position-independent executables with NX_TEST_CODE_OPTIONS. The other targets (the
#   programs, the test doubles, the benchmarks) are few files and compile without. The headers
#   come before a file's own includes, so a file that misses one of them still compiles here:
#   the default is on only in the batched build, where the batches share their includes too,
#   and the unbatched build still finds such a file. Call it when every target is in (the donors,
#   which hold no code of the project, come after the layer check has listed the targets).
set(NX_PCH_LIBRARY_HEADERS <algorithm> <cstdint> <cstdlib> <cstring> <functional> <map> <memory>
    <string> <string_view> <utility> <vector>)
set(NX_PCH_TEST_HEADERS <gtest/gtest.h> ${NX_PCH_LIBRARY_HEADERS} <fstream> <random> <set>)
function(nx_precompiled_headers)
  if(NOT NX_PCH)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/precompiled_headers.cc)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled headers the targets share.\n")
  add_library(nx_library_headers OBJECT ${source})
  # C++ only: a C file of a library compiles without.
  list(TRANSFORM NX_PCH_LIBRARY_HEADERS REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:\\1>"
       OUTPUT_VARIABLE library_headers)
  list(TRANSFORM NX_PCH_TEST_HEADERS REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:\\1>"
       OUTPUT_VARIABLE test_headers)
  target_precompile_headers(nx_library_headers PRIVATE ${library_headers})
  if(NX_TESTS)
    find_package(GTest REQUIRED)
    add_library(nx_test_headers OBJECT ${source})
    # An object library compiles as a library would (-fPIC); this one compiles as the test
    # programs do.
    set_target_properties(nx_test_headers PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(nx_test_headers PRIVATE -fPIE ${NX_TEST_CODE_OPTIONS})
    target_link_libraries(nx_test_headers PRIVATE GTest::gtest)
    target_precompile_headers(nx_test_headers PRIVATE ${test_headers})
  endif()
  set(donors nx_library_headers nx_test_headers)
  nx_targets_of_folder(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "_testing$" OR target IN_LIST donors)
      continue()
    elseif(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM nx_library_headers)
    elseif(type STREQUAL "EXECUTABLE" AND target MATCHES "_tests$" AND NX_TESTS)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM nx_test_headers)
    endif()
  endforeach()
endfunction()

# Where the API library and the extension libraries are built: one directory, so that each
# extension library finds libnxapi.so beside itself, and the directory the programs are built
# in, since the editor looks for its libraries beside its own executable.
set(NX_EXTENSION_DIR ${PROJECT_BINARY_DIR}/tools)

# nx_extension_library(<name> <sources...>)
#   lib<name>.so in NX_EXTENSION_DIR: an extension library on the shared frame of ext/dllglue,
#   linked against libnxapi.so, which it finds beside itself (RUNPATH $ORIGIN). The whole frame
#   goes in: nothing in the library refers to the frame's init and exit exports or to its global
#   new and delete, so an archive member would otherwise be left out. The library's own calls
#   bind to its own functions (-Bsymbolic-functions), so its new and delete are the frame's even
#   when the program that loads it has others.
function(nx_extension_library target)
  add_library(${target} SHARED ${ARGN})
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,nx_dllglue>" nxapi)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${NX_EXTENSION_DIR}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags -Wl,-Bsymbolic-functions)
endfunction()
