#pragma once

// Measurements for the benchmarks (bench/), off unless QUILLMARK_BENCH=1 is in the environment.
// The probe only observes: it hooks WebKit's signals without changing what any handler does.
//   - Once the first webview has loaded the program's page and painted its first contents, it
//     prints "quillmark-bench first-paint <epoch ms> <epoch ms of the page's time origin>", from the
//     page's own paint timing.
//   - With it, the start-up timeline on the same wall clock (epoch ms):
//     "quillmark-bench timeline process=<ms> main=<ms> ... origin=<ms> paint=<ms>": the process's
//     start as the kernel records it, each step stamped with mark_startup_step (shell/gtk.hpp) in the order they
//     came, and the page's time origin and first paint.
//   - It stamps each bridge message whose request id starts with "bench-rt-" as it arrives, and on
//     the id "bench-rt-end" prints "quillmark-bench bridge-arrivals <µs> <µs> ..." (monotonic).

namespace shell::gtk {

// Call once, after GTK is initialised; does nothing without QUILLMARK_BENCH=1.
void install_bench_probe();

}  // namespace shell::gtk
