#pragma once

// The coroutine library under its standard names. libc++ before 14 (the browser build's) has it only
// as <experimental/coroutine>; the names it lacks in std are brought in from there, so the rest of the
// code is written against the standard header alone.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
