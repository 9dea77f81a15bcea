# The README's commands. `make test` is what CI runs.
#
#   make test   install what is missing, build the sanitizer test build, run every test
#   make run    install what is missing, build the editor with every program and library it
#               loads or starts, start it; `make run FILE=path` opens that file
#   make bench  build the benchmarks in a Release build and run them
#   make install  build the editor as `make run` does and install it under PREFIX (default
#               /usr/local; DESTDIR is honoured)
#   make fuzz   build the libFuzzer targets with clang (not part of CI)

JOBS ?= $(shell nproc)
# The tests run two more at once than there are cores: many of them spend their time waiting
# (for a child program, a display, a timer), and a core left idle by one is work for another.
TEST_JOBS ?= $(shell expr $(JOBS) + 2)
TEST_DIR  := build/test
RUN_DIR   := build/run
BENCH_DIR := build/bench
FUZZ_DIR  := build/fuzz

# Debian packages the build, the tests and the benchmarks need.
PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libpcre2-dev liblua5.4-dev libpng-dev libfreetype-dev libfontconfig-dev \
            libx11-dev libxext-dev libxtst-dev libxft-dev zlib1g-dev libsqlite3-dev libcairo2-dev \
            libcups2-dev libpoppler-cpp-dev \
            xvfb xclip xdotool x11-apps rcs indent fonts-wqy-microhei fonts-symbola \
            fonts-dejavu-core fonts-noto-mono openbox python3

GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: test run install bench fuzz deps clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	    $$SUDO apt-get update -q && \
	    DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

# The full build compiles in batches, with the standard and GoogleTest headers precompiled once
# (nx_precompiled_headers), and the test programs whose tests may share a process run
# in a few processes rather than one per test (NX_UNITY, NX_TEST_SHARDS and SHARDED_TESTS in
# cmake/NorvexTargets.cmake), with debug information for file and line only (NX_DEBUG_INFO), the
# libraries at -Og and the tests' own code unoptimised (nx_test_code_unoptimised): every test
# still runs, under both sanitizers, and their reports still name file and line.
# Each test process has a temporary folder of its own (cmake/test_tmpdir.sh); afterwards the run
# fails if it left anything new in the shared temporary folder or the editor's per-user folder.
test: deps
	cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DNX_SANITIZE=ON -DNX_TESTS=ON \
	    -DNX_UNITY=ON -DNX_TEST_SHARDS=4 -DNX_DEBUG_INFO=-g1
	cmake --build $(TEST_DIR) -j $(JOBS)
	@clashes=$$(find $(TEST_DIR) -name '*.clash' -exec cat {} +); if [ -n "$$clashes" ]; then \
	    echo "warning: unity batches that compiled file by file (rename the clashing names):"; \
	    echo "$$clashes"; fi
	rm -rf $(TEST_DIR)/test-tmp
	sh cmake/test_leftovers.sh snapshot $(TEST_DIR)/leftovers.before
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(TEST_JOBS) --timeout 600; status=$$?; \
	    cd $(CURDIR) && sh cmake/test_leftovers.sh compare $(TEST_DIR)/leftovers.before \
	        $(TEST_DIR)/test-tmp && exit $$status

run: deps
	cmake -S . -B $(RUN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNX_TESTS=OFF
	cmake --build $(RUN_DIR) -j $(JOBS)
	./$(RUN_DIR)/tools/nx $(if $(FILE),"$(FILE)")

PREFIX ?= /usr/local

install: deps
	cmake -S . -B $(RUN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNX_TESTS=OFF
	cmake --build $(RUN_DIR) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RUN_DIR) --prefix "$(PREFIX)"

# Every area runs, and writes build/bench-results/<area>.json, even when an earlier one fails;
# the target fails at the end naming those that did. A ratio is judged by the median of 5
# repetitions (BENCH_FLAGS; empty for one quick pass), pinned to one core: BENCH_CORE=N runs
# every area under `taskset -c N`.
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
BENCH_CORE ?=

bench: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DNX_TESTS=OFF -DNX_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	mkdir -p build/bench-results
	@failed=""; for b in $$(find $(BENCH_DIR)/bench -maxdepth 1 -type f -name 'bench_*' -perm -u+x | sort); do \
	    area=$${b##*/bench_}; echo "== $$area"; \
	    $(if $(BENCH_CORE),taskset -c $(BENCH_CORE)) $$b $(BENCH_FLAGS) \
	        --benchmark_out=build/bench-results/$$area.json --benchmark_out_format=json || \
	        failed="$$failed $$area"; \
	done; \
	if [ -n "$$failed" ]; then echo "benchmarks that failed:$$failed"; exit 1; fi

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DNX_TESTS=OFF -DNX_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

clean:
	rm -rf build
