// The benchmarks: the program against the bare platform, in one run, as ratios beside the budgets.
// Run through bench/run.sh, which builds the bare program and the asset-serving program and gives
// this script its own X display and D-Bus session.
//
//   node bench/bench.mjs --build DIR --bare PATH --document PATH --assets PATH [--hostile FILE]
//
// Environment: BENCH_RUNS (start-up launches per program, default 30: enough to see a stall of one
// launch in four), BENCH_CALLS (bridge round trips, default 10000, shared by BENCH_BRIDGE_SESSIONS
// sessions of each program, default 6; the programs are the host, the bare window calling its
// handler straight and the bare window calling through the program's own relay), BENCH_PARTS (which parts run,
// comma-separated from startup, bridge, driven, and web for bench/run.sh; all by default: a part
// left out prints n/a),
// BENCH_SCALE (which scale cases run, by name, comma-separated; all by default), BENCH_ROUNDS
// (rounds of every page in the driven run, default 8), BENCH_LEAK_MB (a planted leak: the page keeps
// this many MB more each round, to see the growth budget fail), BENCH_SMAPS (a folder: each process's memory
// map at the end of each round) and BENCH_HOST_ENV (JSON: more environment for the driven host, e.g.
// {"JSC_useJIT":"1"} to see the leak rounds with compiled code).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Program, sleep, treeResident } from './lib/processes.mjs';
import { chunkName, measureSizes } from './lib/sizes.mjs';
import { intervals, mean, median, quantile } from './lib/stats.mjs';
import { alternated, bridgeVerdicts, sessionQuantiles } from './lib/sessions.mjs';
import { largestIncrement, lowestPrivate, privateBytes, roundGrowth } from './lib/trend.mjs';
import { fmt, KB, MB, Table } from './lib/table.mjs';
import { SCALE_CASES, timeDrag, timeFilters, timeOpen } from './lib/scale.mjs';
import { addListRows, megaRuns } from './lib/lists.mjs';
import { parseTimeline, slowLaunches, stepGapMedians, stepOffsets } from './lib/timeline.mjs';
import { Driver } from './lib/webdriver.mjs';

const REPO = fileURLToPath(new URL('../', import.meta.url));
const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const BUILD = resolve(REPO, args.build ?? 'build');
const EXECUTABLE = join(BUILD, 'quillmark');
const BARE = resolve(args.bare);
const DOCUMENT = resolve(args.document);
// The program's bridge relay, which the bare window loads for its relay sessions.
const RELAY_SCRIPT = join(REPO, 'shell/js/bridge.js');
const ASSET_TOOL = resolve(args.assets);
// Every measurement, for a closer look after the run.
const RESULTS = args.results ? resolve(args.results) : null;
const RUNS = Number(process.env.BENCH_RUNS ?? 30);
const CALLS = Number(process.env.BENCH_CALLS ?? 10_000);
const PARTS = new Set((process.env.BENCH_PARTS ?? 'startup,bridge,driven').split(',').map((p) => p.trim()));
const DRIVER = '/usr/bin/WebKitWebDriver';

// The hostile-text case's figures, written by bench/hostile_text.tsx before this run.
function readHostileText(path) {
  if (!path) return { cases: [], error: 'not measured' };
  try {
    return { cases: JSON.parse(readFileSync(resolve(path), 'utf8')) };
  } catch (failure) {
    return { cases: [], error: failure.message };
  }
}
// A lesson of any shape blocks no longer than the demo lesson; a page's row also names what the
// same 10 MB costs in a field no page draws (receiving and reading the answer).
function longTextRow(r) {
  const name = `long text, ${r.name}`;
  if (r.ms === null || r.anchorMs === null) return { name, value: 'n/a: the page did not answer', holds: false };
  const ratio = r.ms / r.anchorMs;
  const undrawn = r.undrawnMs === undefined ? '' : `, undrawn: ${r.undrawnMs === null ? 'n/a' : fmt.ms(r.undrawnMs)}`;
  const row = { name, value: fmt.ms(r.ms), anchor: `${r.anchor}: ${fmt.ms(r.anchorMs)}${undrawn}`, ratio };
  return r.undrawnMs === undefined ? { ...row, budget: '≤ 1.50×', holds: ratio <= 1.5 } : row;
}
const SETTLE_MS = 2000;
const LAUNCH_TIMEOUT_MS = 30_000;
// Time on each page of the driven run before its memory is read.
const PAGE_DWELL_MS = 600;

const log = (text) => process.stderr.write(`[bench] ${text}\n`);
// A failure's first sentence, short enough for a table cell.
const brief = (text) => String(text).split('\n')[0].split(/(?<=[.:]) /)[0].slice(0, 60);

// ---- the private desktop: folders, keyring, environment shared by both programs

const root = mkdtempSync(join(tmpdir(), 'quillmark-bench-'));
const children = [];

function homeFor(name) {
  const home = join(root, name);
  for (const dir of ['', '.local/share', '.cache', '.config']) mkdirSync(join(home, dir), { recursive: true });
  return {
    HOME: home,
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_CONFIG_HOME: join(home, '.config'),
  };
}

const runtime = join(root, 'run');
mkdirSync(runtime, { recursive: true, mode: 0o700 });
const baseEnv = {
  PATH: process.env.PATH,
  DISPLAY: process.env.DISPLAY,
  XAUTHORITY: process.env.XAUTHORITY ?? '',
  DBUS_SESSION_BUS_ADDRESS: process.env.DBUS_SESSION_BUS_ADDRESS ?? '',
  XDG_RUNTIME_DIR: runtime,
  LANG: 'C.UTF-8',
  // Software rendering on the virtual display, for both programs alike.
  WEBKIT_DISABLE_COMPOSITING_MODE: '1',
  LIBGL_ALWAYS_SOFTWARE: '1',
  NO_AT_BRIDGE: '1',
  GTK_A11Y: 'none',
  ...homeFor('desktop'),
};

