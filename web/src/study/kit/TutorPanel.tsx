// The tutor panel: asks the service's tutor about a passage, a question or a concept, follows the
// job until the explanation is ready (also after closing and reopening), and keeps the doubt for
// review.
import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import { appStorage } from '../../core/appStorage';
import { PAGE } from '../../core/pageKeys';
import { setPageHash } from '../../core/pageLinks';
import { ShownText } from '../../core/ShownText';
import { useIsMobile } from '../../core/useIsMobile';
import { useLatest } from '../../core/useLatest';
import { useModalLayer } from '../../core/useModalLayer';
import { useOwnedStore } from '../../core/useOwnedStore';
import { useStore } from '../../core/useStore';
import { VoiceInput } from '../../core/VoiceInput';
import type { RecordId, StudyDoubt } from './kitRecords';
import { LessonMarkdown } from './LessonMarkdown';
import { TeachingFeedback } from './TeachingFeedback';
import { TeachingResult } from './TeachingResult';
import { jobPhase, type QuestionReview } from './teaching';
import { teachingApi } from './teachingApi';
import { TutorController } from './tutorController';
import { QUESTION_CHECK_TEXT, TUTOR_FORMATS, questionOf, suggestionsFor, tutorJobKey, type TutorMode } from './tutorRules';

export interface TutorPanelProps {
  track: { id: RecordId; [member: string]: unknown };
  lesson?: { id: RecordId; [member: string]: unknown } | null;
  excerpt?: string;
  mode?: TutorMode;
  existing?: StudyDoubt | null;
  contexto?: string;
  onClose: () => void;
  onRegistrada?: (doubt: StudyDoubt) => void;
  onGuardada?: (doubtId: RecordId, reviewItemId: RecordId) => void;
  questionIndex?: number | null;
  onQuestionReviewed?: (review: QuestionReview) => void;
}

