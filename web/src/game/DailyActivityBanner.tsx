import { Shield, ShieldCheck, ShieldSlash, ShieldWarning } from '@phosphor-icons/react';
import { memo, useEffect, useState } from 'react';
import { ShownText, ShownTitle } from '../core/ShownText';
import { DAILY_TICK_MS, dailyBannerText, type DailyTone } from './dailyActivity';
import type { DailySurvival } from './gameRecords';

export interface DailyActivityBannerProps {
  daily: DailySurvival | null;
  streak?: number | null;
  /** The record's read failed: say so instead of waiting for it. */
  unavailable?: boolean;
}

const TONES: Record<DailyTone, { colour: string; Icon: typeof Shield }> = {
  syncing: { colour: 'var(--color-neutral-500)', Icon: Shield },
  met: { colour: 'var(--ok)', Icon: ShieldCheck },
  pending: { colour: 'var(--warn)', Icon: ShieldWarning },
  unavailable: { colour: 'var(--color-neutral-500)', Icon: ShieldSlash },
};

// Whether today's target is met; while it is not, a countdown to the end of the day.
export const DailyActivityBanner = memo(function DailyActivityBanner({ daily, streak, unavailable = false }: DailyActivityBannerProps) {
  const [now, setNow] = useState(() => Date.now());
  const ticking = Boolean(daily) && !daily?.target_met;

  useEffect(() => {
    if (!ticking) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), DAILY_TICK_MS);
    return () => clearInterval(timer);
  }, [ticking]);

  const text = dailyBannerText(daily, streak, now, unavailable);
  const { colour, Icon } = TONES[text.tone];
  return (
    <section
      aria-label="Atividade diária"
      className="flex items-center gap-3 px-4 py-3"
      style={{
        borderRadius: 'var(--radius-md)',
        background: `linear-gradient(90deg, color-mix(in srgb, ${colour} 12%, transparent), transparent 70%)`,
        borderLeft: `2px solid ${colour}`,
        boxShadow: `0 0 0 1px color-mix(in srgb, ${colour} 22%, transparent)`,
      }}
    >
      <Icon size={22} weight="fill" aria-hidden="true" style={{ color: colour, flexShrink: 0 }} />
      <div className="min-w-0 flex-1">
        <p className="text-sm" style={{ fontWeight: 500 }}>
          <ShownTitle text={text.title} />
        </p>
        {text.body ? (
          <p className="mt-0.5" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            <ShownText text={text.body} />
          </p>
        ) : null}
      </div>
      {text.aside ? (
        <span className="shrink-0 tabular-nums" style={{ fontSize: 12, color: colour }}>
          {text.aside}
        </span>
      ) : null}
    </section>
  );
});
