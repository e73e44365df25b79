import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';
import tailwindcss from '@tailwindcss/vite';

const webDir = dirname(fileURLToPath(import.meta.url));

// One build setting feeds both the page and the native host: the service address.
const apiBase = process.env.QUILLMARK_API_BASE ?? 'https://api.quillmark.app';

// The page's platform constant (see APP_PLATFORM in src/core/config.ts); the web build writes "web".
const PLATFORM = 'desktop';

// The version has one home: package.json.
const VERSION: string = JSON.parse(readFileSync(resolve(webDir, 'package.json'), 'utf8')).version;

const NO_REVISION = '0'.repeat(40);

function git(args: string[]): string {
  return execFileSync('git', args, { cwd: webDir, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

// The commit the build comes from, with "-local" when the tree holds uncommitted changes;
// 40 zeros when git (or the repository) is not there.
function sourceRevision(): string {
  try {
    const head = git(['rev-parse', 'HEAD']).trim().toLowerCase();
    if (!/^[0-9a-f]{40}$/.test(head)) return NO_REVISION;
    const dirty = git(['status', '--porcelain']).trim() !== '';
    return dirty ? `${head}-local` : head;
  } catch {
    return NO_REVISION;
  }
}

export interface BuildRecord {
  version: string;
  revision: string;
  platform: string;
  builtAt: string;
}

// Computed once per build: build.json and the BuildInfo compiled into the core share these values.
const buildRecord: BuildRecord = {
  version: VERSION,
  revision: sourceRevision(),
  platform: PLATFORM,
  builtAt: new Date().toISOString(),
};

const ICON_SVG = resolve(webDir, 'public/favicon.svg');
const ICON_SIZES = [180, 192, 512];

function renderIcon(size: number): Buffer {
  try {
    return execFileSync('rsvg-convert', ['--width', String(size), '--height', String(size), '--format', 'png', ICON_SVG], {
      maxBuffer: 16 * 1024 * 1024,
    });
  } catch (error) {
    throw new Error(`rendering icon-${size}.png with rsvg-convert failed (package librsvg2-bin): ${String(error)}`);
  }
}

// build.json and the PNG icons, rasterised from favicon.svg; the dev server renders them on request.
function buildRecordAndIcons(): Plugin {
  return {
    name: 'quillmark-build-record-and-icons',
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: 'build.json', source: `${JSON.stringify(buildRecord, null, 2)}\n` });
      for (const size of ICON_SIZES) {
        this.emitFile({ type: 'asset', fileName: `icon-${size}.png`, source: renderIcon(size) });
      }
    },
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const match = /^\/icon-(\d+)\.png(?:\?|$)/.exec(req.url ?? '');
        const size = match ? Number(match[1]) : 0;
        if (!ICON_SIZES.includes(size)) return next();
        res.setHeader('Content-Type', 'image/png');
        res.end(renderIcon(size));
      });
    },
  };
}

const UI_CHUNK = 'ui';
const CHARTS_CHUNK = 'charts';

const STUDY_KIT_CHUNK = 'study-kit';
const START_CHUNK = 'start';

// The UI library with its icon set in one chunk; the chart library with React's DOM renderer in the
// other. The core imports both, so both are preloaded while it downloads. The study kit's renderers
// and KaTeX (with its style sheet and fonts) form a chunk of their own that only the pages showing
// lessons and papers load.
function libraryChunk(id: string): string | undefined {
  // The font sheet's loader forms a small chunk that the core imports first, so that the document
  // evaluates it, and asks for the sheet, before the two libraries.
  if (/\/src\/(app\/startFonts\.ts|core\/fonts\.ts|styles\/fonts\.css\?(url|transform-only))$/.test(id)) return START_CHUNK;
  if (/\/@fontsource\/inter\/files\/[\w-]+\.woff2\?url$/.test(id)) return START_CHUNK;
  // The records module goes with the kit, which reads it, so the kit imports no page chunk. The
  // kit's endpoint table does not: other pages (the profile, the staff console) follow its jobs too,
  // and it needs nothing of the kit.
  if (id.endsWith('/src/study/kit/teachingApi.ts')) return undefined;
  if (id.includes('/src/study/kit/') || id.endsWith('/src/study/studyRecords.ts')) return STUDY_KIT_CHUNK;
  // The helpers that wrap CommonJS packages (React among them) go with the UI library: left alone
  // they form a chunk of their own that the page only finds after parsing the preloaded two.
  if (id.startsWith('\0commonjsHelpers')) return UI_CHUNK;
  const at = id.lastIndexOf('/node_modules/');
  if (at < 0) return undefined;
  const rest = id.slice(at + '/node_modules/'.length);
  const name = rest.startsWith('@') ? rest.split('/').slice(0, 2).join('/') : rest.split('/')[0];
  if (name === 'react' || name === '@phosphor-icons/react') return UI_CHUNK;
  if (name === 'katex' || name === 'perfect-freehand') return STUDY_KIT_CHUNK;
  if (name === 'react-dom' || name === 'scheduler') return CHARTS_CHUNK;
  if (
    name === 'recharts' ||
    name.startsWith('d3-') ||
    name === 'internmap' ||
    name === 'victory-vendor' ||
    name === 'react-smooth' ||
    name === 'recharts-scale' ||
    name === 'decimal.js-light' ||
    name === 'lodash' ||
    name === 'eventemitter3' ||
    name === 'fast-equals' ||
    name === 'tiny-invariant' ||
    name === 'react-transition-group' ||
    name === 'dom-helpers' ||
    name === 'react-is' ||
    name === 'prop-types' ||
    name === 'clsx'
  ) {
    return CHARTS_CHUNK;
  }
  return undefined;
}

