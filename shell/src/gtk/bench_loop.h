/* The page-to-host round-trip loop of the benchmarks, shared by the host's probe (bench_probe.cpp)
 * and the bare program's relay mode (bench/bare_webkit.c), so both run the same text. It runs in
 * the page's own (main) world with `calls` and `invokeEvent` ("<bridge>:invoke") as arguments, and
 * calls exactly as the page's shell module does: a cancelable request event, the relay's reply
 * event. A second for the page's own start (its first requests and chunks) to pass, so that the
 * timed calls do not share the main thread with it, a warm-up, then calls + 1 timed requests (so
 * calls intervals between their arrivals, which the receiving handler stamps), then the end marker.
 * Resolves with the page's own total as JSON. Plain C so that the C bench program includes it. */
#pragma once

#define BENCH_RELAY_LOOP                                                                          \
  "const pending = new Map();"                                                                    \
  "const onReply = (event) => {"                                                                  \
  "  let reply;"                                                                                  \
  "  try { reply = JSON.parse(event.detail); } catch { return; }"                                 \
  "  const resolve = pending.get(reply.id);"                                                      \
  "  if (resolve) { pending.delete(reply.id); resolve(reply); }"                                  \
  "};"                                                                                            \
  "window.addEventListener(invokeEvent.replace(':invoke', ':reply'), onReply);"                   \
  "const call = (id) => new Promise((resolve) => {"                                               \
  "  pending.set(id, resolve);"                                                                   \
  "  window.dispatchEvent(new CustomEvent(invokeEvent, {"                                         \
  "    detail: JSON.stringify({ id, cmd: 'notification.is_permission_granted', args: {} }), "     \
  "cancelable: true,"                                                                             \
  "  }));"                                                                                        \
  "});"                                                                                           \
  "await new Promise((resolve) => setTimeout(resolve, 1000));"                                    \
  "for (let i = 0; i < 500; i += 1) {"                                                            \
  "  const r = await call('bench-warm-' + i);"                                                    \
  "  if (!r.ok) return JSON.stringify({ error: String(r.error) });"                               \
  "}"                                                                                             \
  "const start = performance.now();"                                                              \
  "for (let i = 0; i <= calls; i += 1) await call('bench-rt-' + i);"                              \
  "const total = performance.now() - start;"                                                      \
  "await call('bench-rt-end');"                                                                   \
  "window.removeEventListener(invokeEvent.replace(':invoke', ':reply'), onReply);"                \
  "return JSON.stringify({ calls: calls + 1, total });"