export function TutorPanel({
  track,
  lesson = null,
  excerpt = '',
  mode = 'doubt',
  existing = null,
  contexto = '',
  onClose,
  onRegistrada,
  onGuardada,
  questionIndex = null,
  onQuestionReviewed,
}: TutorPanelProps) {
  const mobile = useIsMobile();
  const titleId = useId();
  const key = tutorJobKey(track.id, lesson?.id, mode, questionIndex);
  const question = questionOf(mode, questionIndex);
  const place = useLatest({ trackId: track.id, lessonId: lesson?.id, excerpt, mode, questionIndex, key });
  const callbacks = useLatest({ onRegistrada, onGuardada, onQuestionReviewed });
  const tutor = useOwnedStore(() => new TutorController({ api: teachingApi, storage: appStorage, place, callbacks }, existing));
  const { input, asked, answer, recorded, busy, error, saved, saving, job, format, earlier } = useStore(tutor);
  const { ask, save, askAnother, setInput } = tutor;

  // Opening resumes the job last asked from this place.
  useEffect(() => {
    if (!existing) void tutor.resume(key);
  }, [tutor, key, existing]);

  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef, { onEscape: onClose });

  const onFieldKey = (event: KeyboardEvent<HTMLTextAreaElement | HTMLInputElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      void ask();
    }
  };

  const view = answer !== null && answer !== '' ? 'done' : busy ? 'thinking' : 'ask';
  const title = mode === 'hint' ? 'Dica do Assistente' : excerpt ? 'Dúvida para o Assistente' : 'Assistente';
  const placeholder =
    mode === 'hint'
      ? 'Onde você travou?'
      : excerpt
        ? 'O que ficou confuso? (opcional: sem escrever nada, explico o trecho do zero)'
        : 'Pergunte qualquer coisa sobre esta lição';
  const askLabel = mode === 'hint' ? 'Pedir dica' : excerpt ? 'Explicar' : 'Perguntar';
  const review = job?.result?.question_review ?? null;
  const ready = jobPhase(job?.status) === 'ready';

  const frame = mobile
    ? 'bottom-0 left-0 right-0 max-h-[88vh] rounded-t-[var(--radius-lg)]'
    : 'bottom-0 right-0 top-0 w-[420px] max-w-full';

  return (
    <div ref={layerRef} className="fixed inset-0" style={{ zIndex: 70 }}>
      <div className="absolute inset-0 bg-black/60" aria-hidden="true" onClick={onClose} data-testid="tutor-backdrop" />
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className={`qm-learning-panel absolute flex flex-col overflow-y-auto border border-[var(--color-divider)] bg-[var(--color-neutral-900)] shadow-lg ${frame}`}
        style={mobile ? undefined : { animation: 'slide-in 180ms ease-out' }}
      >
        <header className="flex items-start gap-2 border-b border-[var(--color-divider)] p-4">
          <div className="min-w-0 flex-1">
            <h2 id={titleId} className="m-0 text-base font-semibold">
              {title}
            </h2>
            {contexto ? <p className="m-0 mt-1 text-xs text-[var(--color-neutral-400)]">{contexto}</p> : null}
          </div>
          <button type="button" className="n-btn n-btn-ghost" aria-label="Fechar" onClick={onClose}>
            ✕
          </button>
        </header>
        <div className="flex flex-col gap-3 p-4">
          {earlier.length > 0 ? (
            <details className="text-sm">
              <summary className="cursor-pointer">{`Conversa anterior · ${earlier.length} mensagens`}</summary>
              <div className="mt-2 flex flex-col gap-2">
                {earlier.map((message, index) => (
                  <div key={`${String(message.id)}:${index}`}>
                    <p className="m-0 text-xs font-semibold text-[var(--color-neutral-400)]">{message.role === 'user' ? 'Você' : 'Professor'}</p>
                    <LessonMarkdown text={message.content} />
                  </div>
                ))}
              </div>
            </details>
          ) : null}
          {excerpt ? (
            <blockquote className="m-0 max-h-[160px] overflow-y-auto border-l-2 border-[var(--color-accent)] pl-3 text-sm italic">“<ShownText text={excerpt} />”</blockquote>
          ) : null}
          {mode === 'hint' ? (
            <p className="m-0 text-xs text-[var(--warn-text)]">Durante a questão, o Assistente dá pistas: nunca a resposta. Pedir dica não custa pontos.</p>
          ) : null}
          {question !== null ? (
            <button
              type="button"
              className="n-btn n-btn-outline self-start"
              disabled={busy || review?.status === 'invalid'}
              onClick={() => void ask(QUESTION_CHECK_TEXT, true)}
            >
              Revisar esta questão
            </button>
          ) : null}
          {question !== null && review?.status === 'unavailable' ? (
            <p role="status" className="m-0 text-sm text-[var(--warn-text)]">
              {review.message}
            </p>
          ) : null}

          {view === 'ask' ? (
            <>
              <VoiceInput
                as="textarea"
                rows={3}
                className="n-input min-h-[84px] w-full"
                value={input}
                placeholder={placeholder}
                autoFocus={!existing}
                onChange={(event) => setInput(event.target.value)}
                onKeyDown={onFieldKey}
              />
              {suggestionsFor(mode).length > 0 ? (
                <div className="flex flex-wrap gap-2">
                  {suggestionsFor(mode).map((text) => (
                    <button
                      key={text}
                      type="button"
                      className="n-chip n-chip-accent"
                      onClick={() => {
                        setInput(text);
                        void ask(text);
                      }}
                    >
                      {text}
                    </button>
                  ))}
                </div>
              ) : null}
              {mode !== 'hint' ? (
                <label className="flex flex-col gap-1 text-sm">
                  Formato
                  <select className="n-input" value={format} onChange={(event) => tutor.setFormat(event.target.value)}>
                    {TUTOR_FORMATS.map(([value, label]) => (
                      <option key={value} value={value}>
                        {label}
                      </option>
                    ))}
                  </select>
                </label>
              ) : null}
              <button type="button" className="n-btn n-btn-primary self-end" disabled={mode === 'help' && input.trim() === ''} onClick={() => void ask()}>
                {askLabel}
              </button>
            </>
          ) : null}

          {view === 'thinking' ? (
            <div role="status" className="flex flex-col gap-1 text-sm">
              <p className="m-0">O professor está preparando a explicação…</p>
              <p className="m-0 text-xs text-[var(--color-neutral-400)]">Você pode fechar este painel e voltar para acompanhar o resultado.</p>
            </div>
          ) : null}

          {error ? (
            <p role="alert" className="m-0 rounded-[var(--radius-md)] border border-[var(--bad)] p-3 text-sm text-[var(--bad-text)]">
              {error}
            </p>
          ) : null}

          {view === 'done' ? (
            <>
              {asked ? (
                <p className="m-0 self-end rounded-[var(--radius-md)] bg-[var(--color-accent)]/20 px-3 py-2 text-sm">{asked}</p>
              ) : null}
              <LessonMarkdown text={answer} />
              {job ? <TeachingResult result={job.result} jobId={job.id} /> : null}
              {job && ready ? <TeachingFeedback jobId={job.id} /> : null}
              {busy ? (
                <p className="m-0 text-xs text-[var(--color-neutral-400)]">
                  {job?.result?.answer ? 'O material continua sendo preparado.' : 'O professor está escrevendo.'}
                  {' Você pode fechar e voltar.'}
                </p>
              ) : (
                <p className="m-0 text-xs text-[var(--color-neutral-400)]">
                  Esta dúvida entrou na sua trilha. A próxima lição evita explicar isto do mesmo jeito que não funcionou.
                </p>
              )}
              {mode !== 'hint' ? (
                saved ? (
                  <p className="m-0 text-sm text-[var(--ok-text)]">Virou item de revisão: volta na véspera do esquecimento.</p>
                ) : (
                  <button
                    type="button"
                    className="n-btn n-btn-outline self-start"
                    title="Vira flashcard na sua revisão espaçada"
                    disabled={saving || !recorded}
                    onClick={() => void save()}
                  >
                    {saving ? 'guardando…' : 'Guardar para revisar'}
                  </button>
                )
              ) : null}
              {!existing ? (
                <button type="button" className="n-btn n-btn-ghost self-start" disabled={busy} onClick={askAnother}>
                  Perguntar outra
                </button>
              ) : null}
              <button type="button" className="n-btn n-btn-ghost self-start" onClick={() => setPageHash(PAGE.assistant)}>
                Continuar a conversa no Assistente…
              </button>
            </>
          ) : null}
        </div>
      </div>
    </div>
  );
}
