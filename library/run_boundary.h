// SPDX-License-Identifier: MIT
// Where a conversion leaves the engine: its fatal errors and exhausted
// memory become the library's Error, the exception of a caller's Reader
// is rethrown as it was, and a converter that is already running (a
// caller's Reader or Writer that calls it again) runs the inner call on a
// fresh state of its own.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "core/runtime/fatal.h"
#include "library/adapters.h"
#include "library/serbian_filters.hpp"

namespace serbian_filters::detail {

// The library's code of an engine error.
ErrorCode error_code_of(lex::FatalCode code) noexcept;

// Returns `make()`, with exhausted memory thrown as the library's error:
// for what the library allocates outside a scan (a converter, a string's
// first capacity).
template <class Make>
auto with_memory_error(Make&& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    throw Error(ErrorCode::out_of_memory, "out of memory");
  }
}

// Runs `run()`, which scans from `reader` (or from memory, when null).
template <class Run>
void guarded_run(const ReaderSource* reader, Run&& run) {
  try {
    run();
  } catch (const lex::FatalError& error) {
    if (reader != nullptr) reader->rethrow_failure();
    throw Error(error_code_of(error.code()), error.what());
  } catch (const std::bad_alloc&) {
    throw Error(ErrorCode::out_of_memory, "out of memory");
  }
}

// Runs `state.scan(args...)` on `state`, or on a new state of the same
// settings (`state.fresh()`) when `state` is in use further up the stack.
template <class State, class... Args>
void run_on(State& state, Args&&... args) {
  if (state.busy) {
    with_memory_error([&] { return state.fresh(); })->scan(args...);
    return;
  }
  state.busy = true;
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{state.busy};
  state.scan(args...);
}

// The state of a converter called as `type`, which one that was moved from
// no longer has.
template <class State>
State& state_of(const std::unique_ptr<State>& state, const char* type) {
  if (state == nullptr)
    throw Error(ErrorCode::moved_from, std::string("a moved-from ") + type + " was called");
  return *state;
}

// A converter's call on a string; `room` is the output's first capacity.
template <class State>
std::string convert_string(State& state, std::string_view input, size_t room) {
  std::string output;
  with_memory_error([&] {
    output.reserve(room);
    return 0;
  });
  lex::MemorySource source(input);
  lex::StringSink sink(output);
  run_on(state, source, sink, nullptr);
  return output;
}

// A converter's call from a reader to a writer.
template <class State>
void convert_stream(State& state, Reader& input, Writer& output) {
  ReaderSource source(input);
  WriterSink sink(output);
  run_on(state, source, sink, &source);
}

}  // namespace serbian_filters::detail
