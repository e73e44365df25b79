import { CaretDown, CaretRight, ChatCircle, Check, Pause, Play, Plus, Repeat, Sparkle, Trash, X, type Icon } from '@phosphor-icons/react';
import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { gameApi } from './gameApi';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { cutTitle, ShownText, ShownTitle } from '../core/ShownText';
import { Spinner } from '../core/Spinner';
import { useDialog } from '../core/useDialog';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { VoiceInput } from '../core/VoiceInput';
import { CornerMark, FocusOverlay } from './FocusOverlay';
import { num } from './gameLabels';
import type { RecurringQuest, RecurringSuggestion } from './gameRecords';
import { durationDays, labelsText, recurrenceLabel, recurringStatus, RECURRING_STATUSES, share } from './questLabels';
import { RecurringQuestsController } from './recurringQuestsController';
import { WindowedList } from '../core/useListWindow';

export interface RecurringQuestManagerProps {
  /** The recurring quests to start from. */
  quests: readonly RecurringQuest[];
  onRefresh?: () => void;
}

const DEFAULT_DURATION = 90;

// The recurring quests: suggestions from a goal, refined from feedback and approved; the list by
// status with pause, resume, complete and delete.
const recurringKey = (quest: { id: unknown }) => String(quest.id);

export function RecurringQuestManager({ quests }: RecurringQuestManagerProps) {
  const { dialog, showConfirm, handleConfirm, handleCancel } = useDialog();
  const confirmRef = useRef(showConfirm);
  confirmRef.current = showConfirm;
  const controller = useOwnedStore(
    () => new RecurringQuestsController({ api: gameApi, confirm: (message, options) => confirmRef.current(message, options) }),
  );
  useEffect(() => controller.setGiven(quests), [controller, quests]);
  const state = useStore(controller);

  const [filter, setFilter] = useState('ACTIVE');
  const [formOpen, setFormOpen] = useState(false);
  const [goal, setGoal] = useState('');
  const [context, setContext] = useState('');
  const [duration, setDuration] = useState<string>(String(DEFAULT_DURATION));
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const [feedback, setFeedback] = useState('');

  const input = () => ({ goal, context, duration: durationDays(duration) });
  // A missing or unknown status reads as ACTIVE, as its chip does.
  const shown = state.list.filter((quest) => recurringStatus(quest.status).status === filter);
  const toggle = (id: string) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const generate = async () => {
    if (await controller.generate(input())) setFormOpen(false);
  };
  const refine = async () => {
    if (await controller.refine(input(), feedback)) setFeedback('');
  };
  const closeRefine = () => {
    if (state.refining) return;
    controller.closeRefine();
    setFeedback('');
  };

  return (
    <section aria-label="Metas recorrentes" className="flex flex-col gap-3">
      <div className="flex items-center gap-2">
        <Repeat size={16} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
        <h3 className="n-kicker flex-1">METAS RECORRENTES</h3>
        <button type="button" className="n-btn n-btn-outline" style={{ minHeight: 30, padding: '0 12px', fontSize: 12 }} aria-expanded={formOpen} onClick={() => setFormOpen((open) => !open)}>
          <Plus size={14} aria-hidden="true" />
          Nova
        </button>
      </div>

      {state.error && !state.refineFor ? (
        <p
          role="alert"
          className="rounded-md px-3 py-2 text-sm"
          style={{ background: 'color-mix(in srgb, var(--bad) 14%, transparent)', boxShadow: '0 0 0 1px color-mix(in srgb, var(--bad) 30%, transparent)', color: 'var(--bad-text)' }}
        >
          {state.error}
        </p>
      ) : null}

      {formOpen ? (
        <form
          aria-label="Nova meta recorrente"
          className="n-card-flat flex flex-col gap-2 p-3"
          onSubmit={(event) => {
            event.preventDefault();
            void generate();
          }}
        >
          <VoiceInput
            as="input"
            className="n-input"
            aria-label="Objetivo"
            placeholder="Objetivo (ex: Estudar Python diariamente)"
            value={goal}
            onChange={(event) => setGoal(event.target.value)}
          />
          <VoiceInput
            className="n-input"
            rows={2}
            aria-label="Contexto adicional"
            placeholder="Contexto adicional (opcional)"
            value={context}
            onChange={(event) => setContext(event.target.value)}
          />
          <div className="flex flex-wrap items-center gap-2">
            <label className="flex items-center gap-2 text-sm">
              <input
                type="number"
                className="n-input"
                style={{ width: 96, fontSize: 16 }}
                min={1}
                max={365}
                aria-label="Duração"
                value={duration}
                onChange={(event) => setDuration(event.target.value)}
              />
              dias
            </label>
            <div className="ml-auto flex gap-2">
              <button
                type="button"
                className="n-btn"
                onClick={() => {
                  setFormOpen(false);
                  setGoal('');
                  setContext('');
                }}
              >
                Cancelar
              </button>
              <button type="submit" className="n-btn n-btn-primary" disabled={state.generating}>
                {state.generating ? <Spinner /> : <Sparkle size={15} aria-hidden="true" />}
                Gerar
              </button>
            </div>
          </div>
        </form>
      ) : null}

      {state.suggestions.length > 0 ? (
        <div className="flex flex-col gap-2">
          <p className="n-kicker" style={{ color: 'var(--warn-text)' }}>
            SUGESTÕES ({state.suggestions.length})
          </p>
          {state.suggestions.map((suggestion, index) => (
            <SuggestionCard
              key={`${index}-${suggestion.title}`}
              suggestion={suggestion}
              approving={state.creating}
              onApprove={() => void controller.approve(suggestion)}
              onReject={() => controller.reject(suggestion)}
              onFeedback={() => {
                setFeedback('');
                controller.openRefine(suggestion);
              }}
            />
          ))}
        </div>
      ) : null}

      <div role="group" aria-label="Filtrar por status" className="flex flex-wrap gap-1.5">
        {RECURRING_STATUSES.map((s) => (
          <button
            key={s.status}
            type="button"
            aria-pressed={filter === s.status}
            className="min-h-0 cursor-pointer rounded-full px-3 py-1"
            style={{
              fontSize: 11,
              border: `1px solid ${filter === s.status ? 'var(--color-accent)' : 'var(--color-divider)'}`,
              background: filter === s.status ? 'color-mix(in srgb, var(--color-accent) 14%, transparent)' : 'transparent',
              color: filter === s.status ? 'var(--color-accent-200)' : 'var(--color-neutral-400)',
            }}
            onClick={() => setFilter(s.status)}
          >
            {s.label}
          </button>
        ))}
      </div>

      {shown.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-8" style={{ color: 'var(--color-neutral-400)' }}>
          <Repeat size={28} aria-hidden="true" />
          <p className="text-sm">Nenhuma meta {filter.toLowerCase()}</p>
        </div>
      ) : (
        <WindowedList as="ul" items={shown} keyOf={recurringKey} resetKey={filter} className="flex flex-col gap-2">
          {(quest) => (
            <li data-row-key={recurringKey(quest)}>
              <RecurringQuestCard
                quest={quest}
                expanded={expanded.has(String(quest.id))}
                onToggle={() => toggle(String(quest.id))}
                onDelete={(id) => void controller.remove(id)}
                onUpdateStatus={(id, status) => void controller.updateStatus(id, status)}
              />
            </li>
          )}
        </WindowedList>
      )}

      {state.refineFor ? (
        <RefineDialog
          suggestion={state.refineFor}
          feedback={feedback}
          refining={state.refining}
          error={state.refineError}
          onFeedback={setFeedback}
          onRefine={() => void refine()}
          onClose={closeRefine}
        />
      ) : null}
      <ConfirmDialog dialog={dialog} onConfirm={handleConfirm} onCancel={handleCancel} />
    </section>
  );
}

