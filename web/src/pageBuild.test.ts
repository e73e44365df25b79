// @vitest-environment node
// Builds the page as the host embeds it (into a temporary folder) and checks the document, the
// build record, the icons and the style and font sheets that come out.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { JSDOM } from 'jsdom';
import { build, type Rollup } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { APP_PLATFORM } from './core/config';

const webDir = resolve(__dirname, '..');
let outDir = '';
let output: Array<Rollup.OutputChunk | Rollup.OutputAsset> = [];

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), 'quillmark-page-'));
  const result = await build({
    root: webDir,
    configFile: resolve(webDir, 'vite.config.ts'),
    mode: 'production',
    logLevel: 'silent',
    build: {
      outDir,
      emptyOutDir: true,
      rollupOptions: {
        // Besides the page, a probe: the compiled BuildInfo.
        input: {
          index: resolve(webDir, 'index.html'),
          'probe-build-info': resolve(webDir, 'src/core/buildInfo.ts'),
        },
        preserveEntrySignatures: 'exports-only',
      },
    },
  });
  output = (Array.isArray(result) ? result[0] : (result as Rollup.RollupOutput)).output;
}, 120_000);

afterAll(() => {
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

const read = (name: string) => readFileSync(join(outDir, name));
const chunk = (name: string) =>
  output.find((file): file is Rollup.OutputChunk => file.type === 'chunk' && file.name === name)!;

function describeElement(el: Element): string {
  const attrs = Array.from(el.attributes)
    .map((a) => `${a.name}=${a.value.replace(/-[\w-]{8}\.(js|css)$/, '-#.$1')}`)
    .join(' ');
  return `${el.tagName.toLowerCase()}${attrs ? ` ${attrs}` : ''}${el.textContent ? ` "${el.textContent}"` : ''}`;
}

describe('index.html', () => {
  const document = () => new JSDOM(read('index.html').toString()).window.document;

  it('holds the head in order, one module script and nothing inline', () => {
    const html = read('index.html').toString();
    expect(html.startsWith('<!doctype html>')).toBe(true);
    const doc = document();
    expect(doc.documentElement.getAttribute('lang')).toBe('pt-BR');
    expect(Array.from(doc.head.children).map(describeElement)).toEqual([
      'meta charset=UTF-8',
      'link rel=icon type=image/svg+xml href=/favicon.svg?v=quillmark-cap-1',
      'link rel=apple-touch-icon href=/icon-180.png?v=quillmark-cap-1',
      'meta name=viewport content=width=device-width, initial-scale=1.0, viewport-fit=cover',
      'meta name=theme-color content=#161826',
      'title "Quillmark"',
      'script type=module crossorigin= src=/assets/index-#.js',
      'link rel=modulepreload crossorigin= href=/assets/ui-#.js',
      'link rel=modulepreload crossorigin= href=/assets/charts-#.js',
      'link rel=stylesheet crossorigin= href=/assets/index-#.css',
    ]);
    expect(Array.from(doc.body.children).map(describeElement)).toEqual(['div id=root']);
    expect(doc.body.innerHTML.trim()).toBe('<div id="root"></div>');
    expect(doc.querySelectorAll('script')).toHaveLength(1);
    expect(doc.querySelectorAll('style, [style]')).toHaveLength(0);
    expect(html).not.toMatch(/\son\w+=/i);
  });

  it('points only at files of the build, and the core imports both preloaded chunks', () => {
    const doc = document();
    const addresses = Array.from(doc.querySelectorAll('[src], [href]')).map(
      (el) => (el.getAttribute('src') ?? el.getAttribute('href'))!.split('?')[0],
    );
    for (const address of addresses) {
      expect(address.startsWith('/')).toBe(true);
      expect(() => read(address.slice(1))).not.toThrow();
    }
    const core = chunk('index');
    const preloaded = Array.from(doc.querySelectorAll('link[rel=modulepreload]')).map((l) => l.getAttribute('href')!.slice(1));
    expect(preloaded.every((file) => core.imports.includes(file))).toBe(true);
  });
});

describe('the core module', () => {
  const sources = (file: Rollup.OutputChunk) =>
    file.moduleIds.filter((id) => id.startsWith(`${webDir}/src/`)).map((id) => id.slice(webDir.length + 1));

  it('holds the chrome, the focus-session provider, the Today page and the notes page', () => {
    const held = sources(chunk('index'));
    const wanted = [
      'src/app/App.tsx',
      'src/app/Header.tsx',
      'src/app/SideNav.tsx',
      'src/app/MobileNav.tsx',
      'src/game/HuntProvider.tsx',
      'src/game/TodayPage.tsx',
      'src/game/NotesPage.tsx',
    ];
    expect(wanted.filter((path) => !held.includes(path))).toEqual([]);
  });

  it('runs the font sheet\'s loader first: a chunk of its own, importing nothing, the first import of the core', () => {
    const start = chunk('start');
    expect(sources(start).filter((id) => id.endsWith('.ts')).sort()).toEqual(['src/app/startFonts.ts', 'src/core/fonts.ts']);
    expect(start.imports).toEqual([]);
    expect(chunk('index').imports[0]).toBe(start.fileName);
    const sheet = readdirSync(join(outDir, 'assets')).find((f) => /^fonts-[\w-]+\.css$/.test(f));
    expect(sheet && start.code.includes(`/assets/${sheet}`)).toBe(true);
  });

  it('writes the modules of the start in ASCII, so WebKit keeps them as 8-bit strings', () => {
    const start = [chunk('index'), ...chunk('index').imports.map((file) => output.find((f) => f.fileName === file) as Rollup.OutputChunk)];
    for (const file of start) {
      const wide = [...new Set(file.code.match(/[^\x00-\x7f]/gu) ?? [])];
      expect(wide, file.fileName).toEqual([]);
    }
  });

  it.each([
    'BoardPage', 'ArquitetoPage', 'StudyPage', 'PaperReviewPage', 'WishesPage', 'AnalyticsPage', 'ProfilePage',
    'IntegrationsPage', 'AdminPage', 'FocusWidgetPage',
  ])('leaves %s to a module loaded on first use', (page) => {
    expect(sources(chunk('index')).some((path) => path.endsWith(`/${page}.tsx`))).toBe(false);
    expect(output.some((file) => file.type === 'chunk' && file.name === page && !file.isEntry)).toBe(true);
  });
});

describe('the icon set', () => {
  // Every weight a source asks an icon for (weight="fill", weight={a ? 'fill' : 'regular'}, a
  // context's weight: 'bold') is still defined in the build, which drops the weights nobody draws.
  const sourceFiles = (dir: string): string[] =>
    readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) return sourceFiles(path);
      return /\.tsx?$/.test(entry.name) && !/\.(test|bench)\.tsx?$/.test(entry.name) ? [path] : [];
    });

  it('keeps every weight the sources draw', () => {
    const built = new Set([...chunk('ui').code.matchAll(/\["(thin|light|regular|bold|fill|duotone)",/g)].map((m) => m[1]));
    expect(built.has('regular')).toBe(true);
    const asked = new Map<string, string>();
    for (const file of sourceFiles(join(webDir, 'src'))) {
      for (const [, value] of readFileSync(file, 'utf8').matchAll(/\bweight\s*[=:]\s*(\{[^}]*\}|"[^"]*"|'[^']*')/g)) {
        for (const [, weight] of value.matchAll(/['"](\w+)['"]/g)) asked.set(weight, file.slice(webDir.length + 1));
      }
    }
    expect(asked.size).toBeGreaterThan(1);
    expect([...asked].filter(([weight]) => !built.has(weight))).toEqual([]);
  });
});

describe('build.json and BuildInfo', () => {
  it('carry the same version, revision and build time', async () => {
    const record = JSON.parse(read('build.json').toString());
    expect(Object.keys(record).sort()).toEqual(['builtAt', 'platform', 'revision', 'version']);
    const pkg = JSON.parse(readFileSync(join(webDir, 'package.json'), 'utf8'));
    expect(record.version).toBe(pkg.version);
    expect(record.version).toBe('1.0.11');
    expect(record.revision).toMatch(/^[0-9a-f]{40}(-local)?$/);
    expect(record.platform).toBe(APP_PLATFORM);
    expect(record.builtAt).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(new Date(record.builtAt).toISOString()).toBe(record.builtAt);

    const probe = await import(/* @vite-ignore */ pathToFileURL(join(outDir, chunk('probe-build-info').fileName)).href);
    expect(probe.BuildInfo).toEqual({ version: record.version, revision: record.revision, builtAt: record.builtAt });
  });
});

describe('icons', () => {
  it('keeps the favicon geometry', () => {
    const svg = new JSDOM(read('favicon.svg').toString(), { contentType: 'image/svg+xml' }).window.document;
    const root = svg.documentElement;
    expect(root.getAttribute('viewBox')).toBe('0 0 256 256');
    const [square, outline] = Array.from(svg.querySelectorAll('rect')).map((r) =>
      Object.fromEntries(Array.from(r.attributes).map((a) => [a.name, a.value])),
    );
    expect(square).toMatchObject({ width: '256', height: '256', rx: '48', fill: '#161826' });
    expect(outline).toMatchObject({ x: '8', y: '8', width: '240', height: '240', rx: '40', fill: 'none', stroke: '#e2a535', 'stroke-width': '6' });
    const glyph = svg.querySelector('g')!;
    expect(glyph.getAttribute('transform')).toBe('translate(36 36) scale(0.71875)');
    expect(glyph.getAttribute('fill')).toBe('#ebbc65');
    expect(glyph.querySelector('path')?.getAttribute('d')).toBeTruthy();
  });

  it.each([180, 192, 512])('renders icon-%i.png as an RGBA PNG of that size', (size) => {
    const png = read(`icon-${size}.png`);
    expect(png.subarray(0, 8)).toEqual(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
    expect(png.subarray(12, 16).toString('ascii')).toBe('IHDR');
    expect(png.readUInt32BE(16)).toBe(size);
    expect(png.readUInt32BE(20)).toBe(size);
    expect(png[24]).toBe(8); // bits per channel
    expect(png[25]).toBe(6); // colour type: RGBA
  });
});

describe('style sheets', () => {
  const cssFiles = () => readdirSync(join(outDir, 'assets')).filter((f) => f.endsWith('.css'));

  it('the application sheet carries the tokens and the classes pages compose', () => {
    const href = new JSDOM(read('index.html').toString()).window.document
      .querySelector('link[rel=stylesheet]')!
      .getAttribute('href')!;
    const css = read(href.slice(1)).toString();
    for (const token of ['--color-bg:#161826', '--color-surface:#232532', '--color-accent:#9184d9', '--radius-lg:14px']) {
      expect(css).toContain(token);
    }
    const classes = [
      'n-kicker', 'n-kicker-muted', 'n-card', 'n-card-flat', 'n-holo', 'n-corners', 'n-btn', 'n-btn-primary',
      'n-btn-outline', 'n-btn-ghost', 'n-btn-danger', 'n-chip', 'n-chip-accent', 'n-chip-ok', 'n-chip-warn',
      'n-chip-bad', 'n-chip-info', 'n-chip-gold', 'n-input', 'n-bar', 'n-rule', 'n-section', 'n-sys-pulse',
      'app-side-nav', 'app-main', 'app-brand', 'assistant-page', 'notes-grid', 'bar-fill', 'qm-learning-panel',
      'paper-toolbar', 'paper-toolbar-group', 'paper-view-label', 'paper-tool-label', 'lesson-stage-nav',
      'lesson-step-number', 'lesson-reader-tools', 'focus-widget-window',
    ];
    const missing = classes.filter((name) => !new RegExp(`\\.${name}(?![\\w-])`).test(css));
    expect(missing).toEqual([]);
    for (const animation of ['sys-pulse', 'pop', 'slide-in']) expect(css).toContain(`@keyframes ${animation}`);
    expect(css).toContain('prefers-reduced-motion');
    expect(css).not.toMatch(/url\(\s*["']?data:/);
  });

  it('the font sheet is its own file: Inter, Latin, 100 to 900, WOFF2 then WOFF, swap', () => {
    // KaTeX's faces travel with the study kit's own sheet; the app's font is Inter.
    const fontSheets = cssFiles().filter((f) => /@font-face\{[^}]*font-family:\s*["']?Inter/.test(read(`assets/${f}`).toString()));
    expect(fontSheets).toHaveLength(1);
    const css = read(`assets/${fontSheets[0]}`).toString();
    const faces = css.match(/@font-face\{[^}]*\}/g) ?? [];
    const weights = faces.map((face) => Number(/font-weight:(\d+)/.exec(face)?.[1]));
    expect(weights).toEqual([100, 200, 300, 400, 500, 600, 700, 800, 900]);
    for (const face of faces) {
      expect(face).toMatch(/font-family:Inter/);
      expect(face).toContain('font-style:normal');
      expect(face).toContain('font-display:swap');
      const sources = [...face.matchAll(/url\(([^)]+)\)\s*format\("?(\w+)"?\)/g)].map((m) => [m[1], m[2]]);
      expect(sources.map(([, format]) => format)).toEqual(['woff2', 'woff']);
      for (const [address] of sources) {
        expect(address).toMatch(/^\/assets\/inter-latin-\d00-normal-[\w-]+\.woff2?$/);
        expect(() => read(address.slice(1))).not.toThrow();
      }
    }
  });
});

// A frame of the program's own origin could reach the host's relay through `parent`: every frame
// the built page can create is sandboxed, without allow-same-origin. Reads the compiled chunks, so
// a frame from any source (a component, a library, markup written into a document) is caught.
function frameFaults(code: string): string[] {
  const faults: string[] = [];
  const context = (at: number) => code.slice(Math.max(0, at - 40), at + 120);
  if (/allow-same-origin/i.test(code)) faults.push('allow-same-origin appears in the build');
  // document.createElement('iframe'): its sandbox would be set later, if at all.
  for (const m of code.matchAll(/createElement(?:NS)?\([^)]*?["'`]iframe["'`]/gi)) faults.push(`a frame made by the DOM: ${context(m.index!)}`);
  // JSX: jsx("iframe", {...}) needs a literal sandbox among its props.
  for (const m of code.matchAll(/\(\s*["'`]iframe["'`]\s*,\s*\{/g)) {
    let depth = 0;
    let end = m.index! + m[0].length - 1;
    for (; end < code.length; end += 1) {
      if (code[end] === '{') depth += 1;
      else if (code[end] === '}' && --depth === 0) break;
    }
    const props = code.slice(m.index!, end + 1);
    if (!/\bsandbox:\s*["'`][^"'`]*["'`]/.test(props)) faults.push(`a frame without a literal sandbox: ${context(m.index!)}`);
  }
  // Markup written into a document or a srcdoc.
  for (const m of code.matchAll(/<iframe\b[^>]*>/gi)) {
    if (!/\ssandbox=/i.test(m[0])) faults.push(`frame markup without sandbox: ${context(m.index!)}`);
  }
  return faults;
}

describe('frames', () => {
  it('the checker finds each form of an unsandboxed frame', () => {
    const cases: Array<[string, boolean]> = [
      ['e.jsx("iframe",{sandbox:"allow-scripts",srcDoc:t,title:"widget"})', true],
      ['e.jsx("iframe",{srcDoc:t,title:"widget"})', false],
      ['e.jsx("iframe",{sandbox:"allow-scripts allow-same-origin",srcDoc:t})', false],
      ['e.jsx("iframe",{sandbox:n,srcDoc:t})', false],
      ['const f=document.createElement("iframe");f.srcdoc=t', false],
      ['el.innerHTML=`<iframe src="/x"></iframe>`', false],
      ['el.innerHTML=`<iframe sandbox="" src="/x"></iframe>`', true],
      ['switch(t){case"iframe":case"object":F("load",r)}', true],
    ];
    for (const [code, clean] of cases) expect(frameFaults(code), code).toEqual(clean ? [] : expect.arrayContaining([expect.any(String)]));
  });

  it('every frame the page creates is sandboxed without allow-same-origin', () => {
    const chunks = output.filter((file): file is Rollup.OutputChunk => file.type === 'chunk');
    expect(chunks.length).toBeGreaterThan(0);
    for (const file of chunks) expect(frameFaults(file.code), file.fileName).toEqual([]);
  });
});
