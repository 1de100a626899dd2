# The front door. Every target installs the Debian packages that it finds missing.

PACKAGES := g++ cmake ninja-build ccache mold libfmt-dev libpugixml-dev libsqlite3-dev
TEST_PACKAGES := libgtest-dev libgmock-dev clang-format
DLL_PACKAGES := cmake ninja-build ccache dpkg-dev g++-mingw-w64-i686-posix mingw-w64-tools libwine-dev
WINE_PACKAGES := g++-mingw-w64-x86-64-posix googletest tcl wine wine64 fonts-dejavu-core xvfb
SOURCES = $(shell find src sandbox tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null)
JOBS ?= $(shell nproc)

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: demo test test-wine dll sandbox bench format format-check tidy clean

demo: sandbox
	@tools/demo

test:
	@tools/need $(PACKAGES) $(TEST_PACKAGES)
	@$(MAKE) --no-print-directory format-check
	cmake --preset check
	cmake --build --preset check -j $(JOBS)
	ctest --preset check -j $(JOBS)
	@$(MAKE) --no-print-directory test-wine

# One at a time: these tests share a registry and a screen.
test-wine: dll
	@tools/need g++ $(WINE_PACKAGES)
	cmake --preset wine
	cmake --build --preset wine -j $(JOBS)
	tools/with-wine ctest --preset wine

dll:
	@tools/need $(DLL_PACKAGES)
	cmake --preset dll
	cmake --build --preset dll -j $(JOBS)
	install -D build/dll/PLZOVirido2013.dll build/dist/PLZOVirido2013.dll

sandbox:
	@tools/need $(PACKAGES) libbenchmark-dev
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target sandbox
	cp build/release/sandbox/sandbox build/sandbox

bench: sandbox
	@tools/need valgrind
	cmake --build --preset release -j $(JOBS) --target bench
	build/release/bench/bench --instructions

format:
	@clang-format -i $(SOURCES)

format-check:
	@clang-format --dry-run --Werror $(SOURCES)

tidy:
	@tools/need $(PACKAGES) libbenchmark-dev clang-tidy
	cmake --preset release
	run-clang-tidy -quiet -p build/release -j $(JOBS) '/(src|sandbox)/'

clean:
	rm -rf build