function busHasName(name) {
  try {
    const out = execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner', `string:${name}`], { env: baseEnv, encoding: 'utf8', timeout: 5000 });
    return /boolean true/.test(out);
  } catch {
    return false;
  }
}

async function startKeyring() {
  // An unlocked Secret Service, as on a desktop: the host reads its session from it at start.
  const keyring = new Program('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], baseEnv, { input: 'quillmark-bench' });
  children.push(keyring);
  for (let i = 0; i < 100 && !busHasName('org.freedesktop.secrets'); i += 1) await sleep(100);
  if (!busHasName('org.freedesktop.secrets')) log('no Secret Service on the private bus: the host starts without one');
}

// ---- start-up and memory after start

// The three programs of the start-up run: the host, the bare window with the program's own start
// document (the anchor of the start-up budgets), and the bare window with one paragraph.
const KINDS = ['host', 'document', 'bare'];

/** One launch: spawn → the page's first contentful paint; then, if asked, the tree's memory. */
async function launch(kind, { memory = false } = {}) {
  const env = kind === 'host' ? { ...baseEnv, ...homeFor('host'), QUILLMARK_BENCH: '1' } : { ...baseEnv, ...homeFor(kind) };
  const program = new Program({ host: EXECUTABLE, document: DOCUMENT, bare: BARE }[kind], [], env);
  const prefix = kind === 'host' ? 'quillmark-bench timeline ' : 'timeline ';
  try {
    const steps = parseTimeline(await program.waitLine(prefix, LAUNCH_TIMEOUT_MS), program.startedAt);
    const at = Object.fromEntries(steps);
    const out = { startup: at.paint, toOrigin: at.origin, originToPaint: at.paint - at.origin, steps };
    if (memory) {
      await sleep(SETTLE_MS);
      const tree = treeResident(program.pid);
      out.resident = tree.bytes;
      out.proportional = tree.proportional;
    }
    return out;
  } finally {
    await program.stop();
  }
}

async function startupRuns() {
  const results = Object.fromEntries(KINDS.map((k) => [k, []]));
  // One launch each to warm the disk cache, not counted; then in turns, each program first in one
  // run of three, so drift hits all alike. Memory after start on every third run (it waits).
  for (const kind of KINDS) await launch(kind).catch((e) => log(`warm-up ${kind}: ${e.message}`));
  for (let i = 0; i < RUNS; i += 1) {
    const order = KINDS.map((_, k) => KINDS[(i + k) % KINDS.length]);
    for (const kind of order) {
      try {
        results[kind].push(await launch(kind, { memory: i % 3 === 0 }));
      } catch (e) {
        log(`start-up ${kind} run ${i + 1}: ${e.message}`);
      }
    }
    log(`start-up run ${i + 1}/${RUNS}: ${KINDS.map((k) => `${k} ${results[k].at(-1)?.startup.toFixed(0)} ms`).join(', ')}`);
  }
  return results;
}

// ---- the bridge

function parseArrivals(line) {
  return line.trim().split(' ').map(Number);
}

// Each program runs its loop from its page's main world once it has painted (the host's probe
// with <prefix>_BENCH_BRIDGE, the bare program with --bridge): a warm-up, then calls + 1 timed
// requests, whose arrivals each stamps on the loop thread, then the end marker. The host and the
// bare window with --relay run the same loop through the relay's events (bench_loop.h); the plain
// bare window calls its handler straight. The page's clock is coarse (1 ms in WebKit), so it gives
// only the total; the per-call figures come from the stamps.
function bridgeFigures(sessions) {
  const periods = sessions.flatMap((s) => intervals(s.arrivals).map((us) => us / 1000));
  const calls = sessions.reduce((n, s) => n + s.page.calls, 0);
  const total = sessions.reduce((t, s) => t + s.page.total, 0);
  return { p50: quantile(periods, 0.5), p99: quantile(periods, 0.99), mean: mean(periods), pageMean: total / calls, n: periods.length };
}

const BRIDGE_PROGRAMS = {
  host: (calls) => new Program(EXECUTABLE, [], { ...baseEnv, ...homeFor('host'), QUILLMARK_BENCH: '1', QUILLMARK_BENCH_BRIDGE: String(calls) }),
  bare: (calls) => new Program(BARE, ['--bridge', String(calls)], { ...baseEnv, ...homeFor('bare') }),
  relay: (calls) => new Program(BARE, ['--bridge', String(calls), '--relay', RELAY_SCRIPT], { ...baseEnv, ...homeFor('bare') }),
};

async function bridgeSession(kind, calls) {
  const program = BRIDGE_PROGRAMS[kind](calls);
  const prefix = kind === 'host' ? 'quillmark-bench ' : '';
  try {
    const arrivals = parseArrivals(await program.waitLine(`${prefix}bridge-arrivals `, 120_000));
    const page = JSON.parse(await program.waitLine(`${prefix}bridge `, 10_000));
    if (page.error) throw new Error(`bridge loop: ${page.error}`);
    return { arrivals, page };
  } finally {
    await program.stop();
  }
}

// The calls in short sessions of each program, in turns, so drift hits all alike; each session's p50
// and p99 on its own, so the budgets hold on the sessions' medians and their spread shows.
const BRIDGE_SESSIONS = Number(process.env.BENCH_BRIDGE_SESSIONS ?? 6);

async function bridgeRuns() {
  const kinds = Object.keys(BRIDGE_PROGRAMS);
  const sessions = Object.fromEntries(kinds.map((k) => [k, []]));
  const errors = {};
  for (const kind of alternated(['bare', 'relay', 'host'], BRIDGE_SESSIONS)) {
    try {
      sessions[kind].push(await bridgeSession(kind, Math.ceil(CALLS / BRIDGE_SESSIONS)));
    } catch (e) {
      errors[kind] = brief(e.message);
      log(`bridge ${kind} session ${sessions[kind].length + 1}: ${e.message}`);
    }
  }
  const figures = (kind) => (sessions[kind].length ? bridgeFigures(sessions[kind]) : { error: errors[kind] ?? 'not measured' });
  const perSession = (kind) => sessions[kind].map((s) => sessionQuantiles(intervals(s.arrivals).map((us) => us / 1000)));
  return {
    ...Object.fromEntries(kinds.map((k) => [k, figures(k)])),
    sessions: Object.fromEntries(kinds.map((k) => [k, perSession(k)])),
  };
}

// ---- the host driven over WebDriver: the bridge, then every page

function pageKeys() {
  // The page's own list: the values of its PAGE table, in their order.
  const source = readFileSync(join(REPO, 'web/src/core/pageKeys.ts'), 'utf8');
  const table = /export const PAGE = \{([^}]*)\}/.exec(source)?.[1] ?? '';
  const keys = [...table.matchAll(/:\s*'([^']+)'/g)].map((m) => m[1]);
  if (!keys.length) throw new Error('no page keys found in web/src/core/pageKeys.ts');
  return keys;
}

