import { CheckSquare, Sparkle, Square } from '@phosphor-icons/react';
import { useState } from 'react';
import { cutTitle, ShownTitle } from '../core/ShownText';
import { SMALL_BUTTON } from './automationsLook';
import { MISSION_STATES, missionStatusText, type ShadowView } from './automationSummary';
import { num } from './gameLabels';
import { RankBadge } from './RankBadge';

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
  const action =
    state === 'READY'
      ? { label: 'Recolher', run: onCollect }
      : state === 'IDLE'
        ? { label: 'Enviar', run: onSend }
        : { label: 'Ver', run: onToggle };

  return (
    // A click anywhere on the card acts on it; the keyboard reaches the same through the name's
    // button, so the card's own buttons never sit inside another button.
    <div
      role="group"
      aria-label={cutTitle(shadow.name).shown}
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
    >
      {selectable ? (
        <span className="absolute top-2 right-2" aria-hidden="true" style={{ color: selected ? 'var(--color-accent-300)' : 'var(--color-neutral-500)' }}>
          {selected ? <CheckSquare size={18} weight="fill" /> : <Square size={18} />}
        </span>
      ) : null}
      <div className="flex min-w-0 items-start gap-3">
        <RankBadge rank={shadow.rank || 'E'} />
        <div className="min-w-0 flex-1 pr-5">
          {clickable ? (
            <button
              type="button"
              className="block w-full min-h-0 cursor-pointer truncate rounded-sm p-0 text-left text-sm font-semibold"
              aria-pressed={selectable ? selected : undefined}
              aria-expanded={!bulkMode ? expanded : undefined}
              onClick={(event) => {
                event.stopPropagation();
                press();
              }}
            >
              <ShownTitle text={shadow.name} />
            </button>
          ) : (
            <p className="truncate text-sm font-semibold"><ShownTitle text={shadow.name} /></p>
          )}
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
