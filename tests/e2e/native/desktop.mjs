// A private desktop for one scenario: its own home and XDG folders (so web storage and the
// program's data start empty), its own D-Bus session bus with gnome-keyring's Secret Service
// unlocked (the real libsecret vault) and a notification listener on that bus. The X display is
// the tier's (run-native.sh starts Xvfb).
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, chmodSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from '../support/fake-service.mjs';

const LISTENER = fileURLToPath(new URL('./notification-listener.mjs', import.meta.url));
const KEYRING_PASSWORD = 'quillmark-e2e';

/** A loopback port that was free a moment ago. */
export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

/** The environment of a program on the tier's display with a home of its own (no session bus). */
export function privateHomeEnv(root) {
  const home = join(root, 'home');
  const runtime = join(root, 'run');
  for (const dir of [home, runtime]) mkdirSync(dir, { recursive: true });
  chmodSync(runtime, 0o700);
  const env = {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    XAUTHORITY: process.env.XAUTHORITY ?? '',
    LANG: 'C.UTF-8',
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_CONFIG_HOME: join(home, '.config'),
    // Software rendering on a virtual display.
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    LIBGL_ALWAYS_SOFTWARE: '1',
    NO_AT_BRIDGE: '1',
    GTK_A11Y: 'none',
  };
  if (!env.DISPLAY) throw new Error('No X display: run the native tier through tests/e2e/run-native.sh (it starts Xvfb)');
  return env;
}

export class Desktop {
  constructor() {
    this.root = mkdtempSync(join(tmpdir(), 'quillmark-e2e-'));
    this.children = [];
    this.log = '';
  }

  track(child, name) {
    child.stdout?.on('data', (d) => (this.log += `[${name}] ${d}`));
    child.stderr?.on('data', (d) => (this.log += `[${name}] ${d}`));
    this.children.push(child);
    return child;
  }

  async start() {
    this.notificationLog = join(this.root, 'notifications.jsonl');
    this.openedUrlLog = join(this.root, 'opened-urls.txt');
    this.env = privateHomeEnv(this.root);

    const bus = this.track(spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { env: this.env, stdio: ['ignore', 'pipe', 'pipe'] }), 'dbus');
    this.env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolve, reject) => {
      let out = '';
      bus.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) resolve(out.split('\n')[0].trim());
      });
      bus.once('exit', (code) => reject(new Error(`dbus-daemon ended (${code}): ${this.log}`)));
    });

    // A new login keyring, created and unlocked with the password given on standard input.
    const keyring = this.track(spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], { env: this.env, stdio: ['pipe', 'pipe', 'pipe'] }), 'keyring');
    keyring.stdin.end(KEYRING_PASSWORD);
    await waitFor('the Secret Service on the private bus', () => this.hasName('org.freedesktop.secrets'), { timeoutMs: 10_000 });

    this.track(spawn(process.execPath, [LISTENER, this.notificationLog], { env: this.env, stdio: ['ignore', 'pipe', 'pipe'] }), 'notifications');
    await waitFor('the notification listener', () => this.hasName('org.freedesktop.Notifications'), { timeoutMs: 10_000 });

    // The system browser's stand-in: a program that writes the address it was given.
    const opener = join(this.root, 'open-url');
    writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${this.openedUrlLog}'\n`, { mode: 0o755 });
    this.env.QUILLMARK_OPEN_URL_COMMAND = opener;
    return this;
  }

  hasName(name) {
    try {
      const out = execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner', `string:${name}`], { env: this.env, encoding: 'utf8', timeout: 5000 });
      return /boolean true/.test(out);
    } catch {
      return false;
    }
  }

  /** The notifications the program showed: [{app_name, summary, body}], oldest first. */
  notifications() {
    if (!existsSync(this.notificationLog)) return [];
    return readFileSync(this.notificationLog, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  }

  openedUrls() {
    return existsSync(this.openedUrlLog) ? readFileSync(this.openedUrlLog, 'utf8').split('\n').filter(Boolean) : [];
  }

  /** The whole X screen, with every window of the program on it. */
  screenshot(path) {
    try {
      execFileSync('import', ['-window', 'root', path], { env: this.env, stdio: 'ignore', timeout: 15_000 });
      return true;
    } catch {
      return false;
    }
  }

  async stop() {
    for (const child of this.children.reverse()) {
      if (child.exitCode === null && child.signalCode === null) {
        const ended = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await Promise.race([ended, new Promise((r) => setTimeout(r, 3000))]);
        if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      }
    }
    rmSync(this.root, { recursive: true, force: true });
  }
}
