/* Preloaded into the program under test: sets its wall clock back again and again, as a user
 * changing the system's clock would, while the monotonic clock keeps going. Only the process named
 * "quillmark" is touched (not the driver, not WebKit's own processes).
 *
 *   WALL_CLOCK_BACK_EVERY_MS  each time this many milliseconds have passed since the process's
 *                             first reading of the clock,
 *   WALL_CLOCK_BACK_BY_MS     the wall clock goes back this far
 *
 * Built by the scenario that uses it: cc -shared -fPIC -o wall-clock-back.so wall-clock-back.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

typedef int (*clock_gettime_fn)(clockid_t, struct timespec *);

static clock_gettime_fn real_clock_gettime(void) {
  static clock_gettime_fn real;
  if (!real) real = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
  return real;
}

static long long env_ms(const char *name) {
  const char *v = getenv(name);
  return v ? atoll(v) : 0;
}

/* The shift in nanoseconds for a wall-clock reading now. */
static long long shift_ns(void) {
  static int applies = -1;
  static long long start_ns, every_ns, by_ns;
  if (applies < 0) {
    struct timespec now;
    real_clock_gettime()(CLOCK_MONOTONIC, &now);
    start_ns = now.tv_sec * 1000000000LL + now.tv_nsec;
    every_ns = env_ms("WALL_CLOCK_BACK_EVERY_MS") * 1000000LL;
    by_ns = env_ms("WALL_CLOCK_BACK_BY_MS") * 1000000LL;
    applies = strcmp(program_invocation_short_name, "quillmark") == 0 && by_ns > 0 && every_ns > 0;
  }
  if (!applies) return 0;
  struct timespec now;
  real_clock_gettime()(CLOCK_MONOTONIC, &now);
  return (now.tv_sec * 1000000000LL + now.tv_nsec - start_ns) / every_ns * by_ns;
}

static void set_back(struct timespec *ts) {
  const long long shift = shift_ns();
  if (!shift) return;
  long long ns = ts->tv_sec * 1000000000LL + ts->tv_nsec - shift;
  ts->tv_sec = ns / 1000000000LL;
  ts->tv_nsec = ns % 1000000000LL;
}

int clock_gettime(clockid_t clock, struct timespec *ts) {
  const int r = real_clock_gettime()(clock, ts);
  if (r == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) set_back(ts);
  return r;
}

int gettimeofday(struct timeval *tv, void *tz) {
  (void)tz;
  struct timespec ts;
  const int r = clock_gettime(CLOCK_REALTIME, &ts);
  if (r == 0 && tv) {
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
  }
  return r;
}

time_t time(time_t *out) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  if (out) *out = ts.tv_sec;
  return ts.tv_sec;
}