// The stand-in service must answer where the build looks for the service.
function buildSetting(name) {
  try {
    const cache = readFileSync(join(BUILD, 'CMakeCache.txt'), 'utf8');
    return new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm').exec(cache)?.[1];
  } catch {
    return undefined;
  }
}

async function startService() {
  const base = buildSetting('QUILLMARK_API_BASE');
  if (base) process.env.QUILLMARK_API_BASE = base;
  try {
    const { startFakeService, DEMO_USER } = await import('../tests/e2e/support/fake-service.mjs');
    return { service: await startFakeService({ demo: true }), user: DEMO_USER };
  } catch (e) {
    return { error: brief(e.message) };
  }
}

function hostPid(driver) {
  const tree = treeResident(driver.program.pid).processes;
  return tree.find((p) => p.command === 'quillmark')?.pid;
}

// Helpers for the scripts the driven run executes in the page (each an async function body).
const PAGE_HELPERS = `
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (what, test, ms = 15000) => {
    const end = performance.now() + ms;
    for (;;) {
      const found = test();
      if (found) return found;
      if (performance.now() > end) throw new Error('timed out waiting for ' + what);
      await pause(50);
    }
  };
  const label = (el) => ((el.getAttribute('aria-label') || '') + ' ' + el.textContent).trim();
  const byText = (selector, pattern, within = document) => [...within.querySelectorAll(selector)].find((el) => pattern.test(label(el)));
  const dialog = () => document.querySelector('[role="dialog"], [role="alertdialog"]');
  const close = async () => {
    (document.activeElement || document.body).dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    await pause(300);
    const open = dialog();
    if (open) byText('button', /^(Fechar|Sair|Voltar|Cancelar)/, open)?.click();
    await until('the dialog to close', () => !dialog(), 5000);
  };
`;

// What each round touches besides opening the pages: a lesson, a paper, the assistant, the board.
const TOUCHES = [
  ['a lesson', 'study', `
    (await until('the lesson button', () => byText('button', /Começar lição/))).click();
    await until('the lesson', () => dialog());
    await pause(1500);
    await close();`],
  ['a paper', 'papers', `
    const papers = await until('the library', () => { const b = document.querySelectorAll('button[aria-pressed]'); return b.length > 1 && b; });
    [...papers].find((b) => b.getAttribute('aria-pressed') === 'false')?.click();
    await pause(2500);`],
  ['the assistant', 'architect', `
    (await until('a quick prompt', () => byText('button', /Resumo do board/))).click();
    await until('the run to start', () => byText('button', /^Parar$/), 5000).catch(() => null);
    await until('the reply', () => !byText('button', /^Parar$/) && byText('button', /^Enviar$/), 30000);`],
  ['the board', 'board', `
    (await until('a card', () => document.querySelector('[role="article"], article'))).click();
    await until('the card editor', () => dialog(), 5000);
    await pause(500);
    await close();`],
];

// Eight by default: the growth is a slope over rounds 2 to 8. BENCH_ROUNDS shortens a run while
// iterating (under six rounds the growth budget fails for want of a figure).
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 8);
const LEAK_MB = Number(process.env.BENCH_LEAK_MB ?? 0);
// Readings at the end of each round, SETTLE_MS / 4 apart; the lowest counts.
const ROUND_READINGS = 6;

/** Runs an async function body in the page, with the helpers; resolves with what it returns. */
async function inPage(driver, body) {
  const result = JSON.parse(await driver.executeAsync(`const done = arguments[arguments.length - 1];
    (async () => { ${PAGE_HELPERS} ${body} })().then((value) => done(JSON.stringify({ value: value ?? null })), (e) => done(JSON.stringify({ error: String(e && e.message || e) })));`));
  if (result.error) throw new Error(result.error);
  return result.value;
}