type Tone = 'ok' | 'info' | 'warn' | 'bad';
const TONE_MIX: Record<Tone, number> = { ok: 16, info: 18, warn: 16, bad: 14 };

interface ToneButtonProps {
  tone: Tone;
  title: string;
  icon: Icon;
  onClick: () => void;
  disabled?: boolean;
  busy?: boolean;
  children?: ReactNode;
}

function ToneButton({ tone, title, icon: ButtonIcon, onClick, disabled = false, busy = false, children }: ToneButtonProps) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      title={title}
      aria-label={children ? undefined : title}
      disabled={disabled}
      className="inline-flex min-h-0 cursor-pointer items-center justify-center gap-1 disabled:cursor-not-allowed disabled:opacity-45"
      style={{
        height: 26,
        minWidth: 26,
        padding: children ? '0 8px' : 0,
        borderRadius: 6,
        fontSize: 11.5,
        background: `color-mix(in srgb, var(--${tone}) ${TONE_MIX[tone] + (hover && !disabled ? 10 : 0)}%, transparent)`,
        color: `var(--${tone}-text)`,
      }}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onClick}
    >
      {busy ? <Spinner /> : <ButtonIcon size={14} aria-hidden="true" />}
      {children}
    </button>
  );
}

function Caret({ expanded, onToggle, folded = CaretRight }: { expanded: boolean; onToggle: () => void; folded?: Icon }) {
  const Folded = folded;
  return (
    <button
      type="button"
      className="flex min-h-0 shrink-0 cursor-pointer items-center justify-center rounded-md"
      style={{ width: 26, height: 26, color: 'var(--color-neutral-400)' }}
      aria-label={expanded ? 'Recolher' : 'Expandir'}
      aria-expanded={expanded}
      onClick={onToggle}
    >
      {expanded ? <CaretDown size={14} aria-hidden="true" /> : <Folded size={14} aria-hidden="true" />}
    </button>
  );
}

