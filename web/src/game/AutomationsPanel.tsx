import { Funnel, Ghost, PaperPlaneRight, Question, Stack, Trophy } from '@phosphor-icons/react';
import { memo, useState } from 'react';
import { gameApi } from './gameApi';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { STAGE_FOCUS, useStageFocus } from '../core/useStageFocus';
import { useStore } from '../core/useStore';
import { AutomationsController } from './automationsController';
import { SMALL_BUTTON } from './automationsLook';
import { armyView, type MissionState } from './automationSummary';
import { BulkBar } from './BulkBar';
import { CollectModal } from './CollectModal';
import type { Mission, Shadow } from './gameRecords';
import { HelpPopover } from './HelpPopover';
import { MissionChooserModal } from './MissionChooserModal';
import { ShadowCard } from './ShadowCard';
import { WindowedList } from '../core/useListWindow';

export interface AutomationsPanelProps {
  shadows: readonly Shadow[];
  missions?: readonly Mission[];
  /** When the records were last loaded. Each load draws the states again from the clock, also when
   * the records are unchanged, so that a mission that came due shows as ready. */
  loadedAt?: number | null;
  onRefresh: () => void | Promise<void>;
}

type Filter = 'all' | 'idle' | 'mission' | 'ready';

const FILTERS: readonly { key: Filter; label: string; state: MissionState | null }[] = [
  { key: 'all', label: 'Todas', state: null },
  { key: 'idle', label: 'Ociosas', state: 'IDLE' },
  { key: 'mission', label: 'Em missão', state: 'MISSION' },
  { key: 'ready', label: 'Prontas', state: 'READY' },
];

const automationKey = (view: { shadow: { id: unknown } }) => String(view.shadow.id);
const NO_MISSIONS: readonly Mission[] = [];