/** Each scale case at N/4 and N, seeded through the control API, timed in the page. */
async function scaleRuns(driver, service) {
  const state = await service.control('GET', 'state');
  const out = {};
  const only = process.env.BENCH_SCALE?.split(',').map((name) => name.trim());
  for (const c of SCALE_CASES.filter((k) => !only || only.includes(k.name))) {
    out[c.name] = {};
    for (const n of [c.n / 4, c.n]) {
      try {
        if (c.seed) await service.seed(c.seed(state, n));
        if (c.prepare) await inPage(driver, c.prepare(n));
        const figures = await inPage(driver, c.time ? c.time(c.last(n)) : timeOpen(c.page, c.last(n), c.open));
        if (c.filters) Object.assign(figures, await inPage(driver, timeFilters(c.last(n))));
        if (c.drag) Object.assign(figures, await inPage(driver, timeDrag()));
        out[c.name][n] = figures;
        log(`scale ${c.name} ${n}: ${Object.entries(figures).map(([k, v]) => `${k} ${typeof v === 'number' ? v.toFixed(0) : v} ms`).join(', ')}`);
      } catch (e) {
        out[c.name][n] = { error: brief(e.message) };
        log(`scale ${c.name} ${n}: ${e.message}`);
      }
    }
  }
  await service.reset({ demo: true });
  return out;
}

async function openPage(driver, key) {
  await driver.execute('location.hash = arguments[0];', [`/${key}`]);
  // The page's chunk is loaded on first use; give it and its first requests time to land.
  await driver.waitFor(`the page ${key}`, `return !document.querySelector("[aria-label='Carregando página']")`, 10_000).catch(() => undefined);
}

// The leak rounds run in a host whose engine makes every collection a full one and compiles no
// code: a reading then counts what the page keeps, not old garbage that the generational collector
// has not reached yet (it piles up over rounds until the next full collection: 14 MB a round), nor
// the machine code of functions that grow hot over the rounds (2 MB a round through round 8), both
// of which read as a steady growth.
const KEPT_ONLY = { JSC_useGenerationalGC: '0', JSC_useJIT: '0' };

/**
 * One host driven over WebDriver: `rounds` rounds of every page and the touches, then, with
 * `lists`, the 1 MB lists and the scale cases. `engine` adds to its environment, and so does
 * BENCH_HOST_ENV (JSON), e.g. an engine option to compare with.
 */
async function drivenHost(serviceState, { name, rounds, lists, engine = {} }) {
  const env = { ...baseEnv, ...homeFor(name), QUILLMARK_BENCH: '1', ...engine, ...JSON.parse(process.env.BENCH_HOST_ENV ?? '{}') };
  const driver = await Driver.start(DRIVER, env);
  const out = { rounds: [], touchErrors: [] };
  try {
    await driver.open(EXECUTABLE, ['--automation']);
    await driver.waitFor('the first page', "return (document.getElementById('root')?.childElementCount ?? 0) > 0");
    if (!serviceState.service) {
      out.pagesError = `no stand-in service: ${serviceState.error}`;
      return out;
    }
    const { user } = serviceState;
    // A host after the first finds the session the first one kept in the keyring.
    const shell = "!!document.querySelector(\"nav[aria-label='Navegação principal']\")";
    await driver.waitFor('the sign-in page or the shell', `return !!document.querySelector("input[type='email']") || ${shell}`);
    if (!(await driver.execute(`return ${shell};`))) {
      await driver.type('css selector', "input[type='email']", user.email);
      await driver.type('css selector', "input[autocomplete='current-password']", user.password);
      await driver.click('xpath', "//button[@type='submit' and normalize-space()='Entrar']");
    }
    await driver.waitFor('the signed-in shell', "return !!document.querySelector(\"nav[aria-label='Navegação principal']\")");
    const pid = hostPid(driver);
    if (!pid) throw new Error('the host process was not found under the driver');
    const pss = () => treeResident(pid).proportional;
    // Each process's PSS by kind, summed per command (WebKit may run several of one kind).
    const byProcess = (tree) => {
      const out = {};
      for (const p of tree.processes) {
        const into = (out[p.command] ??= { pss: 0, anon: 0, file: 0, shmem: 0 });
        for (const key of ['anon', 'file', 'shmem']) into[key] += p[key];
        into.pss += p.proportional;
      }
      return out;
    };
    const keys = pageKeys();
    out.pages = keys.length;
    // Every page, then the touches, five rounds; the memory after each page and each round.
    for (let round = 1; round <= rounds; round += 1) {
      const increments = {};
      let before = pss();
      for (const key of keys) {
        await openPage(driver, key);
        await sleep(PAGE_DWELL_MS);
        const after = pss();
        increments[key] = after - before;
        before = after;
      }
      const afterPages = before;
      if (round === 1) out.pagesResident = treeResident(pid).bytes;
      for (const [what, key, script] of TOUCHES) {
        await openPage(driver, key);
        try {
          await inPage(driver, script);
        } catch (e) {
          if (round === 1) out.touchErrors.push(`${what}: ${brief(e.message)}`);
        }
      }
      await openPage(driver, keys[0]);
      // The planted leak (bench only): the page keeps LEAK_MB more each round, written so it is resident.
      if (LEAK_MB > 0) await inPage(driver, `(window.__benchLeak ??= []).push(new Uint8Array(${LEAK_MB} * 1048576).fill(1));`);
      // The round's reading: the lowest private memory of a few while the page idles, so garbage
      // the collector frees meanwhile does not count.
      await sleep(SETTLE_MS / 2);
      const tree = await lowestPrivate(() => treeResident(pid), ROUND_READINGS, SETTLE_MS / 4);
      out.rounds.push({ afterPages, end: tree.proportional, private: privateBytes(tree), increments, processes: byProcess(tree) });
      // BENCH_SMAPS=DIR keeps each process's memory map at the end of each round, to compare them.
      if (process.env.BENCH_SMAPS) {
        mkdirSync(process.env.BENCH_SMAPS, { recursive: true });
        for (const p of tree.processes) {
          try {
            writeFileSync(join(process.env.BENCH_SMAPS, `round${round}-${p.command}-${p.pid}.smaps`), readFileSync(`/proc/${p.pid}/smaps`));
          } catch {
            // the process ended meanwhile
          }
        }
      }
      log(`memory, ${name}, round ${round}: ${fmt.mb(out.rounds.at(-1).end)} PSS, ${fmt.mb(out.rounds.at(-1).private)} private (after the pages ${fmt.mb(afterPages)} PSS)`);
    }
    out.pagesProportional = out.rounds[0].afterPages;
    if (!lists) return out;
    log('lists of 1 MB in the webview');
    out.mega = await megaRuns((body) => inPage(driver, body), serviceState.service, timeOpen, log);
    log('scale cases in the webview');
    out.scale = await scaleRuns(driver, serviceState.service);
  } catch (e) {
    out.error = brief(e.message);
    log(`driven host: ${e.message}`);
  } finally {
    await driver.close();
  }
  return out;
}

