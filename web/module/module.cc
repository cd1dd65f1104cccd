// SPDX-License-Identifier: MIT
// What the WebAssembly module adds to the C interface (serbian_filters.h),
// whose calls it exports as they are:
//  - the streaming calls' callbacks, which call the host (the JavaScript
//    that loads the module) through two imports; the host tells which of its
//    readers and writers by the context pointer;
//  - the size and the defaults of sf_options, so that the host fills the
//    structure without knowing its fields' places;
//  - what becomes of a thrown exception on a target without exception
//    handling: the host is told the library's status and the message, then
//    the call traps. The host drops the instance after a trap and makes a
//    new one, so nothing of the interrupted call is used again.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <typeinfo>

#include "core/runtime/fatal.h"
#include "library/run_boundary.h"
#include "library/serbian_filters.h"
#include "library/serbian_filters.hpp"

#define HOST_IMPORT(name) __attribute__((import_module("host"), import_name(name)))
#define EXPORT(name) __attribute__((export_name(name)))

extern "C" {
HOST_IMPORT("read") ptrdiff_t host_read(void* context, char* buffer, size_t size);
HOST_IMPORT("write") int host_write(void* context, const char* data, size_t size);
HOST_IMPORT("failed") void host_failed(int status, const char* message);
}

namespace {

ptrdiff_t read_from_host(void* context, char* buffer, size_t size) {
  return host_read(context, buffer, size);
}

int write_to_host(void* context, const char* data, size_t size) {
  return host_write(context, data, size);
}

[[noreturn]] void fail(int status, const char* message) {
  host_failed(status, message);
  __builtin_trap();
}

int status_of(const void* thrown, const std::type_info& type) {
  if (type == typeid(serbian_filters::Error))
    return static_cast<int>(static_cast<const serbian_filters::Error*>(thrown)->code());
  if (type == typeid(lex::FatalError))
    return static_cast<int>(serbian_filters::detail::error_code_of(
        static_cast<const lex::FatalError*>(thrown)->code()));
  if (type == typeid(std::bad_alloc)) return SF_OUT_OF_MEMORY;
  return SF_INTERNAL;
}

const char* message_of(const void* thrown, const std::type_info& type) {
  if (type == typeid(serbian_filters::Error))
    return static_cast<const serbian_filters::Error*>(thrown)->what();
  if (type == typeid(lex::FatalError)) return static_cast<const lex::FatalError*>(thrown)->what();
  return "";
}

}  // namespace

extern "C" {

EXPORT("sf_host_reader") sf_read_fn sf_host_reader(void) { return read_from_host; }
EXPORT("sf_host_writer") sf_write_fn sf_host_writer(void) { return write_to_host; }
EXPORT("sf_options_size") size_t sf_options_size(void) { return sizeof(sf_options); }
EXPORT("sf_default_options_into") void sf_default_options_into(sf_options* options) {
  *options = sf_default_options();
}

// The C++ runtime's half of a throw (the target's C++ library has none):
// the exception's memory, then the host's report and a trap.
void* __cxa_allocate_exception(size_t size) noexcept {
  void* memory = std::malloc(size);
  if (memory == nullptr) fail(SF_OUT_OF_MEMORY, "out of memory");
  return memory;
}
void __cxa_free_exception(void* thrown) noexcept { std::free(thrown); }
[[noreturn]] void __cxa_throw(void* thrown, std::type_info* type, void (*)(void*)) {
  fail(status_of(thrown, *type), message_of(thrown, *type));
}
// thread_local objects with destructors: the module has one thread, whose
// objects live as long as the instance.
int __cxa_thread_atexit(void (*)(void*), void*, void*) noexcept { return 0; }

}  // extern "C"

// Exhausted memory is the library's status too, not a bare trap.
void* operator new(size_t size) {
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  fail(SF_OUT_OF_MEMORY, "out of memory");
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
