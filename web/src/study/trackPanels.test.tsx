import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { makeLesson, makeQuestion, makeTrack } from '../test/studyRecords';
import { LessonHistory } from './LessonHistory';
import { NewTrackForm } from './NewTrackForm';
import { NoPendingLesson } from './NoPendingLesson';
import { SourceRow, SourcesPanel } from './SourcesPanel';
import { DEFAULT_LEVEL_LABELS, DEFAULT_TRACK_FIELDS, EMPTY_SOURCES, levelLabelIn, type PendingSource, type SourcesState } from './studyPageState';
import type { TrackSource } from './studyRecords';
import { TodayLessonCard } from './TodayLessonCard';
import { TrackPanel } from './TrackPanel';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

beforeEach(() => fakeApi.reset());
afterEach(() => vi.useRealTimers());

const label = (level: number | string | null | undefined) => levelLabelIn(DEFAULT_LEVEL_LABELS, level);

describe('TodayLessonCard', () => {
  it.each([
    ['the same São Paulo day is the day’s lesson', '2026-12-15', 'LIÇÃO DO DIA · NÍVEL 4: RANK D+', false],
    ['an earlier day is late', '2026-12-14', 'LIÇÃO ATRASADA · NÍVEL 4: RANK D+', true],
  ])('at 02:30 UTC on the 16th, %s', (_name, date, kicker, late) => {
    vi.useFakeTimers({ now: new Date('2026-12-16T02:30:00Z'), toFake: ['Date'] });
    const fontes: SourcesState = { ...EMPTY_SOURCES, sources: [{ id: 's1' }, { id: 's2' }] };
    render(
      <TodayLessonCard
        lesson={makeLesson({ lesson_date: date, questions: [makeQuestion(), makeQuestion(), makeQuestion(), makeQuestion()] })}
        lessonNum={12}
        levelLabel={label}
        fontes={fontes}
        onComecar={() => {}}
        onArvore={() => {}}
      />,
    );
    expect(screen.getByText(kicker)).toBeInTheDocument();
    expect(screen.queryByText(/Pendente desde/) !== null).toBe(late);
    expect(screen.getByText('até +100 pontos · +1 INT')).toBeInTheDocument();
    expect(screen.getByText('2 fontes')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Começar lição · 12ª/ })).toBeInTheDocument();
  });
});

it('NoPendingLesson offers the two other tracks where lessons wait', () => {
  const open = vi.fn();
  const others = [makeTrack({ id: 'b', title: 'Física' }), makeTrack({ id: 'c', title: 'Química' })];
  render(<NoPendingLesson track={makeTrack()} outras={others} gerando={false} onGerar={() => {}} onAbrirTrilha={open} onArvore={() => {}} levelLabel={label} />);
  expect(screen.getByText('Mas 2 lições esperam em outras trilhas:')).toBeInTheDocument();
  fireEvent.click(screen.getByRole('button', { name: '📖 Química' }));
  expect(open).toHaveBeenCalledWith(others[1]);
  expect(screen.getByText('A próxima chega às 7h: no nível 4 (Rank D+). Ou peça agora, se quiser adiantar.')).toBeInTheDocument();
});

describe('SourceRow', () => {
  const source = (over: Partial<TrackSource>): TrackSource => ({ id: 's', title: 'resumo.md', kind: 'file', status: 'ERROR', ...over });
  it.each([
    ['an imported source in error can only be removed', source({ kind: 'imported', error: { message: 'Sem texto.', action: 'Envie de novo.' } }), false, 'Sem texto. Envie de novo.'],
    ['a file in error can be retried', source({}), true, null],
  ])('%s', (_name, row, retry, line) => {
    render(
      <ul>
        <SourceRow source={row} busy={false} onRetry={() => {}} onRemove={() => {}} />
      </ul>,
    );
    expect(screen.getByText('✗ erro')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'remover' })).toBeEnabled();
    expect(screen.queryByRole('button', { name: 'tentar de novo' }) !== null).toBe(retry);
    if (line) expect(screen.getByText(line)).toBeInTheDocument();
  });

  it('reads the status in any case', () => {
    render(
      <ul>
        <SourceRow source={source({ status: 'ready', meta: { indexed_pages: 48 } })} busy onRetry={() => {}} onRemove={() => {}} />
        <SourceRow source={source({ id: 't', status: 'processing' })} busy onRetry={() => {}} onRemove={() => {}} />
      </ul>,
    );
    expect(screen.getByTitle('indexada')).toHaveTextContent('✓ 48 pág.');
    expect(screen.getByText('⏳ indexando')).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'remover' }).every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
  });
});