// ---- asset serving

function assetServing() {
  const r = JSON.parse(execFileSync(ASSET_TOOL, [], { encoding: 'utf8' }));
  const perMb = (ms) => ms / (r.raw_bytes / MB);
  return { ...r, serve_per_mb: perMb(r.serve_ms), decompress_per_mb: perMb(r.decompress_ms) };
}

// ---- the start-up timeline

// A launch this much slower than the median counts as a slow one.
const SLOW_MARGIN_MS = 150;

function printTimeline(startup) {
  const out = (line) => process.stdout.write(`${line}\n`);
  out('start-up timeline, ms from the spawn (median / 90th percentile):');
  for (const kind of KINDS) {
    out(`  ${kind.padEnd(8)} ${stepOffsets(startup[kind]).map((s) => `${s.name} ${s.p50.toFixed(0)}/${s.p90.toFixed(0)}`).join(', ')}`);
  }
  // By difference: where the host spends more than the same document in the bare window.
  const gaps = (kind) => new Map(stepGapMedians(startup[kind]).map((s) => [s.name, s.gap]));
  const [host, doc] = [gaps('host'), gaps('document')];
  const shared = [...host.keys()].filter((name) => doc.has(name));
  out(`  host − document, median gap before each step: ${shared.map((name) => `${name} ${(host.get(name) - doc.get(name)).toFixed(0)}`).join(', ')}`);
  for (const kind of KINDS) {
    const report = slowLaunches(startup[kind], SLOW_MARGIN_MS);
    if (!report.worst) {
      out(`  ${kind}: no launch more than ${SLOW_MARGIN_MS} ms slower than the median of ${report.of}`);
      continue;
    }
    const { name, fast, slow } = report.worst;
    out(`  ${kind}: ${report.slow} of ${report.of} launches more than ${SLOW_MARGIN_MS} ms slower than the median; they lose it before "${name}" (${fast.toFixed(0)} ms in the others, ${slow.toFixed(0)} ms in them)`);
    out(`    step gaps, others / slow: ${report.perStep.map((s) => `${s.name} ${s.fast.toFixed(0)}/${s.slow.toFixed(0)}`).join(', ')}`);
  }
  out('');
}

function printRounds(driven) {
  if (!driven.rounds?.length) return;
  const out = (line) => process.stdout.write(`${line}\n`);
  out(`memory of the driven run (PSS of the host with its WebKit processes), ${driven.rounds.length} rounds of every page, then a lesson, a paper, the assistant and the board, every collection a full one, no compiled code:`);
  out(`  after each round, PSS: ${driven.rounds.map((r, i) => `${i + 1}: ${fmt.mb(r.end)}`).join(', ')}`);
  out(`  after each round, private (heaps and shared memory of the tree's own): ${driven.rounds.map((r, i) => `${i + 1}: ${fmt.mb(r.private)}`).join(', ')}`);
  for (const [what, key] of [['private', 'private'], ['PSS', 'end']]) {
    const growth = roundGrowth(driven.rounds.map((r) => r[key]));
    if (!growth.error) out(`  growth from round 2 on, ${what} (repeated median over ${growth.rounds} rounds): ${growth.perRound.toFixed(2)} MB per round, middle half of the rounds' own slopes ${growth.low.toFixed(2)} to ${growth.high.toFixed(2)}${LEAK_MB ? ` (with a planted leak of ${LEAK_MB} MB per round)` : ''}`);
  }
  const [first, last] = [driven.rounds[0], driven.rounds.at(-1)];
  out(`  each page's increment, round 1 / round ${driven.rounds.length}: ${Object.keys(first.increments).map((k) => `${k} ${(first.increments[k] / MB).toFixed(1)}/${(last.increments[k] / MB).toFixed(1)}`).join(', ')} MB`);
  // Where a round's growth sits: each process's PSS (heaps and private memory / mapped files / shared).
  const kinds = (p) => (p ? `${fmt.mb(p.pss)} (${(p.anon / MB).toFixed(1)}/${(p.file / MB).toFixed(1)}/${(p.shmem / MB).toFixed(1)})` : 'n/a');
  const commands = Object.keys(last.processes ?? {}).filter((c) => (last.processes[c].pss ?? 0) > MB);
  for (const command of commands) out(`  ${command}, round 1 / round ${driven.rounds.length}, PSS (anon/file/shmem MB): ${kinds(first.processes?.[command])} / ${kinds(last.processes[command])}`);
  if (driven.touchErrors.length) out(`  not touched: ${driven.touchErrors.join('; ')}`);
  out('');
}

// ---- the run

