# Debian has no Windows builds of our dependencies, so they are compiled here from Debian's sources.

set(sources ${PROJECT_SOURCE_DIR}/build/sources)

function(_plqb_fetch_source package)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-sources ${sources} ${package} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# _plqb_third_party(<name> <include folder> <source>...)
function(_plqb_third_party name headers)
    string(MAKE_C_IDENTIFIER ${name} target)
    add_library(${target} STATIC EXCLUDE_FROM_ALL ${ARGN})
    add_library(${name} ALIAS ${target})
    target_include_directories(${target} SYSTEM PUBLIC ${headers})
    target_compile_options(${target} PRIVATE -w)
endfunction()

_plqb_fetch_source(fmtlib)
_plqb_third_party(fmt::fmt ${sources}/fmtlib/include ${sources}/fmtlib/src/format.cc)

_plqb_fetch_source(pugixml)
_plqb_third_party(pugixml::pugixml ${sources}/pugixml/src ${sources}/pugixml/src/pugixml.cpp)

if(PLQB_TESTS)
    enable_language(C)
    _plqb_fetch_source(sqlite3)
    set(sqlite ${sources}/sqlite3-amalgamation)
    if(NOT EXISTS ${sqlite}/sqlite3.c)
        file(MAKE_DIRECTORY ${sqlite})
        execute_process(COMMAND make -s -f ../sqlite3/Makefile.linux-gcc TOP=../sqlite3 sqlite3.c
                        WORKING_DIRECTORY ${sqlite} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    _plqb_third_party(SQLite::SQLite3 ${sqlite} ${sqlite}/sqlite3.c)
    set_target_properties(SQLite__SQLite3 PROPERTIES COMPILE_OPTIONS -w)  # without our options for C++

    set(gtest /usr/src/googletest/googletest)
    set(gmock /usr/src/googletest/googlemock)
    _plqb_third_party(GTest::gmock_main "${gtest};${gtest}/include;${gmock};${gmock}/include"
                      ${gtest}/src/gtest-all.cc ${gmock}/src/gmock-all.cc ${gmock}/src/gmock_main.cc)
endif()
