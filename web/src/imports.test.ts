// @vitest-environment node
// Reads every import of the page's sources and holds the folder rules: `core` is shared and imports
// no feature; a feature imports `core`, and another feature only through the kits listed below, one
// module by path; a kit (`<feature>/kit/`) imports nothing else of its own feature; `app` sits above
// them all; the shared test helpers serve tests only; no two folders depend on each other; and no
// module forwards another's exports, so every import names the module where the thing lives. It
// also holds where endpoints live: core asks the service for its own paths only, each feature
// declares its endpoints in its api module, typed there, and no endpoint is declared in two.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, posix, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const SRC = resolve(__dirname);

const FEATURES = ['game', 'study', 'papers', 'assistant', 'workspace'] as const;
type Feature = (typeof FEATURES)[number];

// What each folder may import besides itself. Files directly in src/ (the page build's own tests and
// type declarations) may import anything; nothing imports them.
const MAY_IMPORT: Record<string, readonly string[]> = {
  app: ['core', ...FEATURES, 'styles'],
  core: ['styles'],
  ...Object.fromEntries(FEATURES.map((feature) => [feature, ['core', 'styles']])),
  test: ['core', ...FEATURES, 'styles'],
  styles: [],
};

// The kits one feature shares with the others: the module (its path under src/, without extension)
// and the features that may import it.
const others = (owner: Feature) => FEATURES.filter((feature) => feature !== owner);
const SHARED_KITS: ReadonlyArray<readonly [module: string, users: readonly Feature[]]> = [
  // the focus helpers
  ['game/HuntProvider', others('game')],
  ['game/hunts', others('game')],
  ['game/huntHelpers', others('game')],
  ['game/huntTexts', others('game')],
  // the study kit: renderers, tutor kit, ink
  ['study/kit/MathText', others('study')],
  ['study/kit/LessonMarkdown', others('study')],
  ['study/kit/inlineMarkdown', others('study')],
  ['study/kit/WidgetSandbox', others('study')],
  ['study/kit/LessonFigure', others('study')],
  ['study/kit/KnowledgeGraph', others('study')],
  ['study/kit/conceptLayout', others('study')],
  ['study/kit/TutorPanel', others('study')],
  ['study/kit/useTextSelection', others('study')],
  ['study/kit/SelectionAskButton', others('study')],
  ['study/kit/DoubtList', others('study')],
  ['study/kit/TeachingResult', others('study')],
  ['study/kit/TeachingMaterials', others('study')],
  ['study/kit/MindMap', others('study')],
  ['study/kit/teaching', others('study')],
  ['study/kit/inkOutline', others('study')],
  ['study/kit/HandwritingCanvas', others('study')],
  // the assistant's blocks renderer
  ['assistant/MessageRenderer', others('assistant')],
  // the endpoint tables whose endpoints other features call from their owner: the character
  ['game/gameApi', ['assistant', 'workspace']],
  ['game/gameRecords', ['workspace']],
  // the first track, made from the welcome
  ['study/studyApi', ['game']],
  // the service's jobs, followed by the profile page and the staff console too
  ['study/kit/teachingApi', ['workspace']],
];

const STAND_IN = '../../testing/fake-service/';

const SOURCE_RE = /\.(ts|tsx)$/;
const IMPORT_RES = [
  /\bfrom\s*['"]([^'"]+)['"]/g,
  /\bimport\s*['"]([^'"]+)['"]/g,
  /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g,
  /\bvi\.(?:mock|doMock|importActual)\(\s*['"]([^'"]+)['"]/g,
];

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return SOURCE_RE.test(name) ? [path] : [];
  });
}

const withoutComments = (source: string) => source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:'"`])\/\/.*$/gm, '$1');

// The relative imports of a source, comments left out.
function importsOf(source: string): string[] {
  const code = withoutComments(source);
  const found = IMPORT_RES.flatMap((re) => [...code.matchAll(re)].map((m) => m[1]));
  return [...new Set(found)].filter((spec) => spec.startsWith('.'));
}

const folderOf = (path: string) => (path.includes('/') ? path.split('/')[0] : '');
// The kit folder a path lies in ("study/kit"), or null.
const kitOf = (path: string) => {
  const [feature, kit] = path.split('/');
  return kit === 'kit' && path.split('/').length > 2 ? `${feature}/kit` : null;
};
const isTestFile = (path: string) => /\.(test|bench)\.tsx?$/.test(path) || folderOf(path) === 'test';

interface Edge {
  file: string; // under src/, with extension
  spec: string; // as written
  target: string; // under src/, without extension or query
}