// The icon set defines six weights of every icon; the interface draws four of them. The other two
// are dropped from each icon's definitions when building, which takes a third off the UI chunk that
// every start parses. A page build test keeps the sources off the dropped weights.
const DROPPED_ICON_WEIGHTS = ['thin', 'light'];

function iconWeights(): Plugin {
  const definitions = /\/@phosphor-icons\/react\/dist\/defs\/[^/]+\.es\.js$/;
  // One entry of a definition's map: `[\n    "thin",\n    <element>\n  ],`
  const dropped = new RegExp(`\\n  \\[\\n    "(?:${DROPPED_ICON_WEIGHTS.join('|')})",\\n[\\s\\S]*?\\n  \\],?(?=\\n)`, 'g');
  return {
    name: 'quillmark-icon-weights',
    apply: 'build',
    enforce: 'pre',
    transform(code, id) {
      return definitions.test(id) ? { code: code.replace(dropped, ''), map: null } : null;
    },
  };
}

const PRELOAD_RE = /[ \t]*<link rel="modulepreload"[^>]*>\n?/g;

// The document's head, as the host embeds it: the core module script, then exactly two preloads,
// the UI chunk and the chart chunk, then the style sheet. Other static imports of the core still
// load through the import itself. A build that inlined a script or style is refused.
function documentOrder(): Plugin {
  return {
    name: 'quillmark-document-order',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html) {
        const preloads = html.match(PRELOAD_RE) ?? [];
        const pick = (chunk: string) => {
          const tag = preloads.find((t) => new RegExp(`href="/assets/${chunk}-[\\w-]+\\.js"`).test(t));
          if (!tag) throw new Error(`index.html lacks the module preload of the "${chunk}" chunk`);
          return `    ${tag.trim()}\n`;
        };
        const kept = pick(UI_CHUNK) + pick(CHARTS_CHUNK);
        let rest = html.replace(PRELOAD_RE, '');
        const script = /<script type="module"[^>]*><\/script>\n?/.exec(rest);
        if (!script) throw new Error('index.html lacks the core module script');
        const end = script.index + script[0].length;
        rest = rest.slice(0, end) + kept + rest.slice(end);
        if (/<script(?![^>]*\bsrc=)[^>]*>/i.test(rest) || /<style[\s>]/i.test(rest) || /\sstyle=/i.test(rest)) {
          throw new Error('index.html must not carry inline scripts or styles');
        }
        return rest;
      },
    },
  };
}

const CORE_BUDGET_GZIP = 150 * 1024;

// The core module has a size budget (measured for real by the benchmarks); say so at build time.
function coreBudget(): Plugin {
  return {
    name: 'quillmark-core-budget',
    apply: 'build',
    generateBundle(_options, bundle) {
      for (const file of Object.values(bundle)) {
        if (file.type !== 'chunk' || !file.isEntry || !file.facadeModuleId?.endsWith('/index.html')) continue;
        const size = gzipSync(file.code).length;
        if (size > CORE_BUDGET_GZIP) {
          this.warn(`the core module ${file.fileName} is ${(size / 1024).toFixed(1)} KB gzipped, over its 150 KB budget`);
        }
      }
    },
  };
}

export default defineConfig({
  base: '/',
  plugins: [iconWeights(), tailwindcss(), buildRecordAndIcons(), documentOrder(), coreBudget()],
  define: {
    __QUILLMARK_API_BASE__: JSON.stringify(apiBase),
    __QUILLMARK_BUILD_INFO__: JSON.stringify({
      version: buildRecord.version,
      revision: buildRecord.revision,
      builtAt: buildRecord.builtAt,
    }),
  },
  // Written in ASCII (other characters as escapes): WebKit keeps a script of Latin-1 characters as
  // an 8-bit string, which its parser reads faster and which takes half the memory; one "—" in a
  // module makes the whole module a 16-bit string.
  esbuild: { jsx: 'automatic', charset: 'ascii' },
  build: {
    outDir: '../web-dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    // Every asset stays a file of its own: the policy allows no data: fonts, no inline code.
    assetsInlineLimit: 0,
    target: 'es2022',
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        manualChunks: libraryChunk,
        // Only the modules named above: otherwise Rollup moves a chunk's own imports (the core's
        // config and API client, which the kit uses) into it, and the core would load the kit.
        onlyExplicitManualChunks: true,
      },
    },
  },
  server: { port: 5173, strictPort: true, host: '127.0.0.1' },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./src/test/setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
    // Component tests render whole pages; a loaded two-core machine needs more than the default 5 s.
    testTimeout: 20_000,
    // Tests that talk to the stand-in service load it as Node runs it, untransformed.
    server: { deps: { external: [/\/testing\/fake-service\//] } },
  },
});
