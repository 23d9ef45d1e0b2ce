# Velmora: `make run` and `make test` set up a fresh Debian machine, build and
# run. Packages that are missing are installed with apt-get.

BUILD ?= build
JOBS ?= $(shell nproc)
EXAMPLE ?= examples/katsura5.in
PACKAGES := g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev libgl-dev openmpi-bin libopenmpi-dev

# Sanitizer builds and fuzzing, each in a build folder of its own.
SAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
DEBUG_BUILD ?= build-debug-engine
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := input_reader byte_form relation_lines report_reader
FUZZ_PACKAGES := g++ cmake make clang libclang-rt-14-dev
FORMAT_PACKAGES := clang-format
# The run, the notifier, the document, the statistics dock and the speedup
# study: the tests where threads meet.
TSAN_TESTS ?= SimulatedRun|QtViewNotifier|Document|MainWindowTest|MainWindowExports|Stops|SpeedupStudy|SlaveStatistics

.PHONY: all deps build run test gui bench clean sanitize tsan fuzz debug-check format format-check

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake --preset release -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

# Microseconds: in milliseconds a small example's reductions all round to 0.
RUN_OPTIONS ?= --unit us

run: build
	$(BUILD)/velmora-run $(RUN_OPTIONS) $(EXAMPLE)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The engine, the batch tool and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (any finding fails the test that met it).
sanitize: deps
	cmake --preset asan -B $(SAN_BUILD)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The engine, the batch tool and their tests built for Debug with the
# invariant checks (VELMORA_ASSERT) on: a broken invariant aborts the test.
debug-check: deps
	cmake --preset debug-engine -B $(DEBUG_BUILD)
	cmake --build $(DEBUG_BUILD) -j $(JOBS)
	cd $(DEBUG_BUILD) && ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the tests where threads meet; tests/tsan.supp names
# the reports that lie wholly inside Qt's own (uninstrumented) libraries.
# die_after_fork=0: QProcess forks a test to start the batch tool, whose child only execs.
tsan: deps
	cmake --preset tsan -B $(TSAN_BUILD)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_simulation test_shell test_cli velmora-run
	cd $(TSAN_BUILD) && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp second_deadlock_stack=1 die_after_fork=0" \
	  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=1200), with clang's
# libFuzzer, ASan and UBSan. Seeds come from examples/ and tests/fuzz/; new
# corpus entries stay in $(FUZZ_BUILD)/corpus, findings in $(FUZZ_BUILD)/artifacts
# (copy each into tests/fuzz/TARGET/ with the fix that mends it).
fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	cmake --preset fuzz -B $(FUZZ_BUILD)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_make_seeds $(addprefix fuzz_,$(FUZZ_TARGETS))
	$(FUZZ_BUILD)/fuzz_make_seeds $(FUZZ_BUILD)/seeds examples/*.in
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 -max_len=4096 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t/ $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/seeds/$$t tests/fuzz/$$t \
	    || exit 1; \
	done

gui: build
	$(BUILD)/velmora $(FILE)

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)

# Every C++ source against .clang-format (Debian's clang-format): `make format`
# rewrites them, `make format-check` (run by CI) fails on any difference.
FORMAT_FILES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.hpp')
format:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FORMAT_PACKAGES)"
	clang-format -i $(FORMAT_FILES)

format-check:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FORMAT_PACKAGES)"
	clang-format --dry-run --Werror $(FORMAT_FILES)