// Why an import breaks the rules, or null when it keeps them.
function brokenRule({ file, target }: Edge): string | null {
  const from = folderOf(file);
  const to = folderOf(target);
  // Tests may drive a client against the stand-in service itself, in process.
  if (target.startsWith('..')) return isTestFile(file) && target.startsWith(STAND_IN) ? null : 'reaches outside src';
  const kit = kitOf(file);
  if (kit && to === from && kitOf(target) !== kit) return 'a kit imports nothing of its own feature';
  if (to === from || from === '') return null;
  if (to === '') return 'imports a file of the src root';
  if (to === 'test') return isTestFile(file) ? null : 'the test helpers serve tests only';
  if ((MAY_IMPORT[from] ?? []).includes(to)) return null;
  const shared = SHARED_KITS.find(([module]) => module === target);
  if (shared && (shared[1] as readonly string[]).includes(from)) return null;
  const toFeature = (FEATURES as readonly string[]).includes(to);
  if (from === 'core' && toFeature) return 'core imports no feature';
  if (toFeature) return `${to}/ shares no kit module here with ${from}/`;
  return `${from}/ may not import ${to}/`;
}

// Folder cycles among the program's own modules (tests sit beside the code and lean on src/test),
// each as the folders in order ("a -> b -> a").
function folderCycles(edges: readonly Edge[]): string[] {
  const next = new Map<string, Set<string>>();
  for (const { file, target } of edges) {
    if (isTestFile(file)) continue;
    const from = folderOf(file);
    const to = folderOf(target);
    if (from === to || from === '' || to === '') continue;
    if (!next.has(from)) next.set(from, new Set());
    next.get(from)!.add(to);
  }
  const cycles = new Set<string>();
  const walk = (path: string[]) => {
    for (const to of next.get(path[path.length - 1]) ?? []) {
      const at = path.indexOf(to);
      if (at >= 0) {
        const loop = path.slice(at);
        const start = loop.indexOf([...loop].sort()[0]);
        const turned = [...loop.slice(start), ...loop.slice(0, start)];
        cycles.add([...turned, turned[0]].join(' -> '));
      } else {
        walk([...path, to]);
      }
    }
  };
  for (const folder of next.keys()) walk([folder]);
  return [...cycles].sort();
}

function edgeOf(file: string, spec: string): Edge {
  const bare = spec.replace(/[?#].*$/, '');
  const target = posix.normalize(posix.join(posix.dirname(file), bare)).replace(/\.(tsx?|jsx?|mjs)$/, '');
  return { file, spec, target };
}

// This file's own samples below are text, not imports.
const SELF = 'imports.test.ts';

function readEdges(): Edge[] {
  return sourceFiles(SRC).flatMap((path) => {
    const file = relative(SRC, path).split('\\').join('/');
    if (file === SELF) return [];
    return importsOf(readFileSync(path, 'utf8')).map((spec) => edgeOf(file, spec));
  });
}

// What a module hands on from another instead of its own: `export … from '…'`, or an imported name
// exported again (`export { name }`). An importer names the module where the thing lives.
function forwardsOf(source: string): string[] {
  const code = withoutComments(source);
  const onward = [...code.matchAll(/\bexport\s+(?:type\s+)?(?:\*(?:\s+as\s+\w+)?|\{[^}]*\})\s*from\s*['"]([^'"]+)['"]/g)].map((m) => `from ${m[1]}`);
  const imported = new Set(
    [...code.matchAll(/\bimport\s+(?:type\s+)?([\w$]+\s*,?\s*)?(?:\*\s+as\s+([\w$]+)|\{([^}]*)\})?\s*from\s*['"]/g)].flatMap((m) => [
      ...(m[1] ? [m[1].replace(/[\s,]/g, '')] : []),
      ...(m[2] ? [m[2]] : []),
      ...(m[3] ?? '').split(',').map((name) => name.trim().replace(/^type\s+/, '').split(/\s+as\s+/).pop() ?? '').filter(Boolean),
    ]),
  );
  const again = [...code.matchAll(/\bexport\s+(?:type\s+)?\{([^}]*)\}(?!\s*from)/g)]
    .flatMap((m) => m[1].split(','))
    .map((name) => name.trim().replace(/^type\s+/, '').split(/\s+as\s+/)[0])
    .filter((name) => imported.has(name));
  return [...onward, ...again];
}

