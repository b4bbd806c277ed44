# Tarven: the two commands of the README, and a few more.
#   make        build the tools and the installer stub into build/bin
#   make demo   build the sample installer and run it in the text display
#   make test   the test suite, plain and under AddressSanitizer/UBSan; the
#               engine's tests under ThreadSanitizer; the tree built once
#               more with clang, and the fuzz target run briefly over its
#               seeds
#   make test-tsan-all  the whole suite under ThreadSanitizer
#   make bench  size, speed and memory figures against gzip, xz, pigz and tar, and
#               decoding time against gzip, libdeflate and zstd
#   make install  tarven, its installer stub and the manual page below
#                 PREFIX (default /usr/local), staged below DESTDIR if given;
#                 the stub's debug information is left out (make
#                 install-debug puts it below PREFIX/lib/debug)

JOBS  ?= $(shell nproc)
BUILD ?= build
PREFIX ?= /usr/local
ASAN  ?= build-asan
CLANG ?= build-clang
TSAN  ?= build-tsan
FUZZ_CHECK_SECONDS ?= 10

.PHONY: all deps configure test test-plain test-asan test-tsan test-tsan-all test-clang demo bench fuzz install install-debug clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

deps:
	@scripts/deps.sh

test: all test-plain test-asan test-tsan test-clang

test-plain: all
	scripts/run-tests.sh $(BUILD)

test-asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEN_SANITIZE=ON -DTARVEN_GUI=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	scripts/run-tests.sh $(ASAN)

# The engine decodes ahead on a thread of its own beside the worker: its
# tests, which run every case with and without that thread, under
# ThreadSanitizer.
test-tsan: deps
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEN_TSAN=ON -DTARVEN_GUI=OFF >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target test_ace
	TSAN_OPTIONS=halt_on_error=1 $(TSAN)/bin/test_ace --gtest_brief=1

# The whole suite under ThreadSanitizer, the installer and the tools that
# the end-to-end tests run included (a race between the wizard's thread and
# the worker shows only there).
test-tsan-all: deps
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEN_TSAN=ON -DTARVEN_GUI=OFF >/dev/null
	cmake --build $(TSAN) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 scripts/run-tests.sh $(TSAN)

# clang builds everything (warnings are errors there too) and the fuzz
# target, which runs a few seconds from its seeds; the suite itself runs in
# the two builds above.
test-clang: deps
	cmake -S . -B $(CLANG) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVEN_FUZZ=ON -DTARVEN_GUI=ON >/dev/null
	cmake --build $(CLANG) -j $(JOBS)
	JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_CHECK_SECONDS) scripts/fuzz.sh $(CLANG) >$(CLANG)/fuzz.log 2>&1 \
	  || { tail -n 40 $(CLANG)/fuzz.log; exit 1; }
	@grep -E '^stat::number_of_executed_units|^Done' $(CLANG)/fuzz.log || true

# The demo runs tarven and the stub it builds into the sample installer:
# only those are built here, the tests and benchmarks by make test and
# make bench.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target tarven tarven-stub
	scripts/demo.sh $(BUILD)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEN_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	bench/run.sh build-bench

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

install-debug: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --component debug

fuzz: deps
	JOBS=$(JOBS) scripts/fuzz.sh build-fuzz

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(CLANG) build-bench build-fuzz
