import { Plus, Repeat, Sparkle } from '@phosphor-icons/react';
import { useEffect, useState } from 'react';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { Spinner } from '../core/Spinner';
import { useDialog } from '../core/useDialog';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { WindowedList } from '../core/useListWindow';
import { VoiceInput } from '../core/VoiceInput';
import type { RecurringQuest } from './gameRecords';
import { gameApi } from './gameApi';
import { durationDays, recurringStatus, RECURRING_STATUSES } from './questLabels';
import { RecurringQuestCard } from './RecurringQuestCard';
import { RecurringQuestsController } from './recurringQuestsController';
import { RefineDialog } from './RefineDialog';
import { SuggestionCard } from './SuggestionCard';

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
  const confirm = useLatest(showConfirm);
  const controller = useOwnedStore(() => new RecurringQuestsController({ api: gameApi, confirm: (message, options) => confirm()(message, options) }));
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
