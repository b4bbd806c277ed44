# Tarven: the two commands of the README, and a few more.
#   make        build the tools and the installer stub into build/bin
#   make demo   build the sample installer and run it in the text display
#   make test   the test suite, plain and under AddressSanitizer/UBSan
#   make bench  size, speed and memory figures against gzip, xz and tar
#   make install  tarven, its installer stub and the manual page below
#                 PREFIX (default /usr/local), staged below DESTDIR if given

JOBS  ?= $(shell nproc)
BUILD ?= build
PREFIX ?= /usr/local
ASAN  ?= build-asan

.PHONY: all deps configure test test-plain test-asan demo bench fuzz install clean

all: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/deps.sh

test: all test-plain test-asan

test-plain:
	scripts/run-tests.sh $(BUILD)

test-asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEN_SANITIZE=ON -DTARVEN_GUI=OFF >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	scripts/run-tests.sh $(ASAN)

demo: all
	scripts/demo.sh $(BUILD)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEN_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	bench/run.sh build-bench

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

fuzz: deps
	scripts/fuzz.sh

clean:
	rm -rf $(BUILD) $(ASAN) build-bench build-fuzz
