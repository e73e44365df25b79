// The "Revisão" tab: the items the service says are due, one at a time, each answered with a grade
// (flashcards) or a choice (quizzes), with the service's verdict and a tally of the session.
import { CheckCircle } from '@phosphor-icons/react';
import { useEffect } from 'react';
import { ShownTitle } from '../core/ShownText';
import { useOwnedStore } from '../core/useOwnedStore';
import { STAGE_FOCUS, useStageFocus } from '../core/useStageFocus';
import { useStore } from '../core/useStore';
import { FlashcardReview } from './FlashcardReview';
import { QuizReview } from './QuizReview';
import { getReviewDue, reviewFlashcard, reviewQuiz } from './studyApi';
import { isQuizItem, recoveredPercent, reviewIntervalText, reviewKindOf } from './reviewSession';
import { ReviewSessionController, type ReviewSessionApi } from './reviewSessionController';
import type { StudyTrack } from './studyRecords';
import { sameId } from './kit/kitRecords';

export interface ReviewSessionProps {
  onFim: () => void;
  tracks: StudyTrack[];
}

const reviewApi: ReviewSessionApi = { getReviewDue, reviewFlashcard, reviewQuiz };

export function ReviewSession({ onFim, tracks }: ReviewSessionProps) {
  const controller = useOwnedStore(() => new ReviewSessionController(reviewApi));
  const { items, index, counters, loading, error, sending, verdict, tally } = useStore(controller);
  const current = controller.current();
  // Each answer leads somewhere new (the verdict, the next item, the end): the focus follows.
  const stage = loading || error !== null ? null : items.length === 0 ? 'empty' : !current ? 'done' : `${index}:${verdict ? 'verdict' : 'ask'}`;
  const root = useStageFocus<HTMLElement>(stage);

  useEffect(() => {
    void controller.load();
  }, [controller]);

  const answer = controller.answer;
  const next = controller.next;
  const load = controller.load;

  if (loading) {
    return <p className="n-sys-pulse m-0 py-10 text-center text-sm text-[var(--color-accent-300)]">Quillmark recupera o que você está esquecendo…</p>;
  }
  if (error !== null) {
    return (
      <div role="alert" className="rounded-md px-4 py-3 text-sm" style={{ border: '1px solid var(--bad)', color: 'var(--bad-text)' }}>
        {error}
      </div>
    );
  }
  if (items.length === 0) {
    const total = counters?.total ?? 0;
    return (
      <section ref={root} className="n-card mx-auto flex w-full max-w-[640px] flex-col items-center gap-3 p-6 text-center">
        <h3 {...STAGE_FOCUS} tabIndex={-1} className="m-0 text-lg">
          Nada a revisar hoje.
        </h3>
        <p className="m-0 text-sm text-[var(--color-neutral-300)]">
          {total > 0
            ? `${total} item(ns) na sua memória de longo prazo: o Sistema traz cada um de volta na véspera do esquecimento.`
            : 'Erros das lições e flashcards que você salvar de dúvidas entram na revisão.'}
        </p>
        <button type="button" className="n-btn n-btn-outline" onClick={onFim}>
          Voltar às trilhas
        </button>
      </section>
    );
  }
  if (!current) {
    return (
      <section ref={root} className="n-card mx-auto flex w-full max-w-[640px] flex-col items-center gap-3 p-6 text-center">
        <span
          aria-hidden="true"
          className="flex h-14 w-14 items-center justify-center rounded-full"
          style={{ border: '2px solid var(--ok)', color: 'var(--ok)' }}
        >
          <CheckCircle size={30} weight="bold" />
        </span>
        <h3 {...STAGE_FOCUS} tabIndex={-1} className="m-0 text-lg">
          Sessão encerrada.
        </h3>
        <p className="m-0 text-sm">
          {tally.total} item(ns) revisado(s) · {recoveredPercent(tally)}% recuperado(s)
          {tally.exp > 0 ? ` · ✨ +${tally.exp} pontos` : ''}
        </p>
        <p className="m-0 text-sm text-[var(--color-neutral-300)]">Cada um deles voltará no dia em que você estaria prestes a esquecê-lo.</p>
        <div className="flex flex-wrap justify-center gap-2">
          <button type="button" className="n-btn n-btn-primary" onClick={() => void load()}>
            {' Buscar mais'}
          </button>
          <button type="button" className="n-btn n-btn-outline" onClick={onFim}>
            Voltar às trilhas
          </button>
        </div>
      </section>
    );
  }

  const kind = reviewKindOf(current);
  const KindIcon = kind.icon;
  const track = tracks.find((t) => sameId(t.id, current.track_id));
  const lapses = typeof current.lapses === 'number' ? current.lapses : 0;
  const quiz = isQuizItem(current);
  const interval = verdict ? reviewIntervalText(verdict.intervalo_dias) : null;
  const remaining = counters?.exp_remaining;
  return (
    <section ref={root} aria-label="Revisão espaçada" className="n-card mx-auto flex w-full max-w-[640px] flex-col gap-3 p-4 sm:p-5">
      <div className="flex items-center justify-between gap-2">
        <span className="n-kicker">REVISÃO ESPAÇADA</span>
        <span className="flex items-center gap-3 text-xs">
          {tally.exp > 0 ? <span style={{ color: 'var(--gold-text)' }}>+{tally.exp} pontos</span> : null}
          <span className="text-[var(--color-neutral-300)]">
            {index + 1} / {items.length}
          </span>
        </span>
      </div>
      <div
        role="progressbar"
        aria-label="Itens revisados"
        aria-valuemin={0}
        aria-valuemax={items.length}
        aria-valuenow={index}
        className="h-1 overflow-hidden rounded-full bg-[var(--color-neutral-800)]"
      >
        <div className="h-full bg-[var(--color-accent)]" style={{ width: `${(index / items.length) * 100}%` }} />
      </div>
      <div className="flex flex-wrap items-center gap-x-3 gap-y-1 text-xs">
        <span className="flex items-center gap-1">
          <KindIcon size={14} aria-hidden="true" />
          {kind.name}
        </span>
        {current.bloom ? <span className="n-chip">{current.bloom}</span> : null}
        {lapses > 0 ? <span style={{ color: 'var(--bad-text)' }}>{lapses}× esquecido</span> : null}
        <span className="ml-auto text-[var(--color-neutral-400)]">
          {track ? <><ShownTitle text={track.title} /> · </> : ''}volta hoje, véspera do esquecimento
        </span>
      </div>
      {quiz ? (
        <QuizReview key={String(current.id)} item={current} onNota={(a) => void answer(a)} enviando={sending} resultado={verdict} />
      ) : (
        <FlashcardReview key={String(current.id)} item={current} onNota={(a) => void answer(a)} enviando={sending} />
      )}
      {quiz && verdict ? (
        <div className="n-card-flat flex flex-col gap-2 p-3">
          <strong {...STAGE_FOCUS} tabIndex={-1} style={{ color: verdict.correct ? 'var(--ok-text)' : 'var(--bad-text)' }}>
            {verdict.correct ? 'Recuperado' : 'Escapou'}
          </strong>
          <p className="m-0 text-sm">
            Corrigido pelo servidor. Próxima revisão deste item{interval ? ` ${interval}` : ''}.
          </p>
          <div>
            <button type="button" className="n-btn n-btn-primary" onClick={next}>
              {'Próximo '}
            </button>
          </div>
        </div>
      ) : null}
      {typeof remaining === 'number' ? (
        <p className="m-0 text-xs text-[var(--color-neutral-400)]">
          +1 pontos por item ·{' '}
          {remaining > 0
            ? `restam ${remaining} de pontos de revisão hoje`
            : 'teto diário de pontos de revisão atingido: a memória segue sendo agendada'}
        </p>
      ) : null}
    </section>
  );
}
