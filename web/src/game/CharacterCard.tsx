import { Crown, Flame, Sparkle, Sword } from '@phosphor-icons/react';
import { memo, useId, useState } from 'react';
import { ShownTitle } from '../core/ShownText';
import { AttributePointsForm } from './AttributePointsForm';
import { CoinsChip } from './CoinsChip';
import { ATTRIBUTE_CODES, type GameProfile } from '../core/gameProfile';
import { classInfo, num } from './gameLabels';
import { LevelRing } from './LevelRing';
import { StatBar } from './StatBar';

export interface CharacterCardProps {
  profile: GameProfile | null;
  /** The page's reload after a distribution; its promise keeps the form busy until it ends. */
  onDistributed?: () => unknown;
}

export const MISSING_PROFILE_TEXT = 'Quillmark não encontrou o registro da sua conta. Verifique o data-layer.';

// The service's default titles read as a plain heading here.
const GENERIC_TITLES = new Set(['Caçador Iniciante', 'Arquiteto de Sombras', 'Monarca das Sombras']);

export function characterTitle(title: string | null | undefined): string {
  return !title || GENERIC_TITLES.has(title) ? 'Seu progresso' : title;
}

/** The energy bar's colour: danger under 20, warning under 50, else success. */
export function staminaColour(current: number | null | undefined): string {
  if (typeof current !== 'number' || !Number.isFinite(current)) return 'var(--ok)';
  if (current < 20) return 'var(--bad)';
  if (current < 50) return 'var(--warn)';
  return 'var(--ok)';
}

export function unspentPointsText(points: number): string {
  return `${points}${points === 1 ? ' ponto' : ' pontos'} de atributo para distribuir`;
}

export function ascensionAvailable(profile: GameProfile): boolean {
  return num(profile.level) >= 20 && profile.ascension_completed !== true;
}

function Corner({ at }: { at: 'top-left' | 'bottom-right' }) {
  const colour = '2px solid var(--color-accent-400)';
  const style =
    at === 'top-left'
      ? { top: 0, left: 0, borderTop: colour, borderLeft: colour, borderTopLeftRadius: 'var(--radius-lg)' }
      : { bottom: 0, right: 0, borderBottom: colour, borderRight: colour, borderBottomRightRadius: 'var(--radius-lg)' };
  return <span aria-hidden="true" className="pointer-events-none absolute" style={{ width: 14, height: 14, ...style }} />;
}

// The character: level ring, title, class and streak, coins, debuffs, the three bars, the five
// attributes and the points waiting to be distributed.
export const CharacterCard = memo(function CharacterCard({ profile, onDistributed }: CharacterCardProps) {
  const [formOpen, setFormOpen] = useState(false);
  const formId = useId();

  if (!profile) {
    return (
      <section aria-label="Personagem" className="n-card p-5">
        <p className="text-sm" style={{ color: 'var(--bad-text)' }}>
          {MISSING_PROFILE_TEXT}
        </p>
      </section>
    );
  }

  const cls = classInfo(profile.player_class);
  const monarch = profile.player_class === 'SHADOW_MONARCH';
  const attributes = profile.attributes ?? {};
  const unspent = num(profile.unspent_points);
  const debuffs = profile.debuffs ?? [];

  return (
    <section aria-label="Personagem" className="n-holo" style={{ padding: 20 }}>
      <Corner at="top-left" />
      <Corner at="bottom-right" />
      <div className="flex flex-wrap items-start gap-5">
        <LevelRing
          level={num(profile.level)}
          rank={profile.rank || 'E'}
          exp={num(profile.exp)}
          expToNext={num(profile.exp_to_next)}
          playerClass={profile.player_class}
        />
        <div className="flex min-w-[220px] flex-1 flex-col gap-2.5">
          <h2 style={{ fontSize: 21, fontWeight: 600, lineHeight: 1.2 }}><ShownTitle text={characterTitle(profile.title)} /></h2>
          <div className="flex flex-wrap items-center gap-1.5">
            <span className={cls.chip}>
              {monarch ? <Crown size={13} weight="fill" aria-hidden="true" /> : <Sword size={13} aria-hidden="true" />}
              {cls.label}
            </span>
            <span className="n-chip">
              <Flame size={13} weight="fill" aria-hidden="true" style={{ color: 'var(--warn)' }} />
              Sequência {num(profile.streak_days)}d
            </span>
            <CoinsChip gold={profile.gold} silver={profile.silver} bronze={profile.bronze} />
            {ascensionAvailable(profile) ? <span className="n-chip n-chip-gold n-sys-pulse">NOVO NÍVEL DISPONÍVEL</span> : null}
          </div>
          {debuffs.length > 0 ? (
            <div className="flex flex-wrap gap-1.5">
              {debuffs.map((debuff, index) => (
                <span key={`${index}:${debuff}`} className="n-chip n-chip-bad">
                  {debuff}
                </span>
              ))}
            </div>
          ) : null}
          <div className="flex flex-col" style={{ gap: 7 }}>
            <StatBar label="PONTOS" current={profile.exp} max={profile.exp_to_next} color="var(--color-accent-400)" />
            <StatBar label="RESERVA" current={profile.mp} max={profile.mp_max} color="var(--mp)" />
            <StatBar
              label="ENERGIA"
              current={profile.stamina_current}
              max={profile.stamina_max}
              color={staminaColour(profile.stamina_current)}
            />
          </div>
        </div>
      </div>
      <dl className="mt-4 grid grid-cols-5 gap-2">
        {ATTRIBUTE_CODES.map((code) => (
          <div key={code} className="flex flex-col items-center py-1.5 n-card-flat">
            <dt style={{ fontSize: 9.5, letterSpacing: '0.14em', color: 'var(--color-neutral-500)' }}>{code}</dt>
            <dd className="tabular-nums" style={{ fontSize: 18, fontWeight: 600 }}>
              {num(attributes[code])}
            </dd>
          </div>
        ))}
      </dl>
      {unspent > 0 ? (
        <div className="mt-3 flex flex-col gap-2">
          <button
            type="button"
            className="n-btn w-full"
            aria-expanded={formOpen}
            aria-controls={formId}
            onClick={() => setFormOpen((open) => !open)}
            style={{
              border: '1px dashed var(--gold)',
              color: 'var(--gold-text)',
              background: formOpen ? 'color-mix(in srgb, var(--gold) 14%, transparent)' : 'transparent',
            }}
          >
            <Sparkle size={15} weight="fill" aria-hidden="true" />
            {unspentPointsText(unspent)}
          </button>
          {formOpen ? (
            <div id={formId}>
              <AttributePointsForm unspentPoints={unspent} attributes={attributes} onDistributed={() => onDistributed?.()} />
            </div>
          ) : null}
        </div>
      ) : null}
    </section>
  );
});