describe('SourcesPanel', () => {
  it('reloads quietly every 5 seconds while a source indexes, and stops after', async () => {
    vi.useFakeTimers();
    const refresh = vi.fn();
    const track = makeTrack();
    const indexing: SourcesState = { ...EMPTY_SOURCES, sources: [{ id: 's', title: 'a.pdf', status: 'PROCESSING' }], indexing: 1 };
    const { rerender } = render(<SourcesPanel track={track} fontes={indexing} onRefresh={refresh} onAnotar={() => {}} />);
    expect(screen.getByText('1 fonte(s) · 1 indexando')).toBeInTheDocument();
    act(() => void vi.advanceTimersByTime(4999));
    expect(refresh).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(10_001));
    expect(refresh.mock.calls).toEqual([[true], [true], [true]]);
    rerender(<SourcesPanel track={track} fontes={{ ...indexing, indexing: 0, sources: [{ id: 's', title: 'a.pdf', status: 'READY' }] }} onRefresh={refresh} onAnotar={() => {}} />);
    act(() => void vi.advanceTimersByTime(20_000));
    expect(refresh).toHaveBeenCalledTimes(3);
  });

  it('adds a URL, then reloads; a failure shows in the message line', async () => {
    const refresh = vi.fn();
    fakeApi.answerOnce('addTrackSourceUrl', { source_id: 'src-9', status: 'PROCESSING', title: 'https://exemplo.org/log' });
    fakeApi.failOnce('addTrackSourceUrl', 422, 'Informe um endereço http:// ou https:// válido.');
    render(<SourcesPanel track={makeTrack()} fontes={EMPTY_SOURCES} onRefresh={refresh} onAnotar={() => {}} />);
    const field = screen.getByPlaceholderText('ou cole uma URL (página, PDF, arXiv)');
    fireEvent.change(field, { target: { value: '  https://exemplo.org/log ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await settle();
    expect(fakeApi.callsOf('addTrackSourceUrl')).toEqual([['trk-1', 'https://exemplo.org/log']]);
    expect(screen.getByRole('status')).toHaveTextContent('✅ "https://exemplo.org/log" enviada: o motor de estudo está indexando (alguns minutos).');
    expect(field).toHaveValue('');
    expect(refresh).toHaveBeenCalledWith(false);
    fireEvent.change(field, { target: { value: 'ftp://x' } });
    fireEvent.click(screen.getByRole('button', { name: 'Adicionar' }));
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('❌ Informe um endereço http:// ou https:// válido.');
    expect(field).toHaveValue('ftp://x');
  });

  it('removes without asking and retries', async () => {
    const fontes: SourcesState = { ...EMPTY_SOURCES, sources: [{ id: 's', title: 'cap3.pdf', status: 'ERROR' }] };
    render(<SourcesPanel track={makeTrack()} fontes={fontes} onRefresh={() => {}} onAnotar={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'tentar de novo' }));
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('🔁 "cap3.pdf" voltou para a fila de indexação.');
    fireEvent.click(screen.getByRole('button', { name: 'remover' }));
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('🗑 "cap3.pdf" será removida da trilha.');
    expect(fakeApi.names()).toEqual(['retryTrackSource', 'removeTrackSource']);
  });
});

it('TrackPanel sends an extension with only instructions and empty feedback', async () => {
  const extended = makeTrack({ level: 4, level_label: null });
  fakeApi.answer('extendStudyTrack', extended);
  const onExtend = vi.fn();
  const showAlert = vi.fn(async () => true);
  render(<TrackPanel track={makeTrack()} levelLabel={label} onAbandon={() => {}} onExtend={onExtend} showAlert={showAlert} />);
  fireEvent.click(screen.getByRole('button', { name: 'estender' }));
  const send = screen.getByRole('button', { name: 'Estender' });
  expect(send).toBeDisabled();
  fireEvent.change(screen.getByPlaceholderText(/Para onde seguir agora/), { target: { value: 'equações logarítmicas' } });
  fireEvent.click(send);
  await settle();
  expect(fakeApi.callsOf('extendStudyTrack')).toEqual([['trk-1', '', 'equações logarítmicas']]);
  expect(onExtend).toHaveBeenCalledWith(extended);
  expect(showAlert).toHaveBeenCalledWith('Trilha estendida. Quillmark segue do nível 4 (Rank D+): a próxima lição já nasce com o que você relatou.');
  expect(screen.queryByRole('form', { name: 'Estender a trilha' })).toBeNull();
});

describe('the panels of one track', () => {
  const calculo = makeTrack({ id: 'trk-calc', title: 'Cálculo I' });
  const fisica = makeTrack({ id: 'trk-fis', title: 'Física' });

  it('TrackPanel: another track starts with an empty extension; the one sent goes to its own track', async () => {
    const held = fakeApi.hold('extendStudyTrack');
    const onExtend = vi.fn();
    const panel = (track: typeof calculo) => (
      <TrackPanel track={track} levelLabel={label} onAbandon={() => {}} onExtend={onExtend} showAlert={async () => true} />
    );
    const { rerender } = render(panel(calculo));
    fireEvent.click(screen.getByRole('button', { name: 'estender' }));
    fireEvent.change(screen.getByPlaceholderText('O que você aprendeu neste ciclo'), { target: { value: 'limites' } });
    fireEvent.click(screen.getByRole('button', { name: 'Estender' }));
    await held.called;
    rerender(panel(fisica));
    expect(screen.queryByRole('form', { name: 'Estender a trilha' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'estender' }));
    expect(screen.getByPlaceholderText('O que você aprendeu neste ciclo')).toHaveValue('');
    fireEvent.change(screen.getByPlaceholderText(/Para onde seguir agora/), { target: { value: 'ondas' } });
    held.resolve(calculo);
    await settle();
    // The answer for Cálculo leaves what is typed for Física alone.
    expect(screen.getByPlaceholderText(/Para onde seguir agora/)).toHaveValue('ondas');
    expect(screen.getByRole('button', { name: 'Estender' })).toBeEnabled();
    expect(fakeApi.callsOf('extendStudyTrack')).toEqual([['trk-calc', 'limites', '']]);
    expect(onExtend).toHaveBeenCalledWith(calculo);
  });

  it('SourcesPanel: another track starts with no address and no message; an action of the one before ends silently', async () => {
    const refresh = vi.fn();
    const panel = (track: typeof calculo) => <SourcesPanel track={track} fontes={EMPTY_SOURCES} onRefresh={refresh} onAnotar={() => {}} />;
    fakeApi.failOnce('addTrackSourceUrl', 422, 'Endereço inacessível.');
    const { rerender } = render(panel(calculo));
    const field = () => screen.getByPlaceholderText('ou cole uma URL (página, PDF, arXiv)');
    fireEvent.change(field(), { target: { value: 'https://exemplo.org/a' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('❌ Endereço inacessível.');
    const held = fakeApi.hold('addTrackSourceUrl');
    fireEvent.keyDown(field(), { key: 'Enter' });
    await held.called;
    rerender(panel(fisica));
    expect(field()).toHaveValue('');
    expect(field()).toBeEnabled();
    expect(screen.queryByRole('status')).toBeNull();
    held.resolve({ source_id: 'src-1', status: 'PROCESSING', title: 'https://exemplo.org/a' });
    await settle();
    expect(screen.queryByRole('status')).toBeNull();
    expect(refresh).not.toHaveBeenCalled();
    expect(fakeApi.callsOf('addTrackSourceUrl').map(([trackId]) => trackId)).toEqual(['trk-calc', 'trk-calc']);
  });
});

// The form with the page's state around it; `shown` is the pending sources as last rendered.
function renderNewTrackForm({ title = '', onCreate = () => {} }: { title?: string; onCreate?: () => void } = {}) {
  const out = { shown: [] as PendingSource[] };
  function Harness() {
    const [fields, setFields] = useState({ ...DEFAULT_TRACK_FIELDS, title });
    const [pending, setPending] = useState<PendingSource[]>([]);
    const [url, setUrl] = useState('');
    out.shown = pending;
    return (
      <NewTrackForm
        fields={fields}
        setFields={setFields}
        labels={DEFAULT_LEVEL_LABELS}
        pendingSources={pending}
        setPendingSources={setPending}
        urlDraft={url}
        setUrlDraft={setUrl}
        busy={false}
        progress=""
        onCreate={onCreate}
        onCancel={() => {}}
      />
    );
  }
  render(<Harness />);
  return out;
}

it('NewTrackForm appends chosen files (the same one again too) and trimmed URLs', () => {
  const form = renderNewTrackForm({ title: 'Logaritmos' });
  const chooser = screen.getByLabelText('Arquivos da nova trilha') as HTMLInputElement;
  const pdf = new File(['%PDF'], 'cap3.pdf', { type: 'application/pdf' });
  fireEvent.change(chooser, { target: { files: [pdf] } });
  expect(chooser.value).toBe('');
  fireEvent.change(chooser, { target: { files: [pdf] } });
  const url = screen.getByPlaceholderText('ou uma URL');
  fireEvent.change(url, { target: { value: '   ' } });
  expect(screen.getByRole('button', { name: 'Adicionar URL' })).toBeDisabled();
  fireEvent.keyDown(url, { key: 'Enter' });
  fireEvent.change(url, { target: { value: ' https://exemplo.org/log ' } });
  fireEvent.keyDown(url, { key: 'Enter' });
  expect(url).toHaveValue('');
  expect(form.shown.map((s) => (s.kind === 'file' ? s.file.name : s.url))).toEqual(['cap3.pdf', 'cap3.pdf', 'https://exemplo.org/log']);
  expect(screen.getByRole('button', { name: 'Criar e enviar 3' })).toBeEnabled();
  fireEvent.click(screen.getAllByRole('button', { name: 'Tirar cap3.pdf' })[0]);
  expect(form.shown.map((s) => (s.kind === 'file' ? s.file.name : s.url))).toEqual(['cap3.pdf', 'https://exemplo.org/log']);
});

it('NewTrackForm creates only from its button: Enter in the title or in "Questões" does not', async () => {
  const user = userEvent.setup();
  const onCreate = vi.fn();
  renderNewTrackForm({ onCreate });
  await user.type(screen.getByPlaceholderText('Título (ex: Logaritmos)'), 'Logaritmos{Enter}');
  await user.type(screen.getByRole('spinbutton', { name: 'Questões' }), '{Enter}');
  await user.type(screen.getByPlaceholderText('ou uma URL'), 'https://exemplo.org/log{Enter}');
  expect(onCreate).not.toHaveBeenCalled();
  expect(screen.getByText('https://exemplo.org/log')).toBeInTheDocument();
  await user.click(screen.getByRole('button', { name: 'Criar e enviar 1' }));
  expect(onCreate).toHaveBeenCalledTimes(1);
});

it('LessonHistory lists answered lessons with day, outcome and the disputed mark', () => {
  const reopen = vi.fn();
  const answered = makeLesson({
    id: 'a',
    title: 'Regra da cadeia',
    lesson_date: '2026-12-14',
    answered_at: '2026-12-14T20:00:00Z',
    score_correct: 3,
    score_total: 4,
    outcome: 'LEVEL_UP',
    study_seconds: 5400,
    questions: [makeQuestion({ disputed: true })],
  });
  render(<LessonHistory history={[makeLesson({ id: 'p' }), answered, { ...answered, id: 'b', outcome: 'NOVO', questions: [] }]} onReabrir={reopen} />);
  const rows = screen.getAllByRole('button', { name: /Regra da cadeia/ });
  expect(rows).toHaveLength(2);
  expect(rows[0]).toHaveTextContent('12-14');
  expect(rows[0]).toHaveTextContent('3/4');
  expect(within(rows[0]).getByTitle('LEVEL_UP')).toHaveAttribute('data-outcome', 'LEVEL_UP');
  expect(within(rows[0]).getByTitle('questão anulada')).toBeInTheDocument();
  expect(within(rows[1]).getByTitle('NOVO')).toHaveAttribute('data-outcome', 'HOLD');
  expect(within(rows[1]).queryByTitle('questão anulada')).toBeNull();
  fireEvent.click(rows[0]);
  expect(reopen).toHaveBeenCalledWith(answered);
});
