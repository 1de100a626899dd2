# The front door. Every target installs the Debian packages that it finds missing.

PACKAGES := g++ cmake ninja-build ccache mold libfmt-dev libpugixml-dev libsqlite3-dev
TEST_PACKAGES := libgtest-dev libgmock-dev clang-format
SOURCES = $(shell find src sandbox tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null)
JOBS ?= $(shell nproc)

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: demo test sandbox bench format format-check tidy clean

demo: sandbox
	@tools/demo

test:
	@tools/need $(PACKAGES) $(TEST_PACKAGES)
	@$(MAKE) --no-print-directory format-check
	cmake --preset check
	cmake --build --preset check -j $(JOBS)
	ctest --preset check -j $(JOBS)

sandbox:
	@tools/need $(PACKAGES) libbenchmark-dev
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target sandbox
	cp build/release/sandbox/sandbox build/sandbox

bench: sandbox
	cmake --build --preset release -j $(JOBS) --target bench
	build/release/bench/bench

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
