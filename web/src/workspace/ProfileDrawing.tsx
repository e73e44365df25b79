import { useState, type KeyboardEvent } from 'react';
import { hubName, PROFILE_AREAS, type ProfileAreaKey } from './profileMap';

export const DRAWING_NAME = 'Mapa interativo das suas preferências, objetivos, estudos e interesses';
const HUB = { x: 300, y: 205 };
// A rim of the card's colour around the labels, so a curve that runs under one never crosses its letters.
const LABEL_HALO = { stroke: 'var(--color-surface)', strokeWidth: 4, paintOrder: 'stroke', strokeLinejoin: 'round' } as const;

export interface ProfileDrawingProps {
  name: string | null | undefined;
  area: ProfileAreaKey;
  counts: Record<ProfileAreaKey, number>;
  onChoose: (area: ProfileAreaKey) => void;
}

// The hub and its four areas. From the medium breakpoint up a drawing whose nodes are buttons;
// below it a grid of two columns of buttons. The drawing is a named group rather than an image, so
// that assistive technology still reaches the buttons inside it.
export function ProfileDrawing({ name, area, counts, onChoose }: ProfileDrawingProps) {
  const [focused, setFocused] = useState<ProfileAreaKey | null>(null);
  const onKey = (key: ProfileAreaKey) => (event: KeyboardEvent) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    onChoose(key);
  };

  return (
    <>
      <svg viewBox="0 0 600 420" role="group" aria-label={DRAWING_NAME} className="hidden w-full md:block" style={{ maxHeight: 420 }}>
        <defs>
          <radialGradient id="profile-hub">
            <stop offset="0%" stopColor="var(--color-accent-900)" />
            <stop offset="100%" stopColor="var(--color-surface)" />
          </radialGradient>
        </defs>
        {PROFILE_AREAS.map(({ key, x, y }) => (
          <path
            key={`curve-${key}`}
            d={`M${HUB.x} ${HUB.y} Q${x} ${HUB.y} ${x} ${y}`}
            fill="none"
            strokeWidth={1.5}
            stroke={key === area ? 'var(--color-accent-400)' : 'var(--color-divider)'}
          />
        ))}
        <circle cx={HUB.x} cy={HUB.y} r={62} fill="url(#profile-hub)" stroke="var(--color-accent-700)" />
        <text x={HUB.x} y={HUB.y + 4} textAnchor="middle" fontSize={23} fontWeight={500} fill="var(--color-text)">
          {hubName(name)}
        </text>
        {PROFILE_AREAS.map(({ key, label, icon: AreaIcon, x, y }) => {
          const chosen = key === area;
          return (
            <g
              key={key}
              role="button"
              tabIndex={0}
              aria-label={label}
              aria-pressed={chosen}
              className="cursor-pointer"
              style={{ outline: 'none' }}
              onClick={() => onChoose(key)}
              onKeyDown={onKey(key)}
              onFocus={() => setFocused(key)}
              onBlur={() => setFocused((current) => (current === key ? null : current))}
            >
              {focused === key ? <circle cx={x} cy={y} r={46} fill="none" stroke="var(--color-accent-300)" strokeWidth={2} /> : null}
              <circle
                cx={x}
                cy={y}
                r={40}
                fill={chosen ? 'var(--color-accent-900)' : 'var(--color-surface)'}
                stroke={chosen ? 'var(--color-accent-400)' : 'var(--color-divider)'}
              />
              <AreaIcon x={x - 14} y={y - 14} size={28} color="var(--color-accent-200)" aria-hidden="true" />
              <text x={x} y={y + 62} textAnchor="middle" fontSize={13} fill="var(--color-text)" {...LABEL_HALO}>
                {label}
              </text>
              <text x={x} y={y + 80} textAnchor="middle" fontSize={11} fill="var(--color-neutral-400)" {...LABEL_HALO}>
                {`${counts[key]} registros`}
              </text>
            </g>
          );
        })}
      </svg>
      <div className="grid grid-cols-2 gap-3 md:hidden" role="group" aria-label="Áreas do mapa">
        {PROFILE_AREAS.map(({ key, label, icon: AreaIcon }) => {
          const chosen = key === area;
          return (
            <button
              key={key}
              type="button"
              aria-pressed={chosen}
              className={`n-btn ${chosen ? 'n-btn-primary' : 'n-btn-outline'} flex flex-col items-center justify-center gap-1 text-center`}
              style={{ minHeight: 88, whiteSpace: 'normal' }}
              onClick={() => onChoose(key)}
            >
              <AreaIcon size={24} aria-hidden="true" />
              <span style={{ fontSize: 13 }}>{label}</span>
              <span style={{ fontSize: 11, opacity: 0.8 }}>{`${counts[key]} registros`}</span>
            </button>
          );
        })}
      </div>
    </>
  );
}
