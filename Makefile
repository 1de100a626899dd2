# The front door. Every target installs the Debian packages that it finds missing.

PACKAGES := g++ cmake ninja-build ccache mold libfmt-dev libpugixml-dev libsqlite3-dev
TEST_PACKAGES := libgtest-dev libgmock-dev clang-format locales-all
DLL_PACKAGES := cmake ninja-build ccache dpkg-dev g++-mingw-w64-i686-posix mingw-w64-tools libwine-dev
WINE_PACKAGES := g++-mingw-w64-x86-64-posix googletest tcl wine wine64 fonts-dejavu-core xvfb
SOURCES = $(shell find src sandbox tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null)
JOBS ?= $(shell nproc)

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: demo test test-wine dll pictures sandbox bench fuzz soak soak-fast format format-check tidy clean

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

# docs/progress.png and docs/picker.png, taken anew of the library's own windows under Wine.
pictures:
	@tools/need g++ $(DLL_PACKAGES) $(WINE_PACKAGES) imagemagick
	cmake --preset wine
	cmake --build --preset wine -j $(JOBS) --target dll stand_ins pictures
	tools/pictures

sandbox:
	@tools/need $(PACKAGES) libbenchmark-dev
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target sandbox
	cp build/release/sandbox/sandbox build/sandbox

bench: sandbox
	@tools/need valgrind
	cmake --build --preset release -j $(JOBS) --target bench
	build/release/bench/bench --instructions

# Damaged answers of QuickBooks to every import, for FUZZ_SECONDS in FUZZ_WORKERS processes. Findings land in
# build/fuzz/findings/; the corpus grows in build/fuzz/corpus/ from one run to the next.
FUZZ_SECONDS ?= 600
FUZZ_WORKERS ?= 4
fuzz:
	@tools/need $(PACKAGES) $(TEST_PACKAGES) clang libclang-rt-14-dev
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	build/fuzz/tests/fuzz/answer_seeds build/fuzz/seeds
	mkdir -p build/fuzz/corpus build/fuzz/findings
	build/fuzz/tests/fuzz/answers_fuzzer -fork=$(FUZZ_WORKERS) -ignore_crashes=1 -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=30 -rss_limit_mb=4096 -dict=tests/fuzz/qbxml.dict -artifact_prefix=build/fuzz/findings/ \
	    build/fuzz/corpus build/fuzz/seeds

# The random round trip of the sample office for SEEDS (first-last) of ROUNDS rounds, in SOAK_WORKERS processes, for
# at most SOAK_SECONDS. Each failure's seed and shortest steps land in build/soak/, each process's output in
# build/soak/part-N.log. Fails where any seed failed. `soak` plays it under the sanitizers; `soak-fast` optimised and
# without them, some fifteen times as fast, for thousands of seeds. Each one's seeds by default are what four cores
# play well within its time, so that a run of the defaults plays every seed it names.
ROUNDS ?= 8
SOAK_WORKERS ?= $(JOBS)
soak: SOAK_PRESET := check
soak: SEEDS ?= 1-100
soak: SOAK_SECONDS ?= 600
soak-fast: SOAK_PRESET := fast
soak-fast: SEEDS ?= 1-4000
soak-fast: SOAK_SECONDS ?= 1800
soak soak-fast:
	@tools/need $(PACKAGES) $(TEST_PACKAGES)
	cmake --preset $(SOAK_PRESET)
	cmake --build --preset $(SOAK_PRESET) -j $(JOBS) --target soak
	rm -rf build/soak && mkdir -p build/soak
	@for part in $$(seq 1 $(SOAK_WORKERS)); do \
	    build/$(SOAK_PRESET)/tests/soak --seeds $(SEEDS) --rounds $(ROUNDS) --seconds $(SOAK_SECONDS) \
	        --part $$part/$(SOAK_WORKERS) --out build/soak > build/soak/part-$$part.log 2>&1 & \
	done; wait
	@tools/soak-summary build/soak $(SOAK_WORKERS)

format:
	@clang-format -i $(SOURCES)

format-check:
	@clang-format --dry-run --Werror $(SOURCES)

tidy:
	@tools/need $(PACKAGES) libbenchmark-dev clang-tidy
	cmake --preset release
	run-clang-tidy -quiet -p build/release -j $(JOBS) -extra-arg=-Wno-unknown-warning-option '/(src|sandbox)/'

clean:
	rm -rf build
