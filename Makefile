# The README's commands. Each installs what is missing first.
#   make play    build and start the game
#   make test    build and run every test, then the unit tests again under ASan and UBSan
#   make bench   build and run the benchmarks
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS       ?= $(shell nproc)
CMAKE_FLAGS = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: play test bench deps build build-asan unit-asan fuzz clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(BUILD_ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DKINETRA_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)

# The match until the menus exist; ARGS come after, so they can ask for another scene.
play: build
	./$(BUILD)/app/kinetra --scene "3. Gameplay" $(ARGS)

unit-asan: build-asan
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1 \
		ctest -L unit --output-on-failure -j $(JOBS)

# The readers of outside text under libFuzzer, FUZZ_SECONDS each, from the corpus kept in
# tests/fuzz/corpus; what a run finds new goes to $(BUILD_FUZZ)/found-*, not into the repository.
fuzz: deps
	@cmake -S tests/fuzz -B $(BUILD_FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@for reader in script preferences; do \
		mkdir -p $(BUILD_FUZZ)/found-$$reader; \
		echo "== fuzz_$$reader, $(FUZZ_SECONDS) s"; \
		$(BUILD_FUZZ)/fuzz_$$reader -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -print_final_stats=1 \
			$(BUILD_FUZZ)/found-$$reader tests/fuzz/corpus/$$reader > $(BUILD_FUZZ)/fuzz_$$reader.log 2>&1 \
			|| { tail -40 $(BUILD_FUZZ)/fuzz_$$reader.log; exit 1; }; \
		grep -E '^Done|number_of_executed_units' $(BUILD_FUZZ)/fuzz_$$reader.log; \
	done

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory unit-asan
	$(MAKE) --no-print-directory fuzz

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" || exit 1; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
