// Programs under measurement: started with a clock reading just before the spawn, their output read
// line by line, their resident memory summed over the whole process tree (the program and WebKit's
// processes: WebKitWebProcess, WebKitNetworkProcess and whatever starts them), and stopped by id.
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Wall-clock milliseconds with sub-millisecond digits: the clock of the page's paint timing. */
export function epochMs() {
  return performance.timeOrigin + performance.now();
}

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The command name is in parentheses and may hold spaces: the fields after it are fixed.
    const rest = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(rest[1]);
  } catch {
    return -1;
  }
}

function commandOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

/** The process and every descendant, as [{pid, command}]. */
export function processTree(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const pid = Number(name);
    const parent = parentOf(pid);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const out = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.shift();
    out.push({ pid, command: commandOf(pid) });
    queue.push(...(children.get(pid) ?? []));
  }
  return out;
}

function fieldKb(file, field) {
  try {
    const line = readFileSync(file, 'utf8').split('\n').find((l) => l.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

// PSS in bytes, and by kind: the heaps and other private memory, mapped files (code, fonts), shared memory.
function proportionalOf(pid) {
  let text = '';
  try {
    text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  } catch {
    // the process ended meanwhile
  }
  const bytes = (field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0) * 1024;
  return { proportional: bytes('Pss'), anon: bytes('Pss_Anon'), file: bytes('Pss_File'), shmem: bytes('Pss_Shmem') };
}

/**
 * Resident memory of the tree under `root`, in bytes (RSS, which counts a shared page in every
 * process that maps it), its proportional share (PSS, which splits it), and each process's RSS.
 */
export function treeResident(root) {
  const processes = processTree(root).map((p) => ({
    ...p,
    bytes: fieldKb(`/proc/${p.pid}/status`, 'VmRSS') * 1024,
    ...proportionalOf(p.pid),
  }));
  const sum = (key) => processes.reduce((total, p) => total + p[key], 0);
  return { bytes: sum('bytes'), proportional: sum('proportional'), processes };
}

/** A started program; `lines` holds every line of standard output so far. */
export class Program {
  constructor(command, args, env, { input } = {}) {
    this.lines = [];
    this.stderr = '';
    this.waiters = [];
    this.startedAt = epochMs();
    this.child = spawn(command, args, { env, stdio: [input === undefined ? 'ignore' : 'pipe', 'pipe', 'pipe'] });
    if (input !== undefined) this.child.stdin.end(input);
    this.exited = new Promise((resolve) => this.child.once('exit', resolve));
    let partial = '';
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (chunk) => {
      partial += chunk;
      let at;
      while ((at = partial.indexOf('\n')) >= 0) {
        const line = partial.slice(0, at);
        partial = partial.slice(at + 1);
        this.lines.push(line);
        this.waiters = this.waiters.filter((w) => !w(line));
      }
    });
    this.child.stderr.setEncoding('utf8');
    this.child.stderr.on('data', (chunk) => {
      if (this.stderr.length < 64 * 1024) this.stderr += chunk;
    });
  }

  get pid() {
    return this.child.pid;
  }

  /** The first line (past or future) that starts with `prefix`, without the prefix. */
  waitLine(prefix, timeoutMs) {
    const seen = this.lines.find((l) => l.startsWith(prefix));
    if (seen !== undefined) return Promise.resolve(seen.slice(prefix.length));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no "${prefix.trim()}" line within ${timeoutMs} ms\n${this.stderr.slice(-2000)}`)), timeoutMs);
      this.exited.then((code) => {
        clearTimeout(timer);
        reject(new Error(`the program ended (${code}) before "${prefix.trim()}"\n${this.stderr.slice(-2000)}`));
      });
      this.waiters.push((line) => {
        if (!line.startsWith(prefix)) return false;
        clearTimeout(timer);
        resolve(line.slice(prefix.length));
        return true;
      });
    });
  }

  /** Ends the program and whatever of its tree outlives it, each by its own id. */
  async stop() {
    const tree = this.child.exitCode === null ? processTree(this.pid) : [];
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill('SIGTERM');
      const ended = await Promise.race([this.exited.then(() => true), sleep(3000).then(() => false)]);
      if (!ended) this.child.kill('SIGKILL');
    }
    await sleep(100);
    for (const { pid } of tree.slice(1)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
  }
}
