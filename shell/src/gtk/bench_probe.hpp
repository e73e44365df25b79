#pragma once

// Measurements for the benchmarks (bench/), off unless "<prefix>_BENCH=1" is in the environment
// (bench_probe_env of the identity). Each line it prints starts with "<prefix>-bench" in lower case
// (bench_line_prefix), written <bench> below. The probe only observes: it hooks WebKit's signals
// without changing what any handler does.
//   - Once the first webview has loaded a page of the asset protocol and painted its first
//     contents, it prints "<bench> first-paint <epoch ms> <epoch ms of the page's time origin>",
//     from the page's own paint timing.
//   - With it, the start-up timeline on the same wall clock (epoch ms):
//     "<bench> timeline process=<ms> main=<ms> ... origin=<ms> paint=<ms>": the process's start as
//     the kernel records it, each step stamped with mark_startup_step (shell/gtk.hpp) in the order
//     they came, and the page's time origin and first paint.
//   - It stamps each bridge message whose request id starts with "bench-rt-" as it arrives, and on
//     the id "bench-rt-end" prints "<bench> bridge-arrivals <µs> <µs> ..." (monotonic).
//   - With "<prefix>_BENCH_BRIDGE=<calls>" as well, it runs that many round trips from the page's
//     own world after the first paint, as the page's shell module calls, and prints
//     "<bench> bridge <JSON>" with the page's own total: the same loop the bare program runs.

#include "shell/identity.hpp"

namespace shell::gtk {

// Call after GTK is initialised and before the first window; installs once per process.
void install_bench_probe(const ShellIdentity& identity);

}  // namespace shell::gtk
