set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Option structs are filled with designated initializers that name only what differs from the default.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 sees overlaps in std::string concatenation that are not there (GCC bug 105329).
    add_compile_options(-Wno-restrict)
endif()

if(PLQB_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
    find_program(PLQB_MOLD mold)
    if(PLQB_MOLD)
        add_link_options(-fuse-ld=mold)
    endif()
endif()

if(PLQB_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "PLQB_FUZZ needs clang")
    endif()
    # Every library is instrumented, so that the fuzzer sees which branches of the imports an answer reached.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WIN32)
    enable_language(RC)
    add_compile_definitions(UNICODE NOMINMAX _WIN32_WINNT=0x0601)
    add_compile_options(-Wno-non-virtual-dtor)  # COM's interfaces have none
    add_link_options(-static)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # Doubles round as they do in the tests, whatever the host has done to the x87 unit. A host's stack is aligned
        # to four bytes only.
        add_compile_options(-msse2 -mfpmath=sse -mincoming-stack-boundary=2)
    endif()
endif()
