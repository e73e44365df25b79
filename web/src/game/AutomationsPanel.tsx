import {
  CheckSquare,
  Coins,
  Eye,
  Funnel,
  Ghost,
  PaperPlaneRight,
  Question,
  Shield,
  Sparkle,
  Square,
  Stack,
  Sword,
  Trophy,
  X,
  type Icon,
} from '@phosphor-icons/react';
import { memo, useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { api } from '../core/api';
import {
  MISSION_CATALOGUE,
  MISSION_STATES,
  armyView,
  missionLabel,
  missionStatusText,
  type MissionEntry,
  type MissionState,
  type ShadowView,
} from './automationSummary';
import { awaitingText, collectedText, rewardsLine } from './automationTexts';
import { AutomationsController, type AutomationsState, type ChooserTarget } from './automationsController';
import { CornerMark, FocusOverlay } from './FocusOverlay';
import { num } from './gameLabels';
import type { Mission, MissionOutcome, ResolveMissionsAnswer, Shadow } from './gameRecords';
import { RankBadge } from './RankBadge';
import { Spinner } from '../core/Spinner';

export interface AutomationsPanelProps {
  shadows: readonly Shadow[];
  missions?: readonly Mission[];
  /** When the records were last loaded. Each load draws the states again from the clock, also when
   * the records are unchanged, so that a mission that came due shows as ready. */
  loadedAt?: number | null;
  onRefresh: () => void | Promise<void>;
}

const MISSION_ICONS: Record<string, Icon> = {
  RESOURCE_GATHER: Coins,
  RECON: Eye,
  DEFENSE: Shield,
  TRAINING: Sword,
  SCOUT: Eye,
  COMBAT: Sword,
};

const missionIcon = (type: string | null | undefined): Icon => (type && MISSION_ICONS[type]) || PaperPlaneRight;

type Filter = 'all' | 'idle' | 'mission' | 'ready';

const FILTERS: readonly { key: Filter; label: string; state: MissionState | null }[] = [
  { key: 'all', label: 'Todas', state: null },
  { key: 'idle', label: 'Ociosas', state: 'IDLE' },
  { key: 'mission', label: 'Em missão', state: 'MISSION' },
  { key: 'ready', label: 'Prontas', state: 'READY' },
];

const NO_MISSIONS: readonly Mission[] = [];
const SMALL_BUTTON = { minHeight: 28, padding: '0 10px', fontSize: 12 } as const;

// The "Automações" tab: every automation with its state, activation, missions one by one or in
// bulk, and the collection of the missions that returned.
export const AutomationsPanel = memo(function AutomationsPanel({ shadows, missions = NO_MISSIONS, onRefresh }: AutomationsPanelProps) {
  const latestRefresh = useRef(onRefresh);
  latestRefresh.current = onRefresh;
  const controller = useOwnedStore(() => new AutomationsController({ api, refresh: () => latestRefresh.current() }));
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

  return (
    <section aria-label="Automações" className="n-card flex flex-col gap-3 p-4">
      <header className="flex flex-wrap items-center gap-2">
        <div className="relative flex min-w-0 items-center gap-2">
          <Ghost size={16} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
          <h3 className="n-kicker">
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
        <ul className="grid gap-3" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(min(100%, 240px), 1fr))' }}>
          {shown.map((view) => {
            const id = String(view.shadow.id);
            return (
              <li key={id} className="min-w-0">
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
          })}
        </ul>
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

interface BulkBarProps {
  state: AutomationsState;
  controller: AutomationsController;
  idle: Shadow[];
  selection: Shadow[];
}

function BulkBar({ state, controller, idle, selection }: BulkBarProps) {
  const busy = state.bulkBusy;
  const n = selection.length;
  return (
    <div
      role="group"
      aria-label="Ações em massa"
      className="flex flex-wrap items-center gap-2 rounded-md px-3 py-2"
      style={{ background: 'color-mix(in srgb, var(--color-accent) 8%, transparent)' }}
    >
      <span className="text-xs" style={{ color: 'var(--color-accent-200)' }}>
        {n > 0 ? `${n} selecionada(s)` : 'Selecione automações ociosas'}
      </span>
      <button type="button" className="n-btn n-btn-ghost" style={SMALL_BUTTON} disabled={busy} onClick={() => controller.selectAll(idle)}>
        Todas ociosas ({idle.length})
      </button>
      {n > 0 ? (
        <button type="button" className="n-btn n-btn-ghost" style={SMALL_BUTTON} disabled={busy} onClick={() => controller.clearSelection()}>
          Limpar
        </button>
      ) : null}
      <div className="ml-auto flex flex-wrap gap-2">
        <button type="button" className="n-btn" style={SMALL_BUTTON} disabled={busy} onClick={() => void controller.activateAll()}>
          <Sparkle size={14} aria-hidden="true" />
          Ativar todas ({idle.length})
        </button>
        {n > 0 ? (
          <>
            <button type="button" className="n-btn" style={SMALL_BUTTON} disabled={busy} onClick={() => void controller.activateSelected(idle)}>
              <Sparkle size={14} aria-hidden="true" />
              Ativar ({n})
            </button>
            <button
              type="button"
              className="n-btn n-btn-primary"
              style={SMALL_BUTTON}
              disabled={busy}
              onClick={() => controller.openChooser({ kind: 'many', shadows: selection })}
            >
              <PaperPlaneRight size={14} aria-hidden="true" />
              Missão ({n})
            </button>
          </>
        ) : null}
      </div>
    </div>
  );
}

interface ShadowCardProps {
  view: ShadowView;
  now: number;
  bulkMode: boolean;
  selected: boolean;
  expanded: boolean;
  acting: boolean;
  disabled: boolean;
  onToggle: () => void;
  onSelect: () => void;
  onCollect: () => void;
  onSend: () => void;
  onActivate: () => void;
}

// One automation: rank, name, level and loyalty, where it stands, and its one action.
export function ShadowCard({ view, now, bulkMode, selected, expanded, acting, disabled, onToggle, onSelect, onCollect, onSend, onActivate }: ShadowCardProps) {
  const { shadow, mission, state } = view;
  const [hover, setHover] = useState(false);
  const selectable = bulkMode && state === 'IDLE';
  const clickable = selectable || !bulkMode;
  const chip = MISSION_STATES[state];
  const abilities = shadow.abilities ?? [];

  const press = () => {
    if (selectable) onSelect();
    else if (!bulkMode) onToggle();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      press();
    }
  };

  const action =
    state === 'READY'
      ? { label: 'Recolher', run: onCollect }
      : state === 'IDLE'
        ? { label: 'Enviar', run: onSend }
        : { label: 'Ver', run: onToggle };

  return (
    <div
      role={clickable ? 'button' : undefined}
      tabIndex={clickable ? 0 : undefined}
      aria-pressed={selectable ? selected : undefined}
      aria-expanded={!bulkMode ? expanded : undefined}
      aria-label={shadow.name}
      className="relative flex h-full flex-col gap-2 p-3 outline-none"
      style={{
        borderRadius: 'var(--radius-md)',
        cursor: clickable ? 'pointer' : 'default',
        background: `linear-gradient(160deg, color-mix(in srgb, var(--color-accent) ${hover && clickable ? 16 : 9}%, var(--color-surface)), var(--color-surface))`,
        boxShadow: `0 0 0 1px ${selected ? 'var(--color-accent)' : 'color-mix(in srgb, var(--color-accent) 24%, transparent)'}`,
      }}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={clickable ? press : undefined}
      onKeyDown={clickable ? onKeyDown : undefined}
    >
      {selectable ? (
        <span className="absolute top-2 right-2" aria-hidden="true" style={{ color: selected ? 'var(--color-accent-300)' : 'var(--color-neutral-500)' }}>
          {selected ? <CheckSquare size={18} weight="fill" /> : <Square size={18} />}
        </span>
      ) : null}
      <div className="flex min-w-0 items-start gap-3">
        <RankBadge rank={shadow.rank || 'E'} />
        <div className="min-w-0 flex-1 pr-5">
          <p className="truncate text-sm font-semibold">{shadow.name}</p>
          <p className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
            Lv.{num(shadow.shadow_level, 1)} · lealdade {num(shadow.loyalty_level, 1)}
          </p>
        </div>
      </div>
      <p className="line-clamp-2" style={{ fontSize: 12, color: 'var(--color-neutral-300)' }}>
        {missionStatusText(shadow, mission, now)}
      </p>
      <div className="mt-auto flex items-center justify-between gap-2">
        <span className={chip.chip}>{chip.label}</span>
        {!selectable ? (
          <button
            type="button"
            className={state === 'READY' ? 'n-btn n-btn-primary' : 'n-btn'}
            style={SMALL_BUTTON}
            disabled={disabled}
            onClick={(event) => {
              event.stopPropagation();
              action.run();
            }}
          >
            {action.label}
          </button>
        ) : null}
      </div>
      {expanded ? (
        <div className="flex flex-col gap-2 pt-2" style={{ borderTop: '1px solid var(--color-divider)' }}>
          <p className="n-kicker n-kicker-muted" style={{ fontSize: 10 }}>
            HABILIDADES
          </p>
          {abilities.length > 0 ? (
            <ul className="flex flex-col gap-0.5" style={{ fontSize: 12 }}>
              {abilities.map((ability, index) => (
                <li key={index}>• {ability}</li>
              ))}
            </ul>
          ) : (
            <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>Nenhuma</p>
          )}
          <div className="flex items-center justify-between gap-2">
            <span style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>Invocada {num(shadow.times_invoked)}x</span>
            <button
              type="button"
              className="n-btn n-btn-outline"
              style={SMALL_BUTTON}
              title="Flavor RPG: incrementa contador e lealdade"
              disabled={disabled}
              onClick={(event) => {
                event.stopPropagation();
                onActivate();
              }}
            >
              <Sparkle size={14} aria-hidden="true" />
              {acting ? 'Ativando…' : 'Ativar'}
            </button>
          </div>
        </div>
      ) : null}
    </div>
  );
}

interface MissionChooserModalProps {
  target: ChooserTarget;
  /** While a send runs; the chooser can still be closed, and the send reports in the panel. */
  disabled: boolean;
  error?: string | null;
  onClose: () => void;
  onPick: (entry: MissionEntry) => void;
}

// The four missions to send one automation, or several, on.
export function MissionChooserModal({ target, disabled, error = null, onClose, onPick }: MissionChooserModalProps) {
  const titleId = useId();
  const single = target.kind === 'one' || target.shadows.length === 1;
  const title = target.kind === 'one' ? target.shadow.name : single ? target.shadows[0].name : `${target.shadows.length} automações selecionadas`;
  return (
    <FocusOverlay labelledBy={titleId} busy={false} onClose={onClose} maxWidth={420} className="p-5" style={{ background: 'var(--color-surface)' }}>
      <CornerMark at="top-left" />
      <DialogHeading id={titleId} kicker={single ? '[ ENVIAR EM MISSÃO ]' : '[ MISSÃO EM MASSA ]'} title={title} onClose={onClose} />
      <p className="mt-2" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
        Automações retornam autonomamente. pontos e itens são concedidos quando você coleta.
      </p>
      {error ? <ErrorLine text={error} /> : null}
      <div className="mt-4 flex flex-col gap-2">
        {MISSION_CATALOGUE.map((entry) => {
          const EntryIcon = missionIcon(entry.key);
          return (
            <button
              key={entry.key}
              type="button"
              className="n-btn h-auto justify-start py-2.5 text-left"
              disabled={disabled}
              onClick={() => onPick(entry)}
            >
              <EntryIcon size={20} aria-hidden="true" style={{ color: 'var(--color-accent-300)', flexShrink: 0 }} />
              <span className="flex min-w-0 flex-1 flex-col">
                <span className="flex flex-wrap items-baseline justify-between gap-x-2">
                  <span className="font-semibold">{entry.label}</span>
                  <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
                    {entry.hours}h · Dif {entry.difficulty}
                  </span>
                </span>
                <span style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>{entry.description}</span>
              </span>
            </button>
          );
        })}
      </div>
    </FocusOverlay>
  );
}

interface CollectModalProps {
  ready: readonly ShadowView[];
  collecting: boolean;
  result: ResolveMissionsAnswer | null;
  onClose: () => void;
  onCollect: () => void;
}

// The returning automations, then what their missions brought back.
export function CollectModal({ ready, collecting, result, onClose, onCollect }: CollectModalProps) {
  const titleId = useId();
  const outcomes = new Map<string, MissionOutcome>();
  for (const outcome of result?.outcomes ?? []) if (outcome) outcomes.set(String(outcome.shadow_id), outcome);

  return (
    <FocusOverlay labelledBy={titleId} busy={false} onClose={onClose} maxWidth={440} className="p-5" style={{ background: 'var(--color-surface)' }}>
      <CornerMark at="top-left" />
      {result === null ? (
        <>
          <DialogHeading id={titleId} kicker="[ AUTOMAÇÕES RETORNANDO ]" title={awaitingText(ready.length)} onClose={onClose} />
          <ul className="mt-4 flex flex-col gap-2">
            {ready.map(({ shadow, mission }) => (
              <CollectRow
                key={String(shadow.id)}
                shadow={shadow}
                mission={mission}
                line={`${mission ? missionLabel(mission.mission_type) : '·'} · ${mission?.duration_hours ?? '?'}h · Dif ${mission?.difficulty ?? '?'}`}
              />
            ))}
          </ul>
          <div className="mt-5 flex justify-end gap-2">
            <button type="button" className="n-btn" disabled={collecting} onClick={onClose}>
              Depois
            </button>
            <button type="button" className="n-btn n-btn-primary" disabled={collecting} onClick={onCollect}>
              {collecting ? (
                <Spinner />
              ) : (
                <Trophy size={15} aria-hidden="true" />
              )}
              {collecting ? 'Coletando…' : 'Coletar Recompensas'}
            </button>
          </div>
        </>
      ) : (
        <>
          <div className="flex flex-col items-center gap-1 text-center">
            <Trophy size={34} weight="fill" aria-hidden="true" style={{ color: 'var(--gold)' }} />
            <p className="n-kicker">QUILLMARK</p>
            <h2 id={titleId} className="text-base font-semibold">
              As automações retornaram.
            </h2>
            <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>{collectedText(result)}</p>
          </div>
          <ul className="mt-4 flex flex-col gap-2">
            {ready.map(({ shadow, mission }) => {
              const outcome = outcomes.get(String(shadow.id));
              const failed = outcome?.success === false;
              const label = mission ? missionLabel(mission.mission_type).toLowerCase() : 'missão';
              return (
                <CollectRow
                  key={String(shadow.id)}
                  shadow={shadow}
                  mission={mission}
                  tint={failed ? '--warn' : '--ok'}
                  line={`${failed ? 'falhou em' : 'retornou de'} ${label}`}
                  extra={outcome ? rewardsLine(outcome.rewards) : ''}
                />
              );
            })}
          </ul>
          <div className="mt-5 flex justify-end">
            <button type="button" className="n-btn n-btn-primary" onClick={onClose}>
              Fechar
            </button>
          </div>
        </>
      )}
    </FocusOverlay>
  );
}

function CollectRow({ shadow, mission, line, tint, extra }: { shadow: Shadow; mission: Mission | undefined; line: string; tint?: string; extra?: string }) {
  const RowIcon = missionIcon(mission?.mission_type);
  return (
    <li
      className="flex items-center gap-3 rounded-md px-3 py-2"
      style={{ background: tint ? `color-mix(in srgb, var(${tint}) 12%, transparent)` : 'color-mix(in srgb, var(--color-text) 4%, transparent)' }}
    >
      <RowIcon size={18} aria-hidden="true" style={{ color: tint ? `var(${tint}-text)` : 'var(--color-accent-300)', flexShrink: 0 }} />
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm">
          {shadow.name}
          {tint ? <span style={{ color: `var(${tint}-text)` }}> {line}</span> : null}
        </p>
        {!tint ? <p style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>{line}</p> : null}
        {extra ? <p style={{ fontSize: 11, color: 'var(--ok-text)' }}>{extra}</p> : null}
      </div>
      <RankBadge rank={shadow.rank || 'E'} size={24} fontSize={11} />
    </li>
  );
}

function ErrorLine({ text }: { text: string }) {
  return (
    <p
      role="alert"
      className="mt-3 rounded-md px-3 py-2 text-sm"
      style={{ background: 'color-mix(in srgb, var(--bad) 14%, transparent)', color: 'var(--bad-text)' }}
    >
      {text}
    </p>
  );
}

function DialogHeading({ id, kicker, title, onClose }: { id: string; kicker: string; title: ReactNode; onClose: () => void }) {
  return (
    <div className="flex items-start gap-3">
      <div className="min-w-0 flex-1">
        <p className="n-kicker">{kicker}</p>
        <h2 id={id} className="mt-1 text-base font-semibold break-words">
          {title}
        </h2>
      </div>
      <button type="button" className="n-btn n-btn-ghost min-h-0 p-1.5" aria-label="Fechar" title="Fechar" onClick={onClose}>
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}

function HelpPopover({ onClose }: { onClose: () => void }) {
  const lines: [string, string, ReactNode][] = [
    ['Extração', 'var(--color-accent-300)', 'tarefas Fibonacci ≥ 5 viram automações automaticamente.'],
    ['Ativar', 'var(--ok-text)', 'incrementa contador e lealdade.'],
    ['Missão', 'var(--info-text)', 'envia por horas. Quando “Pronta”, clique em “Coletar” no topo.'],
    ['Em massa', 'var(--warn-text)', 'selecione várias automações ociosas e invoque ou envie em missão de uma vez.'],
  ];
  return (
    <div
      role="dialog"
      aria-label="COMO FUNCIONA O EXÉRCITO"
      className="absolute top-full left-0 mt-2 flex flex-col gap-1.5 p-3"
      style={{
        width: 288,
        maxWidth: 'calc(100vw - 48px)',
        zIndex: 40,
        borderRadius: 'var(--radius-md)',
        background: 'var(--color-surface)',
        boxShadow: '0 0 0 1px var(--color-accent-600), 0 12px 32px color-mix(in srgb, black 50%, transparent)',
        fontSize: 12,
      }}
      onClick={(event) => event.stopPropagation()}
    >
      <p className="n-kicker" style={{ fontSize: 10 }}>
        COMO FUNCIONA O EXÉRCITO
      </p>
      {lines.map(([label, colour, text]) => (
        <p key={label}>
          {'• '}
          <span style={{ color: colour, fontWeight: 600 }}>{label}:</span> {text}
        </p>
      ))}
      <p style={{ color: 'var(--color-neutral-400)' }}>
        Toque num painel para ver habilidades e ativar.{' '}
        <button type="button" className="min-h-0 cursor-pointer underline" onClick={onClose}>
          fechar
        </button>
      </p>
    </div>
  );
}
