// A lesson as a reading sheet: its text, its figures, its questions and the knowledge graph. The
// test hands the lesson and the concepts in (the stand-in's demo data) as `window.__QM_LESSON__`
// and `window.__QM_CONCEPTS__` before the page loads. With a
// probe origin it adds a widget that tries every way out of its frame and writes what happened
// into its own document, where the test reads it.
import type { ConceptGroup } from '../../study/kit/conceptLayout';
import { KnowledgeGraph } from '../../study/kit/KnowledgeGraph';
import { LessonFigure } from '../../study/kit/LessonFigure';
import { LessonMarkdown } from '../../study/kit/LessonMarkdown';
import { MathText } from '../../study/kit/MathText';
import { inlineMarkdown } from '../../study/kit/inlineMarkdown';
import type { FigureSpec } from '../../study/kit/figureSpec';
import type { StudyLesson } from '../../study/studyRecords';
import type { ConceptMastery } from '../../study/kit/kitRecords';

declare global {
  interface Window {
    __QM_LESSON__?: StudyLesson;
    __QM_CONCEPTS__?: ConceptMastery[];
  }
}

// A red 1×1 PNG.
const DATA_IMAGE =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';

function probeWidget(origin: string): FigureSpec {
  // The violations are collected from a script of their own before the outside script: under load
  // the parser may yield after refusing it, and its report would come before a later listener.
  const html = `<p id="estado">sondando</p>
<script>
  window.violations = [];
  document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.effectiveDirective + ' ' + e.blockedURI));
</script>
<script src="${origin}/script-externo.js"></script>
<script>
  const results = { inlineScript: 'ran' };
  const violations = window.violations;
  const attempt = (name, fn) => { try { fn(); results[name] = 'allowed'; } catch (e) { results[name] = 'blocked'; } };
  attempt('localStorage', () => window.localStorage.getItem('qualquer'));
  attempt('cookie', () => document.cookie);
  attempt('parentDocument', () => window.parent.document.title);
  attempt('topLocation', () => window.top.location.href);
  attempt('topNavigation', () => { window.top.location.href = '${origin}/navegar'; });
  const image = (name, src) => new Promise((done) => {
    const img = new Image();
    img.addEventListener('load', () => { results[name] = 'loaded'; done(); });
    img.addEventListener('error', () => { results[name] = 'blocked'; done(); });
    img.src = src;
    document.body.appendChild(img);
  });
  const socket = () => new Promise((done) => {
    try {
      const ws = new WebSocket('${origin.replace(/^http/, 'ws')}/socket');
      ws.addEventListener('open', () => { results.webSocket = 'open'; done(); });
      ws.addEventListener('error', () => { results.webSocket = 'blocked'; done(); });
    } catch (e) { results.webSocket = 'blocked'; done(); }
  });
  const loaded = new Promise((done) => window.addEventListener('load', done));
  Promise.all([
    fetch('${origin}/fetch').then(() => { results.fetch = 'allowed'; }, () => { results.fetch = 'blocked'; }),
    image('httpsImage', 'https://example.com/pixel.png'),
    image('dataImage', '${DATA_IMAGE}'),
    socket(),
    loaded.then(() => { results.externalScript = window.externalScriptRan ? 'ran' : 'blocked'; }),
  ]).then(() => {
    const out = document.getElementById('estado');
    out.textContent = JSON.stringify({ results, violations });
    out.dataset.done = 'true';
  });
</script>`;
  return { kind: 'widget', caption: 'sonda', altura: 200, html };
}

export function LessonSheet({ probeOrigin }: { probeOrigin: string | null }) {
  const lesson = window.__QM_LESSON__;
  if (!lesson) return <p className="p-6">Nenhuma lição foi entregue a esta página.</p>;
  const figures = [...(lesson.figuras ?? [])];
  if (probeOrigin) figures.push(probeWidget(probeOrigin));
  const concepts = window.__QM_CONCEPTS__ ?? [];
  const byTrack = (trackId: unknown): ConceptGroup[] => {
    const conceitos = concepts.filter((c) => String(c.track_id) === String(trackId));
    return conceitos.length > 0 ? [{ titulo: String(trackId), conceitos }] : [];
  };
  const geral = [...new Set(concepts.map((c) => String(c.track_id)))].flatMap(byTrack);
  return (
    <main className="mx-auto flex max-w-3xl flex-col gap-5 p-4 sm:p-8">
      <header className="flex flex-col gap-1">
        <span className="n-kicker">Lição de hoje · nível {lesson.level}</span>
        <h1 className="text-2xl font-semibold">{lesson.title}</h1>
      </header>
      <article className="n-card p-4 sm:p-6">
        <LessonMarkdown text={lesson.content_md} />
      </article>
      {figures.map((fig, i) => (
        <LessonFigure key={i} fig={fig} />
      ))}
      <section aria-label="Questões" className="n-card flex flex-col gap-4 p-4 sm:p-6">
        {(lesson.questions ?? []).map((q, i) => (
          <div key={i} className="flex flex-col gap-2">
            <p className="font-semibold">
              {i + 1}. <MathText inlineRenderer={inlineMarkdown}>{q.prompt}</MathText>
            </p>
            <ol className="m-0 flex list-none flex-col gap-1 p-0 text-sm">
              {q.options.map((option, j) => (
                <li key={j} className="n-card-flat px-3 py-2">
                  <span className="mr-2 font-mono text-[var(--color-accent-400)]">{'ABCD'[j]}</span>
                  <MathText>{option}</MathText>
                </li>
              ))}
            </ol>
          </div>
        ))}
      </section>
      <section className="n-card p-4 sm:p-6">
        <KnowledgeGraph gruposTrilha={byTrack(lesson.track_id)} gruposGeral={geral} tituloTrilha={lesson.title} onRequestLesson={() => {}} onAskNode={() => {}} />
      </section>
    </main>
  );
}