// The service paths a source asks for: the first argument of a request helper, or an address built
// on API_BASE (comments left out). A template's path is taken up to its first substitution.
const REQUEST_RES = [
  /\b(?:get|post|put|patch|del|postForm|apiFetch)\s*(?:<[^>()]*>)?\(\s*['"`](\/[^'"`$?]*)/g,
  /\bsend\s*(?:<[^>()]*>)?\(\s*[^,()]+,\s*['"`](\/[^'"`$?]*)/g,
  /\$\{API_BASE\}(\/[^'"`$?]*)/g,
  /\bAPI_BASE\s*\+\s*['"`](\/[^'"`$?]*)/g,
];

function servicePathsOf(source: string): string[] {
  const code = withoutComments(source);
  return REQUEST_RES.flatMap((re) => [...code.matchAll(re)].map((m) => m[1]));
}

// The endpoints a table declares, as "METHOD path" with each substitution written {} (comments left
// out): the same method and path twice means one endpoint with two homes.
const METHODS: Record<string, string> = { get: 'GET', post: 'POST', put: 'PUT', patch: 'PATCH', del: 'DELETE', postForm: 'POST' };
const TYPE_ARGS = String.raw`(?:<(?:[^<>()]|<[^<>()]*>)*>)?`;
// A quoted or template literal (\x60 is the backtick, which a template cannot hold as it is).
const LITERAL = String.raw`(?:'[^']*'|"[^"]*"|\x60[^\x60]*\x60)`;
const DECLARED_RES = [
  new RegExp(String.raw`\b(get|post|put|patch|del|postForm)\s*${TYPE_ARGS}\(\s*(${LITERAL})`, 'g'),
  new RegExp(String.raw`\bsend\s*${TYPE_ARGS}\(\s*([^,()]+),\s*(${LITERAL})`, 'g'),
];

function declaredEndpointsOf(source: string): string[] {
  const code = withoutComments(source);
  const pathOf = (literal: string) => literal.slice(1, -1).replace(/\$\{(?:[^{}]|\{[^{}]*\})*\}/g, '{}');
  return DECLARED_RES.flatMap((re, at) =>
    [...code.matchAll(re)].map((m) => {
      const method = at === 0 ? METHODS[m[1]] : /^\s*['"](\w+)['"]\s*$/.exec(m[1])?.[1] ?? 'SEND';
      return `${method} ${pathOf(m[2])}`;
    }),
  ).filter((endpoint) => endpoint.split(' ')[1].startsWith('/'));
}

// What core asks the service for itself: the session, the voice and the event stream. Every other
// endpoint belongs to a feature and is declared in that feature's api module.
const CORE_SERVICES = ['/auth/', '/voice/', '/events/'];
// The study kit's tutor calls are the kit's own, in its api module.
const API_MODULES = [...FEATURES.map((feature) => `${feature}/${feature}Api.ts`), 'study/kit/teachingApi.ts'];
// A request a module sends itself, past the transport.
const DIRECT_FETCH_RE = /\bfetch\(\s*(?:['"`]|API_BASE\b)/g;
// A call that names its own answer type (`api.getX<Record>(…)`), which the endpoint should declare.
const CALLER_TYPED_RE = /\b\w*[aA]pi\.\w+\s*<[^>()]*>\s*\(/g;

function programSources(): { file: string; source: string }[] {
  return sourceFiles(SRC)
    .map((path) => ({ file: relative(SRC, path).split('\\').join('/'), path }))
    .filter(({ file }) => folderOf(file) !== '' && !isTestFile(file))
    .map(({ file, path }) => ({ file, source: readFileSync(path, 'utf8') }));
}

describe('one home for each endpoint', () => {
  const sources = programSources();

  it('core asks the service for no feature endpoint', () => {
    const foreign = sources
      .filter(({ file }) => folderOf(file) === 'core')
      .flatMap(({ file, source }) => servicePathsOf(source).filter((path) => !CORE_SERVICES.some((own) => path.startsWith(own))).map((path) => `${file}: ${path}`));
    expect(foreign).toEqual([]);
  });

  it('features declare endpoints only in their api modules', () => {
    const stray = sources
      .filter(({ file }) => folderOf(file) !== 'core' && !API_MODULES.includes(file))
      .flatMap(({ file, source }) => [
        ...servicePathsOf(source).map((path) => `${file}: ${path}`),
        ...[...source.matchAll(DIRECT_FETCH_RE)].map((m) => `${file}: ${m[0]}`),
      ]);
    expect(stray).toEqual([]);
    for (const module of API_MODULES) expect(servicePathsOf(sources.find(({ file }) => file === module)?.source ?? ''), module).not.toEqual([]);
  });

  it('declares each endpoint in one table only', () => {
    const homes = new Map<string, string[]>();
    for (const module of API_MODULES) {
      for (const endpoint of new Set(declaredEndpointsOf(sources.find(({ file }) => file === module)?.source ?? ''))) {
        homes.set(endpoint, [...(homes.get(endpoint) ?? []), module]);
      }
    }
    const twice = [...homes].filter(([, modules]) => modules.length > 1).map(([endpoint, modules]) => `${endpoint}: ${modules.join(', ')}`);
    expect(twice).toEqual([]);
  });

  it.each([
    ["getBoard: op(() => get<BoardResponse>('/board')),", ['GET /board']],
    ['getGameExpLog: op((limit = 15) => get<ExpLogEntry[] | null>(`/game/exp/${uid()}${query({ limit })}`)),', ['GET /game/exp/{}{}']],
    ['moveBoardCard: op((cardId: PathId) => post<unknown>(`/board/cards/${seg(cardId)}/move`, { list })),', ['POST /board/cards/{}/move']],
    ['archiveBoardCard: op((cardId: PathId) => del<unknown>(`/board/cards/${seg(cardId)}`)),', ['DELETE /board/cards/{}']],
    ['getBonus: op(() => get<{ bonus?: Record<string, number> } | null>(`/game/equipment-bonus/${uid()}`)),', ['GET /game/equipment-bonus/{}']],
    ["admin: op((path: string, method?: string | null) => send<unknown>(method ?? 'GET', `/admin/${path}`)),", ['SEND /admin/{}']],
    ["rename: op(() => send<unknown>('PATCH', '/notes/x', body)),", ['PATCH /notes/x']],
    ["// get('/commented')\nconst route = get('#/board');", []],
  ])('sees the endpoints declared in %s', (source, endpoints) => {
    expect(declaredEndpointsOf(source)).toEqual(endpoints);
  });

  it('no call outside the api modules types its own answer', () => {
    const typed = sources
      .filter(({ file }) => !API_MODULES.includes(file))
      .flatMap(({ file, source }) => [...source.matchAll(CALLER_TYPED_RE)].map((m) => `${file}: ${m[0]}`));
    expect(typed).toEqual([]);
  });

  it.each([
    ["getBoard: op(() => get<BoardResponse>('/board')),", ['/board']],
    ['listWishes: op((status?: string) => get<Wish[]>(`/game/wishes/${uid()}${query({ status })}`)),', ['/game/wishes/']],
    ["admin: op((path: string) => send<unknown>(method ?? 'GET', `/admin/${path}`, body)),", ['/admin/']],
    ["post<Blob>('/chat/tts', { text }, { responseType: 'blob' })", ['/chat/tts']],
    ["apiFetch<VoiceTranscription>('/voice/transcribe', { method: 'POST' })", ['/voice/transcribe']],
    ['eventsStreamUrl: () => `${API_BASE}/events/stream?token=${token}`,', ['/events/stream']],
    ["await fetch(API_BASE + '/study/levels')", ['/study/levels']],
    ["// get('/commented')\nconst route = '#/board';", []],
  ])('sees the service paths in %s', (source, paths) => {
    expect(servicePathsOf(source)).toEqual(paths);
  });

  it.each([
    ['fetch(`${API_BASE}${path}`, { method: "POST" })', 1],
    ['fetch(API_BASE + path)', 1],
    ['started = Promise.resolve(fetch());', 0],
  ])('sees a direct request in %s', (source, count) => {
    expect([...source.matchAll(DIRECT_FETCH_RE)]).toHaveLength(count);
  });

  it.each([
    ['api.admin<CustomerDetail>(customerPath(id))', 1],
    ['studyApi.getStudyLevels()', 0],
    ['workspaceApi.getBoard<BoardResponse>()', 1],
  ])('sees a caller-typed call in %s', (source, count) => {
    expect([...source.matchAll(CALLER_TYPED_RE)]).toHaveLength(count);
  });
});

describe('the folder rules', () => {
  const edges = readEdges();

  it('hold for every import of src', () => {
    const broken = edges.flatMap((edge) => {
      const why = brokenRule(edge);
      return why ? [`${edge.file} imports '${edge.spec}': ${why}`] : [];
    });
    expect(broken).toEqual([]);
  });

  it('leave no cycle between folders', () => {
    expect(folderCycles(edges)).toEqual([]);
  });

  it('leave no barrel files', () => {
    const barrels = sourceFiles(SRC)
      .map((path) => relative(SRC, path))
      .filter((path) => /(^|\/)index\.tsx?$/.test(path));
    expect(barrels).toEqual([]);
  });

  it('leave no module forwarding what another exports', () => {
    const forwarding = sourceFiles(SRC)
      .map((path) => relative(SRC, path).split('\\').join('/'))
      .filter((file) => file !== SELF)
      .flatMap((file) => forwardsOf(readFileSync(join(SRC, file), 'utf8')).map((what) => `${file}: ${what}`));
    expect(forwarding).toEqual([]);
  });

  it.each([
    ["export { sameId } from './kit/kitRecords';", ['from ./kit/kitRecords']],
    ["export type { DictationOptions } from './DictationSession';", ['from ./DictationSession']],
    ["export * from './records';", ['from ./records']],
    ["import type { A, B as C } from './a';\nexport type { A, C };", ['A', 'C']],
    ["import { DRAFT_PREFIX } from './session';\nexport { DRAFT_PREFIX };", ['DRAFT_PREFIX']],
    ["import Main, * as all from './m';\nexport { Main, all };", ['Main', 'all']],
    ["import { a } from './a';\nconst b = a;\nexport { b };\nexport const c = a;", []],
    ["// export { gone } from './commented';", []],
  ])('sees the forwarding in %s', (source, forwards) => {
    expect(forwardsOf(source)).toEqual(forwards);
  });

  it('see every import form the sources use', () => {
    const source = [
      "import { a } from './a';",
      "import type { B } from '../core/b';",
      'import {',
      '  c,',
      "} from './c';",
      "import '../styles/d.css';",
      "export { e } from './e';",
      "const F = lazyPage(() => import('../game/F'));",
      "vi.mock('../core/g', () => import('../test/h').then((m) => m.apiModule()));",
      "// import { gone } from '../study/commented';",
      "/* import { gone } from '../study/commented-too'; */",
      "import { render } from '@testing-library/react';",
    ].join('\n');
    expect(importsOf(source).sort()).toEqual(
      ['./a', '../core/b', './c', '../styles/d.css', './e', '../game/F', '../core/g', '../test/h'].sort(),
    );
  });

  it.each([
    ['core/Panel.tsx', './api', null],
    ['core/Panel.tsx', '../game/hunts', 'core imports no feature'],
    ['core/Panel.tsx', '../app/routes', 'core/ may not import app/'],
    ['game/TodayPage.tsx', '../core/api', null],
    ['game/TodayPage.tsx', '../app/routes', 'game/ may not import app/'],
    ['game/TodayPage.tsx', '../study/kit/MathText', null],
    ['papers/PaperStage.tsx', '../study/kit/TutorPanel', null],
    ['papers/PaperStage.tsx', '../study/lessonRecords', 'study/ shares no kit module here with papers/'],
    ['workspace/BoardPage.tsx', '../assistant/MessageRenderer', null],
    ['workspace/BoardPage.tsx', '../game/HuntProvider', null],
    ['workspace/BoardPage.tsx', '../game/TodayPage', 'game/ shares no kit module here with workspace/'],
    ['app/App.tsx', '../workspace/BoardPage', null],
    ['game/HuntProvider.tsx', '../test/fakeApi', 'the test helpers serve tests only'],
    ['game/HuntProvider.test.tsx', '../test/fakeApi', null],
    ['test/fakeApi.ts', '../core/api', null],
    ['core/api.ts', '../pageBuild.test', 'imports a file of the src root'],
    ['core/api.ts', '../../vite.config', 'reaches outside src'],
    ['core/fonts.ts', '../styles/fonts.css?url', null],
    ['study/kit/TutorPanel.tsx', './teachingApi', null],
    ['study/kit/TutorPanel.tsx', '../../core/api', null],
    ['study/kit/TutorPanel.tsx', '../studyApi', 'a kit imports nothing of its own feature'],
    ['study/kit/conceptLayout.ts', '../studyRecords', 'a kit imports nothing of its own feature'],
    ['study/kit/KnowledgeGraph.test.tsx', '../../test/fakeApi', null],
    ['study/StudyPage.tsx', './kit/TutorPanel', null],
  ])('%s importing %s: %s', (file, spec, why) => {
    expect(brokenRule(edgeOf(file, spec))).toBe(why);
  });

  it('names each folder cycle once', () => {
    const edge = (file: string, spec: string) => edgeOf(file, spec);
    expect(
      folderCycles([
        edge('study/a.ts', '../papers/b'),
        edge('papers/b.ts', '../study/a'),
        edge('papers/c.ts', '../study/d'),
        edge('game/a.ts', '../core/x'),
        edge('workspace/a.ts', '../assistant/b'),
        edge('assistant/b.ts', '../game/c'),
        edge('game/c.ts', '../workspace/a'),
      ]),
    ).toEqual(['assistant -> game -> workspace -> assistant', 'papers -> study -> papers']);
  });
});