// The "Automações" tab: every automation with its state, activation, missions one by one or in
// bulk, and the collection of the missions that returned.
export const AutomationsPanel = memo(function AutomationsPanel({ shadows, missions = NO_MISSIONS, onRefresh }: AutomationsPanelProps) {
  const latestRefresh = useLatest(onRefresh);
  const controller = useOwnedStore(() => new AutomationsController({ api: gameApi, refresh: () => latestRefresh()() }));
  const state = useStore(controller);

  const [expanded, setExpanded] = useState<string | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [filter, setFilter] = useState<Filter>('all');

  // The states are read from the clock when the panel renders; every load renders it again
  // through `loadedAt`.
  const now = Date.now();
  const army = armyView(shadows, missions, now);
  const { counts, idle, ready } = army;
  const total = shadows.length;
  const selection = controller.selectionOf(idle);
  const countOf = (f: (typeof FILTERS)[number]) => (f.state ? counts[f.state] : total);
  const shown = army.views.filter((v) => filter === 'all' || FILTERS.find((f) => f.key === filter)?.state === v.state);
  const busy = state.bulkBusy;
  // Closing the collection returns the focus to "Coletar", which is gone once nothing is ready:
  // the panel's heading takes it then.
  const panel = useStageFocus<HTMLElement>(state.collect.phase === 'closed' ? 'closed' : null);

  return (
    <section ref={panel} aria-label="Automações" className="n-card flex flex-col gap-3 p-4">
      <header className="flex flex-wrap items-center gap-2">
        <div className="relative flex min-w-0 items-center gap-2">
          <Ghost size={16} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
          <h3 {...STAGE_FOCUS} tabIndex={-1} className="n-kicker">
            SUAS AUTOMAÇÕES{total > 0 ? ` · ${total}` : ''}
          </h3>
          <button
            type="button"
            className="flex min-h-0 cursor-pointer items-center justify-center rounded-full"
            style={{ width: 24, height: 24, color: 'var(--color-neutral-400)' }}
            aria-label="Ajuda"
            title="Ajuda"
            aria-expanded={helpOpen}
            onClick={() => setHelpOpen((open) => !open)}
          >
            <Question size={15} aria-hidden="true" />
          </button>
          {helpOpen ? <HelpPopover onClose={() => setHelpOpen(false)} /> : null}
        </div>
        <div className="ml-auto flex flex-wrap items-center justify-end gap-2">
          {!state.bulkMode && counts.IDLE > 0 ? (
            <button
              type="button"
              className="n-btn"
              style={SMALL_BUTTON}
              title={`Enviar ${counts.IDLE} automação(s) ociosa(s) em missão`}
              disabled={busy}
              onClick={() => controller.openChooser({ kind: 'many', shadows: idle })}
            >
              <PaperPlaneRight size={14} aria-hidden="true" />
              Missão em Massa
            </button>
          ) : null}
          {counts.IDLE > 0 ? (
            <button
              type="button"
              className={state.bulkMode ? 'n-btn n-btn-outline' : 'n-btn'}
              style={SMALL_BUTTON}
              aria-pressed={state.bulkMode}
              disabled={busy}
              onClick={() => controller.toggleBulk()}
            >
              {state.bulkMode ? null : <Stack size={14} aria-hidden="true" />}
              {state.bulkMode ? 'Sair do modo massa' : 'Ações em massa'}
            </button>
          ) : null}
          {counts.READY > 0 ? (
            <button
              type="button"
              className={`n-btn n-btn-primary${state.collecting ? '' : ' n-sys-pulse'}`}
              style={SMALL_BUTTON}
              title={`${counts.READY} automação(s) prontas para retornar`}
              disabled={state.collecting}
              onClick={() => controller.openCollect(counts.READY)}
            >
              <Trophy size={14} aria-hidden="true" />
              {state.collecting ? 'Coletando…' : `Coletar (${counts.READY})`}
            </button>
          ) : null}
          <span className="hidden tabular-nums sm:inline" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
            {counts.IDLE}
            {counts.IDLE === 1 ? ' ociosa' : ' ociosas'}
            {counts.MISSION > 0 ? ` · ${counts.MISSION} em missão` : ''}
          </span>
        </div>
      </header>

      {state.bulkMode && counts.IDLE > 0 ? (
        <BulkBar state={state} controller={controller} idle={idle} selection={selection} />
      ) : null}

      {total > 0 ? (
        <div role="group" aria-label="Filtrar automações" className="flex flex-wrap items-center gap-1.5">
          <Funnel size={14} aria-hidden="true" style={{ color: 'var(--color-neutral-500)' }} />
          {FILTERS.map((f) => {
            const count = countOf(f);
            const chosen = filter === f.key;
            return (
              <button
                key={f.key}
                type="button"
                aria-pressed={chosen}
                disabled={f.key !== 'all' && count === 0}
                className="n-btn"
                style={{
                  ...SMALL_BUTTON,
                  borderColor: chosen ? 'var(--color-accent)' : undefined,
                  background: chosen ? 'color-mix(in srgb, var(--color-accent) 14%, transparent)' : undefined,
                }}
                onClick={() => setFilter(f.key)}
              >
                {f.label}
                {count > 0 ? ` (${count})` : ''}
              </button>
            );
          })}
        </div>
      ) : null}

      {state.message ? (
        <p
          role={state.message.kind === 'err' ? 'alert' : 'status'}
          className="rounded-md px-3 py-2 text-sm"
          style={{
            background: `color-mix(in srgb, var(${state.message.kind === 'ok' ? '--ok' : '--bad'}) 14%, transparent)`,
            color: `var(${state.message.kind === 'ok' ? '--ok-text' : '--bad-text'})`,
          }}
        >
          {state.message.text}
        </p>
      ) : null}

      {total === 0 ? (
        <div className="flex flex-col items-center gap-2 py-10 text-center">
          <Ghost size={34} aria-hidden="true" style={{ color: 'var(--color-accent-400)' }} />
          <p className="text-sm">O exército aguarda.</p>
          <p className="italic" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            Conclua tarefas com Fibonacci ≥ 5 para extrair automações.
          </p>
        </div>
      ) : shown.length === 0 ? (
        <p className="py-8 text-center italic" style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
          Você ainda não tem automações.
        </p>
      ) : (
        <WindowedList as="ul" items={shown} keyOf={automationKey} resetKey={filter} className="grid gap-3" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(min(100%, 240px), 1fr))' }}>
          {(view) => {
            const id = automationKey(view);
            return (
              <li data-row-key={id} className="min-w-0">
                <ShadowCard
                  view={view}
                  now={now}
                  bulkMode={state.bulkMode}
                  selected={state.selected.has(id)}
                  expanded={!state.bulkMode && expanded === id}
                  acting={state.actingOn === id}
                  disabled={state.actingOn === id || busy}
                  onToggle={() => setExpanded((current) => (current === id ? null : id))}
                  onSelect={() => controller.toggleSelected(view.shadow)}
                  onCollect={() => controller.openCollect(counts.READY)}
                  onSend={() => controller.openChooser({ kind: 'one', shadow: view.shadow })}
                  onActivate={() => void controller.activate(view.shadow)}
                />
              </li>
            );
          }}
        </WindowedList>
      )}

      {state.chooser ? (
        <MissionChooserModal
          target={state.chooser}
          disabled={busy || state.actingOn !== null}
          error={state.chooserError}
          onClose={() => controller.closeChooser()}
          onPick={(entry) => void controller.deploy(entry, idle)}
        />
      ) : null}

      {state.collect.phase !== 'closed' ? (
        <CollectModal
          ready={state.collect.phase === 'result' ? state.collect.rows : ready}
          collecting={state.collecting}
          result={state.collect.phase === 'result' ? state.collect.result : null}
          onClose={() => controller.closeCollect()}
          onCollect={() => void controller.collect(ready)}
        />
      ) : null}
    </section>
  );
});
