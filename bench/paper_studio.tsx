// The paper studio at scale, in jsdom:
//   - a lecture of 60 sections × 5 steps: flattening it, and the player walking all 300 steps on its
//     timer (per step, against a lecture of 5 steps: a player that rescans the lecture stays near ×1);
//   - 300 zooms, one chain 50 deep: the breadcrumb of the deepest one, and the drawer opened on it;
//   - 80 prerequisites measured by 40 answered questions: the graph group, and the tab "fundamentos"
//     rendered with the knowledge graph (against 8 prerequisites).
//
//   cd web && npx vite-node ../bench/paper_studio.tsx
import { installDom, median, RUNS } from '../web/src/test/pageBench';

installDom({ act: true });
const { act, createElement, useEffect, useState } = await import('react');
const { createRoot } = await import('react-dom/client');
const { flattenLectureSteps } = await import('../web/src/papers/lectureSteps');
const { LecturePlayer } = await import('../web/src/papers/lecturePlayer');
const { zoomBreadcrumb } = await import('../web/src/papers/zoomRequest');
const { prerequisiteGraphGroup } = await import('../web/src/papers/paperVerification');
const { PaperStudio } = await import('../web/src/papers/PaperStudio');
const { usePaperStudio } = await import('../web/src/papers/usePaperStudio');
type PaperReview = import('../web/src/papers/paperRecords').PaperReview;
type PaperZoom = import('../web/src/papers/paperRecords').PaperZoom;
type StudioTab = import('../web/src/papers/studioOptions').StudioTab;

const timed = (fn: () => void, repeat = 1) => {
  const times: number[] = [];
  for (let run = 0; run <= RUNS; run += 1) {
    const start = performance.now();
    for (let i = 0; i < repeat; i += 1) fn();
    if (run > 0) times.push((performance.now() - start) / repeat);
  }
  return median(times);
};

function sections(count: number, steps: number) {
  return Array.from({ length: count }, (_, s) => ({
    id: `sec-${s}`,
    title: `Seção ${s + 1}`,
    start_page: 1 + (s % 20),
    key_takeaway: `A ideia da seção ${s + 1}: $h$ cresce a cada acerto.`,
    professor_md: `O Professor explica a seção ${s + 1}.\n\n- um ponto\n- outro ponto com $p = 2^{-\\Delta/h}$`,
    presentation_steps: Array.from({ length: steps }, (_, t) => ({
      id: `st-${s}-${t}`,
      title: `Passo ${t + 1}`,
      speech_md: `Neste passo, $\\Delta$ dias depois, a chance cai para $2^{-\\Delta/h}$ (${s}.${t}).`,
      page: 1 + (s % 20),
      camera: { x: 0.1, y: 0.1 + t * 0.1, w: 0.8, h: 0.1 },
    })),
  }));
}

function zooms(total: number, deep: number): PaperZoom[] {
  const list: PaperZoom[] = [];
  for (let i = 0; i < total; i += 1) {
    const inChain = i < deep;
    list.push({
      id: `zm-${i}`,
      concept_name: `Conceito ${i}`,
      excerpt: `Trecho ${i} do artigo`,
      answer_md: `Explicação ${i} com $x_${i}$.\n\n1. primeiro\n2. segundo`,
      depth: inChain ? i + 1 : 1,
      page_number: 1 + (i % 10),
      parent_zoom_id: inChain && i > 0 ? `zm-${i - 1}` : null,
      sub_concepts: [
        { name: `Sub ${i}a`, why: 'base', question_hint: null },
        { name: `Sub ${i}b`, why: 'base', question_hint: null },
      ],
    } as PaperZoom);
  }
  return list;
}

function prerequisites(count: number) {
  return Array.from({ length: count }, (_, i) => ({
    id: `pre-${i}`,
    name: `Fundamento ${i}`,
    parents: i < 8 ? [] : [`Fundamento ${i % 8}`, `Fundamento ${Math.floor(i / 2)}`].filter((n) => n !== `Fundamento ${i}`),
    domain: 'Matemática',
    why_needed: `Aparece na equação ${i}.`,
    importance: ['essencial', 'recomendado', 'avancado'][i % 3],
    page: 1 + (i % 10),
  }));
}

function paper(over: Partial<PaperReview>): PaperReview {
  return { id: 'bench', title: 'Artigo de teste', has_pdf: false, page_count: 20, pages_meta: [], sections: [], zooms: [], user_annotations: [], ...over } as PaperReview;
}