function Details({ rows }: { rows: [string, string][] }) {
  return (
    <dl className="grid grid-cols-2 gap-x-4 gap-y-2">
      {rows.map(([caption, value]) => (
        <div key={caption} className="min-w-0">
          <dt style={{ fontSize: 10, letterSpacing: '0.08em', textTransform: 'uppercase', color: 'var(--color-neutral-500)' }}>{caption}</dt>
          <dd className="break-words" style={{ fontSize: 12 }}>
            {value}
          </dd>
        </div>
      ))}
    </dl>
  );
}

const templateText = (difficulty: unknown, template: string | null | undefined) => `(${num(difficulty)}) ${template ?? ''}`;

export interface RecurringQuestCardProps {
  quest: RecurringQuest;
  expanded: boolean;
  onToggle: () => void;
  onDelete: (id: string | number) => void;
  onUpdateStatus: (id: string | number, status: string) => void;
}

// One recurring quest: status, recurrence, progress in days, and what can be done with it.
export function RecurringQuestCard({ quest, expanded, onToggle, onDelete, onUpdateStatus }: RecurringQuestCardProps) {
  const status = recurringStatus(quest.status);
  const percent = share(quest.progress_current, quest.progress_total);
  return (
    <article aria-label={cutTitle(quest.title).shown} className="n-card-flat flex gap-2 p-3">
      <Caret expanded={expanded} onToggle={onToggle} />
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div className="flex flex-wrap items-start gap-2">
          <div className="flex min-w-0 flex-1 flex-wrap items-center gap-1.5">
            <span className="min-w-0 text-sm font-semibold break-words"><ShownTitle text={quest.title} /></span>
            <span className={status.chip}>{status.label}</span>
            {quest.recurrence ? <span className="n-chip n-chip-accent">{recurrenceLabel(quest.recurrence)}</span> : null}
          </div>
          <div className="flex shrink-0 gap-1">
            {status.status === 'ACTIVE' ? (
              <>
                <ToneButton tone="info" title="Pausar" icon={Pause} onClick={() => onUpdateStatus(quest.id, 'PAUSED')} />
                <ToneButton tone="ok" title="Concluir" icon={Check} onClick={() => onUpdateStatus(quest.id, 'COMPLETED')} />
              </>
            ) : status.status === 'PAUSED' ? (
              <ToneButton tone="ok" title="Retomar" icon={Play} onClick={() => onUpdateStatus(quest.id, 'ACTIVE')} />
            ) : null}
            <ToneButton tone="bad" title="Deletar" icon={Trash} onClick={() => onDelete(quest.id)} />
          </div>
        </div>
        {quest.description ? (
          <p className={expanded ? 'break-words' : 'truncate'} style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            <ShownText text={quest.description} />
          </p>
        ) : null}
        {expanded ? (
          <Details
            rows={[
              ['Objetivo/dia', quest.objective_per_day || '·'],
              ['Template', templateText(quest.card_difficulty, quest.card_name_template)],
              ['Labels', labelsText(quest.card_labels)],
              ['Período', `${quest.start_date ?? ''} → ${quest.end_date ?? ''}`],
            ]}
          />
        ) : null}
        <div className="flex flex-col gap-1">
          <p className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
            Progresso {num(quest.progress_current)}/{num(quest.progress_total)} dias · {percent}%
          </p>
          <div className="n-bar" aria-hidden="true">
            <span style={{ width: `${Math.max(0, Math.min(100, percent))}%` }} />
          </div>
        </div>
      </div>
    </article>
  );
}

export interface SuggestionCardProps {
  suggestion: RecurringSuggestion;
  onApprove: () => void;
  onReject: () => void;
  onFeedback: () => void;
  approving: boolean;
}