async function main() {
  if (!existsSync(EXECUTABLE)) throw new Error(`${EXECUTABLE} is missing: run 'make build' first`);
  const table = new Table();
  const began = Date.now();
  const loadAtStart = loadavg()[0];

  log('sizes');
  const sizes = measureSizes({ executable: EXECUTABLE, assetTool: ASSET_TOOL, extractDir: join(root, 'table') });
  log('asset serving');
  const serving = assetServing();

  await startKeyring();
  let startup = Object.fromEntries(KINDS.map((k) => [k, []]));
  if (PARTS.has('startup')) {
    log(`start-up: ${RUNS} launches of each program`);
    startup = await startupRuns();
  }
  let bridge = { host: { error: 'not run' }, bare: { error: 'not run' }, relay: { error: 'not run' } };
  if (PARTS.has('bridge')) {
    log(`bridge: ${CALLS} round trips of each program`);
    bridge = await bridgeRuns();
    const both = (f) => `p50 ${fmt.fineMs(f.p50)}, p99 ${fmt.fineMs(f.p99)}`;
    log(`bridge: host ${both(bridge.host)}; bare ${both(bridge.bare)}; bare through the relay ${both(bridge.relay)}`);
  }
  let driven = { rounds: [], touchErrors: [], error: 'not run' };
  if (PARTS.has('driven')) {
    log('host over WebDriver: every page');
    const serviceState = await startService();
    // The leak rounds in the engine that keeps no garbage or code over rounds, then one round of the pages, the lists and the scale
    // cases in a host with the engine as users get it.
    const growth = await drivenHost(serviceState, { name: 'driven-rounds', rounds: ROUNDS, lists: false, engine: KEPT_ONLY });
    const shown = await drivenHost(serviceState, { name: 'driven', rounds: 1, lists: true });
    driven = { ...shown, rounds: growth.rounds, firstRound: shown.rounds[0], touchErrors: [...new Set([...growth.touchErrors, ...shown.touchErrors])] };
    if (growth.error && !shown.error) driven.error = `leak rounds: ${growth.error}`;
    await serviceState.service?.stop();
  }

  // Start-up: against the bare window with the same start document; the one-paragraph window's
  // ratio is reported beside it.
  const times = (kind, q) => quantile(startup[kind].map((r) => r.startup), q);
  const [hostStart, docStart, bareStart] = KINDS.map((k) => times(k, 0.5));
  const [hostP90, docP90, bareP90] = KINDS.map((k) => times(k, 0.9));
  table.add({
    name: `start-up to first paint (median of ${startup.host.length})`,
    value: fmt.ms(hostStart),
    anchor: `document ${fmt.ms(docStart)} (of ${startup.document.length})`,
    ratio: hostStart / docStart,
    budget: '≤ 1.05× document window',
    holds: hostStart / docStart <= 1.05,
  });
  table.add({
    name: 'start-up to first paint (90th percentile)',
    value: fmt.ms(hostP90),
    anchor: `document ${fmt.ms(docP90)}`,
    ratio: hostP90 / docP90,
    budget: '≤ 1.10× document window',
    holds: hostP90 / docP90 <= 1.1,
  });
  const [hostSlowest, docSlowest] = ['host', 'document'].map((k) => Math.max(...startup[k].map((r) => r.startup)));
  table.add({
    name: 'start-up, slowest launch',
    value: fmt.ms(hostSlowest),
    anchor: `document ${fmt.ms(docSlowest)}`,
    ratio: hostSlowest / docSlowest,
    budget: '≤ document window + 300 ms',
    holds: hostSlowest - docSlowest <= 300,
  });
  table.add({ name: 'start-up against the one-paragraph window (median)', value: fmt.ms(hostStart), anchor: `bare ${fmt.ms(bareStart)} (of ${startup.bare.length})`, ratio: hostStart / bareStart });
  table.add({ name: 'start-up against the one-paragraph window (90th percentile)', value: fmt.ms(hostP90), anchor: `bare ${fmt.ms(bareP90)}`, ratio: hostP90 / bareP90 });
  for (const [label, key] of [['launch to page time origin', 'toOrigin'], ['page time origin to first paint', 'originToPaint']]) {
    const [host, doc] = ['host', 'document'].map((k) => median(startup[k].map((r) => r[key])));
    table.add({ name: `  of which ${label} (median)`, value: fmt.ms(host), anchor: `document ${fmt.ms(doc)}`, ratio: host / doc });
  }

  // Bridge: the median over the host's sessions against the median over the bare window's, each
  // with its sessions' range; the bare window's own run-to-run spread beside, and the absolute limits.
  const { host: hostBridge, bare } = bridge;
  const verdicts = bridgeVerdicts(bridge.sessions?.host ?? [], bridge.sessions?.bare ?? []);
  const range = (f) => `${fmt.fineMs(f.low)}–${fmt.fineMs(f.high)}`;
  for (const [key, most] of [['p50', 1], ['p99', 5]]) {
    const v = verdicts[key];
    table.add({
      name: `bridge round trip ${key}, host against the bare window (medians of ${v.host.n} and ${v.bare.n} sessions)`,
      value: `${fmt.fineMs(v.host.median)} (${range(v.host)})`,
      anchor: `bare ${fmt.fineMs(v.bare.median)} (${range(v.bare)})`,
      ratio: v.ratio,
      budget: `≤ ${v.limit.toFixed(2)}× bare median`,
      holds: v.holds,
    });
    table.add({
      name: `  bridge ${key}, the bare window's own run-to-run spread (slowest against fastest session)`,
      value: fmt.fineMs(v.bare.high),
      anchor: `fastest ${fmt.fineMs(v.bare.low)}`,
      ratio: v.bare.high / v.bare.low,
    });
    table.add({ name: `bridge round trip ${key}, host median, absolute`, value: fmt.fineMs(v.host.median), budget: `< ${most} ms`, holds: Number.isFinite(v.host.median) && v.host.median < most });
  }
  // Where the host's share goes: the bare window calling through the program's own relay (the page's
  // events into the isolated world and back, which the host's bridge cannot do without) against the
  // bare window calling straight, and the host against that window (its handler, gate and page).
  const viaRelay = bridgeVerdicts(bridge.sessions?.relay ?? [], bridge.sessions?.bare ?? []);
  const overRelay = bridgeVerdicts(bridge.sessions?.host ?? [], bridge.sessions?.relay ?? []);
  for (const key of ['p50', 'p99']) {
    table.add({
      name: `  bridge ${key}, the bare window through the program's relay against the bare window`,
      value: `${fmt.fineMs(viaRelay[key].host.median)} (${range(viaRelay[key].host)})`,
      anchor: `bare ${fmt.fineMs(viaRelay[key].bare.median)}`,
      ratio: viaRelay[key].ratio,
    });
    table.add({
      name: `  bridge ${key}, host against the bare window through the relay`,
      value: fmt.fineMs(overRelay[key].host.median),
      anchor: `relay ${fmt.fineMs(overRelay[key].bare.median)}`,
      ratio: overRelay[key].ratio,
    });
  }

  // Sizes
  const TWO_MB = 2 * MB;
  table.add({
    name: 'executable',
    value: fmt.mb(sizes.executable),
    anchor: `web build ${fmt.mb(sizes.compressed)} (Brotli)`,
    ratio: sizes.executable / sizes.compressed,
    budget: '≤ web build + 2 MB',
    holds: sizes.executable <= sizes.compressed + TWO_MB,
  });
  table.add({
    name: `compressed web build (${sizes.entries} files)`,
    value: fmt.mb(sizes.compressed),
    anchor: `raw ${fmt.mb(sizes.raw)}`,
    ratio: sizes.compressed / sizes.raw,
  });
  table.add({
    name: `core module ${chunkName(sizes.core.path)} (gzip)`,
    value: `${fmt.kb(sizes.core.gzip)} (raw ${fmt.kb(sizes.core.raw)})`,
    anchor: 'limit 150.0 KB',
    ratio: sizes.core.gzip / (150 * KB),
    budget: '≤ 150 KB gzip',
    holds: sizes.core.gzip <= 150 * KB,
  });
  const first = [sizes.core, ...sizes.preloads];
  const firstGzip = first.reduce((s, f) => s + f.gzip, 0);
  const firstRaw = first.reduce((s, f) => s + f.raw, 0);
  table.add({
    name: `core + preloads (${sizes.preloads.map((p) => chunkName(p.path)).join(', ')}) (gzip)`,
    value: `${fmt.kb(firstGzip)} (raw ${fmt.kb(firstRaw)})`,
    anchor: 'limit 350.0 KB',
    ratio: firstGzip / (350 * KB),
    budget: '≤ 350 KB gzip',
    holds: firstGzip <= 350 * KB && sizes.preloads.length === 2,
  });
  for (const s of sizes.styles) table.add({ name: `style sheet ${chunkName(s.path)} (gzip)`, value: `${fmt.kb(s.gzip)} (raw ${fmt.kb(s.raw)})` });
  for (const c of sizes.chunks) table.add({ name: `chunk ${chunkName(c.path)} (gzip)`, value: `${fmt.kb(c.gzip)} (raw ${fmt.kb(c.raw)})` });

  // Memory
  const measured = (kind, key) => median(startup[kind].map((r) => r[key]).filter(Number.isFinite));
  const [hostRss, bareRss, hostPss, barePss] = [['host', 'resident'], ['bare', 'resident'], ['host', 'proportional'], ['bare', 'proportional']].map(([k, key]) => measured(k, key));
  table.add({
    name: 'memory after start (RSS, with WebKit processes)',
    value: fmt.mb(hostRss),
    anchor: `bare ${fmt.mb(bareRss)}`,
    ratio: hostRss / bareRss,
  });
  table.add({
    name: 'memory after start (PSS, with WebKit processes)',
    value: fmt.mb(hostPss),
    anchor: `bare ${fmt.mb(barePss)}`,
    ratio: hostPss / barePss,
  });
  table.add({
    name: `memory after every page (RSS, ${driven.pages ?? 0} pages, signed in)`,
    value: driven.pagesResident ? fmt.mb(driven.pagesResident) : `n/a: ${driven.pagesError ?? driven.error ?? 'not measured'}`,
    anchor: `bare ${fmt.mb(bareRss)}`,
    ratio: driven.pagesResident / bareRss,
  });
  table.add({
    name: `memory after every page (PSS, ${driven.pages ?? 0} pages, signed in)`,
    value: driven.pagesProportional ? fmt.mb(driven.pagesProportional) : 'n/a',
    anchor: `bare ${fmt.mb(barePss)}`,
    ratio: driven.pagesProportional / barePss,
    budget: '≤ 2.00× bare after start',
    holds: driven.pagesProportional / barePss <= 2,
  });
  // Leaks: the growth per round from round 2 on (round 1 loads everything once), a robust slope.
  // Private memory (anonymous and shared, not mapped files, whose PSS moves with every other
  // process that maps the same libraries) is where a leak grows.
  const growth = roundGrowth((driven.rounds ?? []).map((r) => r.private));
  table.add({
    name: `memory growth per round from round 2 on (private PSS, full collections and no compiled code, repeated median over ${growth.rounds ?? 0} rounds${LEAK_MB ? `, planted leak of ${LEAK_MB} MB per round` : ''})`,
    value: growth.error ? `n/a: ${growth.error}` : `${growth.perRound.toFixed(2)} MB per round`,
    anchor: growth.error ? '—' : `middle half of the rounds' slopes ${growth.low.toFixed(2)} to ${growth.high.toFixed(2)} MB`,
    budget: '≤ 2 MB per round',
    holds: growth.holds,
  });
  // The page increments of the host as users get it; beside them, the same page in the leak rounds' last.
  const largest = largestIncrement((driven.firstRound ?? driven.rounds?.[0])?.increments);
  const lastIncrement = largest && driven.rounds?.at(-1)?.increments[largest.page];
  table.add({
    name: 'memory, the largest page increment of round 1 (PSS)',
    value: largest ? `${largest.page} ${fmt.mb(largest.bytes)}` : 'n/a',
    anchor: largest && lastIncrement !== undefined ? `leak rounds' round ${driven.rounds.length}: ${fmt.mb(lastIncrement)}` : '—',
  });

  // Scale in the webview: N against N/4 (linear: at most 4.5 times), the drag's frames absolute.
  const SCALE_FIGURES = { open: 'first render', set: 'a filter set', cleared: 'the filter cleared', frameP95: 'drag: work per frame while moving, p95', idleP95: 'drag: work per frame before the press, p95', drop: 'drag: the drop' };
  for (const c of SCALE_CASES) {
    const [quarter, whole] = [driven.scale?.[c.name]?.[c.n / 4], driven.scale?.[c.name]?.[c.n]];
    const failed = quarter?.error ?? whole?.error ?? (driven.scale ? null : driven.error ?? 'not measured');
    const keys = ['open', ...(c.filters ? ['set', 'cleared'] : []), ...(c.drag ? ['frameP95', 'idleP95', 'drop'] : [])];
    // A list page's own budget holds on its first render and filters; the drop keeps the linear one.
    const limit = (key) => (key === 'drop' ? 4.5 : c.budget ?? 4.5);
    for (const key of keys) {
      const [a, b] = [quarter?.[key], whole?.[key]];
      const frames = key === 'frameP95';
      // The frames before the press are reported beside the drag's: what the page costs a frame.
      const reported = key === 'idleP95';
      table.add({
        name: `scale: ${c.name} ${c.n}, ${SCALE_FIGURES[key]}`,
        value: failed ? `n/a: ${failed}` : fmt.ms(b),
        anchor: `${c.n / 4}: ${fmt.ms(a)}`,
        ratio: b / a,
        ...(reported ? {} : { budget: frames ? '≤ 16 ms' : `≤ ${limit(key).toFixed(2)}× N/4`, holds: frames ? b <= 16 : b / a <= limit(key) }),
      });
    }
  }
  addListRows(table, driven, fmt);
  // The study renderers on hostile text: 1 MB of unclosed openers against 100 KB, per KB (linear: ×1).
  const hostile = readHostileText(args.hostile);
  for (const c of hostile.cases) {
    const [first, last] = [c.sizes[0], c.sizes[c.sizes.length - 1]];
    const perKb = last.ms / last.bytes / (first.ms / first.bytes);
    table.add({
      name: `hostile text, ${c.name}, ${last.bytes / 1000} KB`,
      value: fmt.ms(last.ms),
      anchor: `${first.bytes / 1000} KB: ${fmt.ms(first.ms)}`,
      ratio: perKb,
      budget: '≤ 1.50× 100 KB, per KB',
      holds: perKb <= 1.5,
    });
  }
  if (hostile.error) table.add({ name: 'hostile text', value: `n/a: ${hostile.error}`, budget: '≤ 1.50× per KB', holds: false });
  // Long service texts in Chromium (bench/long_texts.mjs): the longest block against the demo's.
  for (const row of readHostileText(args['long-texts']).cases) table.add(longTextRow(row));

  // Asset serving
  table.add({
    name: `asset serving, whole table (${fmt.mb(serving.raw_bytes)})`,
    value: `${fmt.fineMs(serving.serve_per_mb)} per MB`,
    anchor: `Brotli alone ${fmt.fineMs(serving.decompress_per_mb)} per MB`,
    ratio: serving.serve_per_mb / serving.decompress_per_mb,
  });

  process.stdout.write('\n');
  if (startup.host.length && startup.document.length) printTimeline(startup);
  printRounds(driven);
  table.print();
  const notes = [];
  if (hostBridge.p50 && bare.p50) {
    notes.push(`bridge mean: host ${fmt.fineMs(hostBridge.mean)} from its stamps, ${fmt.fineMs(hostBridge.pageMean)} by the page's clock; bare ${fmt.fineMs(bare.mean)}, ${fmt.fineMs(bare.pageMean)}`);
  }
  const spread = (runs) => `${fmt.ms(quantile(runs.map((r) => r.startup), 0.25))}–${fmt.ms(quantile(runs.map((r) => r.startup), 0.75))}`;
  notes.push(`start-up middle half: ${KINDS.map((k) => `${k} ${spread(startup[k])}`).join(', ')}`);
  if (bare.error) notes.push(`bare bridge: ${bare.error}`);
  if (hostBridge.error) notes.push(`host bridge: ${hostBridge.error}`);
  if (bridge.relay?.error) notes.push(`bare bridge through the relay: ${bridge.relay.error}`);
  if (driven.error) notes.push(`driven host: ${driven.error}`);
  notes.push(`whole table served in ${fmt.fineMs(serving.serve_ms)} (Brotli alone ${fmt.fineMs(serving.decompress_ms)}); ran in ${((Date.now() - began) / 1000).toFixed(0)} s`);
  // Ratios hold up on a busy machine better than times do; say how busy it was.
  notes.push(`${cpus().length} processors, load average ${loadAtStart.toFixed(1)} at the start and ${loadavg()[0].toFixed(1)} at the end`);
  for (const n of notes) process.stdout.write(`note: ${n}\n`);
  if (RESULTS) {
    writeFileSync(RESULTS, `${JSON.stringify({ startup, bridge, driven, sizes, serving, notes }, null, 2)}\n`);
    process.stdout.write(`note: every measurement is in ${RESULTS}\n`);
  }
}

try {
  await main();
} finally {
  for (const child of children.reverse()) await child.stop();
  rmSync(root, { recursive: true, force: true });
}
