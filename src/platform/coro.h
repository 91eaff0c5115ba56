#pragma once
// One place that picks the coroutine header: the browser toolchain's libc++ still ships
// the experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace hp::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace hp::coro
#else
#include <experimental/coroutine>
namespace hp::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hp::coro
#endif