// A proposed recurring quest, to approve, refine with feedback, or discard.
export function SuggestionCard({ suggestion, onApprove, onReject, onFeedback, approving }: SuggestionCardProps) {
  const [expanded, setExpanded] = useState(false);
  return (
    <article
      aria-label={cutTitle(suggestion.title).shown}
      className="n-card-flat flex gap-2 p-3"
      style={{ boxShadow: 'inset 2px 0 0 var(--warn), 0 0 0 1px color-mix(in srgb, var(--color-text) 7%, transparent)' }}
    >
      <Caret expanded={expanded} onToggle={() => setExpanded((open) => !open)} />
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div className="flex flex-wrap items-center gap-1.5">
          <Sparkle size={14} aria-hidden="true" style={{ color: 'var(--warn-text)' }} />
          <span className="min-w-0 text-sm font-semibold break-words"><ShownTitle text={suggestion.title} /></span>
          {suggestion.recurrence ? <span className="n-chip n-chip-accent">{recurrenceLabel(suggestion.recurrence)}</span> : null}
        </div>
        {suggestion.description ? (
          <p className={expanded ? 'break-words' : 'truncate'} style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            <ShownText text={suggestion.description} />
          </p>
        ) : null}
        {expanded ? (
          <Details
            rows={[
              ['Objetivo/dia', suggestion.objective_per_day || '·'],
              ['Template', templateText(suggestion.card_difficulty, suggestion.card_name_template)],
              ['Labels', labelsText(suggestion.card_labels)],
              ['Duração', `${num(suggestion.duration_days)} dias`],
            ]}
          />
        ) : null}
        <div className="flex flex-wrap gap-1.5">
          <ToneButton tone="warn" title="Dar feedback" icon={ChatCircle} disabled={approving} onClick={onFeedback}>
            Dar feedback
          </ToneButton>
          <ToneButton tone="ok" title="Aprovar e criar" icon={Check} disabled={approving} busy={approving} onClick={onApprove}>
            Aprovar e criar
          </ToneButton>
          <ToneButton tone="bad" title="Descartar" icon={X} disabled={approving} onClick={onReject}>
            Descartar
          </ToneButton>
        </div>
      </div>
    </article>
  );
}

interface RefineDialogProps {
  suggestion: RecurringSuggestion;
  feedback: string;
  refining: boolean;
  error: string | null;
  onFeedback: (text: string) => void;
  onRefine: () => void;
  onClose: () => void;
}

function RefineDialog({ suggestion, feedback, refining, error, onFeedback, onRefine, onClose }: RefineDialogProps) {
  const titleId = useId();
  const field = useRef<HTMLTextAreaElement | HTMLInputElement>(null);
  // Runs after the overlay's own focus move, so the field keeps the focus.
  useEffect(() => field.current?.focus(), []);
  return (
    <FocusOverlay labelledBy={titleId} busy={refining} onClose={onClose} maxWidth={460} className="p-5" style={{ background: 'var(--color-surface)' }}>
      <CornerMark at="top-left" />
      <p className="n-kicker">[ REFINAR SUGESTÃO ]</p>
      <h2 id={titleId} className="mt-1 text-base font-semibold break-words">
        <ShownTitle text={suggestion.title} />
      </h2>
      <p className="mt-2" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
        Descreva o que você gostaria de ajustar nesta sugestão. Quillmark vai regenerar as recomendações considerando seu feedback.
      </p>
      <div className="mt-3">
        <VoiceInput
          ref={field}
          className="n-input"
          rows={4}
          aria-label="Feedback"
          placeholder="Ex: duração muito longa, dificuldade muito alta, prefiro exercícios práticos..."
          value={feedback}
          disabled={refining}
          onChange={(event) => onFeedback(event.target.value)}
        />
      </div>
      {error ? (
        <p role="alert" className="mt-3 rounded-md px-3 py-2 text-sm" style={{ background: 'color-mix(in srgb, var(--bad) 14%, transparent)', color: 'var(--bad-text)' }}>
          {error}
        </p>
      ) : null}
      <div className="mt-4 flex justify-end gap-2">
        <button type="button" className="n-btn" disabled={refining} onClick={onClose}>
          Cancelar
        </button>
        <button type="button" className="n-btn n-btn-primary" disabled={refining || feedback.trim() === ''} onClick={onRefine}>
          {refining ? <Spinner /> : <Sparkle size={15} aria-hidden="true" />}
          Refinar
        </button>
      </div>
    </FocusOverlay>
  );
}