// The player walking a whole lecture on its timer: no audio, no speech, a clock moved by hand.
function walk(count: number, steps: number): number {
  const lecture = flattenLectureSteps(sections(count, steps));
  return timed(() => {
    let now = 0;
    const ticks = new Set<() => void>();
    const player = new LecturePlayer({
      api: { getAudio: () => Promise.resolve(null) },
      audio: null,
      speech: null,
      clock: { now: () => now, setInterval: (fn) => (ticks.add(fn), fn), clearInterval: (fn) => ticks.delete(fn as () => void) },
      urls: { create: () => '', revoke: () => {} },
    });
    player.setLecture('bench', lecture, true);
    // Moving straight through the steps runs each step's work once, as the timer's end does.
    player.setPlaying(true);
    for (let i = 0; i < lecture.length; i += 1) {
      now += 10_000;
      player.advance();
    }
    if (player.getState().playing) throw new Error('the lecture did not end');
    player.dispose();
  }) / lecture.length;
}

function Studio({ record, tab, zoomOn }: { record: PaperReview; tab: StudioTab; zoomOn?: PaperZoom }) {
  // The library's part: the one paper, never changed while drawing.
  const [library] = useState(() => ({ paper: () => record, update: () => {}, reload: () => {}, studioShown: () => {}, followReads: () => () => {} }));
  const p = record;
  const studio = usePaperStudio({ library, paper: p, showAlert: () => {}, playerDeps: { audio: null, speech: null } });
  const { open, showZoom, openDrawer } = studio;
  useEffect(() => {
    open(0, tab);
    if (zoomOn) {
      openDrawer();
      showZoom(zoomOn);
    }
  }, [open, tab, zoomOn, showZoom, openDrawer]);
  return p && studio.isOpen ? createElement(PaperStudio, { studio, paper: p }) : null;
}

function render(record: PaperReview, tab: StudioTab, zoomOn?: PaperZoom): number {
  const times: number[] = [];
  for (let run = 0; run <= RUNS; run += 1) {
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    const start = performance.now();
    act(() => root.render(createElement(Studio, { record, tab, zoomOn })));
    const took = performance.now() - start;
    if (!host.querySelector('[data-testid="paper-session-overlay"]')) throw new Error('the studio did not open');
    act(() => root.unmount());
    host.remove();
    if (run > 0) times.push(took);
  }
  return median(times);
}

const big = sections(60, 5);
const flatten = timed(() => flattenLectureSteps(big), 20);
const stepSmall = walk(1, 5);
const stepBig = walk(60, 5);

const many = zooms(300, 50);
const crumb = timed(() => zoomBreadcrumb(many[49], many), 200);
const drawerSmall = render(paper({ zooms: zooms(3, 3), sections: sections(2, 2) }), 'aula', zooms(3, 3)[2]);
const drawerBig = render(paper({ zooms: many, sections: big }), 'aula', many[49]);

const answered = (count: number) =>
  paper({
    prerequisites_dag: prerequisites(count) as never,
    answered_at: '2025-05-01T10:00:00Z',
    questions: Array.from({ length: 40 }, (_, q) => ({ prompt: `Q${q}`, options: ['a', 'b'], answer_index: q % 2, concepts: [` Fundamento ${q % count} `, `fundamento ${(q * 3) % count}`] })) as never,
    answers: Array.from({ length: 40 }, (_, q) => (q % 3 === 0 ? -1 : q % 2)),
  });
const group = timed(() => prerequisiteGraphGroup(answered(80)), 50);
const graphSmall = render(answered(8), 'fundamentos');
const graphBig = render(answered(80), 'fundamentos');

const row = (label: string, ...cells: string[]) => console.log(label.padEnd(48), ...cells.map((c) => c.padStart(16)));
row('flatten 60 sections × 5 steps', `${flatten.toFixed(3)} ms`);
row('player step, lecture of 5 vs 300 steps', `${(stepSmall * 1000).toFixed(1)} µs`, `${(stepBig * 1000).toFixed(1)} µs`, `×${(stepBig / stepSmall).toFixed(2)}`);
row('breadcrumb of a zoom 50 deep among 300', `${(crumb * 1000).toFixed(1)} µs`);
row('studio with the drawer, 3 vs 300 zooms', `${drawerSmall.toFixed(1)} ms`, `${drawerBig.toFixed(1)} ms`, `×${(drawerBig / drawerSmall).toFixed(2)}`);
row('graph group, 80 prerequisites × 40 questions', `${group.toFixed(3)} ms`);
row('tab "fundamentos", 8 vs 80 prerequisites', `${graphSmall.toFixed(1)} ms`, `${graphBig.toFixed(1)} ms`, `×${(graphBig / graphSmall).toFixed(2)}`);
