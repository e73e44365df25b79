// Scale of the lesson overlay (`make bench`): a lesson of 200 formulas, 12 figures and 40
// questions, read, answered and corrected. Each stage's first render against what a user's action
// costs there (a zoom step, a choice, opening a dispute), which must not typeset the lesson again.
import { cleanup, fireEvent, render } from '@testing-library/react';
import { useRef, useState } from 'react';
import { afterAll, bench, describe, vi } from 'vitest';
import { LessonOverlay } from './LessonOverlay';
import type { OverlayState } from './lessonOverlay';
import type { FigureSpec } from './kit/figureSpec';
import type { StudyLesson, StudyTrack } from './studyRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const FORMULAS = Array.from({ length: 100 }, (_, i) => `- Passo ${i}: $u_{${i}} = x^{${i}}$ e \\frac{d}{dx} x^{${i}} = ${i} x^{${i - 1}}`).join('\n');
const KINDS: FigureSpec[] = [
  { kind: 'funcao', caption: 'seno e cosseno', funcoes: [{ nome: 'sin' }, { nome: 'cos' }] },
  { kind: 'triangulo_retangulo', caption: 'catetos 3 e 4', oposto: 3, adjacente: 4 },
  { kind: 'circulo_trigonometrico', caption: 'ângulo de 30°', angulo_graus: 30 },
  { kind: 'barras', caption: 'quatro instantes', itens: [{ rotulo: 'a', valor: 1 }, { rotulo: 'b', valor: -2 }, { rotulo: 'c', valor: 3 }] },
];
const lesson: StudyLesson = {
  id: 'les-bench',
  track_id: 'trk-bench',
  title: 'Regra da cadeia em escala',
  level: 6,
  lesson_date: '2026-12-16',
  content_md: `# Derivadas\n\n${FORMULAS}`,
  figuras: Array.from({ length: 12 }, (_, i) => ({ ...KINDS[i % KINDS.length], caption: `Figura ${i + 1}` })),
  questions: Array.from({ length: 40 }, (_, i) => ({
    prompt: `Questão ${i + 1}: qual é a derivada de $x^{${i + 2}}$?`,
    options: [`$${i + 2}x^{${i + 1}}$`, `$x^{${i + 1}}$`, `$${i + 2}x$`, '$0$'],
    answer_index: 0,
    explanation: `Pela regra da potência, $${i + 2}x^{${i + 1}}$.`,
    bloom: 'aplicar',
  })),
  answers: Array.from({ length: 40 }, (_, i) => (i % 3 === 0 ? 1 : 0)),
  answered_at: '2026-12-16T10:00:00Z',
  score_correct: 26,
  score_total: 40,
  outcome: 'HOLD',
  level_after: 6,
  study_seconds: 1800,
};
const pending: StudyLesson = { ...lesson, answers: [], answered_at: null };
const track: StudyTrack = { id: 'trk-bench', title: 'Cálculo I', level: 6, lessons_generated: 20, lessons_answered: 19 };
const noop = () => {};
// Plain DOM lookups: the role queries of Testing Library would cost more than the work measured.
const buttonWith = (root: HTMLElement, text: string) =>
  Array.from(root.querySelectorAll('button')).find((button) => button.textContent?.includes(text)) as HTMLElement;
const none = async () => null;

function Overlay({ initial, shown }: { initial: OverlayState; shown: StudyLesson }) {
  const [overlay, setOverlay] = useState<OverlayState | null>(initial);
  const ref = useRef<HTMLDivElement | null>(null);
  if (!overlay) return null;
  return (
    <LessonOverlay
      overlay={overlay}
      setOverlay={setOverlay}
      track={track}
      tracks={[track]}
      pendingLesson={shown}
      setPendingLesson={noop}
      history={[]}
      concepts={[]}
      allConcepts={null}
      fontes={{ sources: [] }}
      doubts={[]}
      levelLabel={(level) => `Nível ${level}`}
      immersive={false}
      setImmersive={noop}
      generationBusy={false}
      tutorOpen={false}
      handwritingOpen={false}
      selectionRef={ref}
      refreshTracks={async () => {}}
      reloadHistory={none}
      reloadConcepts={async () => []}
      reloadStats={async () => {}}
      clearAllConcepts={noop}
      loadNextLesson={none}
      showAlert={noop}
      openTutor={noop}
      openHandwriting={noop}
      requestLesson={async () => true}
    />
  );
}

afterAll(() => cleanup());

describe('lesson overlay, reading 200 formulas and 12 figures', () => {
  const reading = { stage: 'ler', revisando: null } as const;
  bench('first render', () => {
    render(<Overlay initial={reading} shown={pending} />).unmount();
  });
  const kept = render(<Overlay initial={reading} shown={pending} />);
  const larger = kept.container.querySelector('[title="Aumentar o texto"]') as HTMLElement;
  const smaller = kept.container.querySelector('[title="Diminuir o texto"]') as HTMLElement;
  bench('zoom step', () => {
    fireEvent.click(larger);
    fireEvent.click(smaller);
  });
});

describe('lesson overlay, answering 40 questions', () => {
  const answering = { stage: 'responder', revisando: null } as const;
  bench('first render', () => {
    render(<Overlay initial={answering} shown={pending} />).unmount();
  });
  const kept = render(<Overlay initial={answering} shown={pending} />);
  let option = 0;
  bench('a choice', () => {
    option = (option + 1) % 4;
    fireEvent.click(kept.container.querySelectorAll('[role="radio"]')[option]);
  });
});

describe('lesson overlay, correcting 40 questions', () => {
  const reopened = { stage: 'resultado', revisando: lesson } as const;
  bench('first render', () => {
    render(<Overlay initial={reopened} shown={pending} />).unmount();
  });
  const kept = render(<Overlay initial={reopened} shown={pending} />);
  bench('open and cancel a dispute', () => {
    fireEvent.click(buttonWith(kept.container, 'o gabarito está errado'));
    fireEvent.click(buttonWith(kept.container, 'cancelar'));
  });
});
